// SPDX-License-Identifier: MIT
// The catalogue reading over arbitrary bytes as each of the three text files. The first byte
// picks the file; the other two are small valid files.
#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "catalogue/recordfilter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each input becomes one of the three catalogue files on disk, beside fixed valid versions of the
// other two. The directory is then read into a filtered table, the table is rebuilt under another
// index setting and its visible rows are asked for their details, and checkCatalogue() goes over
// the same files. The directory lasts as long as the process, so every input overwrites all three
// files before anything reads them.
void put(const QString &path, QByteArrayView bytes)
{
    // Truncation matters because the files are reused: a short input must not keep the tail of a
    // longer one.
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes.data(), bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/ovrika-fuzz-XXXXXX"));
    // Without a first byte there is nothing to pick the file by, and size - 1 below would wrap.
    if (size == 0) return 0;
    // A first byte of 4 gives 4 % 3 = 1, so the rest of the input becomes the journals file.
    const int which = data[0] % 3;
    const QByteArrayView body(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const QByteArrayView disc = "Matematyka;101\r\nFizyka;102\r\n";
    const QByteArrayView jour = "1;A;1234-5679;;B;;;20;x;x\r\n";
    const QByteArrayView conf = "1;K;70;x;\r\n";
    put(dir.filePath(ovrika::kDisciplinesFileName), which == 0 ? body : disc);
    put(dir.filePath(ovrika::kJournalsFileName), which == 1 ? body : jour);
    put(dir.filePath(ovrika::kConferencesFileName), which == 2 ? body : conf);

    ovrika::MemTable table;
    ovrika::RecordFilter filter(
        ovrika::FilterInputs{ovrika::TypeAll, 20, 200, {"101"}, false, {}, "a"});
    table.setFilter(&filter);
    ovrika::ReaderCallbacks cb;
    int failures = 0;
    cb.failure = [&](const QString &) { ++failures; };
    ovrika::readCatalogue(dir.path(), table, cb);
    // Whatever the bytes held, reading may report at most three failures, must close its batch and
    // must leave the filter attached.
    if (failures > 3 || table.inBatch() || !table.isFiltered()) __builtin_trap();
    table.setIndexFieldNames(u"Ovrika:D");
    table.rebuild();
    for (qsizetype i = 0; i < table.visibleCount(); ++i)
        (void)table.detail(table.visibleRow(i));
    (void)ovrika::checkCatalogue(dir.path());
    return 0;
}
