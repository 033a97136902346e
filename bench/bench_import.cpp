// SPDX-License-Identifier: MIT
// The import of a list into a new edition, from an XLSX workbook and from a CSV file made of the
// generated sample (its journals, at scale 1 and 10), and a switch between two editions with a
// favourites file to carry over.

#include "benchsupport.h"

#include "catalogue/safefile.h"
#include "import/catalogueimport.h"
#include "import/editions.h"
#include "userstate/listfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <cstdio>
#include <map>

using namespace ovrika;

namespace {

// Gives an empty array both for an empty file and for one that can't be opened, so the helpers
// below carry on without the sample instead of failing.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Turns a zero-based column into its spreadsheet letters: 0 gives A, 25 gives Z, 26 gives AA.
QString columnName(int column)
{
    QString name;
    // Letters have no zero digit, so the number is made one-based and 1 is taken off before each
    // division. Column 27 becomes 28: 27 % 26 = 1 puts B in front, 27 / 26 = 1 is left, which puts
    // A before it and ends at 0, giving AB.
    for (++column; column > 0; column = (column - 1) / 26)
        name.prepend(QChar(u'A' + (column - 1) % 26));
    return name;
}

// The header row the official list has, the discipline columns named after the sample's lines.
QStringList headerRow(const QString &dir)
{
    QStringList header{"Lp.", "Tytuł 1", "issn", "e-issn", "Tytuł 2", "issn", "e-issn", "Punkty"};
    // Each line adds its text before the first semicolon as one more column; without the file the
    // header keeps just the eight fixed ones.
    const QString disciplines = QString::fromUtf8(fileBytes(dir + "/dyscypliny.dat"));
    for (const QString &line : disciplines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        header << line.section(u';', 0, 0);
    return header;
}

// The sample's journals file has the list's own columns in the list's order, so its lines are
// the CSV's rows as they stand; only the header is added.
QByteArray csvOf(const QString &dir)
{
    return headerRow(dir).join(u';').toUtf8() + "\r\n" + fileBytes(dir + "/czasopisma.dat");
}

// Builds the same rows as csvOf(), as worksheet XML held in memory. Cells are inline strings, so
// the workbook needs no shared strings part.
QByteArray sheetOf(const QString &dir)
{
    QByteArray xml = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/"
                     "spreadsheetml/2006/main\"><sheetData>";
    QList<QStringList> rows{headerRow(dir)};
    // Splitting on CRLF and dropping empty parts keeps the file's final line break from becoming
    // an empty row.
    const QString text = QString::fromUtf8(fileBytes(dir + "/czasopisma.dat"));
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows << line.split(u';'); // the sample's titles hold no semicolon
    for (int r = 0; r < rows.size(); ++r) {
        xml += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < rows[r].size(); ++c) {
            // A skipped cell still advances c, and the written ones carry their own reference, so
            // a gap doesn't shift the row: with B empty, row 2 holds A2 and C2.
            if (rows[r][c].isEmpty()) continue;
            // The escaping yields only entities XML itself defines, so titles with & or < keep the
            // sheet well formed.
            xml += "<c r=\"" + columnName(c).toLatin1() + QByteArray::number(r + 1) +
                   "\" t=\"inlineStr\"><is><t>" + rows[r][c].toHtmlEscaped().toUtf8() +
                   "</t></is></c>";
        }
        xml += "</row>";
    }
    return xml + "</sheetData></worksheet>";
}

bool writeWorkbook(const QString &path, const QByteArray &sheet)
{
    const std::map<const char *, QByteArray> parts{
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
         "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
         "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
         "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://"
         "schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
         "2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships\"><sheets><sheet name=\"Czasopisma\" sheetId=\"1\" "
         "r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
         "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://"
         "schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return false;
    for (const auto &[name, bytes] : parts) {
        // The last argument, 0, leaves the buffer with the caller. libzip reads it only in
        // zip_close(), so the parts map has to outlive that call.
        zip_source_t *source =
            zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // A successful add hands the source over to the archive; after a failed one it is still
        // ours to free. Discarding then drops the archive without writing anything.
        if (!source || zip_file_add(zip, name, source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    // The parts are compressed and the file is written here, so success is known only from this
    // result.
    return zip_close(zip) == 0;
}

// The two import files live in tmp and go with it, while dir points to the generated catalogue
// outside it.
struct Sources
{
    QTemporaryDir tmp;
    QString dir;
    QString csv;
    QString xlsx;
};

// Makes the files for a scale at first use and keeps them until the process exits. Callers ask
// before their timed loop, so the making is not measured.
Sources &sources(int scale)
{
    static std::map<int, std::unique_ptr<Sources>> made;
    auto &s = made[scale];
    if (!s) {
        s = std::make_unique<Sources>();
        s->dir = bench::catalogueDir(scale);
        s->csv = s->tmp.filePath("wykaz.csv");
        s->xlsx = s->tmp.filePath("wykaz.xlsx");
        writeFileAtomically(s->csv, csvOf(s->dir));
        writeWorkbook(s->xlsx, sheetOf(s->dir));
    }
    return *s;
}

void importInto(benchmark::State &state, bool workbook)
{
    const int scale = int(state.range(0));
    Sources &s = sources(scale);
    // Checked after sources(), which without a catalogue has merely made files holding a header.
    if (!bench::hasCatalogue(s.dir)) {
        state.SkipWithError("no generated catalogue");
        return;
    }
    ImportOptions o;
    o.sources = {workbook ? s.xlsx : s.csv};
    o.dir = s.dir;
    // 1 GiB; the cast makes the shift 64-bit.
    o.limits.sourceBytes = qint64(1) << 30;
    qint64 journals = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new root for each iteration, so every import starts with an empty edition store.
        QTemporaryDir root;
        state.ResumeTiming();
        const ImportOutcome r = importEdition(o, EditionStore(root.filePath("ovrika")), {});
        if (!r.ok) {
            state.SkipWithError(r.error.toStdString().c_str());
            return;
        }
        journals = r.journals;
        state.PauseTiming();
        // Removed by hand while the clock is stopped; left to the destructor, the deletion would
        // be timed.
        root.remove();
        state.ResumeTiming();
    }
    state.counters["journals"] = double(journals);
}

void BM_ImportXlsx(benchmark::State &state)
{
    importInto(state, true);
}

void BM_ImportCsv(benchmark::State &state)
{
    importInto(state, false);
}

// One switch there and one back, each carrying 200 favourites between two editions of the
// sample numbered by "Lp." (so found by ISSN).
void BM_SwitchEditions(benchmark::State &state)
{
    const int scale = int(state.range(0));
    Sources &s = sources(scale);
    QTemporaryDir tmp;
    const EditionStore store(tmp.filePath("ovrika"));
    ImportOptions o;
    o.sources = {s.csv};
    o.dir = s.dir;
    o.limits.sourceBytes = qint64(1) << 30;
    // The same CSV imported twice into one store gives the two editions to switch between.
    const QString first = importEdition(o, store, {}).edition;
    const QString second = importEdition(o, store, {}).edition;
    if (first.isEmpty() || second.isEmpty()) {
        state.SkipWithError("import failed");
        return;
    }
    QStringList favourites;
    // Ids 50, 100 and so on up to 10000, which spreads the favourites over the list.
    for (int i = 1; i <= 200; ++i)
        favourites << QStringLiteral("Czas.(Id.%1, Kol.1)").arg(i * 50);
    const FavouritesPlace place{tmp.filePath("docs"), s.dir};
    // The temporary folder starts without docs, which must exist before the favourites file is
    // written.
    QDir().mkpath(place.documentsDir);
    writeListFile(place.documentsDir + "/ovrika_fav20.dat", favourites);
    for (auto _ : state) {
        // Ending on the second edition lets the next iteration switch again both ways. The
        // reported time covers both switches.
        useEdition(store, first, place);
        useEdition(store, second, place);
        state.PauseTiming();
        // Clears the files the switches leave beside the favourites, so they don't pile up over
        // iterations. The pattern needs a dot after "dat", so the favourites file itself stays.
        for (const QString &f : QDir(place.documentsDir).entryList({"ovrika_fav20.dat.*"}))
            QFile::remove(place.documentsDir + "/" + f);
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The scales are read first because they decide what is registered; each reaches its benchmark
    // as state.range(0).
    const std::vector<int> scales = bench::takeScalesArgument(argc, argv, {1, 10});
    for (const int scale : scales) {
        bench::configure(benchmark::RegisterBenchmark("BM_ImportXlsx", BM_ImportXlsx))->Arg(scale);
        bench::configure(benchmark::RegisterBenchmark("BM_ImportCsv", BM_ImportCsv))->Arg(scale);
        bench::configure(benchmark::RegisterBenchmark("BM_SwitchEditions", BM_SwitchEditions))
            ->Arg(scale);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
