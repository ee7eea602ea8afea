#pragma once

#include "settlement/SettlementPlan.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QTableWidget;

// A settlement plan as the windows show it: the total and head count, each
// member's paid, share and balance, and the transfers.
class PlanView : public QWidget {
    Q_OBJECT

public:
    explicit PlanView(QWidget* parent = nullptr);

    void showPlan(const SettlementPlan& plan);
    // Shows why there is no plan instead of one.
    void showProblem(const QString& text);

private:
    QLabel* summary = nullptr;
    QLabel* note = nullptr;
    QTableWidget* members = nullptr;
    QListWidget* transfers = nullptr;
};
