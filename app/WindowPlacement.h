#pragma once

#include <QPoint>
#include <QRect>

namespace WindowPlacement {

// Where a window's frame goes: where it was designed to be, moved only as
// far as it takes to lie wholly on the screen's available area. A frame
// larger than the area is put at the area's top left corner.
QPoint onScreen(const QRect& designedFrame, const QRect& available);

} // namespace WindowPlacement
