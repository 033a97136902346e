// SPDX-License-Identifier: MIT
// What the user does with the window: the filter panel, the disciplines page and the result
// list, driven by real mouse, key and touch events on the offscreen platform.

#include "smallcatalogue.h"

#include "mainwindow/calloutpanel.h"
#include "mainwindow/clickablelabel.h"
#include "mainwindow/disciplineslistview.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/panelwidget.h"
#include "mainwindow/slidingpages.h"
#include "mainwindow/switchbutton.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointingDevice>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

// Rows in "wszystko" without sorting: the journals in file order, then the conference.
const QString kAlfaCopy = QStringLiteral("Alfa Journal  1234-5679/2345-678X");
// Both ISSNs are missing, yet the two spaces and the slash stay in the copied text; just the
// numbers drop out. A conference, by contrast, is copied as its bare title.
const QString kBetaCopy = QStringLiteral("Beta Review  /");
const QString kGammaCopy = QStringLiteral("Gamma Letters  1111-2222/");
const QString kDeltaCopy = QStringLiteral("Konferencja Delta");
const QString kDeltaKey = QStringLiteral("Konf.(Lp.1)");
// Has to stay the same colour as the one in the style sheet of listImage(), since rightmostInk()
// takes every pixel that differs from it for drawn text.
const QRgb kGrey = qRgb(128, 128, 128);

// Asks the model and not the painted list, so the row does not have to be scrolled into view.
QString titleAt(TFOvrikaMain &w, int row)
{
    return w.resultModel()->index(row).data(ResultListModel::TitleRole).toString();
}

// The rectangle is in the viewport's coordinates and moves with the scroll position; a row
// scrolled off the top has a negative top.
QRect rowRect(TFOvrikaMain &w, int row)
{
    return ListViewItems(w)->visualRect(w.resultModel()->index(row));
}

// A point of the list's viewport at horizontal position listX of the list, vertically at dy
// below the top of the given row (the row's middle by default).
QPoint pointInRow(TFOvrikaMain &w, int row, int listX, int dy = ResultItemDelegate::kRowHeight / 2)
{
    // Columns are given from the list's own left edge, while mouse events go to its viewport. The
    // mapping takes out any frame or margin between the two.
    const QPoint x = ListViewItems(w)->viewport()->mapFrom(ListViewItems(w), QPoint(listX, 0));
    return {x.x(), rowRect(w, row).top() + dy};
}

// The default column lies in the zone that copies. To reach the heart a caller passes the list's
// width less a few pixels, for example 594 - 20 = 574.
void doubleClickRow(TFOvrikaMain &w, int row, int listX = 100)
{
    QTest::mouseDClick(ListViewItems(w)->viewport(), Qt::LeftButton, {}, pointInRow(w, row, listX));
}

// Created at the first tap and kept for the whole run, so all taps come from one and the same
// touch screen.
QPointingDevice *touchScreen()
{
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

// One tap: a touch press, then its release at the same place.
void tap(QWidget *target, QPoint pos)
{
    // The temporary sequence sends its event when it is destroyed at the end of the statement.
    // Press and release therefore need a statement each to arrive as two events.
    QTest::touchEvent(target, touchScreen()).press(0, pos);
    QTest::touchEvent(target, touchScreen()).release(0, pos);
}

// The two taps follow each other without a pause, so that the window takes them for one double
// tap.
void doubleTapAt(TFOvrikaMain &w, QPoint viewportPos)
{
    tap(ListViewItems(w)->viewport(), viewportPos);
    tap(ListViewItems(w)->viewport(), viewportPos);
}

// The click goes to the viewport, which is the widget that receives a view's mouse events. The row
// has to be in view, since its rectangle gives the place.
void clickDiscipline(TFOvrikaMain &w, int row)
{
    const QRect r = ListViewDyscypliny(w)->visualRect(w.disciplinesModel()->index(row));
    QTest::mouseClick(ListViewDyscypliny(w)->viewport(), Qt::LeftButton, {}, r.center());
}

// Reads the mark as the list's delegate would, through the model. A checked code that no row
// carries is seen in the window's checked() list but not here.
bool isChecked(TFOvrikaMain &w, int row)
{
    return w.disciplinesModel()->index(row).data(DisciplinesModel::CheckedRole).toBool();
}

// The list as the screen would show it now, on a grey background so that both white and black
// text stand out.
QImage listImage(TFOvrikaMain &w)
{
    // Under the window's style sheet a palette does not reach the list; a style sheet does.
    ListViewItems(w)->setStyleSheet(
        QStringLiteral("QListView { background: rgb(128, 128, 128); }"));
    ListViewItems(w)->viewport()->update();
    // RGB32 makes every pixel opaque, so pixel() can be compared directly with qRgb() values. The
    // grey style sheet stays on the list afterwards, which lets later images of the same test be
    // compared with this one.
    return ListViewItems(w)->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The rightmost column of the area holding anything but the background; -1 for none.
int rightmostInk(const QImage &image, const QRect &area)
{
    // Going from the right edge inwards makes the first hit the answer. The bounds are inclusive,
    // as QRect counts them, and the area has to lie inside the image.
    for (int x = area.right(); x >= area.left(); --x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (image.pixel(x, y) != kGrey) return x;
        }
    }
    return -1;
}

// Where a row's title lines are drawn, short of the details line below them and clear of the
// points on the left and the heart on the right.
QRect titleInkArea(TFOvrikaMain &w, int row)
{
    const QRect r = rowRect(w, row);
    // On a viewport 594 px wide this covers columns 40 to 553. A title's width ends at 542 there,
    // so text running past its limit would still fall inside the area and be noticed.
    return QRect(40, r.top() + 1, ListViewItems(w)->viewport()->width() - 80, 35);
}

// Takes a new picture of the whole list at each call, so the result shows the present state.
// Hearts of different rows have the same size and background and can be compared as whole images.
QImage heartOf(TFOvrikaMain &w, int row)
{
    const QRect heart = w.resultDelegate()->drawableRect(
        ResultItemDelegate::ImageFav, rowRect(w, row), ListViewItems(w)->width());
    return listImage(w).copy(heart);
}

// Counts the mouse presses that reach a widget.
class PressCounter : public QObject
{
public:
    int presses = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        presses += event->type() == QEvent::MouseButtonPress ? 1 : 0;
        // Returning false lets the event go on to the widget, so counting a press does not keep
        // the control from reacting to it.
        return false;
    }
};

qreal calloutOpacity(TFOvrikaMain &w)
{
    return CalloutPanelInfo(w)->opacity();
}

} // namespace

