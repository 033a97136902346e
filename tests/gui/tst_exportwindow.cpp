// SPDX-License-Identifier: MIT
// The window's "Eksportuj…" on the real window: what it writes is what ovrika-cli writes for the
// same filter, all of the result set and not only its first page.

#include "../common/xlsxrows.h"
#include "windowfixture.h"

#include "mainwindow/clickablelabel.h"
#include "mainwindow/resultlistmodel.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

const QByteArray kDisc = "Matematyka;101\r\nFizyka;102\r\nChemia;103\r\n";
// 120 one-title journals (points cycling 20..200), then a line with two title columns.
QByteArray journalLines()
{
    return journals(120) + "121;Prima Acta;1234-5679;;Secunda Acta;2222-3333;;140;x;x;\r\n";
}
const QByteArray kConferences = "1;Konferencja Delta;70;;\r\n";

struct CliOutput
{
    int exitCode = -1;
    QByteArray out;
};

CliOutput runCliBytes(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(OVRIKA_CLI), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return {};
    return {p.exitCode(), p.readAllStandardOutput()};
}

bool exportDone(WindowFixture &f)
{
    return QTest::qWaitFor([&f] { return !f.window->isExporting(); }, 60000) &&
           QTest::qWaitFor([&f] { return !f.dialogs.messages.isEmpty(); }, 10000);
}

} // namespace

class TstExportWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theActionIsInTheMenu();
    void exportsTheWholeResultSetAsTheCliDoes_data();
    void exportsTheWholeResultSetAsTheCliDoes();
    void nameWithoutExtensionTakesTheChosenType();
    void cancelledDialogWritesNothing();
    void failureThroughTheMenuSaysSoInPolish();
    void windowClosedDuringAnExport();
    void reloadWaitsForTheExport();

private:
    std::unique_ptr<WindowFixture> m_fixture;
};

void TstExportWindow::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_fixture->catalogue(kDisc, journalLines(), kConferences);
    writeFile(m_fixture->prog("ovrika_app_ver.dat"), "Wersja 2.0.0 · wykaz testowy");
}

void TstExportWindow::cleanup()
{
    m_fixture->close();
    m_fixture.reset();
}

void TstExportWindow::theActionIsInTheMenu()
{
    TFOvrikaMain &w = m_fixture->open();
    QVERIFY(ActionEksportuj(w));
    QCOMPARE(ActionEksportuj(w)->text(), QStringLiteral("Eksportuj…"));
    QCOMPARE(ActionEksportuj(w)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    QVERIFY(MenuMain(w)->actions().contains(ActionEksportuj(w)));
    QVERIFY(ActionEksportuj(w)->isEnabled());
}

void TstExportWindow::exportsTheWholeResultSetAsTheCliDoes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("filter");
    QTest::newRow("CSV") << "wyniki.csv" << 1;
    QTest::newRow("XLSX") << "wyniki.xlsx" << 0;
}

void TstExportWindow::exportsTheWholeResultSetAsTheCliDoes()
{
    QFETCH(QString, file);
    QFETCH(int, filter);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    // Points from 40, sorted by points descending: 100 single titles, both titles of line 121
    // and the conference; the list has paged in only the first 50.
    ComboBoxOvrOd(w)->setFocus();
    QTest::keyClick(ComboBoxOvrOd(w), Qt::Key_Down);
    ComboBoxSort(w)->setFocus();
    QTest::keyClick(ComboBoxSort(w), Qt::Key_End);
    QTRY_COMPARE(LabelInfo(w)->text(), QStringLiteral("Pozycji: 103"));
    QCOMPARE(w.resultModel()->rowCount(), 50);

    const QString path = f.doc(file);
    f.saveDialog.answer = {path, filter};
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(exportDone(f));
    QCOMPARE(f.saveDialog.captions, QStringList{"Eksportuj wyniki"});
    QCOMPARE(f.saveDialog.filters.size(), 2);
    QVERIFY(f.saveDialog.suggested.first().startsWith(f.documents()));
    QCOMPARE(f.dialogs.messages, QStringList{QStringLiteral("Zapisano pozycji: 103.\nPlik: %1")
                                                 .arg(QDir::toNativeSeparators(path))});

    const QStringList query{"query", f.program.path(), "--from", "40", "--sort", "desc"};
    if (file.endsWith(".csv")) {
        const CliOutput cli = runCliBytes(query + QStringList{"--format", "csv"});
        QCOMPARE(cli.exitCode, 0);
        QCOMPARE(readFile(path), cli.out);
        QCOMPARE(cli.out.count("\r\n"), 104);
    } else {
        const QString cliPath = f.doc("cli.xlsx");
        QCOMPARE(runCliBytes(query + QStringList{"--format", "xlsx", "--output", cliPath}).exitCode,
                 0);
        const WorkbookRows mine = readWorkbookRows(path);
        const WorkbookRows cli = readWorkbookRows(cliPath);
        QVERIFY2(mine.ok, qPrintable(mine.error));
        QCOMPARE(mine.rows.size(), 104);
        QCOMPARE(mine.rows, cli.rows);
        QCOMPARE(mine.sheets, cli.sheets);
        QVERIFY(mine.sheets.first().startsWith("wykaz testowy 2"));
        // The list's order: its first row is the first data row.
        QVERIFY(mine.rows.at(1).contains(
            "2:" + w.resultModel()->index(0).data(ResultListModel::TitleRole).toString() + "|"));
    }
}

