// SPDX-License-Identifier: MIT
// The data of one scale: the catalogue read and cached, both peers loaded, the floors' bytes,
// the refresh states checked against ours before anything is timed, and ours' refresh.

#include "bench_catalogue.h"
#include "benchsupport.h"

#include "catalogue/cachefile.h"
#include "catalogue/paging.h"
#include "catalogue/reader.h"
#include "catalogue/textutil.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <malloc.h>

#include <algorithm>
#include <cstdio>

namespace ovrika::catalogue_bench {

namespace {

// Returns the file's whole contents, and an empty array for an empty file. A file that cannot be
// opened ends the program through fail(), so the caller has no error to handle.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fail("cannot read " + path.toStdString());
    return f.readAll();
}

} // namespace

// ---- the data of one scale -------------------------------------------------------------------
qint64 runOurs(Dataset &d, const RefreshState &s)
{
    // d.filter is the object loadText() attached to d.table, so compiling it here changes what
    // rebuild() tests. Filter and index order must both be set before rebuild(), and the count is
    // read only after it.
    d.filter.compile(s.inputs);
    d.table.setIndexFieldNames(s.index);
    d.table.rebuild();
    const qint64 count = d.table.visibleCount();
    // Every call starts a new marker at kRestartPaging, so each timed refresh transfers the first
    // page instead of continuing from an earlier one.
    qint32 marker = kRestartPaging;
    benchmark::DoNotOptimize(transferPage(d.table, d.view, marker));
    return count;
}

// The filter is attached before the reading, so the load's own filter pass goes through it. The
// table goes on using the caller's object, which therefore has to outlive every later rebuild.
void loadText(const QString &dir, MemTable &table, RecordFilter &filter)
{
    table.setFilter(&filter);
    readCatalogue(dir, table, {});
}

// A deterministic choice of rows, so every run measures the same favourites.
std::vector<qsizetype> pickRows(qsizetype rowCount, int n)
{
    std::vector<qsizetype> rows;
    // The fixed start value makes the sequence repeat in every run; the multiplication wraps
    // modulo 2^64, which is well defined for unsigned numbers.
    quint64 state = 0x243F6A8885A308D3ull;
    for (int i = 0; i < n; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short periods, so the upper 31 are used.
        // rowCount must be above zero for the remainder, and the same row may be picked more than
        // once.
        rows.push_back(qsizetype((state >> 33) % quint64(rowCount)));
    }
    return rows;
}
namespace {

// Resident bytes that one text load adds, with the heap trimmed before and after.
qint64 tableBytesOf(const QString &dir)
{
    malloc_trim(0);
    const qint64 before = bench::residentBytes();
    qint64 after = before;
    {
        // The inner scope keeps the table alive while the second figure is taken and destroys it
        // before the last trim.
        MemTable table;
        RecordFilter filter;
        loadText(dir, table, filter);
        malloc_trim(0);
        after = bench::residentBytes();
    }
    malloc_trim(0);
    // Clamped because the load floor uses this figure as a vector size, where a negative number
    // would turn into a huge one.
    return std::max<qint64>(after - before, 0);
}

} // namespace

