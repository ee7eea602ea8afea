/*
 * Decides what the record editor and an import accept for an expense, and builds the messages for
 * what they refuse. An imported amount is trimmed and checked character by character, and a plain
 * short one is returned at once. Any other goes to amountAccepted, which parses it, bounds it,
 * counts its significant digits and lets ExactSum try to add the text. addProblem checks the
 * required fields, then calls changeProblem, which checks the texts' lengths before the amount, so
 * a text that is too long is reported first.
 */
#include "ledger/ExpenseRules.h"

#include "core/ExactSum.h"
#include "core/QuillError.h"
#include "core/TextRules.h"

#include <QCoreApplication>
#include <cmath>

namespace ExpenseRules {

// The static array keeps the marked source texts, and each call translates them again, in the same
// order.
QStringList items() {
    // Offered in the program's language and stored as chosen: the texts are
    // data once stored, so the statistics group them as typed.
    static const char* const offered[] = {
        QT_TRANSLATE_NOOP("ExpenseRules", "买菜"),       QT_TRANSLATE_NOOP("ExpenseRules", "买米和菜"),
        QT_TRANSLATE_NOOP("ExpenseRules", "交房租"),     QT_TRANSLATE_NOOP("ExpenseRules", "交网费"),
        QT_TRANSLATE_NOOP("ExpenseRules", "充电话费"),   QT_TRANSLATE_NOOP("ExpenseRules", "买生活用品"),
        QT_TRANSLATE_NOOP("ExpenseRules", "其他")};
    QStringList texts;
    for (const char* item : offered)
        texts.append(QCoreApplication::translate("ExpenseRules", item));
    return texts;
}

bool isAmountKey(QChar key) {
    // Code 8 is the backspace control character, which reaches this check like any typed key.
    return key.unicode() == 8 || key == QLatin1Char(' ') || key == QLatin1Char('.') ||
           (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
}

QString amountKeyRefused() {
    return QCoreApplication::translate("ExpenseRules", "非法输入！ 只能输入数字！请重新输入！");
}

// Stops at an exponent mark and records where the point falls among the digits: for "0.0120" the
// digits are 00120, point 1, first 2, last trimmed to 4, giving 2.
int significantDigits(const QString& number) {
    QString digits;
    qsizetype point = -1;
    for (const QChar c : number) {
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            break;
        if (c == QLatin1Char('.'))
            point = digits.size();
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    qsizetype last = digits.size();
    // Zeros at the end of the fraction say nothing about the value.
    const qsizetype fractionStart = point < 0 ? digits.size() : point;
    while (last > first && last > fractionStart && digits[last - 1] == QLatin1Char('0'))
        --last;
    return int(std::max<qsizetype>(0, last - first));
}

bool amountAccepted(const QString& amount) {
    if (!TextRules::isNumber(amount))
        return false;
    const double value = TextRules::parseNumber(amount);
    // Parsing alone does not prove the text is a plain number in range, so each bound is checked
    // on the double before the exact add.
    if (!std::isfinite(value) || value < 0 || value > largestAmount ||
        significantDigits(amount) > amountDigits)
        return false;
    // The double may round "1e-19" to something harmless, but every sum
    // adds the text exactly; one it cannot add would break each sum over it.
    try {
        // ExactSum reports a text it cannot add by throwing QuillError, so that exception counts
        // as a refusal.
        ExactSum().add(amount);
    } catch (const QuillError&) {
        return false;
    }
    return true;
}

std::optional<QString> importedAmount(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // Only spaces and tabs are trimmed; any other character left in the text refuses it below.
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    // With nothing trimmed the text itself is used, not a copy.
    const QString amount = first == 0 && last == text.size() ? text : text.mid(first, last - first);
    int digits = 0;
    int points = 0;
    qsizetype point = amount.size();
    for (qsizetype i = 0; i < amount.size(); ++i) {
        const QChar c = amount[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
        } else if (c == QLatin1Char('.')) {
            ++points;
            point = i;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    // Most amounts in a file are short, "digits" or "digits.digits": below
    // 10^11 and with at most 15 digits, amountAccepted takes them all, and a
    // million rows need not be parsed for it.
    const bool plain = point > 0 && point != amount.size() - 1;
    if (plain && point <= 11 && digits <= amountDigits)
        return amount;
    if (!amountAccepted(amount))
        return std::nullopt;
    return amount;
}

QString amountRefused(const QString& amount) {
    // The amount is shortened first, so a very long text does not stretch the message box.
    return QCoreApplication::translate(
               "ExpenseRules",
               "金额“%1”无效！请输入0到999999999999.99之间的金额，最多15位有效数字！")
        .arg(TextRules::shortened(amount));
}

QString tooLong(ExpenseColumns::Column column) {
    // The first argument is the column's translated title, the second the character limit.
    return QCoreApplication::translate("ExpenseRules", "%1超过 %2 个字符")
        .arg(ExpenseColumns::title(column))
        .arg(TextRules::columnCharacters);
}

std::optional<QString> lengthProblem(const Expense& expense) {
    const struct {
        const QString* text;
        ExpenseColumns::Column column;
    } texts[] = {{&expense.name, ExpenseColumns::Name},
                 {&expense.item, ExpenseColumns::Item},
                 {&expense.remark, ExpenseColumns::Remark}};
    for (const auto& column : texts) {
        // Length is measured with TextRules::characterCount, not the QString's size.
        if (TextRules::characterCount(*column.text) > TextRules::columnCharacters)
            return tooLong(column.column);
    }
    return std::nullopt;
}

std::optional<QString> addProblem(const Expense& expense) {
    // Only these two are required on adding; a change leaves them free.
    if (expense.amount.isEmpty() || expense.item.isEmpty())
        return QCoreApplication::translate("ExpenseRules",
                                           "sorry ~ you must be  input the name and money!");
    return changeProblem(expense);
}

std::optional<QString> changeProblem(const Expense& expense) {
    if (const std::optional<QString> problem = lengthProblem(expense))
        return problem;
    if (!amountAccepted(expense.amount))
        return amountRefused(expense.amount);
    return std::nullopt;
}

std::optional<QString> rangeProblem(const QDate& from, const QDate& to) {
    // Equal days pass: a range of one day is allowed.
    if (from <= to)
        return std::nullopt;
    return QCoreApplication::translate("ExpenseRules",
                                       "开始日期%1晚于结束日期%2，请重新选择日期范围！")
        .arg(TextRules::dateText(from), TextRules::dateText(to));
}

} // namespace ExpenseRules
