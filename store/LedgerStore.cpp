/*
 * Wraps the ledger database behind one object. Three Datasets feed grid models for the open
 * ledger, the archive and the members, one reads the stored password, and writes runs every other
 * statement, scans and changes alike. Each change runs as a callback of recorded, which groups its
 * statements in one transaction with the history entry the callback notes. Tables that setup adds
 * later, for participants, periods and reimbursements, are looked up in the catalog before use:
 * without them reads return less, and writes that need them throw. An audit moves the ledger's
 * rows into the archive, under a new period with its settlement plan when the period tables exist,
 * and undoAudit moves the newest period back.
 */
#include "store/LedgerStore.h"

#include "store/Dataset.h"
#include "store/DatasetModel.h"
#include "core/InstallFolder.h"
#include "store/LedgerCheck.h"
#include "store/PgReader.h"
#include "store/MoneySum.h"
#include "core/PasswordHash.h"
#include "core/QuillError.h"
#include "store/Schema.h"
#include "core/TextRules.h"
#include "settlement/PlanText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The first ten characters: the day of a yyyy-MM-dd HH:mm:ss text; a shorter text comes back
// whole.
QString dayOf(const QString& dateTime) {
    return dateTime.left(10);
}

// Columns of a ledger or archive row as the statements select them.
enum LedgerColumn { IdColumn, NameColumn, DateColumn, MoneyColumn, ItemColumn, RemarkColumn };

// A compact JSON array of the plan's member names in plan order, stored with a period;
// auditedParticipants reads it back in the same order.
QString namesJson(const SettlementPlan& plan) {
    QJsonArray names;
    for (const SettlementPlan::Member& member : plan.members())
        names.append(member.name);
    return QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact));
}

// A member filter wins over the order, and with only one of the two days set both are ignored:
// member with both days, member alone, both days, then the chosen order.
SqlStatement statementOf(const LedgerFilter& filter) {
    using Order = LedgerFilter::Order;
    const auto& [member, from, to, order] = filter;
    if (member && from && to)
        return Sql::ledgerOfMemberBetweenDays(*member, *from, *to);
    if (member)
        return Sql::ledgerOfMember(*member);
    if (from && to)
        return Sql::ledgerBetweenDays(*from, *to);
    switch (order) {
    case Order::NewestFirst:
        return Sql::ledgerNewestFirst();
    case Order::OldestFirst:
        return Sql::ledgerOldestFirst();
    // Stored, like any value not listed, ends in the stored order below.
    case Order::Stored:
        break;
    }
    return Sql::ledgerInStoredOrder();
}

} // namespace

// Every dataset shares one data source and keeps the name given here. Each grid model reads its
// dataset, and the lock wait of each dataset datasets() returns is passed on as this object's
// waitingForLock.
LedgerStore::LedgerStore(const DataSource& source, QObject* parent)
    : QObject(parent), dataSource(source) {
    setObjectName(QStringLiteral("LedgerStore"));
    ledger = new Dataset(QStringLiteral("ADOQuery1"), dataSource, this);
    archive = new Dataset(QStringLiteral("ADOQuery2"), dataSource, this);
    passwords = new Dataset(QStringLiteral("ADOQuery3"), dataSource, this);
    memberCursor = new Dataset(QStringLiteral("ADOTable1"), dataSource, this);
    writes = new Dataset(QStringLiteral("LedgerWrites"), dataSource, this);
    // The member cursor reads a table rather than a statement; the archive starts in stored order
    // until showArchive sets oldest first.
    memberCursor->setTable(QStringLiteral("xmb"), {QStringLiteral("xingming")});
    archive->setSql(Sql::archiveInStoredOrder());
    ledgerGrid = new DatasetModel(*ledger, this);
    archiveGrid = new DatasetModel(*archive, this);
    memberGrid = new DatasetModel(*memberCursor, this);
    for (Dataset* dataset : datasets())
        connect(dataset, &Dataset::waitingForLock, this, &LedgerStore::waitingForLock);
}

// A source without server reads is left alone.
void LedgerStore::prepareReads() {
    if (dataSource.serverReads())
        PgReader::prepare(*dataSource.serverReads());
}

void LedgerStore::requireWindowParts() {
    LedgerCheck::requireWindowParts(dataSource, *passwords);
}

void LedgerStore::showLedger(const LedgerFilter& filter, RowsWanted wanted) {
    showLedger(statementOf(filter), wanted);
}

