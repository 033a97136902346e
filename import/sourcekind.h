// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>

namespace ovrika {

// What a source plainly is when it is no list at all, judged by its bytes and never by its
// name (a download renamed by hand says nothing): an empty file, a PDF, a picture, a web page,
// another archive, an old binary workbook, a text in UTF-16. The reason says what to do and
// leaves the file's name to the caller. Empty when nothing speaks against reading the source
// as a workbook or a CSV text.
QString otherKindOfSource(QByteArrayView bytes);

} // namespace ovrika
