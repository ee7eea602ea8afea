#pragma once

#include "ledger/Participants.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <string_view>

// An expense as the user typed it; every text is stored as it stands.
struct Expense {
    QString name;
    QString dateTime; // date-time text
    QString amount;   // number text
    QString item;
    QString remark;
    // Who it was for; everyone unless it names its own participants.
    Participants participants = {};
};

// An expense with the record id the database gave it.
struct RecordedExpense {
    qlonglong id = 0;
    Expense expense;
};

// An expense as the ledger's file holds it: its texts as UTF-8, undecoded
// (a NULL as an empty text), for work that copies them out as they are.
struct StoredExpense {
    qlonglong id = 0;
    std::string_view name, dateTime, amount, item, remark;
    const Participants& participants;

    RecordedExpense decoded() const;
};

// A ledger row as an editor loaded it; a NULL stays null, so a change can
// tell an empty text from a missing one when it checks the row is unchanged.
struct LoadedExpense {
    qlonglong id = 0;
    QVariant name, dateTime, money, item, remark;
    Participants participants = {};

    // The row's texts, a NULL as an empty text.
    Expense expense() const;
    // The expense as the ledger stores it under that id: an empty text is
    // stored as '', never NULL.
    static LoadedExpense stored(qlonglong id, const Expense& expense);
};

// Which expenses to read for an export, a statement or the statistics.
struct ExpenseSelection {
    enum class From { Shown, Ledger, Archive, Period };
    From from = From::Ledger;
    qlonglong period = 0; // Period: its id (0: the older records)
    // Ledger, Archive and Period: each condition only when given; the days whole.
    std::optional<QString> name;
    std::optional<QDate> first;
    std::optional<QDate> last;
    // Ledger and Archive: the highest record id first instead of the lowest.
    bool newestFirst = false;

    // Whether the expense meets the name and day conditions.
    bool admits(const Expense& expense) const;
};

// Hands expenses one by one to a visitor until it returns false; gives
// false when the visitor stopped it.
using ExpenseVisitor = std::function<bool(const RecordedExpense&)>;
using ExpenseSource = std::function<bool(const ExpenseVisitor&)>;
using StoredExpenseVisitor = std::function<bool(const StoredExpense&)>;
using StoredExpenseSource = std::function<bool(const StoredExpenseVisitor&)>;
// Stores as new expenses every expense `next` fills in, until it returns
// false, all of them or (when `next` or a write throws) none; gives how many.
using ExpenseSink = std::function<qlonglong(const std::function<bool(Expense&)>& next)>;
