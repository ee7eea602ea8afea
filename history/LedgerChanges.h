#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A history entry as a watching window first sees it: who did what, to how
// many records.
struct SeenChange {
    qlonglong entry = 0;
    QString action; // one of HistoryEntry::actions
    QString by;     // "user@computer"; empty for a program that keeps no history
    qlonglong records = 1; // an import's row count; one otherwise
};

// What other programs changed in the ledger since a window last showed it,
// told as the change notice words it: "李四@laptop 新增 1 条、修改 2 条 — 点击刷新".
// Only what the ledger grid or its name boxes show counts; a reimbursement,
// a recurring expense or the code changes other windows, not the grid.
class LedgerChanges {
public:
    // Counts the change when it shows in the ledger; gives whether it did.
    bool add(const SeenChange& change);
    bool isEmpty() const { return authors.isEmpty(); }
    bool membersChanged() const { return memberChange; }
    // Each author in the order first seen, the actions in a fixed order.
    QString text() const;

private:
    struct Counts {
        QString by;
        QList<std::pair<QString, qlonglong>> actions; // in the order of `order`
    };
    QList<Counts> authors;
    bool memberChange = false;
};