void LedgerStore::showLedger(const SqlStatement& statement, RowsWanted wanted) {
    // Read before the rows: an entry it misses is one the rows may miss too.
    // Should it fail, the rows are shown all the same, and a change already
    // shown may be announced once more.
    if (notingShows) {
        // Errors are swallowed here: the rows are still shown, and newestShown keeps its older
        // value.
        try {
            if (const std::optional<qlonglong> newest = newestEntry())
                newestShown = newest;
        } catch (const QuillError&) {
        }
    }
    ledger->setSql(statement); // closes what the grid showed
    // The rows' participants too, before the rows: on the server a grid that
    // holds more rows than it fetched keeps its reading connection, and a
    // read after it would need a connection of its own.
    try {
        participantsOfShow = ledgerParticipantsNow();
    } catch (const QuillError&) {
        participantsOfShow.reset(); // asked again when the rows are shown
    }
    ledger->open(wanted);
}

// Shows the current statement again and puts the current row back: on record when it is still held
// and found, else on row keep when it is above 0. Nothing happens when no statement was shown.
void LedgerStore::showLedgerAgain(int keep, std::optional<qlonglong> record) {
    const SqlStatement shown = ledger->sql();
    if (shown.isEmpty())
        return;
    showLedger(shown);
    if (ledger->isEmpty())
        return;
    const int idColumn = ledger->fieldIndex(QStringLiteral("idon"));
    // A record that is gone is not looked for through every row.
    if (record && idColumn >= 0 && holdsExpense(*record)) {
        // The id column's raw text is compared with the record's decimal digits: record 42 matches
        // a cell holding exactly 42.
        const QByteArray id = QByteArray::number(*record);
        const std::string_view wanted(id.constData(), std::size_t(id.size()));
        // Rows are fetched in batches as the search passes the fetched ones, and the search ends
        // when no more can be fetched.
        for (int row = 0;; ++row) {
            if (row >= ledger->fetchedRowCount()) {
                if (!ledger->canFetchMore())
                    break;
                ledger->fetchMore();
                continue;
            }
            if (ledger->textAt(row, idColumn) == wanted) {
                ledger->setCurrentRow(row);
                return;
            }
        }
    }
    if (keep > 0)
        ledger->setCurrentRow(keep);
}

// Sums the money of the rows the ledger dataset holds, as moneySum counts them.
double LedgerStore::sumOfShownRows() {
    return moneySum(*ledger);
}

// An invalid value means the insert gave back no id; the English text passed in becomes the error.
qlonglong LedgerStore::givenId(const QVariant& id, const char* missing) {
    if (!id.isValid())
        throw QuillError(QString::fromLatin1(missing));
    return id.toLongLong();
}

// Participant tables are needed only for an expense that names its participants, and are checked
// before the transaction starts. The row, its participants and the add entry are written in one
// recorded step.
qlonglong LedgerStore::addExpense(const Expense& expense) {
    if (!expense.participants.isEveryone())
        requireParticipantTables();
    qlonglong id = 0;
    recorded([&] {
        id = givenId(writes->runReturning(Sql::addExpenseGivingId(expense)), "the new expense got no record id");
        if (!expense.participants.isEveryone())
            writeParticipants(id, expense.participants);
        note(HistoryEntry::made(
            QStringLiteral("add"), id, QJsonValue::Null,
            HistoryValues::expense(LoadedExpense::stored(id, expense))));
    });
    return id;
}

// Empty when the ledger has no such row. Participants come from a second read; an expense with
// none recorded gets a default Participants, which stands for everyone.
std::optional<LoadedExpense> LedgerStore::expense(qlonglong id) {
    std::optional<LoadedExpense> found;
    writes->scan(Sql::ledgerRow(id), [&](const RowStore& rows, int row) {
        found = LoadedExpense{id,
                              rows.value(row, NameColumn),
                              rows.value(row, DateColumn),
                              rows.value(row, MoneyColumn),
                              rows.value(row, ItemColumn),
                              rows.value(row, RemarkColumn)};
    });
    if (found)
        found->participants = participantsBy(Sql::Shares::ofExpense(id)).value(id);
    return found;
}

LedgerStore::Change LedgerStore::changeExpense(const LoadedExpense& loaded,
                                               const Expense& now) {
    // The change statement is built from the values as loaded, so it changes no row once another
    // program has changed or removed it.
    const SqlStatement change =
        Sql::changeExpense(loaded, now.name, now.dateTime, now.amount, now.item, now.remark);
    // Another computer changed the row meanwhile, or deleted or audited it.
    const auto notMade = [&] {
        return expense(loaded.id) ? Change::ChangedElsewhere : Change::Gone;
    };
    // Only a real change of participants needs the participant tables.
    const bool newParticipants = now.participants != loaded.participants;
    if (newParticipants)
        requireParticipantTables();
    Change outcome = Change::Made;
    recorded([&] {
        // What the row's participants are now, which a change of the
        // other values keeps.
        LoadedExpense before = loaded;
        before.participants = participantsBy(Sql::Shares::ofExpense(loaded.id)).value(loaded.id);
        writes->setSql(change);
        // No row changed: notMade reads the row again to tell a changed row from a gone one.
        if (writes->execute() == 0) {
            outcome = notMade();
            return;
        }
        Expense after = now;
        // Unchanged participants are not rewritten; the ones read at the start go into the after
        // value, so both sides of the entry agree.
        if (newParticipants)
            writeParticipants(loaded.id, now.participants);
        else
            after.participants = before.participants;
        note(HistoryEntry::made(QStringLiteral("change"), loaded.id,
                                HistoryValues::expense(before),
                                HistoryValues::expense(LoadedExpense::stored(loaded.id, after))));
    });
    return outcome;
}

