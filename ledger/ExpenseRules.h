#pragma once

#include "ledger/Expense.h"
#include "ledger/ExpenseColumns.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// What the record editor accepts, and the day ranges the filters take.
namespace ExpenseRules {

// The items the record editor offers, in its order; the last is "其他".
QStringList items();

// The largest amount an expense may carry, and the most significant digits:
// 15 digits survive the trip through a double, so every sum and share stays
// exact to the digit shown.
inline constexpr double largestAmount = 999999999999.99;
inline constexpr int amountDigits = 15;

// The significant digits of a number text: from the first non-zero digit
// to the last, trailing zeros after the decimal point left out.
int significantDigits(const QString& number);
// Whether a key typed into the amount box passes silently: backspace, a
// blank, "." and the digits. Any other visible character gets a warning;
// keys that type nothing (Delete, arrows) never reach this rule.
bool isAmountKey(QChar key);
// The warning for any other key.
QString amountKeyRefused();
// Whether the amount may be stored: a number by the number text rule, from
// 0 to largestAmount, with at most amountDigits significant digits, that
// the exact sum can add.
bool amountAccepted(const QString& amount);
// An amount read from a file, as stored: digits with at most one ".", the
// blanks around it dropped, and accepted as above. Nothing when it is not
// one ("1e3", "+5", "-0" are not what anybody types).
std::optional<QString> importedAmount(const QString& text);
// The box that refuses an amount.
QString amountRefused(const QString& amount);

// A text too long for its column: "备注信息超过 50 个字符".
QString tooLong(ExpenseColumns::Column column);
// Why a text of the expense cannot be stored: "备注信息超过 50 个字符" for
// the first of name, item and remark that is longer than a column holds.
std::optional<QString> lengthProblem(const Expense& expense);
// Why the record editor refuses a new expense, or nothing: the amount and
// the item are required, no text may be longer than a column holds, and
// the amount must be accepted.
std::optional<QString> addProblem(const Expense& expense);
// The same for a change, which requires nothing more than the amount rule
// and the texts' length.
std::optional<QString> changeProblem(const Expense& expense);

// The box for a day range whose first day lies after its last, or nothing.
std::optional<QString> rangeProblem(const QDate& from, const QDate& to);

} // namespace ExpenseRules
