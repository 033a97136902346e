// SPDX-License-Identifier: MIT
// The SQLite peer: the in-memory database, its rows and indexes, the WHERE clause that asks what
// RecordFilter accepts, its refresh, and the check of every statement's plan.

#include "bench_catalogue.h"

#include "catalogue/textutil.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace ovrika::catalogue_bench {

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

namespace {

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

} // namespace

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

namespace {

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

} // namespace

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

namespace {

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

} // namespace

// SQLite's refresh: the count, then the first page with every column read.
qint64 runPeer(const RefreshState &s, std::vector<sqlite3_int64> *firstPage)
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

} // namespace ovrika::catalogue_bench
