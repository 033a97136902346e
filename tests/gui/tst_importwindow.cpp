// SPDX-License-Identifier: MIT
// The window's import of the ministry's list and its editions, driven as a user does: Ctrl+O
// and the file dialog, a file dropped on the window, the editions dialog; the window then
// shows the new edition under its label, also after a restart.

#include "windowfixture.h"

#include "import/catalogueimport.h"
#include "import/editions.h"
#include "mainwindow/editionsdialog.h"
#include "mainwindow/filedialogs.h"
#include "mainwindow/importcontroller.h"
#include "mainwindow/importdialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

// The folder comes from a macro pasted into the literal, so the build has to define it as a quoted
// string. Nothing checks that the file is there: a wrong name shows up only when an import fails.
QString fixture(const QString &name)
{
    return QStringLiteral(OVRIKA_TEST_DATA "/import/") + name;
}

// Takes the place of the modal file dialog, which would block the test. It returns the prepared
// answer at once and counts the calls; with the default empty answer it behaves like a dialog that
// chose no file.
class FakeFileDialogs : public FileDialogService
{
public:
    QString answer;
    int asked = 0;
    QString openCatalogueFile(QWidget *) override
    {
        ++asked;
        return answer;
    }
};

struct ImportWindow
{
    WindowFixture f;
    QTemporaryDir data;
    FakeFileDialogs files;

    // Nothing here creates this folder, so a new fixture starts with no imported edition and the
    // window shows the program folder's catalogue.
    QString root() const { return data.filePath("ovrika"); }

    // Has to run before open(). It imports straight into the program folder and not through an
    // EditionStore, so the sample does not count as an imported edition. The result is false as
    // well when the temporary data folder could not be made.
    bool prepare()
    {
        // The sample: the first layout with the full disciplines table, as a build makes it.
        ImportOptions o;
        o.sources = {fixture("layout-a.xlsx")};
        o.dir = f.program.path();
        o.builtinDisciplines = true;
        o.label = QStringLiteral("przykład");
        return data.isValid() && importCatalogue(o).ok;
    }

    // A second call plays a restart: it builds a new window over the same folders and destroys the
    // one held before, so references to the old window end here. Call close() on the fixture
    // first. The window is activated because the tests send it keyboard shortcuts.
    TFOvrikaMain &open()
    {
        WindowEnvironment env = f.environment();
        env.dataDir = root();
        env.fileDialogs = &files;
        f.window = std::make_unique<TFOvrikaMain>(env);
        f.window->show();
        if (!QTest::qWaitForWindowExposed(f.window.get())) qWarning("window not exposed");
        f.window->activateWindow();
        return *f.window;
    }
};

const QString kSampleHeader = QStringLiteral("Wersja " OVRIKA_VERSION " · przykład");

} // namespace

class TstImportWindow : public QObject
{
    Q_OBJECT
private slots:
    void importThroughTheFileDialog();
    void importByDroppingAFile();
    void failedImportChangesNothing();
    void importWhileTheWindowIsOpen();
    void startClearsWhatAKilledImportLeft();
};

