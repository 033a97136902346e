// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace ovrika {

// A rounded panel with a pointer on its bottom edge, standing on the title just copied;
// transparent to clicks.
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
    void setFillColor(const QColor &c);
    QColor outlineColor() const { return m_outline; }
    void setOutlineColor(const QColor &c);
    qreal cornerRadius() const { return m_radius; }
    void setCornerRadius(qreal r);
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

} // namespace ovrika
