// SPDX-License-Identifier: MIT
#include "importsummary.h"

#include "catalogue/editionchanges.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace ovrika {

namespace {

// Turns the outcome of an import into the two Polish texts the import dialog shows: a headline
// with what the user must read, and longer details. Both collect lines in a list and join them
// with line breaks, so a line that doesn't apply is simply not added. The details depend on the
// outcome alone, while the headline also takes facts about the edition shown in the window. It can
// therefore be built once when the import ends and again, with more lines, after the window has
// loaded the edition.
QString sheetKind(TableKind kind)
{
    // There is no default case, so a compiler can warn when a new kind isn't handled. None falls
    // out of the switch to the text below it.
    switch (kind) {
    case TableKind::Journals:
        return QStringLiteral("czasopisma");
    case TableKind::Conferences:
        return QStringLiteral("konferencje");
    case TableKind::None:
        break;
    }
    return QStringLiteral("brak tabeli wykazu");
}

// Asks for the table, not for its entries: a conferences table with no rows still counts, and the
// headline then doesn't say that the table is missing.
bool hasConferencesTable(const ImportOutcome &o)
{
    return std::any_of(o.sheets.cbegin(), o.sheets.cend(),
                       [](const SheetSummary &s) { return s.kind == TableKind::Conferences; });
}

} // namespace

// Meant for an import that succeeded, as the first line says the edition is now current. Lines
// that need the loaded list wait for facts.shown.
QString importHeadline(const ImportOutcome &o, const ShownEditionFacts &facts)
{
    QStringList lines;
    // The header's text less the program's version: the name the editions dialog and the
    // comparison use.
    const qsizetype cut = o.versionText.indexOf(QStringLiteral(" · "));
    // The separator is three characters long, hence cut + 3: "abc · Wykaz" gives cut 3 and mid(6),
    // which is "Wykaz". Only the first separator cuts, so a later one stays in the label; without
    // one the whole text is used.
    const QString label = cut < 0 ? o.versionText : o.versionText.mid(cut + 3);
    lines << QStringLiteral("Wczytano wydanie „%1” i ustawiono je jako bieżące.").arg(label);
    lines << (o.validFrom.isValid()
                  ? QStringLiteral("Obowiązuje od: %1.").arg(o.validFrom.toString(Qt::ISODate))
                  : QStringLiteral("Dnia, od którego wykaz obowiązuje, nie podano i ani wykaz, ani "
                                   "nazwa pliku go nie mówią."));
    QString entries =
        QStringLiteral("Czasopism: %1, konferencji: %2.").arg(o.journals).arg(o.conferences);
    // The number of list rows can exceed journals plus conferences, so the sentence gives the
    // reason along with the number.
    if (facts.shown)
        entries += QStringLiteral(" Pozycji na liście: %1, bo czasopismo z dwoma tytułami zajmuje "
                                  "na niej dwie.")
                       .arg(facts.rows);
    lines << entries;
    if (!hasConferencesTable(o)) {
        QString missing =
            QStringLiteral("Plik nie ma tabeli konferencji, więc w tym wydaniu nie ma "
                           "konferencji");
        // Without a positive earlier count there is nothing to compare with, and the bracket is
        // left out.
        if (facts.previousConferences > 0)
            missing +=
                QStringLiteral(" (poprzednie wydanie miało ich %1)").arg(facts.previousConferences);
        lines << missing + QStringLiteral(". Jeśli ministerstwo wydało je osobnym plikiem, "
                                          "wczytaj oba naraz w terminalu: ovrika-cli import.");
    }
    // Without a comparison the line is left out altogether; zeros would read as an edition in
    // which nothing changed.
    if (facts.shown && facts.changes) {
        const EditionChanges &c = *facts.changes;
        lines << QStringLiteral("Zmiany od poprzedniego wydania („%1”): zmienionych pozycji %2, "
                                "nowych %3, usuniętych %4. Pokazuje je pole typu pozycji: "
                                "„zmienione”.")
                     .arg(c.baseLabel)
                     .arg(c.changedEntries)
                     .arg(c.added)
                     .arg(c.removed);
    }
    const SwitchOutcome &s = o.switched;
    // Without a favourites file none of these counts mean anything. The count of changed points
    // also needs the comparison, so it has a condition of its own.
    if (s.favouritesFile) {
        if (facts.shown && facts.changes)
            lines << QStringLiteral("Ulubione ze zmienioną punktacją: %1%2")
                         .arg(facts.favouritesWithNewPoints.size())
                         .arg(facts.favouritesWithNewPoints.isEmpty()
                                  ? QStringLiteral(".")
                                  : QStringLiteral(" (") +
                                        facts.favouritesWithNewPoints.join(u"; ") +
                                        QStringLiteral(")."));
        // Written even when the count is zero, so the user learns that no favourite was lost: "0."
        // alone, or "2 (A; B)" followed by what becomes of them.
        lines << QStringLiteral("Ulubione nieobecne w nowym wydaniu: %1%2")
                     .arg(s.favouritesNotFound.size())
                     .arg(s.favouritesNotFound.isEmpty()
                              ? QStringLiteral(".")
                              : QStringLiteral(" (") + s.favouritesNotFound.join(u"; ") +
                                    QStringLiteral("); zostają wśród ulubionych i wrócą z "
                                                   "wydaniem, które je ma."));
        if (!s.favouritesAmbiguous.isEmpty())
            lines << QStringLiteral(
                         "Ulubione pasujące do kilku pozycji, więc nieoznaczone: %1 (%2).")
                         .arg(s.favouritesAmbiguous.size())
                         .arg(s.favouritesAmbiguous.join(u"; "));
    }
    // The import itself has succeeded by now. This message and the next tell of trouble beside it,
    // so they are added to the headline and don't replace it.
    if (!s.errorPl.isEmpty()) lines << s.errorPl;
    if (!o.comparedError.isEmpty())
        lines << QStringLiteral("Nie udało się zapisać wyboru wydania do porównania (%1); zmiany "
                                "można pokazać w menu: Wydania wykazu….")
                     .arg(o.comparedError);
    return lines.join(u'\n');
}

