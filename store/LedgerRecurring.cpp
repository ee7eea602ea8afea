// Recurring expenses: keeping them, and adding each occurrence exactly once
// however many programs add them at the same moment.
#include "store/LedgerStore.h"

#include "core/QuillError.h"
#include "core/TextRules.h"
#include "store/Dataset.h"
#include "store/Schema.h"

#include <algorithm>

namespace {

// A row of Sql::Recurring::all(). A row some other program wrote badly
// (a rule or a day that cannot be read) is left out: it adds nothing.
std::optional<RecurringExpense> recurringOf(const RowStore& rows, int row) {
    // Positions of the columns as Sql::Recurring::all() and Sql::Recurring::one() select them; the
    // order must match theirs, or each field reads its neighbour's value.
    enum { Id, Name, Amount, Item, Info, ForWhom, Rule, First, Last, Paused };
    RecurringExpense recurring;
    recurring.id = rows.value(row, Id).toLongLong();
    recurring.expense.name = rows.string(row, Name);
    recurring.expense.amount = rows.string(row, Amount);
    recurring.expense.item = rows.string(row, Item);
    recurring.expense.remark = rows.string(row, Info);
    // The participants, the rule and the first day are all read before any is checked, so one test
    // below drops a row whose text for any of them cannot be read.
    const ParticipantRules::Read participants =
        ParticipantRules::fromText(rows.string(row, ForWhom));
    const std::optional<RecurrenceRule> rule = RecurringRules::ruleFromKey(rows.string(row, Rule));
    recurring.first = QDate::fromString(rows.string(row, First), Qt::ISODate);
    if (!participants.participants || !rule || !recurring.first.isValid())
        return std::nullopt;
    recurring.expense.participants = *participants.participants;
    recurring.rule = *rule;
    // An empty last day means the expense has no end and leaves last unset; a non-empty one that
    // is not an ISO day drops the whole row rather than leaving it without an end.
    if (const QString last = rows.string(row, Last); !last.isEmpty()) {
        recurring.last = QDate::fromString(last, Qt::ISODate);
        if (!recurring.last->isValid())
            return std::nullopt;
    }
    // Any non-zero number counts as paused; a null or non-numeric cell converts to 0 and counts as
    // running.
    recurring.paused = rows.value(row, Paused).toInt() != 0;
    return recurring;
}

} // namespace

bool LedgerStore::recordsRecurring() {
    // Asked by every start, and several times by each step of a run.
    return tablesFound(Schema::recurringTables, recurringTablesFound);
}

// Writers call this before their transaction and fail with a message naming setup; readers ask
// recordsRecurring instead and return nothing.
void LedgerStore::requireRecurringTables() {
    if (!recordsRecurring())
        throw QuillError(tr("账本还没有固定支出的表：请先运行 quillmere-setup，"
                            "它只添加缺少的表，不改动已有的记录"));
}

// Empty without the tables; unreadable rows are skipped, so the list may hold fewer expenses than
// the table has rows.
QList<RecurringExpense> LedgerStore::recurringExpenses() {
    QList<RecurringExpense> list;
    if (!recordsRecurring())
        return list;
    writes->scan(Sql::Recurring::all(), [&](const RowStore& rows, int row) {
        if (const std::optional<RecurringExpense> recurring = recurringOf(rows, row))
            list.append(*recurring);
    });
    return list;
}

// Empty when the tables are missing, the id has no row, or its row cannot be read, so callers
// treat an unreadable expense as gone.
std::optional<RecurringExpense> LedgerStore::recurringExpense(qlonglong id) {
    std::optional<RecurringExpense> found;
    if (!recordsRecurring())
        return found;
    writes->scan(Sql::Recurring::one(id),
                 [&](const RowStore& rows, int row) { found = recurringOf(rows, row); });
    return found;
}

// Maps each recurring expense's id (column 0) to the days already claimed for it (column 1, ISO
// text); an expense with no claims has no key, and value() on it gives an empty set.
QHash<qlonglong, QSet<QDate>> LedgerStore::handledOccurrences() {
    QHash<qlonglong, QSet<QDate>> handled;
    if (!recordsRecurring())
        return handled;
    writes->scan(Sql::Recurring::handled(), [&](const RowStore& rows, int row) {
        handled[rows.value(row, 0).toLongLong()].insert(
            QDate::fromString(rows.string(row, 1), Qt::ISODate));
    });
    return handled;
}

QSet<QDate> LedgerStore::handledOccurrences(qlonglong id) {
    QSet<QDate> days;
    if (!recordsRecurring())
        return days;
    writes->scan(Sql::Recurring::handledOf(id), [&](const RowStore& rows, int row) {
        days.insert(QDate::fromString(rows.string(row, 1), Qt::ISODate));
    });
    return days;
}

