// SPDX-License-Identifier: MIT
// The files a spreadsheet trades with us, timed against Python's usual way of handling them
// (bench/peer_export.py and bench/peer_import.py, which scripts/bench.sh runs beside this):
//
//   sN/export/csv    the whole result set of the generated catalogue (every row, as a load with
//   sN/export/xlsx   no filter shows it) exported as the window does: visibleRows() and
//                    exportToFile() with the reader's columns, into a temporary folder
//   published/import/csv    the published 2019 journals list imported into a new edition, the
//   published/import/xlsx   way bench_import.cpp imports the sample: from its CSV as published,
//                           and from a workbook of the same cells that scripts/bench.sh makes
//                           once with openpyxl into the bench data folder
//   published/read/csv      of those, the reading alone: the file's bytes decoded and split into
//   published/read/xlsx     every row's cells, what the peers do (no target; it shows how much
//                           of an import is reading)
//
//   ovrika_bench_spreadsheets [--scales=1,10] [benchmark flags]
//   ovrika_bench_spreadsheets --write-export=DIR [--scales=1,10]
//
// The second form writes DIR/export-scaleN.csv, the CSV export timed above, and exits: the
// Python peers read their rows from it, so that both sides write the same columns and values.

#include "benchsupport.h"

#include "catalogue/disciplinenames.h"
#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "export/resultexport.h"
#include "import/catalogueimport.h"
#include "import/csvreader.h"
#include "import/editions.h"
#include "import/xlsxreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <iostream>
#include <map>
#include <memory>

using namespace ovrika;

namespace {

// The published list, kept unchanged among the test data; the workbook made from it lies in the
// bench data folder.
const QString kPublishedCsv = QStringLiteral(OVRIKA_PUBLISHED_LISTS "/wykaz-czasopism-2019.csv");
QString publishedXlsx()
{
    return QDir(bench::dataRoot()).filePath(QStringLiteral("published/wykaz-czasopism-2019.xlsx"));
}
// The journals the list holds, to tell a whole import from a partial one.
constexpr qsizetype kPublishedJournals = 29037;

struct Catalogue
{
    MemTable table;
    DisciplineNames names;
};

const Catalogue *catalogue(int scale)
{
    static std::map<int, std::unique_ptr<Catalogue>> loaded;
    auto &c = loaded[scale];
    if (!c) {
        const QString dir = bench::catalogueDir(scale);
        if (!bench::hasCatalogue(dir)) return nullptr;
        c = std::make_unique<Catalogue>();
        ReaderCallbacks cb;
        cb.disciplines = [&](const QList<Discipline> &list) { c->names = DisciplineNames(list); };
        readCatalogue(dir, c->table, cb);
    }
    return c.get();
}

// What the window hands its exporter for the rows it shows.
ExportRows jobFor(const Catalogue &c)
{
    ExportRows job;
    job.table = &c.table;
    job.rows = visibleRows(c.table);
    job.names = c.names;
    job.sheetName =
        xlsxSheetName(QStringLiteral("Wersja 2.0.0 · Katalog testowy"), QDate(2024, 1, 5));
    job.columns = ExportColumns::Reader;
    return job;
}

void exportAll(benchmark::State &state, int scale, ExportFormat format)
{
    const Catalogue *c = catalogue(scale);
    if (!c) {
        state.SkipWithError("no generated catalogue");
        return;
    }
    QTemporaryDir tmp;
    const QString path = tmp.filePath(format == ExportFormat::Csv ? "wyniki.csv" : "wyniki.xlsx");
    for (auto _ : state) {
        const ExportResult r = exportToFile(jobFor(*c), format, path);
        if (!r.ok()) {
            state.SkipWithError(("export failed: " + r.detail).toStdString().c_str());
            return;
        }
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(c->table.visibleCount());
}

void importPublished(benchmark::State &state, const QString &source)
{
    if (!QFile::exists(source)) {
        state.SkipWithError(("missing " + source).toStdString().c_str());
        return;
    }
    // No disciplines file of its own: the import maps the list's codes to the built-in table,
    // as a first import on a new computer does.
    QTemporaryDir program;
    ImportOptions o;
    o.sources = {source};
    o.dir = program.path();
    o.builtinDisciplines = true;
    qsizetype journals = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir root;
        state.ResumeTiming();
        const ImportOutcome r = importEdition(o, EditionStore(root.filePath("ovrika")), {});
        if (!r.ok || r.journals != kPublishedJournals) {
            state.SkipWithError(
                (r.ok ? QStringLiteral("%1 journals imported").arg(r.journals) : r.error)
                    .toStdString()
                    .c_str());
            return;
        }
        journals = r.journals;
        state.PauseTiming();
        root.remove();
        state.ResumeTiming();
    }
    state.counters["journals"] = double(journals);
}

// Counts the non-empty cells, as the peer does, and keeps nothing.
class CellCounter : public RowSink
{
public:
    qint64 cells = 0;
    bool beginSheet(const QString &) override { return true; }
    bool row(const SheetRow &row) override
    {
        cells += qint64(row.cells.size());
        return true;
    }
    void endSheet() override {}
};

// Only the import's reading of the file: its bytes read, decoded and split into the rows'
// cells, which the import then maps, checks and writes. The peers do no more than this.
void readPublished(benchmark::State &state, const QString &source, bool workbook)
{
    if (!QFile::exists(source)) {
        state.SkipWithError(("missing " + source).toStdString().c_str());
        return;
    }
    const ImportLimits limits;
    qint64 cells = 0;
    for (auto _ : state) {
        QFile f(source);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the list");
            return;
        }
        const QByteArray bytes = f.readAll();
        CellCounter sink;
        ReadResult r;
        if (workbook) {
            r = readXlsx(bytes, limits, sink);
        } else {
            const std::optional<QString> text = decodeSpreadsheetText(bytes);
            r = text ? readCsv(*text, detectCsvDelimiter(*text), QStringLiteral("wykaz"), limits,
                               sink)
                     : ReadResult::failure(QStringLiteral("not text"));
        }
        if (!r.ok) {
            state.SkipWithError(r.error.toStdString().c_str());
            return;
        }
        cells = sink.cells;
    }
    state.counters["cells"] = double(cells);
}

