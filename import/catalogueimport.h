// SPDX-License-Identifier: MIT
#pragma once

#include "sheetrows.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace ovrika {

inline constexpr char kVersionFileName[] = "ovrika_app_ver.dat";

struct ImportOptions
{
    QStringList sources;      // XLSX workbooks and CSV files
    QString dir;              // the catalogue folder that receives the files
    QString label;            // names the list in the version text; empty: the date of the import
    bool dropUnknown = false; // leave out discipline columns that map to nothing
    bool builtinDisciplines = false; // map to the built-in table and write it over DIR's
    QDate today = QDate::currentDate();
    ImportLimits limits;
};

struct ImportOutcome
{
    bool ok = false;
    QString error;        // why nothing was written
    QStringList summary;  // what was read and written, one line each
    QStringList problems; // rows left out (the first ones; problemCount counts all)
    qsizetype problemCount = 0;
};

// Turns the official list into the catalogue files of dir: czasopisma.dat, konferencje.dat,
// the version file, dyscypliny.dat when dir has none (or when asked to), and baza.adb when dir
// has one, since the program would otherwise read the old cache instead of the new files. All
// of it or nothing: a failure leaves dir exactly as it was.
ImportOutcome importCatalogue(const ImportOptions &options);

// "Wersja 2.0.0 · <label>", label defaulting to the date of the import.
QString importVersionText(const QString &label, QDate today);

} // namespace ovrika