// The order matters: our table is loaded first because the cache, the floors, the SQLite rows and
// the proxy's items are all made from it, and the states come last because they query both peers.
// The result stays on the heap, so the pointers and references into it remain valid; main
// finalizes the statements and closes the database.
std::unique_ptr<Dataset> prepareDataset(int scale)
{
    auto d = std::make_unique<Dataset>();
    d->scale = scale;
    d->dir = bench::catalogueDir(scale);
    if (!bench::hasCatalogue(d->dir))
        fail("no generated catalogue in " + d->dir.toStdString() +
             " (build the bench-data target)");
    for (size_t i = 0; i < 3; ++i)
        d->fileBytes[i] = readBytes(QDir(d->dir).filePath(QString::fromLatin1(kFiles[i])));

    d->tableBytes = tableBytesOf(d->dir);
    loadText(d->dir, d->table, d->filter);
    const qsizetype n = d->table.rowCount();
    std::fprintf(stderr, "scale %d: %lld rows, %lld resident bytes\n", scale,
                 static_cast<long long>(n), static_cast<long long>(d->tableBytes));

    // The cached form of the same catalogue, beside copies of the text files.
    if (!d->cacheDir.isValid()) fail("no temporary folder");
    for (const char *name : kFiles)
        QFile::copy(QDir(d->dir).filePath(QString::fromLatin1(name)),
                    d->cacheDir.filePath(QString::fromLatin1(name)));
    d->cachePath = d->cacheDir.filePath(QString::fromLatin1(kCacheFileName));
    if (!saveCache(d->table, d->cachePath).ok) fail("cannot write the cache");

    // The floors' bytes: the search forms as UTF-8, and the points.
    for (qsizetype r = 0; r < n; ++r) {
        // The texts are joined without separators, since the floor only passes over the bytes and
        // never looks for a match.
        for (const QStringView v : {d->table.lowerTitle(r), d->table.lowerDetail(r)})
            d->searchedUtf8 += v.toUtf8().toStdString();
        d->points.push_back(d->table.points(r));
    }

    // SQLite, loaded with the same rows and then indexed.
    d->sqlRows = sqlRowsOf(d->table);
    d->db = openMemoryDb();
    insertRows(d->db, d->sqlRows);
    // Also fills knownCodes, which whereOf() needs for every state below.
    indexPeer(d->db, d->sqlRows, d->knownCodes);

    // Qt's proxy model over the same rows.
    d->proxySource = proxySourceOf(d->table);
    // The proxy holds a plain pointer to its source; Dataset declares the source first, so it is
    // destroyed after the proxy.
    d->proxy = std::make_unique<ProxyPeer>(d->proxySource.get());

    // The refresh states.
    QStringList favourites;
    for (const qsizetype r : pickRows(n, 500))
        favourites << favouriteKey(d->table.detail(r)).toString(); // as the window stores them
    exec(d->db, "CREATE TABLE fav(key TEXT PRIMARY KEY) WITHOUT ROWID");
    // Picked rows can repeat, so duplicate keys are ignored here. They are lower-cased the same
    // way as in ProxyPeer::setInputs().
    for (const QString &key : favourites)
        exec(d->db, "INSERT OR IGNORE INTO fav VALUES(" + sqlQuoted(lowerOneForOne(key)) + ")");
    // Runs once tables and indexes are filled, and before any state's statement is prepared,
    // because the planner picks its plan from these statistics at preparation.
    exec(d->db, "ANALYZE");

    // A full ISSN of a journal in the middle of the catalogue.
    QString issn;
    for (qsizetype r = n / 2; r < n && issn.isEmpty(); ++r)
        issn = d->table.textValue(r, Field::ISSN).toString();

    // edit changes default inputs and runs within the call, so the lambdas may capture locals by
    // reference. The statements stay null until the loop below.
    auto add = [&](std::string id, auto &&edit, QString index, bool search,
                   std::vector<std::string> countUses, std::vector<std::string> pageUses,
                   bool broad = false) {
        RefreshState s;
        s.broad = broad;
        s.id = std::move(id);
        edit(s.inputs);
        s.index = std::move(index);
        s.search = search;
        s.countUses = std::move(countUses);
        s.pageUses = std::move(pageUses);
        d->states.push_back(std::move(s));
    };
    const QStringList codes{QStringLiteral("302"), QStringLiteral("304"), QStringLiteral("303")};
    const QString none;
    add(
        "all_20-200", [](FilterInputs &) {}, none, false, {"cat_ovrika_rn"}, {}, true);
    add(
        "journals_70-140",
        [](FilterInputs &in) {
            in.type = TypeJournals;
            in.ovrOd = 70;
            in.ovrDo = 140;
        },
        none, false, {"cat_typ_ovrika"}, {}, true);
    add("disc3_or", [&](FilterInputs &in) { in.checked = codes; }, none, false, {"disc"}, {"disc"});
    add("disc3_and",
        [&](FilterInputs &in) {
            in.checked = codes;
            in.andMode = true;
        },
        none, false, {"disc"}, {"disc"});
    // Three characters make exactly one trigram, the shortest text that index can look up. The
    // expected words are what SQLite's plan prints for a virtual table, not an index name.
    add("search_3", [](FilterInputs &in) { in.search = QStringLiteral("Pol"); }, none, true,
        {"VIRTUAL TABLE INDEX"}, {"VIRTUAL TABLE INDEX"});
    add("search_issn", [&](FilterInputs &in) { in.search = issn; }, none, true,
        {"VIRTUAL TABLE INDEX"}, {"VIRTUAL TABLE INDEX"});
    add("favourites_500",
        [&](FilterInputs &in) {
            in.type = TypeFavourites;
            in.favourites = favourites;
        },
        none, false, {"cat_fav"}, {"cat_fav"});
    // The index is already in descending points order with ties by rn, so the page can be read
    // straight from it without a sort.
    add("sort_desc", [](FilterInputs &) {}, QStringLiteral("Ovrika:D"), false, {"cat_ovrika_rn"},
        {"cat_ovrika_rn"});

    const std::string columns = "rn, lp, typ, tytul, issn, eissn, kolumna, ovrika, dyscypliny";
    for (RefreshState &s : d->states) {
        const std::string where = whereOf(s.inputs, d->knownCodes);
        const std::string countSql = "SELECT COUNT(*) FROM cat WHERE " + where;
        // NOT INDEXED goes only into the page statement of a broad state; its count still uses the
        // index named in countUses.
        const std::string pageSql =
            "SELECT " + columns + " FROM cat" + (s.broad ? " NOT INDEXED" : "") + " WHERE " +
            where + " ORDER BY " + orderOf(s.index) + " LIMIT " + std::to_string(kPageSize);
        checkPlans(d->db, scale, s, countSql, pageSql);
        s.count = prepare(d->db, countSql);
        s.page = prepare(d->db, pageSql);
        // Every side must answer the same question.
        const qint64 ours = runOurs(*d, s);
        // Holds fewer than kPageSize rows when fewer match, and none for an empty result. It is
        // read before the next state's rebuild replaces the visible rows.
        std::vector<qsizetype> ourPage;
        for (qsizetype i = 0; i < std::min<qsizetype>(ours, kPageSize); ++i)
            ourPage.push_back(d->table.visibleRow(i));
        auto same = [&](const char *peer, qint64 count, const std::vector<sqlite3_int64> &page) {
            bool equal = ours == count && page.size() == ourPage.size();
            // Compared position by position, so the same rows in another order also fail; rn has
            // to equal our row number.
            for (size_t i = 0; equal && i < page.size(); ++i)
                equal = ourPage[i] == page[i];
            if (!equal)
                fail(std::string("ours and ") + peer + " disagree on " + s.id + ": " +
                     std::to_string(ours) + " vs " + std::to_string(count) + " rows");
        };
        std::vector<sqlite3_int64> page;
        same("SQLite", runPeer(s, &page), page);
        // Emptied so that the proxy's page is compared without SQLite's rows in it.
        page.clear();
        same("the proxy model", runProxy(*d->proxy, s, &page), page);
        std::fprintf(stderr, "scale %d, %s: %lld rows\n", scale, s.id.c_str(),
                     static_cast<long long>(ours));
    }
    return d;
}

} // namespace ovrika::catalogue_bench
