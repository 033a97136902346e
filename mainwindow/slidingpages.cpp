// SPDX-License-Identifier: MIT
#include "slidingpages.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace ovrika {

// Slides the old page out and the new one in together, changing the current index only at the end.
void SlidingPages::slideTo(int index)
{
    // A request made during a slide is dropped, not queued.
    if (index == currentIndex() || index < 0 || index >= count() || m_sliding) return;
    QWidget *from = currentWidget();
    QWidget *to = widget(index);
    const int w = width();
    const int direction = index > currentIndex() ? 1 : -1;
    to->setGeometry(0, 0, w, height());
    // Going from page 0 to 1 at width 400, the new page starts at x = 400 and the old one ends at
    // -400.
    to->move(direction * w, 0);
    to->show();
    to->raise();
    m_sliding = true;
    auto *group = new QParallelAnimationGroup(this);
    auto *out = new QPropertyAnimation(from, "pos");
    out->setEndValue(QPoint(-direction * w, 0));
    auto *in = new QPropertyAnimation(to, "pos");
    in->setEndValue(QPoint(0, 0));
    for (QPropertyAnimation *a : {out, in}) {
        a->setDuration(kSlideMs);
        a->setEasingCurve(QEasingCurve::OutCubic);
        group->addAnimation(a);
    }
    connect(group, &QAbstractAnimation::finished, this, [this, from, index] {
        // Switching earlier would hide the old page in mid-slide. It is then moved back from
        // outside the view.
        setCurrentIndex(index);
        from->move(0, 0);
        m_sliding = false;
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace ovrika
