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

signals:
    void rowClicked(int row, QPointF positionInRow);
    void doubleClickedList();
    // The keyboard's copy and favourite toggle of the current row.
    void copyRequested(int row);
    void favouriteRequested(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reportRowAt(QPointF position);

    int m_updateDepth = 0;
    QLabel *m_emptyHint = nullptr;
};

} // namespace ovrika
