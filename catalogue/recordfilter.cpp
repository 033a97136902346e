#include "recordfilter.h"

#include "textutil.h"

namespace ovrika {

void RecordFilter::compile(const FilterInputs &in)
{
    m_type = in.type;
    m_od = in.ovrOd;
    m_do = in.ovrDo;
    m_and = in.andMode;
    m_codes.clear();
    m_codes.reserve(size_t(in.checked.size()));
    for (const QString &code : in.checked)
        m_codes.push_back(code + u',');
    m_favourites.clear();
    m_favouriteKeys.clear();
    m_favouriteKeys.reserve(size_t(in.favourites.size()));
    // Keys compare without regard to letter case and only at equal length; lower-casing one
    // for one keeps lengths, so a hash of lower-cased keys gives exactly that rule.
    for (const QString &key : in.favourites)
        m_favouriteKeys.push_back(lowerOneForOne(key));
    for (const QString &key : m_favouriteKeys)
        m_favourites.insert(QStringView(key));
    m_search = lowerOneForOne(in.search);
}

void RecordFilter::prepare()
{
    if (m_source)
        compile(m_source());
}

bool RecordFilter::accepts(const MemTable &t, qsizetype row) const
{
    bool accept = true;
    switch (m_type) {
    case TypeJournals: accept = t.textValue(row, Field::Typ) == u"C"; break;
    case TypeConferences: accept = t.textValue(row, Field::Typ) == u"K"; break;
    case TypeFavourites:
        accept = m_favourites.count(t.lowerFavouriteKey(row)) != 0;
        break;
    default: break;
    }
    const qint32 points = t.intValue(row, Field::Ovrika);
    accept = accept && m_od <= points && points <= m_do;
    if (!accept)
        return false; // the remaining tests can only narrow the result further

    if (!m_codes.empty()) {
        const QStringView disciplines = t.textValue(row, Field::Dyscypliny);
        bool result = m_and;
        for (const QString &code : m_codes) {
            const bool has = disciplines.contains(code);
            if (m_and && !has) {
                result = false;
                break;
            }
            if (!m_and && has) {
                result = true;
                break;
            }
        }
        if (!result)
            return false;
    }
    if (!m_search.isEmpty()) {
        return t.lowerTitle(row).contains(m_search) || t.lowerDetail(row).contains(m_search);
    }
    return true;
}

QString sortIndexFieldNames(int sortPosition)
{
    switch (sortPosition) {
    case 0: return QString();
    case 1: return QStringLiteral("Ovrika");
    default: return QStringLiteral("Ovrika:D");
    }
}

} // namespace ovrika
