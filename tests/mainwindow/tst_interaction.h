// SPDX-License-Identifier: MIT
#pragma once

// What the user does with the window: the filter panel, the disciplines page and the result
// list, driven by real mouse, key and touch events on the offscreen platform. The test class and
// the helpers its files share; the tests themselves are in tst_interaction*.cpp by theme.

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

#include <memory>

namespace ovrika::testing::interaction {

// Rows in "wszystko" without sorting: the journals in file order, then the conference.
inline const QString kAlfaCopy = QStringLiteral("Alfa Journal  1234-5679/2345-678X");
inline const QString kBetaCopy = QStringLiteral("Beta Review  /");
inline const QString kGammaCopy = QStringLiteral("Gamma Letters  1111-2222/");
inline const QString kDeltaCopy = QStringLiteral("Konferencja Delta");
inline const QString kDeltaKey = QStringLiteral("Konf.(Lp.1)");
inline const QRgb kGrey = qRgb(128, 128, 128);

inline QString titleAt(TFOvrikaMain &w, int row)
{
    return w.resultModel()->index(row).data(ResultListModel::TitleRole).toString();
}

inline QRect rowRect(TFOvrikaMain &w, int row)
{
    return ListViewItems(w)->visualRect(w.resultModel()->index(row));
}

// A point of the list's viewport at horizontal position listX of the list, vertically at dy
// below the top of the given row (the row's middle by default).
inline QPoint pointInRow(TFOvrikaMain &w, int row, int listX,
                         int dy = ResultItemDelegate::kRowHeight / 2)
{
    const QPoint x = ListViewItems(w)->viewport()->mapFrom(ListViewItems(w), QPoint(listX, 0));
    return {x.x(), rowRect(w, row).top() + dy};
}

inline void doubleClickRow(TFOvrikaMain &w, int row, int listX = 100)
{
    QTest::mouseDClick(ListViewItems(w)->viewport(), Qt::LeftButton, {}, pointInRow(w, row, listX));
}

inline QPointingDevice *touchScreen()
{
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

// One tap: a touch press, then its release at the same place.
inline void tap(QWidget *target, QPoint pos)
{
    QTest::touchEvent(target, touchScreen()).press(0, pos);
    QTest::touchEvent(target, touchScreen()).release(0, pos);
}

inline void doubleTapAt(TFOvrikaMain &w, QPoint viewportPos)
{
    tap(ListViewItems(w)->viewport(), viewportPos);
    tap(ListViewItems(w)->viewport(), viewportPos);
}

inline void clickDiscipline(TFOvrikaMain &w, int row)
{
    const QRect r = ListViewDyscypliny(w)->visualRect(w.disciplinesModel()->index(row));
    QTest::mouseClick(ListViewDyscypliny(w)->viewport(), Qt::LeftButton, {}, r.center());
}

inline bool isChecked(TFOvrikaMain &w, int row)
{
    return w.disciplinesModel()->index(row).data(DisciplinesModel::CheckedRole).toBool();
}

// The list as the screen would show it now, on a grey background so that both white and black
// text stand out.
inline QImage listImage(TFOvrikaMain &w)
{
    // Under the window's style sheet a palette does not reach the list; a style sheet does.
    ListViewItems(w)->setStyleSheet(
        QStringLiteral("QListView { background: rgb(128, 128, 128); }"));
    ListViewItems(w)->viewport()->update();
    return ListViewItems(w)->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The rightmost column of the area holding anything but the background; -1 for none.
inline int rightmostInk(const QImage &image, const QRect &area)
{
    for (int x = area.right(); x >= area.left(); --x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (image.pixel(x, y) != kGrey) return x;
        }
    }
    return -1;
}

// Where a row's title lines are drawn, short of the details line below them and clear of the
// points on the left and the heart on the right.
inline QRect titleInkArea(TFOvrikaMain &w, int row)
{
    const QRect r = rowRect(w, row);
    return QRect(40, r.top() + 1, ListViewItems(w)->viewport()->width() - 80, 35);
}

inline QImage heartOf(TFOvrikaMain &w, int row)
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
        return false;
    }
};

inline qreal calloutOpacity(TFOvrikaMain &w)
{
    return CalloutPanelInfo(w)->opacity();
}

} // namespace ovrika::testing::interaction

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
    void emptyResultSaysWhy_data();
    void emptyResultSaysWhy();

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
    std::unique_ptr<ovrika::testing::WindowFixture> m_fixture;
    // One window with a long list, shared by the rows of the row arithmetic table.
    std::unique_ptr<ovrika::testing::WindowFixture> m_longList;
};