// Built once per import and shown again unchanged when the headline is renewed, so nothing here
// may depend on the loaded list.
QString importDetails(const ImportOutcome &o)
{
    QStringList lines;
    for (const SheetSummary &s : o.sheets)
        lines << QStringLiteral("%1: %2, pozycji %3").arg(s.where, sheetKind(s.kind)).arg(s.rows);
    // With 47 lines and 44 mapped this gives 3; if more were mapped than there are lines, it gives
    // 0 and not a negative count.
    const int absent = std::max(0, o.disciplineLines - o.mappedDisciplines);
    lines << QStringLiteral("Dyscypliny: kolumn pliku przypisanych do dyscyplin: %1; dyscyplin "
                            "z tabeli programu, których ten wykaz nie używa: %2.")
                 .arg(o.mappedDisciplines)
                 .arg(absent);
    for (const QString &f : o.forgiven)
        lines << QStringLiteral("Nazwa przyjęta mimo różnicy: %1").arg(f);
    for (const QString &d : o.dropped)
        lines << QStringLiteral("Kolumna pominięta: %1").arg(d);
    for (const QString &d : o.droppedNames)
        lines << QStringLiteral("Dyscyplina pominięta: %1").arg(d);
    lines << QStringLiteral("Pominięte wiersze: %1.").arg(o.problemCount);
    // At most 50 problems are listed, to keep the text readable. With a problemCount of 73 the
    // closing line says that 23 more follow; with exactly 50 there is no such line.
    for (const QString &p : o.problems.mid(0, 50))
        lines << QStringLiteral("  %1").arg(p);
    if (o.problemCount > 50)
        lines << QStringLiteral("  … i %1 kolejnych.").arg(o.problemCount - 50);
    const SwitchOutcome &s = o.switched;
    // Only the favourites that were carried over are counted here; those not found or ambiguous
    // stand in the headline.
    if (s.favouritesFile)
        lines << QStringLiteral("Ulubione: bez zmian %1, przeniesione na nowe numery %2.")
                     .arg(s.favouritesKept)
                     .arg(s.favouritesMoved);
    // The path is named only while the file is really there, so the user isn't sent to look for a
    // missing one.
    if (!s.favouritesAside.isEmpty() && QFileInfo::exists(s.favouritesAside))
        lines << QStringLiteral("Plik ulubionych sprzed zmiany zachowano jako %1.")
                     .arg(QDir::toNativeSeparators(s.favouritesAside));
    lines << QStringLiteral("Poprzednie wydanie można przywrócić w menu: Wydania wykazu….");
    return lines.join(u'\n');
}

} // namespace ovrika
