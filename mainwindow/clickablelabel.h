#pragma once

#include <QLabel>

namespace ovrika {

// A label that reports clicks: the count under the filters collapses the panel.
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace ovrika
