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
#include "clitext.h"
#include "diffreport.h"
#include "export/resultexport.h"
#include "help.h"
#include "historyreport.h"
#include "import/catalogueimport.h"
#include "import/editiondate.h"
#include "import/editions.h"
#include "tools/cli/editionscli.h"
#include "userstate/listfile.h"
#include "userstate/userfiles.h"
#include "userstate/versionfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <new>
#include <optional>

using namespace ovrika;
using ovrika::cli::escaped;

namespace {

// Runs one command per process: main takes the first word, hands the rest to that command's
// function and returns its result as the exit code. The commands that take options declare them
// first, pass the arguments through parseArguments, check the values and only then read or write
// catalogue data. Results go to out() and messages to err(), two shared buffered streams that main
// flushes at the end. Code that writes to stdout by another route has to flush out() first.
constexpr int kExitOk = 0;
// The command line was understood, but the work failed or, for check, the files have problems.
constexpr int kExitProblems = 1;
// Also the result when a favourites file cannot be read, in query and in diff.
constexpr int kExitUsage = 2;

// One stream for the whole program, created at first use. Text can wait in its buffer until a
// flush, so a second QTextStream on stdout could print out of order.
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

// Returns the exit code so that a caller can report and leave in one statement. runEditions
// receives this function as an argument and so reports its usage errors in the same form.
int usage(const QString &problem)
{
    err() << "ovrika-cli: " << problem << "\n" << cli::synopsis();
    err().flush();
    return kExitUsage;
}

bool folderExists(const QString &dir)
{
    return QFileInfo(dir).isDir();
}

// toInt gives 0 on failure, so the flag is what tells "0" from bad input. "12x", an empty text and
// a number beyond 32 bits all give nullopt.
std::optional<qint32> intArg(const QString &text)
{
    bool ok = false;
    const qint32 v = text.toInt(&ok);
    return ok ? std::optional<qint32>(v) : std::nullopt;
}

// CSV or XLSX, as the window exports them: to FILE when one is given, else (CSV only) to
// standard output.
int writeExport(const MemTable &source, qsizetype rows, const DisciplineNames &names,
                const QString &dir, ExportFormat format, const QString &file)
{
    ExportRows job;
    job.table = &source;
    // rows counts from the top of the visible order, and the caller has already applied --limit to
    // it.
    job.rows = visibleRows(source, rows);
    job.names = names;
    // A version file that cannot be read does not stop the export; the sheet name is then made
    // from an empty text and today's date.
    const TextReadResult version = readVersionFile(QDir(dir).filePath(UserFiles::kVersionFile));
    job.sheetName = xlsxSheetName(version.ok ? version.text : QString(), QDate::currentDate());
    ExportResult result;
    // The format is not looked at here because query has already refused xlsx without a file.
    if (file.isEmpty()) {
        // QFile keeps its own buffer over the same stdout, so anything still waiting in out() has
        // to leave first. Closing a QFile opened on a FILE handle only flushes it, which keeps
        // stdout open for main's last flush.
        out().flush();
        QFile stdOut;
        if (!stdOut.open(stdout, QIODevice::WriteOnly)) return kExitProblems;
        result = writeCsv(job, stdOut);
    } else {
        result = exportToFile(job, format, file);
    }
    // Tested ahead of the general failure because the user can act on it: the message gives the
    // sheet's limit and points to CSV.
    if (result.status == ExportResult::Status::TooManyRows) {
        err() << "ovrika-cli: wierszy jest więcej, niż mieści arkusz (" << kMaxXlsxRows
              << "); użyj --format csv\n";
        return kExitProblems;
    }
    if (!result.ok()) {
        err() << "ovrika-cli: "
              << (file.isEmpty() ? QStringLiteral("nie można zapisać wyniku na standardowe wyjście")
                                 : QStringLiteral("nie można zapisać pliku %1").arg(file))
              << ": " << result.detail << "\n";
        return kExitProblems;
    }
    return kExitOk;
}

// Parses one command's arguments (without the command word). Usage problems become the
// messages and exit code our callers and scripts expect.
std::optional<int> parseArguments(QCommandLineParser &parser, const QStringList &args)
{
    // Makes "-label" mean "--label" instead of a run of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Lets options follow the folder, as in "query DIR --count".
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // "ovrika-cli import --help" is how one asks about a command; the parser tells it from a
    // value ("--search -h" searches for "-h").
    const QCommandLineOption helpOpt(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    // The parser must already hold the command's own options when it arrives here, since parsing
    // follows at once.
    parser.addOption(helpOpt);
    // The parser takes the first entry for the program name and skips it. Without the added name
    // the command's first real argument would be lost.
    if (parser.parse(QStringList{QStringLiteral("ovrika-cli")} + args)) {
        // An empty result tells the command to go on; a number tells it to return that exit code
        // at once, as after --help.
        if (!parser.isSet(helpOpt)) return std::nullopt;
        out() << cli::helpText();
        return kExitOk;
    }
    if (!parser.unknownOptionNames().isEmpty())
        return usage(
            QStringLiteral("unknown option: --%1").arg(parser.unknownOptionNames().first()));
    // Qt's text is "Missing value after '--x'."; we name the option our way.
    static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
    // For "Missing value after '--limit'." this captures "--limit" and gives "--limit needs a
    // value". A text without quotes is passed on as it is.
    const QRegularExpressionMatch m = quoted.match(parser.errorText());
    return usage(m.hasMatch() ? QStringLiteral("%1 needs a value").arg(m.captured(1))
                              : parser.errorText());
}

QCommandLineOption valueOption(const char *name, const char *valueName)
{
    return QCommandLineOption(QString::fromLatin1(name), QString(), QString::fromLatin1(valueName));
}

// Works in three stages: settle the folder and check the options, read the catalogue through a
// filter made from them, then print a count, an export or TSV lines. When the folder cannot be
// resolved, the message waits in problem until the option values have been checked, so a wrong
// option is reported first.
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
    const QCommandLineOption outputOpt = valueOption("output", "FILE");
    const QCommandLineOption onOpt = valueOption("on", "DATE");
    parser.addOptions({typeOpt, fromOpt, toOpt, disciplineOpt, andOpt, searchOpt, sortOpt,
                       favouritesOpt, limitOpt, countOpt, formatOpt, outputOpt, onOpt});
    if (const auto rc = parseArguments(parser, args)) return *rc;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return usage(QStringLiteral("unknown argument: %1").arg(positional.at(1)));
    QString problem;
    std::optional<QString> found;
    if (parser.isSet(onOpt)) {
        // The edition in force that day, read without making it current.
        if (!positional.isEmpty()) return usage(QStringLiteral("--on takes no DIR or EDITION"));
        const std::optional<QDate> date = parseUserDate(parser.value(onOpt));
        if (!date)
            return usage(QStringLiteral("not a date (YYYY-MM-DD): %1").arg(parser.value(onOpt)));
        const std::optional<EditionInfo> edition =
            cli::editionOnDate(EditionStore(defaultDataFolder()), *date, &problem);
        // No edition for a well-formed date is a failed request and not a usage error, so the
        // synopsis is not printed.
        if (!edition) {
            err() << "ovrika-cli: " << problem << "\n";
            return kExitProblems;
        }
        found = edition->folder;
    } else {
        // value(0) gives an empty string when no argument was passed, and catalogueDirFor is
        // called with that.
        found = cli::catalogueDirFor(positional.value(0), &problem);
    }

    FilterInputs in;
    if (parser.isSet(typeOpt)) {
        static const QStringList types{QStringLiteral("czasopisma"), QStringLiteral("konferencje"),
                                       QStringLiteral("wszystko"), QStringLiteral("ulubione")};
        // The position in the list is the value the filter gets: "czasopisma" is 0 and "ulubione"
        // is 3. The list must keep the order that FilterInputs expects. An unknown word gives -1.
        in.type = int(types.indexOf(parser.value(typeOpt)));
        if (in.type < 0)
            return usage(QStringLiteral("unknown type: %1").arg(parser.value(typeOpt)));
    }
    // Each option is paired with the address of its bound, so one loop checks both and the message
    // can name the option. A bound that was not given keeps its default.
    for (const auto &[opt, bound] :
         {std::pair{&fromOpt, &in.ovrOd}, std::pair{&toOpt, &in.ovrDo}}) {
        if (!parser.isSet(*opt)) continue;
        const auto n = intArg(parser.value(*opt));
        if (!n)
            return usage(QStringLiteral("--%1 needs an integer: %2")
                             .arg(opt->names().first(), parser.value(*opt)));
        *bound = *n;
    }
    // values() collects every use, so --discipline can be repeated to select several codes.
    in.checked = parser.values(disciplineOpt);
    in.andMode = parser.isSet(andOpt);
    in.search = parser.value(searchOpt);
    int sort = 0;
    if (parser.isSet(sortOpt)) {
        static const QStringList sorts{QStringLiteral("none"), QStringLiteral("asc"),
                                       QStringLiteral("desc")};
        // As with the types, the position is the meaning: it goes to sortOrderAt below, and "none"
        // at 0 is also the default.
        sort = int(sorts.indexOf(parser.value(sortOpt)));
        if (sort < 0) return usage(QStringLiteral("unknown sort: %1").arg(parser.value(sortOpt)));
    }
    const QString format =
        parser.isSet(formatOpt) ? parser.value(formatOpt) : QStringLiteral("tsv");
    if (format != u"tsv" && format != u"csv" && format != u"xlsx")
        return usage(QStringLiteral("unknown format: %1").arg(format));
    const QString outputFile = parser.value(outputOpt);
    if (format == u"xlsx" && outputFile.isEmpty())
        return usage(QStringLiteral("--format xlsx needs --output FILE"));
    // Asks whether the option was given and not whether it has a value, so an empty --output is
    // refused for tsv too.
    if (format == u"tsv" && parser.isSet(outputOpt))
        return usage(QStringLiteral("--output needs --format csv or xlsx"));
    // -1 stands for no limit, which leaves 0 as a real limit that prints no rows.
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
    // The folder problem held back from above is reported here, before found is dereferenced.
    if (!found) return usage(problem);
    const QString dir = *found;
    // An empty file name counts as no favourites file. The read has to come before the filter is
    // built, because the filter is made from in, favourites included.
    if (!favouritesFile.isEmpty()) {
        const ListReadResult favs = readListFile(favouritesFile);
        if (!favs.ok) {
            err() << "ovrika-cli: nie można odczytać pliku ulubionych " << favouritesFile << ": "
                  << favs.error << "\n";
            err().flush();
            return kExitUsage;
        }
        in.favourites = favs.entries;
    }

    MemTable source;
    RecordFilter filter(in);
    // Set before readCatalogue, so the filter is in place when rows arrive. The table gets only a
    // pointer, so the filter must live as long as the table is used.
    source.setFilter(&filter);
    ReaderCallbacks cb;
    // A failure is only printed here. The rows that were read still go out, and the exit code does
    // not change because of it.
    cb.failure = [](const QString &message) {
        err() << message << "\n";
        err().flush();
    };
    DisciplineNames names;
    // The names arrive during the read and are used only by writeExport, for CSV and XLSX.
    cb.disciplines = [&](const QList<Discipline> &list) { names = DisciplineNames(list); };
    readCatalogue(dir, source, cb);
    // The sort fields have to be set before rebuild(), and the visible count and order are asked
    // for only after it.
    source.setIndexFieldNames(sortIndexFieldNames(sortOrderAt(sort)));
    source.rebuild();

    // Counts all visible rows and ignores --limit: with 500 matches, "--limit 10 --count" prints
    // 500.
    if (countOnly) {
        out() << source.visibleCount() << "\n";
        return kExitOk;
    }
    // A limit above the number of matches is cut down to it, so visibleRow is not asked for a
    // position past the end: limit 10 with 3 matches gives 3.
    const qsizetype n =
        limit < 0 ? source.visibleCount() : qMin<qsizetype>(limit, source.visibleCount());
    if (format != u"tsv")
        return writeExport(source, n, names, dir,
                           format == u"xlsx" ? ExportFormat::Xlsx : ExportFormat::Csv, outputFile);
    for (qsizetype i = 0; i < n; ++i) {
        // i is a place in the sorted, filtered order; the table is read by its own row number,
        // which this looks up.
        const qsizetype row = source.visibleRow(i);
        QStringList fields;
        // The columns are the Field values from 0 through Detail, in the order of the enum.
        // Reordering the enum, or adding a value before Detail, changes the output that scripts
        // read.
        for (int f = 0; f <= int(Field::Detail); ++f)
            fields.append(escaped(source.text(row, Field(f))));
        out() << fields.join(u'\t') << "\n";
    }
    return kExitOk;
}

// Prints a line for each problem and then the totals. The totals come even when nothing is wrong,
// so the last line is the summary and the exit code tells whether problems were found.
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
    out() << "dyscypliny: " << result.disciplines << ", wiersze czasopism: " << result.journalRows
          << ", wiersze konferencji: " << result.conferenceRows
          << ", problemy: " << result.problems.size() << "\n";
    return result.problems.isEmpty() ? kExitOk : kExitProblems;
}

