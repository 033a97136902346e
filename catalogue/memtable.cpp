#include "memtable.h"

#include "textutil.h"

#include <algorithm>
#include <numeric>

namespace ovrika {

namespace {

constexpr quint8 bit(Field f) { return quint8(1u << int(f)); }

} // namespace

MemTable::MemTable() = default;
MemTable::~MemTable() = default;

bool MemTable::store(QStringView text, quint32 &offset)
{
    if (text.isEmpty()) {
        offset = 0;
        return true;
    }
    const auto units = quint32(text.size());
    if (m_chunkUsed + units > kChunkUnits) {
        // 32-bit offsets address 4096 chunks of 2 MiB: far beyond any real catalogue.
        if (m_chunks.size() >= (size_t(1) << (32 - kChunkBits)))
            return false;
        m_chunks.push_back(std::make_unique_for_overwrite<char16_t[]>(kChunkUnits));
        m_chunkUsed = 0;
    }
    char16_t *dst = m_chunks.back().get() + m_chunkUsed;
    std::copy_n(reinterpret_cast<const char16_t *>(text.utf16()), units, dst);
    offset = quint32((m_chunks.size() - 1) << kChunkBits) + m_chunkUsed;
    m_chunkUsed += units;
    return true;
}

QStringView MemTable::view(const Row &r, Text t) const
{
    if (r.length[t] == 0)
        return QStringView(u"", 0);
    const quint32 off = r.offset[t];
    return QStringView(m_chunks[off >> kChunkBits].get() + (off & (kChunkUnits - 1)),
                       r.length[t]);
}

bool MemTable::append(const RecordValues &v)
{
    if (rowCount() >= m_rowLimit)
        return false;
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

    const quint32 chunksBefore = quint32(m_chunks.size());
    const quint32 usedBefore = m_chunkUsed;
    bool ok = true;
    auto setText = [&](const std::optional<QStringView> &value, Field f, Text t, qsizetype limit) {
        if (!value) {
            r.nulls |= bit(f);
            return;
        }
        const QStringView cut = cutToChars(*value, limit);
        r.length[t] = quint16(cut.size());
        ok = ok && store(cut, r.offset[t]);
    };
    setText(v.Typ, Field::Typ, TTyp, kTypLimit);
    setText(v.Tytul, Field::Tytul, TTytul, kTytulLimit);
    setText(v.ISSN, Field::ISSN, TIssn, kIssnLimit);
    setText(v.eISSN, Field::eISSN, TEissn, kIssnLimit);
    setText(v.Dyscypliny, Field::Dyscypliny, TDysc, kDyscyplinyLimit);

    // Search forms. A title that is already in small letters shares its stored text.
    if (ok) {
        const QStringView title = view(r, TTytul);
        lowerInto(title, m_scratchLower);
        if (m_scratchLower == title) {
            r.offset[TLowTytul] = r.offset[TTytul];
            r.length[TLowTytul] = r.length[TTytul];
        } else {
            r.length[TLowTytul] = r.length[TTytul];
            ok = store(m_scratchLower, r.offset[TLowTytul]);
        }
    }
    if (ok) {
        m_scratch.clear();
        appendDetailText(m_scratch, r.lp, view(r, TTyp),
                         (r.nulls & bit(Field::Kolumna)) ? std::nullopt
                                                         : std::optional<qint32>(r.kolumna),
                         view(r, TIssn), view(r, TEissn));
        const QStringView detail = cutToChars(m_scratch, kDetailLimit);
        lowerInto(detail, m_scratchLower);
        r.length[TLowDetail] = quint16(m_scratchLower.size());
        r.keyLength = quint16(favouriteKey(m_scratchLower).size());
        ok = store(m_scratchLower, r.offset[TLowDetail]);
    }
    if (!ok) {
        // Give back what this row took of the arena so a failed append changes nothing.
        m_chunks.resize(chunksBefore);
        m_chunkUsed = chunksBefore == 0 ? kChunkUnits : usedBefore;
        return false;
    }

    m_rows.push_back(r);
    invalidateOrders();
    if (m_batchDepth == 0)
        appendVisible(rowCount() - 1);
    return true;
}

void MemTable::appendVisible(qsizetype row)
{
    // Outside a batch the new row joins the visible rows at once.
    if (identityVisible())
        return;
    if (m_index) {
        rebuild();
        return;
    }
    if (m_filter)
        m_filter->prepare();
    if (!filterActive() || m_filter->accepts(*this, row))
        m_visible.push_back(quint32(row));
}

void MemTable::beginBatch()
{
    ++m_batchDepth;
}

void MemTable::endBatch()
{
    if (m_batchDepth == 0)
        return;
    if (--m_batchDepth == 0)
        rebuild();
}

void MemTable::clear()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_chunks.clear();
    m_chunkUsed = kChunkUnits;
    m_visible.clear();
    invalidateOrders();
    m_cursor = 0;
}

