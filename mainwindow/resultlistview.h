#pragma once

#include <QListView>

namespace ovrika {

// The result list: fixed 60-pixel rows, pixel scrolling, no selection. A press reports the
// row and the place in it; a double click reports itself, and acts on the row the last press
// recorded.
class ResultListView : public QListView
{
    Q_OBJECT
public:
    explicit ResultListView(QWidget *parent = nullptr);

    // The update state: no redrawing or layout until it ends.
    void beginUpdate();
    void endUpdate();
    bool inUpdate() const { return m_updateDepth > 0; }

signals:
    void rowClicked(int row, QPointF positionInRow);
    void doubleClickedList();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void reportRowAt(QPointF position);

    int m_updateDepth = 0;
};

} // namespace ovrika
