// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QLabel;

namespace ovrika {

// A toolbar whose label covers it entirely, under its buttons: the title stays centred on the
// whole bar, whatever buttons stand at its ends.
class CoveredToolBar : public QWidget
{
    Q_OBJECT
public:
    CoveredToolBar(QWidget *parent, QLabel *label);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    QLabel *m_label;
};

} // namespace ovrika
