// The ledger's history: recording each change in the transaction that makes
// it, reading the entries, and taking an entry back.
#include "store/LedgerStore.h"

#include "core/QuillError.h"
#include "store/Dataset.h"
#include "store/Schema.h"

#include <QJsonArray>

namespace {

// Before or after as a statement binds it: an invalid QVariant for none.
QVariant textOf(const QJsonValue& values) {
    // An empty stored form binds as an invalid QVariant rather than as empty text, so "no values"
    // and "empty values" are not confused.
    const QByteArray text = HistoryValues::stored(values);
    return text.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(text));
}

// Columns are read by position, so the entry query's column order must match the order of
// HistoryEntry's fields.
HistoryEntry entryOf(const RowStore& rows, int row) {
    const auto text = [&](int column) { return rows.string(row, column); };
    const auto values = [&](int column) {
        const std::string_view cell = rows.text(row, column);
        // The values columns are decoded by HistoryValues::fromStored, the reverse of the stored
        // form textOf writes.
        return HistoryValues::fromStored(QByteArrayView(cell.data(), qsizetype(cell.size())));
    };
    const auto number = [&](int column) -> std::optional<qlonglong> {
        const QVariant value = rows.value(row, column);
        // Both SQL NULL and an invalid value give nullopt, so an absent record or restores id
        // stays empty instead of becoming 0.
        if (value.isNull() || !value.isValid())
            return std::nullopt;
        return value.toLongLong();
    };
    return {rows.value(row, 0).toLongLong(),
            text(1),
            text(2),
            number(3),
            text(4),
            values(5),
            values(6),
            number(7)};
}

bool same(const QVariant& a, const QVariant& b) {
    // Compares as text, with NULL equal only to NULL: a stored money of 12.5 matches a written
    // "12.5", but NULL never matches "".
    return a.isNull() == b.isNull() && a.toString() == b.toString();
}

// Whether the row holds what the values describe (its participants only
// where the values name them: a program that knows nothing of participants
// records none).
bool holds(const LoadedExpense& row, const QJsonObject& values) {
    // Every field must match: id as a number, the others as text through same.
    const LoadedExpense wrote = HistoryValues::expense(values);
    return row.id == wrote.id && same(row.name, wrote.name) && same(row.dateTime, wrote.dateTime) &&
           same(row.money, wrote.money) && same(row.item, wrote.item) &&
           same(row.remark, wrote.remark) &&
           (!values.contains(QLatin1String("for")) || row.participants == wrote.participants);
}

} // namespace

// Which tables are looked for depends on whether the ledger is the embedded file or a server.
bool LedgerStore::recordsHistory() {
    // Asked by every write.
    return tablesFound(Schema::historyTables(dataSource.kind() == DataSource::Kind::Embedded),
                       historyTablesFound);
}

void LedgerStore::requireHistory() {
    if (!recordsHistory())
        throw QuillError(tr("账本还没有操作记录的表：请先运行 quillmere-setup，"
                            "它只添加缺少的表，不改动已有的记录"));
}

namespace {
// SQLite's page cache for work on many rows: with the default 2 MiB, an
// import into a large ledger writes its index pages out to the log and reads
// them back over and over. The pages are only taken as the work needs them,
// and given back after it.
class LargerCache {
public:
    // Reads the current cache size. If no row comes back, before stays empty and nothing is
    // changed or put back. A negative size is taken by SQLite as KiB, so -16 * 1024 asks for 16
    // MiB.
    explicit LargerCache(Dataset& dataset) : dataset(dataset) {
        dataset.scan(Sql::Connection::cacheSize(), [&](const RowStore& rows, int row) {
            before = rows.value(row, 0).toLongLong();
        });
        if (before)
            set(-16 * 1024);
    }
    ~LargerCache() {
        if (!before)
            return;
        // Never thrown from here, maybe while the work's own error unwinds:
        // at worst the memory is held longer, and the connection works on.
        try {
            set(*before);
        } catch (...) {
        }
    }
    // Not copyable: a copy would put the old size back a second time.
    LargerCache(const LargerCache&) = delete;
    LargerCache& operator=(const LargerCache&) = delete;

private:
    void set(qlonglong size) {
        dataset.setSql(Sql::Connection::setCacheSize(size));
        dataset.execute();
    }
    Dataset& dataset;
    std::optional<qlonglong> before;
};
} // namespace

