// SPDX-License-Identifier: MIT
#include "memtable.h"

#include "issnsearch.h"

#include "textutil.h"

#include <algorithm>
#include <numeric>

namespace ovrika {

namespace {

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

} // namespace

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
            r.nulls |= nullBit(f);
    };
    setInt(v.Lp, Field::Lp, r.lp);
    setInt(v.Kolumna, Field::Kolumna, r.kolumna);
    setInt(v.Ovrika, Field::Ovrika, r.ovrika);

    auto cut = [&](const std::optional<QStringView> &value, Field f, qsizetype limit) {
        if (!value) {
            r.nulls |= nullBit(f);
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
        (r.nulls & nullBit(Field::Kolumna)) ? std::nullopt : std::optional<qint32>(r.kolumna), issn,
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
    m_points.push_back((r.nulls & nullBit(Field::Ovrika)) ? 0 : r.ovrika);
    m_typUnits.push_back(r.typUnit);
    invalidateOrders();
    if (m_batchDepth == 0) appendVisible(rowCount() - 1);
    return true;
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
    return (m_rows[size_t(row)].nulls & nullBit(f)) != 0;
}

qint32 MemTable::intValue(qsizetype row, Field f) const
{
    const Row &r = m_rows[size_t(row)];
    if (r.nulls & nullBit(f)) return 0;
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
                             (r.nulls & nullBit(Field::Kolumna)) ? std::nullopt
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

} // namespace ovrika