class TstInteraction : public QObject
{
    Q_OBJECT
private slots:
    // Every test starts from temporary folders holding the small catalogue; it opens the window
    // itself, after putting in place what else it needs.
    void init();
    void cleanup();

    void searchTypingRefreshesOnceAfterThePause();
    void clearSearchButton_data();
    void clearSearchButton();
    void pastedColumnOfIssnsFindsEachJournal();
    void rangeBoxesStoreTheirBoundsAndRefresh();
    void typeAndSortBoxesReReadTheRange_data();
    void typeAndSortBoxesReReadTheRange();

    void disciplineRowClickTogglesAndSavesAtOnce_data();
    void disciplineRowClickTogglesAndSavesAtOnce();
    void andOrSwitchSavesAtOnceWithoutRefresh();
    void clearAllWritesNothingUntilTheReturn_data();
    void clearAllWritesNothingUntilTheReturn();
    void returnUpdatesCaptionAndResults_data();
    void returnUpdatesCaptionAndResults();

    void rowTextFollowsTheTheme_data();
    void rowTextFollowsTheTheme();
    void titleWidthFollowsTheList_data();
    void titleWidthFollowsTheList();
    void heartFollowsFavourites();
    void doubleClickZone_data();
    void doubleClickZone();
    void copyTexts_data();
    void copyTexts();
    void noClipboardNoCallout();
    void secondCopyKeepsTheCalloutUp();
    void removingAFavourite_data();
    void removingAFavourite();
    void doubleTap_data();
    void doubleTap();
    void doubleTapLockOut();
    void rowAtWindowY_data();
    void rowAtWindowY();
    void doubleTapAtAScrollPosition();
    void singleClickOnlyRecordsTheRow();
    void rowToolTip();
    void searchContextMenu();
    void controlsTakeClicksThroughTheWindow_data();
    void controlsTakeClicksThroughTheWindow();
    void cleanupTestCase();

private:
    // Made anew for each test and for each row of a data table, so no files or settings pass from
    // one to the next.
    std::unique_ptr<WindowFixture> m_fixture;
    // One window with a long list, shared by the rows of the row arithmetic table.
    std::unique_ptr<WindowFixture> m_longList;
};

void TstInteraction::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_fixture->catalogue(kDisc, kJournals, kConferences);
}

// The window is closed while its folders still exist, because closing it writes the user's files
// there. Qt Test calls this after a failed test too.
void TstInteraction::cleanup()
{
    m_fixture->close();
    m_fixture.reset();
}

// ---- filter panel -------------------------------------------------------------------------

void TstInteraction::searchTypingRefreshesOnceAfterThePause()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QVERIFY(!ButtonSearch(w)->isHidden());
    // One refresh of the results resets the model once, so this spy serves as the count of
    // refreshes here and in the tests below.
    QSignalSpy resets(w.resultModel(), &QAbstractItemModel::modelReset);
    EditSearch(w)->setFocus();
    QElapsedTimer sinceLastLetter;
    bool first = true;
    for (char letter : {'g', 'a', 'm'}) {
        if (!first)
            QTest::qWait(500); // the user pauses between letters, shorter than the typing delay
        first = false;
        // Restarted just before each key, so what is measured at the end is the wait after the
        // last letter. If typing did not restart the delay, it would run out 1200 ms after the
        // first letter, only about 200 ms after the third, and the check on the elapsed time would
        // fail.
        sinceLastLetter.start();
        QTest::keyClick(EditSearch(w), letter);
        QVERIFY(TimerTyping(w)->isActive());
        QCOMPARE(TimerTyping(w)->interval(), 1200);
        QVERIFY(ButtonSearch(w)->isHidden());
        QCOMPARE(resets.count(), 0);
    }
    QCOMPARE(EditSearch(w)->text(), "gam");
    QTRY_COMPARE_WITH_TIMEOUT(resets.count(), 1, 5000);
    // The typing delay counts from the last letter, then the refresh timer runs.
    QVERIFY2(sinceLastLetter.elapsed() >= 1250,
             qPrintable(QString::number(sinceLastLetter.elapsed())));
    QVERIFY(!TimerTyping(w)->isActive());
    QVERIFY(!TimerRefresh(w)->isActive()); // nothing else is on its way
    QCOMPARE(LabelInfo(w)->text(), "Pozycji: 1");
    QCOMPARE(w.resultModel()->rowCount(), 1);
    QCOMPARE(titleAt(w, 0), "Gamma Letters");

    // The magnifier comes back exactly when the box is empty again.
    QTest::keyClick(EditSearch(w), Qt::Key_Backspace);
    QTest::keyClick(EditSearch(w), Qt::Key_Backspace);
    QVERIFY(ButtonSearch(w)->isHidden());
    QTest::keyClick(EditSearch(w), Qt::Key_Backspace);
    QVERIFY(!ButtonSearch(w)->isHidden());
}

void TstInteraction::clearSearchButton_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("non-empty") << "alf";
    QTest::newRow("empty") << "";
}

