// SPDX-License-Identifier: MIT
#include "resultlistview.h"

#include "mainwindow/resultitemdelegate.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

#include <cmath>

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
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ResultListView::scrolled);
}

void ResultListView::scrolled()
{
    if (!model()) return;
    const int n = model()->rowCount();
    if (n == 0) return;
    const QRect last = visualRect(model()->index(n - 1, 0));
    if (last.y() + last.height() != viewport()->height()) return;
    QScrollBar *bar = verticalScrollBar();
    const int position = bar->value();
    emit endReached();
    if (model()->rowCount() == n) {
        bar->setValue(position - 1);
    } else {
        doItemsLayout(); // the scroll range must know the new rows first
        bar->setValue(position);
    }
}

int ResultListView::rowAtY(qreal y) const
{
    const qreal scroll = verticalScrollBar()->value();
    const qreal h = ResultItemDelegate::kRowHeight;
    // nearbyint rounds half to even in the default rounding mode.
    return int(std::nearbyint((y + scroll - h / 2) / h));
}

bool ResultListView::isOnHeart(qreal xInRow) const
{
    return ResultItemDelegate::isOnHeart(xInRow, width());
}

// The update state holds back the rows and their layout only: a list with its updates
// disabled is never painted, and a load shows a black rectangle where the empty list belongs.
void ResultListView::beginUpdate()
{
    if (m_updateDepth++ == 0) viewport()->update();
}

void ResultListView::endUpdate()
{
    if (m_updateDepth == 0) return;
    if (--m_updateDepth == 0) {
        doItemsLayout();
        viewport()->update();
    }
}

void ResultListView::setEmptyHint(const QString &text)
{
    if (text.isEmpty()) {
        if (m_emptyHint) m_emptyHint->hide();
        return;
    }
    if (!m_emptyHint) {
        m_emptyHint = new QLabel(viewport());
        m_emptyHint->setObjectName(QStringLiteral("LabelEmptyHint"));
        m_emptyHint->setAccessibleDescription(m_emptyHint->objectName());
        // The folder's name comes from the file system: never markup.
        m_emptyHint->setTextFormat(Qt::PlainText);
        m_emptyHint->setWordWrap(true);
        m_emptyHint->setAlignment(Qt::AlignCenter);
        m_emptyHint->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_emptyHint->setContentsMargins(20, 20, 20, 20);
    }
    m_emptyHint->setText(text);
    m_emptyHint->setGeometry(viewport()->rect());
    m_emptyHint->show();
}

void ResultListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    if (m_emptyHint) m_emptyHint->setGeometry(viewport()->rect());
}

void ResultListView::doItemsLayout()
{
    if (!inUpdate()) QListView::doItemsLayout();
}

void ResultListView::paintEvent(QPaintEvent *event)
{
    // The viewport fills its own background; the rows wait for the update state's end.
    if (!inUpdate()) QListView::paintEvent(event);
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

// Return and Ctrl+C copy the current row as a double click on it does; Space toggles its
// heart, as Space toggles a row of the disciplines list.
void ResultListView::keyPressEvent(QKeyEvent *event)
{
    const int row = currentIndex().row();
    const bool copy = event->matches(QKeySequence::Copy) || event->key() == Qt::Key_Return ||
                      event->key() == Qt::Key_Enter;
    const bool favourite = event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier;
    if (row >= 0 && (copy || favourite)) {
        if (copy)
            emit copyRequested(row);
        else
            emit favouriteRequested(row);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace ovrika