// The after value is read back from the store rather than taken from the caller, so the history
// holds what was stored; it is null when the row is gone or unreadable.
void LedgerStore::noteRecurring(const QString& action, qlonglong id, const QJsonValue& before) {
    const std::optional<RecurringExpense> now = recurringExpense(id);
    note(HistoryEntry::made(action, id, before,
                            now ? QJsonValue(RecurringRules::values(*now))
                                : QJsonValue(QJsonValue::Null)));
}

// The insert and its history entry happen in one recorded step; givenId throws when the insert
// gives back no id.
qlonglong LedgerStore::addRecurring(const RecurringExpense& recurring) {
    requireRecurringTables();
    qlonglong id = 0;
    recorded([&] {
        id = givenId(writes->runReturning(Sql::Recurring::add(recurring)),
                     "the new recurring expense got no id");
        noteRecurring(QStringLiteral("recurring-add"), id, QJsonValue::Null);
    });
    return id;
}

// Both callers run it inside their own recorded step, so its claims share that transaction. Each
// missed day up to last is claimed with no expense row, so later runs of dueOccurrences count it
// as handled.
void LedgerStore::passOver(const RecurringExpense& recurring, const QDate& last) {
    // Handled for good, without a record.
    for (const QDate& day :
         RecurringRules::missedThrough(recurring, last, handledOccurrences(recurring.id))) {
        writes->setSql(Sql::Recurring::claim(recurring.id, TextRules::dateText(day)));
        writes->execute();
    }
}

// Returns false when the expense is gone or unreadable, or when the change statement touched no
// row.
bool LedgerStore::changeRecurring(const RecurringExpense& recurring, const QDate& today) {
    requireRecurringTables();
    bool changed = false;
    recorded([&] {
        const std::optional<RecurringExpense> before = recurringExpense(recurring.id);
        if (!before)
            return;
        // Pausing and resuming are steps of their own.
        RecurringExpense changedTo = recurring;
        // The stored paused flag is kept whatever the caller passed, so a change neither pauses
        // nor resumes.
        changedTo.paused = before->paused;
        writes->setSql(Sql::Recurring::change(changedTo));
        // When the rule or first day changed, the days through yesterday under the new values are
        // then claimed, so only today onward is added: with today the 10th, a new daily rule from
        // the 1st adds the 10th on, not the 1st to the 9th.
        changed = writes->execute() > 0;
        // A new rule or first day counts from today.
        if (changed && (before->rule != recurring.rule || before->first != recurring.first))
            passOver(changedTo, today.addDays(-1));
        if (changed)
            noteRecurring(QStringLiteral("recurring-change"), recurring.id,
                          RecurringRules::values(*before));
    });
    return changed;
}

bool LedgerStore::pauseRecurring(qlonglong id) {
    requireRecurringTables();
    bool paused = false;
    recorded([&] {
        const std::optional<RecurringExpense> before = recurringExpense(id);
        if (!before || before->paused)
            return;
        writes->setSql(Sql::Recurring::setPaused(id, true));
        paused = writes->execute() > 0;
        if (paused)
            noteRecurring(QStringLiteral("recurring-pause"), id, RecurringRules::values(*before));
    });
    return paused;
}

bool LedgerStore::resumeRecurring(qlonglong id, bool catchUp, const QDate& today) {
    requireRecurringTables();
    bool resumed = false;
    recorded([&] {
        // One that runs has no missed days: passing over would lose the
        // ones a run has not reached yet.
        const std::optional<RecurringExpense> before = recurringExpense(id);
        if (!before || !before->paused)
            return;
        writes->setSql(Sql::Recurring::setPaused(id, false));
        resumed = writes->execute() > 0;
        if (!resumed)
            return;
        // Without catch-up, the missed days through today, today included, are claimed; with
        // catch-up they stay unclaimed and the next dueOccurrences returns them.
        if (!catchUp)
            passOver(*before, today);
        noteRecurring(QStringLiteral("recurring-resume"), id, RecurringRules::values(*before));
    });
    return resumed;
}

// The history entry carries only the before value; restoreRecurring sees its null after and adds
// the expense back under the same id.
bool LedgerStore::removeRecurring(qlonglong id) {
    requireRecurringTables();
    bool removed = false;
    recorded([&] {
        const std::optional<RecurringExpense> before = recurringExpense(id);
        if (!before)
            return;
        // Its handled occurrences stay: brought back from the history, it
        // adds none of them again.
        writes->setSql(Sql::Recurring::remove(id));
        removed = writes->execute() > 0;
        if (removed)
            note(HistoryEntry::made(QStringLiteral("recurring-delete"), id,
                                    RecurringRules::values(*before)));
    });
    return removed;
}

