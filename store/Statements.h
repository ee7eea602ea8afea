#pragma once

#include "ledger/Expense.h"
#include "store/Statement.h"

#include <QDate>
#include <QStringList>
#include <optional>

// Every statement the program sends, in one place. Every value is bound. The
// few that cannot be written portably take `sqlite`: true for the embedded
// SQLite ledger, false for a PostgreSQL server.
namespace Statements {

// The ledger table db.
Statement ledgerNewestFirst();
Statement ledgerInStoredOrder();
Statement ledgerOldestFirst();
Statement ledgerOfMember(const QString& name);
// Rows dated from the first day through the last day, whatever their time of day.
Statement ledgerBetweenDays(const QDate& from, const QDate& to);
Statement ledgerOfMemberBetweenDays(const QString& name, const QDate& from, const QDate& to);
Statement addExpense(const QString& name, const QString& dateTime, const QString& money,
                     const QString& item, const QString& remark);
// The same insert, returning the new record id.
Statement addExpenseGivingId(const Expense& expense);
// Changes the row only while it still holds what was loaded, compared in the
// statement itself (NULL matching NULL): it changes no row when another
// client changed, deleted or audited the row meanwhile.
Statement changeExpense(const LoadedExpense& loaded, const QString& name, const QString& dateTime,
                        const QString& money, const QString& item, const QString& remark);
Statement ledgerRow(qlonglong id);
Statement deleteExpense(const QString& name, qlonglong id);
Statement removeMember(const QString& name);

// Rows of the ledger (archive: false) or the archive, by record id; each
// condition only when given, the days whole.
Statement expensesOf(bool archive, const std::optional<QString>& name,
                     const std::optional<QDate>& from, const std::optional<QDate>& to,
                     bool newestFirst = false);
// What a settlement plan needs of the ledger's rows: idon, name, datetime,
// money, in no particular order; the days whole, each end only when given.
Statement paymentsOf(const std::optional<QDate>& from, const std::optional<QDate>& to);
// A new ledger row's text, with a "?" for each of the five texts.
QString addExpenseText();

// The audit: copy the ledger into the archive, then empty it (one transaction).
Statement archiveLedger();
Statement emptyLedger();

// The archive table shenhe.
Statement archiveInStoredOrder();
Statement archiveOldestFirst();

// Audited periods: the table periods, one row an audit, and period_rows,
// which archived rows (by record id) each period moved.
namespace Periods {
// A new period's row; returns its id.
Statement record(const QString& auditedAt, const QString& firstDate, const QString& lastDate,
                 qlonglong rows, const QString& total, const QString& participants,
                 const QVariant& headCount, const QString& plan);
// The ids of the rows the audit is about to move, under a period.
Statement recordRows(qlonglong period);
// id, audited_at, first_date, last_date, row_count, total; newest first.
Statement list();
// participants, head_count of one period.
Statement header(qlonglong period);
// The archived rows of a period, by record id; with no period, the archived
// rows that no period holds (moved before periods were recorded).
Statement archivedRows(qlonglong period);
Statement archivedRowsOfNoPeriod();
// The newest period: id, row_count.
Statement newest();
// Undoing a period: its rows back into the ledger with their record ids,
// out of the archive, and the period forgotten.
Statement restoreRows(qlonglong period);
Statement removeArchivedRows(qlonglong period);
Statement forgetRows(qlonglong period);
Statement forget(qlonglong period);
} // namespace Periods

// The password table mima.
Statement storedPassword();
Statement setPassword(const QString& stored);
// The server's type of the password column (PostgreSQL's catalog; the
// embedded ledger has none): data_type, character_maximum_length.
Statement passwordColumnType();

// The member table xmb.
Statement members();
Statement addMember(const QString& name);

// A cursor over every row of a table: its rows, a row appended, and the
// deletion of exactly one row even where several hold the same values (NULL
// values matched as NULL).
Statement tableRows(const QString& table, const QStringList& columns);
Statement tableInsert(const QString& table, const QStringList& columns, const QVariantList& values);
Statement tableDeleteOne(const QString& table, const QStringList& columns,
                         const QVariantList& rowValues, bool sqlite);

// The connection itself.
namespace Connection {
// Answers at once on a live server connection.
Statement alive();
// PostgreSQL: a statement that waits longer than `milliseconds` for a lock
// fails (SQLSTATE 55P03) instead of waiting for good; for the session.
Statement lockTimeout(qint64 milliseconds);
// SQLite: readers never block the writer of another connection.
Statement writeAheadLog();
// SQLite: reads the file's catalog, which fails for a file that is no database.
Statement readCatalog();
// SQLite: checks every page of the file; one row "ok" when it finds nothing.
Statement quickCheck();
// SQLite: which table or index (name) each page (pageno) belongs to.
Statement pageOwners();
// SQLite: type and name of every table and index in the catalog.
Statement catalogObjects();
} // namespace Connection

// Rebuilding a damaged embedded ledger in a new file, its tables' rows read
// from the ledger attached as "damaged".
namespace Repair {
Statement journalMode();
Statement pageSize();
// A pragma takes no bound value; the number is the ledger's own page size.
Statement setPageSize(int bytes);
// The copy kept of the damaged file: a file of its own, with no write-ahead
// log beside it.
Statement ownJournal();
Statement attachDamaged(const QString& file);
Statement detachDamaged();
// type, name, sql of the ledger's tables, then its indexes, then anything else.
Statement damagedCatalog();
// Copies a table's rows through the table alone: the damaged file's indexes
// are never read (SQLite would copy their entries along otherwise).
Statement copyRows(const QString& table);
Statement damagedHasSequence();
// The record ids the ledger has handed out, so that none is ever given again.
Statement clearSequence();
Statement copySequence();
} // namespace Repair

// A transaction run as separate statements.
namespace Transaction {
// SQLite: takes the write lock up front.
Statement beginImmediate();
Statement commit();
Statement rollback();
// PostgreSQL: one snapshot for the whole transaction.
Statement repeatableRead();
} // namespace Transaction

// The ledger's tables and indexes, and what its catalog holds.
namespace Schema {
// The password column's type: wide enough for a password hash string.
inline const QString passwordHashColumn = QStringLiteral("varchar(128)");

// One row with how many tables / indexes of that name there are.
Statement tableCount(const QString& table, bool sqlite);
Statement indexCount(const QString& index, bool sqlite);
// One of the four tables db, shenhe, xmb, mima, or the period tables
// periods and period_rows.
Statement createTable(const QString& table, bool sqlite);
// An index on a column of the ledger table db.
Statement createLedgerIndex(const QString& index, const QString& column);
// An index on a column of period_rows.
Statement createPeriodRowsIndex(const QString& index, const QString& column);
// PostgreSQL: makes the password column passwordHashColumn, keeping its text.
Statement widenPasswordColumn();
Statement passwordRowCount();
Statement addPasswordRow(const QString& stored);
} // namespace Schema

} // namespace Statements
