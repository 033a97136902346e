// SPDX-License-Identifier: MIT
// The window's two lists: what a click, a double click, a tap and a key do on the results and
// on the disciplines.
#include "mainwindow.h"

#include "catalogue/record.h"
#include "catalogue/textutil.h"
#include "mainwindow/animator.h"
#include "mainwindow/calloutpanel.h"
#include "mainwindow/disciplineslistview.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/filterpanel.h"
#include "mainwindow/resultlistmodel.h"
#include "mainwindow/resultlistview.h"
#include "mainwindow/switchbutton.h"
#include "userstate/listfile.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollBar>

namespace ovrika {

// ---- the result list ----------------------------------------------------------------------

// A press only records the row and whether it fell on the heart; the double click acts.
void TFOvrikaMain::ListViewItemsItemClickEx(int row, QPointF positionInRow)
{
    gidx = row;
    FToggleFav = ListViewItems->isOnHeart(positionInRow.x());
}

void TFOvrikaMain::ListViewItemsDblClick()
{
    if (FToggleFav)
        ToggleFavItem(gidx);
    else
        CopyItem(gidx);
}

int TFOvrikaMain::rowAtWindowY(qreal y) const
{
    return ListViewItems->rowAtY(y - ListViewItems->mapTo(this, QPoint(0, 0)).y());
}

// A double tap acts at once on the row under the finger, then the list ignores taps for a
// moment, so that a finger that taps on does not undo what it just did.
bool TFOvrikaMain::ListViewItemsGesture(QPointF windowPos)
{
    if (TimerTap->isActive()) return true;
    TimerTap->start();
    const int row = rowAtWindowY(windowPos.y());
    if (ListViewItems->isOnHeart(windowPos.x()))
        ToggleFavItem(row);
    else
        CopyItem(row);
    return true;
}

void TFOvrikaMain::TimerTapTimer()
{
    TimerTap->stop();
}

QString TFOvrikaMain::favouriteKeyOfRow(int item) const
{
    return favouriteKey(FDMemTableCzasKonf.detail(item)).toString();
}

void TFOvrikaMain::CopyItem(int item)
{
    if (!m_env.clipboard) return;
    if (item < 0 || item >= m_resultModel->rowCount()) return;
    const QString copied =
        clipboardText(FDMemTableCzasKonf.text(item, Field::Tytul), FDMemTableCzasKonf.detail(item));
    m_env.clipboard->setText(copied);
    showCallout(item, copied);
}

// The callout stands on the copied row's title, across most of the window, and fades out
// after a while; a second copy meanwhile starts it over.
void TFOvrikaMain::showCallout(int item, const QString &copied)
{
    QFont font = LabelCallout->font();
    font.setPixelSize(13);
    LabelCallout->setFont(font);
    LabelCallout->setText(QStringLiteral("skopiowane do schowka: ") + copied);
    const int windowWidth = frameGeometry().width();
    const int width = qRound(0.8 * windowWidth);
    const QRect row = ListViewItems->visualRect(m_resultModel->index(item));
    const QRect titleRect =
        m_resultDelegate->drawableRect(ResultItemDelegate::TextTitle, row, ListViewItems->width());
    const int listTop = ListViewItems->mapTo(this, QPoint(0, 0)).y();
    const int height = CalloutPanelInfo->height();
    CalloutPanelInfo->setGeometry((windowWidth - width) / 2, listTop + titleRect.top() - height,
                                  width, height);
    CalloutPanelInfo->raise();
    m_animator->start(CalloutPanelInfo, "opacity", 0.9, kCalloutFadeMs);
    m_animator->start(CalloutPanelInfo, "opacity", 0.0, kCalloutFadeMs, 2000, /*endRunning=*/false);
}

void TFOvrikaMain::ToggleFavItem(int item)
{
    if (item < 0 || item >= m_resultModel->rowCount()) return;
    const bool added = toggleEntry(FFavourites, favouriteKeyOfRow(item));
    showFavourites();
    SaveFavs();
    // In the favourites view a removed favourite leaves the list, as it does in the view of
    // changed favourites.
    const int type = m_filters->ComboBoxTyp->currentIndex();
    if (!added && (type == TypeFavourites || type == TypeChangedFavourites)) RefreshData();
}

// ---- the disciplines page -----------------------------------------------------------------

void TFOvrikaMain::ListViewDyscyplinyItemClick(int row)
{
    if (row < 0 || row >= m_disciplinesModel->rowCount()) return;
    toggleEntry(FChecked, m_disciplinesModel->at(row).code);
    showChecked();
    SaveFavs();
}

void TFOvrikaMain::ButtonClearAllClick()
{
    // The rows that show a mark now, whether on screen or not, each give back one code.
    QList<int> marked;
    for (int row = 0; row < m_disciplinesModel->rowCount(); ++row) {
        if (m_disciplinesModel->isChecked(row)) marked.append(row);
    }
    for (int row : marked)
        removeEntry(FChecked, m_disciplinesModel->at(row).code);
    showChecked();
}

void TFOvrikaMain::SwitchAndOrSwitch()
{
    showAndOr();
    SaveFavs();
}

void TFOvrikaMain::showAndOr()
{
    LabelAndOr->setText(SwitchAndOr->isChecked() ? QStringLiteral("AND") : QStringLiteral("OR"));
}

void TFOvrikaMain::ButtonWrocClick()
{
    UpdateDisciplinesCaption();
    setRefreshWait(kReturnRefreshWaitMs);
    PreviousTabActionOvrika->trigger();
    RefreshData();
}

} // namespace ovrika
