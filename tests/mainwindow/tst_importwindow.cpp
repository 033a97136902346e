// SPDX-License-Identifier: MIT
// The window's import of the ministry's list and its editions, driven as a user does: Ctrl+O
// and the file dialog, a file dropped on the window, the editions dialog; the window then
// shows the new edition under its label, also after a restart.

#include "importwindowfixture.h"

#include "import/editions.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/editionsdialog.h"
#include "mainwindow/importcontroller.h"
#include "mainwindow/importdialog.h"

#include "catalogue/safefile.h"
#include "import/comparededition.h"
#include "import/editionsstate.h"
#include "userstate/listfile.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QUrl>

using namespace ovrika;
using namespace ovrika::testing;

class TstImportWindow : public QObject
{
    Q_OBJECT
private slots:
    void importThroughTheFileDialog();
    void importByDroppingAFile();
    void failedImportChangesNothing_data();
    void failedImportChangesNothing();
    void importWhileTheWindowIsOpen();
    void startClearsWhatAKilledImportLeft();
    void changesSinceThePreviousEdition();
    void favouritesRoundTripThroughTheSample();
};

void TstImportWindow::importThroughTheFileDialog()
{
    ImportWindow t;
    QVERIFY(t.prepare());
    TFOvrikaMain &w = t.open();
    QVERIFY(t.f.waitForLoad());
    QCOMPARE(ToolBarLabel(w)->text(), kSampleHeader);
    QVERIFY(MenuMain(w)->actions().contains(w.importController()->importAction()));

    t.files.answer = importFixture("layout-b.xlsx");
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(t.files.asked, 1);
    ImportDialog *dialog = w.importController()->importDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QTest::keyClicks(dialog->EditImportLabel, QStringLiteral("moje wydanie"));
    QTest::mouseClick(dialog->ButtonImportStart, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->TextImportSummary->isVisible(), 30000);
    QVERIFY(dialog->LabelImportHeadline->text().contains(QStringLiteral("Czasopism: 3")));
    QTRY_COMPARE_WITH_TIMEOUT(ToolBarLabel(w)->text(),
                              QStringLiteral("Wersja " OVRIKA_VERSION " · moje wydanie"), 30000);
    QVERIFY(t.f.waitForLoad());
    QCOMPARE(w.sourceTable().rowCount(), 6);
    QVERIFY(w.sourceTable().detail(0).startsWith(QStringLiteral("Czas.(Id.200001")));
    QTest::mouseClick(dialog->ButtonImportClose, Qt::LeftButton);
    QTRY_VERIFY(!w.importController()->importDialog());

    // A restart shows the same edition under its label.
    t.f.close();
    TFOvrikaMain &again = t.open();
    QVERIFY(t.f.waitForLoad());
    QCOMPARE(ToolBarLabel(again)->text(),
             QStringLiteral("Wersja " OVRIKA_VERSION " · moje wydanie"));

    // Back to the sample through the editions dialog.
    again.importController()->editionsAction()->trigger();
    EditionsDialog *editions = again.importController()->editionsDialog();
    QVERIFY(editions);
    QTRY_VERIFY(editions->isVisible());
    QCOMPARE(editions->TableEditions->rowCount(), 2);
    editions->TableEditions->selectRow(0);
    QCOMPARE(editions->selectedName(), QString(kSampleEdition));
    QVERIFY(!editions->ButtonEditionRemove->isEnabled());
    QTest::mouseClick(editions->ButtonEditionUse, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ToolBarLabel(again)->text(), kSampleHeader, 30000);
    QVERIFY(t.f.waitForLoad());
    QCOMPARE(EditionStore(t.root()).currentName(), QString(kSampleEdition));
    QCOMPARE(again.sourceTable().detail(0).left(12), QStringLiteral("Czas.(Id.1, "));
}

void TstImportWindow::importByDroppingAFile()
{
    ImportWindow t;
    QVERIFY(t.prepare());
    TFOvrikaMain &w = t.open();
    QVERIFY(t.f.waitForLoad());
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(importFixture("layout-b.xlsx"))});
    const QPoint at = w.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    QVERIFY(drop.isAccepted());
    ImportDialog *dialog = w.importController()->importDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QTest::keyClick(dialog->EditImportLabel, Qt::Key_Return); // the default button: Wczytaj
    QTRY_VERIFY_WITH_TIMEOUT(dialog->TextImportSummary->isVisible(), 30000);
    // With no label given, the list's own title and the date of the import.
    QTRY_VERIFY_WITH_TIMEOUT(ToolBarLabel(w)->text().startsWith(
                                 QStringLiteral("Wersja " OVRIKA_VERSION " · Wykaz czasopism")),
                             30000);
    QVERIFY(t.f.waitForLoad());
    QCOMPARE(w.sourceTable().rowCount(), 6);

    // A file of another kind is not taken.
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(t.f.prog("czasopisma.dat"))});
    QDragEnterEvent refused(at, Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    refused.ignore();
    QApplication::sendEvent(&w, &refused);
    QVERIFY(!refused.isAccepted());
}

