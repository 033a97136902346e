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
//
// The parts: bench_catalogue_sqlite.cpp (the SQLite peer), bench_catalogue_proxy.cpp (the
// proxy-model peer), bench_catalogue_dataset.cpp (the data of one scale and its refresh states),
// bench_catalogue_dump.cpp (--dump); this file holds the benchmarks, --memory and main.

#include "bench_catalogue.h"
#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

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
#include <string>
#include <vector>

namespace ovrika::catalogue_bench {

[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "ovrika_bench_catalogue: %s\n", why.c_str());
    std::exit(1);
}

namespace {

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

} // namespace
} // namespace ovrika::catalogue_bench

using namespace ovrika;
using namespace ovrika::catalogue_bench;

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
