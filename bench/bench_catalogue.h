// SPDX-License-Identifier: MIT#pragma once

// What the parts of the catalogue benchmark share: the rows as the SQLite peer receives them, the
// proxy-model peer, the refresh states and the data of one scale, and what each part offers the
// others. bench_catalogue.cpp says what is compared and holds the benchmarks and main.

#include "catalogue/catalogueformat.h"
#include "catalogue/memtable.h"
#include "catalogue/recordfilter.h"
#include "catalogue/textutil.h"

#include <sqlite3.h>

#include <QSet>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ovrika::catalogue_bench {

// Prints why and ends the program: a benchmark that cannot run as described measures nothing.
[[noreturn]] void fail(const std::string &why);

struct RefreshState;
struct Dataset;

inline const char *const kFiles[] = {kDisciplinesFileName, kJournalsFileName, kConferencesFileName};

// ---- SQLite (bench_catalogue_sqlite.cpp) -------------------------------------------------------

void exec(sqlite3 *db, const std::string &sql);
sqlite3_stmt *prepare(sqlite3 *db, const std::string &sql);
sqlite3 *openMemoryDb();

// One row as the peers receive it: already split, already UTF-8, search forms made.
struct SqlRow
{
    qint32 lp = 0;
    bool kolumnaNull = false;
    qint32 kolumna = 0;
    qint32 ovrika = 0;
    std::string typ, tytul, issn, eissn, dyscypliny, lowTytul, lowDetail, favKey;
};

std::vector<SqlRow> sqlRowsOf(const MemTable &t);
void insertRows(sqlite3 *db, const std::vector<SqlRow> &rows);
void indexPeer(sqlite3 *db, const std::vector<SqlRow> &rows, std::set<std::string> &knownCodes);
std::string sqlQuoted(const std::string &text);
std::string sqlQuoted(QStringView text);
std::string whereOf(const FilterInputs &in, const std::set<std::string> &knownCodes);
std::string orderOf(const QString &index);
qint64 runPeer(const RefreshState &s, std::vector<sqlite3_int64> *firstPage = nullptr);
void checkPlans(sqlite3 *db, int scale, const RefreshState &s, const std::string &countSql,
                const std::string &pageSql);

// ---- Qt's proxy model (bench_catalogue_proxy.cpp) ----------------------------------------------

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

std::unique_ptr<QStandardItemModel> proxySourceOf(const MemTable &t);
class ProxyPeer;
qint64 runProxy(ProxyPeer &p, const RefreshState &s,
                std::vector<sqlite3_int64> *firstPage = nullptr);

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
    bool filterAcceptsRow(int row, const QModelIndex &) const override;
    // Qt keeps no particular order among equal keys, so ties are broken by the row number,
    // which stays ascending in both directions (a descending sort asks lessThan(right, left)).
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QStandardItemModel *m_source;
    FilterInputs m_in;
    QStringList m_codes;
    QSet<QString> m_favourites;
    QString m_search;
};

// ---- the data of one scale (bench_catalogue_dataset.cpp) ---------------------------------------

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

// Ours: the filter compiled, the table rebuilt in the state's order, the first page transferred.
qint64 runOurs(Dataset &d, const RefreshState &s);
void loadText(const QString &dir, MemTable &table, RecordFilter &filter);
std::vector<qsizetype> pickRows(qsizetype rowCount, int n);
// One scale's catalogue read, cached, loaded into both peers, and its refresh states made and
// checked against ours.
std::unique_ptr<Dataset> prepareDataset(int scale);

// ---- the comparison dump (bench_catalogue_dump.cpp) --------------------------------------------

// Every row and the result of many filter states, for comparing two builds after a change.
int dump(const QString &dir);

} // namespace ovrika::catalogue_bench
