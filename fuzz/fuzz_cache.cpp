// SPDX-License-Identifier: MIT
// The binary cache loader over arbitrary bytes: never a crash, and a failed load leaves the
// table as it was.
#include "catalogue/cachefile.h"
#include "catalogue/memtable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ovrika::MemTable table;
    table.append({7, u"C", u"kept", u"", u"", 1, 20, u""});
    const ovrika::CacheResult r = ovrika::loadCacheBytes(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), table);
    if (!r.ok && (table.rowCount() != 1 || table.textValue(0, ovrika::Field::Tytul) != u"kept"))
        __builtin_trap();
    for (qsizetype row = 0; row < table.rowCount(); ++row)
        (void)table.detail(row);
    return 0;
}
