// SPDX-License-Identifier: MIT
#pragma once

// The main window on real folders: its load and progress, refresh and paging, the filter
// panel's animation, the user's files, the loading thread's edges and the cache. The test class
// and the helpers its files share; the tests themselves are in tst_mainwindow*.cpp by theme.

#include "windowfixture.h"

#include "catalogue/cachefile.h"
#include "catalogue/safefile.h"
#include "mainwindow/animator.h"
#include "mainwindow/calloutpanel.h"
#include "mainwindow/clickablelabel.h"
#include "mainwindow/disciplineitemdelegate.h"
#include "mainwindow/disciplineslistview.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/panelwidget.h"
#include "mainwindow/pieshape.h"
#include "mainwindow/slidingpages.h"
#include "mainwindow/switchbutton.h"
#include "userstate/listfile.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

namespace ovrika::testing::mainwindow {

inline const QByteArray kDisc = "Matematyka;101\r\nFizyka;102\r\n";

inline bool isCrimson(const QLabel *label)
{
    return label->styleSheet().contains(QStringLiteral("#DC143C"));
}

inline QString firstTitle(TFOvrikaMain &w)
{
    return w.resultModel()->index(0).data(ResultListModel::TitleRole).toString();
}

} // namespace ovrika::testing::mainwindow

class TstMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initialStateBeforeTheLoad();
    void progressAndCompletion();
    void threeMissingFilesThenZero();
    void cacheLoadMakesNoProgress();
    void secondLoadRequestChangesNothing();
    void refreshRequestsAreCoalesced();
    void returnFromDisciplinesWaits500ms();
    void pagingByScrollingToTheBottom();
    void scrollWhileRefreshPendingStartsAtFirstRow();
    void refreshShowsWholeResultCount();
    void panelCollapseAndInterruptedExpand();
    void easingFollowsTheFormula();
    void userFilesFirstRunAndRoundTrip();
    void versionFileReplacesHeader();
    void oldFavouritesNoticeUntilFirstClose();
    void brokenFavouritesFileLoadsNothingButSettings();
    void unwritableSettingsIsReportedAndCloseGoesOn();
    void refreshBeforeTheThreadStartsWaitsForTheLoad();
    void refreshBeforeTheStartTimerKeepsTheWaitingState();
    void reloadKeepsThePointsRangeOfTheBoxes();
    void reloadKeepsTheFilterEachControlShows_data();
    void reloadKeepsTheFilterEachControlShows();
    void windowDestroyedRightAtTheEndOfALoad();
    void failingDiskKeepsTheFilesAndTheChange();
    void closingDuringLoadOfFullCatalogue();
    void hiddenSaveWritesTheCache();
    void damagedCacheIsReportedAndTextFilesRead();
};