// The peers' input: the CSV export of each scale, written once.
int writeExports(const QString &dir, const std::vector<int> &scales)
{
    if (!QDir().mkpath(dir)) {
        std::cerr << "cannot make " << dir.toStdString() << "\n";
        return 1;
    }
    for (const int scale : scales) {
        const Catalogue *c = catalogue(scale);
        const QString path = QDir(dir).filePath(QStringLiteral("export-scale%1.csv").arg(scale));
        const ExportResult r = c ? exportToFile(jobFor(*c), ExportFormat::Csv, path)
                                 : ExportResult{ExportResult::Status::WriteFailed,
                                                QStringLiteral("no generated catalogue")};
        if (!r.ok()) {
            std::cerr << "cannot write " << path.toStdString() << ": " << r.detail.toStdString()
                      << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<int> scales = bench::takeScalesArgument(argc, argv, {1, 10});
    const char *writeExport = "--write-export=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], writeExport, std::strlen(writeExport)) == 0)
            return writeExports(QString::fromLocal8Bit(argv[i] + std::strlen(writeExport)), scales);
    }
    for (const int scale : scales) {
        // Built piece by piece: g++ 12 warns falsely (-Wrestrict) about "literal" + std::string.
        std::string p = std::to_string(scale);
        p.insert(p.begin(), 's');
        p += "/export/";
        bench::configure(
            benchmark::RegisterBenchmark((p + "csv").c_str(), [scale](benchmark::State &st) {
                exportAll(st, scale, ExportFormat::Csv);
            }));
        bench::configure(
            benchmark::RegisterBenchmark((p + "xlsx").c_str(), [scale](benchmark::State &st) {
                exportAll(st, scale, ExportFormat::Xlsx);
            }));
    }
    bench::configure(benchmark::RegisterBenchmark(
        "published/import/csv", [](benchmark::State &st) { importPublished(st, kPublishedCsv); }));
    bench::configure(
        benchmark::RegisterBenchmark("published/import/xlsx", [](benchmark::State &st) {
            importPublished(st, publishedXlsx());
        }));
    bench::configure(benchmark::RegisterBenchmark("published/read/csv", [](benchmark::State &st) {
        readPublished(st, kPublishedCsv, false);
    }));
    bench::configure(benchmark::RegisterBenchmark("published/read/xlsx", [](benchmark::State &st) {
        readPublished(st, publishedXlsx(), true);
    }));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
