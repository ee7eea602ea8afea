#pragma once

#include "audit/Period.h"
#include "charts/LedgerStats.h"
#include "exchange/ExpenseCsv.h"
#include "history/HistoryEntry.h"
#include "history/LedgerChanges.h"
#include "ledger/Expense.h"
#include "ledger/LedgerFilter.h"
#include "recurring/RecurringExpense.h"
#include "settlement/EqualSplit.h"
#include "settlement/HeadCountFile.h"
#include "settlement/SettlementPlan.h"
#include "statement/PrintedStatement.h"

#include <QFlags>
#include <QHash>
#include <QIODevice>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <optional>

class DataSource;
class DatasetModel;
class LedgerStore;
class LedgerWatch;

// A settlement plan and the days it covers, worded for its heading.
struct PlanOfRange {
    SettlementPlan plan;
    QString range; // "2026-11-01 至 2026-11-30", "全部记录", a period's days
};

// What an audit did.
struct AuditOutcome {
    // The new period; nothing when no period was recorded.
    std::optional<qlonglong> period;
    // Whether the ledger has the tables audits record periods in.
    bool recordsPeriods = false;
};

// The ledger's use cases, one call each, for the window and quillmere-ledger
// alike: neither front end reads number.ini, builds a plan, a statement or
// a day-range text, or reaches the database itself. Errors are thrown as
// QuillError, with a message for the person who asked.
class LedgerService : public QObject {
    Q_OBJECT

public:
    // What a change touched, for the views to decide what to show again.
    enum class Part { Expenses = 1, Members = 2, Periods = 4, Recurring = 8 };
    Q_DECLARE_FLAGS(Parts, Part)

    // The ledger DataSource::resolve() names, and number.ini in the install folder.
    explicit LedgerService(QObject* parent = nullptr);
    LedgerService(const DataSource& source, const HeadCountFile& headCount,
                  QObject* parent = nullptr);
    ~LedgerService() override;

    // Throws, naming the cure, when the embedded ledger file is missing.
    void requireLedger() const;
    // What the window needs before its gate: tables, password row. Reads no ledger row.
    void requireWindowParts();
    // Starts connecting to a server for the reads ahead, in the background.
    void prepareReads();

    // The models the window's grids show: the ledger, the archive, the members.
    DatasetModel& ledgerModel() const;
    DatasetModel& archiveModel() const;
    DatasetModel& memberModel() const;

    // The ledger grid.
    void showLedger(const LedgerFilter& filter);
    // Reads again what the grid shows; its mark goes to the row of `record`
    // where it is still shown, else back to line `keep` where there still is one.
    void showLedgerAgain(int keep, std::optional<qlonglong> record = std::nullopt);

    // From now on, what other programs (other windows and computers,
    // quillmere-ledger, older clients, SQL by hand) change in the ledger is
    // heard within about `interval`, from the history, at the cost of one
    // small query per interval in a thread of its own: changed() carries it,
    // and ledgerChangedElsewhere() what of it the grid has not shown yet.
    // This service's own changes are never taken for another's.
    void watchForChanges(std::chrono::milliseconds interval = std::chrono::seconds(2));
    // "计算金额": the total of the amounts over every row the grid shows; the
    // grid's mark ends on the last row.
    double sumOfShownRows();
    // Shows the whole ledger, oldest first, and gives its total.
    double ledgerTotal();
    // Shows one member's rows of the days and gives their total.
    double memberTotal(const QString& name, const QDate& from, const QDate& to);

    // Expenses, with the record editor's rules and, for an expense that names
    // its own participants, ParticipantRules::problem among today's members.
    // Throws, naming the first problem, when the editor would refuse it.
    qlonglong addExpense(const Expense& expense);
    // Why the expense's own participants cannot be stored, if they cannot
    // (nothing for everyone): the check addExpense makes.
    std::optional<QString> participantProblem(const Expense& expense);
    // The ledger row with that record id; throws when the ledger has none.
    LoadedExpense expense(qlonglong id);
    enum class Change { Made, ChangedElsewhere, Gone };
    // Changes the loaded row while it still holds what was loaded (see
    // LedgerStore::changeExpense), its participants to now's; throws when the
    // new values break a rule (kept exact amounts must still add up).
    Change changeExpense(const LoadedExpense& loaded, const Expense& now);
    // Deletes the row while it still has that name; false when no row was deleted.
    bool deleteExpense(const QString& name, qlonglong id);
    // Deletes the ledger row with that record id; throws when there is none.
    void deleteExpense(qlonglong id);
    // Participants of the ledger's rows that name their own, by record id.
    QHash<qlonglong, Participants> ledgerParticipants();

