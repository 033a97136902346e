// SPDX-License-Identifier: MIT
// ovrika-cli: the catalogue from the command line, for scripts and for those who maintain the
// catalogue files. It reads a folder with the same code as the application.
//
//   ovrika-cli query [DIR|EDITION] [options]
//                                      the result rows, one per line, tab-separated
//   ovrika-cli check [DIR|EDITION]     every problem of the three text files
//   ovrika-cli build-cache DIR OUT     the binary cache of DIR's text files
//   ovrika-cli import SOURCE... [--into DIR]
//                                      the ministry's list (XLSX or CSV) as a new edition
//   ovrika-cli editions [list|use NAME|remove NAME]
//                                      the user's editions; "sample" is the program's own

#include "catalogue/cachefile.h"
#include "catalogue/disciplinenames.h"
#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "catalogue/recordfilter.h"
#include "import/catalogueimport.h"
#include "tools/cli/editionscli.h"
#include "userstate/listfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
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
    "  ovrika-cli query [DIR|EDITION] [--type czasopisma|konferencje|wszystko|ulubione] [--from "
    "N]\n"
    "                       [--to N] [--discipline CODE]... [--and] [--search TEXT]\n"
    "                       [--sort none|asc|desc] [--favourites FILE] [--limit N] [--count]\n"
    "                       [--format tsv|csv]\n"
    "  ovrika-cli check [DIR|EDITION]\n"
    "  ovrika-cli build-cache DIR OUT\n"
    "  ovrika-cli import SOURCE... [--into DIR] [--label TEXT] [--drop-unknown]\n"
    "                    [--builtin-disciplines]\n"
    "  ovrika-cli editions [list | use NAME | remove NAME]\n";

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

// Tabs and line breaks inside a field would break the one-row-per-line output, and any other
// control character from a catalogue file could drive the terminal that shows it (set its title,
// clear the screen): each becomes \xHH, the code point in two hex digits.
QString escaped(QStringView text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            s += u"\\\\";
            break;
        case u'\t':
            s += u"\\t";
            break;
        case u'\n':
            s += u"\\n";
            break;
        case u'\r':
            s += u"\\r";
            break;
        default:
            if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
                s += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
            else
                s += c;
        }
    }
    return s;
}

// One field of RFC 4180 CSV. Control characters would reach a terminal or a spreadsheet's
// formula bar as they are; the catalogue's own files never hold line breaks, so none is lost.
QString csvField(QStringView text)
{
    QString s;
    s.reserve(text.size() + 2);
    bool quote = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        quote = quote || u == u',' || u == u'"';
        if (u == u'"') s += u'"';
        const bool control = (u < 0x20 && u != u'\t') || (u >= 0x7F && u < 0xA0);
        s += control ? QChar(QChar::ReplacementCharacter) : c;
    }
    return quote ? u'"' + s + u'"' : s;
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

// With a byte-order mark, so that a spreadsheet takes the text for UTF-8, a header row, and the
// discipline names after the codes.
void printCsv(const MemTable &source, qsizetype rows, const DisciplineNames &names)
{
    QStringList fields;
    for (int f = 0; f <= int(Field::Detail); ++f)
        fields.append(fieldName(Field(f)));
    fields.append(QStringLiteral("Nazwy dyscyplin"));
    out() << QChar(0xFEFF) << fields.join(u',') << "\r\n";
    for (qsizetype i = 0; i < rows; ++i) {
        const qsizetype row = source.visibleRow(i);
        fields.clear();
        for (int f = 0; f <= int(Field::Detail); ++f)
            fields.append(csvField(source.text(row, Field(f))));
        fields.append(
            csvField(names.namesOf(source.textValue(row, Field::Dyscypliny)).join(u"; ")));
        out() << fields.join(u',') << "\r\n";
    }
}

