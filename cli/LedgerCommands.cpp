/*
 * Turns the quillmere-ledger command line into an Invocation and runs it against a LedgerService.
 * The answer is a Result holding an exit status, the bytes for standard output and the bytes for
 * standard error. parse looks up the first one or two words in the commands() table, which fixes
 * the options and the single operand each command accepts, then reads every option and checks how
 * they combine. refused turns a Refusal into a message followed by the usage line. run answers
 * help and version at once; otherwise it opens the ledger, requires it to exist, and lets runOn
 * hand the invocation to one handler per command, turning any exception into a failed Result.
 */
#include "cli/LedgerCommands.h"

#include "app/Version.h"
#include "charts/LedgerStats.h"
#include "core/QuillError.h"
#include "core/TextRules.h"
#include "exchange/ExpenseCsv.h"
#include "history/HistoryEntry.h"
#include "ledger/ExpenseRules.h"
#include "ledger/Participants.h"
#include "ledger/Reimbursement.h"
#include "service/LedgerService.h"
#include "settlement/PlanText.h"
#include "statement/StatementDocument.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <new>
#include <variant>

namespace LedgerCommands {

namespace {

// Every message here is translated under the one context "LedgerCommands", so the translation
// files find all the program's texts together.
QString tr(const char* text) {
    return QCoreApplication::translate("LedgerCommands", text);
}

using Command = Invocation::Command;
using TextRules::shortened;

// The option spellings are shared by the command table, takesValue and parse, so each is compared
// against a single constant. --from and --to mean days for most commands, but payer and receiver
// for pay and the first day for recurring add.
const QString from = QStringLiteral("--from");
const QString to = QStringLiteral("--to");
const QString period = QStringLiteral("--period");
const QString json = QStringLiteral("--json");
const QString archive = QStringLiteral("--archive");
const QString nameOption = QStringLiteral("--name");
const QString dryRun = QStringLiteral("--dry-run");
const QString amountOption = QStringLiteral("--amount");
const QString itemOption = QStringLiteral("--item");
const QString dateOption = QStringLiteral("--date");
const QString infoOption = QStringLiteral("--info");
const QString forOption = QStringLiteral("--for");
const QString forAll = QStringLiteral("--for-all");
const QString limitOption = QStringLiteral("--limit");
const QString untilOption = QStringLiteral("--until");
const QString monthly = QStringLiteral("--monthly");
const QString weekly = QStringLiteral("--weekly");
const QString catchUpOption = QStringLiteral("--catch-up");

// What stands on the command line besides the options.
enum class Operand { None, File, Id, Name };

// One command as parse knows it. The name may be two words. options is the only set of options
// parse accepts for this command, and operand says what the one argument without a leading '-'
// means.
struct CommandInfo {
    QString name;
    Command command;
    QStringList options;
    Operand operand = Operand::None;
};

// Built once, on the first call. parse searches it by whole name to find the command, and searches
// every entry's options to tell "takes no" apart from "unknown option". Names must stay unique,
// because find_if stops at the first match.
const QList<CommandInfo>& commands() {
    static const QList<CommandInfo> list{
        {QStringLiteral("plan"), Command::Plan, {from, to, period, json}},
        {QStringLiteral("periods"), Command::Periods, {json}},
        {QStringLiteral("audit"), Command::Audit, {}},
        {QStringLiteral("undo-audit"), Command::UndoAudit, {}},
        {QStringLiteral("export"), Command::Export, {archive, period, nameOption, from, to},
         Operand::File},
        {QStringLiteral("import"), Command::Import, {dryRun}, Operand::File},
        {QStringLiteral("statement"), Command::Statement, {period, from, to}, Operand::File},
        {QStringLiteral("stats"), Command::Stats, {period, from, to, json}},
        {QStringLiteral("list"), Command::List, {nameOption, from, to, json}},
        {QStringLiteral("add"), Command::Add,
         {nameOption, amountOption, itemOption, dateOption, infoOption, forOption}},
        {QStringLiteral("change"), Command::Change,
         {nameOption, amountOption, itemOption, dateOption, infoOption, forOption, forAll},
         Operand::Id},
        {QStringLiteral("delete"), Command::Delete, {}, Operand::Id},
        {QStringLiteral("members"), Command::Members, {json}},
        {QStringLiteral("members add"), Command::AddMember, {}, Operand::Name},
        {QStringLiteral("members remove"), Command::RemoveMember, {}, Operand::Name},
        // Here --from and --to name the payer and the receiver, not days.
        {QStringLiteral("pay"), Command::Pay, {from, to, amountOption, dateOption, infoOption}},
        {QStringLiteral("payments"), Command::Payments, {json}},
        {QStringLiteral("payments delete"), Command::DeletePayment, {}, Operand::Id},
        {QStringLiteral("history"), Command::History, {json, limitOption}},
        {QStringLiteral("restore"), Command::Restore, {}, Operand::Id},
        {QStringLiteral("backup"), Command::Backup, {}, Operand::File},
        {QStringLiteral("restore-backup"), Command::RestoreBackup, {}, Operand::File},
        {QStringLiteral("recurring"), Command::Recurring, {json}},
        // Here --from is the first day and --until the last.
        {QStringLiteral("recurring add"), Command::AddRecurring,
         {nameOption, amountOption, itemOption, infoOption, forOption, monthly, weekly, from,
          untilOption}},
        {QStringLiteral("recurring pause"), Command::PauseRecurring, {}, Operand::Id},
        {QStringLiteral("recurring resume"), Command::ResumeRecurring, {catchUpOption},
         Operand::Id},
        {QStringLiteral("recurring delete"), Command::DeleteRecurring, {}, Operand::Id},
        {QStringLiteral("recurring run"), Command::RunRecurring, {untilOption}},
    };
    return list;
}

// Only the command is set; every other field keeps its default, so help and version carry no
// options.
Invocation invocationOf(Command command) {
    Invocation invocation;
    invocation.command = command;
    return invocation;
}

// The five flags named here take no value, so "--json=1" is refused. Every other option reads its
// value after "=" or from the next argument.
bool takesValue(const QString& option) {
    return option != json && option != archive && option != dryRun && option != forAll &&
           option != catchUpOption;
}

// The commands whose id is a recurring expense's.
bool takesRecurringId(Command command) {
    return command == Command::PauseRecurring || command == Command::ResumeRecurring ||
           command == Command::DeleteRecurring;
}

// A period or record id: a whole number as the ledger lists it.
std::optional<qlonglong> idOf(const QString& text) {
    // At most 18 digits, so toLongLong cannot overflow (18 nines is below 2^63). Signs, blanks and
    // "" are refused; leading zeros are accepted, so "007" gives 7.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

QByteArray utf8Line(const QString& text) {
    return text.toUtf8() + '\n';
}

// Done, with a note for the person on standard error.
Result noted(const QString& note) {
    // Exit status succeeded with empty standard output, so a script reading the output sees
    // nothing. The note goes to standard error only.
    return {succeeded, {}, utf8Line(note)};
}

Result failed(const QString& message) {
    // Exit status dataError. The message is prefixed with the program name and goes to standard
    // error; standard output stays empty.
    return {dataError, {}, utf8Line(QStringLiteral("quillmere-ledger: ") + message)};
}

QByteArray periodsJson(const QList<PeriodSummary>& periods) {
    QByteArray out("[");
    for (const PeriodSummary& summary : periods) {
        // out starts as "[", so a size above 1 means an entry was already written and needs ", "
        // before the next one.
        if (out.size() > 1)
            out += ", ";
        out += "{\"id\": " + QByteArray::number(summary.id);
        // A period of older records has no audit time, so its auditedAt is JSON null rather than a
        // string.
        out += ", \"auditedAt\": " + (summary.isOlderRecords()
                                          ? QByteArray("null")
                                          : PlanText::jsonString(summary.auditedAt));
        out += ", \"from\": " + PlanText::jsonString(summary.from);
        out += ", \"to\": " + PlanText::jsonString(summary.to);
        out += ", \"rows\": " + QByteArray::number(summary.rows);
        out += ", \"total\": " + PlanText::jsonString(summary.total.text()) + '}';
    }
    return out + "]\n";
}

QByteArray periodsText(const QList<PeriodSummary>& periods) {
    QByteArray out;
    for (const PeriodSummary& summary : periods) {
        // One line per period: the id, the range of days, the row count and the total, separated
        // by two spaces.
        out += utf8Line(tr("%1  %2  %3 条记录  %4 元")
                            .arg(summary.id)
                            .arg(LedgerService::periodRangeText(summary))
                            .arg(summary.rows)
                            .arg(summary.total.text()));
    }
    return out;
}

Result plan(LedgerService& ledger, const Invocation& invocation) {
    // With --period, the plan is the one recorded for that period, and parse refuses --from and
    // --to beside it. Without it, the plan covers the ledger's rows within the optional days.
    const PlanOfRange planned = invocation.period
                                    ? ledger.periodPlan(ledger.period(*invocation.period))
                                    : ledger.plan(invocation.from, invocation.to);
    if (invocation.json)
        return {succeeded, PlanText::json(planned.plan) + '\n', {}};
    // The text form is the plan as it is copied to the clipboard, with its range of days, and no
    // newline is added.
    return {succeeded, PlanText::clipboardText(planned.plan, planned.range).toUtf8(), {}};
}

Result periods(LedgerService& ledger, const Invocation& invocation) {
    const QList<PeriodSummary> list = ledger.periods();
    // JSON always prints a list, "[]" when there are no periods, so scripts can parse it. The text
    // form instead puts a note on standard error and leaves standard output empty.
    if (invocation.json)
        return {succeeded, periodsJson(list), {}};
    if (list.isEmpty())
        return noted(tr("归档中还没有记录"));
    return {succeeded, periodsText(list), {}};
}

Result audit(LedgerService& ledger) {
    const AuditOutcome audited = ledger.audit();
    // Three outcomes. A new period prints its id on standard output. A ledger that records periods
    // but had no rows gets a note. A ledger without a periods table still moves its rows, and the
    // note says so.
    if (audited.period)
        return {succeeded, QByteArray::number(*audited.period) + '\n', {}};
    if (audited.recordsPeriods)
        return noted(tr("账本中没有记录，未记录新的账期"));
    return noted(tr("这个账本没有账期表：记录照旧移入了归档，未记录账期"
                    "（运行 quillmere-setup 可添加账期表）"));
}

Result undoAudit(LedgerService& ledger) {
    const PeriodSummary undone = ledger.undoNewestAudit();
    // The id, title and row count come from the summary undoNewestAudit returns, so they describe
    // the period as it was before the undo.
    return {succeeded,
            utf8Line(tr("已撤销账期 %1（%2）：%3 条记录回到账本")
                         .arg(undone.id)
                         .arg(undone.title())
                         .arg(undone.rows)),
            {}};
}

// The expenses an export or the statistics read: the ledger's, the archive's
// or a period's, each condition only when given.
ExpenseSelection selectionOf(LedgerService& ledger, const Invocation& invocation) {
    ExpenseSelection selection;
    // --period wins over --archive when choosing where rows come from; parse refuses the two
    // together anyway. The name and the days narrow whichever source is chosen.
    selection.from = invocation.period ? ExpenseSelection::From::Period
                     : invocation.archive ? ExpenseSelection::From::Archive
                                          : ExpenseSelection::From::Ledger;
    if (invocation.period)
        selection.period = ledger.period(*invocation.period).id;
    selection.name = invocation.name;
    selection.first = invocation.from;
    selection.last = invocation.to;
    return selection;
}

Result exportRows(LedgerService& ledger, const Invocation& invocation) {
    const ExpenseSelection selection = selectionOf(ledger, invocation);
    // "-" sends the CSV bytes to standard output. Any other file is written by the ledger, and the
    // row count goes into the note.
    if (invocation.file == QLatin1String("-"))
        return {succeeded, ledger.exportCsv(selection)->bytes, {}};
    const qlonglong rows = *ledger.exportCsv(selection, invocation.file);
    return noted(tr("已导出 %1 条记录到 %2").arg(rows).arg(invocation.file));
}

// Each bad line as "LINE: reason", the ones beyond those kept counted.
QByteArray badLinesText(const ExpenseCsv::Preview& checked) {
    QByteArray lines;
    for (const ExpenseCsv::BadLine& bad : checked.bad)
        lines += utf8Line(QStringLiteral("%1: %2").arg(bad.line).arg(bad.reason));
    // bad keeps only some of the bad lines, while badCount counts all of them. When more lines
    // were bad than were kept, one extra line from ExpenseCsv::moreBadLines reports the rest.
    if (checked.badCount > checked.bad.size())
        lines += utf8Line(ExpenseCsv::moreBadLines(checked));
    return lines;
}

Result importRows(LedgerService& ledger, const Invocation& invocation) {
    // A dry run reads the file alone; an import reads and stores in one pass,
    // so standard input can be imported, and stores nothing unless all is good.
    ExpenseCsv::Preview checked;
    qlonglong added = 0;
    if (invocation.dryRun) {
        // The dry run reads with the member names, so participants are checked against the members
        // just as an import would check them.
        checked = *ExpenseCsv::readFile(invocation.file, {}, ledger.memberNames());
    } else {
        const ExpenseCsv::Imported imported = ledger.importCsv(invocation.file);
        checked = imported.checked;
        added = imported.added;
    }
    // A problem with the file itself, such as an unreadable file, comes before the line checks and
    // ends the command with nothing imported.
    if (!checked.fileProblem.isEmpty())
        return failed(tr("%1；没有导入任何记录").arg(checked.fileProblem));
    if (checked.badCount > 0) {
        // The bad lines and the summary go to standard error with status dataError. Example: 3 bad
        // lines out of 50 reports 3 with errors and 47 without.
        return {dataError,
                {},
                badLinesText(checked) +
                    utf8Line(tr("quillmere-ledger: %1 行有错误，没有导入任何记录（%2 行无误）")
                                 .arg(checked.badCount)
                                 .arg(checked.goodCount()))};
    }
    if (invocation.dryRun) {
        return {
            succeeded,
            utf8Line(tr("%1 条记录都可以导入（只做了检查，没有导入）").arg(checked.goodCount())),
            {}};
    }
    return {succeeded, utf8Line(tr("已导入 %1 条记录").arg(added)), {}};
}

Result statement(LedgerService& ledger, const Invocation& invocation) {
    // With --period, --from and --to narrow that period's rows. Without it, the statement covers
    // the ledger over those days.
    const PrintedStatement printed =
        invocation.period
            ? ledger.periodStatement(ledger.period(*invocation.period), invocation.from, invocation.to)
            : ledger.statement(invocation.from, invocation.to);
    if (invocation.file == QLatin1String("-"))
        return {succeeded, *StatementDocument::pdf(printed), {}};
    StatementDocument::writePdf(printed, invocation.file);
    return noted(tr("已保存结算单到 %1").arg(invocation.file));
}

Result stats(LedgerService& ledger, const Invocation& invocation) {
    // Reads the same selection that export would, so --period, --from and --to choose rows exactly
    // as they do there.
    const LedgerStats figures = ledger.stats(selectionOf(ledger, invocation));
    if (invocation.json)
        return {succeeded, figures.json() + '\n', {}};
    // The text form has a header with the count and total, then member, item and month sections
    // with one tab-separated line per entry. shownName and shownItem label empty texts; the JSON
    // keeps every text as stored.
    QByteArray out =
        utf8Line(tr("共 %1 笔，总金额 %2 元").arg(figures.rows()).arg(figures.total().text()));
    out += utf8Line(tr("每人支出："));
    for (const LedgerStats::MemberTotal& member : figures.byMember())
        out += utf8Line(
            QStringLiteral("  %1\t%2").arg(PlanText::shownName(member.name), member.total.text()));
    out += utf8Line(tr("各项支出："));
    for (const LedgerStats::ItemTotal& item : figures.byItem())
        out += utf8Line(
            QStringLiteral("  %1\t%2").arg(LedgerStats::shownItem(item.item), item.total.text()));
    out += utf8Line(tr("每月支出："));
    for (const LedgerStats::MonthTotal& month : figures.byMonth())
        out += utf8Line(QStringLiteral("  %1\t%2").arg(month.month, month.total.text()));
    return {succeeded, out, {}};
}

// [] for everyone; else each participant with the share or exact amount
// the expense gives them, as stored.
QByteArray participantsJson(const Participants& participants) {
    // A participant's value is written only for shares or exact amounts. An even split lists only
    // the names, and an expense for everyone gives [].
    QByteArray out("[");
    for (const Participants::Part& part : participants.parts) {
        if (out.size() > 1)
            out += ", ";
        out += "{\"name\": " + PlanText::jsonString(part.name);
        if (participants.mode == Participants::Mode::Shares)
            out += ", \"share\": " + PlanText::jsonString(part.value);
        else if (participants.mode == Participants::Mode::Amounts)
            out += ", \"amount\": " + PlanText::jsonString(part.value);
        out += '}';
    }
    return out + ']';
}

QByteArray expenseJson(const RecordedExpense& row) {
    const Expense& expense = row.expense;
    // left(10) keeps the first ten characters of the stored date text, its day part when the text
    // has the "yyyy-MM-dd" form, so "date" carries no time of day.
    return "{\"id\": " + QByteArray::number(row.id) +
           ", \"name\": " + PlanText::jsonString(expense.name) +
           ", \"date\": " + PlanText::jsonString(expense.dateTime.left(10)) +
           ", \"amount\": " + PlanText::jsonString(expense.amount) +
           ", \"item\": " + PlanText::jsonString(expense.item) +
           ", \"info\": " + PlanText::jsonString(expense.remark) +
           ", \"for\": " + participantsJson(expense.participants) + '}';
}

Result list(LedgerService& ledger, const Invocation& invocation) {
    ExpenseSelection selection = selectionOf(ledger, invocation);
    // newestFirst is set after selectionOf, because selectionOf leaves the ledger's default order.
    selection.newestFirst = true; // as the grid shows the ledger at start
    QByteArray out = invocation.json ? QByteArray("[") : QByteArray();
    // first tells the JSON branch whether to put ", " before the entry; the text form has no
    // separators between lines.
    bool first = true;
    ledger.forEachExpense(selection, [&](const RecordedExpense& row) {
        if (invocation.json) {
            out += (first ? "" : ", ") + expenseJson(row);
        } else {
            const Expense& expense = row.expense;
            // The text form prints the stored date text whole, unlike the JSON's ten characters,
            // with the fields joined by tabs.
            out += utf8Line(QStringList{QString::number(row.id), expense.name, expense.dateTime,
                                        expense.amount, expense.item, expense.remark}
                                .join(QLatin1Char('\t')));
        }
        first = false;
        return true;
    });
    if (invocation.json)
        out += "]\n";
    return {succeeded, out, {}};
}

// The expense as the options give it, over `expense` where they are silent;
// the problem instead when the --for values cannot be read. Whether the
// participants are members, and exact amounts add up, the ledger checks.
std::variant<Expense, QString> withOptions(Expense expense, const Invocation& invocation) {
    // Each value_or keeps the old field when its option was not given, so change alters only what
    // the command line names.
    expense.name = invocation.name.value_or(expense.name);
    if (invocation.date)
        expense.dateTime = TextRules::dateText(*invocation.date);
    expense.amount = invocation.amount.value_or(expense.amount);
    expense.item = invocation.item.value_or(expense.item);
    expense.remark = invocation.info.value_or(expense.remark);
    // --for-all empties the participants, which means everyone. parse refuses it beside --for, so
    // the two branches never both apply.
    if (invocation.forEveryone)
        expense.participants = {};
    if (!invocation.participants.isEmpty()) {
        // fromParts reads every --for value together, as "NAME", "NAME:SHARE" or "NAME=AMOUNT".
        // Its problem text is returned to the caller in place of an expense.
        const ParticipantRules::Read read = ParticipantRules::fromParts(invocation.participants);
        if (!read.participants)
            return read.problem;
        expense.participants = *read.participants;
    }
    return expense;
}

// An amount on the command line is taken as an imported one is: digits with
// at most one ".". The number rule alone would store "1e3", "+5" or "-0",
// which the editor's keys never type. An empty one is left to the editor's rules.
std::optional<Result> amountRefusal(const Invocation& invocation) {
    // No --amount (change without one) and an empty text both pass here. Only a non-empty amount
    // that importedAmount rejects is refused, and it is refused before the ledger is touched.
    if (!invocation.amount || invocation.amount->isEmpty() ||
        ExpenseRules::importedAmount(*invocation.amount))
        return std::nullopt;
    return failed(ExpenseRules::amountRefused(*invocation.amount));
}

Result add(LedgerService& ledger, const Invocation& invocation) {
    if (const std::optional<Result> refused = amountRefusal(invocation))
        return *refused;
    Expense expense;
    // Today's date is set first so that withOptions replaces it only when --date is given.
    expense.dateTime = TextRules::dateText(QDate::currentDate());
    const std::variant<Expense, QString> given = withOptions(expense, invocation);
    if (const QString* problem = std::get_if<QString>(&given))
        return failed(*problem);
    // The ledger applies the editor's rules to the expense and returns the new record id, which is
    // printed alone on a line for scripts.
    const qlonglong id = ledger.addExpense(std::get<Expense>(given));
    return {succeeded, QByteArray::number(id) + '\n', {}};
}

Result change(LedgerService& ledger, const Invocation& invocation) {
    if (const std::optional<Result> refused = amountRefusal(invocation))
        return *refused;
    // The record is loaded first so that changeExpense gets what was read as well as the new
    // values, and can answer one of three outcomes.
    const LoadedExpense loaded = ledger.expense(invocation.id);
    const std::variant<Expense, QString> given = withOptions(loaded.expense(), invocation);
    if (const QString* problem = std::get_if<QString>(&given))
        return failed(*problem);
    // Only Made reaches the success note. The other two outcomes fail with dataError and change
    // nothing.
    switch (ledger.changeExpense(loaded, std::get<Expense>(given))) {
    case LedgerService::Change::Made:
        break;
    case LedgerService::Change::ChangedElsewhere:
        return failed(
            tr("序号为 %1 的记录刚被其他人修改，没有改动：请再试一次").arg(invocation.id));
    case LedgerService::Change::Gone:
        return failed(tr("序号为 %1 的记录刚被删除或审核，没有改动").arg(invocation.id));
    }
    return noted(tr("已修改序号为 %1 的记录").arg(invocation.id));
}

Result remove(LedgerService& ledger, const Invocation& invocation) {
    ledger.deleteExpense(invocation.id);
    return noted(tr("已删除序号为 %1 的记录").arg(invocation.id));
}

Result members(LedgerService& ledger, const Invocation& invocation) {
    const QStringList names = ledger.memberNames();
    // Text prints one name per line. JSON prints an array of strings, both in the order
    // memberNames returns.
    if (!invocation.json) {
        QByteArray out;
        for (const QString& name : names)
            out += utf8Line(name);
        return {succeeded, out, {}};
    }
    QByteArray out("[");
    for (const QString& name : names)
        out += (out.size() > 1 ? ", " : "") + PlanText::jsonString(name);
    return {succeeded, out + "]\n", {}};
}

Result addMember(LedgerService& ledger, const Invocation& invocation) {
    ledger.addMember(invocation.member);
    return noted(tr("已增加成员“%1”").arg(invocation.member));
}

Result removeMember(LedgerService& ledger, const Invocation& invocation) {
    ledger.removeMember(invocation.member);
    return noted(tr("已删除成员“%1”").arg(invocation.member));
}

Result pay(LedgerService& ledger, const Invocation& invocation) {
    Reimbursement paid;
    paid.from = invocation.payer;
    paid.to = invocation.receiver;
    // parse requires --amount for pay, so value_or keeps the type simple rather than choosing an
    // amount.
    paid.amount = invocation.amount.value_or(QString());
    // Without --date, the payment is dated today.
    paid.date = TextRules::dateText(invocation.date.value_or(QDate::currentDate()));
    paid.info = invocation.info.value_or(QString());
    return {succeeded, QByteArray::number(ledger.recordReimbursement(paid)) + '\n', {}};
}

Result payments(LedgerService& ledger, const Invocation& invocation) {
    const QList<Reimbursement> open = ledger.reimbursements();
    QByteArray out = invocation.json ? QByteArray("[") : QByteArray();
    for (const Reimbursement& paid : open) {
        if (!invocation.json) {
            // Text prints one tab-separated line per payment; continue skips the JSON part.
            out += utf8Line(QStringList{QString::number(paid.id), paid.from, paid.to, paid.amount,
                                        paid.date, paid.info}
                                .join(QLatin1Char('\t')));
            continue;
        }
        // out begins as "[" in JSON mode, so a size above 1 means an earlier entry needs a
        // separator.
        if (out.size() > 1)
            out += ", ";
        out += "{\"id\": " + QByteArray::number(paid.id) +
               ", \"from\": " + PlanText::jsonString(paid.from) +
               ", \"to\": " + PlanText::jsonString(paid.to) +
               ", \"amount\": " + PlanText::jsonString(paid.amount) +
               ", \"date\": " + PlanText::jsonString(paid.date) +
               ", \"info\": " + PlanText::jsonString(paid.info) + '}';
    }
    if (invocation.json)
        out += "]\n";
    return {succeeded, out, {}};
}

Result deletePayment(LedgerService& ledger, const Invocation& invocation) {
    ledger.deleteReimbursement(invocation.id);
    return noted(tr("已删除编号为 %1 的还款").arg(invocation.id));
}

// One entry as history lists it: its id, a tab, and its line.
QByteArray historyLine(const HistoryEntry& entry) {
    // The id comes first and is followed by a tab, so a script can cut the id off before the line
    // HistoryText writes.
    return utf8Line(QString::number(entry.id) + QLatin1Char('\t') + HistoryText::line(entry));
}

Result history(LedgerService& ledger, const Invocation& invocation) {
    // A ledger without a history table gets a message naming quillmere-setup rather than an empty
    // list.
    if (!ledger.recordsHistory())
        return failed(tr("账本还没有操作记录的表：请先运行 quillmere-setup，"
                         "它只添加缺少的表，不改动已有的记录"));
    // An empty HistoryFilter; only --limit narrows what is listed.
    const QList<HistoryEntry> entries = ledger.history(HistoryFilter{}, invocation.limit);
    QByteArray out = invocation.json ? QByteArray("[") : QByteArray();
    for (const HistoryEntry& entry : entries) {
        if (invocation.json)
            out += (out.size() > 1 ? ", " : "") + HistoryText::json(entry);
        else
            out += historyLine(entry);
    }
    if (invocation.json)
        out += "]\n";
    return {succeeded, out, {}};
}

Result restore(LedgerService& ledger, const Invocation& invocation) {
    // Prints the line of the history entry that restore returns, the one that records taking ENTRY
    // back.
    return {succeeded, historyLine(ledger.restore(invocation.id)), {}};
}

Result backup(LedgerService& ledger, const Invocation& invocation) {
    // "-" writes the backup document to standard output; any other file is written by the ledger.
    if (invocation.file == QLatin1String("-"))
        return {succeeded, ledger.backupDocument(), {}};
    ledger.backup(invocation.file);
    return noted(tr("已把整个账本备份到 %1").arg(invocation.file));
}

Result restoreBackup(LedgerService& ledger, const Invocation& invocation) {
    if (invocation.file == QLatin1String("-")) {
        // "-" reads the whole document from the C standard input stream through QFile, then
        // restores from those bytes in one call.
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return failed(tr("无法读取标准输入：%1").arg(in.errorString()));
        ledger.restoreBackupDocument(in.readAll());
        return noted(tr("已从标准输入恢复整个账本"));
    }
    ledger.restoreBackup(invocation.file);
    return noted(tr("已从 %1 恢复整个账本").arg(invocation.file));
}

// A ledger set up before recurring expenses has none, and `recurring run`
// from a timer would otherwise add nothing without a word.
std::optional<Result> noRecurringTables(LedgerService& ledger) {
    if (ledger.recordsRecurring())
        return std::nullopt;
    return failed(tr("账本还没有固定支出的表：请先运行 quillmere-setup，"
                     "它只添加缺少的表，不改动已有的记录"));
}

QByteArray recurringJson(const LedgerService::ListedRecurring& listed) {
    const RecurringExpense& recurring = listed.recurring;
    const Expense& expense = recurring.expense;
    // An absent day is written as JSON null, and a present one as an ISO date string.
    const auto day = [](const std::optional<QDate>& day) {
        return day ? PlanText::jsonString(day->toString(Qt::ISODate)) : QByteArray("null");
    };
    return "{\"id\": " + QByteArray::number(recurring.id) +
           ", \"name\": " + PlanText::jsonString(expense.name) +
           ", \"amount\": " + PlanText::jsonString(expense.amount) +
           ", \"item\": " + PlanText::jsonString(expense.item) +
           ", \"info\": " + PlanText::jsonString(expense.remark) +
           ", \"for\": " + participantsJson(expense.participants) +
           ", \"rule\": " + PlanText::jsonString(RecurringRules::ruleKey(recurring.rule)) +
           ", \"from\": " + day(recurring.first) + ", \"until\": " + day(recurring.last) +
           ", \"paused\": " + (recurring.paused ? "true" : "false") +
           ", \"next\": " + day(listed.next) + '}';
}

Result recurringList(LedgerService& ledger, const Invocation& invocation) {
    // Without the recurring tables, the list fails with the setup hint rather than printing an
    // empty list.
    if (const std::optional<Result> refused = noRecurringTables(ledger))
        return *refused;
    const QList<LedgerService::ListedRecurring> all = ledger.recurringExpenses();
    QByteArray out = invocation.json ? QByteArray("[") : QByteArray();
    for (const LedgerService::ListedRecurring& listed : all) {
        if (invocation.json) {
            out += (out.size() > 1 ? ", " : "") + recurringJson(listed);
            continue;
        }
        const RecurringExpense& recurring = listed.recurring;
        // An absent first or last day becomes an empty field, so every line keeps eight
        // tab-separated fields.
        const auto day = [](const std::optional<QDate>& day) {
            return day ? day->toString(Qt::ISODate) : QString();
        };
        out += utf8Line(QStringList{
            QString::number(recurring.id), recurring.expense.name, recurring.expense.amount,
            recurring.expense.item, RecurringRules::ruleText(recurring.rule), day(recurring.first),
            day(recurring.last), recurring.paused ? tr("暂停") : day(listed.next)}
                            .join(QLatin1Char('\t')));
    }
    if (invocation.json)
        out += "]\n";
    return {succeeded, out, {}};
}

Result addRecurring(LedgerService& ledger, const Invocation& invocation) {
    if (const std::optional<Result> refused = amountRefusal(invocation))
        return *refused;
    // Starts from a blank Expense with no date, since each occurrence is dated when it falls due.
    const std::variant<Expense, QString> given = withOptions(Expense(), invocation);
    if (const QString* problem = std::get_if<QString>(&given))
        return failed(*problem);
    RecurringExpense recurring;
    recurring.expense = std::get<Expense>(given);
    // parse refuses recurring add without --monthly or --weekly and without --from, so both values
    // come from the command line; --until may stay absent.
    recurring.rule = invocation.rule.value_or(RecurrenceRule());
    recurring.first = invocation.from.value_or(QDate());
    recurring.last = invocation.until;
    return {succeeded, QByteArray::number(ledger.addRecurring(recurring)) + '\n', {}};
}

Result pauseRecurring(LedgerService& ledger, const Invocation& invocation) {
    ledger.pauseRecurring(invocation.id);
    return noted(tr("已暂停固定支出 #%1").arg(invocation.id));
}

Result resumeRecurring(LedgerService& ledger, const Invocation& invocation) {
    if (const std::optional<Result> refused = noRecurringTables(ledger))
        return *refused;
    // The missed occurrences are counted before resuming, while the expense is still paused, and
    // the count chooses which note is shown.
    const qsizetype missed = ledger.missedOccurrences(invocation.id).size();
    ledger.resumeRecurring(invocation.id, invocation.catchUp);
    if (missed == 0)
        return noted(tr("已继续固定支出 #%1").arg(invocation.id));
    // With --catch-up, the missed occurrences are left for the next run to add. Without it they
    // are skipped, and the note names how many.
    if (invocation.catchUp)
        return noted(tr("已继续固定支出 #%1：暂停期间到期的 %2 笔将在下次 recurring run"
                        "（或打开窗口）时记入")
                         .arg(invocation.id)
                         .arg(missed));
    return noted(
        tr("已继续固定支出 #%1，跳过了暂停期间到期的 %2 笔").arg(invocation.id).arg(missed));
}

Result deleteRecurring(LedgerService& ledger, const Invocation& invocation) {
    ledger.deleteRecurring(invocation.id);
    return noted(tr("已删除固定支出 #%1").arg(invocation.id));
}

Result runRecurring(LedgerService& ledger, const Invocation& invocation) {
    if (const std::optional<Result> refused = noRecurringTables(ledger))
        return *refused;
    QByteArray out;
    // Adds everything due through --until, or through today without it, and prints each new record
    // id on its own line. Nothing due prints nothing.
    for (const AddedOccurrence& added :
         ledger.addDueOccurrences(invocation.until.value_or(QDate::currentDate())))
        out += QByteArray::number(added.record) + '\n';
    return {succeeded, out, {}};
}

// One handler per command. Help and Version are answered in run before a ledger is opened, so here
// they fall through to the general failure.
Result runOn(LedgerService& ledger, const Invocation& invocation) {
    switch (invocation.command) {
    case Command::Plan:
        return plan(ledger, invocation);
    case Command::Periods:
        return periods(ledger, invocation);
    case Command::Audit:
        return audit(ledger);
    case Command::UndoAudit:
        return undoAudit(ledger);
    case Command::Export:
        return exportRows(ledger, invocation);
    case Command::Import:
        return importRows(ledger, invocation);
    case Command::Statement:
        return statement(ledger, invocation);
    case Command::Stats:
        return stats(ledger, invocation);
    case Command::List:
        return list(ledger, invocation);
    case Command::Add:
        return add(ledger, invocation);
    case Command::Change:
        return change(ledger, invocation);
    case Command::Delete:
        return remove(ledger, invocation);
    case Command::Members:
        return members(ledger, invocation);
    case Command::AddMember:
        return addMember(ledger, invocation);
    case Command::RemoveMember:
        return removeMember(ledger, invocation);
    case Command::Pay:
        return pay(ledger, invocation);
    case Command::Payments:
        return payments(ledger, invocation);
    case Command::DeletePayment:
        return deletePayment(ledger, invocation);
    case Command::History:
        return history(ledger, invocation);
    case Command::Restore:
        return restore(ledger, invocation);
    case Command::Backup:
        return backup(ledger, invocation);
    case Command::RestoreBackup:
        return restoreBackup(ledger, invocation);
    case Command::Recurring:
        return recurringList(ledger, invocation);
    case Command::AddRecurring:
        return addRecurring(ledger, invocation);
    case Command::PauseRecurring:
        return pauseRecurring(ledger, invocation);
    case Command::ResumeRecurring:
        return resumeRecurring(ledger, invocation);
    case Command::DeleteRecurring:
        return deleteRecurring(ledger, invocation);
    case Command::RunRecurring:
        return runRecurring(ledger, invocation);
    case Command::Help:
    case Command::Version:
        break;
    }
    return failed(tr("an unexpected error stopped the command"));
}

} // namespace

// Printed on standard error after every refusal, below the reason.
QString usageLine() {
    return tr("usage: quillmere-ledger list [--name NAME] [--from YYYY-MM-DD] "
              "[--to YYYY-MM-DD] [--json] | add --name NAME --amount AMOUNT --item "
              "ITEM [--date YYYY-MM-DD] [--info TEXT] [--for NAME[:SHARE|=AMOUNT]]... | "
              "change ID [--name NAME] [--amount AMOUNT] [--item ITEM] [--date YYYY-MM-DD] "
              "[--info TEXT] [--for NAME[:SHARE|=AMOUNT]... | --for-all] | "
              "delete ID | members [--json] | members add NAME | members remove NAME "
              "| pay --from NAME --to NAME --amount AMOUNT [--date YYYY-MM-DD] [--info TEXT] "
              "| payments [--json] | payments delete ID "
              "| plan [--from YYYY-MM-DD] [--to YYYY-MM-DD] "
              "[--json] | plan --period ID [--json] | periods [--json] | audit | "
              "undo-audit | export [--archive | --period ID] [--name NAME] "
              "[--from YYYY-MM-DD] [--to YYYY-MM-DD] FILE | import FILE [--dry-run] "
              "| statement [--period ID] [--from YYYY-MM-DD] [--to YYYY-MM-DD] OUT.pdf | stats "
              "[--period ID] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json] "
              "| history [--json] [--limit N] | restore ENTRY | backup FILE "
              "| restore-backup FILE | recurring [--json] | recurring add --name NAME --amount "
              "AMOUNT --item ITEM [--info TEXT] [--for NAME[:SHARE|=AMOUNT]]... (--monthly DAY "
              "| --weekly 1-7) --from YYYY-MM-DD [--until YYYY-MM-DD] | recurring pause ID "
              "| recurring resume ID [--catch-up] | recurring delete ID "
              "| recurring run [--until YYYY-MM-DD] | --help");
}

// Returned as standard output by --help, with status succeeded.
QString helpText() {
    return tr("Usage: quillmere-ledger COMMAND [OPTIONS]\n"
              "Keeps, reads and audits the Quillmere ledger the window uses ($FERNCASK_HOME, else\n"
              "~/.local/share/ferncask, or the ODBC data source \"dateinfo\"), for scripts and\n"
              "terminals. The head count comes from number.ini in the install folder.\n"
              "\n"
              "Commands:\n"
              "  list [--name NAME] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json]\n"
              "                    The ledger's expenses, newest record first: id, name,\n"
              "                    date, amount, item and remark, one a line. In JSON each\n"
              "                    row's \"for\" lists its participants ([]: everyone).\n"
              "  add --name NAME --amount AMOUNT --item ITEM [--date YYYY-MM-DD] [--info TEXT]\n"
              "      [--for NAME | --for NAME:SHARE | --for NAME=AMOUNT]...\n"
              "                    Adds an expense (dated today unless --date says\n"
              "                    otherwise) by the record editor's rules and prints its\n"
              "                    record id. Without --for it is shared by everyone;\n"
              "                    each --for names a member it is for: evenly, by\n"
              "                    shares (张三:2 pays twice what 王五:1 pays) or by exact\n"
              "                    amounts that add up to AMOUNT, one form for all.\n"
              "  change ID [--name NAME] [--amount AMOUNT] [--item ITEM] [--date D] [--info T]\n"
              "      [--for NAME[:SHARE|=AMOUNT]... | --for-all]\n"
              "                    Changes what the options give of the expense ID; --for\n"
              "                    replaces its participants, --for-all shares it among\n"
              "                    everyone again.\n"
              "  delete ID         Deletes the expense ID.\n"
              "  members [--json]  The members, in the member table's order.\n"
              "  members add NAME | members remove NAME\n"
              "                    Adds a member, or removes every member of that name.\n"
              "  pay --from NAME --to NAME --amount AMOUNT [--date YYYY-MM-DD] [--info TEXT]\n"
              "                    Records that one member paid another back (today unless\n"
              "                    --date says otherwise) and prints its id.\n"
              "  payments [--json] The open payments (not yet audited), by day: id, from,\n"
              "                    to, amount, date and remark, one a line.\n"
              "  payments delete ID\n"
              "                    Deletes the open payment ID.\n"
              "  plan [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json]\n"
              "                    The settlement plan over the ledger's rows and open\n"
              "                    payments dated within the days (both ends whole; each\n"
              "                    optional).\n"
              "  plan --period ID [--json]\n"
              "                    The plan of an audited period as it was audited (ID 0:\n"
              "                    the older records).\n"
              "  periods [--json]  The audited periods, newest first.\n"
              "  audit             Moves every ledger row into the archive as a new period\n"
              "                    and prints its id.\n"
              "  undo-audit        Moves the newest period's rows back into the ledger.\n"
              "  export [--archive | --period ID] [--name NAME] [--from D] [--to D] FILE\n"
              "                    Writes the ledger's rows (or the archive's, or a\n"
              "                    period's) as CSV for a spreadsheet; FILE - is the\n"
              "                    terminal. With --period, --name, --from and --to\n"
              "                    choose among the period's rows.\n"
              "  import FILE [--dry-run]\n"
              "                    Adds the rows of a CSV file as new expenses, all or\n"
              "                    none; prints each bad line as LINE: reason.\n"
              "  statement [--period ID] [--from D] [--to D] OUT.pdf\n"
              "                    Writes the printable statement of a period or a range\n"
              "                    of days (A4, PDF): the plan and the rows. With both,\n"
              "                    the period's rows of those days.\n"
              "  stats [--period ID] [--from D] [--to D] [--json]\n"
              "                    Spending per member, per item and per month, as the\n"
              "                    charts draw it; the days as with statement.\n"
              "  history [--json] [--limit N]\n"
              "                    The history of every change to the ledger's data, newest\n"
              "                    first (at most N entries): the entry's id, a tab, then\n"
              "                    when, who, what and the record, one a line.\n"
              "  restore ENTRY     Takes the history entry ENTRY back (a deleted expense\n"
              "                    returns, a change is undone, ...) and prints the new\n"
              "                    entry; when it cannot, says why and changes nothing.\n"
              "  backup FILE       Writes the whole ledger (members, head count, code hash,\n"
              "                    ledger, archive, payments, periods, history) as one JSON\n"
              "                    document, replacing FILE in one step; FILE - is the\n"
              "                    terminal.\n"
              "  restore-backup FILE\n"
              "                    Fills an empty ledger, embedded or server, from such a\n"
              "                    document, all or nothing; refuses a ledger that has rows.\n"
              "  recurring [--json]\n"
              "                    The recurring expenses (rent, internet, ...) by id: id,\n"
              "                    name, amount, item, rule, first day, last day, then\n"
              "                    暂停 or the next day one falls due, one a line.\n"
              "  recurring add --name NAME --amount AMOUNT --item ITEM [--info TEXT]\n"
              "      [--for NAME[:SHARE|=AMOUNT]]... (--monthly DAY | --weekly 1-7)\n"
              "      --from YYYY-MM-DD [--until YYYY-MM-DD]\n"
              "                    Adds a recurring expense and prints its id: every month\n"
              "                    on DAY (1-31; a shorter month's last day instead) or\n"
              "                    every week on a weekday (1 Monday ... 7 Sunday), from\n"
              "                    the first day through the last, if given.\n"
              "  recurring pause ID | recurring delete ID\n"
              "                    Pauses or deletes the recurring expense ID.\n"
              "  recurring resume ID [--catch-up]\n"
              "                    Resumes it; what fell due while it was paused is passed\n"
              "                    over, or with --catch-up added by the next run.\n"
              "  recurring run [--until YYYY-MM-DD]\n"
              "                    Adds every occurrence due through the day (today) that\n"
              "                    was never added, each once however many run at once,\n"
              "                    and prints the new record ids, one a line.\n"
              "\n"
              "Options:\n"
              "  --json            Print JSON (UTF-8) instead of text.\n"
              "  -h, --help        Show this help.\n"
              "  -v, --version     Show the version.\n"
              "\n"
              "Exit status: 0 done, 1 the ledger could not be read or changed, 2 bad arguments.\n");
}

// Order of checks: help and version first, then the command name, then each argument in turn, then
// the rules that need every option seen. The first problem found is returned as a Refusal.
std::variant<Invocation, Refusal> parse(const QStringList& arguments) {
    // Help and version win wherever they stand, as with the other programs.
    if (arguments.contains(QStringLiteral("-h")) || arguments.contains(QStringLiteral("--help")))
        return invocationOf(Command::Help);
    if (arguments.contains(QStringLiteral("-v")) || arguments.contains(QStringLiteral("--version")))
        return invocationOf(Command::Version);
    if (arguments.isEmpty())
        return Refusal{tr("no command given")};

    // "members add", "payments delete", "recurring run", ... are commands of two words.
    const auto named = [](const QString& name) {
        // Looks a name up in commands() and returns the end iterator when no command has it.
        return std::find_if(commands().cbegin(), commands().cend(),
                            [&](const CommandInfo& info) { return info.name == name; });
    };
    // operandsFrom marks where the options and the operand begin: after one word, or after two
    // when the first two words form a command.
    qsizetype operandsFrom = 1;
    QString name = arguments.first();
    // The two-word name is taken only when it is in the table. Example: "members add 张三" gives
    // "members add" with operand 张三, while "members --json" stays "members".
    if (arguments.size() > 1 &&
        named(name + QLatin1Char(' ') + arguments[1]) != commands().cend()) {
        name += QLatin1Char(' ') + arguments[1];
        operandsFrom = 2;
    }
    const auto known = named(name);
    if (known == commands().cend()) {
        // A first word starting with '-' is an option given before any command, so the message
        // says the command must come first.
        if (name.startsWith(QLatin1Char('-')))
            return Refusal{tr("the command comes first, before %1").arg(shortened(name))};
        return Refusal{tr("unknown command \"%1\"").arg(shortened(name))};
    }

    Invocation invocation = invocationOf(known->command);
    QStringList given;
    bool operandGiven = false;
    for (qsizetype i = operandsFrom; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // "-" names standard output or input.
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            // At most one operand, and only for commands that have one.
            if (known->operand == Operand::None || operandGiven)
                return Refusal{tr("unexpected argument \"%1\"").arg(shortened(argument))};
            operandGiven = true;
            if (known->operand == Operand::File) {
                invocation.file = argument;
            } else if (known->operand == Operand::Name) {
                invocation.member = argument;
            } else if (const std::optional<qlonglong> id = idOf(argument)) {
                invocation.id = *id;
            } else if (known->command == Command::DeletePayment) {
                return Refusal{tr("%1 is not a payment id (a whole number as payments "
                                  "shows it)")
                                   .arg(shortened(argument))};
            } else if (known->command == Command::Restore) {
                return Refusal{tr("%1 is not a history entry id (a whole number as history "
                                  "shows it)")
                                   .arg(shortened(argument))};
            } else if (takesRecurringId(known->command)) {
                return Refusal{tr("%1 is not a recurring expense id (a whole number as "
                                  "recurring shows it)")
                                   .arg(shortened(argument))};
            } else {
                return Refusal{tr("%1 is not a record id (a whole number as list "
                                  "shows it)")
                                   .arg(shortened(argument))};
            }
            continue;
        }
        // Splits at the first '=', so "--for=张三=20" gives option "--for" and value "张三=20".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString option = equals < 0 ? argument : argument.left(equals);
        if (!known->options.contains(option)) {
            // An option that exists for another command is refused as "takes no", and any other as
            // unknown.
            const bool elsewhere = std::any_of(
                commands().cbegin(), commands().cend(),
                [&](const CommandInfo& info) { return info.options.contains(option); });
            if (elsewhere)
                return Refusal{tr("%1 takes no %2").arg(known->name, option)};
            return Refusal{tr("unknown option %1").arg(shortened(option))};
        }
        // --for names one participant each time.
        if (given.contains(option) && option != forOption)
            return Refusal{tr("%1 is given twice").arg(option)};
        // given keeps every option seen, repeats of --for included. The required-option checks and
        // change's "at least one" check read it after the loop.
        given << option;

        if (!takesValue(option)) {
            if (equals >= 0)
                return Refusal{tr("%1 takes no value").arg(option)};
            (option == json            ? invocation.json
             : option == archive       ? invocation.archive
             : option == forAll        ? invocation.forEveryone
             : option == catchUpOption ? invocation.catchUp
                                       : invocation.dryRun) = true;
            continue;
        }
        QString value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QStringLiteral("--")) &&
                   arguments[i + 1] != QLatin1String("-")) {
            value = arguments[++i];
        } else {
            return Refusal{tr("%1 needs a value").arg(option)};
        }
        if (option == forOption) {
            if (value.trimmed().isEmpty())
                return Refusal{tr("--for needs a member's name")};
            invocation.participants << value;
            continue;
        }
        // For pay, --from and --to are names and skip the date reading below.
        if (invocation.command == Command::Pay && (option == from || option == to)) {
            (option == from ? invocation.payer : invocation.receiver) = value;
            continue;
        }
        if (option == nameOption || option == amountOption || option == itemOption ||
            option == infoOption) {
            (option == nameOption     ? invocation.name
             : option == amountOption ? invocation.amount
             : option == itemOption   ? invocation.item
                                      : invocation.info) = value;
            continue;
        }
        if (option == limitOption) {
            const std::optional<qlonglong> limit = idOf(value);
            if (!limit || *limit < 1)
                return Refusal{
                    tr("--limit %1 is not a whole number of 1 or more").arg(shortened(value))};
            // Capped at int's largest value; idOf has already limited the text to 18 digits.
            invocation.limit = int(std::min<qlonglong>(*limit, std::numeric_limits<int>::max()));
            continue;
        }
        if (option == monthly || option == weekly) {
            // A second --monthly, or a --weekly after --monthly, finds the rule already set and is
            // refused.
            if (invocation.rule)
                return Refusal{tr("--monthly cannot be combined with --weekly")};
            const bool byMonth = option == monthly;
            const std::optional<qlonglong> day = idOf(value);
            // Days 1 to 31 for a month and 1 to 7 for a week. Example: "--weekly 8" is refused,
            // and "--monthly 31" is accepted.
            if (!day || *day < 1 || *day > (byMonth ? 31 : 7)) {
                return Refusal{(byMonth ? tr("--monthly %1 is not a day of the month (a whole "
                                             "number from 1 to 31)")
                                        : tr("--weekly %1 is not a weekday (a whole number from "
                                             "1, Monday, to 7, Sunday)"))
                                   .arg(shortened(value))};
            }
            invocation.rule = RecurrenceRule{
                byMonth ? RecurrenceRule::Every::Month : RecurrenceRule::Every::Week, int(*day)};
            continue;
        }
        if (option == period) {
            // Any id idOf accepts passes here, 0 included. Whether the period exists is checked by
            // the ledger when the command runs.
            invocation.period = idOf(value);
            if (!invocation.period) {
                return Refusal{tr("--period %1 is not a period id (a whole number "
                                  "as periods lists it)")
                                   .arg(shortened(value))};
            }
            continue;
        }
        // The options left are --from, --to (not for pay), --until and --date, and each must be a
        // YYYY-MM-DD day.
        const std::optional<QDate> day = TextRules::dayFromText(value);
        if (!day)
            return Refusal{tr("%1 %2 is not a date YYYY-MM-DD").arg(option, shortened(value))};
        (option == from          ? invocation.from
         : option == to          ? invocation.to
         : option == untilOption ? invocation.until
                                 : invocation.date) = day;
    }

    // A period's plan is the one recorded at its audit, not a filtered one.
    if (invocation.command == Command::Plan && invocation.period && (invocation.from || invocation.to))
        return Refusal{tr("plan --period cannot be combined with --from or --to")};
    // Rows come from either one period or the whole archive, never both.
    if (invocation.period && invocation.archive)
        return Refusal{tr("--period cannot be combined with --archive")};
    // A file operand must be given, "-" included; an empty text counts as none.
    if (known->operand == Operand::File && invocation.file.isEmpty())
        return Refusal{tr("%1 needs a file (\"-\" for the terminal)").arg(known->name)};
    if (known->operand == Operand::Id && !operandGiven) {
        return Refusal{(known->command == Command::DeletePayment ? tr("%1 needs the payment id")
                        : known->command == Command::Restore ? tr("%1 needs the history entry id")
                        : takesRecurringId(known->command) ? tr("%1 needs the recurring expense id")
                                                           : tr("%1 needs the record id"))
                           .arg(known->name)};
    }
    if (known->operand == Operand::Name && !operandGiven)
        return Refusal{tr("%1 needs a name").arg(known->name)};
    if (invocation.command == Command::Add) {
        // The required options are checked by name in given, so an empty value such as "--name="
        // still counts as given.
        for (const QString& required : {nameOption, amountOption, itemOption}) {
            if (!given.contains(required))
                return Refusal{tr("add needs %1").arg(required)};
        }
    }
    if (invocation.command == Command::AddRecurring) {
        for (const QString& required : {nameOption, amountOption, itemOption, from}) {
            if (!given.contains(required))
                return Refusal{tr("recurring add needs %1").arg(required)};
        }
        if (!invocation.rule)
            return Refusal{tr("recurring add needs --monthly DAY or --weekly 1-7")};
        // invocation.from is set here, because the loop above refused recurring add without
        // --from.
        if (invocation.until && *invocation.until < *invocation.from) {
            return Refusal{tr("--until %1 is before --from %2")
                               .arg(invocation.until->toString(Qt::ISODate),
                                    invocation.from->toString(Qt::ISODate))};
        }
    }
    if (invocation.command == Command::Pay) {
        for (const QString& required : {from, to, amountOption}) {
            if (!given.contains(required))
                return Refusal{tr("pay needs %1").arg(required)};
        }
    }
    // given holds only options, so "change 5" with no option is refused here.
    if (invocation.command == Command::Change && given.isEmpty())
        return Refusal{tr("change needs at least one of --name, --amount, --item, "
                          "--date, --info, --for, --for-all")};
    // Either the expense names its participants or it is everyone's.
    if (invocation.forEveryone && !invocation.participants.isEmpty())
        return Refusal{tr("--for cannot be combined with --for-all")};
    // Holds only for day ranges. pay stores --from and --to as names, so invocation.from and
    // invocation.to stay empty for it and this check never applies.
    if (invocation.from && invocation.to && *invocation.from > *invocation.to) {
        return Refusal{
            tr("--from %1 is after --to %2")
                .arg(invocation.from->toString(Qt::ISODate), invocation.to->toString(Qt::ISODate))};
    }
    return invocation;
}

Result refused(const Refusal& refusal) {
    // Exit status badArguments. The reason and the usage line both go to standard error, and
    // standard output stays empty.
    return {badArguments, {},
            utf8Line(QStringLiteral("quillmere-ledger: ") + refusal.reason) +
                utf8Line(usageLine())};
}

Result run(const Invocation& invocation) {
    switch (invocation.command) {
    // Help and version need no ledger, so they work even where none can be opened.
    case Command::Help:
        return {succeeded, helpText().toUtf8(), {}};
    case Command::Version:
        return {succeeded, QByteArray("quillmere-ledger ") + Version::text + '\n', {}};
    default:
        break;
    }
    try {
        // requireLedger runs before any handler, so every command fails the same way when the
        // ledger is missing.
        LedgerService ledger;
        ledger.requireLedger();
        return runOn(ledger, invocation);
    } catch (const QuillError& error) {
        return failed(error.message());
    } catch (const std::bad_alloc&) {
        return failed(QuillError::outOfMemory());
    } catch (const std::exception& error) {
        return failed(QString::fromUtf8(error.what()));
    } catch (...) {
        return failed(tr("an unexpected error stopped the command"));
    }
    return failed(tr("an unexpected error stopped the command"));
}

} // namespace LedgerCommands
