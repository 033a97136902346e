// SPDX-License-Identifier: MIT
// The catalogue's load and refresh, measured against two peers and against floors, on the same
// data:
//
//   ours   the application's own code: readCatalogue() into a MemTable; a refresh is rebuild()
//          (filter, index order, count) plus the first page's transfer into a view table.
//   SQLite SQLite 3, in memory, in this process, indexed as one would index it for these
//          queries: a (code, rn) junction table for the disciplines, an FTS5 trigram table over
//          the lower-cased title and detail text for the search, indexes on the favourite key,
//          on (typ, ovrika) and on (ovrika DESC, rn). Statements are prepared once, no mutexes,
//          no journal; the rows come already split into UTF-8 fields with their lower-cased
//          forms made. Every statement's plan is printed and checked to use its index.
//   proxy  Qt's own way: a QStandardItemModel with one item per row (the values as roles, the
//          lower-cased forms among them) behind a QSortFilterProxyModel whose filterAcceptsRow
//          applies the same filter and which sorts by the points role.
//   floor  what no implementation of the same work can beat: for a search, one pass over the
//          lower-cased titles and detail texts in their most compact exact form (UTF-8); for the
//          other filters, one pass over every row's points; for the load, reading the three
//          files and writing an image the size of the finished table; for the cache, mapping
//          its file and reading every byte.
//
// Every refresh state is checked once before timing: each peer's count and first page must be
// the rows ours shows, in the same order, or the program stops.
//
//   ovrika_bench_catalogue [--scales=1,10] [benchmark flags]
//   ovrika_bench_catalogue --memory=DIR   one load of DIR in a fresh process: resident bytes
//                                         added (steady and at the peak) against the
//                                         catalogue's UTF-16 text size, and the time of that
//                                         cold load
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
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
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
    if (!f.open(QIODevice::ReadOnly)) fail("cannot read " + path.toStdString());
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
                           nullptr) != SQLITE_OK)
        fail(std::string("SQLite: ") + sqlite3_errmsg(db) + " in: " + sql);
    return stmt;
}

sqlite3 *openMemoryDb()
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(":memory:", &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY |
                            SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        fail("cannot open an in-memory SQLite database");
    exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA temp_store=MEMORY;"
             "PRAGMA cache_size=-1048576;");
    exec(db, "CREATE TABLE cat(rn INTEGER PRIMARY KEY, lp INTEGER, typ TEXT, tytul TEXT,"
             " issn TEXT, eissn TEXT, kolumna INTEGER, ovrika INTEGER, dyscypliny TEXT,"
             " low_tytul TEXT, low_detail TEXT, fav_key TEXT)");
    return db;
}

// One row as the peers receive it: already split, already UTF-8, search forms made.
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

// The pieces of a disciplines text that a comma ends: the codes of the row. A checked code
// matches the row when the text holds the code and a comma, which is when one of these pieces
// ends with the code (a code holds no comma).
std::vector<std::string> codesOf(const std::string &disciplines)
{
    std::vector<std::string> codes;
    size_t start = 0;
    for (size_t comma = disciplines.find(','); comma != std::string::npos;
         comma = disciplines.find(',', start)) {
        codes.push_back(disciplines.substr(start, comma - start));
        start = comma + 1;
    }
    return codes;
}