// The row is read before the delete for the history entry; a delete that matches no row, or a row
// that could not be read first, leaves no entry.
bool LedgerStore::removeExpense(const QString& name, qlonglong id) {
    bool removed = false;
    recorded([&] {
        const std::optional<LoadedExpense> row = expense(id);
        writes->setSql(Sql::deleteExpense(name, id));
        removed = writes->execute() > 0;
        if (!removed || !row)
            return;
        // Share rows are removed only where the participant tables exist.
        if (recordsParticipants()) {
            writes->setSql(Sql::Shares::remove(id));
            writes->execute();
        }
        note(HistoryEntry::made(QStringLiteral("delete"), id, HistoryValues::expense(*row)));
    });
    return removed;
}

// found is the caller's cache flag, set once every table is found; a missing table returns false
// and leaves it unset.
bool LedgerStore::tablesFound(const QStringList& tables, bool& found) {
    // Setup only ever adds tables, so once they are there the catalog need
    // not be asked again; until then it is, so a ledger completed by setup
    // meanwhile is seen.
    if (found)
        return true;
    for (const QString& table : tables) {
        if (!writes->hasTable(table))
            return false;
    }
    found = true;
    return true;
}

bool LedgerStore::recordsParticipants() {
    // Asked by every plan, show and delete.
    return tablesFound(Schema::participantTables, participantTablesFound);
}

void LedgerStore::requireParticipantTables() {
    if (!recordsParticipants())
        throw QuillError(tr("账本还没有记录分摊和还款的表：请先运行 quillmere-setup，"
                            "它只添加缺少的表，不改动已有的记录"));
}

// Groups the rows of statement by record id, each row one part in the order the rows come; the
// Position column is not read. The first part of each record sets its mode: a share makes it
// Shares, else an amount makes it Amounts, else Evenly. Parts A with share 2 and B with share 1
// give Shares with values 2 and 1.
QHash<qlonglong, Participants> LedgerStore::participantsBy(const SqlStatement& statement) {
    QHash<qlonglong, Participants> found;
    if (!recordsParticipants())
        return found;
    enum { Id, Position, Name, Share, Amount };
    writes->scan(statement, [&](const RowStore& rows, int row) {
        Participants& participants = found[rows.value(row, Id).toLongLong()];
        Participants::Part part{rows.string(row, Name), {}};
        Participants::Mode mode = Participants::Mode::Evenly;
        if (const QVariant share = rows.value(row, Share); !share.isNull()) {
            mode = Participants::Mode::Shares;
            part.value = share.toString();
        } else if (const QVariant amount = rows.value(row, Amount); !amount.isNull()) {
            mode = Participants::Mode::Amounts;
            part.value = amount.toString();
        }
        if (participants.parts.isEmpty())
            participants.mode = mode;
        participants.parts.append(part);
    });
    return found;
}

// The participants read by showLedger serve one call only: exchange empties the cache, so later
// calls read them anew.
QHash<qlonglong, Participants> LedgerStore::ledgerParticipants() {
    if (participantsOfShow)
        return *std::exchange(participantsOfShow, std::nullopt);
    return ledgerParticipantsNow();
}

QHash<qlonglong, Participants> LedgerStore::ledgerParticipantsNow() {
    return participantsBy(Sql::Shares::ofLedger(std::nullopt, std::nullopt));
}

// Replaces the record's parts: its share rows are deleted, then each part is added with its index
// as position. The mode picks the column: share for Shares, amount for Amounts, neither for
// Evenly. Callers run it inside their recorded step.
void LedgerStore::writeParticipants(qlonglong id, const Participants& participants) {
    writes->setSql(Sql::Shares::remove(id));
    writes->execute();
    for (qsizetype i = 0; i < participants.parts.size(); ++i) {
        const Participants::Part& part = participants.parts[i];
        const bool shares = participants.mode == Participants::Mode::Shares;
        const bool amounts = participants.mode == Participants::Mode::Amounts;
        writes->setSql(Sql::Shares::add(id, int(i), part.name,
                                        shares ? QVariant(part.value) : QVariant(),
                                        amounts ? QVariant(part.value) : QVariant()));
        writes->execute();
    }
}

