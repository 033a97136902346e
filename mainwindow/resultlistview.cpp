#include "resultlistview.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace ovrika {

ResultListView::ResultListView(QWidget *parent) : QListView(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    verticalScrollBar()->setSingleStep(20);
}

void ResultListView::beginUpdate()
{
    if (m_updateDepth++ == 0) setUpdatesEnabled(false);
}

void ResultListView::endUpdate()
{
    if (m_updateDepth == 0) return;
    if (--m_updateDepth == 0) {
        setUpdatesEnabled(true);
        doItemsLayout();
        viewport()->update();
    }
}

void ResultListView::reportRowAt(QPointF position)
{
    const QModelIndex index = indexAt(position.toPoint());
    if (index.isValid()) {
        const QRect r = visualRect(index);
        emit rowClicked(index.row(), position - QPointF(r.topLeft()));
    }
}

void ResultListView::mousePressEvent(QMouseEvent *event)
{
    // No selection and no current-item highlight: only the row and the place are recorded.
    if (event->button() == Qt::LeftButton) reportRowAt(event->position());
    event->accept();
}

void ResultListView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ResultListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The second press of a double click is a row click too, as on the first press.
        reportRowAt(event->position());
        emit doubleClickedList();
    }
    event->accept();
}

} // namespace ovrika
