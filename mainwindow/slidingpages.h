// SPDX-License-Identifier: MIT
#pragma once

#include <QStackedWidget>

namespace ovrika {

// Pages without a tab strip, changed with a sliding transition: the results and the
// disciplines.
class SlidingPages : public QStackedWidget
{
    Q_OBJECT
public:
    using QStackedWidget::QStackedWidget;
    void slideTo(int index);
    bool isSliding() const { return m_sliding; }
    static constexpr int kSlideMs = 250;

private:
    bool m_sliding = false;
};

} // namespace ovrika
