// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace ovrika {

// Where a window of the given client size goes on first showing: centred in the available
// area when its frame fits there; otherwise shrunk (never below its minimum) and moved until
// the frame lies inside. When even the minimum does not fit, the frame's top-left corner stays
// inside, so that the title bar and the toolbar remain reachable. Returns the client geometry.
QRect fittedGeometry(const QRect &available, QSize size, QSize minimum, const QMargins &frame);

} // namespace ovrika