void TstInteraction::clearSearchButton()
{
    QFETCH(QString, typed);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    if (!typed.isEmpty()) {
        QTest::keyClicks(EditSearch(w), typed);
        // The clear comes while the typing delay still runs: it must start the delay afresh.
        QTest::qWait(600);
    }
    // Moves the focus away first, so that the later focus check can pass only if the clear button
    // gave it back to the search box.
    ListViewItems(w)->setFocus();
    QSignalSpy resets(w.resultModel(), &QAbstractItemModel::modelReset);
    QElapsedTimer clock;
    // Runs from just before the click. The typing delay was already some 600 ms old by then; if
    // the clear did not restart it, the refresh would come about 600 ms after the click, well
    // short of the 1250 asked for below.
    clock.start();
    QTest::mouseClick(ButtonClearEditSearch(w), Qt::LeftButton);
    QCOMPARE(EditSearch(w)->text(), QString());
    QVERIFY(!ButtonSearch(w)->isHidden());
    QVERIFY(EditSearch(w)->hasFocus());
    // Clearing an empty box changes no text and so must set off nothing. This row ends here,
    // because waiting for a reset would only time out.
    if (typed.isEmpty()) {
        // No refresh is on its way: neither delay runs.
        QVERIFY(!TimerTyping(w)->isActive());
        QVERIFY(!TimerRefresh(w)->isActive());
        QCOMPARE(resets.count(), 0);
        QCOMPARE(LabelInfo(w)->text(), "Pozycji: 4");
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(resets.count(), 1, 5000);
    QVERIFY2(clock.elapsed() >= 1250, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!TimerTyping(w)->isActive());
    QCOMPARE(LabelInfo(w)->text(), "Pozycji: 4");
}

// A column copied from a spreadsheet: line breaks between the ISSNs, one without its hyphen and
// with a small x, an eISSN among them; each finds its journal, in the usual order.
void TstInteraction::pastedColumnOfIssnsFindsEachJournal()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    // Three numbers but two hits: 11112222 is Gamma's ISSN without its hyphen, 2345678x is Alfa's
    // eISSN with a small x, and 9999-9999 belongs to no journal of the small catalogue.
    QGuiApplication::clipboard()->setText(QStringLiteral("11112222\r\n2345678x\r\n9999-9999\r\n"));
    EditSearch(w)->setFocus();
    QTest::keyClick(EditSearch(w), Qt::Key_V, Qt::ControlModifier);
    // The line breaks stay in the box's text as pasted, so it is the search that has to treat them
    // as separators.
    QCOMPARE(EditSearch(w)->text(), QStringLiteral("11112222\r\n2345678x\r\n9999-9999\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(LabelInfo(w)->text(), QStringLiteral("Pozycji: 2"), 5000);
    // Alfa comes first although its number was pasted second: the results keep the order of the
    // catalogue and not that of the pasted numbers.
    QCOMPARE(titleAt(w, 0), "Alfa Journal");
    QCOMPARE(titleAt(w, 1), "Gamma Letters");
}

void TstInteraction::rangeBoxesStoreTheirBoundsAndRefresh()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    ComboBoxOvrOd(w)->setFocus();
    QTest::keyClick(ComboBoxOvrOd(w), Qt::Key_End);
    QCOMPARE(ComboBoxOvrOd(w)->currentText(), "200");
    QCOMPARE(w.ovrOd(), 200);
    ComboBoxOvrDo(w)->setFocus();
    QTest::keyClick(ComboBoxOvrDo(w), Qt::Key_Home);
    QCOMPARE(ComboBoxOvrDo(w)->currentText(), "20");
    QCOMPARE(w.ovrDo(), 20);
    // The bounds are stored as soon as a key is pressed, while the count follows with the refresh.
    // From 200 to 20 is neither swapped nor refused; no row can satisfy it, so the result is
    // empty.
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 0");
    QCOMPARE(w.resultModel()->rowCount(), 0);
}

void TstInteraction::typeAndSortBoxesReReadTheRange_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("count");
    // An empty title means that the row expects no results and that no first title is compared.
    QTest::addColumn<QString>("firstTitle");
    // With 20..200 still in force the conference (20 points) would show, and all four rows.
    QTest::newRow("type") << "ComboBoxTyp" << int(Qt::Key_Up) << "konferencje"
                          << "Pozycji: 0"
                          << "";
    QTest::newRow("sort") << "ComboBoxSort" << int(Qt::Key_Down) << "ovrika rosnąco"
                          << "Pozycji: 3"
                          << "Beta Review";
}

void TstInteraction::typeAndSortBoxesReReadTheRange()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(QString, chosen);
    QFETCH(QString, count);
    QFETCH(QString, firstTitle);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    {
        // With their signals blocked the boxes show 40 to 100 while the window still holds 20 to
        // 200. Only the handler of the type or sort box can then bring the new bounds in. The
        // braces end the blocking before the key is sent.
        const QSignalBlocker od(ComboBoxOvrOd(w));
        const QSignalBlocker to(ComboBoxOvrDo(w));
        ComboBoxOvrOd(w)->setCurrentIndex(1); // 40
        ComboBoxOvrDo(w)->setCurrentIndex(3); // 100
    }
    QCOMPARE(w.ovrOd(), 20);
    QCOMPARE(w.ovrDo(), 200);
    auto *combo = w.findChild<QComboBox *>(box);
    QVERIFY(combo);
    combo->setFocus();
    // One step from the default choice is enough. The bounds are compared straight after the key,
    // before the refresh, and the count then shows that the refresh used them.
    QTest::keyClick(combo, Qt::Key(key));
    QCOMPARE(combo->currentText(), chosen);
    QCOMPARE(w.ovrOd(), 40);
    QCOMPARE(w.ovrDo(), 100);
    QTRY_COMPARE(LabelInfo(w)->text(), count);
    if (!firstTitle.isEmpty()) QCOMPARE(titleAt(w, 0), firstTitle);
}

// ---- disciplines page ---------------------------------------------------------------------

void TstInteraction::disciplineRowClickTogglesAndSavesAtOnce_data()
{
    QTest::addColumn<QByteArray>("checkedFile");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("checkedAfter");
    QTest::addColumn<bool>("markAfter");
    QTest::newRow("check") << QByteArray() << 2 << QStringList{"103"} << true;
    QTest::newRow("uncheck") << QByteArray("101\r\n102\r\n") << 0 << QStringList{"102"} << false;
    // A code listed twice loses only its first entry, so the row stays checked.
    QTest::newRow("first occurrence")
        << QByteArray("102\r\n101\r\n102\r\n") << 1 << QStringList{"101", "102"} << true;
}

void TstInteraction::disciplineRowClickTogglesAndSavesAtOnce()
{
    QFETCH(QByteArray, checkedFile);
    QFETCH(int, row);
    QFETCH(QStringList, checkedAfter);
    QFETCH(bool, markAfter);
    WindowFixture &f = *m_fixture;
    // A null array means that no file is written and the window starts without one; an array that
    // is empty but not null would still write a file holding just the byte order mark.
    if (!checkedFile.isNull()) writeFile(f.doc("ovrika_checked20.dat"), kBom + checkedFile);
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QVERIFY(openDisciplinesPage(w));
    // The caption and the count are taken before the click, so the checks at the end can show that
    // a click on a row leaves both alone until the user returns from the page.
    const QString caption = ButtonDyscypliny(w)->text();
    const QString count = LabelInfo(w)->text();
    QSignalSpy resets(w.resultModel(), &QAbstractItemModel::modelReset);
    QSignalSpy marks(w.disciplinesModel(), &QAbstractItemModel::dataChanged);

    clickDiscipline(w, row);
    QCOMPARE(w.checked(), checkedAfter);
    QCOMPARE(isChecked(w, row), markAfter);
    // The list learns of the mark from its model.
    QVERIFY(!marks.isEmpty());
    // The third argument of dataChanged lists the changed roles. The view repaints the mark on the
    // strength of this signal.
    QVERIFY(marks.last().at(2).value<QList<int>>().contains(DisciplinesModel::CheckedRole));
    // The file holds the byte order mark, then one code per line with CRLF, in the order of the
    // list. For 102, 101, 102 with the first 102 taken out this gives 101 and then 102.
    QByteArray expected = kBom;
    for (const QString &code : checkedAfter)
        expected += code.toUtf8() + "\r\n";
    QCOMPARE(readFile(f.doc("ovrika_checked20.dat")), expected);
    QCOMPARE(ButtonDyscypliny(w)->text(), caption);
    QVERIFY(!TimerRefresh(w)->isActive());
    QCOMPARE(resets.count(), 0);
    QCOMPARE(LabelInfo(w)->text(), count);
}

