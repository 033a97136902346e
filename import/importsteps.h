// SPDX-License-Identifier: MIT
#pragma once

// What both imports do before they write anything, and the summary they give after: the
// disciplines file loaded, every source read into the catalogue files' bytes.

#include "cataloguecollector.h"
#include "catalogueimport.h"

#include "catalogue/reader.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <memory>

namespace ovrika::importing {

struct OutputFile
{
    QString name;
    QByteArray bytes;
};

struct DisciplineSource
{
    QList<Discipline> lines;
    QByteArray bytes;     // the file as it will stand in the folder
    bool written = false; // the import writes it
    QString error;
};

// What every import reads and makes before anything is written.
struct Prepared
{
    DisciplineSource disciplines;
    std::unique_ptr<CatalogueCollector> collector;
    QList<OutputFile> files; // the disciplines file (when written), journals, conferences, version
    QString version;
    bool numberedById = false;
    QString titleRow;
    QDate titleDate; // the day a title row names; invalid when none does
    QJsonArray sources;
};

// Reads the sources into the catalogue files' bytes; false with out.error set when it fails.
bool prepare(const ImportOptions &o, const QString &label, const ImportProgress &progress,
             ImportOutcome &out, Prepared &p);

// The summary lines of a finished import.
void appendSummary(const Prepared &p, ImportOutcome &out);

} // namespace ovrika::importing
