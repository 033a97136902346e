// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>

namespace ovrika {

// An on/off switch painted as a track with a sliding thumb: AND or OR for the disciplines.
class SwitchButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SwitchButton(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {55, 35}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ovrika
