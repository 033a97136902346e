// SPDX-License-Identifier: MIT
// The import as a newcomer meets it: the file dialog opens where the last list was found, with
// nothing typed in its name box.

#include "../common/publishedlist.h"
#include "importwindowfixture.h"

#include "import/editions.h"
#include "mainwindow/editionsdialog.h"
#include "mainwindow/importcontroller.h"
#include "mainwindow/importdialog.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

bool importThroughTheDialog(ImportWindow &t, const QString &path, const QString &label)
{
    TFOvrikaMain &w = *t.f.window;
    t.files.answer = path;
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    ImportDialog *dialog = w.importController()->importDialog();
    if (!dialog || !QTest::qWaitFor([dialog] { return dialog->isVisible(); })) return false;
    QTest::keyClicks(dialog->EditImportLabel, label);
    QTest::keyClick(dialog->EditImportLabel, Qt::Key_Return);
    // The headline is complete once the window has read and compared the new edition.
    return QTest::qWaitFor(
               [dialog] { return dialog->LabelImportHeadline->text().contains(u"na liście"); },
               60000) &&
           t.f.waitForLoad(60000);
}

bool switchInTheEditionsDialog(ImportWindow &t, const QString &label)
{
    TFOvrikaMain &w = *t.f.window;
    w.importController()->editionsAction()->trigger();
    EditionsDialog *d = w.importController()->editionsDialog();
    if (!d || !QTest::qWaitForWindowExposed(d)) return false;
    for (int row = 0; row < d->TableEditions->rowCount(); ++row)
        if (d->TableEditions->item(row, EditionsDialog::ColumnLabel)->toolTip() == label)
            d->TableEditions->selectRow(row);
    if (!d->ButtonEditionUse->isEnabled()) return false;
    QTest::mouseClick(d->ButtonEditionUse, Qt::LeftButton);
    const QString header = QStringLiteral("Wersja " OVRIKA_VERSION " · ") + label;
    if (!QTest::qWaitFor([&w, &header] { return ToolBarLabel(w)->text() == header; }, 60000))
        return false;
    d->close();
    return t.f.waitForLoad(60000);
}

} // namespace

class TstImportFirstHour : public QObject
{
    Q_OBJECT
private slots:
    void theDialogOpensInTheFolderWithAnEmptyName();
    void startFolderFollowsTheLastImport();
    void summaryPutsWhatMattersFirst();
    void sameFileTwiceOffersItsEdition();
    void firstHour();
};

// The real dialog: in the folder asked for, its name box empty (a folder that does not exist
// would leave its name typed there).
void TstImportFirstHour::theDialogOpensInTheFolderWithAnEmptyName()
{
    QTemporaryDir lists;
    QVERIFY(lists.isValid());
    QCOMPARE(importStartFolder(lists.path()), lists.path());
    const QString gone = lists.filePath(QStringLiteral("Downloads"));
    const QString fallback = importStartFolder(gone);
    QVERIFY(fallback != gone);
    QVERIFY(QFileInfo(fallback).isDir());
    QVERIFY(fallback == QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) ||
            fallback == QDir::homePath());

    QString seenFolder;
    QString seenName = QStringLiteral("(no dialog)");
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll.stop();
        seenFolder = dialog->directory().absolutePath();
        const auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        seenName = name ? name->text() : QStringLiteral("(no name box)");
        dialog->reject();
    });
    poll.start();
    QtFileDialogService service;
    QCOMPARE(service.openCatalogueFile(nullptr, lists.path()), QString());
    QCOMPARE(seenFolder, lists.path());
    QCOMPARE(seenName, QString());
}

