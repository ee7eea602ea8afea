#pragma once

#include "service/LedgerService.h"

#include <QList>
#include <QWidget>

class PlanView;
class QPushButton;
class QTableWidget;

// "账期": the audited periods, newest first; a chosen period's rows and its
// plan as audited; and the undo of the newest audit. A window of its own
// beside the main window; it follows the ledger while it is open.
class PeriodsWindow : public QWidget {
    Q_OBJECT

public:
    PeriodsWindow(LedgerService& service, QWidget* parent);

    // Shows the window, raised, with the periods read again.
    void open();
    // Reads the periods again, keeping the chosen one where it still exists;
    // does nothing while the window is hidden.
    void refresh();

signals:
    // The newest audit was undone: its rows are back in the ledger.
    void auditUndone();
    // "打印结算单…" for the chosen period.
    void statementRequested(const PeriodSummary& period);

private:
    void showChosenPeriod();
    void undoNewestAudit();
    int chosenRow() const;

    LedgerService& service;
    QList<PeriodSummary> periods;
    QTableWidget* periodTable = nullptr;
    QTableWidget* rowTable = nullptr;
    PlanView* planView = nullptr;
    QPushButton* undoButton = nullptr;
    QPushButton* printButton = nullptr;
};
