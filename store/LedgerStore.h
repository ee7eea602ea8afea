#pragma once

#include "audit/Period.h"
#include "history/HistoryEntry.h"
#include "ledger/Expense.h"
#include "ledger/LedgerFilter.h"
#include "recurring/RecurringExpense.h"
#include "settlement/SettlementPlan.h"
#include "store/DataSource.h"
#include "store/RowCursor.h"
#include "store/Sql.h"

#include <QDate>
#include <QObject>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

class Dataset;
class DatasetModel;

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
    // The grids' models over the ledger, the archive and the member table.
    DatasetModel& ledgerModel() const { return *ledgerGrid; }
    DatasetModel& archiveModel() const { return *archiveGrid; }
    DatasetModel& memberModel() const { return *memberGrid; }

    // Starts connecting to the server for its reads in the background, so
    // that the first read finds the connection made (nothing on the file).
    void prepareReads();
    // What the window needs before its gate: tables, password row. Reads no ledger row.
    void requireWindowParts();

    // The ledger grid's rows: a filter, or any statement of the ledger table;
    // read as a whole soon when a sum over them follows.
    void showLedger(const LedgerFilter& filter, RowsWanted wanted = RowsWanted::FirstSoon);
    void showLedger(const SqlStatement& statement, RowsWanted wanted = RowsWanted::FirstSoon);
    // Reads again the rows the grid shows, so it shows what another computer
    // wrote meanwhile; the walk ends on the row of `record` where the rows
    // still hold it, else on line `keep` where there still is one.
    void showLedgerAgain(int keep, std::optional<qlonglong> record = std::nullopt);
    // The total of the amounts over every row the ledger shows; the grid's
    // mark ends on the last row.
    double sumOfShownRows();

    // Adds the expense with its participants; gives its new record id.
    qlonglong addExpense(const Expense& expense);
    // The ledger row with that record id, read afresh; nothing when the
    // ledger holds no such row (deleted, audited, never there).
    std::optional<LoadedExpense> expense(qlonglong id);
    enum class Change { Made, ChangedElsewhere, Gone };
    // Changes the loaded row while it still holds what was loaded, and its
    // participants where `now` names others. When it does not, nothing is
    // written: ChangedElsewhere when the row is still
    // there (the ledger then shows again what it showed), Gone when it was
    // deleted or audited. What the grid shows is left as it is.
    Change changeExpense(const LoadedExpense& loaded, const Expense& now);
    // Deletes the row and its participants; false when no row was deleted.
    // The grid keeps what it shows either way.
    bool removeExpense(const QString& name, qlonglong id);

    // Calls `each` with every selected expense: the rows the ledger grid
    // shows in the grid's order (read again, the grid untouched), or others
    // by record id. Stops, returning false, as soon as `each` returns false.
    bool forEachExpense(const ExpenseSelection& selection,
                        const std::function<bool(const RecordedExpense&)>& each);
    // The same with the texts as stored, for work that copies them out
    // undecoded (an export); valid only during the call.
    bool forEachStoredExpense(const ExpenseSelection& selection, const StoredExpenseVisitor& each);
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
    // Whether the ledger has the tables for participants and reimbursements;
    // without them every expense is shared by everyone.
    bool recordsParticipants();

    // Reimbursements: recorded (gives the new id), the open ones or a
    // period's dated within the days, by day. Removing refuses, writing
    // nothing, one that an audit holds: Removed, Audited, or Missing.
    qlonglong addReimbursement(const Reimbursement& reimbursement);
    QList<Reimbursement> reimbursements(const std::optional<QDate>& from = std::nullopt,
                                        const std::optional<QDate>& to = std::nullopt);
    QList<Reimbursement> periodReimbursements(qlonglong period,
                                              const std::optional<QDate>& from = std::nullopt,
                                              const std::optional<QDate>& to = std::nullopt);
    enum class Removal { Removed, Audited, Missing };
    Removal removeReimbursement(qlonglong id);
    // The participants of the ledger's rows, by record id (every row with
    // its own; others are shared by everyone): the first time after a show,
    // as read with it.
    QHash<qlonglong, Participants> ledgerParticipants();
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
    // The names a period's plan divides its rows among: as audited, in their
    // order (the older records: today's member table).
    QStringList periodParticipants(qlonglong period);
    // Moves the rows of the newest period back into the ledger with their
    // record ids and forgets the period, in one transaction. Throws, changing
    // nothing, when `period` is not the newest recorded period or the archive
    // no longer holds exactly its rows.
    void undoAudit(qlonglong period);

    // The member table's names in table order, read without moving the member grid.
    QStringList memberNames();
    // Shows the member table in the member grid.
    void showMembers();
    void addMember(const QString& name);
    // Removes the member on line `row` of the member grid, and only that one.
    void removeMemberAt(int row);
    // Removes every member of that name; false when there was none.
    bool removeMember(const QString& name);

    // The stored code (hash, or plain text in an older ledger); nothing when
    // the password table has no row.
    std::optional<QString> storedCode();
    // Whether the password column can hold a hash (a legacy server column cannot).
    bool codeColumnHoldsHash();
    // Stores the hash of `code`; throws when the password table has no row.
    void setCode(const QString& code);

    // The history of every change: whether the ledger keeps one (setup makes
    // its table), its entries newest first (at most `limit`, 0: all), one entry.
    bool recordsHistory();
    QList<HistoryEntry> history(const HistoryFilter& filter, int limit = 0);
    std::optional<HistoryEntry> historyEntry(qlonglong id);
    // Whether the ledger holds a row with that record id now.
    bool holdsExpense(qlonglong id);
    // Whether this store wrote the history entry; each is answered once.
    bool takeOwnEntry(qlonglong entry);
    // From now on each show of the ledger first notes the newest history
    // entry, which shownThrough() then gives: what the rows shown hold
    // (nothing before the first show, or without a history).
    void noteShows();
    std::optional<qlonglong> shownThrough() const { return newestShown; }
    // Takes the entry back, recording that as a new entry, which it gives.
    // Throws, changing nothing, with the reason when it cannot: the row
    // changed since, the id is taken, the entry cannot be taken back.
    HistoryEntry restore(qlonglong entry);

    // Recurring expenses. Whether the ledger has their tables (setup makes
    // them); every one by id, one, and the days of its occurrences handled
    // so far (added, or passed over on a resume).
    bool recordsRecurring();
    QList<RecurringExpense> recurringExpenses();
    std::optional<RecurringExpense> recurringExpense(qlonglong id);
    QSet<QDate> handledOccurrences(qlonglong id);
    // Every recurring expense's, by its id.
    QHash<qlonglong, QSet<QDate>> handledOccurrences();
    // Each change in one transaction with its history entry. Change, pause,
    // resume and remove give false, writing nothing, when there is no
    // recurring expense of that id (and pause and resume when it is paused,
    // or running, already). A change of the rule or the first day passes
    // over its occurrences dated before `today` that were never added; a
    // resume without `catchUp` every one due through `today`.
    qlonglong addRecurring(const RecurringExpense& recurring);
    // A change keeps whether it is paused.
    bool changeRecurring(const RecurringExpense& recurring, const QDate& today);
    bool pauseRecurring(qlonglong id);
    bool resumeRecurring(qlonglong id, bool catchUp, const QDate& today);
    bool removeRecurring(qlonglong id);
    // The occurrences of every active recurring expense due through `until`
    // and not handled yet, by day.
    QList<std::pair<RecurringExpense, QDate>> dueOccurrences(const QDate& until);
    // Adds the occurrence as an expense, with its participants and history
    // entry, in one transaction that first claims it; gives its record id,
    // or nothing, writing nothing, when it had already been handled.
    std::optional<qlonglong> addOccurrence(const RecurringExpense& recurring, const QDate& day);

    // The whole ledger as one document (see LedgerBackup), read in one
    // transaction: members, stored code, ledger and archive rows with their
    // participants, reimbursements, periods, the history and the high-water
    // mark of each id. Throws, naming quillmere-setup, for a ledger without
    // the newer tables.
    QJsonObject backup();
    // Fills an empty ledger from a document LedgerBackup::read() accepted,
    // in one transaction with the history's triggers paused, so the history
    // afterwards is the document's. Throws, writing nothing, when the ledger
    // already has rows or any write fails.
    void restoreBackup(const QJsonObject& document);