// The window asks the dialog to start where the last imported file was, also after a restart.
void TstImportFirstHour::startFolderFollowsTheLastImport()
{
    ImportWindow t;
    QVERIFY(t.prepare());
    TFOvrikaMain &w = t.open();
    QVERIFY(t.f.waitForLoad());
    QTemporaryDir downloads;
    const QString source = downloads.filePath(QStringLiteral("wykaz.xlsx"));
    QVERIFY(QFile::copy(importFixture(QStringLiteral("layout-b.xlsx")), source));

    t.files.answer = source;
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(t.files.startFolders, QStringList{importStartFolder(QString())});
    ImportDialog *dialog = w.importController()->importDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QTest::mouseClick(dialog->ButtonImportStart, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->TextImportSummary->isVisible(), 30000);
    QVERIFY(t.f.waitForLoad());
    QTest::mouseClick(dialog->ButtonImportClose, Qt::LeftButton);
    QTRY_VERIFY(!w.importController()->importDialog());

    t.f.close();
    TFOvrikaMain &again = t.open();
    QVERIFY(t.f.waitForLoad());
    t.files.answer.clear();
    QTest::keyClick(&again, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(t.files.startFolders.size(), 2);
    QCOMPARE(t.files.startFolders.last(), downloads.path());
}

// After an edition with conferences, a journals list without a conferences table: the headline
// says so with the count before, says rows against journals in words, and stands whole above
// the details without a scroll bar; the disciplines line does not read as a failure.
void TstImportFirstHour::summaryPutsWhatMattersFirst()
{
    ImportWindow t;
    QVERIFY(t.prepare());
    ImportOptions o;
    o.sources = {importFixture(QStringLiteral("layout-b.xlsx"))};
    o.dir = t.f.program.path();
    o.label = QStringLiteral("wykaz z konferencjami");
    QVERIFY(importEdition(o, EditionStore(t.root()), {t.f.documents(), t.f.program.path()}).ok);
    const QString csv = t.data.filePath(QStringLiteral("czasopisma.csv"));
    writeFile(csv, "Wykaz czasopism naukowych\nLp.,Tytuł 1,issn,e-issn,Tytuł 2,issn,e-issn,Punkty,"
                   "archeologia,Historia\n1,Acta Alpha,0001-5962,,Alpha Acta,,,100,x,\n"
                   "2,Beta Review,0033-2186,,,,,40,,x\n");
    TFOvrikaMain &w = t.open();
    QVERIFY(t.f.waitForLoad());

    t.files.answer = csv;
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    ImportDialog *dialog = w.importController()->importDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QTest::keyClicks(dialog->EditImportLabel, QStringLiteral("same czasopisma"));
    // The day the list applies from: a wrong one is said at once and holds the import back.
    QTest::keyClicks(dialog->EditImportValidFrom, QStringLiteral("5 stycznia"));
    QVERIFY(dialog->LabelImportDateError->isVisible());
    QVERIFY(!dialog->ButtonImportStart->isEnabled());
    dialog->EditImportValidFrom->clear();
    QTest::keyClicks(dialog->EditImportValidFrom, QStringLiteral("05.01.2024"));
    QVERIFY(!dialog->LabelImportDateError->isVisible());
    QVERIFY(dialog->ButtonImportStart->isEnabled());
    QTest::keyClick(dialog->EditImportLabel, Qt::Key_Return);
    QLabel *headline = dialog->LabelImportHeadline;
    QTRY_VERIFY_WITH_TIMEOUT(headline->text().contains(u"Pozycji na liście"), 30000);
    const QString text = headline->text();
    const QStringList expected{
        QStringLiteral("Wczytano wydanie „same czasopisma” i ustawiono je jako bieżące."),
        QStringLiteral("Obowiązuje od: 2024-01-05."),
        QStringLiteral("Czasopism: 2, konferencji: 0. Pozycji na liście: 3, bo czasopismo z "
                       "dwoma tytułami zajmuje na niej dwie."),
        QStringLiteral("Plik nie ma tabeli konferencji, więc w tym wydaniu nie ma konferencji "
                       "(poprzednie wydanie miało ich 2)."),
        QStringLiteral("Zmiany od poprzedniego wydania („wykaz z konferencjami”)")};
    qsizetype at = 0;
    for (const QString &line : expected) {
        const qsizetype found = text.indexOf(line, at);
        QVERIFY2(found >= at, qPrintable(line + QStringLiteral("\n---\n") + text));
        at = found + line.size();
    }
    QCOMPARE(headline->accessibleName(), text);
    QCOMPARE(EditionStore(t.root()).info(EditionStore(t.root()).currentName())->validFrom,
             QDate(2024, 1, 5));
    const QString details = dialog->TextImportSummary->toPlainText();
    QVERIFY2(details.contains(QStringLiteral("Dyscypliny: kolumn pliku przypisanych do dyscyplin: "
                                             "2; dyscyplin z tabeli programu, których ten wykaz "
                                             "nie używa: ")),
             qPrintable(details));
    QVERIFY(!text.contains(u"Dyscypliny"));

    // Whole and in view: the label is as tall as its text needs and inside the dialog, which
    // fits on the screen.
    QTRY_VERIFY(headline->height() >= headline->heightForWidth(headline->width()));
    QVERIFY(dialog->rect().contains(QRect(headline->mapTo(dialog, QPoint()), headline->size())));
    QVERIFY(dialog->screen()->availableGeometry().height() >= dialog->frameGeometry().height());
    QVERIFY(t.f.waitForLoad());
    QTest::mouseClick(dialog->ButtonImportClose, Qt::LeftButton);
    QTRY_VERIFY(!w.importController()->importDialog());
}

// The bytes of an edition's source picked again: no second edition; the window names the edition
// and makes it current when the user says yes, or says that it already is.
void TstImportFirstHour::sameFileTwiceOffersItsEdition()
{
    ImportWindow t;
    QVERIFY(t.prepare());
    const QString copy = t.data.filePath(QStringLiteral("kopia wykazu.xlsx"));
    QVERIFY(QFile::copy(importFixture(QStringLiteral("layout-b.xlsx")), copy));
    ImportOptions o;
    o.sources = {importFixture(QStringLiteral("layout-b.xlsx"))};
    o.dir = t.f.program.path();
    o.label = QStringLiteral("wykaz 2024");
    const EditionStore store(t.root());
    const FavouritesPlace place{t.f.documents(), t.f.program.path()};
    const ImportOutcome first = importEdition(o, store, place);
    QVERIFY(first.ok);
    QVERIFY(useEdition(store, QString(kSampleEdition), place).ok);
    TFOvrikaMain &w = t.open();
    QVERIFY(t.f.waitForLoad());
    QCOMPARE(ToolBarLabel(w)->text(), kSampleHeader);

    // Not current: the question names the edition; yes makes it current.
    t.f.dialogs.answer = true;
    t.files.answer = copy;
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(t.f.dialogs.questions.size(), 1);
    QVERIFY2(t.f.dialogs.questions.first().startsWith(
                 QStringLiteral("Plik kopia wykazu.xlsx wczytano już ")),
             qPrintable(t.f.dialogs.questions.first()));
    QVERIFY(t.f.dialogs.questions.first().contains(
        QStringLiteral("Ustawić wydanie „wykaz 2024” jako bieżące?")));
    QVERIFY(!w.importController()->importDialog());
    QTRY_COMPARE_WITH_TIMEOUT(store.currentName(), first.edition, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(ToolBarLabel(w)->text(),
                              QStringLiteral("Wersja " OVRIKA_VERSION " · wykaz 2024"), 30000);
    QVERIFY(t.f.waitForLoad());

    // Current: said so, nothing asked, nothing imported.
    const qsizetype messages = t.f.dialogs.messages.size();
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(t.f.dialogs.questions.size(), 1);
    QCOMPARE(t.f.dialogs.messages.size(), messages + 1);
    QVERIFY(t.f.dialogs.messages.last().contains(QStringLiteral("To wydanie jest bieżące")));
    QVERIFY(!w.importController()->importDialog());
    QCOMPARE(store.editions().size(), 1);
}

// A newcomer's first hour with the window: start on the sample, import the published list through
// the dialog, search, add favourites from the list, export with Ctrl+E from the search box,
// import a later copy and read what changed for the favourites, then switch back and forth in the
// editions dialog; the favourites follow their journals all along.
void TstImportFirstHour::firstHour()
{
    ImportWindow t;
    QVERIFY(t.prepare());
    const QString list2019 = t.data.filePath(QStringLiteral("wykaz-2019.csv"));
    const QString later = t.data.filePath(QStringLiteral("wykaz-pozniejszy.csv"));
    writeFile(list2019, published2019(300));
    writeFile(later, published2019(300, "144", "145"));
    TFOvrikaMain &w = t.open();
    QVERIFY(t.f.waitForLoad());
    QCOMPARE(ToolBarLabel(w)->text(), kSampleHeader);

    QVERIFY(importThroughTheDialog(t, list2019, QStringLiteral("wykaz 2019")));
    QTest::mouseClick(w.importController()->importDialog()->ButtonImportClose, Qt::LeftButton);
    QTRY_VERIFY(!w.importController()->importDialog());
    QTRY_COMPARE(LabelInfo(w)->text(),
                 QStringLiteral("Pozycji: %1").arg(w.sourceTable().rowCount()));

    // Search, then add the first two hits to the favourites from the list with Space.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(EditSearch(w)->hasFocus());
    QTest::keyClicks(EditSearch(w), QStringLiteral("acta a"));
    const auto title = [&w](int row) {
        return w.resultModel()->index(row, 0).data(ResultListModel::TitleRole).toString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(title(0), QStringLiteral("ACTA ACUSTICA UNITED WITH ACUSTICA"),
                              10000);
    // The journal's second title is the next row; the next journal follows it.
    QCOMPARE(title(1), QStringLiteral("Acta Acustica united with Acustica"));
    QCOMPARE(title(2), QStringLiteral("ACTA ADRIATICA"));
    ListViewItems(w)->setFocus();
    ListViewItems(w)->setCurrentIndex(w.resultModel()->index(0, 0));
    QTest::keyClick(ListViewItems(w), Qt::Key_Space);
    QTest::keyClick(ListViewItems(w), Qt::Key_Down);
    QTest::keyClick(ListViewItems(w), Qt::Key_Down);
    QTest::keyClick(ListViewItems(w), Qt::Key_Space);
    QTRY_COMPARE(w.favourites().size(), 2);

    // Export from the search box.
    EditSearch(w)->setFocus();
    const QString exported = t.f.doc(QStringLiteral("wyniki.csv"));
    t.f.saveDialog.answer = {exported, 1};
    QTest::keyClick(w.windowHandle(), Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isExporting() && !t.f.dialogs.messages.isEmpty(), 30000);
    QVERIFY2(t.f.dialogs.messages.last().startsWith(QStringLiteral("Zapisano pozycji: ")),
             qPrintable(t.f.dialogs.messages.last()));
    QVERIFY(readFile(exported).contains("ACTA ADRIATICA"));

    // The later copy: the first favourite's points changed, the second journal gone.
    QVERIFY(importThroughTheDialog(t, later, QStringLiteral("wykaz 2021")));
    const QString headline = w.importController()->importDialog()->LabelImportHeadline->text();
    QVERIFY2(headline.contains(QStringLiteral("Ulubione ze zmienioną punktacją: 1 (ACTA ACUSTICA "
                                              "UNITED WITH ACUSTICA: 70 → 200).")),
             qPrintable(headline));
    QVERIFY2(headline.contains(QStringLiteral("Ulubione nieobecne w nowym wydaniu: 1 (ACTA "
                                              "ADRIATICA")),
             qPrintable(headline));
    QTest::mouseClick(w.importController()->importDialog()->ButtonImportClose, Qt::LeftButton);
    QTRY_VERIFY(!w.importController()->importDialog());
    QCOMPARE(w.favourites().size(), 1);

    // Back to the first edition and forth again: both favourites, then the one still there.
    QVERIFY(switchInTheEditionsDialog(t, QStringLiteral("wykaz 2019")));
    QCOMPARE(w.favourites().size(), 2);
    QVERIFY(switchInTheEditionsDialog(t, QStringLiteral("wykaz 2021")));
    QCOMPARE(w.favourites().size(), 1);
}

QTEST_MAIN(TstImportFirstHour)
#include "tst_importfirsthour.moc"
