// SPDX-License-Identifier: MIT
// The user's editions: an import makes a whole new one current or changes nothing, whatever
// happens to it on the way (a kill at any step, a full disk, a failing rename or fsync, a
// damaged staged file, a second import, a folder it may not write); switches carry the
// favourites over.
#include "../common/clirun.h"
#include "../common/testfiles.h"

#include "catalogue/cachefile.h"
#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "catalogue/safefile.h"
#include "import/catalogueimport.h"
#include "import/editions.h"
#include "userstate/listfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(OVRIKA_TEST_DATA "/import/") + name;
}

// A store with the first layout's edition current and favourites in its keys (one journal
// found in the second layout by its ISSN, one by its title, one found nowhere).
struct Fixture
{
    QTemporaryDir tmp;
    QString root;
    QString documents;
    QString program;
    QString first; // the edition current before the import under test
    QStringList favourites{QStringLiteral("Czas.(Id.1, Kol.1)"),
                           QStringLiteral("Czas.(Id.2, Kol.2)"),
                           QStringLiteral("Czas.(Id.99, Kol.1)")};

    EditionStore store() const { return EditionStore(root); }
    FavouritesPlace place() const { return {documents, program}; }
    QString favouritesPath() const { return documents + "/ovrika_fav20.dat"; }

    bool init()
    {
        if (!tmp.isValid()) return false;
        root = tmp.filePath("data/ovrika");
        documents = tmp.filePath("Documents");
        program = tmp.filePath("program");
        QDir().mkpath(documents);
        QDir().mkpath(program);
        ImportOptions o;
        o.sources = {fixture("layout-a.xlsx")};
        o.dir = program;
        const ImportOutcome r = importEdition(o, store(), {});
        if (!r.ok) return false;
        first = r.edition;
        return writeListFile(favouritesPath(), favourites).ok;
    }

    ImportOutcome importSecond(const ImportProgress &progress = {}) const
    {
        ImportOptions o;
        o.sources = {fixture("layout-b.xlsx")};
        o.dir = store().currentFolder();
        o.label = QStringLiteral("drugie");
        return importEdition(o, store(), place(), progress);
    }
};

const QStringList kCarried{QStringLiteral("Czas.(Id.200001, Kol.1)"),
                           QStringLiteral("Czas.(Id.2, Kol.2)"),
                           QStringLiteral("Czas.(Id.99, Kol.1)")};

// The current catalogue is one whole edition: its files read cleanly, its cache holds the rows
// its text files hold, and its version text is its manifest's.
void verifyWhole(const EditionStore &store)
{
    const QString name = store.currentName();
    QVERIFY2(!name.isEmpty(), "no current edition");
    const QString folder = store.currentFolder();
    QVERIFY(!folder.isEmpty());
    const CatalogueCheck check = checkCatalogue(folder);
    QVERIFY(check.problems.isEmpty());
    MemTable cache;
    QVERIFY(loadCache(folder + "/baza.adb", cache).ok);
    QCOMPARE(cache.rowCount(), qsizetype(check.journalRows + check.conferenceRows));
    const QJsonObject manifest =
        QJsonDocument::fromJson(bytesOf(folder + "/manifest.json")).object();
    QCOMPARE(QString::fromUtf8(bytesOf(folder + "/ovrika_app_ver.dat")),
             manifest.value("version").toString());
    QCOMPARE(QFile::permissions(folder + "/czasopisma.dat") & QFile::ReadOther, QFile::ReadOther);
}

QStringList favouritesIn(const QString &path)
{
    const ListReadResult r = readListFile(path);
    return r.ok ? r.entries : QStringList{QStringLiteral("<unreadable>")};
}

QStringList leftovers(const EditionStore &store)
{
    return QDir(store.editionsDir())
        .entryList({".staging-*", ".removed-*"}, QDir::Dirs | QDir::Hidden);
}

void clearHooks()
{
    setEditionStepHookForTesting(nullptr);
    setWriteFailureHookForTesting(nullptr);
    setSyncFailureHookForTesting(nullptr);
}