// Columns 0 to 5 fill the reimbursement's fields in that order.
QList<Reimbursement> LedgerStore::reimbursementsBy(const SqlStatement& statement) {
    QList<Reimbursement> list;
    if (!recordsParticipants())
        return list;
    writes->scan(statement, [&](const RowStore& rows, int row) {
        list.append({rows.value(row, 0).toLongLong(), rows.string(row, 1),
                     rows.string(row, 2), rows.string(row, 3), rows.string(row, 4),
                     rows.string(row, 5)});
    });
    return list;
}

// The stored copy carries the new id into the history entry.
qlonglong LedgerStore::addReimbursement(const Reimbursement& reimbursement) {
    requireParticipantTables();
    qlonglong id = 0;
    recorded([&] {
        id = givenId(writes->runReturning(Sql::Reimbursements::add(reimbursement)),
                     "the new reimbursement got no id");
        Reimbursement stored = reimbursement;
        stored.id = id;
        note(HistoryEntry::made(QStringLiteral("pay"), id, QJsonValue::Null,
                                HistoryValues::reimbursement(stored)));
    });
    return id;
}

QList<Reimbursement> LedgerStore::reimbursements(const std::optional<QDate>& from,
                                                 const std::optional<QDate>& to) {
    return reimbursementsBy(Sql::Reimbursements::open(from, to));
}

QList<Reimbursement> LedgerStore::periodReimbursements(qlonglong period,
                                                       const std::optional<QDate>& from,
                                                       const std::optional<QDate>& to) {
    if (period == 0)
        return {}; // the older records came before reimbursements
    return reimbursementsBy(Sql::Reimbursements::ofPeriod(period, from, to));
}

// The open reimbursement is looked up first for the history entry; when none of them has the id, a
// removed row leaves no entry.
LedgerStore::Removal LedgerStore::removeReimbursement(qlonglong id) {
    requireParticipantTables();
    Removal removal = Removal::Removed;
    recorded([&] {
        std::optional<Reimbursement> open;
        for (const Reimbursement& one : reimbursements())
            if (one.id == id)
                open = one;
        writes->setSql(Sql::Reimbursements::remove(id));
        if (writes->execute() > 0) {
            if (open)
                note(HistoryEntry::made(QStringLiteral("unpay"), id,
                                        HistoryValues::reimbursement(*open)));
            return;
        }
        // Nothing removed: the id is Audited when a period still holds it, else Missing.
        bool found = false;
        writes->scan(Sql::Reimbursements::periodOf(id),
                     [&](const RowStore&, int) { found = true; });
        removal = found ? Removal::Audited : Removal::Missing;
    });
    return removal;
}

bool LedgerStore::forEachExpense(const ExpenseSelection& selection,
                                 const std::function<bool(const RecordedExpense&)>& each) {
    return forEachStoredExpense(selection,
                                [&](const StoredExpense& row) { return each(row.decoded()); });
}

// Calls each for every row of the selection, with participants attached; returns false when each
// returned false and stopped the scan, true when all rows were visited.
bool LedgerStore::forEachStoredExpense(const ExpenseSelection& selection,
                                       const StoredExpenseVisitor& each) {
    SqlStatement statement;
    switch (selection.from) {
    // Shown repeats whatever the ledger grid last showed, or the ledger in stored order when
    // nothing was shown.
    case ExpenseSelection::From::Shown:
        statement = ledger->sql();
        if (statement.isEmpty())
            statement = Sql::ledgerInStoredOrder();
        break;
    case ExpenseSelection::From::Ledger:
    case ExpenseSelection::From::Archive:
        statement = Sql::expensesOf(selection.from == ExpenseSelection::From::Archive,
                                           selection.name, selection.first, selection.last,
                                           selection.newestFirst);
        break;
    case ExpenseSelection::From::Period:
        // Period 0 means the rows archived without a period; when the period tables are missing,
        // that is the whole archive, oldest first.
        statement = selection.period != 0 ? Sql::Periods::archivedRows(selection.period)
                    : recordsPeriods()    ? Sql::Periods::archivedRowsOfNoPeriod()
                                          : Sql::archiveOldestFirst();
        break;
    }
    // Few expenses name their participants: they are read first, by record id.
    const QHash<qlonglong, Participants> participants = participantsBy(Sql::Shares::all());
    const Participants everyone;
    // The scan's callback returns nothing, so a visitor's false is thrown as Stopped to end the
    // scan and caught below.
    struct Stopped {};
    try {
        writes->scan(statement, [&](const RowStore& rows, int row) {
            const qlonglong id = rows.value(row, IdColumn).toLongLong();
            const auto named = participants.constFind(id);
            const StoredExpense expense{id,
                                        rows.text(row, NameColumn),
                                        rows.text(row, DateColumn),
                                        rows.text(row, MoneyColumn),
                                        rows.text(row, ItemColumn),
                                        rows.text(row, RemarkColumn),
                                        named == participants.cend() ? everyone : *named};
            // A period's SQL takes no conditions: its rows are filtered as they pass.
            if (selection.from == ExpenseSelection::From::Period &&
                !selection.admits(expense.decoded().expense))
                return;
            if (!each(expense))
                throw Stopped{};
        });
    } catch (const Stopped&) {
        return false;
    }
    return true;
}

