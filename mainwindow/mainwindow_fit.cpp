// SPDX-License-Identifier: MIT
// The window's size limits and its first placement on the screen.

#include "mainwindow.h"

#include "mainwindow/clickablelabel.h"
#include "mainwindow/filterpanel.h"
#include "mainwindow/slidingpages.h"
#include "mainwindow/windowplacement.h"

#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace ovrika {

// The narrowest window still shows every control of both pages side by side and the whole
// count between the range boxes (the count is never cut: a cut number would be a wrong one).
// The lowest shows the toolbar, the expanded filter panel and one row of the list.
void TFOvrikaMain::applyMinimumSize()
{
    const QFontMetrics fm(m_filters->LabelInfo->font());
    const int statusWidth = std::max(fm.horizontalAdvance(QStringLiteral("Pozycji: 88888888")),
                                     fm.horizontalAdvance(QStringLiteral("Proszę czekać...")));
    m_filters->LabelInfo->setMinimumWidth(statusWidth + fm.averageCharWidth());
    int width = TabControlMain->minimumSizeHint().width();
    for (const QWidget *row : {m_filters->Layout2, m_filters->Layout3})
        width = std::max(width, row->minimumSizeHint().width());
    setMinimumSize(width, 44 + FilterPanel::kPanelHeight + 60);
}

// Centred on its screen when it fits, as it has always opened; on a small screen or at a large
// scale factor it is made smaller or moved so that all of it, the toolbar first, is on screen.
void TFOvrikaMain::fitIntoScreen()
{
    const QScreen *screen = this->screen();
    if (!screen) return;
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                   outer.right() - inner.right(), outer.bottom() - inner.bottom());
    // Before the window manager has framed the window its frame is unknown: leave room for a
    // title bar all the same.
    if (frame.isNull() && !(windowFlags() & Qt::FramelessWindowHint))
        frame.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    const QRect client = fittedGeometry(screen->availableGeometry(), size(), minimumSize(), frame);
    resize(client.size());
    move(client.topLeft() - QPoint(frame.left(), frame.top()));
}

} // namespace ovrika