// Runs work in a child process; returns its wait status.
template <typename Work> int inChild(Work work)
{
    const pid_t pid = fork();
    if (pid == 0) {
        work();
        _exit(99); // work ends the child itself
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

} // namespace

class TstEditions : public QObject
{
    Q_OBJECT
private slots:
    void init() { clearHooks(); }
    void cleanup() { clearHooks(); }
    void importSwitchesAndCarriesFavourites();
    void favouritesCarriedBothWays();
    void killedAtEveryStep();
    void toolKilledAtManyMoments();
    void failureLeavesThePreviousEdition_data();
    void failureLeavesThePreviousEdition();
    void failedFsyncKeepsTheOldFile();
    void fullDisk();
    void readOnlyDataFolder();
    void secondImportWaitsForNone();
    void removeAndUseFromTheTool();
    void diffPairsAcrossNumberings();
};

void TstEditions::importSwitchesAndCarriesFavourites()
{
    Fixture f;
    QVERIFY(f.init());
    // As root's sessions often have it: the edition must still be readable by the user.
    const mode_t oldMask = ::umask(077);
    const ImportOutcome r = f.importSecond();
    ::umask(oldMask);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(f.store().currentName(), r.edition);
    verifyWhole(f.store());
    QCOMPARE(QString::fromUtf8(bytesOf(r.folder + "/ovrika_app_ver.dat")),
             QStringLiteral("Wersja " OVRIKA_VERSION " · drugie"));
    QCOMPARE(catalogueFolder(f.root, f.program), r.folder);
    // Without a pointer (or with the sample named) the program's own folder is read.
    QCOMPARE(catalogueFolder(f.tmp.filePath("elsewhere"), f.program), f.program);
    QCOMPARE(f.store().editions().size(), 2);
    QCOMPARE(f.store().info(r.edition)->numbering, QString(kNumberedByIdentifier));
    QCOMPARE(f.store().info(f.first)->numbering, QString(kNumberedByLp));

    QCOMPARE(favouritesIn(f.favouritesPath()), kCarried);
    QCOMPARE(r.switched.favouritesMoved, 1);
    QCOMPARE(r.switched.favouritesNotFound,
             (QStringList{"Czas.(Id.2, Kol.2)", "Czas.(Id.99, Kol.1)"}));
    // The file as it was, kept aside under the previous edition's name, byte for byte.
    QCOMPARE(r.switched.favouritesAside, f.favouritesPath() + "." + f.first);
    QCOMPARE(bytesOf(r.switched.favouritesAside), encodeListFile(f.favourites));
    QCOMPARE(leftovers(f.store()), QStringList());
}

void TstEditions::favouritesCarriedBothWays()
{
    Fixture f;
    QVERIFY(f.init());
    const ImportOutcome r = f.importSecond();
    QVERIFY(r.ok);
    // Back to the edition numbered by "Lp.": the journal found by its ISSN gets its old key.
    const SwitchOutcome back = useEdition(f.store(), f.first, f.place());
    QVERIFY2(back.ok, qPrintable(back.error));
    QCOMPARE(f.store().currentName(), f.first);
    QCOMPARE(favouritesIn(f.favouritesPath()), f.favourites);
    QCOMPARE(back.favouritesAside, f.favouritesPath() + "." + r.edition);
    QCOMPARE(bytesOf(back.favouritesAside), encodeListFile(kCarried));
    // Again forward: an aside file of the same name is never written over.
    QVERIFY(useEdition(f.store(), r.edition, f.place()).ok);
    const SwitchOutcome again = useEdition(f.store(), f.first, f.place());
    QCOMPARE(again.favouritesAside, f.favouritesPath() + "." + r.edition + ".2");
    QCOMPARE(bytesOf(f.favouritesPath() + "." + r.edition), encodeListFile(kCarried));

    // A title found by case and spacing alone, and a conference by its title.
    QTemporaryDir a;
    QTemporaryDir b;
    put(a.filePath("dyscypliny.dat"), "historia;103\r\n");
    put(a.filePath("czasopisma.dat"), "5;Dawne  Dzieje;;;;;;20;x\r\n");
    put(a.filePath("konferencje.dat"), "3;Zjazd Historyków;20;;\r\n");
    put(b.filePath("dyscypliny.dat"), "historia;103\r\n");
    put(b.filePath("czasopisma.dat"), "8;dawne dzieje;;;;;;40;x\r\n");
    put(b.filePath("konferencje.dat"), "1;zjazd  historyków;20;;\r\n");
    const QString favs = a.filePath("fav.dat");
    QVERIFY(writeListFile(favs, {"Czas.(Id.5, Kol.1)", "Konf.(Lp.3)"}).ok);
    const CarryOutcome c = carryFavourites(favs, a.path(), false, b.path(), false, "x");
    QVERIFY2(c.ok, qPrintable(c.error));
    QCOMPARE(favouritesIn(favs), (QStringList{"Czas.(Id.8, Kol.1)", "Konf.(Lp.1)"}));

    // Numbered by "Lp.", a journal gone from the later list leaves its number to another one:
    // its key leaves the list rather than make that one a favourite, and stays in the copy.
    // A key that named nothing before still stays, as it did.
    QTemporaryDir c1;
    QTemporaryDir c2;
    put(c1.filePath("dyscypliny.dat"), "historia;103\r\n");
    put(c1.filePath("czasopisma.dat"),
        "1;Alfa;1111-1111;;;;;20;x\r\n2;Beta;2222-2222;;;;;40;x\r\n");
    put(c2.filePath("dyscypliny.dat"), "historia;103\r\n");
    put(c2.filePath("czasopisma.dat"), "1;Beta;2222-2222;;;;;40;x\r\n");
    const QString gone = c1.filePath("fav.dat");
    const QStringList before{"Czas.(Id.1, Kol.1)", "Czas.(Id.7, Kol.1)"};
    QVERIFY(writeListFile(gone, before).ok);
    const CarryOutcome d = carryFavourites(gone, c1.path(), false, c2.path(), false, "x");
    QVERIFY2(d.ok, qPrintable(d.error));
    QCOMPARE(d.takenOff, QStringList{"Czas.(Id.1, Kol.1)"});
    QCOMPARE(d.notFound, QStringList{"Czas.(Id.7, Kol.1)"});
    QCOMPARE(favouritesIn(gone), QStringList{"Czas.(Id.7, Kol.1)"});
    QCOMPARE(favouritesIn(d.aside), before);
}

// A child runs the import and is killed at the n-th step it takes (every write, fsync, staged
// file, rename and pointer replacement), for every n until one run gets through. After each
// kill the current catalogue is one whole edition, old or new, and the favourites are those
// of one of them.
void TstEditions::killedAtEveryStep()
{
    for (int n = 1; n < 200; ++n) {
        Fixture f;
        QVERIFY(f.init());
        const int status = inChild([&] {
            int steps = 0;
            auto step = [&](const QString &) {
                if (++steps == n) ::raise(SIGKILL);
                return true;
            };
            setWriteFailureHookForTesting(step);
            setSyncFailureHookForTesting(step);
            setEditionStepHookForTesting(
                [&](const QString &s, const QString &) { return step(s); });
            _exit(f.importSecond().ok ? 0 : 1);
        });
        const QString current = f.store().currentName();
        verifyWhole(f.store());
        const QStringList favourites = favouritesIn(f.favouritesPath());
        if (current == f.first) {
            QCOMPARE(favourites, f.favourites);
        } else {
            QVERIFY(favourites == f.favourites || favourites == kCarried);
            QCOMPARE(f.store().info(current)->label, QStringLiteral("drugie"));
            // A switch cut short before the favourites is finished at the next start.
            QVERIFY(settleFavourites(f.store(), f.place()).ok);
            QCOMPARE(favouritesIn(f.favouritesPath()), kCarried);
        }
        // The next import clears what the killed one left and succeeds.
        const ImportOutcome next = f.importSecond();
        QVERIFY2(next.ok, qPrintable(next.error));
        QCOMPARE(leftovers(f.store()), QStringList());
        QCOMPARE(favouritesIn(f.favouritesPath()), kCarried);
        if (WIFEXITED(status)) {
            QCOMPARE(WEXITSTATUS(status), 0);
            QVERIFY(n > 10); // the kills above did reach the steps
            return;
        }
        QCOMPARE(WTERMSIG(status), SIGKILL);
    }
    QFAIL("the import never got through");
}

// The tool's import killed from outside at moments spread over its run.
void TstEditions::toolKilledAtManyMoments()
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    const EditionStore store(home.filePath("data/ovrika"));
    auto start = [&](QProcess &p, const QString &source) {
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(OVRIKA_CLI), {"import", fixture(source)});
        return p.waitForStarted();
    };
    QProcess first;
    QVERIFY(start(first, "layout-a.xlsx"));
    QVERIFY(first.waitForFinished(60000));
    const QString old = store.currentName();
    QElapsedTimer clock;
    clock.start();
    QProcess timed;
    QVERIFY(start(timed, "layout-b.xlsx"));
    QVERIFY(timed.waitForFinished(60000));
    const qint64 full = qMax<qint64>(clock.elapsed(), 20);
    QVERIFY(useEdition(store, old, {}).ok);
    for (int i = 0; i < 16; ++i) {
        QProcess p;
        QVERIFY(start(p, "layout-b.xlsx"));
        QThread::usleep(quint64(full * 1000 * i / 16));
        p.kill();
        p.waitForFinished(60000);
        verifyWhole(store);
        const QString current = store.currentName();
        if (current != old) {
            QCOMPARE(store.info(current)->sources, QStringList{"layout-b.xlsx"});
            QVERIFY(useEdition(store, old, {}).ok);
        }
    }
}

