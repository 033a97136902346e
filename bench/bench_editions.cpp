// SPDX-License-Identifier: MIT
// The catalogue's newer questions, timed on their own: a search for a list of ISSNs against a
// search for one, and the comparison of two editions of the list.
//
//   issn_list/N      a refresh (rebuild and count) whose search text is N ISSNs of the
//                    catalogue, separated by line breaks as a pasted column is; N = 1 is the
//                    single ISSN the lookup served before lists were read
//   diff_entries     diffEdition() of both editions: the rows grouped into entries
//   diff             diffEdition() of both editions and compareEditions(): the later edition is
//                    the catalogue with every 7th entry's points changed, every 11th entry's
//                    disciplines changed, every 50th entry left out, 1% new entries, and every
//                    journal renumbered (so journals pair by ISSN, not by number)
//   changes          what the window adds to a load when it compares: changesSince() of the
//                    two editions (the entries, the comparison and every changed row's key)
//   refresh/plain    the window's refresh of the later edition with no comparison: rebuild,
//                    the first page of 50 rows into the view table, and each row's points text
//   refresh/marked   the same with the comparison: each of the 50 rows also looks up its change
//                    and makes its mark, as the list does for every row it paints; the
//                    difference to refresh/plain is what the marks cost a refresh
//   refresh/changed  a refresh of the view of changed entries (type box "zmienione")
//   history/read     reading three other editions whole, one after another, and letting each go:
//                    what the load's history cannot do without, its floor
//   history/build    pointsHistory() of the shown edition through four editions (itself and
//                    the three): what the history adds to a load; the counter bytes_per_row is
//                    what it keeps afterwards, peak_mb the most heap it added on the way, and
//                    table_mb the heap one edition's table takes
//   history/line     one row's history as its tooltip and screen-reader description give it,
//                    for rows spread over the table
//
// The four editions are folders of hard links to the generated catalogue's files (copies where
// links cannot be made), each with a manifest of its own date: every row is found in each, by
// its ISSN, as a journal that stays on the list is.
//
//   ovrika_bench_editions [--scales=1,10] [benchmark flags]

#include "benchsupport.h"

#include "catalogue/editionchanges.h"
#include "catalogue/editiondiff.h"
#include "catalogue/memtable.h"
#include "catalogue/paging.h"
#include "catalogue/reader.h"
#include "catalogue/record.h"
#include "catalogue/recordfilter.h"
#include "import/editions.h"
#include "import/pointshistory.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>

using namespace ovrika;

