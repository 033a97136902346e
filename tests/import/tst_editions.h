// SPDX-License-Identifier: MIT
#pragma once

// The user's editions: an import makes a whole new one current or changes nothing, whatever
// happens to it on the way (a kill at any step, a full disk, a failing rename or fsync, a
// damaged staged file, a second import, a folder it may not write); switches carry the
// favourites over. The test class and the helpers its files share; the tests themselves are in
// tst_editions*.cpp by theme.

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
#include <tuple>
#include <unistd.h>

namespace ovrika::testing::editions {

inline QString fixture(const QString &name)
{
    return importFixture(name);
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

// Only the journal found in the second edition is a favourite there; the others wait in the
// set of favourite journals for an edition that has them.
inline const QStringList kCarried{QStringLiteral("Czas.(Id.200001, Kol.1)")};

// The current catalogue is one whole edition: its files read cleanly, its cache holds the rows
// its text files hold, and its version text is its manifest's.
inline void verifyWhole(const EditionStore &store)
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
        QJsonDocument::fromJson(readFile(folder + "/manifest.json")).object();
    QCOMPARE(QString::fromUtf8(readFile(folder + "/ovrika_app_ver.dat")),
             manifest.value("version").toString());
    QCOMPARE(QFile::permissions(folder + "/czasopisma.dat") & QFile::ReadOther, QFile::ReadOther);
}

inline QStringList favouritesIn(const QString &path)
{
    const ListReadResult r = readListFile(path);
    return r.ok ? r.entries : QStringList{QStringLiteral("<unreadable>")};
}

inline QStringList leftovers(const EditionStore &store)
{
    return QDir(store.editionsDir())
        .entryList({".staging-*", ".removed-*"}, QDir::Dirs | QDir::Hidden);
}

inline void clearHooks()
{
    setEditionStepHookForTesting(nullptr);
    setWriteFailureHookForTesting(nullptr);
    setSyncFailureHookForTesting(nullptr);
}

// ovrika-cli with a home of its own, whose editions are in store().
struct ToolHome
{
    QTemporaryDir home;

    EditionStore store() const { return EditionStore(home.filePath("data/ovrika")); }
    // Its exit code, standard output and standard error.
    std::tuple<int, QString, QString> run(const QStringList &args) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(OVRIKA_CLI), args);
        p.waitForFinished(60000);
        return std::tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                          QString::fromUtf8(p.readAllStandardError()));
    }
};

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

} // namespace ovrika::testing::editions

class TstEditions : public QObject
{
    Q_OBJECT
private slots:
    void init() { ovrika::testing::editions::clearHooks(); }
    void cleanup() { ovrika::testing::editions::clearHooks(); }
    void importSwitchesAndCarriesFavourites();
    void favouritesCarriedBothWays();
    void favouritesFollowTheirJournal_data();
    void favouritesFollowTheirJournal();
    void killedAtEveryStep();
    void toolKilledAtManyMoments();
    void failureLeavesThePreviousEdition_data();
    void failureLeavesThePreviousEdition();
    void failedFsyncKeepsTheOldFile();
    void fullDisk();
    void switchOnAFullDiskKeepsTheFavourites();
    void readOnlyDataFolder();
    void secondImportWaitsForNone();
    void switchSyncsTheFolderAfterThePointer();
    void removeAndUseFromTheTool();
    void sameSourcesAreNotImportedTwice();
    void diffPairsAcrossNumberings();
};
