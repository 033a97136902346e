// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ovrika::cli {

// What `ovrika-cli diff` prints: the changes between two catalogue folders as rows of plain
// texts, the caller writing them as TSV or CSV.
struct DiffReport
{
    bool ok = false;
    QString error;      // why there is no report: a folder could not be read whole
    QStringList header; // the column names
    QList<QStringList> rows;
    QString summary; // the count of each kind of change, for stderr
};

struct DiffRequest
{
    QString before;            // the earlier edition's folder
    QString after;             // the later one's
    bool byIdentifier = false; // both number their journals by the journal identifier
    bool favouritesOnly = false;
    QStringList favourites; // the user's favourite keys, when favouritesOnly
};

DiffReport diffReport(const DiffRequest &request);

} // namespace ovrika::cli
