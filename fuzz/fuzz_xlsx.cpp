// SPDX-License-Identifier: MIT
// Arbitrary bytes as a source of the import: a zip archive (an XLSX workbook, or an ODS one that
// must be told apart) or an OLE2 file to the workbook reader, anything else as CSV text, through
// the table finder into the journals file. Whatever the source holds, every title written must
// read back unchanged with the catalogue's own splitter, and nothing may take more than the
// limits allow.
#include "catalogue/textfile.h"
#include "import/cataloguecollector.h"
#include "import/cataloguewriter.h"
#include "import/csvreader.h"
#include "import/disciplinematcher.h"
#include "import/xlsxreader.h"

namespace {

ovrika::ImportLimits fuzzLimits()
{
    ovrika::ImportLimits l;
    l.entryBytes = 4 << 20;
    l.totalBytes = 8 << 20;
    l.tokenBytes = 1 << 20;
    l.sharedStrings = 20000;
    l.sharedUnits = 1 << 20;
    l.cells = 200000;
    l.rows = 20000;
    l.elements = 500000;
    l.csvRecordUnits = 1 << 16;
    return l;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QList<ovrika::Discipline> disciplines = ovrika::builtinDisciplines();
    static const ovrika::ImportLimits limits = fuzzLimits();
    ovrika::CatalogueCollector collector(disciplines, /*dropUnknown=*/true);
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (bytes.startsWith("PK") || bytes.startsWith("\xD0\xCF")) {
        collector.setSource(QStringLiteral("fuzz.xlsx"));
        (void)ovrika::readXlsx(bytes, limits, collector);
    } else if (const auto text = ovrika::decodeSpreadsheetText(bytes)) {
        collector.setSource(QStringLiteral("fuzz.csv"));
        (void)ovrika::readCsv(*text, ovrika::detectCsvDelimiter(*text), QString(), limits,
                              collector);
    }

    const QByteArray file =
        ovrika::journalsFileBytes(collector.journals(), int(disciplines.size()));
    const auto text = ovrika::decodeUtf8Strict(file);
    if (!text) __builtin_trap();
    ovrika::LineFields fields;
    size_t i = 0;
    bool sound = true;
    ovrika::forEachLine(*text, [&](QStringView line) {
        const ovrika::JournalEntry &e = collector.journals().at(i++);
        fields.split(line);
        sound = fields.size() == 8 + disciplines.size() && fields[1] == e.title[0] &&
                fields[4] == e.title[1] && ovrika::parseInt32(fields[7]) == e.points &&
                e.title[0].size() <= 2 * 200 && e.title[1].size() <= 2 * 200;
        return sound;
    });
    if (!sound || i != collector.journals().size()) __builtin_trap();
    return 0;
}
