// SPDX-License-Identifier: MIT
#include "listlayouts.h"

#include "disciplinematcher.h"

#include <QStringList>

namespace ovrika {

namespace {

struct Spelling
{
    HeaderColumn column;
    const char16_t *text; // normalised
    bool prefix;          // the cell may go on after it
};

// Every spelling a header word has had: a list saved by hand drops the Polish letters, a
// later edition says "Punktacja" for "Punkty", the conferences' list "Liczba punktów".
constexpr Spelling kSpellings[] = {
    {HeaderColumn::Lp, u"lp", false},
    {HeaderColumn::Identifier, u"unikatowy identyfikator", true},
    {HeaderColumn::Title1, u"tytuł 1", false},
    {HeaderColumn::Title1, u"tytul 1", false},
    {HeaderColumn::Title2, u"tytuł 2", false},
    {HeaderColumn::Title2, u"tytul 2", false},
    {HeaderColumn::Issn, u"issn", false},
    {HeaderColumn::Eissn, u"e-issn", false},
    {HeaderColumn::Eissn, u"eissn", false},
    {HeaderColumn::Points, u"punkty", false},
    {HeaderColumn::Points, u"punktacja", false},
    {HeaderColumn::Points, u"liczba punktów", false},
    {HeaderColumn::Points, u"liczba punktow", false},
    {HeaderColumn::ConferenceTitle, u"tytuł konferencji", false},
    {HeaderColumn::ConferenceTitle, u"tytul konferencji", false},
    {HeaderColumn::ConferenceTitle, u"nazwa konferencji", false},
};

// No header is longer than this; a longer cell is not looked at closely.
constexpr qsizetype kHeaderCellUnits = 100;

} // namespace

HeaderColumn headerColumnOf(QStringView text)
{
    if (text.size() > kHeaderCellUnits) return HeaderColumn::Other;
    QString h = normalisedName(text);
    while (h.endsWith(u'.') || h.endsWith(u':'))
        h.chop(1);
    for (const Spelling &s : kSpellings) {
        const QStringView word(s.text);
        if (s.prefix ? h.startsWith(word) : h == word) return s.column;
    }
    return HeaderColumn::Other;
}

bool headsDisciplineNames(QStringView text)
{
    // "dyscyplin" is the stem of every form the word takes, and no discipline's name has it.
    return text.size() <= kHeaderCellUnits && normalisedName(text).contains(u"dyscyplin");
}

const std::vector<ListLayout> &knownLayouts()
{
    // Every list so far has been published, or saved, with its discipline names in one of these
    // places, so each layout reads all of them; the summary says which a sheet had.
    constexpr int kAnyPlace = NamesInHeader | NamesAboveNumbers | NamesInCells;
    static const std::vector<ListLayout> layouts = {
        // Later editions: "Lp.", "Unikatowy Identyfikator Czasopisma", "Tytuł 1", "issn",
        // "e-issn", "Tytuł 2", "issn", "e-issn", "Punktacja", then the disciplines, numbered,
        // with their names one row above. The identifier stays with a journal from one edition
        // to the next; "Lp." does not.
        {QStringLiteral("czasopisma numerowane identyfikatorem"), TableKind::Journals,
         HeaderColumn::Identifier, HeaderColumn::Title1,
         QStringLiteral("Unikatowy Identyfikator Czasopisma"), QStringLiteral("Tytuł 1"),
         QStringLiteral("Punktacja"), kAnyPlace, false},
        // Earlier editions: "Lp.", "Tytuł 1", "issn", "e-issn", "Tytuł 2", "issn", "e-issn",
        // "Punkty", then one column per discipline headed by its name.
        {QStringLiteral("czasopisma numerowane „Lp.”"), TableKind::Journals, HeaderColumn::Lp,
         HeaderColumn::Title1, QStringLiteral("Lp."), QStringLiteral("Tytuł 1"),
         QStringLiteral("Punkty"), kAnyPlace, false},
        // The conferences: "Lp.", "Tytuł konferencji", "Skrót", "Liczba punktów", then the
        // disciplines that the conferences file has a column for; as published for 2019-2021,
        // "LP.", "Nazwa konferencji", "Liczba punktów" and "Przypisane dyscypliny naukowe", whose
        // cells name a conference's disciplines.
        {QStringLiteral("konferencje"), TableKind::Conferences, HeaderColumn::Lp,
         HeaderColumn::ConferenceTitle, QStringLiteral("Lp."), QStringLiteral("Tytuł konferencji"),
         QStringLiteral("Liczba punktów"), kAnyPlace, true},
    };
    return layouts;
}

QString journalsHeaderWords()
{
    QStringList words[3];
    const auto &layouts = knownLayouts();
    for (auto it = layouts.rbegin(); it != layouts.rend(); ++it) {
        if (it->kind != TableKind::Journals) continue;
        const QString *mine[3] = {&it->numberWord, &it->titleWord, &it->pointsWord};
        for (int k = 0; k < 3; ++k)
            if (!words[k].contains(*mine[k])) words[k].append(*mine[k]);
    }
    QStringList columns;
    for (const QStringList &w : words) {
        QString column = QStringLiteral("„%1”").arg(w.first());
        if (w.size() > 1)
            column += QStringLiteral(" (albo „%1”)").arg(w.mid(1).join(QStringLiteral("” albo „")));
        columns.append(column);
    }
    return QStringLiteral("%1, %2 i %3").arg(columns[0], columns[1], columns[2]);
}

} // namespace ovrika
