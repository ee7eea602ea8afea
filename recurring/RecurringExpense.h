#pragma once

#include "ledger/Expense.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// When a recurring expense falls due: every month on a day (1-31; a month
// too short for it uses its last day, so the 31st gives 01-31, 02-28, 03-31,
// 04-30) or every week on a weekday (1 Monday ... 7 Sunday).
struct RecurrenceRule {
    enum class Every { Month, Week };
    Every every = Every::Month;
    int day = 1;

    friend bool operator==(const RecurrenceRule&, const RecurrenceRule&) = default;
};

// A recurring expense (rent, internet, the cleaner): what each occurrence
// adds to the ledger as an ordinary expense, and when.
struct RecurringExpense {
    qlonglong id = 0;
    // Payer, amount, item, remark and participants; its date is the occurrence's.
    Expense expense;
    RecurrenceRule rule;
    QDate first;               // no occurrence before it
    std::optional<QDate> last; // none after it, when given
    bool paused = false;
};

// One occurrence of a recurring expense added to the ledger.
struct AddedOccurrence {
    qlonglong recurring = 0; // the recurring expense's id
    QDate day;
    qlonglong record = 0; // the new expense's record id
    Expense expense;
};

namespace RecurringRules {

// The rule's occurrences from `from` through `to`, in order.
QList<QDate> occurrences(const RecurrenceRule& rule, const QDate& from, const QDate& to);
// The recurring expense's occurrences from its first day through `until`
// (and its last day), in order.
QList<QDate> dueThrough(const RecurringExpense& recurring, const QDate& until);
// Those of them not among `handled` (added, or passed over on a resume).
QList<QDate> missedThrough(const RecurringExpense& recurring, const QDate& until,
                           const QSet<QDate>& handled);
// Its earliest occurrence not among `handled` (added, or passed over on a
// resume); nothing when every occurrence up to its last day is handled.
std::optional<QDate> next(const RecurringExpense& recurring, const QSet<QDate>& handled);

// The expense the occurrence on `day` adds.
Expense expenseOn(const RecurringExpense& recurring, const QDate& day);

// Why the recurring expense cannot be kept, or nothing: the record editor's
// rules for a new expense, a payer and participants among `members`, a rule
// day within its range, and a last day not before the first.
std::optional<QString> problem(const RecurringExpense& recurring, const QStringList& members);

// The rule as people read it: "每月 1 日", "每周一".
QString ruleText(const RecurrenceRule& rule);
// The rule as the terminal gives and takes it: "monthly 31", "weekly 1".
QString ruleKey(const RecurrenceRule& rule);
std::optional<RecurrenceRule> ruleFromKey(const QString& key);

// The terminal's and the history's values: id, name, amount, item, info,
// for (as list --json gives it), rule (ruleKey), from, until (null when
// open-ended), paused; and back. fromValues gives nothing for values that
// are not a recurring expense's.
QJsonObject values(const RecurringExpense& recurring);
std::optional<RecurringExpense> fromValues(const QJsonObject& values);

// A line for the box that lists what was added:
// "#12 2026-12-01 张三 1500.00 房租".
QString addedLine(const AddedOccurrence& added);
// The box's text; empty when nothing was added.
QString addedText(const QList<AddedOccurrence>& added);

} // namespace RecurringRules
