// SPDX-License-Identifier: MIT
// The editions dialog as a user meets it: a table that shows every column at its first size,
// a mark column for the current and the compared edition, a removal that names the edition it
// asks about, and buttons that say why they cannot act.

#include "../common/publishedlist.h"
#include "importwindowfixture.h"
#include "mainwindow/resultlistmodel.h"
#include "mainwindow/resultlistview.h"
#include "mainwindow/searchbox.h"

#include "catalogue/editionchanges.h"
#include "import/comparededition.h"
#include "import/editiondate.h"
#include "import/editions.h"
#include "import/editionsstate.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/editionsdialog.h"
#include "mainwindow/importcontroller.h"

#include <QAccessible>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolTip>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

const QString kLongLabel = QStringLiteral("Wykaz czasopism naukowych i recenzowanych materiałów "
                                          "z konferencji międzynarodowych, wczytany 2024-01-05");
const QString kLongFile =
    QStringLiteral("Komunikat_Ministra_Nauki_wykaz_czasopism_naukowych_2024-01-05.xlsx");

struct EditionsWindow
{
    ImportWindow t;
    QTemporaryDir sources;
    QString older; // "wykaz 2023", compared with the newer one, which is current

    // Two editions imported as the tool makes them, the window open on the newer one, and the
    // editions dialog opened from its menu.
    EditionsDialog *open()
    {
        if (!t.prepare() || !sources.isValid()) return nullptr;
        const QString renamed = sources.filePath(kLongFile);
        if (!QFile::copy(importFixture("layout-b.xlsx"), renamed)) return nullptr;
        const FavouritesPlace place{t.f.documents(), t.f.program.path()};
        const std::pair<QString, QString> lists[] = {
            {importFixture("layout-a.xlsx"), QStringLiteral("wykaz 2023")}, {renamed, kLongLabel}};
        for (const auto &[file, label] : lists) {
            ImportOptions o;
            o.sources = {file};
            o.label = label;
            o.dir = catalogueFolder(t.root(), t.f.program.path());
            if (!importEdition(o, EditionStore(t.root()), place).ok) return nullptr;
            if (older.isEmpty()) older = EditionStore(t.root()).currentName();
        }
        TFOvrikaMain &w = t.open();
        if (!t.f.waitForLoad()) return nullptr;
        w.importController()->editionsAction()->trigger();
        EditionsDialog *dialog = w.importController()->editionsDialog();
        if (!dialog || !QTest::qWaitForWindowExposed(dialog)) return nullptr;
        // Its mnemonics answer only in the active window.
        dialog->activateWindow();
        return QTest::qWaitForWindowActive(dialog) ? dialog : nullptr;
    }
};

QString mark(EditionsDialog *d, int row)
{
    return d->TableEditions->item(row, EditionsDialog::ColumnMark)->text();
}

int rowOf(EditionsDialog *d, const QString &name)
{
    for (int row = 0; row < d->TableEditions->rowCount(); ++row)
        if (d->TableEditions->item(row, 0)->data(Qt::UserRole).toString() == name) return row;
    return -1;
}

} // namespace

class TstEditionsWindow : public QObject
{
    Q_OBJECT
private slots:
    void everyColumnShowsAtTheFirstSize();
    void removalNamesTheEditionAndDisabledButtonsSayWhy();
    void theCurrentEditionIsNeverComparedWithItself();
    void theListInForceOnADay();
    void aRowTellsItsPointsThroughTheEditions();
    void anEditionsDateIsEditedInItsCell();
    void aComparisonChosenDuringALoadIsMadeAfterIt();
};

void TstEditionsWindow::everyColumnShowsAtTheFirstSize()
{
    EditionsWindow e;
    EditionsDialog *d = e.open();
    QVERIFY(d);
    QTableWidget *table = d->TableEditions;
    const QAbstractItemView *view = table; // where the content's width hint is public
    QCOMPARE(table->rowCount(), 3);
    QTRY_VERIFY(table->viewport()->width() > 0);
    QVERIFY(!table->horizontalScrollBar()->isVisible());
    for (int column = 0; column < EditionsDialog::ColumnCount; ++column) {
        QVERIFY2(table->columnViewportPosition(column) + table->columnWidth(column) <=
                     table->viewport()->width(),
                 qPrintable(QString::number(column)));
        // Only the label and the file name may be elided; the rest shows whole.
        if (column != EditionsDialog::ColumnLabel && column != EditionsDialog::ColumnSource)
            QVERIFY2(table->columnWidth(column) >= view->sizeHintForColumn(column),
                     qPrintable(QString::number(column)));
    }
    const int newer = table->rowCount() - 1;
    QCOMPARE(table->item(newer, EditionsDialog::ColumnLabel)->toolTip(), kLongLabel);
    QTableWidgetItem *source = table->item(newer, EditionsDialog::ColumnSource);
    QCOMPARE(source->text(), kLongFile);
    QVERIFY2(source->toolTip().contains(QDir::toNativeSeparators(e.sources.filePath(kLongFile))),
             qPrintable(source->toolTip()));
    QCOMPARE(source->data(Qt::AccessibleDescriptionRole).toString(), source->toolTip());
    QCOMPARE(table->item(newer, EditionsDialog::ColumnJournals)->text(), QStringLiteral("3"));
}