void TstEditions::failureLeavesThePreviousEdition_data()
{
    QTest::addColumn<QString>("failStep");
    QTest::addColumn<QString>("failFile");
    QTest::addColumn<bool>("damage");
    QTest::newRow("rename of the finished edition") << "publish"
                                                    << "" << false;
    QTest::newRow("pointer's replacement") << "pointer"
                                           << "" << false;
    QTest::newRow("pointer's write") << "write"
                                     << "current" << false;
    QTest::newRow("pointer's fsync") << "sync"
                                     << "current" << false;
    QTest::newRow("a staged file's write") << "write"
                                           << "konferencje.dat" << false;
    QTest::newRow("damaged staged journals file") << "staged"
                                                  << "czasopisma.dat" << true;
    QTest::newRow("damaged staged cache") << "staged"
                                          << "baza.adb" << true;
}

void TstEditions::failureLeavesThePreviousEdition()
{
    QFETCH(QString, failStep);
    QFETCH(QString, failFile);
    QFETCH(bool, damage);
    Fixture f;
    QVERIFY(f.init());
    const QByteArray pointer = bytesOf(f.store().pointerPath());
    auto matches = [&](const QString &path) {
        return failFile.isEmpty() || QFileInfo(path).fileName() == failFile;
    };
    if (failStep == u"write")
        setWriteFailureHookForTesting([&](const QString &p) { return !matches(p); });
    else if (failStep == u"sync")
        setSyncFailureHookForTesting([&](const QString &p) { return !matches(p); });
    else
        setEditionStepHookForTesting([&](const QString &step, const QString &p) {
            if (step != failStep || !matches(p)) return true;
            if (!damage) return false;
            // A byte changed behind the writer's back: the read-back must see it.
            QFile file(p);
            if (file.open(QIODevice::ReadWrite)) {
                file.seek(file.size() / 2);
                file.write("#");
            }
            return true;
        });
    const ImportOutcome r = f.importSecond();
    QVERIFY(!r.ok);
    QVERIFY(!r.errorPl.isEmpty());
    QCOMPARE(bytesOf(f.store().pointerPath()), pointer);
    QCOMPARE(f.store().currentName(), f.first);
    verifyWhole(f.store());
    QCOMPARE(favouritesIn(f.favouritesPath()), f.favourites);
    QCOMPARE(leftovers(f.store()), QStringList());
    if (failStep != u"pointer" && !(failStep == u"write" && failFile == u"current") &&
        !(failStep == u"sync" && failFile == u"current"))
        QCOMPARE(f.store().editions().size(), 1);
}

