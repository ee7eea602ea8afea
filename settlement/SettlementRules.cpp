/*
 * Computes the equal share of a settlement total and builds the translated texts the settlement
 * shows. equalShare reads the head count with TextRules::parseNumber and divides the total by it,
 * and asShareBoxHolds passes a share through its number text and back. The text builders fill
 * their placeholders with TextRules::dateTimeText for dates and numberText for amounts.
 */
#include "settlement/SettlementRules.h"

#include "core/QuillError.h"
#include "core/TextRules.h"

#include <QCoreApplication>

namespace SettlementRules {

using TextRules::dateTimeText;
using TextRules::numberText;

double equalShare(double total, const QString& headCount) {
    const double count = TextRules::parseNumber(headCount);
    // A zero count throws instead of dividing, and the message depends on the total. A total of 90
    // gives the division-by-zero text, and a total of 0 gives the invalid-operation text.
    if (count == 0) {
        throw QuillError(total == 0 ? QCoreApplication::translate(
                                          "SettlementRules", "Invalid floating point operation")
                                    : QCoreApplication::translate(
                                          "SettlementRules", "Floating point division by zero"));
    }
    // For example, a total of 90 with the head count "3" returns 30.
    return total / count;
}

double asShareBoxHolds(double share) {
    // For example, 100 / 3 keeps only the digits its number text holds, so balances use the same
    // value the line shows.
    return TextRules::parseNumber(numberText(share));
}

QString headCountSet(const QString& count) {
    return QCoreApplication::translate("SettlementRules", "您当前已经设置成%1个人参与记账！")
        .arg(count);
}

QString headCountNotSaved(const QString& path, const QString& reason) {
    return QCoreApplication::translate("SettlementRules",
                                       "人数没有保存：%1，无法写入 %2。原来的人数文件没有改变。")
        .arg(reason, path);
}

QString memberTotal(const QString& name, const QDateTime& from, const QDateTime& to, double sum) {
    // The multi-argument arg fills %1 to %4 in order, so the name, both dates and the sum land
    // where the translation puts them.
    return QCoreApplication::translate("SettlementRules", "%1  在  %2  至   %3  的总金额为: %4 元 ")
        .arg(name, dateTimeText(from), dateTimeText(to), numberText(sum));
}

QString splitLine(const QDateTime& from, const QDateTime& to, double total, double share) {
    return QCoreApplication::translate("SettlementRules",
                                       " 在  %1  至   %2  的总金额为: %3 元 ，平均每人付%4元")
        .arg(dateTimeText(from), dateTimeText(to), numberText(total), numberText(share));
}

QString balanceLine(const QString& name, const QDateTime& from, const QDateTime& to, double sum,
                    double balance) {
    // %1 appears twice, and the multi-argument arg puts the name in both places.
    return QCoreApplication::translate("SettlementRules",
                                       "%1 在 %2  至   %3 的总金额为: %4 元 ，%1 应得到  %5元")
        .arg(name, dateTimeText(from), dateTimeText(to), numberText(sum), numberText(balance));
}

QString amountLine(const QString& name, const QDateTime& from, const QDateTime& to, double sum) {
    // The same words as a member's total, over the ledger's current rows.
    return memberTotal(name, from, to, sum);
}

} // namespace SettlementRules