// Adds the expenses next fills in, until it returns false, in one recorded step, and returns how
// many were added.
qlonglong LedgerStore::addExpenses(const std::function<bool(Expense& expense)>& next) {
    qlonglong added = 0;
    // The import is one entry: its rows' ids and a digest of their values.
    const bool history = recordsHistory();
    recorded([&] {
        HistoryValues::ImportedRows imported;
        Expense expense;
        // Each row digested from the texts it was stored with.
        const QByteArray everyone = ParticipantRules::text(Participants{}).toUtf8();
        const auto inserted = [&](qlonglong id, const QByteArrayList& stored) {
            imported.add(id, stored, everyone);
        };
        // The prepared insert runs until an expense with participants of its
        // own, which needs its record id; then it starts again after it.
        bool withParticipants = false;
        // expense outlives each pass, so the one that stopped a batch is still in it when added on
        // its own below. Plain, plain, shared, plain gives a batch of two, one single add, then a
        // batch of one that ends when next returns false.
        do {
            withParticipants = false;
            // The server says which ids it gave; SQLite needs no "returning".
            const bool returning = history && dataSource.kind() != DataSource::Kind::Embedded;
            writes->runForEach(Sql::addExpenseText(returning), [&](QByteArrayList& values) {
                if (!next(expense))
                    return false;
                if (!expense.participants.isEveryone()) {
                    withParticipants = true;
                    return false;
                }
                // Filled in place: a new list for each row would cost more than its texts.
                values.resize(5);
                values[0] = expense.name.toUtf8();
                values[1] = expense.dateTime.toUtf8();
                values[2] = expense.amount.toUtf8();
                values[3] = expense.item.toUtf8();
                values[4] = expense.remark.toUtf8();
                ++added;
                return true;
            }, history ? std::function<void(qlonglong, const QByteArrayList&)>(inserted) : nullptr);
            // The participant tables are checked only when such an expense turns up, inside the
            // step.
            if (withParticipants) {
                requireParticipantTables();
                const qlonglong id = givenId(writes->runReturning(Sql::addExpenseGivingId(expense)), "the new expense got no record id");
                writeParticipants(id, expense.participants);
                imported.add(LoadedExpense::stored(id, expense));
                ++added;
            }
        } while (withParticipants);
        // One import entry for all rows, and none when nothing was collected.
        if (imported.count() > 0)
            note(HistoryEntry::made(QStringLiteral("import"), {}, QJsonValue::Null,
                                    imported.values()));
    }, Rows::Many);
    return added;
}

// Only an embedded ledger is checked. LedgerCheck runs its statements through this scanner, which
// hands it each row as a list of strings; the message says whether the tables still read whole,
// and so whether a repair can rebuild the file.
void LedgerStore::requireSoundFile() {
    if (dataSource.kind() != DataSource::Kind::Embedded)
        return; // the server keeps its own data whole
    const std::optional<LedgerCheck::FileDamage> damage =
        LedgerCheck::fileDamage([this](const SqlStatement& statement, const auto& each) {
            writes->scan(statement, [&](const RowStore& rows, int row) {
                QStringList cells;
                for (int column = 0; column < rows.columns(); ++column)
                    cells << rows.string(row, column);
                each(cells);
            });
        });
    if (!damage)
        return;
    throw QuillError(
        damage->tablesWhole
            ? tr("账本文件 %1 已损坏：%2。没有写入任何内容。表中的记录完好：运行 "
                 "quillmere-setup --repair，它先留一份文件的副本，再从记录重建损坏的部分")
                  .arg(InstallFolder::ledgerFile(), damage->summary())
            : tr("账本文件 %1 已损坏：%2。没有写入任何内容。损坏在表中，无法从记录重建："
                 "请放回账本的备份")
                  .arg(InstallFolder::ledgerFile(), damage->summary()));
}