void TstEditions::failedFsyncKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plik.dat");
    put(path, "stara treść\r\n");
    setSyncFailureHookForTesting([](const QString &) { return false; });
    const FileWriteResult w = writeFileAtomically(path, QByteArray(100000, 'x'));
    QVERIFY(!w.ok);
    QVERIFY(w.error.contains("fsync"));
    QCOMPARE(bytesOf(path), QByteArray("stara treść\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plik.dat"});
}

// A file-size limit in a child stands for a full disk: every write past it fails.
void TstEditions::fullDisk()
{
    for (const rlim_t limit : {rlim_t(100), rlim_t(1200)}) {
        Fixture f;
        QVERIFY(f.init());
        const int status = inChild([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit l{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &l);
            const ImportOutcome r = f.importSecond();
            _exit(r.ok ? 0 : (r.errorPl.isEmpty() ? 2 : 1));
        });
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 1);
        QCOMPARE(f.store().currentName(), f.first);
        verifyWhole(f.store());
        QCOMPARE(favouritesIn(f.favouritesPath()), f.favourites);
        QCOMPARE(leftovers(f.store()), QStringList());
    }
}

// As a normal user (root gives up its rights in the child): nothing can be written, and the
// import says so in Polish without touching anything.
void TstEditions::readOnlyDataFolder()
{
    Fixture f;
    QVERIFY(f.init());
    for (const QString &d : {f.tmp.path(), f.tmp.filePath("data"), f.root, f.documents})
        QFile::setPermissions(d, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const int status = inChild([&] {
        if (::geteuid() == 0 && ::setuid(65534) != 0) _exit(3);
        const ImportOutcome r = f.importSecond();
        _exit(r.ok ? 0
                   : (r.errorPl.contains(QStringLiteral("uprawnienia")) ||
                              r.errorPl.contains(QStringLiteral("zapisywać"))
                          ? 1
                          : 2));
    });
    QFile::setPermissions(f.root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(f.tmp.filePath("data"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(f.tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 1);
    QCOMPARE(f.store().currentName(), f.first);
    QCOMPARE(f.store().editions().size(), 1);
}

// While one import holds the store, a second one neither waits for ever nor writes.
void TstEditions::secondImportWaitsForNone()
{
    Fixture f;
    QVERIFY(f.init());
    QString error;
    const auto lock = lockStore(f.store(), &error);
    QVERIFY(lock);
    const ImportOutcome r = f.importSecond();
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains("another import"), qPrintable(r.error));
    QVERIFY(r.errorPl.contains(QStringLiteral("Spróbuj ponownie")));
    QCOMPARE(f.store().currentName(), f.first);
    QCOMPARE(f.store().editions().size(), 1);
    QVERIFY(!useEdition(f.store(), kSampleEdition, f.place()).ok);
}

void TstEditions::removeAndUseFromTheTool()
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    auto cli = [&](const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(OVRIKA_CLI), args);
        p.waitForFinished(60000);
        return std::tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                          QString::fromUtf8(p.readAllStandardError()));
    };
    const auto [rc1, out1, err1] = cli({"import", fixture("layout-a.xlsx"), "--label", "A"});
    QVERIFY2(rc1 == 0, qPrintable(err1));
    const EditionStore store(home.filePath("data/ovrika"));
    const QString first = store.currentName();
    QVERIFY(!first.isEmpty());
    const auto [rc2, out2, err2] = cli({"import", fixture("layout-b.xlsx"), "--label", "B"});
    QCOMPARE(rc2, 0);
    const QString second = store.currentName();
    QVERIFY(second != first);
    // query and check with no folder, or with an edition's name, read the same edition.
    QVERIFY(std::get<1>(cli({"query", "--limit", "1"})).startsWith("200001\t"));
    QVERIFY(std::get<1>(cli({"query", first, "--limit", "1"})).startsWith("1\t"));
    QCOMPARE(std::get<0>(cli({"check"})), 0);
    const auto [rc3, list, err3] = cli({"editions", "list"});
    QCOMPARE(rc3, 0);
    QVERIFY(list.contains("* " + second + "\tB\t"));
    QVERIFY(list.contains("  " + first + "\tA\t"));
    const auto [rc4, out4, refused] = cli({"editions", "remove", second});
    QCOMPARE(rc4, 1);
    QVERIFY(refused.contains("current edition"));
    QCOMPARE(std::get<0>(cli({"editions", "use", first})), 0);
    QCOMPARE(store.currentName(), first);
    QCOMPARE(std::get<0>(cli({"editions", "remove", second})), 0);
    QCOMPARE(store.editions().size(), 1);
    QCOMPARE(std::get<0>(cli({"editions", "use", "sample"})), 0);
    QCOMPARE(store.currentName(), QString(kSampleEdition));
    QCOMPARE(std::get<0>(cli({"editions", "use", "nieistniejace"})), 1);
}