    // Reimbursements. Recording one checks ReimbursementRules among today's
    // members and gives its id; the open ones (not yet audited) are listed
    // by day; deleting refuses one that an audit holds, or none of that id.
    qlonglong recordReimbursement(const Reimbursement& reimbursement);
    QList<Reimbursement> reimbursements(const std::optional<QDate>& from = std::nullopt,
                                        const std::optional<QDate>& to = std::nullopt);
    void deleteReimbursement(qlonglong id);

    // Calls `each` with every selected expense (see LedgerStore::forEachExpense).
    bool forEachExpense(const ExpenseSelection& selection, const ExpenseVisitor& each);

    // The head count in number.ini: count() throws on a missing or bad
    // file; known() gives nothing then.
    int headCount() const;
    std::optional<int> knownHeadCount() const;
    // Stores a head count a person typed, a whole number from 1 to 99, and
    // gives it; nothing, writing nothing, for any other text. Throws
    // FileWriteError when the file cannot be written.
    std::optional<int> setHeadCount(const QString& typed);
    // "A A": divides the total by the head count and keeps the share for
    // the members' balances (see EqualSplit).
    double splitEqually(double total, const QString& headCount);
    std::optional<double> equalShare() const;
    std::optional<double> balanceOf(double paid) const;

    // Settlement plans.
    PlanOfRange plan(const std::optional<QDate>& from, const std::optional<QDate>& to);
    // An audited period's plan as audited; with days, of its rows of those days.
    PlanOfRange periodPlan(const PeriodSummary& period,
                           const std::optional<QDate>& from = std::nullopt,
                           const std::optional<QDate>& to = std::nullopt);

    // Periods and audits.
    QList<PeriodSummary> periods();
    // The listed period with that id; throws when there is none (0, the
    // older records, only while there are some).
    PeriodSummary period(qlonglong id);
    QList<RecordedExpense> periodRows(qlonglong period,
                                      const std::optional<QDate>& from = std::nullopt,
                                      const std::optional<QDate>& to = std::nullopt);
    AuditOutcome audit();
    void undoAudit(qlonglong period);
    // Undoes the newest recorded period and gives it; throws when there is none.
    PeriodSummary undoNewestAudit();
    void showArchive();

    // CSV files.
    std::optional<ExpenseCsv::Exported> exportCsv(const ExpenseSelection& selection,
                                                  const ExpenseCsv::Progress& progress = {});
    std::optional<qlonglong> exportCsv(const ExpenseSelection& selection, const QString& path,
                                       const ExpenseCsv::Progress& progress = {});
    ExpenseCsv::Imported importCsv(const QString& path, const ExpenseCsv::Progress& progress = {});
    ExpenseCsv::Imported importCsv(QIODevice& device, const ExpenseCsv::Progress& progress = {});

    // The printable statement of the ledger's rows of the days, or of a
    // period (with days: its rows of those days).
    PrintedStatement statement(const std::optional<QDate>& from, const std::optional<QDate>& to);
    PrintedStatement periodStatement(const PeriodSummary& period,
                                     const std::optional<QDate>& from = std::nullopt,
                                     const std::optional<QDate>& to = std::nullopt);

    // The statistics of the selected expenses, each member's share as the
    // plan of those rows would divide them (a period: among its participants).
    LedgerStats stats(const ExpenseSelection& selection);

    // Members, in table order; reading them leaves the member grid as it is.
    QStringList memberNames();
    void showMembers();
    // Throws, with the member panel's message, for a name it would refuse.
    void addMember(const QString& name);
    // The member on line `row` of the member grid.
    void removeMemberAt(int row);
    // Throws when no member has that name.
    void removeMember(const QString& name);

