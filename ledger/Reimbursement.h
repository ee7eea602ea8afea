#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Money one member paid another back outside the expenses: "张三 paid 王五
// 27.17 on 2026-12-01". It is never an expense: it raises the payer's
// balance and lowers the receiver's by its amount, nothing else.
struct Reimbursement {
    qlonglong id = 0; // 0 until stored
    QString from;
    QString to;
    QString amount; // as stored, "27.17"
    QString date;   // "yyyy-MM-dd"
    QString info;

    friend bool operator==(const Reimbursement&, const Reimbursement&) = default;
};

namespace ReimbursementRules {
// Why the reimbursement cannot be recorded among these members, or nothing:
// payer and receiver are two different members, the amount is above 0 with
// at most two decimals and within what an expense may carry, the date is a
// real day, the remark no longer than a column holds.
std::optional<QString> problem(const Reimbursement& reimbursement, const QStringList& members);
} // namespace ReimbursementRules
