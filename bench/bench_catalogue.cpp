// The catalogue's load and refresh, measured against two yardsticks on the same data:
//
//   ours   the application's own code: readCatalogue() into a MemTable; a refresh is rebuild()
//          (filter, index order, count) plus the first page's transfer into a view table.
//   peer   SQLite 3, in memory, in this process. It gets every advantage we can give it
//          honestly: statements prepared once, no mutexes, no journal, the rows already split
//          into UTF-8 fields, the lower-cased search forms precomputed exactly as the table
//          makes them, an index on the points column (our table caches its sort orders too),
//          and the favourites as a ready keyed table.
//   floor  what no implementation can beat: one memchr pass over the bytes a refresh has to
//          look at (the UTF-16 lower-cased titles and detail texts), and splitting the three
//          files' bytes into lines for the load.
//
// Every refresh state is checked once before timing: the peer's count and first page must be
// the rows ours shows, in the same order, or the program stops.
//
//   ovrika_bench_catalogue [--scales=1,10] [benchmark flags]
//   ovrika_bench_catalogue --memory=DIR   one load of DIR in a fresh process: resident bytes
//                                         added against the catalogue's UTF-16 text size, and
//                                         the time of that cold load
//   ovrika_bench_catalogue --dump=DIR     every row and the result of many filter states, for
//                                         comparing two builds after a change for speed

#include "benchsupport.h"

#include "catalogue/cachefile.h"
#include "catalogue/memtable.h"
#include "catalogue/paging.h"
#include "catalogue/reader.h"
#include "catalogue/recordfilter.h"
#include "catalogue/textutil.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>
#include <sys/resource.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace ovrika;

namespace {

[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "ovrika_bench_catalogue: %s\n", why.c_str());
    std::exit(1);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail("cannot read " + path.toStdString());
    return f.readAll();
}

const char *const kFiles[] = {kDisciplinesFileName, kJournalsFileName, kConferencesFileName};

// ---- SQLite --------------------------------------------------------------------------------

void exec(sqlite3 *db, const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : "unknown error";
        sqlite3_free(error);
        fail("SQLite: " + why + " in: " + sql);
    }
}

sqlite3_stmt *prepare(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr)
        != SQLITE_OK)
        fail(std::string("SQLite: ") + sqlite3_errmsg(db) + " in: " + sql);
    return stmt;
}

sqlite3 *openMemoryDb()
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(":memory:", &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY
                            | SQLITE_OPEN_NOMUTEX,
                        nullptr)
        != SQLITE_OK)
        fail("cannot open an in-memory SQLite database");
    exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA temp_store=MEMORY;"
             "PRAGMA cache_size=-1048576;"
             // LIKE then compares bytes, as our contains() compares units: both look for the
             // lower-cased search text in the lower-cased forms and neither folds case per row.
             "PRAGMA case_sensitive_like=ON;");
    exec(db, "CREATE TABLE cat(rn INTEGER PRIMARY KEY, lp INTEGER, typ TEXT, tytul TEXT,"
             " issn TEXT, eissn TEXT, kolumna INTEGER, ovrika INTEGER, dyscypliny TEXT,"
             " low_tytul TEXT, low_detail TEXT, fav_key TEXT)");
    return db;
}

// One row as the peer receives it: already split, already UTF-8, search forms made.
struct SqlRow
{
    qint32 lp = 0;
    bool kolumnaNull = false;
    qint32 kolumna = 0;
    qint32 ovrika = 0;
    std::string typ, tytul, issn, eissn, dyscypliny, lowTytul, lowDetail, favKey;
};

