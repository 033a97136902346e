// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace ovrika {

// The fields of a catalogue record in their fixed order. Detail is the calculated "2ISSN".
enum class Field : int { Lp = 0, Typ, Tytul, ISSN, eISSN, Kolumna, Ovrika, Dyscypliny, Detail };

inline constexpr int kStoredFieldCount = 8;

// Field limits in characters; a longer value is cut silently.
inline constexpr qsizetype kTypLimit = 1;
inline constexpr qsizetype kTytulLimit = 200;
inline constexpr qsizetype kIssnLimit = 9;
inline constexpr qsizetype kDyscyplinyLimit = 250;
inline constexpr qsizetype kDetailLimit = 70;

// The most rows a catalogue may have, whether it comes from the text files or from the cache:
// about a hundred and fifty times the 54,000 of today's catalogue. A file claiming more is
// refused rather than allowed to take all the memory there is.
inline constexpr qsizetype kMaxCatalogueRows = 8'000'000;

// Longest text a field can hold in UTF-16 units (every character may need a surrogate pair).
constexpr qsizetype maxUnits(qsizetype chars)
{
    return chars * 2;
}

bool isTextField(Field f);
std::optional<Field> fieldByName(QStringView name);
QString fieldName(Field f);

// The eight values handed to an append, in field order. An unset value stays null.
// Text values are views: the table copies them, so the caller may reuse its buffers.
struct RecordValues
{
    std::optional<qint32> Lp;
    std::optional<QStringView> Typ;
    std::optional<QStringView> Tytul;
    std::optional<QStringView> ISSN;
    std::optional<QStringView> eISSN;
    std::optional<qint32> Kolumna;
    std::optional<qint32> Ovrika;
    std::optional<QStringView> Dyscypliny;
};

// The detail text of a row. Conference rows ("K") read "Konf.(Lp.<Lp>)"; every other row
// reads "Czas.(Id.<Lp>, Kol.<Kolumna>): <ISSN>/<eISSN>", a null Kolumna leaving its place empty.
// The rule is written once, here, for the text and for the table's lower-cased search form:
// sink.own() takes the program's own parts (ASCII), sink.number() the numbers and
// sink.value() the two ISSNs as the row holds them.
template <typename Sink>
void composeDetailText(Sink &sink, qint32 lp, QStringView typ, std::optional<qint32> kolumna,
                       QStringView issn, QStringView eissn)
{
    if (typ.size() == 1 && typ.front() == u'K') {
        sink.own(u"Konf.(Lp.");
        sink.number(lp);
        sink.own(u")");
        return;
    }
    sink.own(u"Czas.(Id.");
    sink.number(lp);
    sink.own(u", Kol.");
    if (kolumna) sink.number(*kolumna);
    sink.own(u"): ");
    sink.value(issn);
    sink.own(u"/");
    sink.value(eissn);
}
void appendDetailText(QString &out, qint32 lp, QStringView typ, std::optional<qint32> kolumna,
                      QStringView issn, QStringView eissn);
QString detailText(qint32 lp, QStringView typ, std::optional<qint32> kolumna, QStringView issn,
                   QStringView eissn);

// The favourite key: the detail text up to its first colon, or all of it without one.
QStringView favouriteKey(QStringView detail);

// What copying a row puts on the clipboard: the title, then a space and the detail text after
// its colon (the ISSNs, with the space that follows the colon) when the detail text holds
// exactly one colon; the title alone otherwise, as for a conference.
QString clipboardText(QStringView title, QStringView detail);

} // namespace ovrika
