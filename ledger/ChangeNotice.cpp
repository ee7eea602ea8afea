#include "ledger/ChangeNotice.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {
constexpr int noticeTop = 42;
constexpr int noticeHeight = 20;
} // namespace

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

void ChangeNotice::placeIn(int leftmost, int right) {
    leftEdge = leftmost;
    rightEdge = right;
    refresh();
}

void ChangeNotice::refresh() {
    QString text;
    QString tip;
    if (lostWhy) {
        text = tr("无法连接账本，正在重试…");
        tip = *lostWhy;
    } else if (!changes.isEmpty()) {
        text = changes.text();
        tip = text;
    }
    setToolTip(tip);
    setAccessibleName(text);
    if (text.isEmpty()) {
        setText(QString());
        hide();
        return;
    }
    // A long notice is cut short; the tooltip holds all of it.
    const int room = std::max(0, rightEdge - leftEdge);
    const int padding = 16;
    const QString shown =
        fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(0, room - padding));
    setText(shown);
    const int width = std::min(room, fontMetrics().horizontalAdvance(shown) + padding);
    setGeometry(rightEdge - width, noticeTop, width, noticeHeight);
    show();
    raise();
}

void ChangeNotice::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ChangeNotice::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit clicked();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}