void TstExportWindow::nameWithoutExtensionTakesTheChosenType()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    f.saveDialog.answer = {f.doc("lista"), 1};
    QTest::keyClick(f.window.get(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(exportDone(f));
    QVERIFY(readFile(f.doc("lista")).startsWith("\xEF\xBB\xBFLp,Typ,"));
}

void TstExportWindow::cancelledDialogWritesNothing()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    const QStringList before = QDir(f.documents()).entryList(QDir::Files | QDir::Hidden);
    QTest::keyClick(f.window.get(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(f.saveDialog.captions.size(), 1);
    QVERIFY(!f.window->isExporting());
    QCOMPARE(QDir(f.documents()).entryList(QDir::Files | QDir::Hidden), before);
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TstExportWindow::failureThroughTheMenuSaysSoInPolish()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    writeFile(f.doc("plik"), "not a folder");
    f.saveDialog.answer = {f.doc("plik/wyniki.xlsx"), 0};
    // The menu opens from its button by the keyboard and runs its own loop; its command is
    // picked there by the keyboard too.
    bool picked = false;
    QTimer::singleShot(0, &w, [&] {
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        menu->setActiveAction(ActionEksportuj(w));
        QTest::keyClick(menu, Qt::Key_Return);
        picked = true;
    });
    ButtonMenu(w)->setFocus();
    QTest::keyClick(ButtonMenu(w), Qt::Key_Space);
    QTRY_VERIFY(picked);
    QVERIFY(exportDone(f));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY2(f.dialogs.messages.first().startsWith(
                 QStringLiteral("Nie udało się zapisać pliku %1")
                     .arg(QDir::toNativeSeparators(f.doc("plik/wyniki.xlsx")))),
             qPrintable(f.dialogs.messages.first()));
    QCOMPARE(readFile(f.doc("plik")), QByteArray("not a folder"));
}

// The export's thread reads the window's table: closing the window stops it first, and leaves
// either no file or a whole one, never a temporary one.
void TstExportWindow::windowClosedDuringAnExport()
{
    WindowFixture &f = *m_fixture;
    f.catalogue(kDisc, journals(20000), kConferences);
    QVERIFY(openReady(f));
    f.saveDialog.answer = {f.doc("wyniki.xlsx"), 0};
    QTest::keyClick(f.window.get(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(f.window->isExporting());
    f.close();
    // Besides the user's own files, which the close writes.
    QStringList left = QDir(f.documents()).entryList(QDir::Files | QDir::Hidden);
    left.removeIf([](const QString &name) { return name.startsWith("ovrika"); });
    if (!left.isEmpty()) {
        QCOMPARE(left, QStringList{"wyniki.xlsx"});
        const WorkbookRows book = readWorkbookRows(f.doc("wyniki.xlsx"));
        QVERIFY2(book.ok, qPrintable(book.error));
        QCOMPARE(book.rows.size(), 20001 + 1); // every row and the header
    }
}

// A new edition made current while an export still reads the table: the table stays as it is
// until the file is written, and the catalogue is read again right after.
void TstExportWindow::reloadWaitsForTheExport()
{
    WindowFixture &f = *m_fixture;
    f.catalogue(kDisc, journals(20000), kConferences);
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    const qsizetype rows = w.sourceTable().rowCount();
    const qsizetype shown = w.sourceTable().visibleCount();
    QSignalSpy loads(&w, &TFOvrikaMain::loadFinished);
    f.saveDialog.answer = {f.doc("wyniki.csv"), 0};
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(w.isExporting()); // it ends only once the event loop has heard of it
    w.ReloadCatalogue();
    QCOMPARE(w.sourceTable().rowCount(), rows);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isExporting(), 120000);
    QTRY_COMPARE_WITH_TIMEOUT(loads.count(), 1, 120000);
    QVERIFY(f.waitForLoad(120000));
    QCOMPARE(w.sourceTable().rowCount(), rows);
    QFile csv(f.doc("wyniki.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readAll().count("\r\n"), shown + 1); // every row shown and the header
}

QTEST_MAIN(TstExportWindow)
#include "tst_exportwindow.moc"
