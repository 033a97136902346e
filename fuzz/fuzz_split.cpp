// SPDX-License-Identifier: MIT
// The line splitter and line breaking over arbitrary text.
#include "catalogue/textfile.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    ovrika::LineFields fields;
    qsizetype total = 0;
    ovrika::forEachLine(text, [&](QStringView line) {
        fields.split(line);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // Every field is a view into the line or the splitter's own buffer, never longer
            // than the line it came from.
            if (fields[i].size() > line.size()) __builtin_trap();
            total += fields[i].size();
        }
        (void)ovrika::parseInt32(fields.size() > 0 ? fields[0] : QStringView());
        return true;
    });
    (void)total;
    return 0;
}