void TstInteraction::andOrSwitchSavesAtOnceWithoutRefresh()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QVERIFY(openDisciplinesPage(w));
    QSignalSpy resets(w.resultModel(), &QAbstractItemModel::modelReset);
    // The switch starts at OR, so the first click gives AND and the second goes back. Both
    // directions have to reach the settings file at once.
    for (const char *mode : {"AND", "OR"}) {
        QTest::mouseClick(SwitchAndOr(w), Qt::LeftButton);
        QCOMPARE(LabelAndOr(w)->text(), mode);
        const QByteArray ini = readFile(f.doc("ovrika.ini"));
        QVERIFY2(ini.contains(QByteArray("andor=") + mode), ini.constData());
        QVERIFY(!TimerRefresh(w)->isActive());
        QCOMPARE(resets.count(), 0);
    }
}

void TstInteraction::clearAllWritesNothingUntilTheReturn_data()
{
    QTest::addColumn<QByteArray>("checkedFile");
    QTest::addColumn<QStringList>("checkedAfter");
    QTest::addColumn<QString>("captionBefore");
    QTest::addColumn<QString>("captionAfter");
    QTest::addColumn<QString>("count");
    QTest::newRow("every code has a row")
        << QByteArray("101\r\n102\r\n") << QStringList{} << "(2) dyscypliny"
        << "(*) dyscypliny"
        << "Pozycji: 4";
    // No row carries 999: it stays, counts in the caption and still filters (nothing has it).
    QTest::newRow("code without a row")
        << QByteArray("101\r\n999\r\n102\r\n") << QStringList{"999"} << "(3) dyscypliny"
        << "(1) dyscypliny"
        << "Pozycji: 0";
}

void TstInteraction::clearAllWritesNothingUntilTheReturn()
{
    QFETCH(QByteArray, checkedFile);
    QFETCH(QStringList, checkedAfter);
    QFETCH(QString, captionBefore);
    QFETCH(QString, captionAfter);
    QFETCH(QString, count);
    WindowFixture &f = *m_fixture;
    // Kept whole, so that after the clear the file can be compared byte for byte with what it held
    // at the start.
    const QByteArray checked = kBom + checkedFile;
    writeFile(f.doc("ovrika_checked20.dat"), checked);
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QCOMPARE(ButtonDyscypliny(w)->text(), captionBefore);
    QVERIFY(openDisciplinesPage(w));
    const QString countBefore = LabelInfo(w)->text();
    QSignalSpy resets(w.resultModel(), &QAbstractItemModel::modelReset);

    // Clearing changes the list in memory and the marks on the rows. Unlike a click on a single
    // row it leaves the file alone, so for a while the file still lists codes that are no longer
    // checked.
    QTest::mouseClick(ButtonClearAll(w), Qt::LeftButton);
    QCOMPARE(w.checked(), checkedAfter);
    for (int row = 0; row < w.disciplinesModel()->rowCount(); ++row)
        QVERIFY(!isChecked(w, row));
    QCOMPARE(readFile(f.doc("ovrika_checked20.dat")), checked);
    QCOMPARE(ButtonDyscypliny(w)->text(), captionBefore);
    QVERIFY(!TimerRefresh(w)->isActive());
    QCOMPARE(resets.count(), 0);
    QCOMPARE(LabelInfo(w)->text(), countBefore);

    // The return brings the caption up to date and refreshes the results once. A leftover code
    // still counts: one remaining code without a row gives the caption (1) and an empty result.
    QTest::mouseClick(ButtonWroc(w), Qt::LeftButton);
    QCOMPARE(ButtonDyscypliny(w)->text(), captionAfter);
    QTRY_COMPARE(LabelInfo(w)->text(), count);
    QCOMPARE(resets.count(), 1);
}

void TstInteraction::returnUpdatesCaptionAndResults_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("andMode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("count");
    QTest::newRow("none") << QList<int>{} << false << "(*) dyscypliny"
                          << "Pozycji: 4";
    // Alfa has both disciplines, Beta only 101, Gamma only 102, the conference neither.
    QTest::newRow("or") << QList<int>{0, 1} << false << "(2) dyscypliny"
                        << "Pozycji: 3";
    QTest::newRow("and") << QList<int>{0, 1} << true << "(2) dyscypliny"
                         << "Pozycji: 1";
}

void TstInteraction::returnUpdatesCaptionAndResults()
{
    QFETCH(QList<int>, rows);
    QFETCH(bool, andMode);
    QFETCH(QString, caption);
    QFETCH(QString, count);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QVERIFY(openDisciplinesPage(w));
    for (int row : rows)
        clickDiscipline(w, row);
    // The page starts in OR mode, so a single click is enough to get AND.
    if (andMode) QTest::mouseClick(SwitchAndOr(w), Qt::LeftButton);
    // Until the return the list still shows the old result.
    QCOMPARE(LabelInfo(w)->text(), "Pozycji: 4");
    QCOMPARE(w.resultModel()->rowCount(), 4);

    QSignalSpy resets(w.resultModel(), &QAbstractItemModel::modelReset);
    QTest::mouseClick(ButtonWroc(w), Qt::LeftButton);
    QCOMPARE(ButtonDyscypliny(w)->text(), caption);
    QTRY_COMPARE(LabelInfo(w)->text(), count);
    // Two clicks on rows and one on the switch still make a single refresh, because the page puts
    // it off until the return.
    QCOMPARE(resets.count(), 1);
    // The prefix with its space is nine characters long, so mid(9) leaves the number: the text for
    // three results gives 3. The model must hold as many rows as the label says.
    QCOMPARE(w.resultModel()->rowCount(), count.mid(9).toInt());
    if (andMode) QCOMPARE(titleAt(w, 0), "Alfa Journal");
}

// ---- result list --------------------------------------------------------------------------

void TstInteraction::rowTextFollowsTheTheme_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QRgb>("text");
    QTest::addColumn<QRgb>("other");
    QTest::newRow("dark") << int(ThemeKind::Dark) << qRgb(255, 255, 255) << qRgb(0, 0, 0);
    QTest::newRow("light") << int(ThemeKind::Light) << qRgb(0, 0, 0) << qRgb(255, 255, 255);
    // A system that names no theme gets the same black text as the light one.
    QTest::newRow("unspecified") << int(ThemeKind::Unspecified) << qRgb(0, 0, 0)
                                 << qRgb(255, 255, 255);
}