// Takes plain folders only; the argument does not go through catalogueDirFor, so an edition's name
// is not resolved here.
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
    // A read failure does not stop the command. The cache is still written from what the table
    // holds, and the flag turns the exit code into kExitProblems at the end.
    cb.failure = [&](const QString &message) {
        failed = true;
        err() << message << "\n";
    };
    // The cache is left out of the read so that the new one comes from the text files and not from
    // an earlier cache in the same folder.
    readCatalogue(args.first(), source, cb, /*useCache=*/false);
    const CacheResult saved = saveCache(source, args.at(1));
    if (!saved.ok) {
        err() << "ovrika-cli: nie można zapisać pliku " << args.at(1) << ": " << saved.error
              << "\n";
        return kExitProblems;
    }
    out() << "wiersze: " << source.rowCount() << "\n";
    return failed ? kExitProblems : kExitOk;
}

// Only gathers and checks the options. The import itself, its output and its exit code come from
// runImport.
int importCommand(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption intoOpt = valueOption("into", "DIR");
    const QCommandLineOption labelOpt = valueOption("label", "TEXT");
    const QCommandLineOption dropOpt(QStringLiteral("drop-unknown"));
    const QCommandLineOption builtinOpt(QStringLiteral("builtin-disciplines"));
    const QCommandLineOption validFromOpt = valueOption("valid-from", "DATE");
    parser.addOptions({intoOpt, labelOpt, dropOpt, builtinOpt, validFromOpt});
    if (const auto rc = parseArguments(parser, args)) return *rc;
    ImportOptions options;
    options.label = parser.value(labelOpt);
    // Without the option validFrom keeps its default, so a missing date and a malformed one are
    // treated differently.
    if (parser.isSet(validFromOpt)) {
        const std::optional<QDate> date = parseUserDate(parser.value(validFromOpt));
        if (!date)
            return usage(
                QStringLiteral("not a date (YYYY-MM-DD): %1").arg(parser.value(validFromOpt)));
        options.validFrom = *date;
    }
    options.dropUnknown = parser.isSet(dropOpt);
    options.builtinDisciplines = parser.isSet(builtinOpt);
    options.sources = parser.positionalArguments();
    if (options.sources.isEmpty())
        return usage(QStringLiteral("import needs at least one source file"));
    const QString into = parser.value(intoOpt);
    // Tests isSet, so an empty --into is refused, while leaving the option out passes an empty
    // string on to runImport. The message tells a file from a path that does not exist.
    if (parser.isSet(intoOpt) && !folderExists(into))
        return usage(QFileInfo::exists(into)
                         ? QStringLiteral("%1 to plik, a nie folder").arg(escaped(into))
                         : QStringLiteral("nie ma folderu %1").arg(escaped(into)));
    return cli::runImport(options, into, out(), err());
}