// The indexes a developer would give these queries: the junction table turns a discipline test
// into a range of one index, the trigram table a substring search into a few posting lists.
void indexPeer(sqlite3 *db, const std::vector<SqlRow> &rows, std::set<std::string> &knownCodes)
{
    exec(db, "BEGIN");
    exec(db, "CREATE TABLE disc(code TEXT NOT NULL, rn INTEGER NOT NULL, PRIMARY KEY(code, rn))"
             " WITHOUT ROWID");
    sqlite3_stmt *ins = prepare(db, "INSERT OR IGNORE INTO disc VALUES(?,?)");
    for (size_t rn = 0; rn < rows.size(); ++rn) {
        for (const std::string &code : codesOf(rows[rn].dyscypliny)) {
            knownCodes.insert(code);
            sqlite3_bind_text(ins, 1, code.data(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(ins, 2, sqlite3_int64(rn));
            if (sqlite3_step(ins) != SQLITE_DONE)
                fail(std::string("SQLite insert: ") + sqlite3_errmsg(db));
            sqlite3_reset(ins);
        }
    }
    sqlite3_finalize(ins);
    exec(db, "CREATE INDEX cat_fav ON cat(fav_key);"
             "CREATE INDEX cat_typ_ovrika ON cat(typ, ovrika);"
             "CREATE INDEX cat_ovrika_rn ON cat(ovrika DESC, rn);"
             // The search forms are lower-cased already, so the tokenizer must not fold again.
             "CREATE VIRTUAL TABLE search USING fts5(low_tytul, low_detail, content='cat',"
             " content_rowid='rn', tokenize='trigram case_sensitive 1', detail='full');"
             "INSERT INTO search(search) VALUES('rebuild');");
    exec(db, "COMMIT");
}

std::string sqlQuoted(const std::string &text)
{
    std::string out = "'";
    for (const char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

std::string sqlQuoted(QStringView text)
{
    return sqlQuoted(text.toUtf8().toStdString());
}

// The known codes that a checked code matches: those that end with it.
std::string codeList(const QString &checked, const std::set<std::string> &knownCodes)
{
    const std::string code = checked.toUtf8().toStdString();
    if (code.find(',') != std::string::npos)
        fail("a checked code with a comma has no translation to the junction table");
    std::string list;
    for (const std::string &known : knownCodes) {
        if (known.size() >= code.size() &&
            known.compare(known.size() - code.size(), code.size(), code) == 0) {
            list += list.empty() ? "" : ",";
            list += sqlQuoted(known);
        }
    }
    return list;
}

// The WHERE clause that selects what RecordFilter accepts for the same inputs.
std::string whereOf(const FilterInputs &in, const std::set<std::string> &knownCodes)
{
    std::string w;
    switch (in.type) {
    case TypeJournals:
        w += "typ='C' AND ";
        break;
    case TypeConferences:
        w += "typ='K' AND ";
        break;
    case TypeFavourites:
        w += "fav_key IN (SELECT key FROM fav) AND ";
        break;
    default:
        break;
    }
    w += "ovrika BETWEEN " + std::to_string(in.ovrOd) + " AND " + std::to_string(in.ovrDo);
    if (!in.checked.isEmpty()) {
        auto rowsWith = [&](const std::string &list) {
            return " AND rn IN (SELECT rn FROM disc WHERE code IN (" + list + "))";
        };
        if (in.andMode) {
            for (const QString &code : in.checked)
                w += rowsWith(codeList(code, knownCodes));
        } else {
            std::string all;
            for (const QString &code : in.checked) {
                const std::string list = codeList(code, knownCodes);
                if (!list.empty()) {
                    all += all.empty() ? "" : ",";
                    all += list;
                }
            }
            w += rowsWith(all);
        }
    }
    if (!in.search.isEmpty()) {
        // A trigram phrase is a substring test; shorter texts have no trigram to look up.
        const QString lower = lowerOneForOne(in.search);
        if (lower.toUcs4().size() < 3)
            fail("the trigram index cannot answer a search shorter than three characters");
        std::string phrase = "\"";
        for (const char c : lower.toUtf8().toStdString())
            phrase += c == '"' ? std::string("\"\"") : std::string(1, c);
        phrase += '"';
        w += " AND rn IN (SELECT rowid FROM search WHERE search MATCH " + sqlQuoted(phrase) + ")";
    }
    return w;
}

std::string orderOf(const QString &index)
{
    if (index.isEmpty()) return "rn";
    return index.endsWith(QStringLiteral(":D")) ? "ovrika DESC, rn" : "ovrika, rn";
}

// The statement's plan, one line per step, as EXPLAIN QUERY PLAN gives it.
std::vector<std::string> planOf(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *explain = prepare(db, "EXPLAIN QUERY PLAN " + sql);
    std::vector<std::string> lines;
    while (sqlite3_step(explain) == SQLITE_ROW)
        lines.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(explain, 3)));
    sqlite3_finalize(explain);
    return lines;
}

// ---- Qt's proxy model ----------------------------------------------------------------------

enum ProxyRole : int {
    RnRole = Qt::UserRole + 1,
    TypRole,
    OvrikaRole,
    DisciplinesRole,
    LowTitleRole,
    LowDetailRole,
    FavouriteKeyRole,
    DetailRole,
    IssnRole,
};

// One item per row: the title as its text, everything else as roles, the search forms made
// beforehand as they are for SQLite.
std::unique_ptr<QStandardItemModel> proxySourceOf(const MemTable &t)
{
    auto model = std::make_unique<QStandardItemModel>();
    QList<QStandardItem *> items;
    items.reserve(t.rowCount());
    for (qsizetype r = 0; r < t.rowCount(); ++r) {
        auto *item = new QStandardItem(t.textValue(r, Field::Tytul).toString());
        item->setData(int(r), RnRole);
        item->setData(t.textValue(r, Field::Typ).toString(), TypRole);
        item->setData(t.intValue(r, Field::Ovrika), OvrikaRole);
        item->setData(t.textValue(r, Field::Dyscypliny).toString(), DisciplinesRole);
        item->setData(t.lowerTitle(r).toString(), LowTitleRole);
        item->setData(t.lowerDetail(r).toString(), LowDetailRole);
        item->setData(t.lowerFavouriteKey(r).toString(), FavouriteKeyRole);
        item->setData(t.detail(r), DetailRole);
        item->setData(t.textValue(r, Field::ISSN).toString(), IssnRole);
        items.append(item);
    }
    model->insertColumn(0, items);
    return model;
}

class ProxyPeer : public QSortFilterProxyModel
{
public:
    explicit ProxyPeer(QStandardItemModel *source) : m_source(source)
    {
        setSourceModel(source);
        setSortRole(OvrikaRole);
    }

    void setInputs(const FilterInputs &in)
    {
        m_in = in;
        m_codes.clear();
        for (const QString &code : in.checked)
            m_codes.append(code + u',');
        m_favourites.clear();
        for (const QString &key : in.favourites)
            m_favourites.insert(lowerOneForOne(key));
        m_search = lowerOneForOne(in.search);
    }
    void refilter() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &) const override
    {
        const QStandardItem *item = m_source->item(row);
        switch (m_in.type) {
        case TypeJournals:
            if (item->data(TypRole).toString() != u"C") return false;
            break;
        case TypeConferences:
            if (item->data(TypRole).toString() != u"K") return false;
            break;
        case TypeFavourites:
            if (!m_favourites.contains(item->data(FavouriteKeyRole).toString())) return false;
            break;
        default:
            break;
        }
        const int points = item->data(OvrikaRole).toInt();
        if (points < m_in.ovrOd || points > m_in.ovrDo) return false;
        if (!m_codes.isEmpty()) {
            const QString disciplines = item->data(DisciplinesRole).toString();
            bool match = m_in.andMode;
            for (const QString &code : m_codes) {
                if (disciplines.contains(code) != m_in.andMode) {
                    match = !m_in.andMode;
                    break;
                }
            }
            if (!match) return false;
        }
        if (!m_search.isEmpty()) {
            return item->data(LowTitleRole).toString().contains(m_search) ||
                   item->data(LowDetailRole).toString().contains(m_search);
        }
        return true;
    }
    // Qt keeps no particular order among equal keys, so ties are broken by the row number,
    // which stays ascending in both directions (a descending sort asks lessThan(right, left)).
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const QStandardItem *l = m_source->itemFromIndex(left);
        const QStandardItem *r = m_source->itemFromIndex(right);
        const int lp = l->data(OvrikaRole).toInt();
        const int rp = r->data(OvrikaRole).toInt();
        if (lp != rp) return lp < rp;
        const int ln = l->data(RnRole).toInt();
        const int rn = r->data(RnRole).toInt();
        return sortOrder() == Qt::AscendingOrder ? ln < rn : ln > rn;
    }

private:
    QStandardItemModel *m_source;
    FilterInputs m_in;
    QStringList m_codes;
    QSet<QString> m_favourites;
    QString m_search;
};

