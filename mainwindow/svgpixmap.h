// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPixmap>

namespace ovrika {

// An SVG resource drawn at the given size and screen density, so that the images stay sharp
// when Qt scales the window.
QPixmap renderSvg(const QString &resource, QSize size, qreal ratio = 1.0);

// An icon shape drawn in one colour, the button's text colour, so that every style book, the
// window's own plain one included, shows it in a colour that suits its background.
QIcon tintedIcon(const QString &resource, const QColor &colour, qreal ratio);

} // namespace ovrika