namespace {

struct Dataset
{
    int scale = 1;
    MemTable table;
    MemTable later; // the same catalogue as a later edition
    std::vector<QString> issns;
};

// The later edition: what every new list does to the last one, in proportions far above a real
// update's, so that the comparison has plenty to report.
void makeLaterEdition(const MemTable &t, MemTable &later)
{
    std::vector<QString> keep;
    later.beginBatch();
    const qint32 added = qint32(t.rowCount() / 100);
    for (qsizetype row = 0; row < t.rowCount() + added; ++row) {
        const qsizetype from = row < t.rowCount() ? row : row - t.rowCount();
        const qint32 lp = t.intValue(from, Field::Lp);
        if (row < t.rowCount() && lp % 50 == 0) continue;
        RecordValues v;
        v.Typ = t.textValue(from, Field::Typ);
        const bool journal = t.typeIs(from, u'C');
        v.Lp = journal ? lp + 1'000'000 + (row >= t.rowCount() ? 1'000'000 : 0) : lp;
        keep.push_back(t.textValue(from, Field::Tytul).toString() +
                       (row >= t.rowCount() ? QStringLiteral(" Nova") : QString()));
        v.Tytul = keep.back();
        // New journals get ISSNs of their own.
        keep.push_back(row >= t.rowCount() ? QString() : t.textValue(from, Field::ISSN).toString());
        v.ISSN = keep.back();
        keep.push_back(row >= t.rowCount() ? QString()
                                           : t.textValue(from, Field::eISSN).toString());
        v.eISSN = keep.back();
        if (!t.isNull(from, Field::Kolumna)) v.Kolumna = t.intValue(from, Field::Kolumna);
        v.Ovrika = t.intValue(from, Field::Ovrika) + (lp % 7 == 0 ? 20 : 0);
        keep.push_back(t.textValue(from, Field::Dyscypliny).toString() +
                       (lp % 11 == 0 ? QStringLiteral("9999,") : QString()));
        v.Dyscypliny = keep.back();
        if (!later.append(v)) {
            std::cerr << "cannot make the later edition\n";
            std::exit(1);
        }
        if (keep.size() > 4096) keep.clear(); // the table copied them
    }
    later.endBatch();
}

std::unique_ptr<Dataset> prepare(int scale)
{
    auto d = std::make_unique<Dataset>();
    d->scale = scale;
    const QString dir = bench::catalogueDir(scale);
    if (!bench::hasCatalogue(dir)) {
        std::cerr << "no catalogue in " << dir.toStdString() << "\n";
        std::exit(1);
    }
    readCatalogue(dir, d->table, {});
    makeLaterEdition(d->table, d->later);
    for (qsizetype row = 0; row < d->table.rowCount() && d->issns.size() < 1000; row += 37) {
        const QStringView issn = d->table.textValue(row, Field::ISSN);
        if (issn.size() == 9) d->issns.push_back(issn.toString());
    }
    return d;
}

// Four editions of the scale's catalogue in a store of their own, the newest current.
struct HistoryStore
{
    QTemporaryDir root{QDir::tempPath() + QStringLiteral("/ovrika-bench-history-XXXXXX")};
    QStringList names;
};

std::unique_ptr<HistoryStore> makeHistoryStore(int scale)
{
    auto h = std::make_unique<HistoryStore>();
    const QDir source(bench::catalogueDir(scale));
    const EditionStore store(h->root.path());
    const char *dates[] = {"2019-07-31", "2019-12-18", "2021-02-09", "2024-01-05"};
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("e%1").arg(i + 1);
        const QDir folder(QDir(store.editionsDir()).filePath(name));
        if (!QDir().mkpath(folder.path())) {
            std::cerr << "cannot make " << folder.path().toStdString() << "\n";
            std::exit(1);
        }
        for (const QString &file : source.entryList(QDir::Files)) {
            const QByteArray from = QFile::encodeName(source.filePath(file));
            const QByteArray to = QFile::encodeName(folder.filePath(file));
            if (::link(from.constData(), to.constData()) != 0 &&
                !QFile::copy(source.filePath(file), folder.filePath(file))) {
                std::cerr << "cannot copy " << file.toStdString() << "\n";
                std::exit(1);
            }
        }
        QJsonObject manifest{{"label", QStringLiteral("wydanie %1").arg(i + 1)},
                             {"validFrom", QString::fromLatin1(dates[i])}};
        QFile m(folder.filePath(QString(kManifestFileName)));
        if (!m.open(QIODevice::WriteOnly) || m.write(QJsonDocument(manifest).toJson()) < 0) {
            std::cerr << "cannot write a manifest\n";
            std::exit(1);
        }
        h->names << name;
    }
    return h;
}

void registerHistory(Dataset &d, const std::string &p)
{
    static std::vector<std::unique_ptr<HistoryStore>> stores;
    stores.push_back(makeHistoryStore(d.scale));
    HistoryStore *h = stores.back().get();
    bench::configure(
        benchmark::RegisterBenchmark((p + "history/read").c_str(), [&d, h](benchmark::State &st) {
            const EditionStore store(h->root.path());
            for (auto _ : st) {
                for (int i = 0; i < 3; ++i) {
                    MemTable other;
                    other.setFiltered(false);
                    readCatalogue(store.folderOf(h->names.at(i)), other, {});
                    benchmark::DoNotOptimize(other.rowCount());
                }
            }
            st.counters["rows"] = double(d.table.rowCount());
        }));
    // Memory, measured once outside the timed runs (sampling it would slow them), as the heap
    // holds it (resident memory would hide what the allocator keeps from an earlier table):
    // what one more edition's table takes, and the most the history's making adds.
    static std::vector<std::shared_ptr<const PointsHistory>> histories;
    double tableMb = 0;
    double peakMb = 0;
    {
        const auto heap = [] {
            const struct mallinfo2 m = mallinfo2();
            return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
        };
        const EditionStore store(h->root.path());
        {
            const double before = heap();
            MemTable other;
            other.setFiltered(false);
            readCatalogue(store.folderOf(h->names.first()), other, {});
            tableMb = heap() - before;
        }
        const double start = heap();
        double most = start;
        PointsHistoryInput in;
        in.shownName = h->names.last();
        in.shown = &d.table;
        in.cancelled = [&most, &heap] {
            most = std::max(most, heap());
            return false;
        };
        histories.push_back(std::make_shared<const PointsHistory>(pointsHistory(store, in)));
        peakMb = std::max(most, heap()) - start;
    }
    const PointsHistory *history = histories.back().get();
    bench::configure(benchmark::RegisterBenchmark(
        (p + "history/build").c_str(), [&d, h, tableMb, peakMb](benchmark::State &st) {
            const EditionStore store(h->root.path());
            PointsHistoryInput in;
            in.shownName = h->names.last();
            in.shown = &d.table;
            qsizetype bytes = 0;
            for (auto _ : st) {
                const PointsHistory made = pointsHistory(store, in);
                if (made.editions().size() != 4) {
                    st.SkipWithError("an edition was left out");
                    return;
                }
                bytes = made.bytes();
                benchmark::DoNotOptimize(made.rowCount());
            }
            st.counters["bytes_per_row"] = double(bytes) / double(d.table.rowCount());
            st.counters["table_mb"] = tableMb;
            st.counters["peak_mb"] = peakMb;
        }));
    bench::configure(
        benchmark::RegisterBenchmark((p + "history/line").c_str(), [history](benchmark::State &st) {
            qsizetype row = 0;
            const qsizetype step = std::max<qsizetype>(1, history->rowCount() / 997);
            for (auto _ : st) {
                benchmark::DoNotOptimize(history->line(row));
                row = (row + step) % history->rowCount();
            }
        }));
}