void TstInteraction::rowTextFollowsTheTheme()
{
    QFETCH(int, theme);
    QFETCH(QRgb, text);
    QFETCH(QRgb, other);
    WindowFixture &f = *m_fixture;
    // With both style files there, empty or not, the window follows the system's theme.
    writeFile(f.prog("Nero_Win.style"), "");
    writeFile(f.prog("Concrete_Win.style"), "");
    // Set before the window opens, so that its very first painting already follows the theme.
    f.appearance.kind = ThemeKind(theme);
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    const QImage image = listImage(w);
    const int textWidth = ListViewItems(w)->viewport()->width() - 80; // clear of the heart
    for (int row = 0; row < w.resultModel()->rowCount(); ++row) {
        const int top = rowRect(w, row).top();
        // Each row is checked in three places: the points on the left, the title lines, and the
        // details line that starts 40 px below the row's top. A single text left in the wrong
        // colour would fail.
        const QRect points(0, top, 40, 60);
        const QRect details(40, top + 40, textWidth, 20);
        for (const QRect &area : {points, titleInkArea(w, row), details}) {
            // Only pixels of exactly the theme's colour count; smoothed letter edges blend with
            // the grey and are left out. More than ten show that text is really there, and the
            // opposite colour must not occur at all.
            QVERIFY2(countColour(image, area, text) > 10,
                     "a text is not drawn in the theme's colour");
            QCOMPARE(countColour(image, area, other), 0);
        }
    }
}

void TstInteraction::titleWidthFollowsTheList_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::newRow("594") << 594;
    QTest::newRow("420") << 420;
}

void TstInteraction::titleWidthFollowsTheList()
{
    QFETCH(int, windowWidth);
    WindowFixture &f = *m_fixture;
    // Short words wrap close to the edge of the title's width.
    QByteArray title;
    for (int i = 0; i < 40; ++i)
        title += "abc ";
    // The trailing space is cut off, so the title is 40 words with single spaces between them, too
    // long for one line at either width.
    f.catalogue(kDisc, "1;" + title.trimmed() + ";1234-5679;;;;;100;x\r\n", kConferences);
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QCOMPARE(ListViewItems(w)->width(), 594);
    w.resize(windowWidth, 480);
    // The list gets its new width from the window's layout, which may follow the resize with a
    // delay, hence the wait before the picture is taken.
    QTRY_COMPARE(ListViewItems(w)->width(), windowWidth);
    const QImage image = listImage(w);
    // At 420 px the end is 48 + 320 = 368 and the last ink has to lie in columns 319 to 367; at
    // 594 px it is 542 and the range is 493 to 541. The lower limit catches a title that kept a
    // narrower width after a resize.
    const int end = 48 + windowWidth - 100; // the title starts 48 px in and is width - 100 wide
    const int right = rightmostInk(image, titleInkArea(w, 0));
    QVERIFY2(
        right < end && right > end - 50,
        qPrintable(QStringLiteral("title ends at %1, its width ends at %2").arg(right).arg(end)));
}

void TstInteraction::heartFollowsFavourites()
{
    WindowFixture &f = *m_fixture;
    // Keys match without regard to letter case.
    writeFile(f.doc("ovrika_fav20.dat"), kBom + kAlfaKey.toLower().toUtf8() + "\r\n");
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    // Row 0 is the favourite named in the file and row 1 is not. These two pictures are the
    // patterns for all later comparisons in this test.
    const QImage favourite = heartOf(w, 0);
    const QImage notFavourite = heartOf(w, 1);
    QVERIFY(favourite != notFavourite);
    QVERIFY(countColour(favourite, favourite.rect(), qRgb(0x7C, 0x00, 0x1D)) > 50); // dark red
    QCOMPARE(countColour(notFavourite, notFavourite.rect(), qRgb(0x7C, 0x00, 0x1D)), 0);
    QCOMPARE(heartOf(w, 2), notFavourite);

    // The heart follows each toggle at once; the list learns of it from its model.
    QSignalSpy hearts(w.resultModel(), &QAbstractItemModel::dataChanged);
    doubleClickRow(w, 0, ListViewItems(w)->width() - 20);
    // The entry from the file was in lower case and is still found and removed. The next double
    // click adds it again in the catalogue's own spelling, as the comparison with the plain key
    // shows.
    QVERIFY(w.favourites().isEmpty());
    QVERIFY(!hearts.isEmpty());
    QVERIFY(hearts.last().at(2).value<QList<int>>().contains(ResultListModel::FavouriteRole));
    QCOMPARE(heartOf(w, 0), notFavourite);
    doubleClickRow(w, 0, ListViewItems(w)->width() - 20);
    QCOMPARE(w.favourites(), QStringList{kAlfaKey});
    QCOMPARE(heartOf(w, 0), favourite);
    // The neighbour has to look as before, so a toggle that changed more than its own row would be
    // noticed.
    QCOMPARE(heartOf(w, 1), notFavourite);
}

void TstInteraction::doubleClickZone_data()
{
    QTest::addColumn<int>("fromRight");
    QTest::addColumn<bool>("toggles");
    // On the 594-px list the last copying column is 524.
    QTest::newRow("x=524 copies") << 70 << false;
    QTest::newRow("x=525 toggles") << 69 << true;
}

void TstInteraction::doubleClickZone()
{
    QFETCH(int, fromRight);
    QFETCH(bool, toggles);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QCOMPARE(ListViewItems(w)->width(), 594);
    // The width is 594, so 70 from the right is column 524 and 69 is column 525: the two rows of
    // the table stand on either side of the border.
    doubleClickRow(w, 1, ListViewItems(w)->width() - fromRight);
    QCOMPARE(w.clickedRow(), 1);
    QCOMPARE(w.clickWasOnHeart(), toggles);
    // Each double click does one thing. On the heart it changes the favourites, writes their file
    // at once and leaves the clipboard alone; elsewhere it copies and leaves the favourites alone.
    if (toggles) {
        QVERIFY(f.clipboard.texts.isEmpty());
        QCOMPARE(w.favourites(), QStringList{kBetaKey});
        QCOMPARE(readFile(f.doc("ovrika_fav20.dat")), kBom + kBetaKey.toUtf8() + "\r\n");
    } else {
        QCOMPARE(f.clipboard.texts, QStringList{kBetaCopy});
        QVERIFY(w.favourites().isEmpty());
    }
}

void TstInteraction::copyTexts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("copied");
    QTest::newRow("journal") << 0 << kAlfaCopy;
    QTest::newRow("journal without ISSNs") << 1 << kBetaCopy;
    QTest::newRow("journal without eISSN") << 2 << kGammaCopy;
    QTest::newRow("conference") << 3 << kDeltaCopy;
}

