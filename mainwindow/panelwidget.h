// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace ovrika {

// A plain container with an animatable opacity and height, that can take clicks or let them
// through. The filter panel, its collapsed bar and the frame around both are of this kind.
class PanelWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(qreal panelHeight READ panelHeight WRITE setPanelHeight)
public:
    explicit PanelWidget(QWidget *parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    qreal panelHeight() const { return m_height; }
    void setPanelHeight(qreal height);
    // Whether a click on the panel itself is taken (and reported) or passes through.
    void setHitTest(bool on);
    bool hitTest() const { return m_hitTest; }

    // A child kept at the panel's top, across its width and at its own height, whatever height
    // the panel has: a shrinking panel cuts its content off instead of squeezing it.
    void setContent(QWidget *content, int height);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    qreal m_opacity = 1.0;
    qreal m_height = 0.0;
    bool m_hitTest = true;
    QGraphicsOpacityEffect *m_effect = nullptr;
    QPointer<QWidget> m_content;
    int m_contentHeight = 0;
};

} // namespace ovrika
