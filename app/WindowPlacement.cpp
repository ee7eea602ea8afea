#include "app/WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement {

namespace {

// The start of a span of `length` moved into [low, high) as little as
// possible; at `low` when it does not fit.
int within(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

} // namespace

QPoint onScreen(const QRect& designedFrame, const QRect& available) {
    return {within(designedFrame.x(), designedFrame.width(), available.left(),
                   available.left() + available.width()),
            within(designedFrame.y(), designedFrame.height(), available.top(),
                   available.top() + available.height())};
}

} // namespace WindowPlacement
