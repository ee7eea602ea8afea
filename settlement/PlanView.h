#pragma once

#include "settlement/SettlementPlan.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QTableWidget;

// A settlement plan as the windows show it: the total and head count, each
// member's paid, share (with reimbursements: paid back and received back)
// and balance, the reimbursements counted, and the transfers.
class PlanView : public QWidget {
    Q_OBJECT

public:
    explicit PlanView(QWidget* parent = nullptr);

    void showPlan(const SettlementPlan& plan);
    // Shows why there is no plan instead of one.
    void showProblem(const QString& text);
    // Offers "已还" on each transfer shown, for a plan that can still be
    // settled (the open ledger's, not an audited period's).
    void offerRepaid();

signals:
    // "已还" on a transfer.
    void repaidChosen(const SettlementPlan::Transfer& transfer);

private:
    QLabel* summary = nullptr;
    QLabel* note = nullptr;
    QTableWidget* members = nullptr;
    QLabel* reimbursementsTitle = nullptr;
    QListWidget* reimbursements = nullptr;
    QListWidget* transfers = nullptr;
    QList<SettlementPlan::Transfer> shownTransfers; // by line of `transfers`
};
