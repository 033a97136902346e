// SPDX-License-Identifier: MIT
// The version-file reader over arbitrary bytes.
#include "catalogue/catalogueformat.h"
#include "userstate/versionfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/ovrika-fuzz-XXXXXX"));
    const QString path = dir.filePath(ovrika::kVersionFileName);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const ovrika::TextReadResult r = ovrika::readVersionFile(path);
    // Valid text comes back whole: never more characters than bytes.
    if (r.ok && r.text.size() > qsizetype(size)) __builtin_trap();
    return 0;
}