// Follows one edition through import, restart and the switch back to the sample, checking the
// header label, the row count and the first row's detail, so that a changed label over unchanged
// data would fail.
void TstImportWindow::importThroughTheFileDialog()
{
    ImportWindow t;
    QVERIFY(t.prepare());
    TFOvrikaMain &w = t.open();
    QVERIFY(t.f.waitForLoad());
    QCOMPARE(w.ToolBarLabel->text(), kSampleHeader);
    QVERIFY(w.MenuMain->actions().contains(w.importController()->importAction()));

    // The answer has to be in place before the shortcut: the dialog service is asked while the key
    // event is being handled, which the count right after it confirms.
    t.files.answer = fixture("layout-b.xlsx");
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(t.files.asked, 1);
    ImportDialog *dialog = w.importController()->importDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QTest::keyClicks(dialog->EditImportLabel, QStringLiteral("moje wydanie"));
    QTest::mouseClick(dialog->ButtonImportStart, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->TextImportSummary->isVisible(), 30000);
    QVERIFY(dialog->TextImportSummary->toPlainText().contains(QStringLiteral("Czasopism: 3")));
    QTRY_COMPARE_WITH_TIMEOUT(w.ToolBarLabel->text(),
                              QStringLiteral("Wersja " OVRIKA_VERSION " · moje wydanie"), 30000);
    QVERIFY(t.f.waitForLoad());
    // Three journals were counted in the summary but the table has six rows, so the two numbers
    // are not interchangeable. Both belong to layout-b.xlsx and change with it.
    QCOMPARE(w.sourceTable().rowCount(), 6);
    QVERIFY(w.sourceTable().detail(0).startsWith(QStringLiteral("Czas.(Id.200001")));
    QTest::mouseClick(dialog->ButtonImportClose, Qt::LeftButton);
    QTRY_VERIFY(!w.importController()->importDialog());

    // A restart shows the same edition under its label.
    t.f.close();
    TFOvrikaMain &again = t.open();
    QVERIFY(t.f.waitForLoad());
    QCOMPARE(again.ToolBarLabel->text(),
             QStringLiteral("Wersja " OVRIKA_VERSION " · moje wydanie"));

    // Back to the sample through the editions dialog.
    again.importController()->editionsAction()->trigger();
    EditionsDialog *editions = again.importController()->editionsDialog();
    QVERIFY(editions);
    QTRY_VERIFY(editions->isVisible());
    // The sample is listed beside the one imported edition. It stands first and cannot be removed,
    // as the checks below require.
    QCOMPARE(editions->ListEditions->count(), 2);
    editions->ListEditions->setCurrentRow(0);
    QCOMPARE(editions->selectedName(), QString(kSampleEdition));
    QVERIFY(!editions->ButtonEditionRemove->isEnabled());
    QTest::mouseClick(editions->ButtonEditionUse, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(again.ToolBarLabel->text(), kSampleHeader, 30000);
    QVERIFY(t.f.waitForLoad());
    // A separate store opened on the same folder sees the choice, so it was saved and is not just
    // held by the window.
    QCOMPARE(EditionStore(t.root()).currentName(), QString(kSampleEdition));
    // Twelve characters take in the comma and the space after the number, so an Id.10 or Id.12
    // could not pass for Id.1.
    QCOMPARE(again.sourceTable().detail(0).left(12), QStringLiteral("Czas.(Id.1, "));
}

void TstImportWindow::importByDroppingAFile()
{
    ImportWindow t;
    QVERIFY(t.prepare());
    TFOvrikaMain &w = t.open();
    QVERIFY(t.f.waitForLoad());
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(fixture("layout-b.xlsx"))});
    const QPoint at = w.rect().center();
    // The events are sent by hand, so nothing stops a drop after a refused enter; each one's
    // acceptance is therefore checked separately. Both borrow the same mime data, which has to
    // outlive them.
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
    QTRY_VERIFY_WITH_TIMEOUT(w.ToolBarLabel->text().startsWith(
                                 QStringLiteral("Wersja " OVRIKA_VERSION " · Wykaz czasopism")),
                             30000);
    QVERIFY(t.f.waitForLoad());
    QCOMPARE(w.sourceTable().rowCount(), 6);

    // A file of another kind is not taken.
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(t.f.prog("czasopisma.dat"))});
    QDragEnterEvent refused(at, Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    // Starting from the ignored state means that an accepted event could come only from the
    // window's own handler.
    refused.ignore();
    QApplication::sendEvent(&w, &refused);
    QVERIFY(!refused.isAccepted());
}

void TstImportWindow::failedImportChangesNothing()
{
    ImportWindow t;
    QVERIFY(t.prepare());
    TFOvrikaMain &w = t.open();
    QVERIFY(t.f.waitForLoad());
    t.files.answer = fixture("strings.xlsx");
    w.importController()->importAction()->trigger();
    ImportDialog *dialog = w.importController()->importDialog();
    QVERIFY(dialog);
    QTest::mouseClick(dialog->ButtonImportStart, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(t.f.dialogs.messages.size(), 1, 30000);
    QVERIFY2(t.f.dialogs.messages.first().contains(QStringLiteral("nie ma wykazu czasopism")),
             qPrintable(t.f.dialogs.messages.first()));
    // After the message the dialog has to go by itself and the controller has to be idle. The
    // label, the list of editions and the catalogue folder then show that nothing of the attempt
    // was kept.
    QTRY_VERIFY(!w.importController()->importDialog());
    QVERIFY(!w.importController()->isBusy());
    QCOMPARE(w.ToolBarLabel->text(), kSampleHeader);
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
    o.sources = {fixture("layout-b.xlsx")};
    o.dir = t.f.program.path();
    o.label = QStringLiteral("z terminala");
    const ImportOutcome r =
        importEdition(o, EditionStore(t.root()), {t.f.documents(), t.f.program.path()});
    QVERIFY2(r.ok, qPrintable(r.error));
    // A refresh filters the table already in memory. Had it read the current edition instead, the
    // label below would have become the one given to this import.
    w.RefreshData();
    QTRY_VERIFY(!w.TimerRefresh->isActive());
    QCOMPARE(w.sourceTable().rowCount(), rows);
    QCOMPARE(w.ToolBarLabel->text(), kSampleHeader);
    t.f.close();
    TFOvrikaMain &again = t.open();
    QVERIFY(t.f.waitForLoad());
    QCOMPARE(again.ToolBarLabel->text(), QStringLiteral("Wersja " OVRIKA_VERSION " · z terminala"));
    QCOMPARE(again.catalogueDir(), r.folder);
}

void TstImportWindow::startClearsWhatAKilledImportLeft()
{
    ImportWindow t;
    QVERIFY(t.prepare());
    // The leftover is put in place before the window exists, because the start is what clears it.
    // Creating it also creates the editions folder above it, yet the window must still settle on
    // the program folder.
    const EditionStore store(t.root());
    const QString left = QDir(store.editionsDir()).filePath(".staging-abc123");
    QVERIFY(QDir().mkpath(left));
    writeFile(left + "/czasopisma.dat", "1;Pół pliku");
    TFOvrikaMain &w = t.open();
    QVERIFY(t.f.waitForLoad());
    QVERIFY(!QFileInfo::exists(left));
    QCOMPARE(w.catalogueDir(), t.f.program.path());
}

QTEST_MAIN(TstImportWindow)
#include "tst_importwindow.moc"
