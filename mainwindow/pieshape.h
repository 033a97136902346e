// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QWidget>

namespace ovrika {

// A filled pie from a start angle to an end angle (degrees, clockwise from the rotation): the
// load's progress on the collapsed filter bar.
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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_start = 0.0f;
    float m_end = 0.01f;
    float m_rotation = -90.0f;
};

} // namespace ovrika
