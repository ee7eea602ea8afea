#pragma once

#include <QList>
#include <QRect>

// The lower row of the command bar: a flat button for each of the pop-up
// menu's features, the change notice, and "更多…" for the buttons with no
// room, placed from their widths alone. The buttons that fit left of the
// result line go there in order; the rest are right-aligned at the bar's
// right end, the notice just left of them. Buttons that leave the notice no
// room for its whole text fold into "更多…" at the row's right end, the last
// first; only when no button is left to fold is the notice cut short, down to
// `noticeLeast`. Nothing overlaps another or the
// result line's text, and nothing leaves the bar.
namespace FeatureRow {

inline constexpr int top = 42;
inline constexpr int height = 20;
// From the bar's left and right edges.
inline constexpr int margin = 6;
// The result line's text starts here; the left part of the row ends short of it.
inline constexpr int resultLeft = 208;
inline constexpr int leftPartEnd = 204;
// Between the end of the result line's text and the right part of the row.
inline constexpr int textGap = 12;
// Between neighbours in the row.
inline constexpr int spacing = 4;
// The notice is cut no shorter than this, nor than its whole text.
inline constexpr int noticeLeast = 120;

struct Widths {
    int bar = 0;
    // The result line's text; 0 while it shows none.
    int resultText = 0;
    // The feature buttons, in their order.
    QList<int> buttons;
    // All of the notice's text with its padding; 0 while it is hidden.
    int notice = 0;
    int more = 0;
};

struct Placement {
    // One per button; an empty rectangle for a button folded into "更多…".
    QList<QRect> buttons;
    // Empty while the notice is hidden or has no room.
    QRect notice;
    // Empty while no button is folded.
    QRect more;
};

Placement arrange(const Widths& widths);

} // namespace FeatureRow