// Parses one command's arguments (without the command word). Usage problems become the
// messages and exit code our callers and scripts expect.
std::optional<int> parseArguments(QCommandLineParser &parser, const QStringList &args)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    if (parser.parse(QStringList{QStringLiteral("ovrika-cli")} + args)) return std::nullopt;
    if (!parser.unknownOptionNames().isEmpty())
        return usage(
            QStringLiteral("unknown option: --%1").arg(parser.unknownOptionNames().first()));
    // Qt's text is "Missing value after '--x'."; we name the option our way.
    static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
    const QRegularExpressionMatch m = quoted.match(parser.errorText());
    return usage(m.hasMatch() ? QStringLiteral("%1 needs a value").arg(m.captured(1))
                              : parser.errorText());
}

QCommandLineOption valueOption(const char *name, const char *valueName)
{
    return QCommandLineOption(QString::fromLatin1(name), QString(), QString::fromLatin1(valueName));
}

int query(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption typeOpt = valueOption("type", "TYPE");
    const QCommandLineOption fromOpt = valueOption("from", "N");
    const QCommandLineOption toOpt = valueOption("to", "N");
    const QCommandLineOption disciplineOpt = valueOption("discipline", "CODE");
    const QCommandLineOption andOpt(QStringLiteral("and"));
    const QCommandLineOption searchOpt = valueOption("search", "TEXT");
    const QCommandLineOption sortOpt = valueOption("sort", "ORDER");
    const QCommandLineOption favouritesOpt = valueOption("favourites", "FILE");
    const QCommandLineOption limitOpt = valueOption("limit", "N");
    const QCommandLineOption countOpt(QStringLiteral("count"));
    const QCommandLineOption formatOpt = valueOption("format", "FORMAT");
    parser.addOptions({typeOpt, fromOpt, toOpt, disciplineOpt, andOpt, searchOpt, sortOpt,
                       favouritesOpt, limitOpt, countOpt, formatOpt});
    if (const auto rc = parseArguments(parser, args)) return *rc;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return usage(QStringLiteral("unknown argument: %1").arg(positional.at(1)));
    QString problem;
    const std::optional<QString> found = cli::catalogueDirFor(positional.value(0), &problem);

    FilterInputs in;
    if (parser.isSet(typeOpt)) {
        static const QStringList types{QStringLiteral("czasopisma"), QStringLiteral("konferencje"),
                                       QStringLiteral("wszystko"), QStringLiteral("ulubione")};
        in.type = int(types.indexOf(parser.value(typeOpt)));
        if (in.type < 0)
            return usage(QStringLiteral("unknown type: %1").arg(parser.value(typeOpt)));
    }
    for (const auto &[opt, bound] :
         {std::pair{&fromOpt, &in.ovrOd}, std::pair{&toOpt, &in.ovrDo}}) {
        if (!parser.isSet(*opt)) continue;
        const auto n = intArg(parser.value(*opt));
        if (!n)
            return usage(QStringLiteral("--%1 needs an integer: %2")
                             .arg(opt->names().first(), parser.value(*opt)));
        *bound = *n;
    }
    in.checked = parser.values(disciplineOpt);
    in.andMode = parser.isSet(andOpt);
    in.search = parser.value(searchOpt);
    int sort = 0;
    if (parser.isSet(sortOpt)) {
        static const QStringList sorts{QStringLiteral("none"), QStringLiteral("asc"),
                                       QStringLiteral("desc")};
        sort = int(sorts.indexOf(parser.value(sortOpt)));
        if (sort < 0) return usage(QStringLiteral("unknown sort: %1").arg(parser.value(sortOpt)));
    }
    bool csv = false;
    if (parser.isSet(formatOpt)) {
        const QString format = parser.value(formatOpt);
        if (format != u"tsv" && format != u"csv")
            return usage(QStringLiteral("unknown format: %1").arg(format));
        csv = format == u"csv";
    }
    qint64 limit = -1;
    if (parser.isSet(limitOpt)) {
        const auto n = intArg(parser.value(limitOpt));
        if (!n || *n < 0)
            return usage(
                QStringLiteral("--limit needs a number of rows: %1").arg(parser.value(limitOpt)));
        limit = *n;
    }
    const bool countOnly = parser.isSet(countOpt);
    const QString favouritesFile = parser.value(favouritesOpt);
    if (!found) return usage(problem);
    const QString dir = *found;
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
    DisciplineNames names;
    cb.disciplines = [&](const QList<Discipline> &list) { names = DisciplineNames(list); };
    readCatalogue(dir, source, cb);
    source.setIndexFieldNames(sortIndexFieldNames(sort));
    source.rebuild();

    if (countOnly) {
        out() << source.visibleCount() << "\n";
        return kExitOk;
    }
    const qsizetype n =
        limit < 0 ? source.visibleCount() : qMin<qsizetype>(limit, source.visibleCount());
    if (csv) {
        printCsv(source, n, names);
        return kExitOk;
    }
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype row = source.visibleRow(i);
        QStringList fields;
        for (int f = 0; f <= int(Field::Detail); ++f)
            fields.append(escaped(source.text(row, Field(f))));
        out() << fields.join(u'\t') << "\n";
    }
    return kExitOk;
}

