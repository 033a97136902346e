// SPDX-License-Identifier: MIT
#include "editionscli.h"

#include "catalogue/textutil.h"
#include "import/editiondate.h"
#include "import/editions.h"
#include "userstate/userfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <new>

namespace ovrika::cli {

namespace {

// Carries out the import and editions commands and finds the folder a catalogue argument stands
// for. The commands work on an EditionStore over the user's data folder, or over the folder given
// to the import. Results go to out and problems to err, while the returned number is the exit
// status; malformed editions arguments go to the usage callback instead. Switching by name and
// switching by date both end in useAndSay(), so they treat favourites and partial failures alike.
constexpr int kExitOk = 0;
constexpr int kExitProblems = 1;

// The sample catalogue is read from here, so this folder also stands for "no edition of the user's
// own". Qt needs the application object to exist before the call.
QString programDir()
{
    return QCoreApplication::applicationDirPath();
}

FavouritesPlace userFavourites()
{
    return {defaultDocumentsFolder(), programDir()};
}

// The edition already imported from the very bytes of the sources: importing them again would
// only make a copy of it, which looks the same in every list. nullopt when a source cannot be
// read here, or is larger than the import takes; the import then says why.
std::optional<EditionInfo> importedBefore(const ImportOptions &options, const EditionStore &store)
{
    QByteArrayList sha256;
    for (const QString &source : options.sources) {
        // The size is tested first so that an oversized file is not read through just to be
        // hashed. A missing file has size 0 and passes this test; its empty hash then ends the
        // search.
        if (QFileInfo(source).size() > options.limits.sourceBytes) return std::nullopt;
        const QByteArray hash = fileSha256(source);
        if (hash.isEmpty()) return std::nullopt;
        sha256.append(hash);
    }
    return editionImportedFrom(store, sha256);
}

} // namespace

std::optional<QString> catalogueDirFor(const QString &argument, QString *problem)
{
    // The order decides what an ambiguous argument means. An existing folder comes before an
    // edition name, so a folder called "sample" in the working directory hides the program's
    // sample.
    if (argument.isEmpty()) return catalogueFolder(defaultDataFolder(), programDir());
    if (QFileInfo(argument).isDir()) return resolveCatalogueDir(argument);
    if (argument == kSampleEdition) return programDir();
    const QString edition = EditionStore(defaultDataFolder()).folderOf(argument);
    if (!edition.isEmpty()) return edition;
    // Callers may pass a null problem when they need no message.
    if (problem) *problem = QStringLiteral("no such folder: %1").arg(argument);
    return std::nullopt;
}

int runImport(ImportOptions options, const QString &intoDir, QTextStream &out, QTextStream &err)
{
    // True when the import goes into a folder named by the caller. That choice also decides which
    // catalogue supplies the disciplines, whether favourites are touched and whether the hint
    // about switching is printed.
    const bool own = !intoDir.isEmpty();
    const EditionStore store(own ? intoDir : defaultDataFolder());
    // The disciplines file of the catalogue read until now: the new edition's discipline
    // columns are mapped to its lines.
    options.dir = own ? resolveCatalogueDir(intoDir) : catalogueFolder(store.root(), programDir());
    // The sample's disciplines file lacks the newest disciplines; the first edition takes the
    // built-in table, whose codes are the sample's, and later ones take it from their
    // predecessor.
    if (!own && options.dir == programDir()) options.builtinDisciplines = true;
    // Runs before importEdition(), so a repeated import ends with status 1 and writes nothing.
    if (const std::optional<EditionInfo> same = importedBefore(options, store)) {
        err << "ovrika-cli: "
            << (options.sources.size() == 1 ? "ten plik wczytano już" : "te pliki wczytano już")
            << " jako wydanie " << same->name << " („" << escapeControls(same->label)
            << "”); nic nie zapisano.\n";
        // `editions use` switches the user's own editions only.
        if (same->name == store.currentName())
            err << "To wydanie jest bieżące.\n";
        else if (!own)
            err << "Aby było bieżące: ovrika-cli editions use " << same->name << "\n";
        return kExitProblems;
    }
    // A folder of the user's own is not what the window reads: its favourites stay as they are.
    const FavouritesPlace favourites = own ? FavouritesPlace{} : userFavourites();
    ImportOutcome result;
    // A large list can exhaust memory. The exception then leaves result as it was constructed, and
    // the failure branch below relies on ok starting out false.
    try {
        result = importEdition(options, store, favourites);
    } catch (const std::bad_alloc &) {
        result.error = QStringLiteral("zabrakło pamięci; nic nie zapisano");
    }
    // The import's messages quote the file's texts already escaped.
    for (const QString &p : result.problems)
        err << p << "\n";
    // The count can exceed the number of messages kept: with 130 problems and 100 messages, this
    // line reports the other 30. Problems are printed after a successful import too, since skipped
    // rows need not stop it.
    if (result.problemCount > result.problems.size())
        err << "... i jeszcze " << result.problemCount - result.problems.size()
            << " pominiętych wierszy\n";
    if (!result.ok) {
        err << "ovrika-cli: import się nie udał, nic nie zapisano: " << result.error << "\n";
        return kExitProblems;
    }
    for (const QString &line : result.summary)
        out << line << "\n";
    return kExitOk;
}

namespace {

// Makes name current as `editions use` does, and says so.
int useAndSay(const EditionStore &store, const QString &name, QTextStream &out, QTextStream &err)
{
    // Two kinds of trouble are told apart. Without ok the switch did not happen and only the error
    // is shown. With ok and an error text the edition is current, so that is reported first, but
    // the status is still 1.
    const SwitchOutcome s = useEdition(store, name, userFavourites());
    if (!s.ok) {
        err << "ovrika-cli: " << s.errorPl << "\n";
        return kExitProblems;
    }
    out << "bieżące wydanie: " << name << "\n";
    for (const QString &line : favouritesSummaryLines(s))
        out << line << "\n";
    if (!s.errorPl.isEmpty()) {
        err << "ovrika-cli: " << s.errorPl << "\n";
        return kExitProblems;
    }
    return kExitOk;
}

QString dateText(QDate date)
{
    // An edition without a start date holds an invalid QDate, which would otherwise print as an
    // empty text.
    return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("nieznana");
}

} // namespace

std::optional<EditionInfo> editionOnDate(const EditionStore &store, QDate date, QString *problem)
{
    const QList<EditionInfo> editions = store.editions();
    // The search below serves the message alone and runs only when no edition was in force.
    if (auto e = editionInForce(editions, date)) return e;
    QDate first;
    // Undated editions are passed over. With starts of 2024-01-05 and 2023-07-17, first ends as
    // 2023-07-17; if it stays invalid, no edition has a date and the message tells how to set one.
    for (const EditionInfo &e : editions)
        if (e.validFrom.isValid() && (!first.isValid() || e.validFrom < first)) first = e.validFrom;
    if (problem)
        *problem = first.isValid()
                       ? QStringLiteral("%1 nie obowiązywało jeszcze żadne wczytane wydanie; "
                                        "najwcześniejsze obowiązuje od %2")
                             .arg(date.toString(Qt::ISODate), first.toString(Qt::ISODate))
                       : QStringLiteral("żadne wczytane wydanie nie ma daty, od której obowiązuje; "
                                        "ustaw ją: ovrika-cli editions date NAZWA RRRR-MM-DD");
    return std::nullopt;
}

int runEditions(const QStringList &args, QTextStream &out, QTextStream &err,
                const std::function<int(const QString &)> &usage)
{
    const EditionStore store(defaultDataFolder());
    // No arguments at all means list.
    const QString command = args.value(0, QStringLiteral("list"));
    if (command == u"list") {
        if (args.size() > 1) return usage(QStringLiteral("unknown argument: %1").arg(args.at(1)));
        const QString current = store.currentName();
        // The sample gets the mark when no current edition is recorded as well as when it is named
        // outright.
        const bool sampleCurrent = current.isEmpty() || current == kSampleEdition;
        out << (sampleCurrent ? "* " : "  ") << kSampleEdition << "\tkatalog przykładowy programu ("
            << QDir::toNativeSeparators(programDir()) << ")\n";
        for (const EditionInfo &e : store.editions()) {
            // Fields are separated by tabs, so the label is escaped to keep a tab or line break in
            // it from splitting the row.
            out << (e.name == current ? "* " : "  ") << e.name << '\t' << escapeControls(e.label)
                << '\t' << e.imported.toString(Qt::ISODate) << "\tczasopisma: " << e.journals
                << ", konferencje: " << e.conferences << '\t' << e.sources.join(u", ")
                << "\tobowiązuje od: " << dateText(e.validFrom) << "\n";
        }
        out << "folder wydań: " << QDir::toNativeSeparators(store.editionsDir()) << "\n";
        return kExitOk;
    }
    if (command == u"on") {
        if (args.size() != 2) return usage(QStringLiteral("editions on needs exactly one date"));
        const std::optional<QDate> date = parseUserDate(args.at(1));
        if (!date) return usage(QStringLiteral("not a date (YYYY-MM-DD): %1").arg(args.at(1)));
        QString problem;
        // This command also switches to the edition it finds. The line naming it is printed before
        // the switch, so it appears even if the switch then fails.
        const std::optional<EditionInfo> edition = editionOnDate(store, *date, &problem);
        if (!edition) {
            err << "ovrika-cli: " << problem << "\n";
            return kExitProblems;
        }
        out << "w dniu " << date->toString(Qt::ISODate) << " obowiązuje wydanie " << edition->name
            << " („" << escapeControls(edition->label) << "”, od "
            << edition->validFrom.toString(Qt::ISODate) << ")\n";
        return useAndSay(store, edition->name, out, err);
    }
    if (command == u"date") {
        if (args.size() != 3)
            return usage(QStringLiteral("editions date needs an edition and a date"));
        const bool clear = args.at(2) == u"brak";
        // "brak" clears the date by giving an optional that holds an invalid QDate. That differs
        // from the empty optional of a text that is no date, so the test below lets the clearing
        // through.
        const std::optional<QDate> date = clear ? QDate() : parseUserDate(args.at(2));
        if (!date) return usage(QStringLiteral("not a date (YYYY-MM-DD): %1").arg(args.at(2)));
        if (const QString error = setEditionDate(store, args.at(1), *date); !error.isEmpty()) {
            err << "ovrika-cli: " << error << "\n";
            return kExitProblems;
        }
        out << "wydanie " << args.at(1) << " obowiązuje od: " << dateText(*date) << "\n";
        return kExitOk;
    }
    // Only use and remove get past this point, and both take exactly one name, so the count is
    // checked once for the two.
    if (command != u"use" && command != u"remove")
        return usage(QStringLiteral("unknown editions command: %1").arg(command));
    if (args.size() != 2)
        return usage(QStringLiteral("editions %1 needs exactly one edition").arg(command));
    const QString name = args.at(1);
    if (command == u"use") return useAndSay(store, name, out, err);
    // Tested after use has returned, because the sample may be made current but not removed.
    if (name == kSampleEdition)
        return usage(QStringLiteral("the sample belongs to the program and cannot be removed"));
    // An empty text means the edition was removed; any other text is the reason it was not.
    if (const QString error = removeEdition(store, name); !error.isEmpty()) {
        err << "ovrika-cli: " << error << "\n";
        return kExitProblems;
    }
    out << "usunięto wydanie: " << name << "\n";
    return kExitOk;
}

} // namespace ovrika::cli
