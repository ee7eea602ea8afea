#pragma once

#include "settlement/SettlementPlan.h"

#include <QDate>
#include <QWidget>
#include <optional>

class LedgerService;
class PlanView;
class QCheckBox;
class QDateEdit;

// "结算方案": who pays whom over a day range of the ledger (the whole ledger
// unless a range is chosen). A window of its own beside the main window; it
// follows the ledger while it is open.
class PlanWindow : public QWidget {
    Q_OBJECT

public:
    PlanWindow(LedgerService& service, QWidget* parent);

    // Shows the window, raised, with a fresh plan.
    void open();
    // Reads the plan again; does nothing while the window is hidden.
    void refresh();
    // The chosen range as the plan's text names it ("" for the whole ledger).

private:
    void copyPlan();
    // "已还": records the transfer as paid back today, once confirmed.
    void recordRepaid(const SettlementPlan::Transfer& transfer);
    std::optional<QDate> from() const;
    std::optional<QDate> to() const;

    LedgerService& service;
    QCheckBox* wholeLedger = nullptr;
    QDateEdit* fromPicker = nullptr;
    QDateEdit* toPicker = nullptr;
    PlanView* view = nullptr;
};
