#pragma once

#include "settlement/SettlementPlan.h"
#include "ledger/Expense.h"
#include "core/Money.h"

#include <QList>
#include <QString>
#include <optional>

// What one printed statement shows: the range it covers, its settlement plan
// (with the reimbursements it counted) and the expenses behind it, each with
// its participants. Every text is kept exactly as stored.
struct PrintedStatement {
    // The line under the heading: a period's title ("2026-11-30 21:05:13
    // 2026-11-01 至 2026-11-30") or a day range ("2026-11-01 至 2026-11-30").
    QString range;
    std::optional<int> headCount;
    // The plan's note when the head count differs from the participants.
    QString headCountNote;
    Money total;
    QList<SettlementPlan::Member> members;
    QList<SettlementPlan::Transfer> transfers;
    // By date, as the plan counted them; none leaves the plan's table
    // without its 还出 and 收回 columns.
    QList<Reimbursement> reimbursements;
    // In the order given; 序号 is each row's record id.
    QList<RecordedExpense> rows;

    static PrintedStatement of(const SettlementPlan& plan, const QString& range,
                               const QList<RecordedExpense>& rows);
};
