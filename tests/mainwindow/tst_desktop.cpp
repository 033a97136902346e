// SPDX-License-Identifier: MIT
// The window as a desktop application: the keys desktop users try first, what an empty
// catalogue says, the first placement on a small screen and texts that never overlap at any
// width the window allows. CTest runs it on a 1600 by 900 offscreen screen at scale factors 1
// and 2 (tests/data/screens/).

#include "smallcatalogue.h"

#include "mainwindow/clickablelabel.h"
#include "mainwindow/pieshape.h"
#include "mainwindow/toolbartitle.h"
#include "mainwindow/windowplacement.h"

#include <QAccessible>
#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

// Reads the state from the stacking order: Qt keeps siblings in painting order, later ones on top,
// and raise() moves a widget to the end. With LayoutFilters at 0 and LayoutMini at 1 the bar lies
// on top and the panel counts as collapsed. Heights play no part, so the answer does not depend on
// how far an animation has got.
bool collapsed(const TFOvrikaMain &w)
{
    const QObjectList &order = LayoutFiltersOuter(w)->children();
    return order.indexOf(LayoutMini(w)) > order.indexOf(LayoutFilters(w));
}

// Where a centred label draws its text.
QRect centredTextRect(const QLabel *label)
{
    // The label can be much wider than its text, so its own rectangle would report overlaps that
    // nobody sees. The result is in the label's coordinates; a caller comparing it with other
    // widgets has to translate it first.
    const QFontMetrics fm(label->font());
    QRect r(0, 0, fm.horizontalAdvance(label->text()), fm.height());
    r.moveCenter(label->contentsRect().center());
    return r;
}

// mapTo() works through any depth of nesting, where geometry() would be relative to the direct
// parent. The parent given must be an ancestor of w.
QRect inParent(const QWidget *w, const QWidget *parent)
{
    return QRect(w->mapTo(parent, QPoint(0, 0)), w->size());
}

} // namespace

// Each test function and each data row gets its own fixture from init(). Tests open the window
// themselves, because some need it loaded, some still loading and some with other files.
class TstDesktop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shortcuts_data();
    void shortcuts();
    void shortcutsWaitForTheLoad();
    void buttonKeysAnnouncedAndPageBound();
    void closeKeysWriteTheUserFiles_data();
    void closeKeysWriteTheUserFiles();
    void emptyCatalogueShowsWhereAndHow();
    void fittedGeometry_data();
    void fittedGeometry();
    void firstWindowInsideTheScreen();
    void textsNeverOverlap_data();
    void textsNeverOverlap();

private:
    // Exists from init() to cleanup(). Its window can be opened a second time after close(), as
    // emptyCatalogueShowsWhereAndHow() does.
    std::unique_ptr<WindowFixture> m_fixture;
};

void TstDesktop::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_fixture->catalogue(kDisc, kJournals, kConferences);
}

void TstDesktop::cleanup()
{
    // Reached after a failed check as well, since a failing QVERIFY or QCOMPARE returns from the
    // test function and not from the run.
    m_fixture->close();
    m_fixture.reset();
}

// ---- keys ---------------------------------------------------------------------------------

void TstDesktop::shortcuts_data()
{
    // The value selects the branch in shortcuts() and must be spelled as it is there. A value that
    // matches none of them takes the last branch, the one for Esc.
    QTest::addColumn<QString>("key");
    QTest::newRow("F5 refreshes") << "F5";
    QTest::newRow("F1 opens the info box") << "F1";
    QTest::newRow("Ctrl+F expands the panel and goes to the search box") << "Ctrl+F";
    QTest::newRow("Esc in the search box clears it") << "Esc";
}

