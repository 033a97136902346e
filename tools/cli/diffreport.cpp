// SPDX-License-Identifier: MIT
#include "diffreport.h"

#include "catalogue/disciplinenames.h"
#include "catalogue/editiondiff.h"
#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "catalogue/textutil.h"

namespace ovrika::cli {

namespace {

// Compares two catalogue folders and turns the differences into rows of plain text. Both folders
// are loaded into an Edition, and any read failure ends the work with an error and no rows.
// Otherwise compareEditions() pairs the entries, and each change that passes the favourites filter
// becomes one row and one count in the summary. The changes refer to entries by index, so both
// Editions must stay alive and unaltered until the rows are built.
struct Edition
{
    MemTable table;
    QList<Discipline> disciplines;
    QStringList failures;
    DiffEdition diff;
};

void load(const QString &dir, Edition &e)
{
    e.table.setFiltered(false);
    ReaderCallbacks cb;
    // The callbacks write into e by reference. Failures are only collected here, so the caller
    // must look at e.failures before it uses e.diff, which is built even after a failed read.
    cb.disciplines = [&e](const QList<Discipline> &list) { e.disciplines = list; };
    cb.failure = [&e](const QString &message) { e.failures.append(message); };
    readCatalogue(dir, e.table, cb);
    e.diff = diffEdition(e.table);
}

QString kindText(ChangeKind k)
{
    // These words go into the first column and are the ones the help text lists for diff, so the
    // two must change together. They are plain ASCII, unlike the Polish messages.
    switch (k) {
    case ChangeKind::Added:
        return QStringLiteral("dodana");
    case ChangeKind::Removed:
        return QStringLiteral("usunieta");
    case ChangeKind::Points:
        return QStringLiteral("punkty");
    case ChangeKind::Disciplines:
        return QStringLiteral("dyscypliny");
    case ChangeKind::Title:
        return QStringLiteral("tytul");
    case ChangeKind::Ambiguous:
        return QStringLiteral("niejednoznaczna");
    }
    return {};
}

// The favourite keys an entry's rows have: a journal's one per title column, a conference's one.
QStringList keysOf(const DiffEntry &e)
{
    // Any type other than K is taken as a journal. Conference 12 gives "Konf.(Lp.12)".
    if (e.type == u'K') return {QStringLiteral("Konf.(Lp.%1)").arg(e.number)};
    return {QStringLiteral("Czas.(Id.%1, Kol.1)").arg(e.number),
            QStringLiteral("Czas.(Id.%1, Kol.2)").arg(e.number)};
}

bool isFavourite(const QStringList &favourites, const DiffEntry &e)
{
    // One matching key is enough, so a journal marked in just its second title column still
    // counts.
    for (const QString &key : keysOf(e)) {
        if (findIgnoringCase(favourites, key) >= 0) return true;
    }
    return false;
}

QString namesOf(const DisciplineNames &names, const QStringList &codes)
{
    // The lookup takes one string in which each code ends with a comma: 101 and 102 become
    // "101,102,". Without the test for an empty list it would be handed a lone comma.
    return codes.isEmpty() ? QString() : names.namesOf(codes.join(u',') + u',').join(u"; ");
}

} // namespace

DiffReport diffReport(const DiffRequest &request)
{
    DiffReport report;
    Edition before;
    Edition after;
    load(request.before, before);
    load(request.after, after);
    for (const auto &[edition, dir] :
         {std::pair{&before, &request.before}, {&after, &request.after}}) {
        if (!edition->failures.isEmpty()) {
            // Both texts go in through a single arg() call, so a folder name containing "%2" is
            // not taken for a placeholder.
            report.error = QStringLiteral("nie udało się odczytać wydania %1 w całości: %2")
                               .arg(*dir, edition->failures.join(u' '));
            return report;
        }
    }
    // A code the later list names keeps that name; one it dropped keeps the earlier name.
    const DisciplineNames names(after.disciplines + before.disciplines);
    // The twelve names match the cells of row below by position; a column added or moved here
    // needs the same change there.
    report.header = QStringList{"zmiana",
                                "typ",
                                "numer_przed",
                                "numer_po",
                                "tytul",
                                "issn",
                                "eissn",
                                "punkty_przed",
                                "punkty_po",
                                "dyscypliny_dodane",
                                "dyscypliny_usuniete",
                                "tytul_przed"};
    const std::vector<EntryChange> changes =
        compareEditions(before.diff, after.diff, request.byIdentifier);
    // Indexed by ChangeKind, so a further kind needs a larger array as well as a word in
    // kindText().
    int counts[6] = {};
    for (const EntryChange &c : changes) {
        // A negative index means the entry is absent from that edition. At least one side must be
        // present, because the code below falls back to b whenever a is null.
        const DiffEntry *b = c.before < 0 ? nullptr : &before.diff.entries[size_t(c.before)];
        const DiffEntry *a = c.after < 0 ? nullptr : &after.diff.entries[size_t(c.after)];
        if (request.favouritesOnly) {
            // The favourites follow the later edition once it is current; an entry that is
            // gone still has its earlier key there, since nothing could take its place.
            const bool favourite =
                a ? isFavourite(request.favourites, *a) : isFavourite(request.favourites, *b);
            if (!favourite) continue;
        }
        const DiffEntry &shown = a ? *a : *b;
        const DiffEdition &shownIn = a ? after.diff : before.diff;
        // A changed title shows the column that changed, before and after.
        QString title = shownIn.firstTitle(shown).toString();
        QString titleBefore;
        if (c.kind == ChangeKind::Title) {
            // Column 0 wins when both titles changed, so the row shows one column's pair. If
            // column 0 is equal in both editions, the change must be in column 1. A title change
            // needs both a and b.
            const int column = after.diff.title(*a, 0) != before.diff.title(*b, 0) ? 0 : 1;
            title = after.diff.title(*a, column).toString();
            titleBefore = before.diff.title(*b, column).toString();
        }
        // Candidates in the later edition for an entry without a definite match. They fill
        // numer_po only when a is null: candidates numbered 12 and 15 give "12,15".
        QStringList possible;
        for (const int j : c.possible)
            possible << QString::number(after.diff.entries[size_t(j)].number);
        QStringList row{kindText(c.kind),
                        QString(QChar(shown.type)),
                        b ? QString::number(b->number) : QString(),
                        a ? QString::number(a->number) : possible.join(u','),
                        title,
                        shownIn.issn(shown, 0).toString(),
                        shownIn.issn(shown, 1).toString(),
                        b ? QString::number(b->points) : QString(),
                        a ? QString::number(a->points) : QString(),
                        namesOf(names, c.codesAdded),
                        namesOf(names, c.codesRemoved),
                        titleBefore};
        // Counted only after the favourites filter, so the summary agrees with the rows. It counts
        // changes, not entries: an entry with new points and a new title adds to two counts if
        // both changes are listed.
        report.rows.append(row);
        ++counts[int(c.kind)];
    }
    report.summary =
        QStringLiteral("dodane: %1, usunięte: %2, punkty: %3, dyscypliny: %4, tytuły: %5, "
                       "niejednoznaczne: %6")
            .arg(counts[int(ChangeKind::Added)])
            .arg(counts[int(ChangeKind::Removed)])
            .arg(counts[int(ChangeKind::Points)])
            .arg(counts[int(ChangeKind::Disciplines)])
            .arg(counts[int(ChangeKind::Title)])
            .arg(counts[int(ChangeKind::Ambiguous)]);
    // Set last, so the early return above leaves ok false.
    report.ok = true;
    return report;
}

} // namespace ovrika::cli