void MemTable::swapRows(MemTable &other)
{
    std::swap(m_chunks, other.m_chunks);
    std::swap(m_chunkUsed, other.m_chunkUsed);
    std::swap(m_rows, other.m_rows);
    invalidateOrders();
    other.invalidateOrders();
    m_visible.clear();
    other.m_visible.clear();
    m_cursor = other.m_cursor = 0;
    if (m_batchDepth == 0)
        rebuild();
    if (other.m_batchDepth == 0)
        other.rebuild();
}

bool MemTable::isNull(qsizetype row, Field f) const
{
    if (f == Field::Detail)
        return false;
    return (m_rows[size_t(row)].nulls & bit(f)) != 0;
}

qint32 MemTable::intValue(qsizetype row, Field f) const
{
    const Row &r = m_rows[size_t(row)];
    if (r.nulls & bit(f))
        return 0;
    switch (f) {
    case Field::Lp: return r.lp;
    case Field::Kolumna: return r.kolumna;
    case Field::Ovrika: return r.ovrika;
    default: break;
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
    case Field::Typ: return view(r, TTyp);
    case Field::Tytul: return view(r, TTytul);
    case Field::ISSN: return view(r, TIssn);
    case Field::eISSN: return view(r, TEissn);
    case Field::Dyscypliny: return view(r, TDysc);
    default: return QStringView(u"", 0);
    }
}

QString MemTable::detail(qsizetype row) const
{
    const Row &r = m_rows[size_t(row)];
    QString out = detailText(r.lp, view(r, TTyp),
                             (r.nulls & bit(Field::Kolumna)) ? std::nullopt
                                                             : std::optional<qint32>(r.kolumna),
                             view(r, TIssn), view(r, TEissn));
    return cutToChars(out, kDetailLimit).toString();
}

QString MemTable::text(qsizetype row, Field f) const
{
    switch (f) {
    case Field::Detail: return detail(row);
    case Field::Lp:
    case Field::Kolumna:
    case Field::Ovrika: return isNull(row, f) ? QString() : QString::number(intValue(row, f));
    default: return textValue(row, f).toString();
    }
}

QStringView MemTable::lowerTitle(qsizetype row) const
{
    return view(m_rows[size_t(row)], TLowTytul);
}

QStringView MemTable::lowerDetail(qsizetype row) const
{
    return view(m_rows[size_t(row)], TLowDetail);
}

QStringView MemTable::lowerFavouriteKey(qsizetype row) const
{
    const Row &r = m_rows[size_t(row)];
    return view(r, TLowDetail).first(r.keyLength);
}

void MemTable::setFiltered(bool on)
{
    m_filtered = on;
    if (m_batchDepth == 0)
        rebuild();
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
        if (option.compare(u"D", Qt::CaseInsensitive) != 0)
            return false;
        index.descending = true;
        name = names.first(colon);
    }
    const auto field = fieldByName(name);
    if (!field || isTextField(*field))
        return false;
    index.field = *field;
    m_index = index;
    return true;
}

QString MemTable::indexFieldNames() const
{
    if (!m_index)
        return {};
    return fieldName(m_index->field) + (m_index->descending ? QStringLiteral(":D") : QString());
}

const std::vector<quint32> &MemTable::orderFor(const Index &index)
{
    auto it = m_orders.find(index);
    if (it != m_orders.end())
        return it->second;
    std::vector<quint32> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0u);
    const Field f = index.field;
    // Stable sorts of the load order: equal keys keep their load order in both directions, so
    // descending is not the reverse of ascending.
    if (index.descending) {
        std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
            return intValue(a, f) > intValue(b, f);
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
            return intValue(a, f) < intValue(b, f);
        });
    }
    return m_orders.emplace(index, std::move(order)).first->second;
}

void MemTable::rebuild()
{
    m_cursor = 0;
    m_visible.clear();
    if (identityVisible())
        return;
    const bool filtering = filterActive();
    if (filtering)
        m_filter->prepare();
    // The order of each index is computed once per content and reused, so a refresh is one
    // filtered pass in the index's order and never a sort.
    const std::vector<quint32> *order = m_index ? &orderFor(*m_index) : nullptr;
    const auto n = quint32(m_rows.size());
    m_visible.reserve(n);
    for (quint32 i = 0; i < n; ++i) {
        const quint32 row = order ? (*order)[i] : i;
        if (!filtering || m_filter->accepts(*this, row))
            m_visible.push_back(row);
    }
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