// An edition numbered by "Lp." against one numbered by identifiers: the journal whose number
// changed from 1 to 200001 is the same journal to diff, found by its ISSN, and the journal the
// favourites could not follow is reported as gone.
void TstEditions::diffPairsAcrossNumberings()
{
    Fixture f;
    QVERIFY(f.init());
    const ImportOutcome r = f.importSecond();
    QVERIFY2(r.ok, qPrintable(r.error));
    const QString before = f.store().folderOf(f.first);
    const ovrika::testing::CliRun d = ovrika::testing::runCli({"diff", before, r.folder});
    QCOMPARE(d.exitCode, 0);
    const QStringList lines = d.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.value(0).startsWith(u"zmiana\ttyp\tnumer_przed\tnumer_po\t"));
    for (const QString &line : lines.mid(1)) {
        const QStringList fields = line.split(u'\t');
        if (fields.at(1) != u"C") continue;
        QVERIFY2(!(fields.at(0) == u"usunieta" && fields.at(2) == u"1"), qPrintable(line));
        QVERIFY2(!(fields.at(0) == u"dodana" && fields.at(3) == u"200001"), qPrintable(line));
        // Numbers that differ between the editions never pair journals by themselves.
        if (fields.at(2) == u"1" && !fields.at(3).isEmpty()) QCOMPARE(fields.at(3), "200001");
    }
    QVERIFY2(d.err.contains(u"niejednoznaczne: 0"), qPrintable(d.err));
}

QTEST_GUILESS_MAIN(TstEditions)
#include "tst_editions.moc"
