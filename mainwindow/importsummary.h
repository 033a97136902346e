// SPDX-License-Identifier: MIT
#pragma once

#include "import/catalogueimport.h"

#include <QString>
#include <QStringList>

namespace ovrika {

class EditionChanges;

// What the window knows of a new edition once it shows it.
struct ShownEditionFacts
{
    bool shown = false; // false until the window has read the new edition
    qsizetype rows = 0; // the rows of its list: a journal with two titles is two
    const EditionChanges *changes = nullptr; // since the compared edition; null without one
    QStringList favouritesWithNewPoints;     // "Title: 100 → 140"
    qint64 previousConferences = -1;         // of the edition before, where known
};

// The lines of the import dialog a user must read, in this order: what was imported and is now
// current, its entries (rows against journals said in words), a missing conferences table, the
// changes and the favourites they touch.
QString importHeadline(const ImportOutcome &outcome, const ShownEditionFacts &facts);
// Everything else: the sheets read, the disciplines, the rows left out, the way back.
QString importDetails(const ImportOutcome &outcome);

} // namespace ovrika
