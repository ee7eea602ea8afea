/*
 * Builds a printed statement by copying the given range and expense rows, with the plan's head
 * count, note, total, members, transfers and reimbursements.
 */
#include "statement/PrintedStatement.h"

PrintedStatement PrintedStatement::of(const SettlementPlan& plan, const QString& range,
                                      const QList<RecordedExpense>& rows) {
    PrintedStatement statement;
    statement.range = range;
    statement.headCount = plan.headCount();
    statement.headCountNote = plan.headCountNote();
    statement.total = plan.total();
    statement.members = plan.members();
    statement.transfers = plan.transfers();
    statement.reimbursements = plan.reimbursements();
    // The rows are taken in the order given.
    statement.rows = rows;
    return statement;
}
