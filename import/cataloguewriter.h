// SPDX-License-Identifier: MIT
#pragma once

#include "cataloguecollector.h"

#include <QByteArray>

namespace ovrika {

// A field as the catalogue's splitter reads it back unchanged: quoted, with inner quotes
// doubled, when it holds a semicolon or starts with a quote; as it is otherwise.
QString catalogueField(QStringView value);

// The three catalogue files in their exact format: UTF-8 without a byte-order mark, one line
// per entry, each ended by CR LF. A journals line carries one marker column per discipline line.
QByteArray disciplinesFileBytes(const QList<Discipline> &disciplines);
QByteArray journalsFileBytes(const JournalList &journals, int disciplineLines);
QByteArray conferencesFileBytes(const ConferenceList &conferences);

} // namespace ovrika
