// SPDX-License-Identifier: MIT
#pragma once

#include <QListView>

namespace ovrika {

// The disciplines list: a click, Space or Enter on a row reports it; nothing is ever selected.
class DisciplinesListView : public QListView
{
    Q_OBJECT
public:
    explicit DisciplinesListView(QWidget *parent = nullptr);

signals:
    void rowClicked(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace ovrika