// A header row and rows as the tool's TSV (escaped) or CSV (RFC 4180 with a byte-order mark).
void printRows(const QStringList &header, const QList<QStringList> &rows, bool csv)
{
    // Written once, ahead of the header row, so it is the first thing in the output.
    if (csv) out() << QChar(0xFEFF);
    // The header goes through the same loop as the data and so gets the same escaping and
    // separators; six rows print as seven lines.
    for (const QStringList &fields : QList<QStringList>{header} + rows) {
        QStringList line;
        for (const QString &f : fields)
            line << (csv ? csvField(f) : escaped(f));
        out() << line.join(csv ? u',' : u'\t') << (csv ? "\r\n" : "\n");
    }
}

// The changes between two editions, one line per entry and kind of change, for a researcher's
// first question when a new list appears.
int diffCommand(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption formatOpt = valueOption("format", "FORMAT");
    const QCommandLineOption favouritesOpt = valueOption("favourites", "FILE");
    const QCommandLineOption identifiersOpt(QStringLiteral("by-identifier"));
    parser.addOptions({formatOpt, favouritesOpt, identifiersOpt});
    if (const auto rc = parseArguments(parser, args)) return *rc;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) return usage(QStringLiteral("diff needs two editions"));
    const QString format = parser.value(formatOpt);
    if (!format.isEmpty() && format != u"tsv" && format != u"csv")
        return usage(QStringLiteral("unknown format: %1").arg(format));
    cli::DiffRequest request;
    // Each is an edition's name, "sample" or a folder, as for query.
    QStringList dirs;
    // Both arguments are resolved before anything is compared, and the first that fails ends the
    // command.
    for (const QString &argument : positional) {
        QString problem;
        const std::optional<QString> dir = cli::catalogueDirFor(argument, &problem);
        if (!dir) return usage(problem);
        dirs << *dir;
    }
    // The order of the arguments sets the direction: the first is the state before, the second the
    // state after.
    request.before = dirs.at(0);
    request.after = dirs.at(1);
    // The editions' manifests say how they are numbered; the option says it for folders that
    // have none.
    request.byIdentifier = parser.isSet(identifiersOpt) ||
                           (numberedByIdentifier(dirs.at(0)) && numberedByIdentifier(dirs.at(1)));
    if (parser.isSet(favouritesOpt)) {
        const ListReadResult favs = readListFile(parser.value(favouritesOpt));
        if (!favs.ok) {
            err() << "ovrika-cli: nie można odczytać pliku ulubionych "
                  << parser.value(favouritesOpt) << ": " << favs.error << "\n";
            return kExitUsage;
        }
        // Set apart from the list itself, so an empty favourites file still counts as a
        // restriction.
        request.favouritesOnly = true;
        request.favourites = favs.entries;
    }
    const cli::DiffReport report = cli::diffReport(request);
    if (!report.ok) {
        err() << "ovrika-cli: " << escaped(report.error) << "\n";
        return kExitProblems;
    }
    printRows(report.header, report.rows, format == u"csv");
    // Goes to stderr so that a redirected stdout holds just the table.
    err() << report.summary << "\n";
    return kExitOk;
}

