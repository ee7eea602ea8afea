#pragma once

#include "service/LedgerService.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

// "固定支出": every recurring expense with its rule, its days and when it
// next falls due; adding, changing, pausing, resuming and deleting them.
// What falls due through today is added to the ledger as soon as a new one
// is kept or a paused one catches up. A window of its own beside the main
// window; it follows the ledger while it is open.
class RecurringWindow : public QWidget {
    Q_OBJECT

public:
    RecurringWindow(LedgerService& service, QWidget* parent);

    // Shows the window, raised, with the recurring expenses read again.
    void open();
    // Reads them again, keeping the chosen one where it is still listed;
    // does nothing while the window is hidden.
    void refresh();

signals:
    // Occurrences were added to the ledger.
    void occurrencesAdded();

private:
    std::optional<LedgerService::ListedRecurring> chosen() const;
    void showChosen();
    void addNew();
    void changeChosen();
    void pauseChosen();
    void resumeChosen();
    void deleteChosen();
    void edit(const RecurringExpense& start);
    // Adds what has fallen due and lists it in a box; no box when nothing was.
    void addDue();
    // Runs a step on the chosen one; a refusal is shown, and the list read again.
    void attempt(const std::function<void()>& change);

    LedgerService& service;
    QList<LedgerService::ListedRecurring> listed;
    QTableWidget* table = nullptr;
    QLabel* note = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* changeButton = nullptr;
    QPushButton* pauseButton = nullptr;
    QPushButton* resumeButton = nullptr;
    QPushButton* deleteButton = nullptr;
};
