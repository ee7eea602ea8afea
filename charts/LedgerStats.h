#pragma once

#include "core/ExactSum.h"
#include "core/Money.h"
#include "ledger/Expense.h"
#include "settlement/SettlementPlan.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>


// Spending per member, per item and per month over the expenses added one by
// one. Every total is the exact sum of the stored amount texts (ExactSum),
// rounded to the fen only when it is read, so "0.005" three times is 0.02.
//
// - byMember: what each paid, one entry per name text as stored (an empty
//   name is a name too; the charts and the terminal's text show it through
//   PlanText::shownName), the largest total first; equal totals (as
//   rounded) by name, in the order of QString's operator<.
// - byShare: what each consumed (应摊), as the settlement plan of the same
//   expenses for the members given would divide them: each expense with
//   participants of its own among those, the rest evenly among the members
//   and the other payers. One entry per participant of that plan, ordered
//   as byMember. Reimbursements are not spending and never count here.
// - byItem: one entry per item text, exactly as stored (" 买菜" is not
//   "买菜"), ordered as byMember: the largest total first, equal totals (as
//   rounded) by text. An empty text is an item of its own, as an empty name
//   is a member: "其他" holds only what did not fit, and shownItem labels
//   it. An item is listed when at least one expense counts under it, even
//   when its total is 0.00 or below (other programs may store negative
//   amounts); the pie leaves those out, the JSON and the terminal show them.
//   With more than mostItemsNamed items, the largest mostItemsNamed keep
//   their entries and one more, restLabel() ("其他"), holds the exact sum of
//   all the others, last. An item typed as that label is an ordinary item
//   while there is no such entry; when there is one, it is counted into it
//   rather than named, so no two entries share a label, nothing counts
//   twice, and the named ones are the largest of the other items.
// - byMonth: every month from the first to the last that has an expense, in
//   order, a month between them without expenses as 0.00. An expense counts
//   under the month its date text starts with ("yyyy-MM", four ASCII digits,
//   "-", a month 01 to 12); one whose first seven characters are not such a
//   month counts under no month (rowsWithoutMonth) but still counts per
//   member and per item.
//
// Reading a list throws QuillError with Money::outOfRangeMessage() when one
// of its totals lies beyond Money's range.
class LedgerStats {
public:
    struct MemberTotal {
        QString name;
        Money total;
    };
    struct ItemTotal {
        QString item;
        Money total;
    };
    struct MonthTotal {
        QString month; // "yyyy-MM"
        Money total;
    };

    // `members`: the member table's names, in its order, for byShare.
    explicit LedgerStats(const QStringList& members = {});

    // Counts one expense, with its participants. Throws QuillError naming the
    // expense and its amount text when ExactSum (or, for an expense with
    // participants of its own, Money) cannot read the amount; the stats stay
    // as they were.
    void add(const Expense& expense);

    // The stats of the selected expenses; a bad amount's error names its record id.
    static LedgerStats of(const ExpenseSource& expenses, const QStringList& members = {});

    QList<MemberTotal> byMember() const;
    QList<MemberTotal> byShare() const;
    QList<ItemTotal> byItem() const;
    QList<MonthTotal> byMonth() const;

    // The most items byItem names before it puts the others together.
    static constexpr int mostItemsNamed = 8;
    // byItem's entry for the others: "其他", translated; the typed item
    // texts are data and never are.
    static QString restLabel();
    // An item as people read it in the charts and the terminal's text: one
    // left empty or typed as blanks only is "（未填项目）", as
    // PlanText::shownName shows a name; any other as stored. The JSON keeps
    // the text as it is.
    static QString shownItem(const QString& item);

    // The expenses counted, and those of them that count under no month.
    qlonglong rows() const { return rowCount; }
    qlonglong rowsWithoutMonth() const { return rowsWithoutMonthCount; }
    // The exact sum of every amount counted, rounded to the fen.
    Money total() const;

    // {"byMember": [{"name": "张三", "total": "120.50"}], "byItem": [{"item":
    // "买菜", "total": "0.00"}], "byMonth": [{"month": "2026-11", "total":
    // "0.00"}]}: keys in that order, ", " between entries and ": " after keys
    // as shown, an empty list as [], UTF-8, no line end.
    QByteArray json() const;

    // The month a date text counts under, "yyyy-MM", or nothing.
    static std::optional<QString> monthOf(const QString& dateTime);

private:
    QStringList memberNames;
    // What the plan of the counted expenses needs for byShare.
    SettlementPlan::Payments payments;
    std::map<QString, ExactSum> items;
    std::map<QString, ExactSum> members;
    // Keyed by year * 12 + month - 1, so the months between two are counted easily.
    std::map<int, ExactSum> months;
    ExactSum everything;
    qlonglong rowCount = 0;
    qlonglong rowsWithoutMonthCount = 0;
};
