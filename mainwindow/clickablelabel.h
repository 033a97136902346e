// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

namespace ovrika {

// A label that reports clicks: the count under the filters collapses the panel. From the
// keyboard it takes the focus with Tab, and Space or Return is its click.
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ovrika