signals:
    // A statement waits for another program to release the embedded ledger
    // (see Dataset::waitingForLock).
    void waitingForLock(qint64 waitedMs);

private:
    // Throws, naming what is damaged, when the embedded ledger file fails
    // SQLite's quick_check; run inside the transaction that would write.
    void requireSoundFile();
    // The member table's names in table order, read without moving the
    // member grid's cursor.
    QStringList participantsOfTable();
    // An audited period's participants and head count as recorded; throws
    // when there is no such period.
    struct AuditedParticipants {
        QStringList names;
        std::optional<int> headCount;
    };
    AuditedParticipants auditedParticipants(qlonglong period);
    // Participants by record id, read with a statement of Sql::Shares
    // (nothing when the ledger has no table for them).
    QHash<qlonglong, Participants> participantsBy(const SqlStatement& statement);
    // Replaces the expense's participants; inside a transaction.
    void writeParticipants(qlonglong id, const Participants& participants);
    // Whether the ledger has every one of the tables; once it has, `found`
    // says so without asking the catalog again.
    bool tablesFound(const QStringList& tables, bool& found);
    // The id an insert returned; throws `missing` when it returned none.
    static qlonglong givenId(const QVariant& id, const char* missing);
    // Throws, naming the cure, when the ledger has no tables for participants.
    void requireParticipantTables();
    QList<Reimbursement> reimbursementsBy(const SqlStatement& statement);
    // What a plan of the ledger's rows of the days needs: each row's payer,
    // date, amount and participants, and the open reimbursements of the days.
    SettlementPlan::Payments paymentsOfLedger(const std::optional<QDate>& from,
                                              const std::optional<QDate>& to);

    // Runs `work` in one transaction on the writes dataset; where the ledger
    // keeps a history, its triggers paused, so that `work` records its own
    // entries with note(). Work on many rows (an audit, an import) says so:
    // the embedded ledger then takes its triggers out for the transaction,
    // as SQLite would test a paused trigger on every row.
    enum class Rows { Few, Many };
    void recorded(const std::function<void()>& work, Rows rows = Rows::Few);
    // Adds an entry (its time and author filled in) inside recorded(); does
    // nothing where the ledger keeps no history. Gives the entry.
    HistoryEntry note(HistoryEntry entry);
    void requireHistory();
    // The newest history entry's id; nothing without a history.
    std::optional<qlonglong> newestEntry();
    // An audited period's values for the history; throws when there is none.
    QJsonObject periodValues(qlonglong period);
    // Moves the newest period's rows back (see undoAudit), inside a transaction.
    void reopenPeriod(qlonglong period);
    // What restore() does for each kind of entry, inside recorded().
    HistoryEntry restoreExpense(const HistoryEntry& entry);
    HistoryEntry restoreExpenses(const HistoryEntry& entry);
    HistoryEntry restoreReimbursement(const HistoryEntry& entry);
    HistoryEntry restoreMember(const HistoryEntry& entry);
    HistoryEntry restoreAudit(const HistoryEntry& entry);
    // Throws, naming quillmere-setup, when the ledger has no tables for
    // recurring expenses.
    void requireRecurringTables();
    // Records the change of a recurring expense from `before` to its values
    // now (read back in the transaction).
    void noteRecurring(const QString& action, qlonglong id, const QJsonValue& before);
    // Marks every occurrence of the recurring expense due through `last`
    // that was never added as handled without a record; inside a transaction.
    void passOver(const RecurringExpense& recurring, const QDate& last);
    // What restore() does for a recurring expense's entry.
    HistoryEntry restoreRecurring(const HistoryEntry& entry);
    // Puts an expense back with its record id and participants; throws when
    // the ledger or the archive holds that id.
    void bringBack(const QJsonObject& values);
    // Throws, naming quillmere-setup, unless the ledger has every table a
    // backup reads and fills.
    void requireEveryTable();

    DataSource dataSource;
    Dataset* ledger = nullptr;
    Dataset* archive = nullptr;
    Dataset* passwords = nullptr;
    Dataset* memberCursor = nullptr;
    // Adds, changes, deletes, audits and reads that no grid shows run here,
    // so a grid's rows change only when it is shown again.
    Dataset* writes = nullptr;
    // The history entries this store wrote, until takeOwnEntry() answers for them.
    QSet<qlonglong> ownEntries;
    QHash<qlonglong, Participants> ledgerParticipantsNow();
    // What the last show read of its rows' participants, until asked for.
    std::optional<QHash<qlonglong, Participants>> participantsOfShow;
    bool notingShows = false;
    std::optional<qlonglong> newestShown;
    // Whether recordsParticipants() has found the tables once.
    bool participantTablesFound = false;
    // Whether recordsHistory() has found its tables once.
    bool historyTablesFound = false;
    // Whether recordsRecurring() has found its tables once.
    bool recurringTablesFound = false;
    DatasetModel* ledgerGrid = nullptr;
    DatasetModel* archiveGrid = nullptr;
    DatasetModel* memberGrid = nullptr;
};
