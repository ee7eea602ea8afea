#pragma once

#include "recurring/RecurringExpense.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// What quillmere-ledger does: reads its arguments, runs one command on the
// ledger the window uses and hands back what goes to the two outputs, so a
// failure prints nothing half-way on standard output.
namespace LedgerCommands {

// Exit statuses.
constexpr int succeeded = 0;
constexpr int dataError = 1;
constexpr int badArguments = 2;

struct Invocation {
    enum class Command {
        Help, Version, Plan, Periods, Audit, UndoAudit, Export, Import, Statement, Stats,
        List, Add, Change, Delete, Members, AddMember, RemoveMember, Pay, Payments,
        DeletePayment, History, Restore, Backup, RestoreBackup, Recurring, AddRecurring,
        PauseRecurring, ResumeRecurring, DeleteRecurring, RunRecurring
    };
    Command command = Command::Help;
    std::optional<QDate> from;      // recurring add: the first day
    std::optional<QDate> to;
    std::optional<QDate> until;     // recurring add: the last day; recurring run: the day
                                    // through which occurrences are added
    std::optional<qlonglong> period;
    bool json = false;
    bool archive = false;        // export: the archive instead of the ledger
    std::optional<QString> name; // export, list: one member's rows; add, change: the payer
    std::optional<QString> amount;  // add, change, pay, recurring add
    std::optional<QString> item;    // add, change, recurring add
    std::optional<QDate> date;      // add, change, pay
    std::optional<QString> info;    // add, change, pay, recurring add: the remark
    QStringList participants;       // add, change, recurring add: the --for values, as typed
    bool forEveryone = false;       // change: --for-all
    QString payer;                  // pay: --from
    QString receiver;               // pay: --to
    qlonglong id = 0;               // change, delete: the record id; payments delete: the payment's;
                                    // restore: the history entry's; recurring pause, resume,
                                    // delete: the recurring expense's
    std::optional<RecurrenceRule> rule; // recurring add: --monthly or --weekly
    bool catchUp = false;           // recurring resume: add what fell due while paused
    int limit = 0;                  // history: at most this many entries (0: all)
    QString member;                 // members add, members remove
    bool dryRun = false;         // import: check only
    QString file;                // export, import, backup, restore-backup: the file
                                 // ("-": standard output / input)
};

// Why the arguments were refused, one line.
struct Refusal {
    QString reason;
};

// The arguments after the program's name.
std::variant<Invocation, Refusal> parse(const QStringList& arguments);

struct Result {
    int status = succeeded;
    QByteArray out; // UTF-8
    QByteArray err; // UTF-8
};

// Runs the invocation on DataSource::resolve()'s ledger. Never throws.
Result run(const Invocation& invocation);
// What a refused invocation prints and returns.
Result refused(const Refusal& refusal);

QString usageLine();
QString helpText();

} // namespace LedgerCommands
