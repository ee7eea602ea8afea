// Recurring expenses: keeping them, and adding each occurrence exactly once
// however many programs add them at the same moment.
#include "store/LedgerStore.h"

#include "core/QuillError.h"
#include "core/TextRules.h"
#include "store/Dataset.h"
#include "store/Schema.h"

#include <algorithm>

namespace {

QString cellText(const RowStore& rows, int row, int column) {
    const std::string_view text = rows.text(row, column);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString dayKey(const QDate& day) {
    return day.toString(Qt::ISODate);
}

// A row of Sql::Recurring::all(). A row some other program wrote badly
// (a rule or a day that cannot be read) is left out: it adds nothing.
std::optional<RecurringExpense> recurringOf(const RowStore& rows, int row) {
    enum { Id, Name, Amount, Item, Info, ForWhom, Rule, First, Last, Paused };
    RecurringExpense recurring;
    recurring.id = rows.value(row, Id).toLongLong();
    recurring.expense.name = cellText(rows, row, Name);
    recurring.expense.amount = cellText(rows, row, Amount);
    recurring.expense.item = cellText(rows, row, Item);
    recurring.expense.remark = cellText(rows, row, Info);
    const ParticipantRules::Read participants =
        ParticipantRules::fromText(cellText(rows, row, ForWhom));
    const std::optional<RecurrenceRule> rule = RecurringRules::ruleFromKey(cellText(rows, row, Rule));
    recurring.first = QDate::fromString(cellText(rows, row, First), Qt::ISODate);
    if (!participants.participants || !rule || !recurring.first.isValid())
        return std::nullopt;
    recurring.expense.participants = *participants.participants;
    recurring.rule = *rule;
    if (const QString last = cellText(rows, row, Last); !last.isEmpty()) {
        recurring.last = QDate::fromString(last, Qt::ISODate);
        if (!recurring.last->isValid())
            return std::nullopt;
    }
    recurring.paused = rows.value(row, Paused).toInt() != 0;
    return recurring;
}

} // namespace

bool LedgerStore::recordsRecurring() {
    for (const QString& table : Schema::recurringTables) {
        if (!writes->hasTable(table))
            return false;
    }
    return true;
}

void LedgerStore::requireRecurringTables() {
    if (!recordsRecurring())
        throw QuillError(tr("账本还没有固定支出的表：请先运行 quillmere-setup，"
                            "它只添加缺少的表，不改动已有的记录"));
}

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

std::optional<RecurringExpense> LedgerStore::recurringExpense(qlonglong id) {
    std::optional<RecurringExpense> found;
    if (!recordsRecurring())
        return found;
    writes->scan(Sql::Recurring::one(id),
                 [&](const RowStore& rows, int row) { found = recurringOf(rows, row); });
    return found;
}

QSet<QDate> LedgerStore::handledOccurrences(qlonglong id) {
    QSet<QDate> days;
    if (!recordsRecurring())
        return days;
    writes->scan(Sql::Recurring::handledOf(id), [&](const RowStore& rows, int row) {
        days.insert(QDate::fromString(cellText(rows, row, 1), Qt::ISODate));
    });
    return days;
}

void LedgerStore::noteRecurring(const QString& action, qlonglong id, const QJsonValue& before) {
    const std::optional<RecurringExpense> now = recurringExpense(id);
    note(HistoryEntry::made(action, id, before,
                            now ? QJsonValue(RecurringRules::values(*now))
                                : QJsonValue(QJsonValue::Null)));
}

qlonglong LedgerStore::addRecurring(const RecurringExpense& recurring) {
    requireRecurringTables();
    qlonglong id = 0;
    recorded([&] {
        const QVariant added = writes->runReturning(Sql::Recurring::add(recurring));
        if (!added.isValid())
            throw QuillError(QStringLiteral("the new recurring expense got no id"));
        id = added.toLongLong();
        noteRecurring(QStringLiteral("recurring-add"), id, QJsonValue::Null);
    });
    return id;
}

void LedgerStore::passOver(const RecurringExpense& recurring, const QDate& last) {
    // Handled for good, without a record.
    const QSet<QDate> handled = handledOccurrences(recurring.id);
    for (const QDate& day : RecurringRules::dueThrough(recurring, last)) {
        if (handled.contains(day))
            continue;
        writes->setSql(Sql::Recurring::claim(recurring.id, dayKey(day)));
        writes->execute();
    }
}

bool LedgerStore::changeRecurring(const RecurringExpense& recurring,
                                  const std::optional<QDate>& passOverBefore) {
    requireRecurringTables();
    bool changed = false;
    recorded([&] {
        const std::optional<RecurringExpense> before = recurringExpense(recurring.id);
        if (!before)
            return;
        // Pausing and resuming are steps of their own.
        RecurringExpense changedTo = recurring;
        changedTo.paused = before->paused;
        writes->setSql(Sql::Recurring::change(changedTo));
        changed = writes->execute() > 0;
        if (changed && passOverBefore)
            passOver(changedTo, passOverBefore->addDays(-1));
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
        if (!catchUp)
            passOver(*before, today);
        noteRecurring(QStringLiteral("recurring-resume"), id, RecurringRules::values(*before));
    });
    return resumed;
}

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
    if (std::none_of(all.cbegin(), all.cend(),
                     [](const RecurringExpense& one) { return !one.paused; }))
        return due;
    QHash<qlonglong, QSet<QDate>> handled;
    writes->scan(Sql::Recurring::handled(), [&](const RowStore& rows, int row) {
        handled[rows.value(row, 0).toLongLong()].insert(
            QDate::fromString(cellText(rows, row, 1), Qt::ISODate));
    });
    for (const RecurringExpense& recurring : all) {
        if (recurring.paused)
            continue;
        const QSet<QDate> done = handled.value(recurring.id);
        for (const QDate& day : RecurringRules::dueThrough(recurring, until)) {
            if (!done.contains(day))
                due.append({recurring, day});
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
    });
    return due;
}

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
        writes->setSql(Sql::Recurring::claim(recurring.id, dayKey(day)));
        if (writes->execute() == 0)
            return;
        id = writes->runReturning(Sql::addExpenseGivingId(expense)).toLongLong();
        if (!*id)
            throw QuillError(QStringLiteral("the new expense got no record id"));
        if (!expense.participants.isEveryone())
            writeParticipants(*id, expense.participants);
        writes->setSql(Sql::Recurring::setRecord(recurring.id, dayKey(day), *id));
        writes->execute();
        note(HistoryEntry::made(QStringLiteral("add"), *id, QJsonValue::Null,
                                HistoryValues::expense(LoadedExpense::stored(*id, expense))));
    });
    return id;
}

HistoryEntry LedgerStore::restoreRecurring(const HistoryEntry& entry) {
    const QJsonObject wrote = (entry.after.isNull() ? entry.before : entry.after).toObject();
    const std::optional<RecurringExpense> described = RecurringRules::fromValues(wrote);
    if (!described)
        throw QuillError(tr("操作 #%1 的固定支出无法读取，未做任何改动").arg(entry.id));
    const qlonglong id = described->id;
    const std::optional<RecurringExpense> now = recurringExpense(id);
    const auto unchanged = [&] {
        return now && RecurringRules::values(*now) == entry.after.toObject();
    };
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
    const std::optional<RecurringExpense> after = recurringExpense(id);
    return note(HistoryEntry::made(
        QStringLiteral("restore"), id, entry.after,
        after ? QJsonValue(RecurringRules::values(*after)) : QJsonValue(QJsonValue::Null),
        entry.id));
}
