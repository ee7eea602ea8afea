#pragma once

#include "settlement/SettlementPlan.h"
#include "store/DataSource.h"
#include "store/Statements.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class Dataset;

// An expense as the user typed it; every text is stored as it stands.
struct Expense {
    QString name;
    QString dateTime; // date-time text
    QString amount;   // number text
    QString item;
    QString remark;
};

// An expense with the record id the database gave it.
struct RecordedExpense {
    qlonglong id = 0;
    Expense expense;
};

// An audited period as listed: what one audit moved into the archive.
struct PeriodSummary {
    // 0 for the rows archived before audits recorded periods (or by a client
    // that does not record them): "较早的记录".
    qlonglong id = 0;
    QString auditedAt; // "yyyy-MM-dd HH:mm:ss"; empty for the older records
    QString from;      // the first and last expense date, "yyyy-MM-dd"
    QString to;
    qlonglong rows = 0;
    Money total;

    bool isOlderRecords() const { return id == 0; }
    // "2026-11-30 21:05:13  2026-11-01 至 2026-11-30", or "较早的记录".
    QString title() const;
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

    // Whether the expense meets the name and day conditions.
    bool admits(const Expense& expense) const;
};

// Which ledger rows to show, in which order.
struct LedgerFilter {
    enum class Order { Stored, NewestFirst, OldestFirst };

    static LedgerFilter all(Order order);
    static LedgerFilter ofMember(const QString& name);
    // Both end days whole, whatever the time of day.
    static LedgerFilter betweenDays(const QDate& from, const QDate& to);
    static LedgerFilter ofMemberBetweenDays(const QString& name, const QDate& from,
                                            const QDate& to);

    std::optional<QString> member;
    std::optional<QDate> from;
    std::optional<QDate> to;
    Order order = Order::Stored;

    Statement statement() const;
};

// The one place the window and its panels reach the ledger through: its
// four datasets, each on a connection of its own (the ledger query
// "ADOQuery1", the archive query "ADOQuery2", the password query
// "ADOQuery3" and the member cursor "ADOTable1"), and typed calls for what
// the panels do with them. Errors are thrown as QuillError.
class LedgerStore : public QObject {
    Q_OBJECT

public:
    explicit LedgerStore(const DataSource& source, QObject* parent = nullptr);

    const DataSource& source() const { return dataSource; }

    // What the grids show.
    Dataset& ledgerRows() const { return *ledger; }
    Dataset& archiveRows() const { return *archive; }
    Dataset& memberRows() const { return *memberCursor; }
    QList<Dataset*> datasets() const { return {ledger, archive, passwords, memberCursor, writes}; }

    // What the window needs before its gate: tables, password row. Reads no ledger row.
    void requireWindowParts();

    // The ledger grid's rows: a filter, or any statement of the ledger table.
    void showLedger(const LedgerFilter& filter);
    void showLedger(const Statement& statement);
    // Reads again the rows the grid shows, so it shows what another computer
    // wrote meanwhile; the mark stays on the same line where there still is one.
    void showLedgerAgain();
    // The ledger's current row as an editor loads it, if there is one.
    std::optional<Statements::LoadedExpense> currentExpense() const;
    // The total of the amounts over every row the ledger shows; the grid's
    // mark ends on the last row.
    double sumOfShownRows();

    void addExpense(const Expense& expense);
    enum class Change { Made, ChangedElsewhere, Gone };
    // Changes the loaded row while it still holds what was loaded. When it
    // does not, nothing is written: ChangedElsewhere when the row is still
    // there (the ledger then shows again what it showed), Gone when it was
    // deleted or audited. Leaves the ledger showing the row or its former rows.
    Change changeExpense(const Statements::LoadedExpense& loaded, const Expense& now);
    // Deletes the row; false when no row was deleted. The grid keeps what it
    // shows either way.
    bool removeExpense(const QString& name, qlonglong id);

    // Calls `each` with every selected expense: the rows the ledger grid
    // shows in the grid's order (read again, the grid untouched), or others
    // by record id. Stops, returning false, as soon as `each` returns false.
    bool forEachExpense(const ExpenseSelection& selection,
                        const std::function<bool(const RecordedExpense&)>& each);
    // Adds as new expenses (new record ids) every expense `next` fills in,
    // until it returns false, in one transaction: when `next` or a write
    // throws, none of them stays. Returns how many were added.
    qlonglong addExpenses(const std::function<bool(Expense& expense)>& next);

    // The audit and its undo refuse, writing nothing, to write into an
    // embedded ledger file that fails SQLite's check.

    // Moves every ledger row into the archive in one transaction and, where
    // the ledger has the period tables, records the period (its rows, their
    // count and total, the participants, the head count and the plan) in the
    // same transaction. Both grids are empty afterwards. Gives the new
    // period's id; nothing when no period was recorded (no row, or no tables).
    std::optional<qlonglong> audit(std::optional<int> headCount);
    void showArchive();

    // The settlement plan over the ledger's rows dated within the days (each
    // end optional), for the member table's names.
    SettlementPlan plan(const std::optional<QDate>& from, const std::optional<QDate>& to,
                        std::optional<int> headCount);
    // Whether the ledger has the tables audits record periods in.
    bool recordsPeriods();
    // Newest first; the older records, when there are any, last.
    QList<PeriodSummary> periods();
    // A period's archived rows by record id, and its plan as it was audited
    // (the older records: for today's member table and headCount).
    // The days, when given, keep only the period's rows dated within them;
    // the plan then divides those rows among the period's participants.
    QList<RecordedExpense> periodRows(qlonglong period,
                                      const std::optional<QDate>& first = std::nullopt,
                                      const std::optional<QDate>& last = std::nullopt);
    SettlementPlan periodPlan(qlonglong period, std::optional<int> headCount,
                              const std::optional<QDate>& first = std::nullopt,
                              const std::optional<QDate>& last = std::nullopt);
    // Moves the rows of the newest period back into the ledger with their
    // record ids and forgets the period, in one transaction. Throws, changing
    // nothing, when `period` is not the newest recorded period or the archive
    // no longer holds exactly its rows.
    void undoAudit(qlonglong period);

    // The member table's names in table order; the member cursor is left open.
    QStringList memberNames();
    void addMember(const QString& name);
    void removeCurrentMember();

    // The stored code (hash, or plain text in an older ledger); nothing when
    // the password table has no row.
    std::optional<QString> storedCode();
    // Whether the password column can hold a hash (a legacy server column cannot).
    bool codeColumnHoldsHash();
    // Stores the hash of `code`; throws when the password table has no row.
    void setCode(const QString& code);

signals:
    // Rows or members were written through this store (an add, change,
    // delete, audit or undo; a member added or removed): what is computed
    // from them is stale.
    void written();

private:
    // Throws, naming what is damaged, when the embedded ledger file fails
    // SQLite's quick_check; run inside the transaction that would write.
    void requireSoundFile();
    // The member table's names in table order, read without moving the
    // member grid's cursor.
    QStringList participantsOfTable();

    DataSource dataSource;
    Dataset* ledger = nullptr;
    Dataset* archive = nullptr;
    Dataset* passwords = nullptr;
    Dataset* memberCursor = nullptr;
    // Adds, changes, deletes, audits and reads that no grid shows run here,
    // so a grid's rows change only when it is shown again.
    Dataset* writes = nullptr;
};
