// Rewrites a favourites file in a tight loop, alternating between two lists, until it is
// killed. The fault tests kill it at random moments and check what is left on disk.
#include "userstate/listfile.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    QStringList a, b;
    for (int i = 0; i < 3000; ++i)
        a << QStringLiteral("Czas.(Id.%1, Kol.1)").arg(i);
    for (int i = 0; i < 1000; ++i)
        b << QStringLiteral("Konf.(Lp.%1)").arg(i);
    for (unsigned n = 0;; ++n) {
        if (!ovrika::writeListFile(path, (n % 2) ? b : a).ok)
            return 1;
    }
}