void TstInteraction::copyTexts()
{
    QFETCH(int, row);
    QFETCH(QString, copied);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    doubleClickRow(w, row);
    QCOMPARE(f.clipboard.texts, QStringList{copied});
    QCOMPARE(LabelCallout(w)->text(), "skopiowane do schowka: " + copied);
    // The callout spans 0.8 of the window's outer width, centred, and stands on the row's title.
    const int windowWidth = w.frameGeometry().width();
    // For an outer width of 594 this is 475.2, rounded to 475. Centring then asks for x = 59.5,
    // which no whole pixel can meet, so the next check allows half a pixel either way.
    QCOMPARE(CalloutPanelInfo(w)->width(), qRound(0.8 * windowWidth));
    QVERIFY(qAbs(CalloutPanelInfo(w)->x() - (windowWidth - CalloutPanelInfo(w)->width()) / 2.0) <=
            0.5);
    const QRect title = w.resultDelegate()->drawableRect(
        ResultItemDelegate::TextTitle, rowRect(w, row), ListViewItems(w)->width());
    // The title's rectangle is in the list's coordinates and the callout's position in the
    // window's, so the list's top is added before the callout's lower edge is compared with the
    // title's upper one.
    const int listTop = ListViewItems(w)->mapTo(&w, QPoint(0, 0)).y();
    QCOMPARE(CalloutPanelInfo(w)->y() + CalloutPanelInfo(w)->height(), listTop + title.top());
    QTRY_VERIFY(CalloutPanelInfo(w)->isVisible());
}

void TstInteraction::noClipboardNoCallout()
{
    WindowFixture &f = *m_fixture;
    // Has to be set before the window opens, as the environment is handed over at that point.
    f.withClipboard = false;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    doubleClickRow(w, 0);
    QCOMPARE(w.clickedRow(), 0);
    QCOMPARE(LabelCallout(w)->text(), QString());
    QCOMPARE(calloutOpacity(w), 0.0);
    // An opacity of zero alone could be the first moment of a fade-in. That no animation is
    // running shows that the callout was not started at all.
    QVERIFY(!w.animator()->isRunning(CalloutPanelInfo(w), "opacity"));
    QVERIFY(!CalloutPanelInfo(w)->isVisible());
}

void TstInteraction::secondCopyKeepsTheCalloutUp()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QElapsedTimer clock;
    clock.start();
    doubleClickRow(w, 0);
    // The callout stops at 0.9 and not at full opacity. The value comes out of floating point
    // arithmetic, so it is compared with a small tolerance.
    QTRY_VERIFY(qAbs(calloutOpacity(w) - 0.9) < 1e-9);
    QVERIFY(CalloutPanelInfo(w)->isVisible());

    // Waits for the rest of the first second. On a slow machine that time may already be over, and
    // qMax keeps the wait from turning negative.
    QTest::qWait(int(qMax<qint64>(0, 1000 - clock.elapsed()))); // the user copies again after 1 s
    // The fade-out is measured from here and no longer from the first copy.
    const qint64 second = clock.elapsed();
    doubleClickRow(w, 1);
    QCOMPARE(f.clipboard.texts, QStringList({kAlfaCopy, kBetaCopy}));
    QCOMPARE(LabelCallout(w)->text(), "skopiowane do schowka: " + kBetaCopy);

    QTest::qWait(int(qMax<qint64>(0, 2200 - clock.elapsed())));
    // About 1.2 s after the second copy and 2.2 s after the first; the callout has to be up still.
    // The same is asked again at 2.8 s.
    QVERIFY(calloutOpacity(w) > 0);
    // Past the point where the first copy's callout would have faded out.
    QTest::qWait(int(qMax<qint64>(0, 2800 - clock.elapsed())));
    QVERIFY(calloutOpacity(w) > 0);
    QVERIFY(CalloutPanelInfo(w)->isVisible());

    QTRY_COMPARE_WITH_TIMEOUT(calloutOpacity(w), 0.0, 4000);
    // The callout has to last its full time from the second copy. With that copy at 1000 ms it may
    // not be gone before 3450 ms; had the first copy's animation run on, it would have vanished
    // much earlier.
    QVERIFY2(clock.elapsed() - second >= 2450,
             qPrintable(QString::number(clock.elapsed() - second)));
    QVERIFY(!CalloutPanelInfo(w)->isVisible());
}

void TstInteraction::removingAFavourite_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("refreshes");
    // The numbers are positions in the type box. Position 2 is what a new window starts with, so
    // only the other row of the table needs a key press to get there.
    QTest::newRow("ulubione") << 3 << true;
    QTest::newRow("wszystko") << 2 << false;
}

void TstInteraction::removingAFavourite()
{
    QFETCH(int, type);
    QFETCH(bool, refreshes);
    WindowFixture &f = *m_fixture;
    writeFile(f.doc("ovrika_fav20.dat"),
              kBom + kAlfaKey.toUtf8() + "\r\n" + kDeltaKey.toUtf8() + "\r\n");
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    if (type != ComboBoxTyp(w)->currentIndex()) {
        ComboBoxTyp(w)->setFocus();
        QTest::keyClick(ComboBoxTyp(w), Qt::Key_Down); // "wszystko" -> "ulubione"
        QCOMPARE(ComboBoxTyp(w)->currentText(), "ulubione");
        QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 2");
    }
    // Taken after the wait for the filtered count, and before the spy is made, so the refresh
    // caused by changing the type is not counted below.
    const int rows = w.resultModel()->rowCount();
    QCOMPARE(titleAt(w, 0), "Alfa Journal");
    const QImage heartBefore = heartOf(w, 0);
    QSignalSpy resets(w.resultModel(), &QAbstractItemModel::modelReset);

    doubleClickRow(w, 0, ListViewItems(w)->width() - 20);
    QCOMPARE(w.favourites(), QStringList{kDeltaKey});
    QCOMPARE(readFile(f.doc("ovrika_fav20.dat")), kBom + kDeltaKey.toUtf8() + "\r\n");
    QVERIFY(f.clipboard.texts.isEmpty());
    // In the list of favourites a removed one must disappear, which takes a refresh. In the list
    // of everything the row stays where it is and just its heart is redrawn, so a refresh there
    // would be needless.
    if (refreshes) {
        QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 1");
        QCOMPARE(resets.count(), 1);
        QCOMPARE(w.resultModel()->rowCount(), 1);
        QCOMPARE(titleAt(w, 0), "Konferencja Delta");
    } else {
        QVERIFY(!TimerRefresh(w)->isActive());
        QCOMPARE(resets.count(), 0);
        QCOMPARE(w.resultModel()->rowCount(), rows);
        QCOMPARE(titleAt(w, 0), "Alfa Journal");
        const QImage heartAfter = heartOf(w, 0);
        QVERIFY(heartAfter != heartBefore);
        QCOMPARE(heartAfter, heartOf(w, 1)); // now like Beta's, which was never a favourite
    }
}