// A file that is no list fails with its own words, and the dialog never claims a cancel the
// user did not ask for.
void TstImportWindow::failedImportChangesNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // null: the file as it is
    QTest::addColumn<QString>("message");
    QTest::newRow("workbook without the list")
        << importFixture("strings.xlsx") << QByteArray() << "W pliku strings.xlsx nie ma wykazu";
    QTest::newRow("PDF") << "wykaz.pdf" << QByteArray("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n")
                         << "Nie udało się wczytać pliku wykaz.pdf: to dokument PDF";
}

void TstImportWindow::failedImportChangesNothing()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    ImportWindow t;
    QVERIFY(t.prepare());
    QTemporaryDir chosen;
    if (!bytes.isNull()) {
        file = chosen.filePath(file);
        writeFile(file, bytes);
    }
    TFOvrikaMain &w = t.open();
    QVERIFY(t.f.waitForLoad());
    t.files.answer = file;
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    ImportDialog *dialog = w.importController()->importDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QSignalSpy cancels(dialog, &ImportDialog::cancelRequested);
    // What the import dialog says while the message is up: nothing was cancelled.
    QPointer<ImportDialog> watched(dialog);
    QString progressAtMessage;
    t.f.dialogs.onMessage = [&](const QString &) {
        if (watched) progressAtMessage = watched->LabelImportProgress->text();
    };
    QTest::mouseClick(dialog->ButtonImportStart, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(t.f.dialogs.messages.size(), 1, 30000);
    QVERIFY2(t.f.dialogs.messages.first().contains(message),
             qPrintable(t.f.dialogs.messages.first()));
    QCOMPARE(t.f.dialogs.messages.first().count(QFileInfo(file).fileName()), 1);
    QVERIFY2(!progressAtMessage.contains(QStringLiteral("Przerywanie")),
             qPrintable(progressAtMessage));
    QCOMPARE(cancels.count(), 0);
    QTRY_VERIFY(!w.importController()->importDialog());
    QVERIFY(!w.importController()->isBusy());
    QCOMPARE(ToolBarLabel(w)->text(), kSampleHeader);
    QCOMPARE(EditionStore(t.root()).editions().size(), 0);
    QCOMPARE(w.catalogueDir(), t.f.program.path());
}

// Another program (the tool) imports while the window shows the sample: the window keeps what
// it shows whole and finds the new edition when it next starts.
void TstImportWindow::importWhileTheWindowIsOpen()
{
    ImportWindow t;
    QVERIFY(t.prepare());
    TFOvrikaMain &w = t.open();
    QVERIFY(t.f.waitForLoad());
    const qsizetype rows = w.sourceTable().rowCount();
    ImportOptions o;
    o.sources = {importFixture("layout-b.xlsx")};
    o.dir = t.f.program.path();
    o.label = QStringLiteral("z terminala");
    const ImportOutcome r =
        importEdition(o, EditionStore(t.root()), {t.f.documents(), t.f.program.path()});
    QVERIFY2(r.ok, qPrintable(r.error));
    w.RefreshData();
    QTRY_VERIFY(!TimerRefresh(w)->isActive());
    QCOMPARE(w.sourceTable().rowCount(), rows);
    QCOMPARE(ToolBarLabel(w)->text(), kSampleHeader);
    t.f.close();
    TFOvrikaMain &again = t.open();
    QVERIFY(t.f.waitForLoad());
    QCOMPARE(ToolBarLabel(again)->text(),
             QStringLiteral("Wersja " OVRIKA_VERSION " · z terminala"));
    QCOMPARE(again.catalogueDir(), r.folder);
}

void TstImportWindow::startClearsWhatAKilledImportLeft()
{
    ImportWindow t;
    QVERIFY(t.prepare());
    const EditionStore store(t.root());
    const QString left = QDir(store.editionsDir()).filePath(".staging-abc123");
    QVERIFY(QDir().mkpath(left));
    writeFile(left + "/czasopisma.dat", "1;Pół pliku");
    TFOvrikaMain &w = t.open();
    QVERIFY(t.f.waitForLoad());
    QVERIFY(!QFileInfo::exists(left));
    QCOMPARE(w.catalogueDir(), t.f.program.path());
}

