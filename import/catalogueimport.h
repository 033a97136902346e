// SPDX-License-Identifier: MIT
#pragma once

#include "sheetrows.h"

#include "cataloguecollector.h"
#include "editions.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace ovrika {

struct ImportOptions
{
    QStringList sources;      // XLSX workbooks and CSV files
    QString dir;              // the catalogue folder that receives the files
    QString label;            // names the list in the version text; empty: the date of the import
    bool dropUnknown = false; // leave out discipline columns and names that map to nothing
    bool builtinDisciplines = false; // map to the built-in table and write it over DIR's
    QDate today = QDate::currentDate();
    // The day the list applies from, as the user gives it; when invalid, the import reads it
    // from the list's title rows, else from the first source's name, else leaves it unknown.
    QDate validFrom;
    ImportLimits limits;
};

struct ImportOutcome
{
    bool ok = false;
    QString error;        // why nothing was written
    QStringList summary;  // what was read and written, one line each
    QStringList problems; // rows left out (the first ones; problemCount counts all)
    qsizetype problemCount = 0;

    // What importEdition() adds, for the window's own summary.
    bool cancelled = false;
    QString errorPl;     // the reason in Polish, with what to do
    QString edition;     // the new edition's name
    QString folder;      // and its folder
    QString versionText; // the header's text for it
    qsizetype journals = 0;
    qsizetype conferences = 0;
    int mappedDisciplines = 0;
    int disciplineLines = 0;
    QList<SheetSummary> sheets;
    QStringList forgiven;
    QStringList dropped;      // discipline columns left out
    QStringList droppedNames; // discipline names in cells left out
    SwitchOutcome switched;   // the switch to the new edition and the favourites carried over
    QString comparedWith;     // the edition the new one is now compared with; empty: none
    QString comparedError;    // why the choice of the compared edition could not be written
    QDate validFrom;          // the new edition's date, where one was given or found
};

// Reports from the import's own thread, and the way to cancel it.
struct ImportProgress
{
    std::function<void(qint64 rowsRead)> rows;
    std::function<bool()> cancelled;
};

// Turns the official list into the catalogue files of dir: czasopisma.dat, konferencje.dat,
// the version file, dyscypliny.dat when dir has none (or when asked to), and baza.adb when dir
// has one, since the program would otherwise read the old cache instead of the new files. All
// of it or nothing: a failure leaves dir exactly as it was.
ImportOutcome importCatalogue(const ImportOptions &options);

// Turns the official list into a new edition of store and makes it current: the new files,
// their binary cache and a manifest are written and read back in a hidden folder of the store,
// which one rename then turns into the finished edition; the pointer's replacement switches to
// it. A failure, a cancel or a kill at any moment leaves the previous edition current and
// whole. The disciplines file is taken from options.dir (the catalogue read until now), or
// the built-in table when it has none. Favourites are carried over when favourites names a
// Documents folder.
ImportOutcome importEdition(const ImportOptions &options, const EditionStore &store,
                            const FavouritesPlace &favourites, const ImportProgress &progress = {});

// The label an import gives when the user gives none: the list's title row (such as "Wykaz
// czasopism naukowych…") or else the source file's name, with the date of the import.
QString defaultImportLabel(const QString &titleRow, const QString &sourceName, QDate today);

// "Wersja 2.0.0 · <label>", label defaulting to the date of the import.
QString importVersionText(const QString &label, QDate today);

} // namespace ovrika
