// SPDX-License-Identifier: MIT
#pragma once

#include "sheetrows.h"

#include <QByteArrayView>

namespace ovrika {

// A spreadsheet saved as text. The bytes are UTF-8 when they decode as strict UTF-8 (a
// byte-order mark is dropped), else Windows-1250, the code page Polish spreadsheets save in.
// encoding receives the name of the one used.
std::optional<QString> decodeSpreadsheetText(QByteArrayView bytes, QString *encoding = nullptr);

// Windows-1250; nullopt when a byte is one the code page leaves undefined.
std::optional<QString> decodeWindows1250(QByteArrayView bytes);

// The delimiter of a CSV text: the one of ';', ',' and tab that splits a line among the first
// into a list's header row (a number and a points column) when only one does; otherwise
// whichever splits some line among the first into the most fields (a header row has far more
// than a title row above it).
QChar detectCsvDelimiter(QStringView text);

// Hands the records of a CSV text to sink as one sheet called sheetName: fields split at the
// delimiter, quoted fields with doubled quotes and line breaks inside (RFC 4180), records
// numbered from 1 like a spreadsheet's rows.
ReadResult readCsv(QStringView text, QChar delimiter, const QString &sheetName,
                   const ImportLimits &limits, RowSink &sink);

} // namespace ovrika