// Both grids are closed before the rows move. Without the period tables the rows are only moved;
// with them a period is recorded first when the ledger has payments. Returns the new period's id,
// or nothing when none was recorded.
std::optional<qlonglong> LedgerStore::audit(std::optional<int> headCount) {
    ledger->close();
    archive->close();
    if (!recordsPeriods()) {
        // Copy and empty in one transaction: each row ends up in exactly one of
        // the two tables, and a row another client adds meanwhile stays in the ledger.
        recorded([&] {
            requireSoundFile();
            writes->setSql(Sql::archiveLedger());
            writes->execute();
            writes->setSql(Sql::emptyLedger());
            writes->execute();
        }, Rows::Many);
        return std::nullopt;
    }
    // Members are read before the step and passed to the plan.
    const QStringList members = participantsOfTable();
    std::optional<qlonglong> period;
    recorded([&] {
        // Checked under the write lock, so nothing is written into a damaged
        // file (whose damage the writes would spread).
        requireSoundFile();
        // The rows are read in the transaction that moves them, so the period
        // holds exactly what the audit moved.
        const SettlementPlan::Payments payments = paymentsOfLedger(std::nullopt, std::nullopt);
        // Cleared at the start of the step, so the result holds only what this run of it recorded.
        period.reset();
        // An empty ledger records no period, but its move below still runs.
        if (payments.rowCount() > 0) {
            const SettlementPlan plan = SettlementPlan::fromPayments(members, payments, headCount);
            // The period stores its audit time, first and last day, row count, total, member names
            // and plan as JSON; a missing head count is stored as a typed null integer.
            const QVariant id = writes->runReturning(Sql::Periods::record(
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                dayOf(payments.firstDate()), dayOf(payments.lastDate()), payments.rowCount(),
                plan.total().text(), namesJson(plan),
                headCount ? QVariant(*headCount) : QVariant(QMetaType(QMetaType::Int)),
                QString::fromUtf8(PlanText::json(plan))));
            period = givenId(id, "the new period got no id");
            // Records the rows as the period's before they are moved; reopenPeriod expects the
            // same count of them.
            writes->setSql(Sql::Periods::recordRows(*period));
            writes->execute();
            // The reimbursements of the period's days, and any recorded since
            // the last audit, leave the open ledger with it.
            if (payments.hasReimbursements()) {
                writes->setSql(Sql::Reimbursements::close(*period));
                writes->execute();
            }
            note(HistoryEntry::made(
                QStringLiteral("audit"), *period, QJsonValue::Null,
                HistoryValues::period(*period, payments.rowCount(), plan.total().text())));
        }
        writes->setSql(Sql::archiveLedger());
        writes->execute();
        writes->setSql(Sql::emptyLedger());
        writes->execute();
    }, Rows::Many);
    return period;
}

SettlementPlan LedgerStore::plan(const std::optional<QDate>& from, const std::optional<QDate>& to,
                                 std::optional<int> headCount) {
    const QStringList members = participantsOfTable();
    return SettlementPlan::fromPayments(members, paymentsOfLedger(from, to), headCount);
}

// Share rows are read first; when no record in the range names participants, rows are added
// without them.
SettlementPlan::Payments LedgerStore::paymentsOfLedger(const std::optional<QDate>& from,
                                                       const std::optional<QDate>& to) {
    const QHash<qlonglong, Participants> participants =
        participantsBy(Sql::Shares::ofLedger(from, to));
    SettlementPlan::Payments payments;
    writes->scan(Sql::paymentsOf(from, to), [&](const RowStore& rows, int row) {
        if (participants.isEmpty()) {
            payments.add(rows.string(row, NameColumn), rows.string(row, DateColumn),
                         rows.string(row, MoneyColumn));
            return;
        }
        payments.add(rows.string(row, NameColumn), rows.string(row, DateColumn),
                     rows.string(row, MoneyColumn),
                     participants.value(rows.value(row, IdColumn).toLongLong()));
    });
    // Reimbursements of the same range are added after the expenses.
    for (const Reimbursement& reimbursement : reimbursements(from, to))
        payments.addReimbursement(reimbursement);
    return payments;
}

// Names in the order the members statement gives them.
QStringList LedgerStore::participantsOfTable() {
    QStringList names;
    writes->scan(Sql::members(),
                 [&](const RowStore& rows, int row) { names << rows.string(row, 0); });
    return names;
}

// Unlike tablesFound, nothing is cached: the catalog is asked on every call.
bool LedgerStore::recordsPeriods() {
    for (const QString& table : Schema::periodTables) {
        if (!writes->hasTable(table))
            return false;
    }
    return true;
}

