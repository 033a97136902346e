// SPDX-License-Identifier: MIT
// The window's "Eksportuj…" on the real window: the rows ovrika-cli gives for the same filter,
// all of the result set and not only its first page, under a reader's column names.

#include "../common/xlsxrows.h"
#include "windowfixture.h"

#include "mainwindow/clickablelabel.h"
#include "mainwindow/resultlistmodel.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHash>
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

// A written export's rows as cells, whatever its format; "#" marks a workbook's number cell.
// (The fixture's texts hold no comma, so a CSV line splits at its commas.)
QList<QStringList> exportedRows(const QString &path)
{
    QList<QStringList> rows;
    if (path.endsWith(".csv")) {
        const QByteArray bytes = readFile(path);
        if (!bytes.startsWith("\xEF\xBB\xBF")) return {};
        for (const QString &line :
             QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts))
            rows << line.split(u',');
        return rows;
    }
    const WorkbookRows book = readWorkbookRows(path);
    for (const QString &row : book.rows) {
        QStringList cells(9);
        for (const QString &cell : row.split(u'|'))
            cells[cell.section(u':', 0, 0).toInt()] = cell.section(u':', 1);
        rows << cells;
    }
    return rows;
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
    void exportsTheWholeResultSetForAReader_data();
    void exportsTheWholeResultSetForAReader();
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
    writeFile(m_fixture->prog("ovrika_app_ver.dat"),
              "Wersja 2.0.0 · Wykaz czasopism naukowych i materiałów");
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

void TstExportWindow::exportsTheWholeResultSetForAReader_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("filter");
    QTest::newRow("CSV") << "wyniki.csv" << 1;
    QTest::newRow("XLSX") << "wyniki.xlsx" << 0;
}

void TstExportWindow::exportsTheWholeResultSetForAReader()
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

    const QList<QStringList> mine = exportedRows(path);
    QCOMPARE(mine.size(), 104);
    QCOMPARE(mine.first(), QStringList({"Lp.", "Typ", "Tytuł", "ISSN", "eISSN", "Kolumna", "Punkty",
                                        "Dyscypliny", "Nazwy dyscyplin"}));
    // Row for row what ovrika-cli finds (Lp, Typ, Tytul, ISSN, eISSN, Kolumna, Ovrika, ...),
    // in the list's order: its first row is the list's first.
    const CliOutput cli =
        runCliBytes({"query", f.program.path(), "--from", "40", "--sort", "desc"});
    QCOMPARE(cli.exitCode, 0);
    const QStringList cliLines = QString::fromUtf8(cli.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(cliLines.size(), 103);
    const bool xlsx = file.endsWith(".xlsx");
    QHash<QString, QStringList> byTitle;
    for (qsizetype i = 0; i < cliLines.size(); ++i) {
        const QStringList theirs = cliLines.at(i).split(u'\t');
        QStringList row = mine.at(i + 1);
        for (const int number : {0, 5, 6}) {
            // A workbook's numbers are numbers; a conference has no title column.
            QCOMPARE(row[number].startsWith(u'#'), xlsx && !row[number].isEmpty());
            if (xlsx) row[number].remove(0, 1);
        }
        for (const int same : {0, 2, 3, 4, 5, 6})
            QCOMPARE(row.at(same), theirs.at(same));
        QCOMPARE(row.at(1), theirs.at(1) == u"K" ? "konferencja" : "czasopismo");
        byTitle.insert(row.at(2), row);
    }
    QCOMPARE(mine.at(1).at(2),
             w.resultModel()->index(0).data(ResultListModel::TitleRole).toString());
    QCOMPARE(byTitle.value("Prima Acta"),
             QStringList({"121", "czasopismo", "Prima Acta", "1234-5679", "", "1", "140",
                          "101; 102", "Matematyka; Fizyka"}));
    QCOMPARE(byTitle.value("Secunda Acta").mid(1, 6),
             QStringList({"czasopismo", "Secunda Acta", "2222-3333", "", "2", "140"}));
    QCOMPARE(byTitle.value("Konferencja Delta"),
             QStringList({"1", "konferencja", "Konferencja Delta", "", "", "", "70", "", ""}));
    QCOMPARE(byTitle.value("TYTUŁ 2").mid(7), QStringList({"101", "Matematyka"}));
    if (xlsx) {
        // The edition's label cut before the word that does not fit, then the date.
        const WorkbookRows book = readWorkbookRows(path);
        QCOMPARE(book.sheets.size(), 1);
        QVERIFY2(book.sheets.first().startsWith("Wykaz czasopism 20"),
                 qPrintable(book.sheets.first()));
    }
}

void TstExportWindow::nameWithoutExtensionTakesTheChosenType()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    f.saveDialog.answer = {f.doc("lista"), 1};
    QTest::keyClick(f.window.get(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(exportDone(f));
    QVERIFY(readFile(f.doc("lista")).startsWith("\xEF\xBB\xBFLp.,Typ,"));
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
