// SPDX-License-Identifier: MIT
// The list-file reader: parsing never crashes, and what it reads writes back to bytes that
// read the same entries again.
#include "userstate/listfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ovrika::ListReadResult r = ovrika::parseListFile(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!r.ok) return 0;
    // Entries cannot hold line breaks, so a round trip must give them back unchanged.
    const ovrika::ListReadResult again = ovrika::parseListFile(ovrika::encodeListFile(r.entries));
    if (!again.ok || again.entries != r.entries) __builtin_trap();
    return 0;
}
