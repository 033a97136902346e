// ovrika-cli: the catalogue from the command line, for scripts and for those who maintain the
// catalogue files. It reads a folder with the same code as the application.
//
//   ovrika-cli query DIR [options]     the result rows, one per line, tab-separated
//   ovrika-cli check DIR               every problem of the three text files
//   ovrika-cli build-cache DIR OUT     the binary cache of DIR's text files

#include "catalogue/cachefile.h"
#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "catalogue/recordfilter.h"
#include "userstate/listfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <optional>

using namespace ovrika;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitProblems = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage:\n"
    "  ovrika-cli query DIR [--type czasopisma|konferencje|wszystko|ulubione] [--from N]\n"
    "                       [--to N] [--discipline CODE]... [--and] [--search TEXT]\n"
    "                       [--sort none|asc|desc] [--favourites FILE] [--limit N] [--count]\n"
    "  ovrika-cli check DIR\n"
    "  ovrika-cli build-cache DIR OUT\n";

QTextStream &out()
{
    static QTextStream s(stdout);
    s.setEncoding(QStringConverter::Utf8);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    s.setEncoding(QStringConverter::Utf8);
    return s;
}

int usage(const QString &problem)
{
    err() << "ovrika-cli: " << problem << "\n" << kUsage;
    err().flush();
    return kExitUsage;
}

// Tabs and line breaks inside a field would break the one-row-per-line output.
QString escaped(QStringView text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': s += u"\\\\"; break;
        case u'\t': s += u"\\t"; break;
        case u'\n': s += u"\\n"; break;
        case u'\r': s += u"\\r"; break;
        default: s += c;
        }
    }
    return s;
}

bool folderExists(const QString &dir)
{
    return QFileInfo(dir).isDir();
}

std::optional<qint32> intArg(const QString &text)
{
    bool ok = false;
    const qint32 v = text.toInt(&ok);
    return ok ? std::optional<qint32>(v) : std::nullopt;
}

int query(const QStringList &args)
{
    if (args.isEmpty())
        return usage(QStringLiteral("query needs a folder"));
    const QString dir = args.first();
    FilterInputs in;
    int sort = 0;
    qint64 limit = -1;
    bool countOnly = false;
    QString favouritesFile;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args.at(++i);
        };
        if (a == u"--and") {
            in.andMode = true;
        } else if (a == u"--count") {
            countOnly = true;
        } else if (a == u"--type" || a == u"--from" || a == u"--to" || a == u"--discipline" ||
                   a == u"--search" || a == u"--sort" || a == u"--favourites" || a == u"--limit") {
            const auto v = value();
            if (!v)
                return usage(QStringLiteral("%1 needs a value").arg(a));
            if (a == u"--type") {
                static const QStringList types{QStringLiteral("czasopisma"),
                                               QStringLiteral("konferencje"),
                                               QStringLiteral("wszystko"),
                                               QStringLiteral("ulubione")};
                in.type = int(types.indexOf(*v));
                if (in.type < 0)
                    return usage(QStringLiteral("unknown type: %1").arg(*v));
            } else if (a == u"--from" || a == u"--to") {
                const auto n = intArg(*v);
                if (!n)
                    return usage(QStringLiteral("%1 needs an integer: %2").arg(a, *v));
                (a == u"--from" ? in.ovrOd : in.ovrDo) = *n;
            } else if (a == u"--discipline") {
                in.checked.append(*v);
            } else if (a == u"--search") {
                in.search = *v;
            } else if (a == u"--sort") {
                static const QStringList sorts{QStringLiteral("none"), QStringLiteral("asc"),
                                               QStringLiteral("desc")};
                sort = int(sorts.indexOf(*v));
                if (sort < 0)
                    return usage(QStringLiteral("unknown sort: %1").arg(*v));
            } else if (a == u"--favourites") {
                favouritesFile = *v;
            } else {
                const auto n = intArg(*v);
                if (!n || *n < 0)
                    return usage(QStringLiteral("--limit needs a number of rows: %1").arg(*v));
                limit = *n;
            }
        } else {
            return usage(QStringLiteral("unknown option: %1").arg(a));
        }
    }
    if (!folderExists(dir))
        return usage(QStringLiteral("no such folder: %1").arg(dir));
    if (!favouritesFile.isEmpty()) {
        const ListReadResult favs = readListFile(favouritesFile);
        if (!favs.ok) {
            err() << "ovrika-cli: cannot read the favourites file " << favouritesFile << ": "
                  << favs.error << "\n";
            err().flush();
            return kExitUsage;
        }
        in.favourites = favs.entries;
    }

    MemTable source;
    RecordFilter filter(in);
    source.setFilter(&filter);
    ReaderCallbacks cb;
    cb.failure = [](const QString &message) {
        err() << message << "\n";
        err().flush();
    };
    readCatalogue(dir, source, cb);
    source.setIndexFieldNames(sortIndexFieldNames(sort));
    source.rebuild();

    if (countOnly) {
        out() << source.visibleCount() << "\n";
        return kExitOk;
    }
    const qsizetype n = limit < 0 ? source.visibleCount() : qMin<qsizetype>(limit, source.visibleCount());
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype row = source.visibleRow(i);
        QStringList fields;
        for (int f = 0; f <= int(Field::Detail); ++f)
            fields.append(escaped(source.text(row, Field(f))));
        out() << fields.join(u'\t') << "\n";
    }
    return kExitOk;
}

int check(const QStringList &args)
{
    if (args.size() != 1)
        return usage(QStringLiteral("check needs exactly one folder"));
    if (!folderExists(args.first()))
        return usage(QStringLiteral("no such folder: %1").arg(args.first()));
    const CatalogueCheck result = checkCatalogue(args.first());
    for (const CatalogueProblem &p : result.problems)
        out() << p.file << ':' << p.line << ": " << p.reason << "\n";
    out() << "disciplines: " << result.disciplines << ", journal rows: " << result.journalRows
          << ", conference rows: " << result.conferenceRows << ", problems: "
          << result.problems.size() << "\n";
    return result.problems.isEmpty() ? kExitOk : kExitProblems;
}

int buildCache(const QStringList &args)
{
    if (args.size() != 2)
        return usage(QStringLiteral("build-cache needs a folder and an output file"));
    if (!folderExists(args.first()))
        return usage(QStringLiteral("no such folder: %1").arg(args.first()));
    MemTable source;
    source.setFiltered(false);
    bool failed = false;
    ReaderCallbacks cb;
    cb.failure = [&](const QString &message) {
        failed = true;
        err() << message << "\n";
    };
    readCatalogue(args.first(), source, cb, /*useCache=*/false);
    const CacheResult saved = saveCache(source, args.at(1));
    if (!saved.ok) {
        err() << "ovrika-cli: cannot write " << args.at(1) << ": " << saved.error << "\n";
        return kExitProblems;
    }
    out() << "rows: " << source.rowCount() << "\n";
    return failed ? kExitProblems : kExitOk;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage(QStringLiteral("missing command"));
    const QString command = args.takeFirst();
    int rc = kExitUsage;
    if (command == u"query")
        rc = query(args);
    else if (command == u"check")
        rc = check(args);
    else if (command == u"build-cache")
        rc = buildCache(args);
    else
        rc = usage(QStringLiteral("unknown command: %1").arg(command));
    out().flush();
    err().flush();
    return rc;
}