// The recorded periods, then one more summary for the rows archived without a period, added only
// when there are such rows; with no period tables that is the whole archive.
QList<PeriodSummary> LedgerStore::periods() {
    QList<PeriodSummary> list;
    const bool recorded = recordsPeriods();
    if (recorded) {
        writes->scan(Sql::Periods::list(), [&](const RowStore& rows, int row) {
            PeriodSummary period;
            period.id = rows.value(row, 0).toLongLong();
            period.auditedAt = rows.string(row, 1);
            period.from = rows.string(row, 2);
            period.to = rows.string(row, 3);
            period.rows = rows.value(row, 4).toLongLong();
            period.total = Money::parse(rows.string(row, 5));
            list.append(period);
        });
    }
    // What was archived without a period: one period of older records.
    PeriodSummary older;
    SettlementPlan::Payments payments;
    writes->scan(recorded ? Sql::Periods::archivedRowsOfNoPeriod()
                          : Sql::archiveInStoredOrder(),
                 [&](const RowStore& rows, int row) {
                     payments.add(rows.string(row, NameColumn),
                                  rows.string(row, DateColumn),
                                  rows.string(row, MoneyColumn));
                 });
    if (payments.rowCount() > 0) {
        older.from = dayOf(payments.firstDate());
        older.to = dayOf(payments.lastDate());
        older.rows = payments.rowCount();
        // A plan built with no members gives the older rows' total.
        older.total = SettlementPlan::fromPayments({}, payments, std::nullopt).total();
        list.append(older);
    }
    return list;
}

// Rows of a period through forEachExpense, filtered by first and last as they pass.
QList<RecordedExpense> LedgerStore::periodRows(qlonglong period, const std::optional<QDate>& first,
                                               const std::optional<QDate>& last) {
    QList<RecordedExpense> list;
    ExpenseSelection selection;
    selection.from = ExpenseSelection::From::Period;
    selection.period = period;
    selection.first = first;
    selection.last = last;
    forEachExpense(selection, [&](const RecordedExpense& expense) {
        list.append(expense);
        return true;
    });
    return list;
}

// Period 0 takes today's members and the headCount given; an audited period replaces both with
// what it stored, ignoring the argument.
SettlementPlan LedgerStore::periodPlan(qlonglong period, std::optional<int> headCount,
                                       const std::optional<QDate>& first,
                                       const std::optional<QDate>& last) {
    QStringList participants;
    if (period == 0) {
        participants = participantsOfTable();
    } else {
        // The participants as they were, in their order, give the plan as it
        // was audited: the plan depends on nothing else but the rows.
        AuditedParticipants audited = auditedParticipants(period);
        participants = std::move(audited.names);
        headCount = audited.headCount;
    }
    SettlementPlan::Payments payments;
    for (const RecordedExpense& row : periodRows(period, first, last))
        payments.add(row.expense.name, row.expense.dateTime, row.expense.amount,
                     row.expense.participants);
    for (const Reimbursement& reimbursement : periodReimbursements(period, first, last))
        payments.addReimbursement(reimbursement);
    return SettlementPlan::fromPayments(participants, payments, headCount);
}

QStringList LedgerStore::periodParticipants(qlonglong period) {
    return period == 0 ? participantsOfTable() : auditedParticipants(period).names;
}

// Names come from the header's JSON array (column 0) in stored order, the head count from column
// 1, null meaning none. JSON that does not parse yields no names. A period with no header row
// throws.
LedgerStore::AuditedParticipants LedgerStore::auditedParticipants(qlonglong period) {
    AuditedParticipants audited;
    bool found = false;
    writes->scan(Sql::Periods::header(period), [&](const RowStore& rows, int row) {
        found = true;
        for (const QJsonValue& name :
             QJsonDocument::fromJson(rows.string(row, 0).toUtf8()).array())
            audited.names << name.toString();
        const QVariant count = rows.value(row, 1);
        audited.headCount = count.isNull() ? std::nullopt : std::optional<int>(count.toInt());
    });
    if (!found)
        throw QuillError(tr("账期 %1 不存在").arg(period));
    return audited;
}

// The period's values are read before reopening it, so the undo entry can hold them.
void LedgerStore::undoAudit(qlonglong period) {
    ledger->close();
    archive->close();
    recorded([&] {
        const QJsonObject values = periodValues(period);
        reopenPeriod(period);
        note(HistoryEntry::made(QStringLiteral("undo-audit"), period, values));
    }, Rows::Many);
}

// Only the newest period can be reopened; period 0 or an empty period table is refused. count is
// that period's row count, and each of the three moves must touch exactly that many rows or the
// step throws: a period of 12 rows with one archived row deleted since restores 11 and throws.
void LedgerStore::reopenPeriod(qlonglong period) {
    requireSoundFile();
    qlonglong newest = 0;
    qlonglong count = -1;
    writes->scan(Sql::Periods::newest(), [&](const RowStore& rows, int row) {
        newest = rows.value(row, 0).toLongLong();
        count = rows.value(row, 1).toLongLong();
    });
    if (period == 0 || newest != period)
        throw QuillError(tr("只能撤销最近一次审核的账期"));
    const auto moved = [&](const SqlStatement& statement) {
        writes->setSql(statement);
        if (writes->execute() != count)
            throw QuillError(tr("归档中该账期的记录已有变化，未撤销任何记录"));
    };
    moved(Sql::Periods::restoreRows(period));
    moved(Sql::Periods::removeArchivedRows(period));
    moved(Sql::Periods::forgetRows(period));
    writes->setSql(Sql::Periods::forget(period));
    writes->execute();
    // Reimbursements are reopened only where the table exists.
    if (recordsParticipants()) {
        writes->setSql(Sql::Reimbursements::reopen(period));
        writes->execute();
    }
}

