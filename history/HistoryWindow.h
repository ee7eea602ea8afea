#pragma once

#include "history/HistoryEntry.h"

#include <QList>
#include <QWidget>

class LedgerService;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTabBar;

// "操作记录": the ledger's history, newest first, one line an entry,
// narrowed by action, member and days; its "回收站" view lists the deleted
// expenses not since brought back. "恢复" takes the chosen entry back once
// confirmed. A window of its own beside the main window; it follows the
// ledger while it is open.
class HistoryWindow : public QWidget {
    Q_OBJECT

public:
    HistoryWindow(LedgerService& service, QWidget* parent);

    // Shows the window, raised, with the entries read again.
    void open();
    // Reads the entries again, keeping the chosen one where it is still
    // listed; does nothing while the window is hidden.
    void refresh();

    // The most entries listed at once: the newest that match. Every entry
    // is a line of its own, and a ledger keeps its history for years.
    static constexpr int mostShown = 1000;

signals:
    // An entry was taken back: rows, members or periods may have changed.
    void restored();

private:
    HistoryFilter chosenFilter() const;
    void showChosen();
    void restoreChosen();
    int chosenRow() const;

    LedgerService& service;
    QList<HistoryEntry> entries;
    QTabBar* views = nullptr; // 0 all entries, 1 回收站
    QComboBox* actionBox = nullptr;
    QComboBox* memberBox = nullptr;
    QCheckBox* daysBox = nullptr;
    QDateEdit* fromPicker = nullptr;
    QDateEdit* toPicker = nullptr;
    QListWidget* list = nullptr;
    QLabel* note = nullptr;
    QPushButton* restoreButton = nullptr;
};
