// SPDX-License-Identifier: MIT
// The editions dialog as a user meets it: a table that shows every column at its first size,
// a mark column for the current and the compared edition, a removal that names the edition it
// asks about, and buttons that say why they cannot act.

#include "importwindowfixture.h"

#include "import/comparededition.h"
#include "import/editiondate.h"
#include "import/editions.h"
#include "mainwindow/editionsdialog.h"
#include "mainwindow/importcontroller.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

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

QTEST_MAIN(TstEditionsWindow)
#include "tst_editionswindow.moc"
