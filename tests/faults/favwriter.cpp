// SPDX-License-Identifier: MIT
// A small writer process for the fault tests, which kill it or run it under a file-size limit
// and then look at what is left on disk.
//
//   ovrika-favwriter PATH                rewrites a favourites file in a tight loop, alternating
//                                        between two lists, until it is killed; prints "ready"
//                                        once the first list is on disk
//   ovrika-favwriter list PATH N         writes a favourites list of N entries once
//   ovrika-favwriter settings PATH AND|OR  sets General/andor once
//
// The one-shot modes exit 0 when the write reported success and 1 when it reported failure.
#include "userstate/listfile.h"
#include "userstate/settingsfile.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

QStringList favourites(int n, const char *prefix)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << QStringLiteral("%1(Id.%2, Kol.1)").arg(QLatin1StringView(prefix)).arg(i);
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("list"))
        return ovrika::writeListFile(args[1], favourites(args[2].toInt(), "Czas.")).ok ? 0 : 1;
    if (args.size() == 3 && args[0] == QLatin1String("settings"))
        return ovrika::writeAndOrSetting(args[1], args[2] == QLatin1String("AND")).ok ? 0 : 1;
    if (args.size() != 1) return 2;

    const QString path = args[0];
    QStringList a = favourites(3000, "Czas.");
    QStringList b;
    for (int i = 0; i < 1000; ++i)
        b << QStringLiteral("Konf.(Lp.%1)").arg(i);
    for (unsigned n = 0;; ++n) {
        if (!ovrika::writeListFile(path, (n % 2) ? b : a).ok) return 1;
        if (n == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