void TstDesktop::shortcuts()
{
    QFETCH(QString, key);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    // Starts from the settled count, so that any later change of the text comes from the key.
    QTRY_COMPARE(LabelInfo(w)->text(), QStringLiteral("Pozycji: 4"));

    if (key == u"F5") {
        QTest::keyClick(&w, Qt::Key_F5);
        // The waiting text has to be seen first. Without this step the next line would pass at
        // once on the old count, even if F5 did nothing.
        QTRY_COMPARE(LabelInfo(w)->text(), QStringLiteral("Proszę czekać..."));
        QTRY_COMPARE(LabelInfo(w)->text(), QStringLiteral("Pozycji: 4"));
    } else if (key == u"F1") {
        QTest::keyClick(&w, Qt::Key_F1);
        // The info box is asked through confirm(), which the fake records and answers with false,
        // so nothing blocks the test.
        QTRY_COMPARE(f.dialogs.questions.size(), 1);
        QVERIFY(f.dialogs.questions.first().contains(u"Privacy policy"));
    } else if (key == u"Ctrl+F") {
        // A click on the count collapses the panel, which gives Ctrl+F something to expand.
        QTest::mouseClick(LabelInfo(w), Qt::LeftButton);
        QTRY_VERIFY(collapsed(w));
        endPanelAnimations(w);
        // The focus is put elsewhere first, so that finding it in the search box afterwards is the
        // work of Ctrl+F.
        ListViewItems(w)->setFocus();
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(EditSearch(w)->hasFocus());
        QVERIFY(!collapsed(w));
    } else {
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(EditSearch(w)->hasFocus());
        QTest::keyClicks(EditSearch(w), QStringLiteral("alfa"));
        // "alfa" matches one of the four items. The drop to 1 shows that the filter was in force
        // before Esc, so the return to 4 at the end means that it was lifted.
        QTRY_COMPARE(LabelInfo(w)->text(), QStringLiteral("Pozycji: 1"));
        QTest::keyClick(EditSearch(w), Qt::Key_Escape);
        // The box must be empty as soon as the key is handled; the count may follow later and is
        // waited for.
        QCOMPARE(EditSearch(w)->text(), QString());
        QVERIFY(EditSearch(w)->hasFocus());
        QTRY_COMPARE(LabelInfo(w)->text(), QStringLiteral("Pozycji: 4"));
    }
}

// While the catalogue loads the refresh button is disabled and the panel cannot open: their keys
// do nothing either.
void TstDesktop::shortcutsWaitForTheLoad()
{
    WindowFixture &f = *m_fixture;
    // Uses open() and not openReady(), because the keys have to arrive while the load is still
    // running.
    TFOvrikaMain &w = f.open();
    w.activateWindow();
    // Window shortcuts work only in the active window. Without this wait the keys would have no
    // effect for that reason alone, and the test would pass without showing anything.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // A load that had already ended would make the checks below meaningless, so it fails here
    // instead.
    QVERIFY(w.isLoading());
    QTest::keyClick(&w, Qt::Key_F5);
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(collapsed(w));
    QVERIFY(!EditSearch(w)->hasFocus());
    // F5 must not have left a refresh waiting to start after the load either.
    QVERIFY(!TimerRefresh(w)->isActive());
    QVERIFY(f.waitForLoad());
    QTRY_COMPARE(LabelInfo(w)->text(), QStringLiteral("Pozycji: 4"));
}

// A screen reader announces F5 and F1 with their buttons; on the disciplines page, where those
// buttons and the search box are not shown, the keys do nothing.
void TstDesktop::buttonKeysAnnouncedAndPageBound()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    // For each button the press action must announce exactly one key. The list is compared as a
    // whole, so an additional binding fails as well.
    for (const auto &[button, key] : {std::pair{ButtonRefresh(w), QStringLiteral("F5")},
                                      std::pair{ButtonInfo(w), QStringLiteral("F1")}}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QVERIFY(iface && iface->actionInterface());
        QCOMPARE(iface->actionInterface()->keyBindingsForAction(
                     QAccessibleActionInterface::pressAction()),
                 QStringList{key});
    }
    QTRY_COMPARE(LabelInfo(w)->text(), QStringLiteral("Pozycji: 4"));
    QVERIFY(openDisciplinesPage(w));
    // The three keys are sent from the disciplines page one after another, and their effects are
    // then looked for together.
    QTest::keyClick(&w, Qt::Key_F5);
    QTest::keyClick(&w, Qt::Key_F1);
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    // A button's key presses it down at once and clicks it a moment later.
    QVERIFY(!ButtonRefresh(w)->isDown());
    QVERIFY(!ButtonInfo(w)->isDown());
    QVERIFY(!TimerRefresh(w)->isActive());
    QVERIFY(!EditSearch(w)->hasFocus());
    QCOMPARE(TabControlMain(w)->currentIndex(), 1);
    QTest::mouseClick(ButtonWroc(w), Qt::LeftButton);
    // The return to the results brings a load of its own. Waiting for both texts lets it run to
    // its end and gives a delayed effect of the earlier keys time to show.
    QTRY_COMPARE(LabelInfo(w)->text(), QStringLiteral("Proszę czekać..."));
    QTRY_COMPARE(LabelInfo(w)->text(), QStringLiteral("Pozycji: 4"));
    // Checked last on purpose: an F1 that was merely late would have opened the info box by now.
    QVERIFY(f.dialogs.questions.isEmpty());
}