// ---- the data of one scale -------------------------------------------------------------------

struct RefreshState
{
    std::string id;
    FilterInputs inputs;
    QString index;
    bool search = false; // measured against the search floor, else against the points floor
    // For a filter that keeps most rows, the first page in load order is found soonest by
    // walking the rows in that order and stopping at the 50th match; the planner would rather
    // collect every match through the points index and sort them all, so its page statement
    // is told not to.
    bool broad = false;
    // Index names that each statement's plan must name; an empty one may scan in rowid order.
    std::vector<std::string> countUses;
    std::vector<std::string> pageUses;
    sqlite3_stmt *count = nullptr;
    sqlite3_stmt *page = nullptr;
};

struct Dataset
{
    int scale = 1;
    QString dir;
    QTemporaryDir cacheDir; // the three text files and baza.adb
    QString cachePath;
    std::array<QByteArray, 3> fileBytes;
    MemTable table;
    RecordFilter filter;
    MemTable view;
    std::vector<SqlRow> sqlRows;
    sqlite3 *db = nullptr;
    std::set<std::string> knownCodes;
    std::unique_ptr<QStandardItemModel> proxySource;
    std::unique_ptr<ProxyPeer> proxy;
    std::string searchedUtf8;   // every lower-cased title and detail text, end to end
    std::vector<qint32> points; // every row's points, packed
    qint64 tableBytes = 0;      // resident bytes a text load adds, for the load floor
    std::vector<RefreshState> states;
};

