#pragma once

#include "history/LedgerChanges.h"

#include <QLabel>
#include <optional>

// The command bar's notice that another program changed the ledger
// ("李四@laptop 新增 1 条 — 点击刷新"), or that the ledger cannot be reached.
// It never changes the grid itself: a click, or Enter or Space while it has
// the focus, asks for the ledger to be shown again.
class ChangeNotice : public QLabel {
    Q_OBJECT

public:
    explicit ChangeNotice(QWidget* parent);

    void showChanges(const LedgerChanges& changes);
    // The ledger was shown: its changes are no longer news.
    void clearChanges();
    void showLost(const QString& why);
    void showBack();
    // Whether the changes shown touched the member names.
    bool membersChanged() const { return changes.membersChanged(); }
    // The width all of its text takes; 0 while it has nothing to say.
    int wholeWidth() const;
    // Shown in `room`, right-aligned, its text cut short where the room is
    // too narrow; hidden while it has nothing to say or no room.
    void placeAt(const QRect& room);

signals:
    void clicked();
    // It has something else to say, or nothing any more: the bar places it anew.
    void placeNeeded();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    LedgerChanges changes;
    std::optional<QString> lostWhy;
    QString wholeText;
};