void TstInteraction::doubleTap_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("fromRight"); // 0: at x = 100
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<QStringList>("favourites");
    QTest::newRow("copy") << 1 << 0 << QStringList{kBetaCopy} << QStringList{};
    QTest::newRow("toggle") << 1 << 30 << QStringList{} << QStringList{kBetaKey};
    // The fifth place, counted from 0, has no row under it, and a double tap there must do
    // nothing. No row was clicked earlier in this test either.
    QTest::newRow("below the last row") << 4 << 0 << QStringList{} << QStringList{};
}

void TstInteraction::doubleTap()
{
    QFETCH(int, row);
    QFETCH(int, fromRight);
    QFETCH(QStringList, copied);
    QFETCH(QStringList, favourites);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QCOMPARE(w.resultModel()->rowCount(), 4);
    const int x = fromRight ? ListViewItems(w)->width() - fromRight : 100;
    // Row 4 is the empty space below the last row.
    const QPoint pos = pointInRow(w, 0, x) + QPoint(0, row * ResultItemDelegate::kRowHeight);
    // Makes sure that the point under the last row is still inside the viewport; otherwise that
    // case would pass simply because the tap landed outside the list.
    QVERIFY(pos.y() < ListViewItems(w)->viewport()->height());
    doubleTapAt(w, pos);
    // Exactly once: the taps do not also arrive as a mouse double click.
    QCOMPARE(f.clipboard.texts, copied);
    QCOMPARE(w.favourites(), favourites);
}

// Three double taps at about 0, 300 and 600 ms: the first is taken, the second falls within the
// 500 ms lock and is dropped, the third is taken. The dropped one must not restart the lock, or it
// would last until about 800 ms and swallow the third as well.
void TstInteraction::doubleTapLockOut()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QElapsedTimer clock;
    clock.start();
    doubleTapAt(w, pointInRow(w, 0, 100));
    QCOMPARE(f.clipboard.texts, QStringList{kAlfaCopy});
    QVERIFY(TimerTap(w)->isActive());
    QCOMPARE(TimerTap(w)->interval(), 500);

    QTest::qWait(int(qMax<qint64>(0, 300 - clock.elapsed())));
    doubleTapAt(w, pointInRow(w, 1, 100));
    QCOMPARE(f.clipboard.texts, QStringList{kAlfaCopy});

    QTest::qWait(int(qMax<qint64>(0, 600 - clock.elapsed())));
    // The text of row 1 must be missing from the result: the tap that was dropped is not kept and
    // carried out later.
    doubleTapAt(w, pointInRow(w, 2, 100));
    QCOMPARE(f.clipboard.texts, QStringList({kAlfaCopy, kGammaCopy}));
}

void TstInteraction::rowAtWindowY_data()
{
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("belowTop");
    QTest::addColumn<int>("row");
    // The expected rows fit (scroll + belowTop) / 60 - 0.5, rounded with halves going to the even
    // number: 60 gives 0.5 and row 0, 61 gives 0.52 and row 1, 180 gives 2.5 and row 2. Rounding
    // halves upwards would break several of these rows.
    QTest::newRow("+60") << 0 << 60 << 0; // 0.5 halves to even
    QTest::newRow("+61") << 0 << 61 << 1;
    QTest::newRow("+120") << 0 << 120 << 2; // 1.5 halves to even
    QTest::newRow("+10") << 0 << 10 << 0;
    QTest::newRow("scrolled 30, +30") << 30 << 30 << 0; // 0.5
    QTest::newRow("scrolled 30, +60") << 30 << 60 << 1;
    QTest::newRow("scrolled 30, +90") << 30 << 90 << 2;   // 1.5
    QTest::newRow("scrolled 60, +120") << 60 << 120 << 2; // 2.5
    QTest::newRow("scrolled 90, +40") << 90 << 40 << 2;
}

void TstInteraction::rowAtWindowY()
{
    QFETCH(int, scroll);
    QFETCH(int, belowTop);
    QFETCH(int, row);
    // Built by the first row of the table and then reused, which spares a new catalogue and window
    // for each. It is kept apart from m_fixture, which cleanup() throws away after every row.
    if (!m_longList) {
        m_longList = std::make_unique<WindowFixture>();
        m_longList->catalogue(kDisc, journals(60), kConferences);
        QVERIFY(openReady(*m_longList));
    }
    TFOvrikaMain &w = *m_longList->window;
    // The catalogue has 60 journals and a conference, but the list pages in 50 rows at first. That
    // is far more than the scroll positions of the table need.
    QCOMPARE(w.resultModel()->rowCount(), 50);
    ListViewItems(w)->verticalScrollBar()->setValue(scroll);
    // A scroll bar limits a value to its range without saying so. This check makes sure that the
    // position asked for is the one in force, and with it that the arithmetic below is tested on
    // the right numbers.
    QCOMPARE(ListViewItems(w)->verticalScrollBar()->value(), scroll);
    const int listTop = ListViewItems(w)->mapTo(&w, QPoint(0, 0)).y();
    QCOMPARE(w.rowAtWindowY(listTop + belowTop), row);
}

void TstInteraction::doubleTapAtAScrollPosition()
{
    WindowFixture &f = *m_fixture;
    f.catalogue(kDisc, journals(60), kConferences);
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    ListViewItems(w)->verticalScrollBar()->setValue(90);
    // 40 px into the viewport at 90 px scrolled is inside the third row.
    doubleTapAt(w, QPoint(100, 40));
    // 90 + 40 = 130 px lies in the row with index 2, and titles are numbered from 1, hence the 3.
    // This journal has no eISSN, so the copied text ends with the slash.
    QCOMPARE(f.clipboard.texts, QStringList{"TYTUŁ 3  1234-5679/"});
}