int check(const QStringList &arguments)
{
    QCommandLineParser parser;
    if (const auto rc = parseArguments(parser, arguments)) return *rc;
    const QStringList args = parser.positionalArguments();
    if (args.size() > 1) return usage(QStringLiteral("check needs exactly one folder"));
    QString problem;
    const std::optional<QString> dir = cli::catalogueDirFor(args.value(0), &problem);
    if (!dir) return usage(problem);
    const CatalogueCheck result = checkCatalogue(*dir);
    // A reason may quote a field of the file, with whatever it holds.
    for (const CatalogueProblem &p : result.problems)
        out() << p.file << ':' << p.line << ": " << escaped(p.reason) << "\n";
    out() << "disciplines: " << result.disciplines << ", journal rows: " << result.journalRows
          << ", conference rows: " << result.conferenceRows
          << ", problems: " << result.problems.size() << "\n";
    return result.problems.isEmpty() ? kExitOk : kExitProblems;
}

int buildCache(const QStringList &arguments)
{
    QCommandLineParser parser;
    if (const auto rc = parseArguments(parser, arguments)) return *rc;
    const QStringList args = parser.positionalArguments();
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

int importCommand(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption intoOpt = valueOption("into", "DIR");
    const QCommandLineOption labelOpt = valueOption("label", "TEXT");
    const QCommandLineOption dropOpt(QStringLiteral("drop-unknown"));
    const QCommandLineOption builtinOpt(QStringLiteral("builtin-disciplines"));
    parser.addOptions({intoOpt, labelOpt, dropOpt, builtinOpt});
    if (const auto rc = parseArguments(parser, args)) return *rc;
    ImportOptions options;
    options.label = parser.value(labelOpt);
    options.dropUnknown = parser.isSet(dropOpt);
    options.builtinDisciplines = parser.isSet(builtinOpt);
    options.sources = parser.positionalArguments();
    if (options.sources.isEmpty())
        return usage(QStringLiteral("import needs at least one source file"));
    const QString into = parser.value(intoOpt);
    if (parser.isSet(intoOpt) && !folderExists(into))
        return usage(QStringLiteral("no such folder: %1").arg(into));
    return cli::runImport(options, into, out(), err());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage(QStringLiteral("missing command"));
    const QString command = args.takeFirst();
    int rc = kExitUsage;
    if (command == u"query")
        rc = query(args);
    else if (command == u"check")
        rc = check(args);
    else if (command == u"build-cache")
        rc = buildCache(args);
    else if (command == u"import")
        rc = importCommand(args);
    else if (command == u"editions")
        rc = cli::runEditions(args, out(), err(), usage);
    else
        rc = usage(QStringLiteral("unknown command: %1").arg(command));
    out().flush();
    err().flush();
    return rc;
}
