// SPDX-License-Identifier: MIT
#pragma once

#include "sheetrows.h"

#include <QByteArrayView>

namespace ovrika {

// Reads every worksheet of an XLSX workbook held in bytes, in the workbook's sheet order, and
// hands each row's non-empty cells to sink as text: shared and inline strings, numbers as
// written in the file, formula results. Ends with a message, never more memory or time than
// limits allow, on a damaged or hostile workbook.
ReadResult readXlsx(QByteArrayView bytes, const ImportLimits &limits, RowSink &sink);

// Text as a spreadsheet stores it may carry _xHHHH_ escapes for characters that XML cannot
// hold; this turns them back into the characters.
QString decodeOoxmlEscapes(const QString &text);

} // namespace ovrika