void TstInteraction::singleClickOnlyRecordsTheRow()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QWidget *viewport = ListViewItems(w)->viewport();
    const QPoint belowTheRows(100, 4 * ResultItemDelegate::kRowHeight + 20);
    QVERIFY(belowTheRows.y() < viewport->height());
    // Before any row click there is no row to act on.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, belowTheRows);
    // -1 stands for no row clicked yet, and a double click below the rows must leave it so and do
    // nothing.
    QCOMPARE(w.clickedRow(), -1);
    QVERIFY(f.clipboard.texts.isEmpty());
    QVERIFY(w.favourites().isEmpty());
    QVERIFY(!w.animator()->isRunning(CalloutPanelInfo(w), "opacity"));

    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      pointInRow(w, 2, ListViewItems(w)->width() - 20));
    // A single click in the heart's column is remembered with its row and zone but toggles
    // nothing; that takes a double click.
    QCOMPARE(w.clickedRow(), 2);
    QVERIFY(w.clickWasOnHeart());
    QVERIFY(f.clipboard.texts.isEmpty());
    QVERIFY(w.favourites().isEmpty());
    // A double click that hits no row acts on the row the last click recorded.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, belowTheRows);
    // The double click itself was at x = 100, where it would copy. The favourite changes instead
    // because both the row and the zone come from the recorded click.
    QCOMPARE(w.favourites(), QStringList{"Czas.(Id.3, Kol.1)"});
}

void TstInteraction::rowToolTip()
{
    WindowFixture &f = *m_fixture;
    // A title that looks like markup, on a journal of the first and the third discipline.
    const QString title = QStringLiteral("<i>Alfa</i> & Beta");
    f.catalogue(kDisc, "1;" + title.toUtf8() + ";1234-5679;2345-678X;;;;100;x;;x\r\n",
                kConferences);
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QWidget *viewport = ListViewItems(w)->viewport();
    const QPoint at = pointInRow(w, 0, 100);
    // The help event is sent directly, so the test does not depend on the delay before a tooltip
    // appears. It carries the same point twice, in the viewport's and in the screen's coordinates.
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    // Shown as rich text in which the title's markup is text.
    QVERIFY(Qt::mightBeRichText(tip));
    // The tip is laid out as rich text and read back as plain text. The title keeps its tags there
    // only if they were escaped; taken as markup, they would vanish and the comparison with the
    // full title would fail.
    QTextDocument shown;
    shown.setHtml(tip);
    const QString text = shown.toPlainText();
    for (const QString &part :
         {title, QStringLiteral("1234-5679"), QStringLiteral("2345-678X"), QStringLiteral("100"),
          QStringLiteral("Matematyka"), QStringLiteral("Chemia")})
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in: ") + text));
    // The journal belongs to the first and third disciplines, so the second must not be named: the
    // tip lists the journal's own disciplines and not the whole table.
    QVERIFY(!text.contains(QStringLiteral("Fizyka")));
}

void TstInteraction::searchContextMenu()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    EditSearch(w)->setText(QStringLiteral("alfa beta"));
    // A bar stands for a separator. The order matters as well as the words, since the lambda below
    // finds an entry by its position in this list.
    const QStringList expected{"Cofnij", "Ponów", "|", "Wytnij",          "Kopiuj",
                               "Wklej",  "Usuń",  "|", "Zaznacz wszystko"};
    {
        // The test owns the menu and deletes it at the end of the block; it is never shown.
        std::unique_ptr<QMenu> menu(EditSearch(w)->createPolishContextMenu());
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
        // Entries after the expected nine are reported in the log but do not fail the test; only
        // the leading part of the menu is fixed.
        if (texts.size() > expected.size())
            qInfo() << "further entries:" << texts.mid(expected.size());
        QCOMPARE(texts.mid(0, expected.size()), expected);
    }

    // The entries act by their place in the menu, whatever they are called.
    auto trigger = [&w, &expected](const char *entry) {
        std::unique_ptr<QMenu> menu(EditSearch(w)->createPolishContextMenu());
        // value() gives a null pointer for a position outside the list, so a menu that is too
        // short fails the check below and does not crash the test.
        QAction *action = menu->actions().value(expected.indexOf(QString::fromUtf8(entry)));
        QVERIFY2(action && action->isEnabled(), entry);
        action->trigger();
    };
    trigger("Zaznacz wszystko");
    // A failed check inside the lambda returns from the lambda alone. Without this line the test
    // would go on with a menu entry that never ran.
    if (QTest::currentTestFailed()) return;
    QCOMPARE(EditSearch(w)->selectedText(), "alfa beta");
    // Five characters take in the space after the first word, so deleting them leaves exactly the
    // second word.
    EditSearch(w)->setSelection(0, 5);
    trigger("Usuń");
    if (QTest::currentTestFailed()) return;
    QCOMPARE(EditSearch(w)->text(), "beta");
}

void TstInteraction::controlsTakeClicksThroughTheWindow_data()
{
    QTest::addColumn<QString>("control");
    for (const char *name : {"ButtonRefresh", "ButtonDyscypliny", "ListViewItems", "ComboBoxTyp",
                             "ComboBoxSort", "ComboBoxOvrOd", "LabelInfo", "ComboBoxOvrDo",
                             "EditSearch", "ButtonClearEditSearch", "LayoutMini"})
        QTest::newRow(name) << name;
}

// The other tests hand their clicks to the control itself; here the window finds the control
// under the pointer, as it does for the user.
void TstInteraction::controlsTakeClicksThroughTheWindow()
{
    QFETCH(QString, control);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    auto *target = w.findChild<QWidget *>(control);
    QVERIFY(target);
    // In a list view the viewport lies over the view itself and receives the mouse, so the presses
    // have to be counted there.
    if (target == ListViewItems(w)) target = ListViewItems(w)->viewport();
    if (target == LayoutMini(w)) {
        // The collapsed bar takes clicks once the panel has been collapsed.
        QTest::mouseClick(LabelInfo(w), Qt::LeftButton);
        // Brings the collapse to its end without waiting for the animation. The filter panel then
        // has its collapsed height and the bar is ready to take the click.
        endPanelAnimations(w);
        QTRY_COMPARE(LayoutFiltersOuter(w)->height(), 50);
        QVERIFY(LayoutMini(w)->hitTest());
    }
    PressCounter counter;
    // Installed after the click that collapses the panel, so that click is not counted. The filter
    // goes away by itself when the counter is destroyed at the end of the test.
    target->installEventFilter(&counter);
    const QPoint at = target->mapTo(&w, QPoint(target->width() / 2, target->height() / 2));
    // Sent to the native window and not to a widget, so Qt has to find the receiver from the
    // position. If another widget lay over the control, it would take the press and the count
    // would stay at zero.
    QTest::mousePress(w.windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(w.windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(counter.presses, 1);
}

// Runs once after the last test. The shared window is not touched by cleanup() and has to be
// closed here; it does not exist if the test that builds it was not run.
void TstInteraction::cleanupTestCase()
{
    if (m_longList) m_longList->close();
    m_longList.reset();
}

QTEST_MAIN(TstInteraction)
#include "tst_interaction.moc"