    // The history of every change to the ledger's data: whether the ledger
    // keeps one, its entries newest first (at most `limit`; 0: all), one
    // entry (throws when there is none).
    bool recordsHistory();
    QList<HistoryEntry> history(const HistoryFilter& filter = {}, int limit = 0);
    HistoryEntry historyEntry(qlonglong id);
    // Takes the entry back, recorded as a new entry, which it gives. Throws,
    // changing nothing, with the reason when it cannot.
    HistoryEntry restore(qlonglong entry);

    // Recurring expenses, kept by RecurringRules::problem among today's
    // members; each call throws QuillError naming the problem, or the id
    // when there is no recurring expense of it.
    bool recordsRecurring();
    struct ListedRecurring {
        RecurringExpense recurring;
        // Its earliest occurrence not yet added; nothing when none is left.
        std::optional<QDate> next;
    };
    QList<ListedRecurring> recurringExpenses();
    RecurringExpense recurringExpense(qlonglong id);
    qlonglong addRecurring(const RecurringExpense& recurring);
    // A new rule or first day counts from today: its days before today that
    // were never added are passed over.
    void changeRecurring(const RecurringExpense& recurring);
    // Pausing a paused one, or resuming a running one, is refused.
    void pauseRecurring(qlonglong id);
    // The occurrences due through `today` that were never added: what a
    // resume with `catchUp` adds, and one without passes over.
    QList<QDate> missedOccurrences(qlonglong id, const QDate& today = QDate::currentDate());
    void resumeRecurring(qlonglong id, bool catchUp);
    void deleteRecurring(qlonglong id);
    // Adds, as ordinary expenses, every occurrence of the active recurring
    // expenses due through `until` that was never added, each exactly once
    // however many programs do this at the same moment; gives them by day.
    QList<AddedOccurrence> addDueOccurrences(const QDate& until = QDate::currentDate());

    // The whole ledger as one JSON document (see LedgerBackup), with the head
    // count from number.ini; backup() writes it to the file in one step, so a
    // failed write leaves the file as it was. Throws QuillError.
    QByteArray backupDocument();
    void backup(const QString& path);
    // Fills an empty ledger from such a document, all or nothing, and writes
    // its head count to number.ini when it has one. Throws, writing nothing,
    // for a document that is not a whole backup or a ledger that has rows.
    void restoreBackup(const QString& path);
    void restoreBackupDocument(const QByteArray& document);

    // The authorisation code.
    std::optional<QString> storedCode();
    bool codeColumnHoldsHash();
    void setCode(const QString& code);

    // The day range as every heading words it: "2026-11-01 至 2026-11-30",
    // "2026-11-01 起", "截至 2026-11-30", or "全部记录".
    static QString rangeText(const std::optional<QDate>& from, const std::optional<QDate>& to);
    // A period's title with its days: "2026-11-30 21:05:13  2026-11-01 至
    // 2026-11-30", or "较早的记录  2025-01-04 至 2025-12-31".
    static QString periodRangeText(const PeriodSummary& period);

signals:
    // Something was written through this service or, once it watches for
    // changes, by another program.
    void changed(LedgerService::Parts parts);
    // Another program changed what the ledger grid shows since it was last
    // shown (see LedgerChanges).
    void ledgerChangedElsewhere(const LedgerChanges& sinceShown);
    // While watching: the ledger cannot be reached, and can be again.
    void watchLost(const QString& why);
    void watchBack();
    // The ledger grid shows other rows, or none.
    void ledgerShown();
    // A statement waits for another program to release the embedded ledger;
    // emitted on the waiting thread, where a listener must return at once.
    void waitingForLock(qint64 waitedMs);

private:
    ExpenseSource source(const ExpenseSelection& selection);
    StoredExpenseSource storedSource(const ExpenseSelection& selection);
    ExpenseSink sink();

    // What an entry of the history changed.
    static Parts partsOf(const QString& action);

    LedgerStore* store;
    LedgerWatch* watch = nullptr;
    HeadCountFile headCountFile;
    EqualSplit split;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(LedgerService::Parts)
