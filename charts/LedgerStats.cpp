/*
 * Sums expenses per member, per item and per month with ExactSum, then turns the sums into lists:
 * largest first, a month series with its gaps filled, a share list from a settlement plan, and a
 * JSON text. add adds the amount to a copy of each affected sum inside one try block, and stores
 * the copies only after every addition succeeded. of passes each selected row through add and puts
 * the record id on any failure. The read methods round only at the end, so byItem's rest entry is
 * the rounded exact sum of the items it holds.
 */
#include "charts/LedgerStats.h"

#include "ledger/ExpenseColumns.h"
#include "settlement/PlanText.h"
#include "core/QuillError.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// Accepts only the ASCII characters 0 to 9, so a sign, a blank or a full-width digit gives
// nothing. Callers pass four or two characters, so the value stays below 10000 and cannot
// overflow.
std::optional<int> asciiNumber(QStringView digits) {
    int value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// year * 12 + month - 1 for a text starting with "yyyy-MM".
std::optional<int> monthKey(const QString& dateTime) {
    // The length check and the '-' at index 4 come first so that first(4) and sliced(5, 2) stay in
    // range. Example: "2026-03-15" gives year 2026 and month 3, so 2026 * 12 + 2 = 24314.
    // "2026-13-01" and "26-03-15" give nothing.
    if (dateTime.size() < 7 || dateTime[4] != QLatin1Char('-'))
        return std::nullopt;
    const QStringView text(dateTime);
    const std::optional<int> year = asciiNumber(text.first(4));
    const std::optional<int> month = asciiNumber(text.sliced(5, 2));
    if (!year || !month || *month < 1 || *month > 12)
        return std::nullopt;
    return *year * 12 + *month - 1;
}

// The inverse of monthKey: 24314 / 12 = 2026 and 24314 % 12 + 1 = 3, padded to "2026-03". Keys
// come from four-digit years, so they are never negative.
QString monthText(int key) {
    return QStringLiteral("%1-%2")
        .arg(key / 12, 4, 10, QLatin1Char('0'))
        .arg(key % 12 + 1, 2, 10, QLatin1Char('0'));
}

// [{"<key>": "<label>", "total": "<total>"}, ...]
template <class Entry>
QByteArray jsonList(const QList<Entry>& entries, const char* key, QString Entry::*label) {
    // Both the label and the total's text go through PlanText::jsonString, so both appear as JSON
    // strings and the total is never a bare number.
    QByteArray text = "[";
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += "{\"" + QByteArray(key) + "\": " + PlanText::jsonString(entries[i].*label) +
                ", \"total\": " + PlanText::jsonString(entries[i].total.text()) + "}";
    }
    return text + "]";
}

} // namespace

namespace {

// Largest first; the list comes by name, and a stable sort keeps that among equals.
template <class Entry> void largestFirst(QList<Entry>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& a, const Entry& b) { return a.total > b.total; });
}

} // namespace

LedgerStats::LedgerStats(const QStringList& names) : memberNames(names) {}

void LedgerStats::add(const Expense& expense) {
    // Each sum is added on a copy and stored only when all three took the
    // amount, so a bad amount leaves no trace in any list.
    const auto member = members.find(expense.name);
    ExactSum memberSum = member != members.end() ? member->second : ExactSum();
    const auto item = items.find(expense.item);
    ExactSum itemSum = item != items.end() ? item->second : ExactSum();
    // A date that names no month still adds to the member, item and overall sums. Only the month
    // sum is skipped, and the row is counted in rowsWithoutMonthCount instead.
    const std::optional<int> month = monthKey(expense.dateTime);
    ExactSum monthSum;
    if (month) {
        const auto found = months.find(*month);
        if (found != months.end())
            monthSum = found->second;
    }
    ExactSum all = everything;
    try {
        memberSum.add(expense.amount);
        itemSum.add(expense.amount);
        if (month)
            monthSum.add(expense.amount);
        all.add(expense.amount);
        // Last: the sums above took the amount, so only a split's Money can
        // still refuse it, and it does so before counting anything.
        payments.add(expense.name, expense.dateTime, expense.amount, expense.participants);
    } catch (const QuillError& error) {
        // Adds the payer's shown name and the date text so a person can find the row. of wraps
        // this message once more with the record id.
        throw QuillError(
            QCoreApplication::translate("LedgerStats", "%1 %2 的金额无法统计：%3")
                .arg(PlanText::shownName(expense.name), expense.dateTime, error.message()));
    }
    // Reached only when every addition above succeeded, so the four stored sums and rowCount
    // always change together.
    members[expense.name] = memberSum;
    items[expense.item] = itemSum;
    if (month)
        months[*month] = monthSum;
    else
        ++rowsWithoutMonthCount;
    everything = all;
    ++rowCount;
}

