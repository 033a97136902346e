// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace ovrika {

struct EditionInfo;
class EditionStore;

// The date from which an edition's list applies: an evaluation counts an article with the points
// of the list in force on the day it came out. The ministry names that day in the list's title
// rows ("Komunikat Ministra … z dnia 5 stycznia 2024 r."), and a downloaded file often carries it
// in its name ("wykaz-2024-01-05.xlsx").

// A date written out in Polish ("5 stycznia 2024", "z dnia 05 stycznia 2024 r.") or as digits
// ("05.01.2024", "2024-01-05") anywhere in a title row; the first one found. nullopt for none or
// for a day that does not exist.
std::optional<QDate> dateInTitle(const QString &text);
// A full date in a file's name: 2024-01-05, 2024_01_05, 20240105, 05.01.2024 or 05-01-2024.
std::optional<QDate> dateInFileName(const QString &fileName);
// A date the user types: YYYY-MM-DD, or DD.MM.YYYY as Polish calendars write it.
std::optional<QDate> parseUserDate(const QString &text);

// The edition in force on a date: of the editions with a date, the latest whose date is not
// after it (of two with the same date, the one imported later). nullopt when every dated edition
// begins later, or none has a date.
std::optional<EditionInfo> editionInForce(const QList<EditionInfo> &editions, QDate date);

// Sets the date from which a finished edition applies, in its manifest, which is written anew
// whole or not at all, under the store's lock; its list files stay as they are. An invalid
// date removes it. The reason in Polish when it could not.
QString setEditionDate(const EditionStore &store, const QString &name, QDate date);

} // namespace ovrika