// SQLite's refresh: the count, then the first page with every column read.
qint64 runPeer(const RefreshState &s, std::vector<sqlite3_int64> *firstPage = nullptr)
{
    sqlite3_reset(s.count);
    if (sqlite3_step(s.count) != SQLITE_ROW) fail("SQLite count returned no row");
    const qint64 count = sqlite3_column_int64(s.count, 0);
    sqlite3_reset(s.page);
    size_t bytes = 0;
    while (sqlite3_step(s.page) == SQLITE_ROW) {
        if (firstPage) firstPage->push_back(sqlite3_column_int64(s.page, 0));
        for (int c = 1; c < 9; ++c) {
            const unsigned char *text = sqlite3_column_text(s.page, c);
            bytes += text ? size_t(sqlite3_column_bytes(s.page, c)) : 0;
        }
    }
    benchmark::DoNotOptimize(bytes);
    return count;
}

// The proxy's refresh: the new inputs, the sort when it changes, the filter pass (which sorts
// the accepted rows again), the count, and the first page's values.
qint64 runProxy(ProxyPeer &p, const RefreshState &s,
                std::vector<sqlite3_int64> *firstPage = nullptr)
{
    p.setInputs(s.inputs);
    const int column = s.index.isEmpty() ? -1 : 0;
    const Qt::SortOrder order =
        s.index.endsWith(QStringLiteral(":D")) ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (p.sortColumn() != column || p.sortOrder() != order) p.sort(column, order);
    p.refilter();
    const int count = p.rowCount();
    qsizetype units = 0;
    for (int i = 0; i < std::min(count, kPageSize); ++i) {
        const QModelIndex at = p.index(i, 0);
        if (firstPage) firstPage->push_back(at.data(RnRole).toInt());
        units += at.data(Qt::DisplayRole).toString().size() +
                 at.data(DetailRole).toString().size() +
                 at.data(DisciplinesRole).toString().size() + at.data(OvrikaRole).toInt();
    }
    benchmark::DoNotOptimize(units);
    return count;
}