LedgerStats LedgerStats::of(const ExpenseSource& expenses, const QStringList& members) {
    LedgerStats stats(members);
    expenses([&stats](const RecordedExpense& row) {
        try {
            stats.add(row.expense);
        } catch (const QuillError& error) {
            //: The record id's column title (序号), the id, and why its amount cannot be counted.
            throw QuillError(QCoreApplication::translate("LedgerStats", "%1 %2：%3")
                                 .arg(ExpenseColumns::title(ExpenseColumns::Id),
                                      QString::number(row.id), error.message()));
        }
        // Returns true for each row that was counted. A bad amount leaves through the throw above
        // instead.
        return true;
    });
    return stats;
}

QList<LedgerStats::MemberTotal> LedgerStats::byMember() const {
    QList<MemberTotal> list;
    for (const auto& [name, sum] : members)
        list.append({name, sum.rounded()});
    largestFirst(list);
    return list;
}

QList<LedgerStats::MemberTotal> LedgerStats::byShare() const {
    // Only each member's share is read from the plan. Sorting by name first means that when
    // largestFirst's stable sort runs, equal shares come out in name order.
    const SettlementPlan plan = SettlementPlan::fromPayments(memberNames, payments, std::nullopt);
    QList<MemberTotal> list;
    for (const SettlementPlan::Member& member : plan.members())
        list.append({member.name, member.share});
    std::stable_sort(list.begin(), list.end(),
                     [](const MemberTotal& a, const MemberTotal& b) { return a.name < b.name; });
    largestFirst(list);
    return list;
}

QList<LedgerStats::ItemTotal> LedgerStats::byItem() const {
    QList<ItemTotal> list;
    for (const auto& [item, sum] : items)
        list.append({item, sum.rounded()});
    largestFirst(list);
    // Eight items or fewer come back whole. Example: with ten items, the eight largest keep their
    // entries and the other two are summed into the rest entry.
    if (list.size() <= mostItemsNamed)
        return list;
    const QString rest = restLabel();
    QList<ItemTotal> named;
    ExactSum others;
    for (const ItemTotal& entry : std::as_const(list)) {
        // An item typed as the rest's label goes into the rest: one entry a label.
        if (named.size() < mostItemsNamed && entry.item != rest)
            named.append(entry);
        else
            others.add(items.at(entry.item));
    }
    named.append({rest, others.rounded()});
    return named;
}

QString LedgerStats::restLabel() {
    //: The item chart's entry for every item beyond the largest eight, together.
    return QCoreApplication::translate("LedgerStats", "其他");
}

QString LedgerStats::shownItem(const QString& item) {
    if (item.trimmed().isEmpty())
        return QCoreApplication::translate("LedgerStats", "（未填项目）");
    return item;
}

QList<LedgerStats::MonthTotal> LedgerStats::byMonth() const {
    QList<MonthTotal> list;
    if (months.empty())
        return list;
    auto next = months.begin();
    // Walks every key from the first month to the last and moves `next` through the map in step. A
    // key found in the map gets its sum; any other key gets 0.00. Example: expenses in 2025-11 and
    // 2026-02 give four entries, with 2025-12 and 2026-01 at 0.00.
    for (int key = months.begin()->first; key <= months.rbegin()->first; ++key) {
        if (next != months.end() && next->first == key) {
            list.append({monthText(key), next->second.rounded()});
            ++next;
        } else {
            list.append({monthText(key), Money()});
        }
    }
    return list;
}

Money LedgerStats::total() const {
    return everything.rounded();
}

// Each list is built by its own reader, so a total beyond Money's range throws here just as it
// does there.
QByteArray LedgerStats::json() const {
    return "{\"byMember\": " + jsonList(byMember(), "name", &MemberTotal::name) +
           ", \"byItem\": " + jsonList(byItem(), "item", &ItemTotal::item) +
           ", \"byMonth\": " + jsonList(byMonth(), "month", &MonthTotal::month) + "}";
}

std::optional<QString> LedgerStats::monthOf(const QString& dateTime) {
    const std::optional<int> key = monthKey(dateTime);
    // Uses the same monthKey test as add, so this month is exactly the one an expense with this
    // date counts under.
    return key ? std::optional(monthText(*key)) : std::nullopt;
}
