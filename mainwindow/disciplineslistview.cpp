// SPDX-License-Identifier: MIT
#include "disciplineslistview.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace ovrika {

DisciplinesListView::DisciplinesListView(QWidget *parent) : QListView(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void DisciplinesListView::mousePressEvent(QMouseEvent *event)
{
    // Keeps keyboard focus on the list without selecting or highlighting anything.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) setCurrentIndex(index);
    event->accept();
}

void DisciplinesListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) emit rowClicked(index.row());
    }
    event->accept();
}

void DisciplinesListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is two clicks: each toggles, as with two single clicks.
    event->accept();
}

void DisciplinesListView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) &&
        currentIndex().isValid()) {
        emit rowClicked(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace ovrika
