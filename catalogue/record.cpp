// SPDX-License-Identifier: MIT
#include "record.h"

namespace ovrika {

// Maps record fields to and from their names and builds the texts derived from a record. The
// detail text is composed first; the favourite key and the clipboard text are then cut from it at
// its colon, so a change to its punctuation can change both.
bool isTextField(Field f)
{
    return f != Field::Lp && f != Field::Kolumna && f != Field::Ovrika;
}

// Scans the names in turn; an unknown or empty name gives nullopt. A new Field needs an entry here
// as well as in fieldName().
std::optional<Field> fieldByName(QStringView name)
{
    static constexpr std::array<std::pair<const char16_t *, Field>, 9> names{{
        {u"Lp", Field::Lp},
        {u"Typ", Field::Typ},
        {u"Tytul", Field::Tytul},
        {u"ISSN", Field::ISSN},
        {u"eISSN", Field::eISSN},
        {u"Kolumna", Field::Kolumna},
        {u"Ovrika", Field::Ovrika},
        {u"Dyscypliny", Field::Dyscypliny},
        {u"2ISSN", Field::Detail},
    }};
    // Field names are looked up like the table's field names: without regard to letter case.
    for (const auto &[n, f] : names) {
        if (name.compare(QStringView(n), Qt::CaseInsensitive) == 0) return f;
    }
    return std::nullopt;
}

QString fieldName(Field f)
{
    switch (f) {
    case Field::Lp:
        return QStringLiteral("Lp");
    case Field::Typ:
        return QStringLiteral("Typ");
    case Field::Tytul:
        return QStringLiteral("Tytul");
    case Field::ISSN:
        return QStringLiteral("ISSN");
    case Field::eISSN:
        return QStringLiteral("eISSN");
    case Field::Kolumna:
        return QStringLiteral("Kolumna");
    case Field::Ovrika:
        return QStringLiteral("Ovrika");
    case Field::Dyscypliny:
        return QStringLiteral("Dyscypliny");
    case Field::Detail:
        return QStringLiteral("2ISSN");
    }
    return {};
}

void appendDetailText(QString &out, qint32 lp, QStringView typ, std::optional<qint32> kolumna,
                      QStringView issn, QStringView eissn)
{
    // Appends to out without clearing it. Nothing is lower-cased here, so own() and value() do the
    // same.
    struct Sink
    {
        QString &out;
        void own(QStringView part) { out += part; }
        void number(qint32 value) { out += QString::number(value); }
        void value(QStringView text) { out += text; }
    } sink{out};
    composeDetailText(sink, lp, typ, kolumna, issn, eissn);
}

QString detailText(qint32 lp, QStringView typ, std::optional<qint32> kolumna, QStringView issn,
                   QStringView eissn)
{
    QString out;
    appendDetailText(out, lp, typ, kolumna, issn, eissn);
    return out;
}

// The result points into the text behind detail, which must outlive it: "Czas.(Id.12, Kol.1):
// 1234-5678/" gives "Czas.(Id.12, Kol.1)".
QStringView favouriteKey(QStringView detail)
{
    const qsizetype colon = detail.indexOf(u':');
    return colon < 0 ? detail : detail.first(colon);
}

QString clipboardText(QStringView title, QStringView detail)
{
    const qsizetype colon = detail.indexOf(u':');
    // A second colon can come from an ISSN value that holds one; the title is then copied alone.
    if (colon < 0 || detail.indexOf(u':', colon + 1) >= 0) return title.toString();
    const QStringView issns = detail.sliced(colon + 1);
    QString out;
    out.reserve(title.size() + 1 + issns.size());
    out += title;
    out += u' ';
    // The part after the colon still starts with its own space, so two spaces follow the title.
    out += issns;
    return out;
}

} // namespace ovrika