namespace {

// A list as the ministry publishes it, saved as CSV: one journal per line, numbered by "Lp.".
QByteArray journalList(const QList<QByteArray> &lines)
{
    QByteArray out = "Wykaz czasopism naukowych\nLp.,Tytuł 1,issn,e-issn,Tytuł 2,issn,e-issn,"
                     "Punkty,archeologia,Historia\n";
    for (const QByteArray &line : lines)
        out += line + '\n';
    return out;
}

int rowTitled(QAbstractItemModel *model, const QString &title)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data(ResultListModel::TitleRole).toString() == title) return row;
    }
    return -1;
}

QStringList shownTitles(QAbstractItemModel *model)
{
    QStringList titles;
    for (int row = 0; row < model->rowCount(); ++row)
        titles << model->index(row, 0).data(ResultListModel::TitleRole).toString();
    titles.sort();
    return titles;
}

} // namespace

// A second edition of the list is imported while the first is shown: the list marks what
// changed since, the type box offers the changed entries and the changed favourites, the
// import's summary counts the favourites it touched, and the editions dialog turns the
// comparison off and on again.
void TstImportWindow::changesSinceThePreviousEdition()
{
    ImportWindow t;
    QVERIFY(t.prepare());
    QTemporaryDir lists;
    const QString first = lists.filePath("2023.csv");
    const QString second = lists.filePath("2024.csv");
    writeFile(first,
              journalList({"1,Acta Alpha,0001-5962,,,,,100,x,", "2,Beta Review,0033-2186,,,,,40,,x",
                           "3,Gamma Letters,1234-5679,,,,,20,x,"}));
    writeFile(second,
              journalList({"1,Acta Alpha,0001-5962,,,,,140,x,", "2,Beta Review,0033-2186,,,,,40,,x",
                           "4,Delta Nova,2345-6789,,,,,70,x,"}));
    ImportOptions o;
    o.sources = {first};
    o.dir = t.f.program.path();
    o.builtinDisciplines = true;
    o.label = QStringLiteral("wykaz 2023");
    const ImportOutcome r =
        importEdition(o, EditionStore(t.root()), {t.f.documents(), t.f.program.path()});
    QVERIFY2(r.ok, qPrintable(r.error));

    TFOvrikaMain &w = t.open();
    QVERIFY(t.f.waitForLoad());
    auto *types = w.findChild<QComboBox *>(QStringLiteral("ComboBoxTyp"));
    auto *list = w.findChild<QAbstractItemView *>(QStringLiteral("ListViewItems"));
    QVERIFY(types && list);
    QAbstractItemModel *model = list->model();
    // One edition alone is compared with nothing: no marks and the four types.
    QCOMPARE(types->count(), 4);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(0, 0).data(ResultListModel::ChangeRole).toString(), QString());
    w.ToggleFavItem(rowTitled(model, QStringLiteral("Acta Alpha")));
    // Gamma leaves the list and Delta takes its number: the favourite must not follow it.
    w.ToggleFavItem(rowTitled(model, QStringLiteral("Gamma Letters")));

    t.files.answer = second;
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    ImportDialog *dialog = w.importController()->importDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QTest::keyClicks(dialog->EditImportLabel, QStringLiteral("wykaz 2024"));
    QTest::keyClick(dialog->EditImportLabel, Qt::Key_Return);
    // What a user must read first: the changes and the favourites they touch, by title.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->LabelImportHeadline->text().contains(QStringLiteral(
                                 "Ulubione ze zmienioną punktacją: 1 (Acta Alpha: 100 → 140).")),
                             30000);
    const QString headline = dialog->LabelImportHeadline->text();
    QVERIFY2(headline.contains(QStringLiteral("Zmiany od poprzedniego wydania („wykaz 2023”): "
                                              "zmienionych pozycji 2, nowych 1, usuniętych 1.")),
             qPrintable(headline));
    QVERIFY2(headline.contains(QStringLiteral("Ulubione nieobecne w nowym wydaniu: 1 (Gamma "
                                              "Letters")),
             qPrintable(headline));
    QVERIFY(t.f.waitForLoad());
    QTest::keyClick(dialog->ButtonImportClose, Qt::Key_Space);
    QTRY_VERIFY(!w.importController()->importDialog());

    // The marks, and the earlier points where a sighted user and a screen reader find them.
    QCOMPARE(model->rowCount(), 3);
    const QModelIndex acta = model->index(rowTitled(model, QStringLiteral("Acta Alpha")), 0);
    QCOMPARE(acta.data(ResultListModel::PointsRole).toString(), QStringLiteral("140"));
    QCOMPARE(acta.data(ResultListModel::ChangeRole).toString(), QStringLiteral("↑"));
    {
        // The mark as painted stands out: ink of the text colour under the points, enough of
        // it to see at the default size (an 11-pixel arrow glyph left about a dozen pixels).
        const QImage shot = list->viewport()->grab().toImage();
        const QRect row = list->visualRect(acta);
        const QColor ink = w.resultDelegate()->textColor();
        int inked = 0;
        for (int y = row.top() + 42; y < row.top() + 58; ++y)
            for (int x = row.left(); x < row.left() + 40; ++x)
                inked += shot.pixelColor(x, y) == ink;
        QVERIFY2(inked >= 40, qPrintable(QString::number(inked)));
    }
    QVERIFY(acta.data(Qt::ToolTipRole)
                .toString()
                .contains(
                    QStringLiteral("Zmiana od wydania „wykaz 2023”: punkty: 140, wcześniej 100")));
    QVERIFY(
        acta.data(Qt::AccessibleTextRole)
            .toString()
            .contains(QStringLiteral("zmiana od wydania wykaz 2023: punkty: 140, wcześniej 100")));
    const QModelIndex delta = model->index(rowTitled(model, QStringLiteral("Delta Nova")), 0);
    QCOMPARE(delta.data(ResultListModel::ChangeRole).toString(), QStringLiteral("nowa"));
    const QModelIndex beta = model->index(rowTitled(model, QStringLiteral("Beta Review")), 0);
    QCOMPARE(beta.data(ResultListModel::ChangeRole).toString(), QString());

    // The four types keep their places; the two views of changes follow them, by keyboard.
    QCOMPARE(types->count(), 6);
    QCOMPARE(types->itemText(TypeFavourites), QStringLiteral("ulubione"));
    QCOMPARE(types->itemText(TypeChanged), QStringLiteral("zmienione"));
    QCOMPARE(types->itemText(TypeChangedFavourites), QStringLiteral("zmienione ulubione"));
    QVERIFY(types->accessibleDescription().contains(QStringLiteral("usuniętych 1")));
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Down);
    QTest::keyClick(types, Qt::Key_Down);
    QCOMPARE(types->currentIndex(), int(TypeChanged));
    QTRY_COMPARE(shownTitles(model), QStringList({"Acta Alpha", "Delta Nova"}));
    QTest::keyClick(types, Qt::Key_Down);
    QTRY_COMPARE(shownTitles(model), QStringList({"Acta Alpha"}));
    // A favourite taken off leaves the view of changed favourites.
    w.ToggleFavItem(0);
    QTRY_COMPARE(model->rowCount(), 0);

    // Off through the editions dialog: the list shows everything again, unmarked. Only the
    // comparison is made again: the shown edition is not read anew (that would clear the
    // disciplines list and fill it again).
    QSignalSpy reads(w.disciplinesModel(), &QAbstractItemModel::modelReset);
    QSignalSpy compared(w.editionsState(), &EditionsState::comparedChanged);
    w.importController()->editionsAction()->trigger();
    EditionsDialog *editions = w.importController()->editionsDialog();
    QVERIFY(editions);
    QTRY_VERIFY(editions->isVisible());
    QVERIFY(editions->LabelEditionsCompare->text().contains(QStringLiteral("wykaz 2023")));
    QTest::mouseClick(editions->ButtonEditionNoCompare, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(types->count(), 4, 30000);
    QVERIFY(t.f.waitForLoad());
    QCOMPARE(types->currentIndex(), int(TypeAll));
    QTRY_COMPARE(model->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(model->index(row, 0).data(ResultListModel::ChangeRole).toString(), QString());
    QCOMPARE(comparedEdition(EditionStore(t.root())), QString());
    QCOMPARE(compared.count(), 1);
    QCOMPARE(reads.count(), 0);

    // A choice that cannot be written is said, and changes nothing.
    QTRY_VERIFY(editions->ButtonEditionNoCompare->isEnabled() == false);
    editions->TableEditions->selectRow(1); // the first import; 0 is the sample
    QVERIFY(editions->ButtonEditionCompare->isEnabled());
    setWriteFailureHookForTesting([](const QString &path) { return !path.contains("compared"); });
    QTest::mouseClick(editions->ButtonEditionCompare, Qt::LeftButton);
    setWriteFailureHookForTesting(nullptr);
    QCOMPARE(t.f.dialogs.messages.size(), 1);
    QVERIFY(t.f.dialogs.messages.first().contains(
        QStringLiteral("Nie udało się zapisać wyboru wydania do porównania")));
    QCOMPARE(comparedEdition(EditionStore(t.root())), QString());
    QCOMPARE(compared.count(), 1);

    // On again, with any edition the user picks.
    QTest::mouseClick(editions->ButtonEditionCompare, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(types->count(), 6, 30000);
    QVERIFY(t.f.waitForLoad());
    QTRY_COMPARE(model->index(rowTitled(model, QStringLiteral("Acta Alpha")), 0)
                     .data(ResultListModel::ChangeRole)
                     .toString(),
                 QStringLiteral("↑"));
    QCOMPARE(compared.count(), 2);
    QCOMPARE(reads.count(), 0);
    QTest::mouseClick(editions->ButtonEditionsClose, Qt::LeftButton);

    // An earlier edition that can no longer be read is said, and the list goes unmarked.
    const QString earlier =
        EditionStore(t.root()).folderOf(comparedEdition(EditionStore(t.root())));
    for (const QString &name : QDir(earlier).entryList({"*.dat", "*.adb"}, QDir::Files))
        QVERIFY(QFile::remove(QDir(earlier).filePath(name)));
    w.ReloadCatalogue();
    QTRY_COMPARE_WITH_TIMEOUT(t.f.dialogs.messages.size(), 2, 30000);
    QVERIFY2(t.f.dialogs.messages.last().contains(
                 QStringLiteral("Nie udało się porównać z wydaniem „wykaz 2023”")),
             qPrintable(t.f.dialogs.messages.last()));
    QVERIFY(t.f.waitForLoad());
    QCOMPARE(types->count(), 4);
    QCOMPARE(model->rowCount(), 3);
}

// Two imports outside the window (as the terminal's makes them) leave it comparing; three
// favourites marked with the keyboard go to the sample and come back, all of them.
void TstImportWindow::favouritesRoundTripThroughTheSample()
{
    ImportWindow t;
    QVERIFY(t.prepare());
    const FavouritesPlace place{t.f.documents(), t.f.program.path()};
    for (const QString &file : {QStringLiteral("layout-a.xlsx"), QStringLiteral("layout-b.xlsx")}) {
        ImportOptions o;
        o.sources = {importFixture(file)};
        o.dir = catalogueFolder(t.root(), t.f.program.path());
        QVERIFY(importEdition(o, EditionStore(t.root()), place).ok);
    }
    const QString edition = EditionStore(t.root()).currentName();
    TFOvrikaMain &w = t.open();
    QVERIFY(t.f.waitForLoad());
    auto *types = w.findChild<QComboBox *>(QStringLiteral("ComboBoxTyp"));
    QCOMPARE(types->count(), 6); // the two views of changes
    auto *list = w.findChild<QAbstractItemView *>(QStringLiteral("ListViewItems"));
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    for (int row = 0; row < 3; ++row) {
        list->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Space);
    }
    const QStringList chosen = w.favourites();
    QCOMPARE(chosen.size(), 3);

    const auto use = [&](const QString &name) {
        w.importController()->editionsAction()->trigger();
        EditionsDialog *editions = w.importController()->editionsDialog();
        QTRY_VERIFY(editions && editions->isVisible());
        QVERIFY(editions->selectEdition(name));
        QCOMPARE(editions->selectedName(), name);
        const qsizetype messages = t.f.dialogs.messages.size();
        QTest::mouseClick(editions->ButtonEditionUse, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(EditionStore(t.root()).currentName(), name, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(t.f.dialogs.messages.size() > messages, 30000);
        QVERIFY(t.f.waitForLoad());
        QTest::mouseClick(editions->ButtonEditionsClose, Qt::LeftButton);
        QTRY_VERIFY(!w.importController()->editionsDialog());
        // A kept copy the message names is there.
        const QString said = t.f.dialogs.messages.last();
        const qsizetype at = said.indexOf(QStringLiteral("zachowano jako "));
        QVERIFY2(at >= 0, qPrintable(said));
        const QString kept = said.mid(at + 15).section(u'\n', 0, 0).chopped(1);
        QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
    };
    use(QString(kSampleEdition));
    if (QTest::currentTestFailed()) return;
    use(edition);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(w.favourites(), chosen);
    QCOMPARE(readListFile(t.f.doc("ovrika_fav20.dat")).entries, chosen);
}

QTEST_MAIN(TstImportWindow)
#include "tst_importwindow.moc"