std::vector<SqlRow> sqlRowsOf(const MemTable &t)
{
    std::vector<SqlRow> rows;
    rows.reserve(size_t(t.rowCount()));
    for (qsizetype r = 0; r < t.rowCount(); ++r) {
        SqlRow s;
        s.lp = t.intValue(r, Field::Lp);
        s.kolumnaNull = t.isNull(r, Field::Kolumna);
        s.kolumna = t.intValue(r, Field::Kolumna);
        s.ovrika = t.intValue(r, Field::Ovrika);
        s.typ = t.textValue(r, Field::Typ).toUtf8().toStdString();
        s.tytul = t.textValue(r, Field::Tytul).toUtf8().toStdString();
        s.issn = t.textValue(r, Field::ISSN).toUtf8().toStdString();
        s.eissn = t.textValue(r, Field::eISSN).toUtf8().toStdString();
        s.dyscypliny = t.textValue(r, Field::Dyscypliny).toUtf8().toStdString();
        s.lowTytul = t.lowerTitle(r).toUtf8().toStdString();
        s.lowDetail = t.lowerDetail(r).toUtf8().toStdString();
        s.favKey = t.lowerFavouriteKey(r).toUtf8().toStdString();
        rows.push_back(std::move(s));
    }
    return rows;
}

// The peer's load: one prepared INSERT per row inside one transaction.
void insertRows(sqlite3 *db, const std::vector<SqlRow> &rows)
{
    exec(db, "BEGIN");
    sqlite3_stmt *ins = prepare(db, "INSERT INTO cat VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
    auto text = [&](int column, const std::string &s) {
        sqlite3_bind_text(ins, column, s.data(), int(s.size()), SQLITE_STATIC);
    };
    sqlite3_int64 rn = 0;
    for (const SqlRow &r : rows) {
        sqlite3_bind_int64(ins, 1, rn++);
        sqlite3_bind_int(ins, 2, r.lp);
        text(3, r.typ);
        text(4, r.tytul);
        text(5, r.issn);
        text(6, r.eissn);
        if (r.kolumnaNull)
            sqlite3_bind_null(ins, 7);
        else
            sqlite3_bind_int(ins, 7, r.kolumna);
        sqlite3_bind_int(ins, 8, r.ovrika);
        text(9, r.dyscypliny);
        text(10, r.lowTytul);
        text(11, r.lowDetail);
        text(12, r.favKey);
        if (sqlite3_step(ins) != SQLITE_DONE)
            fail(std::string("SQLite insert: ") + sqlite3_errmsg(db));
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    exec(db, "COMMIT");
}

std::string quoted(QStringView text)
{
    std::string out = "'";
    for (const char c : text.toUtf8().toStdString()) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// The WHERE clause that selects what RecordFilter accepts for the same inputs.
std::string whereOf(const FilterInputs &in)
{
    std::string w = "ovrika BETWEEN " + std::to_string(in.ovrOd) + " AND " + std::to_string(in.ovrDo);
    switch (in.type) {
    case TypeJournals: w += " AND typ='C'"; break;
    case TypeConferences: w += " AND typ='K'"; break;
    case TypeFavourites: w += " AND fav_key IN (SELECT key FROM fav)"; break;
    default: break;
    }
    if (!in.checked.isEmpty()) {
        std::string codes;
        for (const QString &code : in.checked) {
            if (!codes.empty())
                codes += in.andMode ? " AND " : " OR ";
            codes += "dyscypliny LIKE " + quoted(QStringLiteral("%") + code + QStringLiteral(",%"));
        }
        w += " AND (" + codes + ")";
    }
    if (!in.search.isEmpty()) {
        const QString pattern = u'%' + lowerOneForOne(in.search) + u'%';
        w += " AND (low_tytul LIKE " + quoted(pattern) + " OR low_detail LIKE " + quoted(pattern) + ")";
    }
    return w;
}

std::string orderOf(const QString &index)
{
    if (index.isEmpty())
        return "rn";
    return index.endsWith(QStringLiteral(":D")) ? "ovrika DESC, rn" : "ovrika, rn";
}

// ---- the data of one scale -------------------------------------------------------------------

struct RefreshState
{
    std::string id;
    FilterInputs inputs;
    QString index;
    sqlite3_stmt *count = nullptr;
    sqlite3_stmt *page = nullptr;
};

struct Dataset
{
    int scale = 1;
    QString dir;
    QTemporaryDir cacheDir; // the three text files and baza.adb
    std::array<QByteArray, 3> fileBytes;
    MemTable table;
    RecordFilter filter;
    MemTable view;
    std::vector<SqlRow> sqlRows;
    sqlite3 *db = nullptr;
    std::vector<char16_t> searchedText; // every lower-cased title and detail text, end to end
    unsigned char rareByte = 0;
    std::vector<RefreshState> states;
};

// The peer's refresh: the count, then the first page with every column read.
qint64 runPeer(const RefreshState &s, std::vector<sqlite3_int64> *firstPage = nullptr)
{
    sqlite3_reset(s.count);
    if (sqlite3_step(s.count) != SQLITE_ROW)
        fail("SQLite count returned no row");
    const qint64 count = sqlite3_column_int64(s.count, 0);
    sqlite3_reset(s.page);
    size_t bytes = 0;
    while (sqlite3_step(s.page) == SQLITE_ROW) {
        if (firstPage)
            firstPage->push_back(sqlite3_column_int64(s.page, 0));
        for (int c = 1; c < 9; ++c) {
            const unsigned char *text = sqlite3_column_text(s.page, c);
            bytes += text ? size_t(sqlite3_column_bytes(s.page, c)) : 0;
        }
    }
    benchmark::DoNotOptimize(bytes);
    return count;
}

qint64 runOurs(Dataset &d, const RefreshState &s)
{
    d.filter.setSource([&s] { return s.inputs; });
    d.table.setIndexFieldNames(s.index);
    d.table.rebuild();
    const qint64 count = d.table.visibleCount();
    qint32 marker = kRestartPaging;
    benchmark::DoNotOptimize(transferPage(d.table, d.view, marker));
    return count;
}

void loadText(const QString &dir, MemTable &table, RecordFilter &filter)
{
    table.setFilter(&filter);
    readCatalogue(dir, table, {});
}

// A deterministic choice of rows, so every run measures the same favourites.
std::vector<qsizetype> pickRows(qsizetype rowCount, int n)
{
    std::vector<qsizetype> rows;
    quint64 state = 0x243F6A8885A308D3ull;
    for (int i = 0; i < n; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        rows.push_back(qsizetype((state >> 33) % quint64(rowCount)));
    }
    return rows;
}

std::unique_ptr<Dataset> prepareDataset(int scale)
{
    auto d = std::make_unique<Dataset>();
    d->scale = scale;
    d->dir = bench::catalogueDir(scale);
    if (!bench::hasCatalogue(d->dir))
        fail("no generated catalogue in " + d->dir.toStdString() + " (build the bench-data target)");
    for (size_t i = 0; i < 3; ++i)
        d->fileBytes[i] = readBytes(QDir(d->dir).filePath(QString::fromLatin1(kFiles[i])));

    loadText(d->dir, d->table, d->filter);
    const qsizetype n = d->table.rowCount();
    std::fprintf(stderr, "scale %d: %lld rows\n", scale, static_cast<long long>(n));

    // The cached form of the same catalogue, beside copies of the text files.
    if (!d->cacheDir.isValid())
        fail("no temporary folder");
    for (const char *name : kFiles)
        QFile::copy(QDir(d->dir).filePath(QString::fromLatin1(name)),
                    d->cacheDir.filePath(QString::fromLatin1(name)));
    if (!saveCache(d->table, d->cacheDir.filePath(QString::fromLatin1(kCacheFileName))).ok)
        fail("cannot write the cache");

    // The floor's bytes: what a refresh reads when it has to look at every row's texts.
    for (qsizetype r = 0; r < n; ++r) {
        for (const QStringView v : {d->table.lowerTitle(r), d->table.lowerDetail(r)})
            d->searchedText.insert(d->searchedText.end(), v.utf16(), v.utf16() + v.size());
    }
    {
        std::array<size_t, 256> histogram{};
        const auto *bytes = reinterpret_cast<const unsigned char *>(d->searchedText.data());
        for (size_t i = 0; i < d->searchedText.size() * 2; ++i)
            ++histogram[bytes[i]];
        d->rareByte = static_cast<unsigned char>(
            std::min_element(histogram.begin(), histogram.end()) - histogram.begin());
    }

    // The peer, loaded with the same rows, then indexed on the points as our sort orders are.
    d->sqlRows = sqlRowsOf(d->table);
    d->db = openMemoryDb();
    insertRows(d->db, d->sqlRows);
    exec(d->db, "CREATE INDEX cat_ovrika ON cat(ovrika)");

    // The refresh states.
    QStringList favourites;
    for (const qsizetype r : pickRows(n, 500))
        favourites << favouriteKey(d->table.detail(r)).toString(); // as the window stores them
    exec(d->db, "CREATE TABLE fav(key TEXT PRIMARY KEY) WITHOUT ROWID");
    for (const QString &key : favourites)
        exec(d->db, "INSERT OR IGNORE INTO fav VALUES(" + quoted(lowerOneForOne(key)) + ")");
    exec(d->db, "ANALYZE");

    // A full ISSN of a journal in the middle of the catalogue.
    QString issn;
    for (qsizetype r = n / 2; r < n && issn.isEmpty(); ++r)
        issn = d->table.textValue(r, Field::ISSN).toString();

    auto add = [&](std::string id, auto &&edit, QString index = QString()) {
        RefreshState s;
        s.id = std::move(id);
        edit(s.inputs);
        s.index = std::move(index);
        d->states.push_back(std::move(s));
    };
    const QStringList codes{QStringLiteral("302"), QStringLiteral("304"), QStringLiteral("303")};
    add("all_20-200", [](FilterInputs &) {});
    add("journals_70-140", [](FilterInputs &in) {
        in.type = TypeJournals;
        in.ovrOd = 70;
        in.ovrDo = 140;
    });
    add("disc3_or", [&](FilterInputs &in) { in.checked = codes; });
    add("disc3_and", [&](FilterInputs &in) {
        in.checked = codes;
        in.andMode = true;
    });
    add("search_3", [](FilterInputs &in) { in.search = QStringLiteral("Pol"); });
    add("search_issn", [&](FilterInputs &in) { in.search = issn; });
    add("favourites_500", [&](FilterInputs &in) {
        in.type = TypeFavourites;
        in.favourites = favourites;
    });
    add("sort_desc", [](FilterInputs &) {}, QStringLiteral("Ovrika:D"));

    const std::string columns = "rn, lp, typ, tytul, issn, eissn, kolumna, ovrika, dyscypliny";
    for (RefreshState &s : d->states) {
        const std::string where = whereOf(s.inputs);
        s.count = prepare(d->db, "SELECT COUNT(*) FROM cat WHERE " + where);
        s.page = prepare(d->db, "SELECT " + columns + " FROM cat WHERE " + where + " ORDER BY "
                                    + orderOf(s.index) + " LIMIT " + std::to_string(kPageSize));
        // Both sides must answer the same question.
        const qint64 ours = runOurs(*d, s);
        std::vector<sqlite3_int64> page;
        const qint64 peer = runPeer(s, &page);
        bool same = ours == peer && qsizetype(page.size()) == std::min<qsizetype>(ours, kPageSize);
        for (size_t i = 0; same && i < page.size(); ++i)
            same = d->table.visibleRow(qsizetype(i)) == page[i];
        std::fprintf(stderr, "scale %d, %s: %lld rows\n", scale, s.id.c_str(),
                     static_cast<long long>(ours));
        if (!same)
            fail("ours and SQLite disagree on " + s.id + ": " + std::to_string(ours) + " vs "
                 + std::to_string(peer) + " rows");
    }
    return d;
}

// ---- the benchmarks --------------------------------------------------------------------------

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Page faults per iteration, beside the time: a load that faults is paying the kernel.
struct FaultCounter
{
    benchmark::State &state;
    long start = minorFaults();
    ~FaultCounter()
    {
        state.counters["faults"] = benchmark::Counter(double(minorFaults() - start),
                                                      benchmark::Counter::kAvgIterations);
    }
};

void registerScale(Dataset &d)
{
    // Built piece by piece: g++ 12 warns falsely (-Wrestrict) about "literal" + std::string.
    std::string p = std::to_string(d.scale);
    p.insert(p.begin(), 's');
    p += '/';

    // Load. Ours: the whole reading from the files (disciplines, journals, conferences: read,
    // strict UTF-8 decode, split, parse, append with search forms, the window's filter pass).
    bench::configure(benchmark::RegisterBenchmark((p + "load_text/ours").c_str(), [&d](benchmark::State &st) {
        FaultCounter faults{st};
        for (auto _ : st) {
            auto table = std::make_unique<MemTable>();
            RecordFilter filter;
            loadText(d.dir, *table, filter);
            benchmark::DoNotOptimize(table->rowCount());
            st.PauseTiming();
            table.reset();
            st.ResumeTiming();
        }
    }));
    // The same through the binary cache (the disciplines file is still read as text).
    bench::configure(benchmark::RegisterBenchmark((p + "load_cache/ours").c_str(), [&d](benchmark::State &st) {
        FaultCounter faults{st};
        for (auto _ : st) {
            auto table = std::make_unique<MemTable>();
            RecordFilter filter;
            loadText(d.cacheDir.path(), *table, filter);
            benchmark::DoNotOptimize(table->rowCount());
            st.PauseTiming();
            table.reset();
            st.ResumeTiming();
        }
    }));
    // The peer: a new in-memory database, its table, and every row through one prepared INSERT
    // in one transaction. The rows come already split and decoded, so this times SQLite's
    // storing alone; closing the database is left out as our table's destruction is.
    bench::configure(benchmark::RegisterBenchmark((p + "load_text/peer").c_str(), [&d](benchmark::State &st) {
        FaultCounter faults{st};
        for (auto _ : st) {
            sqlite3 *db = openMemoryDb();
            insertRows(db, d.sqlRows);
            st.PauseTiming();
            sqlite3_close(db);
            st.ResumeTiming();
        }
    }));
    // The floor: the three files' bytes, already in memory, cut into lines.
    bench::configure(benchmark::RegisterBenchmark((p + "load_text/floor").c_str(), [&d](benchmark::State &st) {
        std::vector<std::pair<const char *, size_t>> lines;
        lines.reserve(size_t(d.fileBytes[1].count('\n') + d.fileBytes[2].count('\n') + 1000));
        for (auto _ : st) {
            lines.clear();
            for (const QByteArray &bytes : d.fileBytes) {
                const char *at = bytes.constData();
                const char *end = at + bytes.size();
                while (at < end) {
                    const auto *nl = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
                    const char *stop = nl ? nl : end;
                    lines.emplace_back(at, size_t(stop - at));
                    at = stop + 1;
                }
            }
            benchmark::DoNotOptimize(lines.data());
            benchmark::ClobberMemory();
        }
    }));

    // Refresh.
    for (const RefreshState &s : d.states) {
        bench::configure(benchmark::RegisterBenchmark((p + "refresh/" + s.id + "/ours").c_str(),
                                                      [&d, &s](benchmark::State &st) {
            for (auto _ : st)
                benchmark::DoNotOptimize(runOurs(d, s));
        }));
        bench::configure(benchmark::RegisterBenchmark((p + "refresh/" + s.id + "/peer").c_str(),
                                                      [&s](benchmark::State &st) {
            for (auto _ : st)
                benchmark::DoNotOptimize(runPeer(s));
        }));
    }
    bench::configure(benchmark::RegisterBenchmark((p + "refresh/floor").c_str(), [&d](benchmark::State &st) {
        const auto *begin = reinterpret_cast<const unsigned char *>(d.searchedText.data());
        const auto *end = begin + d.searchedText.size() * 2;
        for (auto _ : st) {
            size_t hits = 0;
            for (const unsigned char *at = begin; at < end; ++at, ++hits) {
                at = static_cast<const unsigned char *>(std::memchr(at, d.rareByte, size_t(end - at)));
                if (!at)
                    break;
            }
            benchmark::DoNotOptimize(hits);
        }
    }));
}

// One load in a fresh process: resident bytes before and after, against the UTF-16 size of the
// texts the catalogue holds (title, ISSN, eISSN, disciplines and detail text of every row),
// and what that first load took, the kernel's page faults for its new memory included.
int measureMemory(const QString &dir)
{
    auto table = std::make_unique<MemTable>();
    RecordFilter filter;
    malloc_trim(0);
    const qint64 before = bench::residentBytes();
    rusage startUsage{};
    getrusage(RUSAGE_SELF, &startUsage);
    QElapsedTimer wall;
    wall.start();
    loadText(dir, *table, filter);
    const qint64 wallNs = wall.nsecsElapsed();
    rusage endUsage{};
    getrusage(RUSAGE_SELF, &endUsage);
    malloc_trim(0); // the file buffers are gone; give back what they left in the heap
    const qint64 after = bench::residentBytes();
    auto micros = [](const timeval &t) { return qint64(t.tv_sec) * 1000000 + t.tv_usec; };
    const qint64 userUs = micros(endUsage.ru_utime) - micros(startUsage.ru_utime);
    const qint64 systemUs = micros(endUsage.ru_stime) - micros(startUsage.ru_stime);
    const long faults = endUsage.ru_minflt - startUsage.ru_minflt;
    qint64 utf16 = 0;
    for (qsizetype r = 0; r < table->rowCount(); ++r) {
        qint64 units = table->detail(r).size();
        for (const Field f : {Field::Tytul, Field::ISSN, Field::eISSN, Field::Dyscypliny})
            units += table->textValue(r, f).size();
        utf16 += 2 * units;
    }
    std::printf("{\"rows\": %lld, \"resident_added\": %lld, \"utf16_text\": %lld, "
                "\"cold_wall_us\": %lld, \"cold_user_us\": %lld, \"cold_system_us\": %lld, "
                "\"cold_page_faults\": %ld}\n",
                static_cast<long long>(table->rowCount()), static_cast<long long>(after - before),
                static_cast<long long>(utf16), static_cast<long long>(wallNs / 1000),
                static_cast<long long>(userUs), static_cast<long long>(systemUs), faults);
    return 0;
}


// ---- the comparison dump ---------------------------------------------------------------------

quint64 fnv(quint64 h, quint64 value)
{
    for (int i = 0; i < 8; ++i) {
        h ^= (value >> (8 * i)) & 0xFFu;
        h *= 0x100000001B3ull;
    }
    return h;
}

QString escaped(QStringView text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == u'\\' || c.isSurrogate())
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void dumpRows(const MemTable &t, QTextStream &out)
{
    for (qsizetype r = 0; r < t.rowCount(); ++r) {
        out << r;
        for (int f = 0; f <= int(Field::Detail); ++f) {
            const auto field = Field(f);
            out << '\t' << (t.isNull(r, field) ? "N" : "") << escaped(t.text(r, field));
            if (!isTextField(field))
                out << '=' << t.intValue(r, field);
        }
        out << '\t' << escaped(t.lowerTitle(r)) << '\t' << escaped(t.lowerDetail(r)) << '\t'
            << escaped(t.lowerFavouriteKey(r)) << '\n';
    }
}

void dumpStates(MemTable &t, const QStringList &searches, QTextStream &out)
{
    RecordFilter filter;
    t.setFilter(&filter);
    QStringList favourites;
    for (const qsizetype r : pickRows(t.rowCount(), 300)) {
        const QString key = favouriteKey(t.detail(r)).toString();
        favourites << (r % 3 == 0 ? key.toUpper() : key);
    }
    favourites << QStringLiteral("Czas.(Id.999999999, Kol.9)") << QString();
    const QList<QStringList> codeSets{{},
                                      {QStringLiteral("302")},
                                      {QStringLiteral("302"), QStringLiteral("304"), QStringLiteral("303")},
                                      {QStringLiteral("02")},
                                      {QStringLiteral("203"), QStringLiteral("703")},
                                      {QStringLiteral("")}};
    const std::pair<int, int> ranges[] = {{20, 200}, {70, 140}, {100, 100}, {0, 0}, {-5, 20}};
    const char *indexes[] = {"", "Ovrika", "Ovrika:D", "Lp", "Lp:D", "Kolumna:D"};
    quint64 state = 7;
    auto next = [&](quint64 n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % n;
    };
    for (int i = 0; i < 1200; ++i) {
        FilterInputs in;
        in.type = int(next(4));
        const auto range = ranges[next(std::size(ranges))];
        in.ovrOd = range.first;
        in.ovrDo = range.second;
        in.checked = codeSets[qsizetype(next(quint64(codeSets.size())))];
        in.andMode = next(2) == 1;
        in.favourites = favourites;
        in.search = i < searches.size() ? searches[i] : next(3) == 0 ? searches[qsizetype(next(quint64(searches.size())))] : QString();
        const char *index = indexes[next(std::size(indexes))];
        filter.compile(in);
        t.setIndexFieldNames(QString::fromLatin1(index));
        t.rebuild();
        quint64 h = 0xCBF29CE484222325ull;
        for (qsizetype v = 0; v < t.visibleCount(); ++v)
            h = fnv(h, quint64(t.visibleRow(v)));
        out << "state " << i << " type " << in.type << " " << in.ovrOd << ".." << in.ovrDo << " codes "
            << in.checked.join(u',') << (in.andMode ? " and" : " or") << " search \"" << escaped(in.search)
            << "\" index " << index << ": " << t.visibleCount() << " " << Qt::hex << h << Qt::dec << '\n';
    }
    t.setFilter(nullptr);
}

// Rows made directly, with what no file produces: lone surrogates, every null, text at its limit.
void appendOddRows(MemTable &t)
{
    QString lone(QChar(0xD800));
    lone += QStringView(u"Ab");
    lone += QChar(0xDC00);
    lone += QStringView(u"Ż");
    const QString emoji = QString::fromUcs4(U"\U0001F600\U00010400x\u0130\u00C9");
    t.append(RecordValues{});
    RecordValues v;
    v.Lp = -2147483647 - 1;
    v.Typ = QStringView(lone).first(1);
    v.Tytul = lone;
    v.ISSN = emoji;
    v.eISSN = lone;
    v.Kolumna = 2147483647;
    v.Ovrika = -7;
    v.Dyscypliny = QStringView(u"302,x302,");
    t.append(v);
    v.Typ = u"K";
    v.Tytul = QStringView(u"İSTANBUL Ǆ ΣΑΣ ǅ");
    v.Dyscypliny = std::nullopt;
    v.Kolumna = std::nullopt;
    t.append(v);
    // The texts a row's values view must outlive the append.
    const QString longTitle(300, u'Ł');
    const QString longIssn(12, u'X');
    const QString longDisciplines(260, u'3');
    v.Typ = u"KK";
    v.Tytul = longTitle;
    v.ISSN = longIssn;
    v.eISSN = std::nullopt;
    v.Dyscypliny = longDisciplines;
    t.append(v);
    v.Typ = u"";
    v.Tytul = u"";
    v.Lp = std::nullopt;
    v.Ovrika = std::nullopt;
    t.append(v);
    v.Typ = emoji;
    const QString both = emoji + lone;
    v.Tytul = both;
    v.ISSN = u"a:b";
    v.Lp = 0;
    v.Ovrika = 20;
    t.append(v);
}

int dump(const QString &dir)
{
    QTextStream out(stdout);
    const QStringList searches{QStringLiteral("pol"), QStringLiteral("POL"), QStringLiteral("ł"),
                               QStringLiteral("İ"), QStringLiteral("czas.(id.1"), QStringLiteral(": "),
                               QStringLiteral("/"), QStringLiteral("x"), QStringLiteral("kol.2)"),
                               QStringLiteral("Ż"), QString::fromUcs4(U"\U0001F600"),
                               QStringLiteral("konf.(lp.1"), QStringLiteral("1234"),
                               QStringLiteral("a"), QStringLiteral("journal of"),
                               QStringLiteral(")czas"), QStringLiteral("2-"), QStringLiteral("e/"),
                               QString(QChar(0xD800)), QStringLiteral("Ab"),
                               QString(300, u'ł'), QStringLiteral("ą")};
    {
        MemTable t;
        readCatalogue(dir, t, {});
        appendOddRows(t);
        // The issn of a middle row, and pieces crossing title and detail.
        const qsizetype mid = t.rowCount() / 2;
        QStringList more = searches;
        more << t.textValue(mid, Field::ISSN).toString()
             << t.lowerTitle(mid).right(3).toString() + t.lowerDetail(mid).left(3).toString()
             << t.lowerDetail(mid).toString() << t.lowerTitle(mid).toString();
        out << "rows " << t.rowCount() << '\n';
        dumpRows(t, out);
        dumpStates(t, more, out);
        // The cache gives the same rows.
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("baza.adb"));
        saveCache(t, path);
        MemTable c;
        loadCache(path, c);
        out << "cache rows " << c.rowCount() << '\n';
        dumpRows(c, out);
        // And rows that arrive outside a batch with a filter set.
        MemTable one;
        RecordFilter f(FilterInputs{TypeAll, 20, 200, {}, false, {}, QStringLiteral("pol")});
        one.setFilter(&f);
        for (qsizetype r = 0; r < std::min<qsizetype>(t.rowCount(), 3000); ++r) {
            RecordValues v;
            v.Lp = t.intValue(r, Field::Lp);
            v.Typ = t.textValue(r, Field::Typ);
            v.Tytul = t.textValue(r, Field::Tytul);
            v.Ovrika = t.intValue(r, Field::Ovrika);
            one.append(v);
        }
        out << "one by one: " << one.visibleCount() << '\n';
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--memory=", 9) == 0)
            return measureMemory(QString::fromLocal8Bit(argv[i] + 9));
        if (std::strncmp(argv[i], "--dump=", 7) == 0)
            return dump(QString::fromLocal8Bit(argv[i] + 7));
    }
    // The heap is set up alike for both sides and so that neither pays for the allocator's
    // housekeeping. glibc would otherwise give our arenas' 2 MiB chunks and the file buffers
    // back to the kernel on every destruction and fault them in again on the next load (some
    // 7,600 page faults per load at scale 1, most of its time on this machine), while SQLite's
    // page-sized blocks are recycled: the comparison would be of page faults, not of work. So
    // nothing is mapped or trimmed. The generous top pad matters to SQLite: without it, with a
    // large heap (both catalogues are held), its many small allocations take glibc's slow paths
    // and its insert takes twice as long. What a first load in a fresh process costs, faults
    // included, is what --memory reports as the cold load.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    mallopt(M_TOP_PAD, 64 << 20);
    const std::vector<int> scales = bench::takeScalesArgument(argc, argv, {1, 10});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    std::vector<std::unique_ptr<Dataset>> datasets;
    for (const int scale : scales)
        datasets.push_back(prepareDataset(scale));
    for (auto &d : datasets)
        registerScale(*d);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto &d : datasets) {
        for (RefreshState &s : d->states) {
            sqlite3_finalize(s.count);
            sqlite3_finalize(s.page);
        }
        sqlite3_close(d->db);
    }
    return 0;
}