void TstDesktop::closeKeysWriteTheUserFiles_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::newRow("Ctrl+Q") << QKeyCombination(Qt::ControlModifier, Qt::Key_Q);
    QTest::newRow("Ctrl+W") << QKeyCombination(Qt::ControlModifier, Qt::Key_W);
}

void TstDesktop::closeKeysWriteTheUserFiles()
{
    QFETCH(QKeyCombination, keys);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    w.setFavourites(
        w.favourites() +
        QStringList{kAlfaKey}); // as a favourite toggle leaves it, without its own write
    // With no favourites file at this point, the one read after closing must have been written by
    // the close.
    QVERIFY(!QFile::exists(f.doc(QStringLiteral("ovrika_fav20.dat"))));
    QTest::keyClick(&w, keys.key(), keys.keyboardModifiers());
    // The files are read once the window is hidden, which is the sign that the close went through.
    QTRY_VERIFY(!w.isVisible());
    // Looks for the key inside the file and not for equal contents, so a byte order mark or line
    // ends around it do not matter.
    QVERIFY(readFile(f.doc(QStringLiteral("ovrika_fav20.dat"))).contains(kAlfaKey.toUtf8()));
    // This file is expected although the test checks no discipline.
    QVERIFY(QFile::exists(f.doc(QStringLiteral("ovrika_checked20.dat"))));
}

// ---- empty catalogue ----------------------------------------------------------------------

void TstDesktop::emptyCatalogueShowsWhereAndHow()
{
    WindowFixture &f = *m_fixture;
    // Removes the three files that init() had written. A failed removal stops the test, since the
    // load would otherwise find rows and show no hint.
    for (const char *name : {"dyscypliny.dat", "czasopisma.dat", "konferencje.dat"})
        QVERIFY(QFile::remove(f.prog(QString::fromLatin1(name))));
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    // The failure messages stay word for word; the hint comes in addition to them.
    QCOMPARE(f.dialogs.messages,
             QStringList({"Brak pliku z dyscyplinami!", "Brak pliku z czasopismami!",
                          "Brak pliku z konferencjami!"}));
    QLabel *hint = ListViewItems(w)->emptyHint();
    QVERIFY(hint);
    QTRY_VERIFY(hint->isVisible());
    // The hint has to name the folder searched, with the separators of the platform, and the menu
    // command that loads a list.
    QVERIFY2(hint->text().contains(QDir::toNativeSeparators(f.program.path())),
             qPrintable(hint->text()));
    QVERIFY(hint->text().contains(QStringLiteral("„Wczytaj wykaz…”")));
    // As plain text, a folder name containing "<" or "&" appears as it is; with automatic
    // detection it could be taken for markup.
    QCOMPARE(hint->textFormat(), Qt::PlainText);
    QVERIFY(ListViewItems(w)->viewport()->rect().contains(hint->geometry()));

    // A catalogue with rows shows none.
    f.close();
    // The files return to the same program folder and a second window is opened there, so the two
    // cases differ only in the catalogue.
    f.catalogue(kDisc, kJournals, kConferences);
    TFOvrikaMain &again = f.open();
    QVERIFY(f.waitForLoad());
    // Both outcomes are accepted: a hint that was never made and one that is hidden.
    QVERIFY(!ListViewItems(again)->emptyHint() || !ListViewItems(again)->emptyHint()->isVisible());
}

// ---- placement and widths -----------------------------------------------------------------