// Runs work in one transaction and keeps the history triggers out of it. It either wraps work
// between History::pause and History::resume, or, for many rows in the embedded file, drops the
// triggers and makes them again around work.
void LedgerStore::recorded(const std::function<void()>& work, Rows rows) {
    const bool history = recordsHistory();
    const bool sqlite = dataSource.kind() == DataSource::Kind::Embedded;
    // Created before the transaction and destroyed only when this method returns, so the larger
    // cache covers the whole write, trigger rebuilds included; only the embedded file gets it.
    std::optional<LargerCache> cache;
    if (sqlite && rows == Rows::Many)
        cache.emplace(*writes);
    // Without history tables there are no triggers to keep out, so work runs on its own.
    if (!history) {
        writes->atomically(work);
        return;
    }
    // A server, or a few rows in the file, pauses the triggers instead of dropping them.
    if (!sqlite || rows == Rows::Few) {
        writes->atomically([&] {
            writes->runReturning(Sql::History::pause(sqlite));
            work();
            writes->runReturning(Sql::History::resume(sqlite));
        });
        return;
    }
    // Dropped and made again inside the transaction, under the write lock:
    // no other program ever sees the ledger without them, and a transaction
    // cut short keeps them as they were.
    writes->atomically([&] {
        QList<Sql::History::Trigger> present;
        // Only triggers that exist are dropped and remembered, so a ledger that lacks some of them
        // is not given them afterwards.
        for (const Sql::History::Trigger& trigger : Sql::History::triggers(true)) {
            bool found = false;
            writes->scan(Sql::History::triggerCount(trigger.name, true),
                         [&](const RowStore& counted, int row) {
                             found = counted.value(row, 0).toLongLong() > 0;
                         });
            if (!found)
                continue;
            writes->setSql(Sql::History::dropTrigger(trigger.name));
            writes->execute();
            present.append(trigger);
        }
        work();
        // Made again only after work has run, so they never fire for its rows; a throw from work
        // skips this and leaves the transaction to undo the drops.
        for (const Sql::History::Trigger& trigger : std::as_const(present)) {
            for (const SqlStatement& statement : trigger.create) {
                writes->setSql(statement);
                writes->execute();
            }
        }
    });
}

// Without history tables the entry comes back unchanged and with no id. Otherwise it is stamped
// with the current time and the local author, inserted, and its new id is put in ownEntries, so
// takeOwnEntry for that id returns true once.
HistoryEntry LedgerStore::note(HistoryEntry entry) {
    if (!recordsHistory())
        return entry;
    entry.at = HistoryEntry::now();
    entry.by = HistoryEntry::localAuthor();
    const QVariant id = writes->runReturning(Sql::History::record(
        entry.at, entry.action, entry.record ? QVariant(*entry.record) : QVariant(), entry.by,
        textOf(entry.before), textOf(entry.after),
        entry.restores ? QVariant(*entry.restores) : QVariant()));
    entry.id = givenId(id, "the new history entry got no id");
    ownEntries.insert(entry.id);
    return entry;
}

bool LedgerStore::takeOwnEntry(qlonglong entry) {
    // True only the first time it is asked about an id this store noted.
    return ownEntries.remove(entry);
}

std::optional<qlonglong> LedgerStore::newestEntry() {
    if (!recordsHistory())
        return std::nullopt;
    // Stays 0 when the scan yields no row.
    qlonglong newest = 0;
    writes->scan(Sql::History::newestId(), [&](const RowStore& rows, int row) {
        newest = rows.value(row, 0).toLongLong();
    });
    return newest;
}

void LedgerStore::noteShows() {
    notingShows = true;
}