void TstEditionsWindow::removalNamesTheEditionAndDisabledButtonsSayWhy()
{
    EditionsWindow e;
    EditionsDialog *d = e.open();
    QVERIFY(d);
    // The dialog opens on the current edition, the last row.
    QTRY_VERIFY(d->TableEditions->hasFocus());
    QCOMPARE(d->TableEditions->currentRow(), 2);
    QVERIFY(!d->ButtonEditionRemove->isEnabled());
    QVERIFY2(d->ButtonEditionRemove->toolTip().contains(
                 QStringLiteral("najpierw ustaw jako bieżące inne wydanie")),
             qPrintable(d->ButtonEditionRemove->toolTip()));
    QCOMPARE(d->ButtonEditionRemove->accessibleDescription(), d->ButtonEditionRemove->toolTip());
    QVERIFY(!d->ButtonEditionUse->isEnabled());
    QVERIFY(d->ButtonEditionUse->toolTip().contains(QStringLiteral("już bieżące")));
    QTest::keyClick(d->TableEditions, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(d->selectedName(), QString(kSampleEdition));
    QVERIFY(!d->ButtonEditionRemove->isEnabled());
    QVERIFY(d->ButtonEditionRemove->toolTip().contains(QStringLiteral("należy do programu")));

    // The older edition, by keyboard: the question names it, and a No keeps it.
    QTest::keyClick(d->TableEditions, Qt::Key_Down);
    QCOMPARE(d->selectedName(), e.older);
    QVERIFY(d->ButtonEditionRemove->isEnabled());
    e.t.f.dialogs.answer = false;
    QTest::keyClick(d, Qt::Key_S, Qt::AltModifier); // a mnemonic clicks a moment later
    QTRY_COMPARE(e.t.f.dialogs.questions.size(), 1);
    QVERIFY2(e.t.f.dialogs.questions.last().contains(QStringLiteral("„wykaz 2023”")),
             qPrintable(e.t.f.dialogs.questions.last()));
    QCOMPARE(EditionStore(e.t.root()).editions().size(), 2);
    e.t.f.dialogs.answer = true;
    QTest::mouseClick(d->ButtonEditionRemove, Qt::LeftButton);
    QCOMPARE(EditionStore(e.t.root()).editions().size(), 1);
    QCOMPARE(d->TableEditions->rowCount(), 2);
    QCOMPARE(rowOf(d, e.older), -1);
    QVERIFY(e.t.f.waitForLoad());
}

// After a switch to the edition the list was compared with, the pointer names the current
// edition: the list compares nothing, and the dialog says so.
void TstEditionsWindow::theCurrentEditionIsNeverComparedWithItself()
{
    EditionsWindow e;
    EditionsDialog *d = e.open();
    QVERIFY(d);
    const int older = rowOf(d, e.older);
    QCOMPARE(mark(d, older), QStringLiteral("porównywane"));
    QVERIFY(d->TableEditions->item(older, EditionsDialog::ColumnLabel)->text() ==
            QStringLiteral("wykaz 2023"));
    QVERIFY(d->LabelEditionsCompare->text().contains(QStringLiteral("„wykaz 2023”")));

    QVERIFY(d->selectEdition(e.older));
    QTest::mouseClick(d->ButtonEditionUse, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(EditionStore(e.t.root()).currentName(), e.older, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!e.t.f.window->importController()->isBusy(), 30000);
    QVERIFY(e.t.f.waitForLoad());
    QCOMPARE(comparedEdition(EditionStore(e.t.root())), e.older);

    QTRY_COMPARE(mark(d, older), QStringLiteral("● bieżące"));
    for (int row = 0; row < d->TableEditions->rowCount(); ++row)
        QVERIFY2(!mark(d, row).contains(QStringLiteral("porównywane")), qPrintable(mark(d, row)));
    QVERIFY2(d->LabelEditionsCompare->text().startsWith(QStringLiteral("Lista nie zaznacza")),
             qPrintable(d->LabelEditionsCompare->text()));
    QVERIFY(!d->ButtonEditionCompare->isEnabled());
    QVERIFY(d->ButtonEditionCompare->toolTip().contains(QStringLiteral("z nim samym")));
}

// The editions' dates in their column, and a day typed with Return: the edition in force that
// day becomes current; a day before every edition is said, and nothing changes.
void TstEditionsWindow::theListInForceOnADay()
{
    EditionsWindow e;
    EditionsDialog *d = e.open();
    QVERIFY(d);
    const EditionStore store(e.t.root());
    const QString newer = store.currentName();
    QVERIFY(setEditionDate(store, e.older, QDate(2023, 1, 1)).isEmpty());
    QVERIFY(setEditionDate(store, newer, QDate(2024, 1, 5)).isEmpty());
    d->refresh();
    QCOMPARE(d->TableEditions->item(rowOf(d, e.older), EditionsDialog::ColumnValidFrom)->text(),
             QStringLiteral("2023-01-01"));
    QCOMPARE(d->TableEditions->item(0, EditionsDialog::ColumnValidFrom)->text(),
             QStringLiteral("—"));

    d->EditEditionsOnDate->setFocus();
    QTest::keyClicks(d->EditEditionsOnDate, QStringLiteral("2020-01-01"));
    QTest::keyClick(d->EditEditionsOnDate, Qt::Key_Return);
    QVERIFY2(d->LabelEditionsOnDate->text().contains(
                 QStringLiteral("nie obowiązywało jeszcze żadne wczytane wydanie; najwcześniejsze "
                                "obowiązuje od 2023-01-01")),
             qPrintable(d->LabelEditionsOnDate->text()));
    QCOMPARE(store.currentName(), newer);

    d->EditEditionsOnDate->clear();
    QTest::keyClicks(d->EditEditionsOnDate, QStringLiteral("2023-06-01"));
    QTest::keyClick(d->EditEditionsOnDate, Qt::Key_Return);
    QCOMPARE(d->LabelEditionsOnDate->text(),
             QStringLiteral("Dnia 2023-06-01 obowiązywało wydanie „wykaz 2023” (od 2023-01-01)."));
    QTRY_COMPARE_WITH_TIMEOUT(store.currentName(), e.older, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(ToolBarLabel(*e.t.f.window)->text(),
                              QStringLiteral("Wersja " OVRIKA_VERSION " · wykaz 2023"), 30000);
    QVERIFY(e.t.f.waitForLoad());
}

namespace {

// The published list's first 300 journals in three editions: journal 144 rises from 70 to 200
// in the second, journal 145 is left out of the third. The window opens on the third.
struct ThreeEditions
{
    ImportWindow t;
    QTemporaryDir sources;
    QStringList names; // oldest first

    bool open()
    {
        if (!t.prepare() || !sources.isValid()) return false;
        const FavouritesPlace place{t.f.documents(), t.f.program.path()};
        const std::pair<QDate, QByteArray> lists[] = {
            {QDate(2019, 7, 31), published2019(300)},
            {QDate(2021, 2, 9), published2019(300, "144")},
            {QDate(2024, 1, 5), published2019(300, "144", "145")}};
        for (const auto &[date, bytes] : lists) {
            const QString file = sources.filePath(date.toString(Qt::ISODate) + ".csv");
            writeFile(file, bytes);
            ImportOptions o;
            o.sources = {file};
            o.label = QStringLiteral("wykaz %1").arg(date.year());
            o.validFrom = date;
            o.dir = catalogueFolder(t.root(), t.f.program.path());
            if (!importEdition(o, EditionStore(t.root()), place).ok) return false;
            names << EditionStore(t.root()).currentName();
        }
        t.open();
        return t.f.waitForLoad();
    }
    TFOvrikaMain &w() { return *t.f.window; }

    // Makes an edition current with "Ustaw jako bieżące" and waits for the window to show it.
    bool use(const QString &name, const QString &label)
    {
        w().importController()->editionsAction()->trigger();
        EditionsDialog *d = w().importController()->editionsDialog();
        if (!d || !d->selectEdition(name)) return false;
        QTest::mouseClick(d->ButtonEditionUse, Qt::LeftButton);
        const QString header = QStringLiteral("Wersja " OVRIKA_VERSION " · ") + label;
        if (!QTest::qWaitFor([&] { return ToolBarLabel(w())->text() == header; }, 30000))
            return false;
        d->close();
        return t.f.waitForLoad();
    }

    // The rows the search for text shows.
    bool search(const QString &text, int rows)
    {
        EditSearch(w())->clear();
        QTest::keyClicks(EditSearch(w()), text);
        const auto shown = [&] {
            const QAbstractItemModel *m = w().resultModel();
            for (int row = 0; row < m->rowCount(); ++row)
                if (!m->index(row, 0).data().toString().contains(text, Qt::CaseInsensitive))
                    return false;
            return m->rowCount() == rows;
        };
        return QTest::qWaitFor(shown, 10000);
    }
    // What the list's row shows on hovering, as plain text.
    QString toolTip(int row)
    {
        QAbstractItemView *list = ListViewItems(w());
        const QPoint at = list->visualRect(w().resultModel()->index(row)).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000)) return {};
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        QToolTip::hideText();
        return shown.toPlainText();
    }
    // What a screen reader reads of the row: its name and its description.
    std::pair<QString, QString> spoken(int row)
    {
        // The offscreen platform has no accessibility bridge, so the list never tells the
        // interfaces it made earlier that its rows were replaced (a bridge would): each reading
        // starts from a fresh interface, as a bridge's would after the reset.
        if (QAccessibleInterface *old = QAccessible::queryAccessibleInterface(ListViewItems(w())))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(ListViewItems(w()));
        QAccessibleInterface *cell =
            list && list->tableInterface() ? list->tableInterface()->cellAt(row, 0) : nullptr;
        if (!cell) return {};
        return {cell->text(QAccessible::Name), cell->text(QAccessible::Description)};
    }
};

} // namespace

// Hovering a row, or a screen reader on it, gives the journal's points in every edition, oldest
// first by the editions' dates; a journal the shown edition lacks never shows, one an earlier
// edition lacks says "brak". The row's name stays what it was.
void TstEditionsWindow::aRowTellsItsPointsThroughTheEditions()
{
    ThreeEditions e;
    QVERIFY(e.open());
    QVERIFY(e.search(QStringLiteral("acta acustica"), 2));
    const QString history =
        QStringLiteral("Punkty w wydaniach: 2019-07-31: 70 · 2021-02-09: 200 · 2024-01-05: 200");
    for (int row : {0, 1}) {
        const QString tip = e.toolTip(row);
        QVERIFY2(tip.endsWith(history), qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("1610-1928")), qPrintable(tip));
        const auto [name, description] = e.spoken(row);
        QCOMPARE(description, history);
        QVERIFY2(name.startsWith(QStringLiteral("200 pkt, ")) && !name.contains(u"2019"),
                 qPrintable(name));
    }

    // The list in force on 2022-05-01, the second edition, made current from the editions
    // dialog: the journal the third left out is "brak" there.
    e.w().importController()->editionsAction()->trigger();
    EditionsDialog *d = e.w().importController()->editionsDialog();
    QVERIFY(d && QTest::qWaitForWindowExposed(d));
    d->EditEditionsOnDate->setFocus();
    QTest::keyClicks(d->EditEditionsOnDate, QStringLiteral("2022-05-01"));
    QTest::keyClick(d->EditEditionsOnDate, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(ToolBarLabel(e.w())->text(),
                              QStringLiteral("Wersja " OVRIKA_VERSION " · wykaz 2021"), 30000);
    QCOMPARE(EditionStore(e.t.root()).currentName(), e.names.at(1));
    d->close();
    QVERIFY(e.t.f.waitForLoad());
    QVERIFY(e.search(QStringLiteral("acta adriatica"), 2));
    QCOMPARE(e.spoken(0).second,
             QStringLiteral("Punkty w wydaniach: 2019-07-31: 40 · 2021-02-09: 40 · 2024-01-05: "
                            "brak"));

    // The sample takes no part, and shows no history.
    QVERIFY(e.use(QString(kSampleEdition), QStringLiteral("przykład")));
    EditSearch(e.w())->setFocus();
    EditSearch(e.w())->selectAll();
    QTest::keyClick(EditSearch(e.w()), Qt::Key_Backspace);
    QTRY_VERIFY(e.w().resultModel()->rowCount() > 0);
    QCOMPARE(e.spoken(0).second, QString());
    QVERIFY(!e.toolTip(0).contains(QStringLiteral("Punkty w wydaniach")));
}

// The date button opens the selected edition's date cell: a typed date is kept in the manifest
// and the rows' history follows it; words are refused and change nothing; the sample has no
// date to edit.
void TstEditionsWindow::anEditionsDateIsEditedInItsCell()
{
    ThreeEditions e;
    QVERIFY(e.open());
    e.w().importController()->editionsAction()->trigger();
    EditionsDialog *d = e.w().importController()->editionsDialog();
    QVERIFY(d && QTest::qWaitForWindowExposed(d));
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    const EditionStore store(e.t.root());

    const auto typeDate = [d](const QString &name, const QString &text) {
        if (!d->selectEdition(name)) return false;
        d->TableEditions->setFocus();
        QTest::keyClick(d, Qt::Key_T, Qt::AltModifier);
        // A mnemonic clicks its button a moment later, as a click on it shows.
        QLineEdit *editor = nullptr;
        const auto opened = [&] {
            editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            return editor && d->TableEditions->isAncestorOf(editor);
        };
        if (!QTest::qWaitFor(opened, 5000)) return false;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        return true;
    };

    QVERIFY(typeDate(e.names.at(0), QStringLiteral("jutro")));
    QTRY_VERIFY(
        d->LabelEditionsOnDate->text().startsWith(QStringLiteral("„jutro” to nie jest data")));
    QCOMPARE(store.info(e.names.at(0))->validFrom, QDate(2019, 7, 31));

    QVERIFY(typeDate(e.names.at(0), QStringLiteral("18.12.2019")));
    QTRY_COMPARE(d->LabelEditionsOnDate->text(),
                 QStringLiteral("Wydanie „wykaz 2019” obowiązuje od 2019-12-18."));
    QCOMPARE(store.info(e.names.at(0))->validFrom, QDate(2019, 12, 18));
    QCOMPARE(
        d->TableEditions->item(rowOf(d, e.names.at(0)), EditionsDialog::ColumnValidFrom)->text(),
        QStringLiteral("2019-12-18"));
    // The window reads the editions again: the history names the new date.
    QVERIFY(e.t.f.waitForLoad());
    QVERIFY(e.search(QStringLiteral("acta acustica"), 2));
    QTRY_COMPARE(e.spoken(0).second,
                 QStringLiteral("Punkty w wydaniach: 2019-12-18: 70 · 2021-02-09: 200 · "
                                "2024-01-05: 200"));

    QVERIFY(d->selectEdition(QString(kSampleEdition)));
    QVERIFY(!d->ButtonEditionDate->isEnabled());
    QVERIFY(d->ButtonEditionDate->toolTip().contains(QStringLiteral("nie ma daty")));
}

QTEST_MAIN(TstEditionsWindow)
// Another edition chosen for the comparison while the catalogue is being read, after the load
// planned its own: once the load ends the comparison is made again with the one chosen, from the
// table the window holds, so the list never keeps marks of an edition the user turned away from.
void TstEditionsWindow::aComparisonChosenDuringALoadIsMadeAfterIt()
{
    ThreeEditions e;
    QVERIFY(e.open());
    TFOvrikaMain &w = e.w();
    QVERIFY(w.changes());
    QCOMPARE(w.changes()->baseLabel, QStringLiteral("wykaz 2021"));
    auto *start = w.findChild<QTimer *>(QStringLiteral("TimerStart"));
    QVERIFY(start);
    // Connected after the window's own handler: it runs once the load's thread has started.
    bool chosenWhileLoading = false;
    bool written = false;
    const QMetaObject::Connection choose = connect(start, &QTimer::timeout, &w, [&] {
        chosenWhileLoading = w.isLoading();
        written = w.editionsState()->setCompared(e.names.at(0)).ok;
    });
    QSignalSpy reads(w.disciplinesModel(), &QAbstractItemModel::modelReset);
    w.ReloadCatalogue();
    QTRY_VERIFY(written);
    disconnect(choose);
    QVERIFY(chosenWhileLoading);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isLoading() && w.changes() &&
                                 w.changes()->baseLabel == QStringLiteral("wykaz 2019"),
                             30000);
    QCOMPARE(comparedEdition(EditionStore(e.t.root())), e.names.at(0));
    // The reload read the shown edition once; the new comparison did not read it again.
    QCOMPARE(reads.count(), 1);
}

#include "tst_editionswindow.moc"
