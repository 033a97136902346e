// SPDX-License-Identifier: MIT
// Imports killed at every step, failing writes and fsyncs, a full disk, a read-only folder and
// a second import: each leaves one whole edition current.

#include "tst_editions.h"

using namespace ovrika;
using namespace ovrika::testing;
using namespace ovrika::testing::editions;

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
    const QByteArray pointer = readFile(f.store().pointerPath());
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
    QCOMPARE(readFile(f.store().pointerPath()), pointer);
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
    writeFile(path, "stara treść\r\n");
    setSyncFailureHookForTesting([](const QString &) { return false; });
    const FileWriteResult w = writeFileAtomically(path, QByteArray(100000, 'x'));
    QVERIFY(!w.ok);
    QVERIFY(w.error.contains("fsync"));
    QCOMPARE(readFile(path), QByteArray("stara treść\r\n"));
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

// A switch whose set of favourite journals cannot be written (a file-size limit as a full
// disk) leaves the favourites file as it was and says so; the next switch carries them.
void TstEditions::switchOnAFullDiskKeepsTheFavourites()
{
    Fixture f;
    QVERIFY(f.init());
    const ImportOutcome r = f.importSecond();
    QVERIFY(r.ok);
    QCOMPARE(favouritesIn(f.favouritesPath()), kCarried);
    const int status = inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit l{rlim_t(120), rlim_t(120)};
        ::setrlimit(RLIMIT_FSIZE, &l);
        const SwitchOutcome s = useEdition(f.store(), f.first, f.place());
        _exit(s.ok && !s.errorPl.isEmpty() ? 0 : 1);
    });
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(f.store().currentName(), f.first);
    QCOMPARE(favouritesIn(f.favouritesPath()), kCarried);
    // The next start settles them, from the keys the file holds.
    QVERIFY(settleFavourites(f.store(), f.place()).ok);
    QCOMPARE(favouritesIn(f.favouritesPath()), f.favourites);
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
    QVERIFY2(r.error.contains(QStringLiteral("trwa już inne wczytywanie")), qPrintable(r.error));
    QVERIFY(r.errorPl.contains(QStringLiteral("Spróbuj ponownie")));
    QCOMPARE(f.store().currentName(), f.first);
    QCOMPARE(f.store().editions().size(), 1);
    QVERIFY(!useEdition(f.store(), kSampleEdition, f.place()).ok);
}