QList<HistoryEntry> LedgerStore::history(const HistoryFilter& filter, int limit) {
    QList<HistoryEntry> list;
    if (!recordsHistory())
        return list;
    // The server stops at the limit where it can tell which entries count;
    // a member is named inside the values, which only we read.
    QStringList actions;
    // An explicit action filter wins over deletedOnly, which reads both delete and restore
    // entries.
    if (filter.action)
        actions << *filter.action;
    else if (filter.deletedOnly)
        actions << QStringLiteral("delete") << QStringLiteral("restore");
    // With a member filter or deletedOnly, 0 is passed instead of the limit and the limit is
    // applied here. The member is named inside the values, and deletedOnly drops entries after the
    // query.
    const bool limitedBySql = !filter.member && !filter.deletedOnly;
    // A local type thrown only to stop the scan once the limit is reached; it is caught right
    // below and never leaves this method.
    struct Enough {};
    try {
        writes->scan(
            Sql::History::entries(actions, filter.from, filter.to, limitedBySql ? limit : 0),
            [&](const RowStore& rows, int row) {
                HistoryEntry entry = entryOf(rows, row);
                if (!filter.admits(entry))
                    return;
                list.append(std::move(entry));
                // The deleted rows are counted once those brought
                // back since are left out.
                if (!filter.deletedOnly && limit > 0 && list.size() >= limit)
                    throw Enough{};
            });
    } catch (const Enough&) {
    }
    // Keeps one entry per record, the first one the list holds, and skips entries with no record
    // and records now back in the ledger. For example, record 7 deleted twice and still absent is
    // listed once; if it is in the ledger again it is not listed.
    if (filter.deletedOnly) {
        QList<HistoryEntry> gone;
        QSet<qlonglong> seen;
        // Entries are moved out of list, which is not used after this.
        for (HistoryEntry& entry : list) {
            // The newest deletion of a record stands for it.
            if (!entry.record || seen.contains(*entry.record) || holdsExpense(*entry.record))
                continue;
            seen.insert(*entry.record);
            gone.append(std::move(entry));
            // Here the limit counts distinct records, after the skipped ones.
            if (limit > 0 && gone.size() >= limit)
                break;
        }
        return gone;
    }
    return list;
}

std::optional<HistoryEntry> LedgerStore::historyEntry(qlonglong id) {
    std::optional<HistoryEntry> found;
    if (!recordsHistory())
        return found;
    // An unknown id finds nothing, which restore turns into an error.
    writes->scan(Sql::History::entry(id),
                 [&](const RowStore& rows, int row) { found = entryOf(rows, row); });
    return found;
}

bool LedgerStore::holdsExpense(qlonglong id) {
    // The row alone: its participants are not asked for.
    bool found = false;
    // Any row at all means the expense is in the ledger.
    writes->scan(Sql::ledgerRow(id), [&](const RowStore&, int) { found = true; });
    return found;
}

QJsonObject LedgerStore::periodValues(qlonglong period) {
    QJsonObject values;
    // Scans every period and keeps the one whose id matches, passing column 4 and the raw text of
    // column 5 to HistoryValues::period. An unknown period gives an empty object.
    writes->scan(Sql::Periods::list(), [&](const RowStore& rows, int row) {
        if (rows.value(row, 0).toLongLong() != period)
            return;
        const std::string_view total = rows.text(row, 5);
        values = HistoryValues::period(period, rows.value(row, 4).toLongLong(),
                                       QString::fromUtf8(total.data(), qsizetype(total.size())));
    });
    return values;
}

// Requires history tables and an existing entry. Code changes always throw. Period entries go to
// restoreAudit, which runs its own recorded work. Each other subject runs inside recorded; a set
// of expenses uses Rows::Many.
HistoryEntry LedgerStore::restore(qlonglong id) {
    requireHistory();
    const std::optional<HistoryEntry> entry = historyEntry(id);
    if (!entry)
        throw QuillError(tr("操作记录中没有 #%1").arg(id));
    HistoryEntry done;
    switch (HistoryValues::subjectOf(*entry)) {
    case HistorySubject::Code:
        throw QuillError(tr("授权码的修改不能恢复：操作记录从不保存授权码"));
    case HistorySubject::Period:
        return restoreAudit(*entry);
    case HistorySubject::Expense:
        recorded([&] { done = restoreExpense(*entry); });
        break;
    case HistorySubject::Expenses:
        recorded([&] { done = restoreExpenses(*entry); }, Rows::Many);
        break;
    case HistorySubject::Reimbursement:
        // The participant and recurring tables are checked before the transaction starts, so a
        // missing table fails before anything is written.
        requireParticipantTables();
        recorded([&] { done = restoreReimbursement(*entry); });
        break;
    case HistorySubject::Member:
        recorded([&] { done = restoreMember(*entry); });
        break;
    case HistorySubject::Recurring:
        requireRecurringTables();
        recorded([&] { done = restoreRecurring(*entry); });
        break;
    }
    return done;
}

