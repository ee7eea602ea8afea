/*
 * Checks a reimbursement against the member list and returns the first rule it breaks as a
 * translated message, or nothing when every check passes. The checks run in a fixed order, so the
 * message names only the earliest problem found.
 */
#include "ledger/Reimbursement.h"

#include "core/TextRules.h"
#include "ledger/ExpenseRules.h"
#include "ledger/Participants.h"

#include <QCoreApplication>
#include <QDate>

namespace ReimbursementRules {

std::optional<QString> problem(const Reimbursement& reimbursement, const QStringList& members) {
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("ReimbursementRules", text);
    };
    // Both names are looked up before they are compared, so a name outside the list is reported
    // even when payer and receiver are the same.
    for (const QString& name : {reimbursement.from, reimbursement.to}) {
        if (!members.contains(name))
            return tr("%1 不是成员").arg(name);
    }
    if (reimbursement.from == reimbursement.to)
        return tr("付款人和收款人不能是同一人");
    const std::optional<qint64> fen = ParticipantRules::hundredths(reimbursement.amount);
    // hundredths gives no value for text it cannot read, and a value of 0 is refused as well, so
    // only amounts above 0 get past this line.
    if (!fen || *fen == 0 || !ExpenseRules::amountAccepted(reimbursement.amount))
        return tr("还款金额“%1”不是大于 0、最多两位小数的金额").arg(reimbursement.amount);
    const QDate day = QDate::fromString(reimbursement.date, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return tr("日期“%1”不是 YYYY-MM-DD 形式的日期").arg(reimbursement.date);
    if (TextRules::characterCount(reimbursement.info) > TextRules::columnCharacters)
        return tr("备注超过 %1 个字符").arg(TextRules::columnCharacters);
    return std::nullopt;
}

} // namespace ReimbursementRules