// One journal through every imported edition, for "how many points did it have then".
int historyCommand(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption formatOpt = valueOption("format", "FORMAT");
    parser.addOptions({formatOpt});
    if (const auto rc = parseArguments(parser, args)) return *rc;
    const QStringList positional = parser.positionalArguments();
    // A title with spaces has to be quoted in the shell, because each word would otherwise count
    // as an argument of its own.
    if (positional.size() != 1)
        return usage(QStringLiteral("history needs one title, ISSN or entry number"));
    const QString format = parser.value(formatOpt);
    // An empty format, given or left out, passes and means TSV, since printRows is only told
    // whether the format is csv.
    if (!format.isEmpty() && format != u"tsv" && format != u"csv")
        return usage(QStringLiteral("unknown format: %1").arg(format));
    // Looks in the user's default data folder; unlike query, this command takes no folder or
    // edition.
    const cli::HistoryReport report = cli::historyReport(defaultDataFolder(), positional.first());
    if (!report.ok) {
        err() << "ovrika-cli: " << escaped(report.error) << "\n";
        return kExitProblems;
    }
    printRows(report.header, report.rows, format == u"csv");
    return kExitOk;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before arguments() is called, which is also how the words arrive as QString.
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage(QStringLiteral("missing command"));
    const QString command = args.takeFirst();
    int rc = kExitUsage;
    // Covers help only as the first word. "query --help" reaches parseArguments, and "editions
    // --help" has its own branch below because its words do not go through that parser.
    if (command == u"--help" || command == u"-h") {
        out() << cli::helpText();
        rc = kExitOk;
    } else if (command == u"--version" || command == u"-V") {
        out() << cli::versionText();
        rc = kExitOk;
    } else if (command == u"query")
        rc = query(args);
    else if (command == u"check")
        rc = check(args);
    else if (command == u"build-cache")
        rc = buildCache(args);
    else if (command == u"import")
        rc = importCommand(args);
    else if (command == u"diff")
        rc = diffCommand(args);
    else if (command == u"history")
        rc = historyCommand(args);
    else if (command == u"editions" &&
             (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h")))) {
        // No edition is named so, and the words after "editions" are not options.
        out() << cli::helpText();
        rc = kExitOk;
    } else if (command == u"editions")
        rc = cli::runEditions(args, out(), err(), usage);
    else
        rc = usage(QStringLiteral("unknown command: %1").arg(command));
    // Results leave before messages, so diff's table is out before the summary that waits in
    // err().
    out().flush();
    err().flush();
    return rc;
}