// Refuses when the id is already in the ledger or archived, so the insert never collides with an
// existing row. Participants are written only when the values name them and they are not everyone.
void LedgerStore::bringBack(const QJsonObject& values) {
    const LoadedExpense back = HistoryValues::expense(values);
    if (expense(back.id))
        throw QuillError(tr("记录 #%1 已在账本中，未做任何改动").arg(back.id));
    bool archived = false;
    writes->scan(Sql::Restore::archivedCount(back.id), [&](const RowStore& rows, int row) {
        archived = rows.value(row, 0).toLongLong() > 0;
    });
    if (archived)
        throw QuillError(tr("记录 #%1 已审核归档，未做任何改动").arg(back.id));
    writes->setSql(Sql::Restore::addExpense(back));
    writes->execute();
    if (values.contains(QLatin1String("for")) && !back.participants.isEveryone()) {
        requireParticipantTables();
        writeParticipants(back.id, back.participants);
    }
}

// The case depends on which side is null. An after of null was a deletion, so the row is added
// back. A before of null was an addition, so the row is removed. With both sides present the row
// is set back to before. Outside the bring-back case, the row must still hold exactly what after
// describes, or nothing changes.
HistoryEntry LedgerStore::restoreExpense(const HistoryEntry& entry) {
    // A missing record id becomes 0.
    const qlonglong id = entry.record.value_or(0);
    // The restore entry's after is the original entry's before. Its before is filled below with
    // the row as it stood before the restore, and stays null after a bring-back.
    HistoryEntry restore =
        HistoryEntry::made(QStringLiteral("restore"), id, QJsonValue::Null, entry.before, entry.id);
    if (entry.after.isNull()) {
        bringBack(entry.before.toObject());
        return note(restore);
    }
    const std::optional<LoadedExpense> now = expense(id);
    if (!now || !holds(*now, entry.after.toObject()))
        throw QuillError(tr("记录 #%1 此后已有改动（或已删除、已审核），未做任何改动").arg(id));
    if (entry.before.isNull()) {
        writes->setSql(Sql::Restore::removeExpense(*now));
        writes->execute();
        // Share rows are removed with the row only when the participant tables exist.
        if (recordsParticipants()) {
            writes->setSql(Sql::Shares::remove(id));
            writes->execute();
        }
    } else {
        const LoadedExpense back = HistoryValues::expense(entry.before.toObject());
        writes->setSql(Sql::Restore::changeExpense(*now, back));
        writes->execute();
        // Participants are written again only when before named them and they differ from the
        // current ones.
        if (entry.before.toObject().contains(QLatin1String("for")) &&
            back.participants != now->participants) {
            requireParticipantTables();
            writeParticipants(id, back.participants);
        }
    }
    restore.before = HistoryValues::expense(*now);
    return note(restore);
}

// Works like restoreExpense for a set of rows: a null after brings each row back; otherwise every
// added row must be unchanged, and then all of them are removed. Any throw ends the transaction
// recorded started.
HistoryEntry LedgerStore::restoreExpenses(const HistoryEntry& entry) {
    HistoryEntry restore =
        HistoryEntry::made(QStringLiteral("restore"), {}, QJsonValue::Null, entry.before, entry.id);
    if (entry.after.isNull()) {
        for (const QJsonValue& values : entry.before.toArray())
            bringBack(values.toObject());
        return note(restore);
    }
    // The rows the entry added, as they are now, in record id order.
    QList<LoadedExpense> rows;
    const QString changed = tr("这些记录此后已有改动（或已删除、已审核），未做任何改动");
    // An array lists each added row. Otherwise after describes the imported rows by id ranges, and
    // it is checked by building that description again from the rows now in those ranges.
    if (entry.after.isArray()) {
        for (const QJsonValue& values : entry.after.toArray()) {
            const std::optional<LoadedExpense> now =
                expense(values.toObject().value(QLatin1String("id")).toInteger());
            if (!now || !holds(*now, values.toObject()))
                throw QuillError(changed);
            rows.append(*now);
        }
    } else {
        const QJsonObject added = entry.after.toObject();
        // The participants of every row are read once, before the ranges are scanned.
        const QHash<qlonglong, Participants> participants = participantsBy(Sql::Shares::all());
        HistoryValues::ImportedRows found;
        for (const auto& [first, last] : HistoryValues::ImportedRows::ranges(added)) {
            writes->scan(Sql::Restore::ledgerRowsBetween(first, last),
                         [&](const RowStore& stored, int row) {
                             const qlonglong id = stored.value(row, 0).toLongLong();
                             LoadedExpense now{id,
                                               stored.value(row, 1),
                                               stored.value(row, 2),
                                               stored.value(row, 3),
                                               stored.value(row, 4),
                                               stored.value(row, 5),
                                               participants.value(id)};
                             found.add(now);
                             rows.append(now);
                         });
        }
        // Any row added, removed or changed in the ranges since then makes the rebuilt description
        // differ.
        if (found.values() != added)
            throw QuillError(changed);
    }
    QJsonArray removed;
    for (const LoadedExpense& row : std::as_const(rows)) {
        writes->setSql(Sql::Restore::removeExpense(row));
        // A delete that removes anything but exactly one row counts as a change since the check.
        if (writes->execute() != 1)
            throw QuillError(changed);
        if (!row.participants.isEveryone()) {
            writes->setSql(Sql::Shares::remove(row.id));
            writes->execute();
        }
        // The removed rows become the restore entry's before, so restoring that entry adds them
        // back.
        removed.append(HistoryValues::expense(row));
    }
    restore.before = removed;
    return note(restore);
}

