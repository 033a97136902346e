// SPDX-License-Identifier: MIT
#pragma once

#include <QListView>

class QLabel;

namespace ovrika {

// The result list: fixed 60-pixel rows, pixel scrolling, no selection. A press reports the
// row and the place in it; a double click reports itself, and acts on the row the last press
// recorded.
class ResultListView : public QListView
{
    Q_OBJECT
public:
    explicit ResultListView(QWidget *parent = nullptr);

    // The update state: no rows drawn and no layout until it ends; the empty list still shows.
    void beginUpdate();
    void endUpdate();
    bool inUpdate() const { return m_updateDepth > 0; }

    void doItemsLayout() override;

    // A text shown across the empty list (a label, so that screen readers read it as well);
    // an empty text removes it.
    void setEmptyHint(const QString &text);
    QLabel *emptyHint() const { return m_emptyHint; }

    // The row at y pixels below the list's top edge: (y + S - H/2) / H with the scroll position
    // S and the row height H, halves to even. It may lie past the last row.
    int rowAtY(qreal y) const;
    // Whether a point x pixels from a row's left edge is on its heart, by the delegate's zone.
    bool isOnHeart(qreal xInRow) const;

signals:
    void rowClicked(int row, QPointF positionInRow);
    void doubleClickedList();
    // The keyboard's copy and favourite toggle of the current row.
    void copyRequested(int row);
    void favouriteRequested(int row);
    // The list's last row reached the bottom of the view while scrolling: a slot connected
    // here may append the next page to the model at once; the list then keeps its place, or
    // steps back a pixel when nothing came, so that the end can be reached again.
    void endReached();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reportRowAt(QPointF position);
    void scrolled();

    int m_updateDepth = 0;
    QLabel *m_emptyHint = nullptr;
};

} // namespace ovrika
