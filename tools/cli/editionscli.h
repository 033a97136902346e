// SPDX-License-Identifier: MIT
#pragma once

#include "import/catalogueimport.h"
#include "import/editions.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>

namespace ovrika::cli {

// The folder that query and check read for their argument: a folder (its current edition when
// it holds editions), the name of one of the user's editions, "sample" for the program's own
// catalogue, or nothing for the current edition (the sample when there is none). nullopt with
// problem set when the argument names nothing.
std::optional<QString> catalogueDirFor(const QString &argument, QString *problem);

// The import once its options are parsed: into the user's editions, or into intoDir's own.
int runImport(ImportOptions options, const QString &intoDir, QTextStream &out, QTextStream &err);

// The edition in force on date among the user's editions; nullopt with problem set (in Polish)
// when none was: every dated edition begins later, or none has a date.
std::optional<EditionInfo> editionOnDate(const EditionStore &store, QDate date, QString *problem);

// ovrika-cli editions [list|use NAME|remove NAME|on DATE|date NAME DATE]
int runEditions(const QStringList &args, QTextStream &out, QTextStream &err,
                const std::function<int(const QString &)> &usage);

} // namespace ovrika::cli