void TstDesktop::fittedGeometry_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("expected");
    // Left 1, top 30, right 1, bottom 1: the frame adds 2 to the width and 31 to the height. The
    // sizes given and expected are those of the window without its frame.
    const QMargins title(1, 30, 1, 1);
    // Across, (1600 - 596) / 2 = 502, plus the left margin 1 gives 503. Down, (900 - 511) / 2
    // rounds down to 194, plus the title's 30 gives 224.
    QTest::newRow("fits: centred") << QRect(0, 0, 1600, 900) << QSize(594, 480) << QSize(300, 254)
                                   << title << QRect(503, 224, 594, 480);
    // The area begins at 40 and is 860 high: (860 - 511) / 2 rounds down to 174, and 40 + 174 + 30
    // = 244. The offset of the area must be added, not only its size used.
    QTest::newRow("panel above the area") << QRect(0, 40, 1600, 860) << QSize(594, 480)
                                          << QSize(300, 254) << title << QRect(503, 244, 594, 480);
    // 450 - 31 leaves 419 for the height, so the frame fills the area from top to bottom, while
    // the width is kept and centred: (800 - 596) / 2 + 1 = 103.
    QTest::newRow("too low: shrunk to the area")
        << QRect(0, 0, 800, 450) << QSize(594, 480) << QSize(300, 254) << title
        << QRect(103, 30, 594, 419);
    // 500 - 2 leaves 498 for the width. The height still fits and is centred as in the first row.
    QTest::newRow("too narrow: shrunk") << QRect(0, 0, 500, 900) << QSize(594, 480)
                                        << QSize(300, 254) << title << QRect(1, 224, 498, 480);
    // The area leaves 198 by 169, less than the minimum, so the minimum wins and the window runs
    // over to the right and below. Its frame starts at the corner of the area: 10 + 1 = 11 and 20
    // + 30 = 50, which keeps the title bar in reach.
    QTest::newRow("minimum larger than the area: top-left inside")
        << QRect(10, 20, 200, 200) << QSize(594, 480) << QSize(300, 254) << title
        << QRect(11, 50, 300, 254);
}

void TstDesktop::fittedGeometry()
{
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QFETCH(QSize, minimum);
    QFETCH(QMargins, frame);
    QFETCH(QRect, expected);
    // The qualification is needed: inside the class the plain name means this test function.
    QCOMPARE(ovrika::fittedGeometry(available, size, minimum, frame), expected);
}

void TstDesktop::firstWindowInsideTheScreen()
{
    WindowFixture &f = *m_fixture;
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    const QRect available = w.screen()->availableGeometry();
    qInfo() << "available" << available << "frame" << w.frameGeometry() << "minimum"
            << w.minimumSize();
    QVERIFY2(available.contains(w.frameGeometry()),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4 outside %5x%6")
                            .arg(w.frameGeometry().x())
                            .arg(w.frameGeometry().y())
                            .arg(w.frameGeometry().width())
                            .arg(w.frameGeometry().height())
                            .arg(available.width())
                            .arg(available.height())));
    // What the screen leaves for the window without its frame. With a frame of 2 by 31 in all, a
    // 1600 by 900 area leaves 1598 by 869 and the design size is expected; 800 by 450 leaves 798
    // by 419, too low for 480, and the other branch applies.
    const QSize room = available.size() - (w.frameGeometry().size() - w.size());
    if (room.width() >= 594 && room.height() >= 480) {
        // Where it fits, as it always opened: its design size, in the middle.
        QCOMPARE(w.size(), QSize(594, 480));
        // A small tolerance, because centres of rectangles with even sides are rounded to whole
        // pixels.
        QVERIFY((w.frameGeometry().center() - available.center()).manhattanLength() <= 2);
    } else {
        QVERIFY(w.height() < 480);
        QVERIFY(ToolBarHeader(w)->mapTo(&w, QPoint(0, 0)).y() >= 0);
    }
}

void TstDesktop::textsNeverOverlap_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("version");
    const QString version = QStringLiteral("Wersja 2.0.0 · wykaz zaimportowany 2026-12-16");
    for (int width : {0, 280, 330, 380, 450, 594, 900})
        QTest::addRow("%d", width) << width << version;
    // An empty version means that no version file is written, so the titles are tested without the
    // long text.
    QTest::newRow("minimum, no version file") << 0 << QString();
}

