// SPDX-License-Identifier: MIT
// The cache's payload reader, reached past the checksum: the input after its first byte is the
// payload (counts, fixed-size rows, disciplines texts, row texts), sealed with a sound header and
// checksum, and the first byte is the row count the header announces. Raw bytes (fuzz_cache)
// nearly always stop at the checksum. A load must take every announced row or leave the table as
// it was; a row's texts are read in place from the input, whatever its alignment.
#include "catalogue/cachefile.h"
#include "catalogue/memtable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    const quint64 rows = data[0];
    const QByteArrayView payload(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    ovrika::MemTable table;
    table.append({7, u"C", u"kept", u"", u"", 1, 20, u""});
    const ovrika::CacheResult r =
        ovrika::loadCacheBytes(ovrika::sealCachePayload(rows, payload), table);
    if (r.ok ? table.rowCount() != qsizetype(rows)
             : (table.rowCount() != 1 || table.textValue(0, ovrika::Field::Tytul) != u"kept"))
        __builtin_trap();
    for (qsizetype row = 0; row < table.rowCount(); ++row)
        (void)table.detail(row);
    return 0;
}
