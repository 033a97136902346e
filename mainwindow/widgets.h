#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QStackedWidget>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace ovrika {

// A label that reports clicks.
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

// A plain container with an animatable opacity and height, that can take clicks or let them
// through. The filter panel's three layouts are of this kind.
class PanelLayout : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(qreal panelHeight READ panelHeight WRITE setPanelHeight)
public:
    explicit PanelLayout(QWidget *parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    qreal panelHeight() const { return m_height; }
    void setPanelHeight(qreal height);
    // Whether a click on the layout itself is taken (and reported) or passes through.
    void setHitTest(bool on);
    bool hitTest() const { return m_hitTest; }

signals:
    void clicked();
    void panelHeightChanged(qreal height);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qreal m_opacity = 1.0;
    qreal m_height = 0.0;
    bool m_hitTest = true;
    QGraphicsOpacityEffect *m_effect = nullptr;
};

// A filled pie from a start angle to an end angle (degrees, clockwise from the rotation).
class PieShape : public QWidget
{
    Q_OBJECT
public:
    explicit PieShape(QWidget *parent = nullptr);
    void setStartAngle(float degrees);
    void setEndAngle(float degrees);
    float startAngle() const { return m_start; }
    float endAngle() const { return m_end; }
    void setRotationAngle(float degrees) { m_rotation = degrees; }
    void setFill(const QColor &color) { m_fill = color; }
    void setShapeOpacity(qreal opacity) { m_opacity = opacity; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_start = 0.0f;
    float m_end = 0.01f;
    float m_rotation = -90.0f;
    qreal m_opacity = 0.7;
    QColor m_fill{0xDC, 0x14, 0x3C};
};

// An on/off switch painted as a track with a sliding thumb.
class SwitchButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SwitchButton(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {55, 35}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A rounded panel with a pointer on its bottom edge; transparent to clicks.
class CalloutPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
    // Set from the style sheet in force, so that each look brings its own callout.
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(QColor outlineColor READ outlineColor WRITE setOutlineColor)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(QString styleLookup READ styleLookup WRITE setStyleLookup)
public:
    explicit CalloutPanel(QWidget *parent = nullptr);
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &c)
    {
        m_fill = c;
        update();
    }
    QColor outlineColor() const { return m_outline; }
    void setOutlineColor(const QColor &c)
    {
        m_outline = c;
        update();
    }
    qreal cornerRadius() const { return m_radius; }
    void setCornerRadius(qreal r)
    {
        m_radius = r;
        update();
    }
    QString styleLookup() const { return m_lookup; }
    void setStyleLookup(const QString &name) { m_lookup = name; }
    // The ordinary callout look, before a style sheet says otherwise.
    void resetLook();

    static constexpr int kPointerWidth = 16;
    static constexpr int kPointerLength = 12;
    static constexpr int kPointerOffset = 25;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_opacity = 0.0;
    QColor m_fill{0xDB, 0x70, 0x93};
    QColor m_outline{0xDB, 0x70, 0x93};
    qreal m_radius = 15.0;
    QString m_lookup;
    QGraphicsOpacityEffect *m_effect = nullptr;
};

// Pages without a tab strip, changed with a sliding transition.
class SlidingPages : public QStackedWidget
{
    Q_OBJECT
public:
    using QStackedWidget::QStackedWidget;
    void slideTo(int index);
    bool isSliding() const { return m_sliding; }
    static constexpr int kSlideMs = 250;

signals:
    void slideFinished();

private:
    bool m_sliding = false;
};

} // namespace ovrika
