/*
 * Shows the rows of a table as a scrolling list: the model passes on texts and announced row
 * counts, the delegate draws each row from fixed rectangles, and the view turns mouse presses into
 * signals. The model keeps its own count, which moves only inside Qt's insert and reset
 * notifications, so the view never asks about rows it hasn't been told of. After rows are
 * appended, sync() has to be called before they show; a refill belongs between beginRestart() and
 * endRestart(). Colours, sizes and the choice of heart are asked of the styler at each paint.
 */
#include "resultlist.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

namespace ovrika {

ResultListModel::ResultListModel(const MemTable &view, QObject *parent)
    : QAbstractListModel(parent), m_view(view)
{
}

int ResultListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children. The top level reports the
    // announced count, not the table's current one.
    return parent.isValid() ? 0 : m_rows;
}

QVariant ResultListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const qsizetype row = index.row();
    switch (role) {
    case PointsRole: return QString::number(m_view.intValue(row, Field::Ovrika));
    case Qt::DisplayRole:
    case TitleRole: return m_view.text(row, Field::Tytul);
    case DetailsRole: return m_view.detail(row);
    case Qt::AccessibleTextRole:
        // The number goes in first, then both strings in a single arg() call, so a title that
        // itself contains "%3" is not taken for a placeholder.
        return QStringLiteral("%1 pkt, %2, %3")
            .arg(m_view.intValue(row, Field::Ovrika))
            .arg(m_view.text(row, Field::Tytul), m_view.detail(row));
    default: return {};
    }
}

QHash<int, QByteArray> ResultListModel::roleNames() const
{
    return {{PointsRole, "TextPoints"}, {TitleRole, "TextTitle"}, {DetailsRole, "TextDetails"}};
}

void ResultListModel::beginRestart()
{
    beginResetModel();
}

void ResultListModel::endRestart()
{
    // The new count must be in place before endResetModel(), because the views ask for it again in
    // response.
    m_rows = int(m_view.rowCount());
    endResetModel();
}

void ResultListModel::sync()
{
    const int rows = int(m_view.rowCount());
    if (rows > m_rows) {
        // The last index is inclusive: going from 50 announced rows to 80 inserts 50 to 79. Equal
        // counts announce nothing, so a changed text in an existing row does not reach the view
        // this way.
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        // Only a restart shrinks the view table; one that bypassed beginRestart still resets.
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
}

ResultItemDelegate::ResultItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void ResultItemDelegate::setHearts(const QPixmap &favourite, const QPixmap &notFavourite)
{
    m_heartFav = favourite;
    m_heartNot = notFavourite;
}

// In a list and row 400 pixels wide, the title and details run from 48 to 348 and the heart's
// column starts at 360.
QRect ResultItemDelegate::drawableRect(Drawable d, const QRect &row, int listWidth) const
{
    switch (d) {
    case TextPoints: return {row.left(), row.top(), 39, kRowHeight};
    case TextTitle: return {row.left() + 48, row.top(), qMax(0, listWidth - 100), 41};
    case TextDetails: return {row.left() + 48, row.top() + 40, qMax(0, listWidth - 100), 20};
    case ImageFav: return {row.left() + row.width() - 40, row.top(), 40, kRowHeight};
    }
    return {};
}

namespace {

// Wraps text at word boundaries into rect and cuts it at the last whole word that fits.
void drawWrapped(QPainter *p, const QRect &rect, const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeading | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    QList<QTextLine> lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        // The first line is kept even if it is taller than rect, so a text never vanishes
        // entirely. With 16-pixel lines and a height of 41, two lines fit (32) and a third (48) is
        // dropped.
        if (y + line.height() > rect.height() && !lines.isEmpty()) {
            break;
        }
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.append(line);
    }
    layout.endLayout();
    for (const QTextLine &line : lines)
        line.draw(p, rect.topLeft());
}

} // namespace

void ResultItemDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const int listWidth = option.widget ? option.widget->width() : option.rect.width();
    const RowStyle style = m_styler ? m_styler(index, listWidth) : RowStyle{};
    p->save();
    p->setPen(style.textColor);

    QFont points = option.font;
    points.setBold(true);
    points.setPixelSize(style.pointsSize);
    const QRect pointsRect = drawableRect(TextPoints, option.rect, listWidth);
    const QString pointsText = index.data(ResultListModel::PointsRole).toString();
    // Three digits in a wide bold face overrun the 39-pixel column; shrink rather than cut.
    while (points.pixelSize() > 10 &&
           QFontMetrics(points).horizontalAdvance(pointsText) > pointsRect.width())
        points.setPixelSize(points.pixelSize() - 1);
    p->setFont(points);
    p->drawText(pointsRect, Qt::AlignRight | Qt::AlignVCenter, pointsText);

    QFont title = option.font;
    title.setBold(true);
    title.setPixelSize(style.titleSize);
    QRect titleRect = drawableRect(TextTitle, option.rect, listWidth);
    // The styler's width replaces the one from drawableRect(); position and height stay.
    titleRect.setWidth(style.titleWidth);
    drawWrapped(p, titleRect, index.data(ResultListModel::TitleRole).toString(), title);

    QFont details = option.font;
    details.setPixelSize(style.detailsSize);
    p->setFont(details);
    p->drawText(drawableRect(TextDetails, option.rect, listWidth), Qt::AlignLeading | Qt::AlignVCenter,
                index.data(ResultListModel::DetailsRole).toString());

    const QPixmap &heart = style.favourite ? m_heartFav : m_heartNot;
    // Until setHearts() has supplied pictures the pixmaps are null and the column stays empty.
    if (!heart.isNull()) {
        const QRect fav = drawableRect(ImageFav, option.rect, listWidth);
        const int side = qMin(fav.width(), fav.height()) - 8;
        // The +1 makes up for center() rounding down on even sizes: in a 40-pixel column side is
        // 32 and the centre 19, so the heart starts at 19 - 16 + 1 = 4, leaving 4 pixels on both
        // sides.
        const QRect target(fav.center().x() - side / 2 + 1, fav.center().y() - side / 2 + 1, side, side);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawPixmap(target, heart);
    }
    p->restore();
}

QSize ResultItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), kRowHeight};
}

ResultListView::ResultListView(QWidget *parent) : QListView(parent)
{
    // Lets the view measure one row and reuse its size, which holds because sizeHint() gives each
    // row the same height.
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
    // Calls may nest; only the outermost pair switches painting off and on.
    if (m_updateDepth++ == 0)
        setUpdatesEnabled(false);
}

void ResultListView::endUpdate()
{
    // An unmatched call is ignored, so the depth cannot go negative.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0) {
        setUpdatesEnabled(true);
        doItemsLayout();
        viewport()->update();
    }
}

void ResultListView::mousePressEvent(QMouseEvent *event)
{
    // No selection and no current-item highlight: only the row and the place are recorded.
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            const QRect r = visualRect(index);
            // Subtracting the row's corner makes the position relative to the row: a press at
            // (300, 135) on a row starting at y 120 reports (300, 15).
            emit rowClicked(index.row(), event->position() - QPointF(r.topLeft()));
        }
    }
    // The base class is not called, so a press sets no current row and QListView's own pressed()
    // and clicked() stay silent.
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
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            const QRect r = visualRect(index);
            emit rowClicked(index.row(), event->position() - QPointF(r.topLeft()));
        }
        // Sent even when no row lies under the pointer, and after rowClicked() when one does.
        emit doubleClickedList();
    }
    event->accept();
}

void ResultListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Also sent when only the height changed, so a receiver may get the same width again.
    emit widthChanged(width());
}

} // namespace ovrika
