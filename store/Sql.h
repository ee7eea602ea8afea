#pragma once

#include "ledger/Expense.h"
#include "ledger/Reimbursement.h"
#include "recurring/RecurringExpense.h"
#include "store/SqlStatement.h"

#include <QDate>
#include <QStringList>
#include <optional>

// Every statement the program sends, in one place. Every value is bound. The
// few that cannot be written portably take `sqlite`: true for the embedded
// SQLite ledger, false for a PostgreSQL server.
namespace Sql {

// The ledger table db.
SqlStatement ledgerNewestFirst();
SqlStatement ledgerInStoredOrder();
SqlStatement ledgerOldestFirst();
SqlStatement ledgerOfMember(const QString& name);
// Rows dated from the first day through the last day, whatever their time of day.
SqlStatement ledgerBetweenDays(const QDate& from, const QDate& to);
SqlStatement ledgerOfMemberBetweenDays(const QString& name, const QDate& from, const QDate& to);
SqlStatement addExpense(const QString& name, const QString& dateTime, const QString& money,
                     const QString& item, const QString& remark);
// The same insert, returning the new record id.
SqlStatement addExpenseGivingId(const Expense& expense);
// Changes the row only while it still holds what was loaded, compared in the
// statement itself (NULL matching NULL): it changes no row when another
// client changed, deleted or audited the row meanwhile.
SqlStatement changeExpense(const LoadedExpense& loaded, const QString& name, const QString& dateTime,
                        const QString& money, const QString& item, const QString& remark);
SqlStatement ledgerRow(qlonglong id);
SqlStatement deleteExpense(const QString& name, qlonglong id);
SqlStatement removeMember(const QString& name);

// Rows of the ledger (archive: false) or the archive, by record id; each
// condition only when given, the days whole.
SqlStatement expensesOf(bool archive, const std::optional<QString>& name,
                     const std::optional<QDate>& from, const std::optional<QDate>& to,
                     bool newestFirst = false);
// What a settlement plan needs of the ledger's rows: idon, name, datetime,
// money, in no particular order; the days whole, each end only when given.
SqlStatement paymentsOf(const std::optional<QDate>& from, const std::optional<QDate>& to);
// A new ledger row's text, with a "?" for each of the five texts; with
// `returningId`, the statement gives the new record id.
QString addExpenseText(bool returningId = false);

// The audit: copy the ledger into the archive, then empty it (one transaction).
SqlStatement archiveLedger();
SqlStatement emptyLedger();

// The archive table shenhe.
SqlStatement archiveInStoredOrder();
SqlStatement archiveOldestFirst();

// Audited periods: the table periods, one row an audit, and period_rows,
// which archived rows (by record id) each period moved.
namespace Periods {
// A new period's row; returns its id.
SqlStatement record(const QString& auditedAt, const QString& firstDate, const QString& lastDate,
                 qlonglong rows, const QString& total, const QString& participants,
                 const QVariant& headCount, const QString& plan);
// The ids of the rows the audit is about to move, under a period.
SqlStatement recordRows(qlonglong period);
// id, audited_at, first_date, last_date, row_count, total; newest first.
SqlStatement list();
// participants, head_count of one period.
SqlStatement header(qlonglong period);
// The archived rows of a period, by record id; with no period, the archived
// rows that no period holds (moved before periods were recorded).
SqlStatement archivedRows(qlonglong period);
SqlStatement archivedRowsOfNoPeriod();
// The newest period: id, row_count.
SqlStatement newest();
// Undoing a period: its rows back into the ledger with their record ids,
// out of the archive, and the period forgotten.
SqlStatement restoreRows(qlonglong period);
SqlStatement removeArchivedRows(qlonglong period);
SqlStatement forgetRows(qlonglong period);
SqlStatement forget(qlonglong period);
} // namespace Periods

// Who an expense was for, when not everyone: expense_shares, one row a
// participant, keyed by the expense's record id (ledger and archive alike:
// an archived row keeps its id, so its participants stay with it).
namespace Shares {
// idon, position, name, share, amount, by record id and position; every
// expense's, or those of the ledger's rows of the days (each end optional),
// of a period's rows, or of one expense.
SqlStatement all();
SqlStatement ofLedger(const std::optional<QDate>& from, const std::optional<QDate>& to);
SqlStatement ofPeriod(qlonglong period);
SqlStatement ofExpense(qlonglong id);
// One participant; share and amount as a NULL when not given.
SqlStatement add(qlonglong id, int position, const QString& name, const QVariant& share,
                 const QVariant& amount);
SqlStatement remove(qlonglong id);
} // namespace Shares

// Reimbursements: id, payer, receiver, amount, day, info, and the period
// that audited them (NULL while the ledger is open).
namespace Reimbursements {
// Returns the new id.
SqlStatement add(const Reimbursement& reimbursement);
// id, payer, receiver, amount, day, info, by day and id; the open ones or a
// period's, dated within the days (each end optional).
SqlStatement open(const std::optional<QDate>& from, const std::optional<QDate>& to);
SqlStatement ofPeriod(qlonglong period, const std::optional<QDate>& from,
                      const std::optional<QDate>& to);
// period_id of one reimbursement.
SqlStatement periodOf(qlonglong id);
// Removes an open one.
SqlStatement remove(qlonglong id);
// The audit gives every open one to its period; its undo opens them again.
SqlStatement close(qlonglong period);
SqlStatement reopen(qlonglong period);
} // namespace Reimbursements

// The history: one row for each change to the ledger's data. Programs of
// ours write their own entries and pause the triggers that record the
// changes of programs that know nothing of it.
namespace History {
// history, or (SQLite) history_pause, whose one row, while a transaction of
// ours holds it, tells the triggers to record nothing.
SqlStatement createTable(const QString& table, bool sqlite);
// The triggers on db, xmb, mima and reimbursements, each created with its
// name; PostgreSQL's trigger functions first.
struct Trigger {
    QString name;
    QList<SqlStatement> create;
};
QList<Trigger> triggers(bool sqlite);
SqlStatement triggerCount(const QString& trigger, bool sqlite);
// SQLite: one of those triggers, taken out inside a transaction that makes it again.
SqlStatement dropTrigger(const QString& trigger);
// Inside a transaction of ours: the triggers record nothing until resume().
SqlStatement pause(bool sqlite);
SqlStatement resume(bool sqlite);
// An entry; before and after as JSON text or a null text. Gives its id.
SqlStatement record(const QString& at, const QString& action, const QVariant& record,
                    const QString& by, const QVariant& before, const QVariant& after,
                    const QVariant& restores);
// id, at, action, record, made_by, before_values, after_values, restores:
// newest first, of the actions (any when empty) and of the days (each end
// when given); at most `limit` (0: all).
SqlStatement entries(const QStringList& actions, const std::optional<QDate>& from,
                     const std::optional<QDate>& to, int limit = 0);
SqlStatement entry(qlonglong id);
// The newest entry's id (none: no row).
SqlStatement newestId();
// What a watching window reads of the entries after `newest` and of the
// `missing` ones (ids below it not committed when last looked): id, action,
// made_by, and an import's values (null for any other action); by id.
SqlStatement entriesSeenAfter(qlonglong newest, const QList<qlonglong>& missing);
} // namespace History

// Putting back what the history describes.
namespace Restore {
// A ledger row with its record id; NULLs as NULL.
SqlStatement addExpense(const LoadedExpense& expense);
// Changes the row from `from` to `to` while it holds `from`, as changeExpense does,
// NULLs kept.
SqlStatement changeExpense(const LoadedExpense& from, const LoadedExpense& to);
// Deletes the row while it holds exactly those values.
SqlStatement removeExpense(const LoadedExpense& expense);
// Whether the archive holds a row with that record id: one row with the count.
SqlStatement archivedCount(qlonglong id);
// A reimbursement with its id, open.
SqlStatement addReimbursement(const Reimbursement& reimbursement);
// The open reimbursement with that id while it holds those values.
SqlStatement removeReimbursement(const Reimbursement& reimbursement);
// Rows of the ledger with record ids first to last, by record id.
SqlStatement ledgerRowsBetween(qlonglong first, qlonglong last);
} // namespace Restore

// A whole-ledger backup: every row of every table read with its ids, and
// written back with them into an empty ledger.
namespace Backup {
// One row with how many rows the table holds (one of the ledger's own tables).
SqlStatement rowCount(const QString& table);
// An archived row with its record id; NULLs as NULL.
SqlStatement addArchived(const LoadedExpense& expense);
// id, audited_at, first_date, last_date, row_count, total, participants,
// head_count, plan of every period, by id.
SqlStatement periods();
// A period with its id; the values in the order periods() reads them, a
// NULL as an invalid QVariant.
SqlStatement addPeriod(const QVariantList& values);
// period_id, idon of every period's row, by period and record id.
SqlStatement periodRows();
SqlStatement addPeriodRow(qlonglong period, qlonglong id);
// id, payer, receiver, amount, day, info, period_id of every
// reimbursement, by id.
SqlStatement reimbursements();
// A reimbursement with its id and period; the values in the order
// reimbursements() reads them, a NULL as an invalid QVariant.
SqlStatement addReimbursement(const QVariantList& values);
// Every history entry, oldest first, with the columns History::entries gives.
SqlStatement history();
// An entry with its id; the values in the order history() reads them.
SqlStatement addHistory(const QVariantList& values);
// The highest id the column's sequence has handed out (SQLite:
// sqlite_sequence; PostgreSQL: the column's sequence); no row or a NULL
// when it has handed out none.
SqlStatement sequence(const QString& table, const QString& column, bool sqlite);
// Sets it, so that the next id handed out is above `value`.
QList<SqlStatement> setSequence(const QString& table, const QString& column, qlonglong value,
                                bool sqlite);
} // namespace Backup

// Recurring expenses: recurring_expenses, one row each, and
// recurring_occurrences, one row for each occurrence handled (added, with the
// record id it got, or passed over on a resume, without). The occurrence's
// key (recurring_id, due) is what lets each be added only once, whichever
// program adds it first.
namespace Recurring {
// id, name, amount, item, info, participants, rule, first_date, last_date,
// paused: every recurring expense by id, or one.
SqlStatement all();
SqlStatement one(qlonglong id);
// A new one (paused as it says); returns its id.
SqlStatement add(const RecurringExpense& recurring);
// One brought back with its id.
SqlStatement addWithId(const RecurringExpense& recurring);
// Its values, by its id.
SqlStatement change(const RecurringExpense& recurring);
SqlStatement setPaused(qlonglong id, bool paused);
SqlStatement remove(qlonglong id);
// recurring_id, due, idon of every handled occurrence, or of one recurring expense's.
SqlStatement handled();
SqlStatement handledOf(qlonglong id);
// Claims the occurrence: one row when it was not handled yet, none when it
// was (by this program or another), whatever the timing.
SqlStatement claim(qlonglong id, const QString& due, const QVariant& record = {});
// The record id the claimed occurrence added.
SqlStatement setRecord(qlonglong id, const QString& due, qlonglong record);
} // namespace Recurring

// The password table mima.
SqlStatement storedPassword();
SqlStatement setPassword(const QString& stored);
// The server's type of the password column (PostgreSQL's catalog; the
// embedded ledger has none): data_type, character_maximum_length.
SqlStatement passwordColumnType();

// The member table xmb.
SqlStatement members();
SqlStatement addMember(const QString& name);

// A cursor over every row of a table: its rows, a row appended, and the
// deletion of exactly one row even where several hold the same values (NULL
// values matched as NULL).
SqlStatement tableRows(const QString& table, const QStringList& columns);
SqlStatement tableInsert(const QString& table, const QStringList& columns, const QVariantList& values);
SqlStatement tableDeleteOne(const QString& table, const QStringList& columns,
                         const QVariantList& rowValues, bool sqlite);

// The connection itself.
namespace Connection {
// Answers at once on a live server connection.
SqlStatement alive();
// PostgreSQL: a statement that waits longer than `milliseconds` for a lock
// fails (SQLSTATE 55P03) instead of waiting for good; for the session.
SqlStatement lockTimeout(qint64 milliseconds);
// SQLite: readers never block the writer of another connection.
SqlStatement writeAheadLog();
// SQLite: reads the file's catalog, which fails for a file that is no database.
SqlStatement readCatalog();
// SQLite: checks every page of the file; one row "ok" when it finds nothing.
SqlStatement quickCheck();
// SQLite: which table or index (name) each page (pageno) belongs to.
SqlStatement pageOwners();
// SQLite: type and name of every table and index in the catalog.
SqlStatement catalogObjects();
// SQLite: the size of the connection's page cache, in pages, or in KiB
// when negative.
SqlStatement cacheSize();
SqlStatement setCacheSize(qlonglong size);
} // namespace Connection

// Rebuilding a damaged embedded ledger in a new file, its tables' rows read
// from the ledger attached as "damaged".
namespace Repair {
SqlStatement journalMode();
SqlStatement pageSize();
// A pragma takes no bound value; the number is the ledger's own page size.
SqlStatement setPageSize(int bytes);
// The copy kept of the damaged file: a file of its own, with no write-ahead
// log beside it.
SqlStatement ownJournal();
SqlStatement attachDamaged(const QString& file);
SqlStatement detachDamaged();
// type, name, sql of the ledger's tables, then its indexes, then anything else.
SqlStatement damagedCatalog();
// Copies a table's rows through the table alone: the damaged file's indexes
// are never read (SQLite would copy their entries along otherwise).
SqlStatement copyRows(const QString& table);
SqlStatement damagedHasSequence();
// The record ids the ledger has handed out, so that none is ever given again.
SqlStatement clearSequence();
SqlStatement copySequence();
} // namespace Repair

// A transaction run as separate statements.
namespace Transaction {
// SQLite: takes the write lock up front.
SqlStatement beginImmediate();
SqlStatement commit();
SqlStatement rollback();
// PostgreSQL: one snapshot for the whole transaction.
SqlStatement repeatableRead();
// PostgreSQL: the open transaction's snapshot, for another session to read in.
SqlStatement exportSnapshot();
} // namespace Transaction

// The ledger's tables and indexes, and what its catalog holds.
namespace Tables {
// The password column's type: wide enough for a password hash string.
inline const QString passwordHashColumn = QStringLiteral("varchar(128)");

// One row with how many tables / indexes of that name there are.
SqlStatement tableCount(const QString& table, bool sqlite);
SqlStatement indexCount(const QString& index, bool sqlite);
// One of the four tables db, shenhe, xmb, mima, the period tables periods
// and period_rows, expense_shares and reimbursements, or the two tables of
// recurring expenses.
SqlStatement createTable(const QString& table, bool sqlite);
// An index on a column of the ledger table db.
SqlStatement createLedgerIndex(const QString& index, const QString& column);
// An index on a column of period_rows.
SqlStatement createPeriodRowsIndex(const QString& index, const QString& column);
// The reimbursements by the period that audited them.
SqlStatement createReimbursementIndex();
// PostgreSQL: makes the password column passwordHashColumn, keeping its text.
SqlStatement widenPasswordColumn();
SqlStatement passwordRowCount();
SqlStatement addPasswordRow(const QString& stored);
} // namespace Tables

} // namespace Sql
