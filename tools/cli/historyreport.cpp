// SPDX-License-Identifier: MIT
#include "historyreport.h"

#include "catalogue/journalmatch.h"
#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "import/editions.h"
#include "import/pointshistory.h"

#include <memory>

namespace ovrika::cli {

namespace {

// Follows one journal through the stored editions. historyReport reads every edition into a
// LoadedEdition, oldest first, lets rowsMatching find the query in one of them, and then pairs
// each matching row with the other editions through their JournalIndex. An edition that reports a
// read failure ends the whole report, so a gap in the output does not come from a half-read list.
// Row numbers belong to the table they were found in and must not be used with another edition's
// table.
struct LoadedEdition
{
    EditionInfo info;
    MemTable table;
    bool byIdentifier = false;
    QStringList failures;
    // Built from the table only after it was read without failures. Declared last, it is also
    // destroyed before that table.
    std::unique_ptr<JournalIndex> index;
};

// The query is classed once for all rows: as an ISSN if it can be one, else as an entry number,
// else as a title. A title that is just a number, such as "2600", is therefore looked up as an
// entry number and not as a title.
std::vector<qsizetype> rowsMatching(const MemTable &table, const QString &query)
{
    std::vector<qsizetype> rows;
    const std::optional<quint32> issn = matchableIssn(query.trimmed());
    bool isNumber = false;
    const qint32 number = query.trimmed().toInt(&isNumber);
    for (qsizetype row = 0; row < table.rowCount(); ++row) {
        bool match = false;
        // The query's value is present here, so a row whose own ISSN gives an empty optional
        // cannot compare equal.
        if (issn)
            match = matchableIssn(table.textValue(row, Field::ISSN)) == issn ||
                    matchableIssn(table.textValue(row, Field::eISSN)) == issn;
        else if (isNumber)
            match = table.intValue(row, Field::Lp) == number;
        else
            match = sameTitle(table.textValue(row, Field::Tytul), query);
        if (match) rows.push_back(row);
    }
    return rows;
}

} // namespace

HistoryReport historyReport(const QString &dataDir, const QString &query)
{
    HistoryReport report;
    report.header = {QStringLiteral("data"),   QStringLiteral("wydanie"),
                     QStringLiteral("numer"),  QStringLiteral("tytul"),
                     QStringLiteral("punkty"), QStringLiteral("dyscypliny")};
    const EditionStore store(dataDir);
    QList<EditionInfo> infos = store.editions();
    if (infos.isEmpty()) {
        report.error = QStringLiteral("nie wczytano jeszcze żadnego wydania wykazu; wczytaj je: "
                                      "ovrika-cli import PLIK");
        return report;
    }
    infos = editionsOldestFirst(std::move(infos));
    // Held by pointer, so a table stays at its address after its index has been built, even when
    // the vector grows.
    std::vector<std::unique_ptr<LoadedEdition>> editions;
    for (const EditionInfo &info : infos) {
        auto e = std::make_unique<LoadedEdition>();
        e->info = info;
        e->byIdentifier = info.numbering == kNumberedByIdentifier;
        e->table.setFiltered(false);
        ReaderCallbacks cb;
        // Borrows the local e, which the push_back below empties, so it may be called only while
        // readCatalogue runs.
        cb.failure = [&e](const QString &message) { e->failures.append(message); };
        readCatalogue(info.folder, e->table, cb);
        if (!e->failures.isEmpty()) {
            report.error = QStringLiteral("nie można odczytać całego wydania %1: %2")
                               .arg(info.name, e->failures.first());
            return report;
        }
        e->index = std::make_unique<JournalIndex>(e->table, e->byIdentifier);
        editions.push_back(std::move(e));
    }

    // The edition the journal is taken from: the current one, else the newest that has it.
    std::vector<LoadedEdition *> order;
    for (const auto &e : editions)
        if (e->info.name == store.currentName()) order.push_back(e.get());
    // Walks backwards because the list is oldest first. With editions A, B, C and B current, the
    // order becomes B, C, A.
    for (auto it = editions.rbegin(); it != editions.rend(); ++it)
        if ((*it)->info.name != store.currentName()) order.push_back(it->get());
    const LoadedEdition *from = nullptr;
    std::vector<qsizetype> rows;
    for (LoadedEdition *e : order) {
        rows = rowsMatching(e->table, query);
        if (!rows.empty()) {
            from = e;
            break;
        }
    }
    if (!from) {
        report.error = QStringLiteral("„%1” nie ma w żadnym wczytanym wydaniu (tytuł, ISSN, "
                                      "eISSN albo numer pozycji)")
                           .arg(query);
        return report;
    }

    // Two matching rows in three editions give six lines, grouped by row and then by edition.
    for (qsizetype row : rows) {
        const JournalKey key = journalKeyOf(from->table, row, from->byIdentifier);
        for (const auto &e : editions) {
            const QString date = e->info.validFrom.isValid()
                                     ? e->info.validFrom.toString(Qt::ISODate)
                                     : QStringLiteral("brak daty");
            QStringList line{date, e->info.label};
            // The pairing by identifier holds only between editions both numbered by it.
            JournalKey asked = key;
            // Cleared on the copy, since the next edition may still pair by the identifier in key.
            if (!e->byIdentifier || !from->byIdentifier) asked.identifier = 0;
            // The source edition answers with the row itself, so its line is filled in even if the
            // index would find that key ambiguous.
            const MatchResult found =
                e.get() == from ? MatchResult{MatchResult::Found, row, {}} : e->index->find(asked);
            if (found.kind == MatchResult::Found) {
                const MemTable &t = e->table;
                line << QString::number(t.intValue(found.row, Field::Lp))
                     << t.text(found.row, Field::Tytul) << QString::number(t.points(found.row))
                     << t.text(found.row, Field::Dyscypliny);
            } else {
                const QString mark = found.kind == MatchResult::Ambiguous ? QStringLiteral("?")
                                                                          : QStringLiteral("brak");
                // The title comes from the source edition, and empty texts hold the number and
                // discipline columns, so the line keeps its six fields.
                line << QString() << from->table.text(row, Field::Tytul) << mark << QString();
            }
            report.rows << line;
        }
    }
    report.ok = true;
    return report;
}

} // namespace ovrika::cli
