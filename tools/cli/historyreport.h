// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ovrika::cli {

// What `ovrika-cli history` prints: one journal (or conference) through every imported edition,
// oldest first, as rows of plain texts that the caller writes as TSV or CSV.
struct HistoryReport
{
    bool ok = false;
    QString error;      // in Polish: nothing matches, or an edition could not be read whole
    QStringList header; // the column names
    QList<QStringList> rows;
};

// query: a title (letter case and spacing ignored), an ISSN or eISSN, or an entry number of
// the edition it is looked for in: the current one, else the newest that has it. Every row it
// matches there (a journal's two titles are two) gets a line per edition, paired by the rule
// that pairs journals everywhere; "brak" where an edition lacks it, "?" where it could be one
// of several entries.
HistoryReport historyReport(const QString &dataDir, const QString &query);

} // namespace ovrika::cli
