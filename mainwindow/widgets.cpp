/*
 * Draws and animates the window's small custom widgets. The setters store a value, then schedule a
 * repaint, resize the widget or pass the value to a graphics effect, and the paintEvent methods
 * build the picture afresh from what is stored. Mouse releases become clicked() signals only for
 * the left button and inside the widget. The page slide moves two pages at once and changes the
 * current index only at its end, with a flag to keep a second slide from starting meanwhile.
 */
#include "widgets.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace ovrika {

// Qt sends the release to the widget that got the press, wherever the pointer is by then, so the
// rect() test lets a user cancel a click by dragging off the label.
void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

PanelLayout::PanelLayout(QWidget *parent) : QWidget(parent)
{
    m_effect = new QGraphicsOpacityEffect(this);
    m_effect->setOpacity(1.0);
    m_effect->setEnabled(false); // an effect costs a pixmap per paint; only used below 1
    setGraphicsEffect(m_effect);
}

// The effect changes only how the layout is painted. At 0 it is unseen but still takes its place
// and its clicks, so a hidden layout also needs setHitTest(false) to let them through.
void PanelLayout::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    m_effect->setOpacity(opacity);
    m_effect->setEnabled(opacity < 1.0);
}

// The unrounded height is kept and signalled, so an animation reads back what it wrote, while the
// widget gets whole pixels and never a negative height: 12.6 gives 13, and -3 gives 0.
void PanelLayout::setPanelHeight(qreal height)
{
    m_height = height;
    setFixedHeight(qMax(0, qRound(height)));
    emit panelHeightChanged(height);
}

void PanelLayout::setHitTest(bool on)
{
    // Only the layout's own area lets clicks through; its controls keep taking theirs.
    // Qt's WA_TransparentForMouseEvents would hide the whole subtree from the pointer.
    m_hitTest = on;
}

void PanelLayout::mousePressEvent(QMouseEvent *event)
{
    if (!m_hitTest) {
        event->ignore(); // on to whatever lies under the layout
        return;
    }
    QWidget::mousePressEvent(event);
}

void PanelLayout::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_hitTest) {
        event->ignore();
        return;
    }
    QWidget::mouseReleaseEvent(event);
    if (m_hitTest && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        emit clicked();
}

PieShape::PieShape(QWidget *parent) : QWidget(parent)
{
    // The pie is only a picture, so the pointer reaches the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PieShape::setStartAngle(float degrees)
{
    m_start = degrees;
    update();
}

void PieShape::setEndAngle(float degrees)
{
    m_end = degrees;
    update();
}

void PieShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const float sweep = m_end - m_start;
    // A full turn or more is drawn as an ellipse, so the span below stays under one turn.
    if (sweep >= 360.0f) {
        p.drawEllipse(r);
        return;
    }
    // Qt counts angles anticlockwise from three o'clock in 1/16 degree; the pie grows clockwise
    // from its rotation (-90: from the top).
    const int start = qRound(-(m_rotation + m_start) * 16.0);
    // With the rotation at -90, a pie from 0 to 90 gets start 1440 (twelve o'clock) and span
    // -1440, a quarter turn clockwise. The initial end of 0.01 gives a span of 0.
    const int span = qRound(-sweep * 16.0);
    p.drawPie(r, start, span);
}

SwitchButton::SwitchButton(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(2, height() * 0.2, -2, -height() * 0.2);
    const qreal radius = track.height() / 2;
    const QPalette &pal = palette();
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
    p.drawRoundedRect(track, radius, radius);
    // The thumb is 4 taller than the track and overhangs it by 2. At 55 by 35 the track is 21 high
    // and runs from 2 to 53, so the thumb is 25 wide and spans 0 to 25 when off, 30 to 55 when on.
    const qreal d = track.height() + 4;
    const qreal x = isChecked() ? track.right() - d + 2 : track.left() - 2;
    p.setBrush(pal.color(QPalette::Button).lighter(130));
    p.setPen(QPen(pal.color(QPalette::Dark), 1));
    p.drawEllipse(QRectF(x, track.center().y() - d / 2, d, d));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}

CalloutPanel::CalloutPanel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_effect = new QGraphicsOpacityEffect(this);
    m_effect->setOpacity(0.0);
    setGraphicsEffect(m_effect);
}

void CalloutPanel::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    m_effect->setOpacity(opacity);
    // Unlike PanelLayout, the callout is really hidden at 0, so a fade in shows it with its first
    // step above 0.
    setVisible(opacity > 0.0);
}

// The colours are copied from the palette at the time of the call, so a later palette change shows
// only after another call or through the setters.
void CalloutPanel::resetLook()
{
    m_fill = palette().color(QPalette::ToolTipBase);
    m_outline = palette().color(QPalette::Mid);
    m_radius = 6.0;
    update();
}

void CalloutPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel puts the 1-wide outline on whole pixels, and the strip of kPointerLength
    // below the body is left for the pointer.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - kPointerLength);
    QPainterPath path;
    path.addRoundedRect(body, m_radius, m_radius);
    QPainterPath pointer;
    const qreal x = body.left() + kPointerOffset;
    // The pointer's base reaches 1 into the body, so that united() yields one shape with no line
    // between them. From the body's left edge the base runs from 25 to 41, with the tip at 33.
    pointer.moveTo(x, body.bottom() - 1);
    pointer.lineTo(x + kPointerWidth, body.bottom() - 1);
    pointer.lineTo(x + kPointerWidth / 2.0, body.bottom() + kPointerLength);
    pointer.closeSubpath();
    path = path.united(pointer);
    p.setPen(QPen(m_outline, 1));
    p.setBrush(m_fill);
    p.drawPath(path);
}

void SlidingPages::slideTo(int index)
{
    // A call during a slide is dropped, not queued, and like the other refused calls it emits no
    // slideFinished().
    if (index == currentIndex() || index < 0 || index >= count() || m_sliding)
        return;
    QWidget *from = currentWidget();
    QWidget *to = widget(index);
    const int w = width();
    const int direction = index > currentIndex() ? 1 : -1;
    to->setGeometry(0, 0, w, height());
    // Neither animation has a start value, so each starts from where its page stands: the new page
    // must be placed before the group starts. From page 0 to 2 at width 400, it comes in from 400
    // while the old one leaves for -400.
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
    // Only now does currentIndex() change, as changing it earlier would hide the old page in
    // mid-slide. That page goes back to the origin for its next showing, and the flag is cleared
    // before the signal so that a slot may start another slide at once.
    connect(group, &QAbstractAnimation::finished, this, [this, from, index] {
        setCurrentIndex(index);
        from->move(0, 0);
        m_sliding = false;
        emit slideFinished();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace ovrika
