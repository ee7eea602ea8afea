/*
 * Works out when a recurring expense falls due, and checks, prints and converts it. occurrences
 * expands a rule over a span of days. dueThrough, missedThrough and next narrow that list by the
 * expense's own first and last days and by the set of days already handled. expenseOn turns a
 * chosen day into the ledger expense it adds. problem applies the expense rules plus the rule's
 * own range. ruleKey/ruleFromKey and values/fromValues convert the rule and the whole expense to
 * text and JSON and back. addedLine and addedText report what was added.
 */
#include "recurring/RecurringExpense.h"

#include "core/TextRules.h"
#include "history/HistoryEntry.h"
#include "ledger/ExpenseRules.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QRegularExpression>
#include <algorithm>

namespace RecurringRules {

namespace {

// Looks texts up under the RecurringRules context, the same one the QT_TRANSLATE_NOOP weekday
// names below are marked with, so tr on those names finds their translations.
QString tr(const char* text) {
    return QCoreApplication::translate("RecurringRules", text);
}

// The month's occurrence of a monthly rule: its day, or the month's last
// day when the month is shorter.
QDate inMonth(int year, int month, int day) {
    // A first of the month always exists, so it gives the month's length. Day 31 in February 2025
    // gives min(31, 28), so the occurrence is 2025-02-28.
    const QDate firstOfMonth(year, month, 1);
    return QDate(year, month, std::min(day, firstOfMonth.daysInMonth()));
}

} // namespace

QList<QDate> occurrences(const RecurrenceRule& rule, const QDate& from, const QDate& to) {
    QList<QDate> days;
    if (!from.isValid() || !to.isValid() || from > to)
        return days;
    if (rule.every == RecurrenceRule::Every::Week) {
        // Moves forward to the first wanted weekday on or after from. With from a Wednesday (3)
        // and rule.day 1, (1 - 3 + 7) % 7 = 5 days reaches the next Monday; when from already is
        // that weekday the offset is 0. The +7 keeps the left side of % from going negative, since
        // both numbers are 1 to 7.
        QDate day = from.addDays((rule.day - from.dayOfWeek() + 7) % 7);
        for (; day <= to; day = day.addDays(7))
            days.append(day);
        return days;
    }
    // Walks whole months from the first of from's month, because the loop compares month starts
    // with to. Each month's clamped day is kept only inside the range. That drops a day before
    // from in the first month, or after to in the last.
    for (QDate month(from.year(), from.month(), 1); month <= to; month = month.addMonths(1)) {
        const QDate day = inMonth(month.year(), month.month(), rule.day);
        if (day >= from && day <= to)
            days.append(day);
    }
    return days;
}

QList<QDate> dueThrough(const RecurringExpense& recurring, const QDate& until) {
    // An open-ended expense stops at until; one with a last day stops at the earlier of the two. A
    // last day before first gives an empty list, through the from > to check in occurrences.
    const QDate end = recurring.last ? std::min(*recurring.last, until) : until;
    return occurrences(recurring.rule, recurring.first, end);
}

QList<QDate> missedThrough(const RecurringExpense& recurring, const QDate& until,
                           const QSet<QDate>& handled) {
    QList<QDate> missed = dueThrough(recurring, until);
    // What remains are the due days for which nothing was added and which a resume did not pass
    // over.
    missed.removeIf([&](const QDate& day) { return handled.contains(day); });
    return missed;
}

std::optional<QDate> next(const RecurringExpense& recurring, const QSet<QDate>& handled) {
    // Looked for a year at a time: a weekly rule that has run for years
    // has every occurrence handled but the newest.
    QDate from = recurring.first;
    // Each pass covers from through one year later, or through the last day when that comes
    // sooner. A date that leaves QDate's range turns invalid, and that also ends the loop.
    while (from.isValid() && (!recurring.last || from <= *recurring.last)) {
        QDate to = from.addYears(1);
        if (recurring.last)
            to = std::min(to, *recurring.last);
        for (const QDate& day : occurrences(recurring.rule, from, to)) {
            if (!handled.contains(day))
                return day;
        }
        // Starts the next window on the day after the one just searched, so no day is searched
        // twice and none is skipped.
        from = to.addDays(1);
    }
    return std::nullopt;
}

Expense expenseOn(const RecurringExpense& recurring, const QDate& day) {
    // Copies every field of the stored expense and replaces only its date, which becomes the
    // occurrence day in the ledger's text form.
    Expense expense = recurring.expense;
    expense.dateTime = TextRules::dateText(day);
    return expense;
}

std::optional<QString> problem(const RecurringExpense& recurring, const QStringList& members) {
    // The payer is checked first, so an empty or unknown payer is reported before any amount or
    // item rule.
    if (recurring.expense.name.isEmpty() || !members.contains(recurring.expense.name))
        return tr("付款人必须是成员表中的成员");
    if (const std::optional<QString> refused = ExpenseRules::addProblem(recurring.expense))
        return refused;
    // An everyone split has no names or amounts to match, so only a named split is checked against
    // the members and the amount.
    if (!recurring.expense.participants.isEveryone()) {
        if (const std::optional<QString> refused = ParticipantRules::problem(
                recurring.expense.participants, recurring.expense.amount, members))
            return refused;
    }
    const bool monthly = recurring.rule.every == RecurrenceRule::Every::Month;
    // A monthly day runs 1 to 31 and a weekday 1 to 7. 31 is accepted for every month because
    // inMonth clamps it in shorter months.
    if (recurring.rule.day < 1 || recurring.rule.day > (monthly ? 31 : 7))
        return monthly ? tr("每月的日期须在 1 到 31 之间") : tr("星期须在 1（周一）到 7（周日）之间");
    if (!recurring.first.isValid())
        return tr("请选择开始日期");
    if (recurring.last && !recurring.last->isValid())
        return tr("结束日期无效");
    // A last day equal to first is allowed and gives at most one occurrence. Only a strictly
    // earlier one is refused, with ExpenseRules' range message.
    if (recurring.last && *recurring.last < recurring.first)
        return ExpenseRules::rangeProblem(recurring.first, *recurring.last);
    return std::nullopt;
}

QString ruleText(const RecurrenceRule& rule) {
    if (rule.every == RecurrenceRule::Every::Month)
        return tr("每月 %1 日").arg(rule.day);
    static const char* const weekdays[] = {
        QT_TRANSLATE_NOOP("RecurringRules", "每周一"), QT_TRANSLATE_NOOP("RecurringRules", "每周二"),
        QT_TRANSLATE_NOOP("RecurringRules", "每周三"), QT_TRANSLATE_NOOP("RecurringRules", "每周四"),
        QT_TRANSLATE_NOOP("RecurringRules", "每周五"), QT_TRANSLATE_NOOP("RecurringRules", "每周六"),
        QT_TRANSLATE_NOOP("RecurringRules", "每周日")};
    // A weekday outside 1 to 7 falls back to the key form, such as "weekly 9", instead of indexing
    // past the seven names.
    return rule.day >= 1 && rule.day <= 7 ? tr(weekdays[rule.day - 1]) : ruleKey(rule);
}

QString ruleKey(const RecurrenceRule& rule) {
    return QStringLiteral("%1 %2")
        .arg(rule.every == RecurrenceRule::Every::Month ? QStringLiteral("monthly")
                                                        : QStringLiteral("weekly"))
        .arg(rule.day);
}

std::optional<RecurrenceRule> ruleFromKey(const QString& key) {
    // One or two digits are matched, so "monthly 0" or "weekly 99" still parse and are then
    // refused by the range check below. Anything else gives nothing, including extra spaces or
    // other letter case.
    static const QRegularExpression form(QStringLiteral("^(monthly|weekly) ([0-9]{1,2})$"));
    const QRegularExpressionMatch match = form.match(key);
    if (!match.hasMatch())
        return std::nullopt;
    RecurrenceRule rule;
    rule.every = match.captured(1) == QLatin1String("monthly") ? RecurrenceRule::Every::Month
                                                               : RecurrenceRule::Every::Week;
    rule.day = match.captured(2).toInt();
    const int highest = rule.every == RecurrenceRule::Every::Month ? 31 : 7;
    if (rule.day < 1 || rule.day > highest)
        return std::nullopt;
    return rule;
}

QJsonObject values(const RecurringExpense& recurring) {
    const Expense& expense = recurring.expense;
    // The remark goes under info and the participants under for, the same keys fromValues reads.
    // until is stored as null, not left out, for an open-ended expense.
    return {{QStringLiteral("id"), recurring.id},
            {QStringLiteral("name"), expense.name},
            {QStringLiteral("amount"), expense.amount},
            {QStringLiteral("item"), expense.item},
            {QStringLiteral("info"), expense.remark},
            {QStringLiteral("for"), HistoryValues::participants(expense.participants)},
            {QStringLiteral("rule"), ruleKey(recurring.rule)},
            {QStringLiteral("from"), TextRules::dateText(recurring.first)},
            {QStringLiteral("until"),
             recurring.last ? QJsonValue(TextRules::dateText(*recurring.last)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("paused"), recurring.paused}};
}

std::optional<RecurringExpense> fromValues(const QJsonObject& values) {
    const std::optional<RecurrenceRule> rule =
        ruleFromKey(values.value(QLatin1String("rule")).toString());
    const std::optional<QDate> first = TextRules::dayFromText(values.value(QLatin1String("from")).toString());
    // A missing or malformed rule or start day makes the whole object unreadable. The text fields
    // below default to empty and id to 0 when absent.
    if (!rule || !first)
        return std::nullopt;
    RecurringExpense recurring;
    recurring.id = values.value(QLatin1String("id")).toInteger();
    recurring.expense.name = values.value(QLatin1String("name")).toString();
    recurring.expense.amount = values.value(QLatin1String("amount")).toString();
    recurring.expense.item = values.value(QLatin1String("item")).toString();
    recurring.expense.remark = values.value(QLatin1String("info")).toString();
    recurring.expense.participants =
        HistoryValues::participants(values.value(QLatin1String("for")));
    recurring.rule = *rule;
    recurring.first = *first;
    const QJsonValue until = values.value(QLatin1String("until"));
    // A null or missing until means open-ended. An until that is present but not a day refuses the
    // whole object instead of reading it as open-ended.
    if (!until.isNull() && !until.isUndefined()) {
        recurring.last = TextRules::dayFromText(until.toString());
        if (!recurring.last)
            return std::nullopt;
    }
    recurring.paused = values.value(QLatin1String("paused")).toBool();
    return recurring;
}

QString addedLine(const AddedOccurrence& added) {
    // The record id fills %1. The other four values go through one multi-argument arg, so a %
    // sequence inside a name or item is not taken for a later placeholder.
    return QStringLiteral("#%1 %2 %3 %4 %5")
        .arg(added.record)
        .arg(TextRules::dateText(added.day), added.expense.name, added.expense.amount,
             added.expense.item);
}

QString addedText(const QList<AddedOccurrence>& added) {
    if (added.isEmpty())
        return {};
    // A heading with the count, then one line per occurrence, all joined by newlines; two added
    // occurrences give the heading with 2 followed by two lines.
    QStringList lines{tr("已自动记入 %1 笔固定支出：").arg(added.size())};
    for (const AddedOccurrence& one : added)
        lines << addedLine(one);
    return lines.join(QLatin1Char('\n'));
}

} // namespace RecurringRules
