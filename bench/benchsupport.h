// SPDX-License-Identifier: MIT
#pragma once

// What the benchmark programs share: where the generated catalogues are, how resident memory
// is read, and the settings every benchmark gets.

#include <benchmark/benchmark.h>

#include <QString>

#include <vector>

namespace ovrika::bench {

// The bench data folder: $OVRIKA_BENCH_DATA when that variable is set, else the build tree's
// bench-data.
QString dataRoot();
// The folder holding the generated catalogue of the given scale: dataRoot()/scaleN.
QString catalogueDir(int scale);
// True when the folder holds all three catalogue text files.
bool hasCatalogue(const QString &dir);

// Resident memory of this process in bytes, from /proc/self/statm (0 where that is missing).
qint64 residentBytes();

// Microseconds, and a "min" statistic beside the usual mean, median and spread. The table reads
// the CPU time of the measuring thread, minimum over repetitions: on a shared machine a busy
// neighbour stretches wall-clock time and every disturbance only adds time, so the fastest
// repetition of the thread's own time is the one nearest the code's cost.
benchmark::internal::Benchmark *configure(benchmark::internal::Benchmark *b);

// The scales named by a --scales=1,10 argument (removed from argv); defaults when absent.
std::vector<int> takeScalesArgument(int &argc, char **argv, std::vector<int> defaults);

} // namespace ovrika::bench
