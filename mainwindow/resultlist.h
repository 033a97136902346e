#pragma once

#include "catalogue/memtable.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

namespace ovrika {

// The result list's rows: one per row of the view table. The model reports the rows it has
// announced, so that rows the page transfer appends reach the view through sync() as one
// insertion, and a restart of the paging as one reset.
class ResultListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { PointsRole = Qt::UserRole + 1, TitleRole, DetailsRole };

    explicit ResultListModel(const MemTable &view, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The reset request: the view table is about to be refilled from scratch.
    void beginRestart();
    void endRestart();
    // Announces rows appended to the view table since the last call.
    void sync();

private:
    const MemTable &m_view;
    int m_rows = 0;
};

// Paints a row from its four drawables and tells where each one lies. Colours, fonts and the
// heart come from the styling the window provides.
class ResultItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum Drawable { TextPoints, TextTitle, TextDetails, ImageFav };
    struct RowStyle
    {
        QColor textColor = Qt::black;
        int pointsSize = 20;
        int titleSize = 13;
        int detailsSize = 13;
        int titleWidth = 0;
        bool favourite = false;
    };
    using Styler = std::function<RowStyle(const QModelIndex &, int listWidth)>;

    static constexpr int kRowHeight = 60;

    explicit ResultItemDelegate(QObject *parent = nullptr);
    void setStyler(Styler styler) { m_styler = std::move(styler); }
    void setHearts(const QPixmap &favourite, const QPixmap &notFavourite);

    // The drawable's rectangle for a row whose rectangle (in list coordinates) is rowRect.
    QRect drawableRect(Drawable drawable, const QRect &rowRect, int listWidth) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Styler m_styler;
    QPixmap m_heartFav;
    QPixmap m_heartNot;
};

// The result list: fixed 60-pixel rows, pixel scrolling, no selection.
class ResultListView : public QListView
{
    Q_OBJECT
public:
    explicit ResultListView(QWidget *parent = nullptr);

    // The update state: no redrawing or layout until it ends.
    void beginUpdate();
    void endUpdate();
    bool inUpdate() const { return m_updateDepth > 0; }

    // The row at a point of the viewport and the horizontal position within it, as the last
    // mouse press saw them.
signals:
    void rowClicked(int row, QPointF positionInRow);
    void doubleClickedList();
    void widthChanged(int width);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_updateDepth = 0;
};

} // namespace ovrika