// Switches the archive from the stored order it opened with to oldest first.
void LedgerStore::showArchive() {
    archive->setSql(Sql::archiveOldestFirst());
    archive->open();
}

QStringList LedgerStore::memberNames() {
    return participantsOfTable();
}

void LedgerStore::showMembers() {
    memberCursor->open();
}

// After the write the grid is read again and fully fetched, and its last row, where the new member
// appears, made current.
void LedgerStore::addMember(const QString& name) {
    recorded([&] {
        writes->setSql(Sql::addMember(name));
        writes->execute();
        note(HistoryEntry::made(QStringLiteral("member-add"), {}, QJsonValue::Null,
                                HistoryValues::member(name)));
    });
    // The member grid shows the new member, last, as its current row.
    showMembers();
    memberCursor->fetchAll();
    memberCursor->setCurrentRow(memberCursor->fetchedRowCount() - 1);
}

// False when no row matched the name; only a removal is noted.
bool LedgerStore::removeMember(const QString& name) {
    bool removed = false;
    recorded([&] {
        writes->setSql(Sql::removeMember(name));
        removed = writes->execute() > 0;
        if (removed)
            note(HistoryEntry::made(QStringLiteral("member-remove"), {},
                                    HistoryValues::member(name)));
    });
    return removed;
}

// Removes the member on grid row row, counted from 0. Moving there first and checking that the
// grid landed on it keeps another member from being removed; the error names the line counting
// from 1.
void LedgerStore::removeMemberAt(int row) {
    if (memberCursor->isOpen() && row >= 0)
        memberCursor->setCurrentRow(row);
    // Never another member than the one the grid marks.
    if (memberCursor->isOpen() && !memberCursor->isEmpty() && memberCursor->currentRow() != row)
        throw QuillError(QStringLiteral("%1: there is no member on line %2")
                             .arg(memberCursor->name())
                             .arg(row + 1));
    // With the grid closed or empty, deleteCurrent raises the error that says what is missing.
    if (!memberCursor->isOpen() || memberCursor->isEmpty())
        memberCursor->deleteCurrent(); // says what is missing
    // Exactly that one row, even where several hold the same name.
    const QStringList columns = memberCursor->fieldNames();
    QVariantList values;
    for (int column = 0; column < columns.size(); ++column)
        values << memberCursor->valueAt(memberCursor->currentRow(), column);
    // After the delete the grid is read again and the same row index made current, clamped to the
    // last row: row 5 with four members left becomes row 3.
    const int keep = memberCursor->currentRow();
    recorded([&] {
        writes->setSql(Sql::tableDeleteOne(QStringLiteral("xmb"), columns, values,
                                           dataSource.kind() == DataSource::Kind::Embedded));
        if (writes->execute() > 0)
            note(HistoryEntry::made(QStringLiteral("member-remove"), {},
                                    HistoryValues::member(values.value(0).toString())));
    });
    showMembers();
    memberCursor->fetchAll();
    if (memberCursor->fetchedRowCount() > 0)
        memberCursor->setCurrentRow(std::min(keep, memberCursor->fetchedRowCount() - 1));
}

// The data column of the first row, or nothing when the table holds no row.
std::optional<QString> LedgerStore::storedCode() {
    passwords->setSql(Sql::storedPassword());
    passwords->open();
    if (passwords->isEmpty())
        return std::nullopt;
    return passwords->value(QStringLiteral("data")).toString();
}

bool LedgerStore::codeColumnHoldsHash() {
    return Schema::passwordColumnHoldsHash(*passwords, dataSource);
}

// Only the hash is stored, computed before the step; a password table with no row makes the step
// throw.
void LedgerStore::setCode(const QString& code) {
    const QString stored = PasswordHash::hash(code);
    recorded([&] {
        writes->setSql(Sql::setPassword(stored));
        if (writes->execute() == 0)
            throw QuillError(tr("%1: the password table holds no row; run quillmere-setup "
                                "to add one")
                                 .arg(passwords->name()));
        // Never the code or its hash: only that it changed.
        note(HistoryEntry::made(QStringLiteral("code")));
    });
}
