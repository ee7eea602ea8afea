/*
 * Label that reports either a lost connection or the changes other programs made. Its state is the
 * `changes` and the optional `lostWhy`. refresh() turns them into wholeText and a tooltip, hides
 * the label when there is nothing to say, and emits placeNeeded(). The owner then uses
 * wholeWidth() and placeAt() to size it and show it. A click, or Enter, Return or Space, emits
 * clicked().
 */
#include "ledger/ChangeNotice.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// The frame and the stylesheet's padding around the text.
constexpr int padding = 16;
} // namespace

// It starts hidden; only placeAt() shows it. TabFocus lets the keyboard reach it, and the style
// sheet marks that focus with a black border.
ChangeNotice::ChangeNotice(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("LedgerChangedNotice"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setWordWrap(false);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral(
        "QLabel { background-color: #FFF4C2; color: #000000; border: 1px solid #C9A227; "
        "padding: 0px 6px; } QLabel:focus { border: 1px solid #000000; }"));
    hide();
}

void ChangeNotice::showChanges(const LedgerChanges& now) {
    changes = now;
    refresh();
}

void ChangeNotice::clearChanges() {
    changes = LedgerChanges();
    refresh();
}

void ChangeNotice::showLost(const QString& why) {
    lostWhy = why;
    refresh();
}

void ChangeNotice::showBack() {
    lostWhy.reset();
    refresh();
}

// A lost connection takes precedence over the changes, and its reason goes only into the tooltip.
// refresh() never shows the label itself.
void ChangeNotice::refresh() {
    wholeText.clear();
    QString tip;
    if (lostWhy) {
        wholeText = tr("无法连接账本，正在重试…");
        tip = *lostWhy;
    } else if (!changes.isEmpty()) {
        wholeText = changes.text();
        tip = wholeText;
    }
    setToolTip(tip);
    setAccessibleName(wholeText);
    if (wholeText.isEmpty()) {
        setText(QString());
        hide();
    }
    emit placeNeeded();
}

// Adds the same padding that placeAt() adds, so a room of exactly this width shows the text whole.
int ChangeNotice::wholeWidth() const {
    return wholeText.isEmpty() ? 0 : fontMetrics().horizontalAdvance(wholeText) + padding;
}

// Example: a room 200 wide for a text that needs 266 elides the text to fit 184, plus padding. The
// label is then as wide as that shown text plus padding, at most 200, and sits against the room's
// right edge.
void ChangeNotice::placeAt(const QRect& room) {
    if (wholeText.isEmpty() || room.isEmpty()) {
        hide();
        return;
    }
    // A long notice is cut short; the tooltip holds all of it. Eliding can
    // measure the text a pixel wider than horizontalAdvance() does, so a room
    // that holds all of it is not left to elidedText().
    const QString shown = room.width() >= wholeWidth()
                              ? wholeText
                              : fontMetrics().elidedText(wholeText, Qt::ElideMiddle,
                                                         std::max(0, room.width() - padding));
    setText(shown);
    const int width = std::min(room.width(), fontMetrics().horizontalAdvance(shown) + padding);
    // right()+1 is the x just past the room, because QRect::right() is x + width - 1.
    setGeometry(room.right() + 1 - width, room.y(), width, room.height());
    show();
    raise();
}

void ChangeNotice::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // The base handler runs first. clicked() is emitted only for a left-button release inside the
    // label.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ChangeNotice::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // These keys act as a click and are not passed on; all other keys go to QLabel.
        emit clicked();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}