qint64 runOurs(Dataset &d, const RefreshState &s)
{
    d.filter.compile(s.inputs);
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

// Prints the plans of a state's two statements and stops unless each names its indexes.
void checkPlans(sqlite3 *db, int scale, const RefreshState &s, const std::string &countSql,
                const std::string &pageSql)
{
    auto check = [&](const char *what, const std::string &sql,
                     const std::vector<std::string> &uses) {
        const std::vector<std::string> plan = planOf(db, sql);
        std::string joined;
        for (const std::string &line : plan)
            joined += line + "; ";
        std::fprintf(stderr, "scale %d, %s, %s plan: %s\n", scale, s.id.c_str(), what,
                     joined.c_str());
        for (const std::string &name : uses) {
            if (joined.find(name) == std::string::npos)
                fail("the " + std::string(what) + " plan of " + s.id + " does not use " + name);
        }
        if (uses.empty() && joined.find("SCAN cat") != std::string::npos &&
            joined.find("SCAN cat USING") == std::string::npos &&
            joined.find("ORDER BY") != std::string::npos)
            fail("the " + std::string(what) + " plan of " + s.id + " sorts a scan of every row");
    };
    check("count", countSql, s.countUses);
    check("page", pageSql, s.pageUses);
}

// Resident bytes that one text load adds, with the heap trimmed before and after.
qint64 tableBytesOf(const QString &dir)
{
    malloc_trim(0);
    const qint64 before = bench::residentBytes();
    qint64 after = before;
    {
        MemTable table;
        RecordFilter filter;
        loadText(dir, table, filter);
        malloc_trim(0);
        after = bench::residentBytes();
    }
    malloc_trim(0);
    return std::max<qint64>(after - before, 0);
}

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
        for (const QStringView v : {d->table.lowerTitle(r), d->table.lowerDetail(r)})
            d->searchedUtf8 += v.toUtf8().toStdString();
        d->points.push_back(d->table.points(r));
    }

    // SQLite, loaded with the same rows and then indexed.
    d->sqlRows = sqlRowsOf(d->table);
    d->db = openMemoryDb();
    insertRows(d->db, d->sqlRows);
    indexPeer(d->db, d->sqlRows, d->knownCodes);

    // Qt's proxy model over the same rows.
    d->proxySource = proxySourceOf(d->table);
    d->proxy = std::make_unique<ProxyPeer>(d->proxySource.get());

    // The refresh states.
    QStringList favourites;
    for (const qsizetype r : pickRows(n, 500))
        favourites << favouriteKey(d->table.detail(r)).toString(); // as the window stores them
    exec(d->db, "CREATE TABLE fav(key TEXT PRIMARY KEY) WITHOUT ROWID");
    for (const QString &key : favourites)
        exec(d->db, "INSERT OR IGNORE INTO fav VALUES(" + sqlQuoted(lowerOneForOne(key)) + ")");
    exec(d->db, "ANALYZE");

    // A full ISSN of a journal in the middle of the catalogue.
    QString issn;
    for (qsizetype r = n / 2; r < n && issn.isEmpty(); ++r)
        issn = d->table.textValue(r, Field::ISSN).toString();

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
    add("sort_desc", [](FilterInputs &) {}, QStringLiteral("Ovrika:D"), false, {"cat_ovrika_rn"},
        {"cat_ovrika_rn"});

    const std::string columns = "rn, lp, typ, tytul, issn, eissn, kolumna, ovrika, dyscypliny";
    for (RefreshState &s : d->states) {
        const std::string where = whereOf(s.inputs, d->knownCodes);
        const std::string countSql = "SELECT COUNT(*) FROM cat WHERE " + where;
        const std::string pageSql =
            "SELECT " + columns + " FROM cat" + (s.broad ? " NOT INDEXED" : "") + " WHERE " +
            where + " ORDER BY " + orderOf(s.index) + " LIMIT " + std::to_string(kPageSize);
        checkPlans(d->db, scale, s, countSql, pageSql);
        s.count = prepare(d->db, countSql);
        s.page = prepare(d->db, pageSql);
        // Every side must answer the same question.
        const qint64 ours = runOurs(*d, s);
        std::vector<qsizetype> ourPage;
        for (qsizetype i = 0; i < std::min<qsizetype>(ours, kPageSize); ++i)
            ourPage.push_back(d->table.visibleRow(i));
        auto same = [&](const char *peer, qint64 count, const std::vector<sqlite3_int64> &page) {
            bool equal = ours == count && page.size() == ourPage.size();
            for (size_t i = 0; equal && i < page.size(); ++i)
                equal = ourPage[i] == page[i];
            if (!equal)
                fail(std::string("ours and ") + peer + " disagree on " + s.id + ": " +
                     std::to_string(ours) + " vs " + std::to_string(count) + " rows");
        };
        std::vector<sqlite3_int64> page;
        same("SQLite", runPeer(s, &page), page);
        page.clear();
        same("the proxy model", runProxy(*d->proxy, s, &page), page);
        std::fprintf(stderr, "scale %d, %s: %lld rows\n", scale, s.id.c_str(),
                     static_cast<long long>(ours));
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
        state.counters["faults"] =
            benchmark::Counter(double(minorFaults() - start), benchmark::Counter::kAvgIterations);
    }
};

// Reads a file whole into buffer, which is large enough and already touched.
size_t readInto(const QString &path, std::vector<char> &buffer)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("cannot open " + path.toStdString());
    size_t total = 0;
    while (true) {
        const ssize_t got = ::read(fd, buffer.data() + total, buffer.size() - total);
        if (got <= 0) break;
        total += size_t(got);
    }
    ::close(fd);
    return total;
}