// At every width the window allows, each toolbar title keeps out from under the buttons and
// each status text shows whole, clear of the pictures beside it. Width 0 asks for less than the
// window allows: it keeps its minimum.
void TstDesktop::textsNeverOverlap()
{
    QFETCH(int, width);
    QFETCH(QString, version);
    WindowFixture &f = *m_fixture;
    // Written before the window opens, so that the load finds it.
    if (!version.isEmpty())
        writeFile(f.prog(QStringLiteral("ovrika_app_ver.dat")), version.toUtf8());
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QTRY_COMPARE(LabelInfo(w)->text(), QStringLiteral("Pozycji: 4"));
    w.resize(width, 400);
    // Widths below the minimum end at the minimum, so the expected value follows from the window
    // itself and not from a fixed number.
    QTRY_COMPARE(w.width(), std::max(width, w.minimumWidth()));
    QVERIFY(w.minimumWidth() > 0);
    // Lets outstanding layout events run, so that the positions measured below are final for this
    // width.
    QApplication::processEvents();

    for (int page : {0, 1}) {
        if (page == 1) QVERIFY(openDisciplinesPage(w));
        auto *title = qobject_cast<ToolBarTitle *>(page == 0 ? ToolBarLabel(w) : Label3(w));
        QVERIFY(title);
        // This area is in the title's own coordinates, while the geometry of its siblings is in
        // the bar's. They are therefore shifted by the title's position: with the title at x = 40,
        // a button at 300 is compared as 260.
        const QRect area = title->textArea();
        const QWidget *bar = title->parentWidget();
        // Direct children are enough, as deeper widgets are clipped to the ones that hold them.
        // Hidden ones are skipped because a title may run over their place.
        for (const QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child == title || !child->isVisible()) continue;
            QVERIFY2(!area.intersects(child->geometry().translated(-title->pos())),
                     qPrintable(child->objectName()));
        }
        const QString shown = title->shownText();
        QVERIFY(title->fontMetrics().horizontalAdvance(shown) <= area.width());
        // However short the visible text has become, the tooltip and the screen reader's name must
        // keep the full one.
        QCOMPARE(title->toolTip(), title->text());
        QCOMPARE(title->accessibleName(), title->text());
        if (shown == title->text()) continue;
        QCOMPARE(title->text(), version); // the long one only
        // The program's version goes first: the list's name and date stay as long as they fit.
        const QString listPart = version.section(QStringLiteral(" · "), 1);
        // "Wersja 2.0.0 · wykaz zaimportowany 2026-12-16" may shorten to the part after the first
        // separator, to a text ending in an ellipsis or, where nothing fits, to an empty one.
        QVERIFY2(shown == listPart || shown.endsWith(QChar(0x2026)) || shown.isEmpty(),
                 qPrintable(shown));
        QVERIFY2(!shown.startsWith(u"Wersja"), qPrintable(shown));
        // Cutting further is allowed only when the list's part itself is too wide; where it fits
        // it must be shown whole.
        if (title->fontMetrics().horizontalAdvance(listPart) <= area.width())
            QCOMPARE(shown, listPart);
    }

    // The count between the range boxes is never cut.
    const QFontMetrics fm(LabelInfo(w)->font());
    QVERIFY(fm.horizontalAdvance(LabelInfo(w)->text()) <= LabelInfo(w)->width());
    // The waiting text shares this label with the count, so its width is checked here as well,
    // without starting a load.
    QVERIFY(fm.horizontalAdvance(QStringLiteral("Proszę czekać...")) <= LabelInfo(w)->width());
    // The collapsed bar's text stays clear of its pictures.
    const QRect text = centredTextRect(LabelInfoMini(w)).translated(LabelInfoMini(w)->pos());
    // Both rectangles are compared in the coordinates of the collapsed bar. The casts give the
    // list one element type, since the pictures are of different classes.
    for (const QWidget *picture :
         {static_cast<QWidget *>(ImageUpdate(w)), static_cast<QWidget *>(ImageSettings(w)),
          static_cast<QWidget *>(PieProgress(w))})
        QVERIFY2(!text.intersects(inParent(picture, LayoutMini(w))),
                 qPrintable(picture->objectName()));
}

QTEST_MAIN(TstDesktop)
#include "tst_desktop.moc"
