#include "ledger/FeatureRow.h"

#include <algorithm>

namespace FeatureRow {

namespace {

struct Part {
    int left;
    int right;
    int room() const { return std::max(0, right - left); }
};

// The width of items side by side.
int span(const QList<int>& widths) {
    int total = 0;
    for (int width : widths)
        total += width;
    return widths.isEmpty() ? 0 : total + spacing * int(widths.size() - 1);
}

QRect at(int x, int width) {
    return {x, top, width, height};
}

class Arrangement {
public:
    explicit Arrangement(const Widths& widths) : in(widths), count(int(widths.buttons.size())) {
        leftPart = {margin, std::min(leftPartEnd, widths.bar - margin)};
        // Clear of the result line's text, when it shows any.
        const int rightStart =
            widths.resultText > 0 ? resultLeft + widths.resultText + textGap : resultLeft;
        rightPart = {rightStart, widths.bar - margin};
        noticeAtLeast = std::min(widths.notice, noticeLeast);
    }

    Placement place() {
        // News first: buttons fold before the notice is cut short, and it is
        // cut only when even the fewest buttons leave it too little room.
        for (const int noticeWidth : {in.notice, noticeAtLeast}) {
            for (int shown = count; shown >= 0; --shown) {
                const int left = leftCount(shown, 0);
                QList<int> right;
                if (in.notice > 0)
                    right << noticeWidth;
                right << in.buttons.mid(left, shown - left);
                if (shown < count)
                    right << in.more;
                if (span(right) <= rightPart.room())
                    return placeRight(left, shown);
            }
        }
        // A result line reaching (nearly) to the bar's end leaves the right
        // part too short even for them: they end the left part instead.
        for (int shown = count; shown >= 0; --shown) {
            const int reserved = span(tail(shown));
            if (reserved <= leftPart.room() && leftCount(shown, reserved) == shown)
                return placeLeft(shown, true);
        }
        // A bar too narrow for that too: "更多…" and what room is left for the notice.
        return placeLeft(0, false);
    }

private:
    // The notice at its shortest and, with a button folded, "更多…".
    QList<int> tail(int shown) const {
        QList<int> widths;
        if (in.notice > 0)
            widths << noticeAtLeast;
        if (shown < count)
            widths << in.more;
        return widths;
    }

    // How many of the first `shown` buttons fit in the left part with
    // `reserved` of it kept for others.
    int leftCount(int shown, int reserved) const {
        int used = reserved;
        int fitting = 0;
        for (; fitting < shown; ++fitting) {
            const int needed = used + (used > 0 ? spacing : 0) + in.buttons[fitting];
            if (needed > leftPart.room())
                break;
            used = needed;
        }
        return fitting;
    }

    Placement start(int shown) const {
        Placement placed;
        placed.buttons.fill(QRect(), count);
        int x = leftPart.left;
        for (int i = 0; i < shown; ++i) {
            placed.buttons[i] = at(x, in.buttons[i]);
            x += in.buttons[i] + spacing;
        }
        return placed;
    }

    // The notice ends at `end`, as long as the room from `from` allows.
    QRect notice(int from, int end) const {
        const int width = std::min(in.notice, end - from);
        return in.notice > 0 && width > 0 ? at(end - width, width) : QRect();
    }

    Placement placeRight(int left, int shown) const {
        Placement placed = start(left);
        int end = rightPart.right;
        if (shown < count) {
            placed.more = at(end - in.more, in.more);
            end = placed.more.left() - spacing;
        }
        for (int i = shown - 1; i >= left; --i) {
            placed.buttons[i] = at(end - in.buttons[i], in.buttons[i]);
            end = placed.buttons[i].left() - spacing;
        }
        placed.notice = notice(rightPart.left, end);
        return placed;
    }

    Placement placeLeft(int shown, bool tailFits) const {
        Placement placed = start(shown);
        const int from =
            shown > 0 ? placed.buttons[shown - 1].right() + 1 + spacing : leftPart.left;
        int end = leftPart.right;
        if (shown < count && (tailFits || in.more <= end - from)) {
            placed.more = at(end - in.more, in.more);
            end = placed.more.left() - spacing;
        }
        placed.notice = notice(from, end);
        return placed;
    }

    const Widths& in;
    const int count;
    Part leftPart;
    Part rightPart;
    int noticeAtLeast;
};

} // namespace

Placement arrange(const Widths& widths) {
    return Arrangement(widths).place();
}

} // namespace FeatureRow
