/*
 * Shows a flat list of disciplines with check marks, while the checks themselves are kept outside
 * it. The model holds the disciplines and asks a callback, by code, whether one is checked; the
 * delegate reads name, code and check through the model's roles and paints them. The view turns a
 * left click, Space or Return on a row into rowClicked and changes no check itself. After the
 * callback's answers change, checksChanged() must be called, or the painted marks go stale.
 */
#include "disciplineslist.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ovrika {

// The rows are announced by an inclusive range: 3 rows held and 2 added give 3 to 4. An empty list
// returns early, because its range would end before it starts.
void DisciplinesModel::append(const QList<Discipline> &items)
{
    if (items.isEmpty())
        return;
    beginInsertRows({}, int(m_items.size()), int(m_items.size() + items.size() - 1));
    m_items.append(items);
    endInsertRows();
}

int DisciplinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

// An index that is invalid, has a parent or lies outside the rows yields an empty QVariant.
// Calling an empty std::function throws, so m_checked is tested first, and without a callback the
// row counts as unchecked.
QVariant DisciplinesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Discipline &d = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return d.name;
    case CodeRole: return d.code;
    case CheckedRole: return m_checked && m_checked(d.code);
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1 (%2)%3")
            .arg(d.name, d.code, m_checked && m_checked(d.code) ? QStringLiteral(", zaznaczona")
                                                                : QString());
    default: return {};
    }
}

// An empty model has no first and last index to announce.
void DisciplinesModel::checksChanged()
{
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1), {CheckedRole});
}

void DisciplineItemDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    p->save();
    // The free 44 px on the right hold the mark, so a long name is elided before it.
    const QRect r = option.rect.adjusted(12, 2, -44, -2);
    QFont text = option.font;
    text.setPixelSize(m_textSize);
    QFont detail = option.font;
    detail.setPixelSize(m_detailSize);
    const int half = r.height() / 2;
    p->setFont(text);
    p->setPen(m_text);
    p->drawText(QRect(r.left(), r.top(), r.width(), half), Qt::AlignLeading | Qt::AlignVCenter,
                QFontMetrics(text).elidedText(index.data().toString(), Qt::ElideRight, r.width()));
    p->setFont(detail);
    // Row styling: the detail line is always grey, whatever colour the list was created with.
    p->setPen(kDetailGrey);
    p->drawText(QRect(r.left(), r.top() + half, r.width(), r.height() - half),
                Qt::AlignLeading | Qt::AlignVCenter,
                index.data(DisciplinesModel::CodeRole).toString());
    if (index.data(DisciplinesModel::CheckedRole).toBool()) {
        // The check-mark accessory at the right end of the row.
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(option.palette.color(QPalette::Highlight), 3, Qt::SolidLine, Qt::RoundCap,
                       Qt::RoundJoin));
        const QPointF c(option.rect.right() - 22, option.rect.center().y());
        const QPointF pts[3] = {c + QPointF(-8, 0), c + QPointF(-2, 6), c + QPointF(9, -7)};
        p->drawPolyline(pts, 3);
    }
    p->setPen(option.palette.color(QPalette::Mid));
    p->drawLine(option.rect.bottomLeft() + QPoint(12, 0), option.rect.bottomRight());
    p->restore();
}

QSize DisciplineItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), kRowHeight};
}

DisciplinesListView::DisciplinesListView(QWidget *parent) : QListView(parent)
{
    // Lets the view measure one row for all, which holds because sizeHint() gives a fixed height.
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
    if (index.isValid())
        setCurrentIndex(index);
    event->accept();
}

void DisciplinesListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            emit rowClicked(index.row());
    }
    event->accept();
}

// The second press of a double click arrives here, and its release still goes to
// mouseReleaseEvent, which emits rowClicked again. The base handler is not called, so the view's
// own doubleClicked is not emitted.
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
    // The arrow keys go this way and move the current row.
    QListView::keyPressEvent(event);
}

} // namespace ovrika