QList<std::pair<RecurringExpense, QDate>> LedgerStore::dueOccurrences(const QDate& until) {
    QList<std::pair<RecurringExpense, QDate>> due;
    if (!recordsRecurring())
        return due;
    const QList<RecurringExpense> all = recurringExpenses();
    // With every expense paused, or none at all, the claims table is not read.
    if (std::none_of(all.cbegin(), all.cend(),
                     [](const RecurringExpense& one) { return !one.paused; }))
        return due;
    const QHash<qlonglong, QSet<QDate>> handled = handledOccurrences();
    for (const RecurringExpense& recurring : all) {
        if (recurring.paused)
            continue;
        for (const QDate& day :
             RecurringRules::missedThrough(recurring, until, handled.value(recurring.id)))
            due.append({recurring, day});
    }
    // Stable, so expenses due on the same day keep the order recurringExpenses gave: A due on days
    // 3 and 5 and B on day 4 give (A,3), (B,4), (A,5).
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
    });
    return due;
}

// Returns the new expense's record id, or nothing when the day was already claimed. The
// participant tables are checked before the transaction, so a missing table fails before anything
// is claimed.
std::optional<qlonglong> LedgerStore::addOccurrence(const RecurringExpense& recurring,
                                                    const QDate& day) {
    requireRecurringTables();
    const Expense expense = RecurringRules::expenseOn(recurring, day);
    if (!expense.participants.isEveryone())
        requireParticipantTables();
    std::optional<qlonglong> id;
    recorded([&] {
        // Claimed first, in the same transaction as the row: another program
        // that claimed it meanwhile leaves nothing to add, and a program cut
        // short leaves neither the claim nor the row.
        writes->setSql(Sql::Recurring::claim(recurring.id, TextRules::dateText(day)));
        if (writes->execute() == 0)
            return;
        id = givenId(writes->runReturning(Sql::addExpenseGivingId(expense)),
                     "the new expense got no record id");
        if (!expense.participants.isEveryone())
            writeParticipants(*id, expense.participants);
        writes->setSql(Sql::Recurring::setRecord(recurring.id, TextRules::dateText(day), *id));
        writes->execute();
        note(HistoryEntry::made(QStringLiteral("add"), *id, QJsonValue::Null,
                                HistoryValues::expense(LoadedExpense::stored(*id, expense))));
    });
    return id;
}

HistoryEntry LedgerStore::restoreRecurring(const HistoryEntry& entry) {
    // The entry's after value names the expense; a delete entry has none, so its before value
    // does.
    const QJsonObject wrote = (entry.after.isNull() ? entry.before : entry.after).toObject();
    const std::optional<RecurringExpense> described = RecurringRules::fromValues(wrote);
    if (!described)
        throw QuillError(tr("操作 #%1 的固定支出无法读取，未做任何改动").arg(entry.id));
    const qlonglong id = described->id;
    const std::optional<RecurringExpense> now = recurringExpense(id);
    // The current state must equal the entry's after value exactly; any later change, pause or
    // removal makes the restore refuse.
    const auto unchanged = [&] {
        return now && RecurringRules::values(*now) == entry.after.toObject();
    };
    // A null after means the entry removed the expense: it is inserted again under its old id
    // unless that id is in use.
    if (entry.after.isNull()) {
        if (now)
            throw QuillError(tr("固定支出 #%1 已在账本中，未做任何改动").arg(id));
        writes->setSql(Sql::Recurring::addWithId(*described));
        writes->execute();
    } else if (!unchanged()) {
        throw QuillError(tr("固定支出 #%1 此后已有改动（或已删除），未做任何改动").arg(id));
    } else if (entry.before.isNull()) {
        writes->setSql(Sql::Recurring::remove(id));
        writes->execute();
    } else {
        const std::optional<RecurringExpense> back =
            RecurringRules::fromValues(entry.before.toObject());
        if (!back)
            throw QuillError(tr("操作 #%1 的固定支出无法读取，未做任何改动").arg(entry.id));
        RecurringExpense reverted = *back;
        reverted.id = id;
        writes->setSql(Sql::Recurring::change(reverted));
        writes->execute();
    }
    // The restore entry's before is the state the undone entry left, and its after is what the
    // store now holds, read back.
    const std::optional<RecurringExpense> after = recurringExpense(id);
    return note(HistoryEntry::made(
        QStringLiteral("restore"), id, entry.after,
        after ? QJsonValue(RecurringRules::values(*after)) : QJsonValue(QJsonValue::Null),
        entry.id));
}