void registerScale(Dataset &d)
{
    const std::string p = "s" + std::to_string(d.scale) + "/";
    for (const int n : {1, 10, 100, 1000}) {
        bench::configure(benchmark::RegisterBenchmark(
            (p + "issn_list/" + std::to_string(n)).c_str(), [&d, n](benchmark::State &st) {
                QStringList list;
                for (int i = 0; i < n; ++i)
                    list << d.issns[size_t(i) % d.issns.size()];
                FilterInputs in;
                in.search = list.join(u'\n');
                RecordFilter filter(in);
                d.table.setFilter(&filter);
                d.table.prepareLookups();
                for (auto _ : st) {
                    d.table.rebuild();
                    benchmark::DoNotOptimize(d.table.visibleCount());
                }
                st.counters["rows"] = double(d.table.visibleCount());
                d.table.setFilter(nullptr);
            }));
    }
    bench::configure(
        benchmark::RegisterBenchmark((p + "diff_entries").c_str(), [&d](benchmark::State &st) {
            for (auto _ : st) {
                benchmark::DoNotOptimize(diffEdition(d.table).entries.size());
                benchmark::DoNotOptimize(diffEdition(d.later).entries.size());
            }
        }));
    bench::configure(benchmark::RegisterBenchmark((p + "diff").c_str(), [&d](benchmark::State &st) {
        size_t changes = 0;
        for (auto _ : st) {
            const DiffEdition before = diffEdition(d.table);
            const DiffEdition after = diffEdition(d.later);
            changes = compareEditions(before, after, false).size();
            benchmark::DoNotOptimize(changes);
        }
        st.counters["changes"] = double(changes);
    }));
    bench::configure(
        benchmark::RegisterBenchmark((p + "changes").c_str(), [&d](benchmark::State &st) {
            int changed = 0;
            for (auto _ : st) {
                changed = changesSince(d.table, d.later, false).changedEntries;
                benchmark::DoNotOptimize(changed);
            }
            st.counters["changed"] = double(changed);
        }));
    // The later edition as the window shows it, compared with the earlier one.
    static std::vector<std::shared_ptr<const EditionChanges>> comparisons;
    comparisons.push_back(
        std::make_shared<const EditionChanges>(changesSince(d.table, d.later, false)));
    const EditionChanges *changes = comparisons.back().get();
    for (const char *mode : {"plain", "marked", "changed"}) {
        const std::string name = mode;
        bench::configure(benchmark::RegisterBenchmark(
            (p + "refresh/" + name).c_str(), [&d, changes, name](benchmark::State &st) {
                FilterInputs in;
                if (name == "changed") {
                    in.type = TypeChanged;
                    in.changed = changes->changedRows();
                }
                RecordFilter filter;
                d.later.setFilter(&filter);
                d.later.prepareLookups();
                MemTable view;
                qsizetype marked = 0;
                for (auto _ : st) {
                    // The window compiles its inputs before each rebuild.
                    filter.compile(in);
                    d.later.rebuild();
                    qint32 paging = kRestartPaging;
                    transferPage(d.later, view, paging);
                    marked = 0;
                    for (qsizetype row = 0; row < view.rowCount(); ++row) {
                        const qint32 points = view.intValue(row, Field::Ovrika);
                        benchmark::DoNotOptimize(QString::number(points));
                        if (name == "plain") continue;
                        if (const RowChange *c = changes->find(favouriteKey(view.detail(row)))) {
                            benchmark::DoNotOptimize(changeMark(*c, points));
                            ++marked;
                        }
                    }
                }
                st.counters["rows"] = double(d.later.visibleCount());
                st.counters["marked"] = double(marked);
                d.later.setFilter(nullptr);
            }));
    }
    registerHistory(d, p);
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<int> scales = bench::takeScalesArgument(argc, argv, {1, 10});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    std::vector<std::unique_ptr<Dataset>> datasets;
    for (const int scale : scales)
        datasets.push_back(prepare(scale));
    for (auto &d : datasets)
        registerScale(*d);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