// Only additions and deletions can be taken back; an entry with both sides set throws. A deleted
// reimbursement is added back only if its id has no row; an added one is removed only if
// removeReimbursement matches a row.
HistoryEntry LedgerStore::restoreReimbursement(const HistoryEntry& entry) {
    HistoryEntry restore = HistoryEntry::made(QStringLiteral("restore"), entry.record, entry.after,
                                              entry.before, entry.id);
    if (!entry.before.isNull() && !entry.after.isNull())
        throw QuillError(tr("这项操作不能恢复"));
    if (entry.after.isNull()) {
        const Reimbursement back = HistoryValues::reimbursement(entry.before.toObject());
        bool taken = false;
        writes->scan(Sql::Reimbursements::periodOf(back.id),
                     [&](const RowStore&, int) { taken = true; });
        if (taken)
            throw QuillError(tr("还款 #%1 仍在账上，未做任何改动").arg(back.id));
        writes->setSql(Sql::Restore::addReimbursement(back));
        writes->execute();
        return note(restore);
    }
    const Reimbursement added = HistoryValues::reimbursement(entry.after.toObject());
    writes->setSql(Sql::Restore::removeReimbursement(added));
    if (writes->execute() == 0)
        throw QuillError(
            tr("还款 #%1 此后已有改动（或已删除、已审核），未做任何改动").arg(added.id));
    return note(restore);
}

// An after of null was a removal, so the name is added back unless it is already a member.
// Otherwise the name is deleted, and a delete that touches no row means it is already gone.
HistoryEntry LedgerStore::restoreMember(const HistoryEntry& entry) {
    HistoryEntry restore =
        HistoryEntry::made(QStringLiteral("restore"), {}, entry.after, entry.before, entry.id);
    if (entry.after.isNull()) {
        const QString name = entry.before.toObject().value(QLatin1String("name")).toString();
        if (participantsOfTable().contains(name))
            throw QuillError(tr("%1 已是成员，未做任何改动").arg(name));
        writes->setSql(Sql::addMember(name));
        writes->execute();
        return note(restore);
    }
    const QString name = entry.after.toObject().value(QLatin1String("name")).toString();
    writes->setSql(Sql::tableDeleteOne(QStringLiteral("xmb"), {QStringLiteral("xingming")}, {name},
                                       dataSource.kind() == DataSource::Kind::Embedded));
    if (writes->execute() == 0)
        throw QuillError(tr("%1 已不是成员，未做任何改动").arg(name));
    return note(restore);
}

// An undone audit cannot be restored. Otherwise the ledger and archive datasets are closed before
// the period is reopened, and the work runs as Rows::Many.
HistoryEntry LedgerStore::restoreAudit(const HistoryEntry& entry) {
    if (entry.after.isNull())
        throw QuillError(tr("撤销审核不能恢复：请重新审核"));
    // The period id comes from the after values; a missing key gives 0.
    const qlonglong period = entry.after.toObject().value(QLatin1String("period")).toInteger();
    ledger->close();
    archive->close();
    HistoryEntry done;
    recorded([&] {
        reopenPeriod(period);
        done = note(HistoryEntry::made(QStringLiteral("restore"), period, entry.after,
                                       QJsonValue::Null, entry.id));
    }, Rows::Many);
    return done;
}
