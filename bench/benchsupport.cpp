// SPDX-License-Identifier: MIT
#include "benchsupport.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace ovrika::bench {

// Finds the benchmarks' generated data, reads the process's memory use and prepares benchmark
// settings and scales. The folder path and the file check start from one root, which is looked up
// afresh on each call. Nothing here keeps state between calls.
QString dataRoot()
{
    QString root = qEnvironmentVariable("OVRIKA_BENCH_DATA");
    // A variable that is set but empty counts as unset.
    if (root.isEmpty()) root = QStringLiteral(OVRIKA_BENCH_DATA);
    return root;
}

QString catalogueDir(int scale)
{
    return QDir(dataRoot()).filePath(QStringLiteral("scale%1").arg(scale));
}

bool hasCatalogue(const QString &dir)
{
    const QDir d(dir);
    for (const char *name : {"dyscypliny.dat", "czasopisma.dat", "konferencje.dat"}) {
        if (!QFileInfo(d.filePath(QString::fromLatin1(name))).isFile()) return false;
    }
    return true;
}

qint64 residentBytes()
{
    std::FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long long size = 0;
    long long resident = 0;
    const int read = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    if (read != 2) return 0;
    // statm counts pages, not bytes: 2560 resident pages of 4096 bytes give 10485760.
    return resident * qint64(sysconf(_SC_PAGESIZE));
}

benchmark::internal::Benchmark *configure(benchmark::internal::Benchmark *b)
{
    return b->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", [](const std::vector<double> &v) {
            // An empty range has no smallest element to dereference, hence the 0.0.
            return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
        });
}

std::vector<int> takeScalesArgument(int &argc, char **argv, std::vector<int> defaults)
{
    std::vector<int> scales = std::move(defaults);
    const char *prefix = "--scales=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) != 0) continue;
        // The argument replaces the defaults even if nothing in it is usable: "1,x,0,10" gives 1
        // and 10, an empty list gives no scales.
        scales.clear();
        for (const QString &part : QString::fromLocal8Bit(argv[i] + std::strlen(prefix))
                                       .split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int scale = part.toInt(&ok);
            if (ok && scale > 0) scales.push_back(scale);
        }
        // Closes the gap for later argument parsing: with argc 4 and i 1, entries 2 and 3 move to
        // 1 and 2.
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
        break;
    }
    return scales;
}

} // namespace ovrika::bench
