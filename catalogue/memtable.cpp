// SPDX-License-Identifier: MIT
#include "memtable.h"

#include "issnsearch.h"

#include "textutil.h"

#include <algorithm>
#include <numeric>

namespace ovrika {

namespace {

constexpr quint8 bit(Field f)
{
    return quint8(1u << int(f));
}

const char16_t *unitsOf(QStringView v)
{
    return reinterpret_cast<const char16_t *>(v.utf16());
}

char16_t *writeUnits(char16_t *out, QStringView text)
{
    return std::copy_n(unitsOf(text), text.size(), out);
}

// The decimal form QString::number() gives, without building a QString for it.
char16_t *writeNumber(char16_t *out, qint32 value)
{
    quint32 magnitude = quint32(value);
    if (value < 0) {
        *out++ = u'-';
        magnitude = 0u - magnitude;
    }
    char16_t digits[10];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

// "czas.(id." number ", kol." number "): " ISSN "/" eISSN: the numbers take at most 11 units
// each and the two ISSNs at most maxUnits(kIssnLimit) each.
constexpr qsizetype kMaxDetailUnits = 9 + 11 + 6 + 11 + 3 + 2 * maxUnits(kIssnLimit) + 1;

// The search form of appendDetailText()'s text, lowerUnits() of it, written straight into a
// buffer of kMaxDetailUnits units; returns the end. Our own parts are ASCII and written in small
// letters; only the two ISSNs need lowering, and as they stand between ASCII units, lowering
// them alone gives what lowering the whole text would. A row's detail text is made on every
// append (the page transfer appends 50 rows per page), and building it as a QString with
// QString::number() and lowering it afterwards cost more than all the rest of an append.
char16_t *writeLowerDetail(char16_t *out, qint32 lp, QStringView typ, std::optional<qint32> kolumna,
                           QStringView issn, QStringView eissn)
{
    struct Sink
    {
        char16_t *out;
        void own(QStringView part)
        {
            for (const QChar c : part) {
                const char16_t u = c.unicode();
                *out++ = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
            }
        }
        void number(qint32 value) { out = writeNumber(out, value); }
        void value(QStringView text)
        {
            lowerUnits(unitsOf(text), text.size(), out);
            out += text.size();
        }
    } sink{out};
    composeDetailText(sink, lp, typ, kolumna, issn, eissn);
    return sink.out;
}

void appendRowsWithHash(const std::vector<quint64> &entries, quint32 hash,
                        std::vector<quint32> &out)
{
    const quint64 low = quint64(hash) << 32;
    for (auto it = std::lower_bound(entries.begin(), entries.end(), low);
         it != entries.end() && (*it >> 32) == hash; ++it)
        out.push_back(quint32(*it));
}

} // namespace

void RowFilter::select(const MemTable &table, const std::vector<quint32> *order,
                       std::vector<quint32> &out)
{
    const size_t n = order ? order->size() : size_t(table.rowCount());
    for (size_t i = 0; i < n; ++i) {
        const quint32 row = order ? (*order)[i] : quint32(i);
        if (accepts(table, row)) out.push_back(row);
    }
}

bool MemTable::Arena::store(const char16_t *units, quint32 count, quint32 &offset)
{
    if (count == 0) {
        offset = 0;
        return true;
    }
    if (chunks.empty() || used.back() + count > kChunkUnits) {
        // 32-bit offsets address 4096 chunks of 2 MiB: far beyond any real catalogue.
        if (chunks.size() >= (size_t(1) << (32 - kChunkBits))) return false;
        chunks.push_back(std::make_unique_for_overwrite<char16_t[]>(kChunkUnits));
        used.push_back(0);
    }
    std::copy_n(units, count, chunks.back().get() + used.back());
    offset = quint32((chunks.size() - 1) << kChunkBits) + used.back();
    used.back() += count;
    return true;
}

void MemTable::Arena::rollback(Mark m)
{
    chunks.resize(m.chunks);
    used.resize(m.chunks);
    if (!used.empty()) used.back() = m.used;
}

void MemTable::Arena::clear()
{
    chunks.clear();
    used.clear();
}

size_t MemTable::ViewHash::operator()(QStringView v) const noexcept
{
    return hashUnits(v);
}

MemTable::MemTable() = default;
MemTable::~MemTable() = default;

QStringView MemTable::view(size_t row, Text t) const
{
    const Row &r = m_rows[row];
    if (r.length[t] == 0) return QStringView(u"", 0);
    if (t == TTytul && (r.flags & TitleInSearchForms))
        return QStringView(m_search.at(m_searchSpans[row].start), r.length[t]);
    quint32 offset = r.textOffset;
    for (int i = 0; i < t; ++i)
        offset += r.length[i];
    return QStringView(m_text.at(offset), r.length[t]);
}

QStringView MemTable::disciplinesText(quint32 id) const
{
    const Span &d = m_disciplines[id];
    return d.first == 0 ? QStringView(u"", 0) : QStringView(m_disciplineTexts.at(d.start), d.first);
}

bool MemTable::append(const RecordValues &v)
{
    if (rowCount() >= m_rowLimit) return false;
    if (m_rows.size() == m_rows.capacity()) {
        // Room for the row in every per-row array before anything changes: running out of
        // memory here leaves the table as it was, never with arrays of different lengths.
        const size_t capacity = std::max<size_t>(64, m_rows.size() * 2);
        m_searchSpans.reserve(capacity);
        m_points.reserve(capacity);
        m_typUnits.reserve(capacity);
        m_rows.reserve(capacity);
    }
    Row r;
    r.nulls = 0;
    auto setInt = [&](const std::optional<qint32> &value, Field f, qint32 &dst) {
        if (value)
            dst = *value;
        else
            r.nulls |= bit(f);
    };
    setInt(v.Lp, Field::Lp, r.lp);
    setInt(v.Kolumna, Field::Kolumna, r.kolumna);
    setInt(v.Ovrika, Field::Ovrika, r.ovrika);

    auto cut = [&](const std::optional<QStringView> &value, Field f, qsizetype limit) {
        if (!value) {
            r.nulls |= bit(f);
            return QStringView();
        }
        return cutToChars(*value, limit);
    };
    const QStringView typ = cut(v.Typ, Field::Typ, kTypLimit);
    const QStringView title = cut(v.Tytul, Field::Tytul, kTytulLimit);
    const QStringView issn = cut(v.ISSN, Field::ISSN, kIssnLimit);
    const QStringView eissn = cut(v.eISSN, Field::eISSN, kIssnLimit);
    const QStringView disciplines = cut(v.Dyscypliny, Field::Dyscypliny, kDyscyplinyLimit);
    r.length[TTyp] = quint16(typ.size());
    r.length[TIssn] = quint16(issn.size());
    r.length[TEissn] = quint16(eissn.size());
    r.length[TTytul] = quint16(title.size());
    r.typUnit = typ.size() == 1 ? typ.front().unicode() : 0;

    // Search forms: the lower-cased title, then the lower-cased detail text. Lowering keeps
    // every character's length, so cutting the lowered detail text cuts where cutting the
    // detail text would.
    m_scratch.resize(size_t(title.size() + kMaxDetailUnits + typ.size() + issn.size() +
                            eissn.size() + title.size()));
    char16_t *forms = m_scratch.data();
    char16_t *detail = forms + title.size();
    const char16_t *detailEnd = writeLowerDetail(
        detail, r.lp, typ,
        (r.nulls & bit(Field::Kolumna)) ? std::nullopt : std::optional<qint32>(r.kolumna), issn,
        eissn);
    const QStringView lowDetail = cutToChars(QStringView(detail, detailEnd - detail), kDetailLimit);
    const bool titleHasCapitals = lowerUnits(unitsOf(title), title.size(), forms);
    const auto formsSize = quint32(title.size() + lowDetail.size());
    // favouriteKey(), without the general search it makes for the colon.
    const char16_t *keyEnd = std::find(detail, detail + lowDetail.size(), u':');
    const QStringView key(detail, keyEnd - detail);
    r.keyLength = quint16(key.size());
    r.keyHash = hashUnits(key);

    // The row's own texts, end to end, after the forms in the same buffer.
    char16_t *own = forms + formsSize;
    char16_t *ownEnd = writeUnits(writeUnits(writeUnits(own, typ), issn), eissn);
    if (titleHasCapitals)
        ownEnd = writeUnits(ownEnd, title);
    else
        r.flags |= TitleInSearchForms; // a title in small letters is its own search form

    const Arena::Mark textMark = m_text.mark();
    const Arena::Mark searchMark = m_search.mark();
    const Arena::Mark disciplinesMark = m_disciplineTexts.mark();
    Span forSearch;
    forSearch.first = quint16(title.size());
    forSearch.second = quint16(lowDetail.size());
    bool ok = m_text.store(own, quint32(ownEnd - own), r.textOffset) &&
              m_search.store(forms, formsSize, forSearch.start);
    // The two rows of a journal line have the same disciplines: a comparison with the last
    // row's text is cheaper than hashing it again.
    bool newDisciplines = false;
    Span forDisciplines;
    const QStringView last =
        m_rows.empty() ? QStringView() : disciplinesText(m_rows.back().disciplinesId);
    const auto *lastUnits = unitsOf(last);
    if (!m_rows.empty() && last.size() == disciplines.size() &&
        std::equal(lastUnits, lastUnits + last.size(), unitsOf(disciplines))) {
        r.disciplinesId = m_rows.back().disciplinesId;
    } else if (const auto known = m_disciplineIds.find(disciplines);
               known != m_disciplineIds.end()) {
        r.disciplinesId = known->second;
    } else {
        newDisciplines = true;
        forDisciplines.first = quint16(disciplines.size());
        forDisciplines.start = m_disciplineTexts.end(); // an empty one stands where it would be
        if (!disciplines.isEmpty())
            ok = ok && m_disciplineTexts.store(unitsOf(disciplines), forDisciplines.first,
                                               forDisciplines.start);
        r.disciplinesId = quint32(m_disciplines.size());
    }
    if (!ok) {
        // Give back what this row took of the arenas so a failed append changes nothing.
        m_text.rollback(textMark);
        m_search.rollback(searchMark);
        m_disciplineTexts.rollback(disciplinesMark);
        return false;
    }
    if (newDisciplines) {
        m_disciplines.push_back(forDisciplines);
        m_disciplineIds.emplace(disciplinesText(r.disciplinesId), r.disciplinesId);
    }
    m_searchSpans.push_back(forSearch);
    m_rows.push_back(r);
    m_points.push_back((r.nulls & bit(Field::Ovrika)) ? 0 : r.ovrika);
    m_typUnits.push_back(r.typUnit);
    invalidateOrders();
    if (m_batchDepth == 0) appendVisible(rowCount() - 1);
    return true;
}

void MemTable::appendVisible(qsizetype row)
{
    // Outside a batch the new row joins the visible rows at once.
    if (identityVisible()) return;
    if (m_index) {
        rebuild();
        return;
    }
    if (m_filter) m_filter->prepare();
    if (!filterActive() || m_filter->accepts(*this, row)) m_visible.push_back(quint32(row));
}

void MemTable::reserveRows(qsizetype more)
{
    const size_t want = size_t(std::min(rowCount() + std::max<qsizetype>(more, 0), m_rowLimit));
    if (want <= m_rows.capacity()) return;
    try {
        m_searchSpans.reserve(want);
        m_points.reserve(want);
        m_typUnits.reserve(want);
        m_rows.reserve(want);
    } catch (const std::bad_alloc &) {
        // Only room was asked for; append() makes its own as before.
    }
}

void MemTable::beginBatch()
{
    ++m_batchDepth;
}

void MemTable::endBatch()
{
    if (m_batchDepth == 0) return;
    if (--m_batchDepth == 0) rebuild();
}

void MemTable::clear()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_points.clear();
    m_points.shrink_to_fit();
    m_typUnits.clear();
    m_typUnits.shrink_to_fit();
    m_searchSpans.clear();
    m_searchSpans.shrink_to_fit();
    m_text.clear();
    m_search.clear();
    m_disciplineTexts.clear();
    m_disciplines.clear();
    m_disciplineIds.clear();
    m_visible.clear();
    invalidateOrders();
    m_cursor = 0;
}

void MemTable::swapRows(MemTable &other)
{
    std::swap(m_text, other.m_text);
    std::swap(m_search, other.m_search);
    std::swap(m_searchSpans, other.m_searchSpans);
    std::swap(m_disciplineTexts, other.m_disciplineTexts);
    std::swap(m_disciplines, other.m_disciplines);
    std::swap(m_disciplineIds, other.m_disciplineIds);
    std::swap(m_rows, other.m_rows);
    std::swap(m_points, other.m_points);
    std::swap(m_typUnits, other.m_typUnits);
    invalidateOrders();
    other.invalidateOrders();
    m_visible.clear();
    other.m_visible.clear();
    m_cursor = other.m_cursor = 0;
    if (m_batchDepth == 0) rebuild();
    if (other.m_batchDepth == 0) other.rebuild();
}

bool MemTable::isNull(qsizetype row, Field f) const
{
    if (f == Field::Detail) return false;
    return (m_rows[size_t(row)].nulls & bit(f)) != 0;
}

qint32 MemTable::intValue(qsizetype row, Field f) const
{
    const Row &r = m_rows[size_t(row)];
    if (r.nulls & bit(f)) return 0;
    switch (f) {
    case Field::Lp:
        return r.lp;
    case Field::Kolumna:
        return r.kolumna;
    case Field::Ovrika:
        return r.ovrika;
    default:
        break;
    }
    // An integer read of a text field converts it, as a typed read would; a non-number reads 0.
    bool ok = false;
    const qint32 value = text(row, f).toInt(&ok);
    return ok ? value : 0;
}

QStringView MemTable::textValue(qsizetype row, Field f) const
{
    const Row &r = m_rows[size_t(row)];
    switch (f) {
    case Field::Typ:
        return view(size_t(row), TTyp);
    case Field::Tytul:
        return view(size_t(row), TTytul);
    case Field::ISSN:
        return view(size_t(row), TIssn);
    case Field::eISSN:
        return view(size_t(row), TEissn);
    case Field::Dyscypliny:
        return disciplinesText(r.disciplinesId);
    default:
        return QStringView(u"", 0);
    }
}

QString MemTable::detail(qsizetype row) const
{
    const Row &r = m_rows[size_t(row)];
    QString out = detailText(r.lp, view(size_t(row), TTyp),
                             (r.nulls & bit(Field::Kolumna)) ? std::nullopt
                                                             : std::optional<qint32>(r.kolumna),
                             view(size_t(row), TIssn), view(size_t(row), TEissn));
    return cutToChars(out, kDetailLimit).toString();
}

QString MemTable::text(qsizetype row, Field f) const
{
    switch (f) {
    case Field::Detail:
        return detail(row);
    case Field::Lp:
    case Field::Kolumna:
    case Field::Ovrika:
        return isNull(row, f) ? QString() : QString::number(intValue(row, f));
    default:
        return textValue(row, f).toString();
    }
}

QStringView MemTable::lowerTitle(qsizetype row) const
{
    const Span &s = m_searchSpans[size_t(row)];
    return s.first == 0 ? QStringView(u"", 0) : QStringView(m_search.at(s.start), s.first);
}

QStringView MemTable::lowerDetail(qsizetype row) const
{
    const Span &s = m_searchSpans[size_t(row)];
    return QStringView(m_search.at(s.start) + s.first, s.second);
}

QStringView MemTable::lowerFavouriteKey(qsizetype row) const
{
    return lowerDetail(row).first(m_rows[size_t(row)].keyLength);
}

void MemTable::setFiltered(bool on)
{
    m_filtered = on;
    if (m_batchDepth == 0) rebuild();
}

bool MemTable::setIndexFieldNames(QStringView names)
{
    if (names.isEmpty()) {
        m_index.reset();
        return true;
    }
    Index index;
    QStringView name = names;
    const qsizetype colon = names.indexOf(u':');
    if (colon >= 0) {
        const QStringView option = names.sliced(colon + 1);
        if (option.compare(u"D", Qt::CaseInsensitive) != 0) return false;
        index.descending = true;
        name = names.first(colon);
    }
    const auto field = fieldByName(name);
    if (!field || isTextField(*field)) return false;
    index.field = *field;
    m_index = index;
    return true;
}

QString MemTable::indexFieldNames() const
{
    if (!m_index) return {};
    return fieldName(m_index->field) + (m_index->descending ? QStringLiteral(":D") : QString());
}

const std::vector<quint32> &MemTable::orderFor(const Index &index)
{
    auto it = m_orders.find(index);
    if (it != m_orders.end()) return it->second;
    // A stable sort of the load order: equal keys keep their load order in both directions, so
    // descending is not the reverse of ascending. Keys are made unsigned with their order kept
    // (descending ones inverted), then sorted by a least-significant-digit radix sort of two
    // 16-bit digits, which is stable by construction and linear: the first sorted refresh after
    // a load happens on the UI thread, where a comparison sort of a large catalogue would take
    // several frames. A digit that all keys share (the upper one, for points) costs no pass.
    const size_t n = m_rows.size();
    const Field f = index.field;
    const quint8 nullBit = bit(f);
    std::vector<quint32> keys(n);
    for (size_t i = 0; i < n; ++i) {
        const Row &r = m_rows[i];
        qint32 value = 0;
        if (!(r.nulls & nullBit))
            value = f == Field::Lp ? r.lp : f == Field::Kolumna ? r.kolumna : r.ovrika;
        const quint32 key = quint32(value) ^ 0x80000000u;
        keys[i] = index.descending ? ~key : key;
    }
    std::vector<quint32> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::vector<quint32> sorted(n);
    std::vector<quint32> start(size_t(1) << 16);
    for (const int shift : {0, 16}) {
        std::fill(start.begin(), start.end(), 0u);
        for (size_t i = 0; i < n; ++i)
            ++start[(keys[i] >> shift) & 0xFFFFu];
        if (n == 0 || start[(keys[0] >> shift) & 0xFFFFu] == n) continue;
        quint32 sum = 0;
        for (quint32 &s : start) {
            const quint32 count = s;
            s = sum;
            sum += count;
        }
        for (const quint32 row : order)
            sorted[start[(keys[row] >> shift) & 0xFFFFu]++] = row;
        order.swap(sorted);
    }
    return m_orders.emplace(index, std::move(order)).first->second;
}

void MemTable::rebuild()
{
    m_cursor = 0;
    m_visible.clear();
    if (identityVisible()) return;
    const bool filtering = filterActive();
    if (filtering) m_filter->prepare();
    // The order of each index is computed once per content and reused, so a refresh is one
    // filtered pass in the index's order and never a sort.
    const std::vector<quint32> *order = m_index ? &orderFor(*m_index) : nullptr;
    if (!filtering) {
        m_visible.assign(order->begin(), order->end());
        return;
    }
    m_visible.reserve(m_rows.size());
    m_filter->select(*this, order, m_visible);
}

void MemTable::findInArena(const Arena &arena, const std::vector<Span> &spans, QStringView needle,
                           std::vector<quint8> &hits)
{
    const size_t count = spans.size();
    if (needle.isEmpty()) {
        hits.assign(count, 1); // every text contains the empty text
        return;
    }
    hits.assign(count, 0);
    const char16_t *k = unitsOf(needle);
    const qsizetype m = needle.size();
    // The entries lie in the arena in their order, so one search runs through each chunk and a
    // match is placed in its entry by moving a cursor forward over the spans.
    size_t entry = 0;
    for (size_t c = 0; c < arena.chunks.size() && entry < count; ++c) {
        const char16_t *units = arena.chunks[c].get();
        const qsizetype used = arena.used[c];
        const quint32 base = quint32(c) << kChunkBits;
        qsizetype pos = 0;
        while (true) {
            const qsizetype at = findUnits(units, used, pos, k, m);
            if (at < 0) break;
            const quint32 found = base + quint32(at);
            // The last entry that starts at or before the match: gallop, then halve.
            size_t step = 1;
            while (entry + step < count && spans[entry + step].start <= found) {
                entry += step;
                step *= 2;
            }
            size_t lo = entry;
            size_t hi = std::min(entry + step, count); // starts after found, or the end
            while (hi - lo > 1) {
                const size_t mid = lo + (hi - lo) / 2;
                if (spans[mid].start <= found)
                    lo = mid;
                else
                    hi = mid;
            }
            entry = lo;
            const Span &s = spans[entry];
            const quint64 firstEnd = quint64(s.start) + s.first;
            const quint64 end = firstEnd + s.second;
            const quint64 matchEnd = quint64(found) + quint64(m);
            if (matchEnd <= firstEnd || (found >= firstEnd && matchEnd <= end)) {
                hits[entry] = 1;
                // One match is enough for an entry: go on with the next one.
                ++entry;
                pos = qsizetype(end - base);
                if (entry >= count) break;
            } else {
                pos = at + 1; // the match runs from one part into the next, or past the entry
            }
        }
    }
}

void MemTable::findInSearchForms(QStringView needle, std::vector<quint8> &hits) const
{
    findInArena(m_search, m_searchSpans, needle, hits);
}

void MemTable::findInDisciplines(QStringView needle, std::vector<quint8> &hits) const
{
    findInArena(m_disciplineTexts, m_disciplines, needle, hits);
}

void MemTable::makeKeyLookup() const
{
    if (m_keyLookupMade) return;
    const size_t n = m_rows.size();
    m_byKeyHash.resize(n);
    for (size_t row = 0; row < n; ++row)
        m_byKeyHash[row] = (quint64(m_rows[row].keyHash) << 32) | row;
    sortByUpperHalf(m_byKeyHash);
    m_keyLookupMade = true;
}

void MemTable::makeRunLookup() const
{
    if (m_runLookupMade) return;
    m_byRunWindow.clear(); // what an attempt that ran out of memory left
    // A journal's ISSN and eISSN give a window each, in its detail text and as fields: room for
    // that many saves growing through every power of two on the way.
    m_byRunWindow.reserve(4 * m_rows.size());
    // Every window of kRunWindow units that lies within one run, by its hash, of both forms.
    // Most units are letters: rather than test each unit, the scan probes the last unit of the
    // next possible window, and a probe that is not a run unit rules out every window through it,
    // so that the probe jumps a whole window ahead. Only around a probe that hits are the run's
    // bounds looked for unit by unit.
    constexpr qsizetype w = kRunWindow;
    auto indexRuns = [this](QStringView text, size_t row) {
        const auto *units = unitsOf(text);
        const qsizetype n = text.size();
        qsizetype start = 0; // the unit before start is no run unit (or start is 0)
        while (start + w <= n) {
            const qsizetype probe = start + w - 1;
            if (!isRunUnit(units[probe])) {
                start = probe + 1;
                continue;
            }
            qsizetype begin = probe;
            while (begin > start && isRunUnit(units[begin - 1]))
                --begin;
            qsizetype end = probe + 1;
            while (end < n && isRunUnit(units[end]))
                ++end;
            for (qsizetype at = begin; at + w <= end; ++at)
                m_byRunWindow.push_back((quint64(hashUnits(QStringView(units + at, w))) << 32) |
                                        row);
            start = end + 1;
        }
    };
    // A list of ISSNs in the search box finds a row by its ISSN fields, which its detail text
    // may not show as a run (written without the hyphen, or not at all, as a conference's):
    // each ISSN field is indexed in its canonical form as well.
    auto indexIssn = [this](QStringView field, size_t row) {
        char16_t canonical[9];
        if (canonicalIssnInto(field, canonical))
            m_byRunWindow.push_back((quint64(hashUnits(QStringView(canonical, w))) << 32) | row);
    };
    for (size_t row = 0; row < m_rows.size(); ++row) {
        indexRuns(lowerTitle(qsizetype(row)), row);
        indexRuns(lowerDetail(qsizetype(row)), row);
        indexIssn(view(row, TIssn), row);
        indexIssn(view(row, TEissn), row);
    }
    sortByUpperHalf(m_byRunWindow);
    m_runLookupMade = true;
}

void MemTable::rowsWithKeyHash(quint32 hash, std::vector<quint32> &out) const
{
    makeKeyLookup();
    appendRowsWithHash(m_byKeyHash, hash, out);
}

bool MemTable::rowsMaybeContaining(QStringView needle, std::vector<quint32> &out) const
{
    if (needle.size() < kRunWindow) return false;
    const auto *units = unitsOf(needle);
    if (!std::all_of(units, units + needle.size(), isRunUnit)) return false;
    makeRunLookup();
    appendRowsWithHash(m_byRunWindow, hashUnits(needle.first(kRunWindow)), out);
    return true;
}

void MemTable::prepareLookups() const
{
    makeKeyLookup();
    makeRunLookup();
}

quint32 MemTable::indexKey(qsizetype row) const
{
    if (!m_index) return 0;
    // As orderFor() makes its keys.
    const Row &r = m_rows[size_t(row)];
    const Field f = m_index->field;
    qint32 value = 0;
    if (!(r.nulls & bit(f)))
        value = f == Field::Lp ? r.lp : f == Field::Kolumna ? r.kolumna : r.ovrika;
    const quint32 key = quint32(value) ^ 0x80000000u;
    return m_index->descending ? ~key : key;
}

qsizetype MemTable::visibleCount() const
{
    return identityVisible() ? rowCount() : qsizetype(m_visible.size());
}

qsizetype MemTable::visibleRow(qsizetype position) const
{
    return identityVisible() ? position : qsizetype(m_visible[size_t(position)]);
}

qint32 MemTable::readInt(Field f) const
{
    return eof() ? 0 : intValue(currentRow(), f);
}

QString MemTable::readText(Field f) const
{
    return eof() ? QString() : text(currentRow(), f);
}

} // namespace ovrika