void registerScale(Dataset &d)
{
    // Built piece by piece: g++ 12 warns falsely (-Wrestrict) about "literal" + std::string.
    std::string p = std::to_string(d.scale);
    p.insert(p.begin(), 's');
    p += '/';

    // Load. Ours: the whole reading from the files (disciplines, journals, conferences: read,
    // strict UTF-8 decode, split, parse, append with search forms, the window's filter pass).
    bench::configure(
        benchmark::RegisterBenchmark((p + "load_text/ours").c_str(), [&d](benchmark::State &st) {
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
    bench::configure(
        benchmark::RegisterBenchmark((p + "load_cache/ours").c_str(), [&d](benchmark::State &st) {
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
    // SQLite: a new in-memory database, its table, and every row through one prepared INSERT in
    // one transaction. The rows come already split and decoded, so this times SQLite's storing
    // alone; no index is built (the refresh's indexes would only add to it), and closing the
    // database is left out as our table's destruction is.
    bench::configure(
        benchmark::RegisterBenchmark((p + "load_text/peer").c_str(), [&d](benchmark::State &st) {
            FaultCounter faults{st};
            for (auto _ : st) {
                sqlite3 *db = openMemoryDb();
                insertRows(db, d.sqlRows);
                st.PauseTiming();
                sqlite3_close(db);
                st.ResumeTiming();
            }
        }));
    // The load's floor: the three files read from the page cache, and an image the size of the
    // finished table written. Any load reads its input and writes its output at least once.
    bench::configure(
        benchmark::RegisterBenchmark((p + "load_text/floor").c_str(), [&d](benchmark::State &st) {
            std::array<std::vector<char>, 3> buffers;
            for (size_t i = 0; i < 3; ++i)
                buffers[i].assign(size_t(d.fileBytes[i].size()) + 1, 1);
            std::vector<char> source(size_t(d.tableBytes), 2);
            std::vector<char> image(size_t(d.tableBytes), 3);
            for (auto _ : st) {
                size_t read = 0;
                for (size_t i = 0; i < 3; ++i)
                    read +=
                        readInto(QDir(d.dir).filePath(QString::fromLatin1(kFiles[i])), buffers[i]);
                std::memcpy(image.data(), source.data(), image.size());
                benchmark::DoNotOptimize(read);
                benchmark::DoNotOptimize(image.data());
                benchmark::ClobberMemory();
            }
        }));
    // The cache's floor: the file mapped (its pages brought in with the mapping) and every byte
    // read once, as a checksum must.
    bench::configure(
        benchmark::RegisterBenchmark((p + "load_cache/floor").c_str(), [&d](benchmark::State &st) {
            const QByteArray path = QFile::encodeName(d.cachePath);
            for (auto _ : st) {
                const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
                struct stat info
                {
                };
                if (fd < 0 || ::fstat(fd, &info) != 0) fail("cannot open the cache");
                const size_t size = size_t(info.st_size);
                void *map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
                if (map == MAP_FAILED) fail("cannot map the cache");
                quint64 sum = 0;
                const auto *words = static_cast<const quint64 *>(map);
                for (size_t i = 0; i < size / 8; ++i)
                    sum += words[i];
                benchmark::DoNotOptimize(sum);
                ::munmap(map, size);
                ::close(fd);
            }
        }));

    // The part of both loads that makes the two lookups, on a table of its own (the refreshes'
    // table keeps its lookups).
    bench::configure(
        benchmark::RegisterBenchmark((p + "load_lookups/ours").c_str(), [&d](benchmark::State &st) {
            MemTable table;
            RecordFilter filter;
            loadText(d.dir, table, filter);
            for (auto _ : st) {
                st.PauseTiming();
                MemTable parked; // a swap there and back forgets the lookups, as new rows do
                table.swapRows(parked);
                table.swapRows(parked);
                st.ResumeTiming();
                table.prepareLookups();
            }
        }));

    // Refresh.
    for (const RefreshState &s : d.states) {
        bench::configure(benchmark::RegisterBenchmark(
            (p + "refresh/" + s.id + "/ours").c_str(), [&d, &s](benchmark::State &st) {
                for (auto _ : st)
                    benchmark::DoNotOptimize(runOurs(d, s));
            }));
        bench::configure(benchmark::RegisterBenchmark((p + "refresh/" + s.id + "/peer").c_str(),
                                                      [&s](benchmark::State &st) {
                                                          for (auto _ : st)
                                                              benchmark::DoNotOptimize(runPeer(s));
                                                      }));
        bench::configure(benchmark::RegisterBenchmark(
            (p + "refresh/" + s.id + "/proxy").c_str(), [&d, &s](benchmark::State &st) {
                for (auto _ : st)
                    benchmark::DoNotOptimize(runProxy(*d.proxy, s));
            }));
    }
    // The search floor: one pass over the UTF-8 search forms. memchr for a byte that UTF-8 never
    // holds reads every byte at the machine's best speed and finds nothing.
    bench::configure(benchmark::RegisterBenchmark(
        (p + "refresh/search_floor").c_str(), [&d](benchmark::State &st) {
            for (auto _ : st) {
                const void *found = std::memchr(d.searchedUtf8.data(), 0xFF, d.searchedUtf8.size());
                benchmark::DoNotOptimize(found);
            }
        }));
    // The other filters' floor: every row's points read once and tested against the bounds.
    bench::configure(benchmark::RegisterBenchmark((p + "refresh/points_floor").c_str(),
                                                  [&d](benchmark::State &st) {
                                                      for (auto _ : st) {
                                                          size_t in = 0;
                                                          for (const qint32 v : d.points)
                                                              in += (v >= 20) & (v <= 200);
                                                          benchmark::DoNotOptimize(in);
                                                      }
                                                  }));
}

qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// One load in a fresh process: resident bytes before and after, and at the peak during the
// load, against the UTF-16 size of the texts the catalogue holds (title, ISSN, eISSN,
// disciplines and detail text of every row), and what that first load took, the kernel's page
// faults for its new memory included.
int measureMemory(const QString &dir)
{
    auto table = std::make_unique<MemTable>();
    RecordFilter filter;
    malloc_trim(0);
    const qint64 before = bench::residentBytes();
    // The kernel's high-water mark starts again from the present size ("5": Linux 4.0 on).
    if (std::FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    rusage startUsage{};
    getrusage(RUSAGE_SELF, &startUsage);
    QElapsedTimer wall;
    wall.start();
    loadText(dir, *table, filter);
    const qint64 wallNs = wall.nsecsElapsed();
    rusage endUsage{};
    getrusage(RUSAGE_SELF, &endUsage);
    const qint64 peak = peakResidentBytes();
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
    std::printf("{\"rows\": %lld, \"resident_added\": %lld, \"peak_added\": %lld, "
                "\"utf16_text\": %lld, \"cold_wall_us\": %lld, \"cold_user_us\": %lld, "
                "\"cold_system_us\": %lld, \"cold_page_faults\": %ld}\n",
                static_cast<long long>(table->rowCount()), static_cast<long long>(after - before),
                static_cast<long long>(peak > 0 ? peak - before : 0), static_cast<long long>(utf16),
                static_cast<long long>(wallNs / 1000), static_cast<long long>(userUs),
                static_cast<long long>(systemUs), faults);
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
            if (!isTextField(field)) out << '=' << t.intValue(r, field);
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
    const QList<QStringList> codeSets{
        {},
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
        in.search = i < searches.size() ? searches[i]
                    : next(3) == 0      ? searches[qsizetype(next(quint64(searches.size())))]
                                        : QString();
        const char *index = indexes[next(std::size(indexes))];
        filter.compile(in);
        t.setIndexFieldNames(QString::fromLatin1(index));
        t.rebuild();
        quint64 h = 0xCBF29CE484222325ull;
        for (qsizetype v = 0; v < t.visibleCount(); ++v)
            h = fnv(h, quint64(t.visibleRow(v)));
        out << "state " << i << " type " << in.type << " " << in.ovrOd << ".." << in.ovrDo
            << " codes " << in.checked.join(u',') << (in.andMode ? " and" : " or") << " search \""
            << escaped(in.search) << "\" index " << index << ": " << t.visibleCount() << " "
            << Qt::hex << h << Qt::dec << '\n';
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
    const QStringList searches{QStringLiteral("pol"),
                               QStringLiteral("POL"),
                               QStringLiteral("ł"),
                               QStringLiteral("İ"),
                               QStringLiteral("czas.(id.1"),
                               QStringLiteral(": "),
                               QStringLiteral("/"),
                               QStringLiteral("x"),
                               QStringLiteral("kol.2)"),
                               QStringLiteral("Ż"),
                               QString::fromUcs4(U"\U0001F600"),
                               QStringLiteral("konf.(lp.1"),
                               QStringLiteral("1234"),
                               QStringLiteral("a"),
                               QStringLiteral("journal of"),
                               QStringLiteral(")czas"),
                               QStringLiteral("2-"),
                               QStringLiteral("e/"),
                               QString(QChar(0xD800)),
                               QStringLiteral("Ab"),
                               QString(300, u'ł'),
                               QStringLiteral("ą")};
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
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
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
