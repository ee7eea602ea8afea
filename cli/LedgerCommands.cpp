#include "cli/LedgerCommands.h"

#include "app/Version.h"
#include "charts/LedgerStats.h"
#include "exchange/ExpenseCsv.h"
#include "statement/StatementDocument.h"
#include "settlement/HeadCountFile.h"
#include "settlement/PlanText.h"
#include "store/DataSource.h"
#include "store/InstallFolder.h"
#include "store/LedgerStore.h"
#include "store/QuillError.h"
#include "store/TextRules.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <exception>
#include <new>

namespace LedgerCommands {

namespace {

using Command = Invocation::Command;
using TextRules::shortened;

const QString from = QStringLiteral("--from");
const QString to = QStringLiteral("--to");
const QString period = QStringLiteral("--period");
const QString json = QStringLiteral("--json");
const QString archive = QStringLiteral("--archive");
const QString nameOption = QStringLiteral("--name");
const QString dryRun = QStringLiteral("--dry-run");

struct CommandInfo {
    QString name;
    Command command;
    QStringList options;
    bool takesFile = false;
};

const QList<CommandInfo>& commands() {
    static const QList<CommandInfo> list{
        {QStringLiteral("plan"), Command::Plan, {from, to, period, json}},
        {QStringLiteral("periods"), Command::Periods, {json}},
        {QStringLiteral("audit"), Command::Audit, {}},
        {QStringLiteral("undo-audit"), Command::UndoAudit, {}},
        {QStringLiteral("export"), Command::Export, {archive, period, nameOption, from, to}, true},
        {QStringLiteral("import"), Command::Import, {dryRun}, true},
        {QStringLiteral("statement"), Command::Statement, {period, from, to}, true},
        {QStringLiteral("stats"), Command::Stats, {period, from, to, json}},
    };
    return list;
}

Invocation invocationOf(Command command) {
    Invocation invocation;
    invocation.command = command;
    return invocation;
}

bool takesValue(const QString& option) {
    return option != json && option != archive && option != dryRun;
}

std::optional<QDate> dayOf(const QString& text) {
    // QDate alone would take "2026-3-1" or a sign; scripts should get one form.
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

std::optional<qlonglong> periodIdOf(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

QByteArray utf8Line(const QString& text) {
    return text.toUtf8() + '\n';
}

Result failed(const QString& message) {
    return {dataError, {}, utf8Line(QStringLiteral("quillmere-ledger: ") + message)};
}

QString rangeText(const std::optional<QDate>& first, const std::optional<QDate>& last) {
    const auto day = [](const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); };
    if (first && last)
        return QStringLiteral("%1 至 %2").arg(day(*first), day(*last));
    if (first)
        return QStringLiteral("%1 起").arg(day(*first));
    if (last)
        return QStringLiteral("截至 %1").arg(day(*last));
    return QStringLiteral("全部记录");
}

QString periodRangeText(const PeriodSummary& summary) {
    const QString days = QStringLiteral("%1 至 %2").arg(summary.from, summary.to);
    if (summary.isOlderRecords())
        return days + QStringLiteral("（较早的记录）");
    return days + QStringLiteral("（账期 %1，审核于 %2）").arg(summary.id).arg(summary.auditedAt);
}

QByteArray periodsJson(const QList<PeriodSummary>& periods) {
    QByteArray out("[");
    for (const PeriodSummary& summary : periods) {
        if (out.size() > 1)
            out += ", ";
        out += "{\"id\": " + QByteArray::number(summary.id);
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
        // The older records' title has no days of its own, so they are added.
        const QString title = summary.isOlderRecords()
                                  ? summary.title() + QStringLiteral("  %1 至 %2")
                                                          .arg(summary.from, summary.to)
                                  : summary.title();
        out += utf8Line(QStringLiteral("%1  %2  %3 条记录  %4 元")
                            .arg(summary.id)
                            .arg(title)
                            .arg(summary.rows)
                            .arg(summary.total.text()));
    }
    return out;
}

PeriodSummary listedPeriod(LedgerStore& store, qlonglong id) {
    for (const PeriodSummary& summary : store.periods()) {
        if (summary.id == id)
            return summary;
    }
    throw QuillError(QStringLiteral("账期 %1 不存在（quillmere-ledger periods 列出所有账期）").arg(id));
}

Result plan(LedgerStore& store, const Invocation& invocation) {
    const std::optional<int> headCount = HeadCountFile().known();
    SettlementPlan settlement;
    QString range;
    if (invocation.period) {
        // Looked up in the list so that id 0 is refused when there are no older records.
        const PeriodSummary summary = listedPeriod(store, *invocation.period);
        settlement = store.periodPlan(summary.id, headCount);
        range = periodRangeText(summary);
    } else {
        settlement = store.plan(invocation.from, invocation.to, headCount);
        range = rangeText(invocation.from, invocation.to);
    }
    if (invocation.json)
        return {succeeded, PlanText::json(settlement) + '\n', {}};
    return {succeeded, PlanText::clipboardText(settlement, range).toUtf8(), {}};
}

Result periods(LedgerStore& store, const Invocation& invocation) {
    const QList<PeriodSummary> list = store.periods();
    if (invocation.json)
        return {succeeded, periodsJson(list), {}};
    if (list.isEmpty())
        return {succeeded, {}, utf8Line(QStringLiteral("归档中还没有记录"))};
    return {succeeded, periodsText(list), {}};
}

Result audit(LedgerStore& store) {
    const bool recordsPeriods = store.recordsPeriods();
    const std::optional<qlonglong> id = store.audit(HeadCountFile().known());
    if (id)
        return {succeeded, QByteArray::number(*id) + '\n', {}};
    if (recordsPeriods)
        return {succeeded, {}, utf8Line(QStringLiteral("账本中没有记录，未记录新的账期"))};
    return {succeeded, {},
            utf8Line(QStringLiteral("这个账本没有账期表：记录照旧移入了归档，未记录账期"
                                    "（运行 quillmere-setup 可添加账期表）"))};
}

Result undoAudit(LedgerStore& store) {
    const QList<PeriodSummary> list = store.periods();
    // Newest first; the older records (id 0) cannot be undone.
    const auto newest = std::find_if(list.cbegin(), list.cend(), [](const PeriodSummary& summary) {
        return !summary.isOlderRecords();
    });
    if (newest == list.cend())
        throw QuillError(QStringLiteral("没有可撤销的账期：归档中没有审核时记录的账期"));
    store.undoAudit(newest->id);
    return {succeeded,
            utf8Line(QStringLiteral("已撤销账期 %1（%2）：%3 条记录回到账本")
                         .arg(newest->id)
                         .arg(newest->title())
                         .arg(newest->rows)),
            {}};
}

Result exportRows(LedgerStore& store, const Invocation& invocation) {
    ExpenseSelection selection;
    selection.from = invocation.period ? ExpenseSelection::From::Period
                     : invocation.archive ? ExpenseSelection::From::Archive
                                          : ExpenseSelection::From::Ledger;
    if (invocation.period)
        selection.period = listedPeriod(store, *invocation.period).id;
    selection.name = invocation.name;
    selection.first = invocation.from;
    selection.last = invocation.to;
    if (invocation.file == QLatin1String("-"))
        return {succeeded, ExpenseCsv::exportBytes(store, selection)->bytes, {}};
    const qlonglong rows = *ExpenseCsv::exportTo(store, selection, invocation.file);
    return {succeeded, {},
            utf8Line(QStringLiteral("已导出 %1 条记录到 %2").arg(rows).arg(invocation.file))};
}

// Each bad line as "LINE: reason", the ones beyond those kept counted.
QByteArray badLinesText(const ExpenseCsv::Preview& checked) {
    QByteArray lines;
    for (const ExpenseCsv::BadLine& bad : checked.bad)
        lines += utf8Line(QStringLiteral("%1: %2").arg(bad.line).arg(bad.reason));
    if (checked.badCount > checked.bad.size())
        lines += utf8Line(ExpenseCsv::moreBadLines(checked));
    return lines;
}

Result importRows(LedgerStore& store, const Invocation& invocation) {
    // A dry run reads the file alone; an import reads and stores in one pass,
    // so standard input can be imported, and stores nothing unless all is good.
    ExpenseCsv::Preview checked;
    qlonglong added = 0;
    if (invocation.dryRun) {
        checked = *ExpenseCsv::readFile(invocation.file);
    } else {
        const ExpenseCsv::Imported imported = ExpenseCsv::importFile(store, invocation.file);
        checked = imported.checked;
        added = imported.added;
    }
    if (!checked.fileProblem.isEmpty())
        return failed(checked.fileProblem + QStringLiteral("；没有导入任何记录"));
    if (checked.badCount > 0) {
        return {dataError, {},
                badLinesText(checked) +
                    utf8Line(QStringLiteral("quillmere-ledger: %1 行有错误，没有导入任何记录（%2 行无误）")
                                 .arg(checked.badCount)
                                 .arg(checked.goodCount()))};
    }
    if (invocation.dryRun) {
        return {succeeded,
                utf8Line(QStringLiteral("%1 条记录都可以导入（只做了检查，没有导入）")
                             .arg(checked.goodCount())),
                {}};
    }
    return {succeeded, utf8Line(QStringLiteral("已导入 %1 条记录").arg(added)), {}};
}

Result statement(LedgerStore& store, const Invocation& invocation) {
    const std::optional<int> headCount = HeadCountFile().known();
    PrintedStatement printed;
    if (invocation.period) {
        const PeriodSummary summary = listedPeriod(store, *invocation.period);
        QString range = periodRangeText(summary);
        if (invocation.from || invocation.to)
            range += QStringLiteral("，其中 ") + rangeText(invocation.from, invocation.to);
        printed = PrintedStatement::of(
            store.periodPlan(summary.id, headCount, invocation.from, invocation.to), range,
            store.periodRows(summary.id, invocation.from, invocation.to));
    } else {
        ExpenseSelection selection;
        selection.first = invocation.from;
        selection.last = invocation.to;
        QList<RecordedExpense> rows;
        store.forEachExpense(selection, [&](const RecordedExpense& row) {
            rows << row;
            return true;
        });
        printed = PrintedStatement::of(store.plan(invocation.from, invocation.to, headCount),
                                       rangeText(invocation.from, invocation.to), rows);
    }
    if (invocation.file == QLatin1String("-"))
        return {succeeded, *StatementDocument::pdf(printed), {}};
    StatementDocument::writePdf(printed, invocation.file);
    return {succeeded, {}, utf8Line(QStringLiteral("已保存结算单到 %1").arg(invocation.file))};
}

Result stats(LedgerStore& store, const Invocation& invocation) {
    ExpenseSelection selection;
    if (invocation.period) {
        selection.from = ExpenseSelection::From::Period;
        selection.period = listedPeriod(store, *invocation.period).id;
    }
    selection.first = invocation.from;
    selection.last = invocation.to;
    const LedgerStats figures = LedgerStats::of(store, selection);
    if (invocation.json)
        return {succeeded, figures.json() + '\n', {}};
    QByteArray out = utf8Line(QStringLiteral("共 %1 笔，总金额 %2 元").arg(figures.rows()).arg(figures.total().text()));
    out += utf8Line(QStringLiteral("每人支出："));
    for (const LedgerStats::MemberTotal& member : figures.byMember())
        out += utf8Line(
            QStringLiteral("  %1\t%2").arg(PlanText::shownName(member.name), member.total.text()));
    out += utf8Line(QStringLiteral("各项支出："));
    for (const LedgerStats::ItemTotal& item : figures.byItem())
        out += utf8Line(QStringLiteral("  %1\t%2").arg(item.item, item.total.text()));
    out += utf8Line(QStringLiteral("每月支出："));
    for (const LedgerStats::MonthTotal& month : figures.byMonth())
        out += utf8Line(QStringLiteral("  %1\t%2").arg(month.month, month.total.text()));
    return {succeeded, out, {}};
}

// SQLite would report a missing file as "unable to open database file"; the
// cure is setup, so the message says so.
void requireLedger(const DataSource& source) {
    if (source.kind() != DataSource::Kind::Embedded)
        return;
    const QString file = InstallFolder::ledgerFile();
    if (!QFileInfo::exists(file)) {
        throw QuillError(
            QStringLiteral("no ledger at %1: run quillmere-setup to create one, or set "
                           "FERNCASK_HOME to the install folder that holds it")
                .arg(file));
    }
}

} // namespace

QString usageLine() {
    return QStringLiteral("usage: quillmere-ledger plan [--from YYYY-MM-DD] [--to YYYY-MM-DD] "
                          "[--json] | plan --period ID [--json] | periods [--json] | audit | "
                          "undo-audit | export [--archive | --period ID] [--name NAME] "
                          "[--from YYYY-MM-DD] [--to YYYY-MM-DD] FILE | import FILE [--dry-run] "
                          "| statement [--period ID] [--from YYYY-MM-DD] [--to YYYY-MM-DD] OUT.pdf | stats "
                          "[--period ID] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json] | --help");
}

QString helpText() {
    return QStringLiteral(
        "Usage: quillmere-ledger COMMAND [OPTIONS]\n"
        "Reads and audits the Quillmere ledger the window uses ($FERNCASK_HOME, else\n"
        "~/.local/share/ferncask, or the ODBC data source \"dateinfo\"), for scripts and\n"
        "terminals. The head count comes from number.ini in the install folder.\n"
        "\n"
        "Commands:\n"
        "  plan [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json]\n"
        "                    The settlement plan over the ledger's rows dated within\n"
        "                    the days (both ends whole; each optional).\n"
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
        "\n"
        "Options:\n"
        "  --json            Print JSON (UTF-8) instead of text.\n"
        "  -h, --help        Show this help.\n"
        "  -v, --version     Show the version.\n"
        "\n"
        "Exit status: 0 done, 1 the ledger could not be read or changed, 2 bad arguments.\n");
}

std::variant<Invocation, Refusal> parse(const QStringList& arguments) {
    // Help and version win wherever they stand, as with the other programs.
    if (arguments.contains(QStringLiteral("-h")) || arguments.contains(QStringLiteral("--help")))
        return invocationOf(Command::Help);
    if (arguments.contains(QStringLiteral("-v")) || arguments.contains(QStringLiteral("--version")))
        return invocationOf(Command::Version);
    if (arguments.isEmpty())
        return Refusal{QStringLiteral("no command given")};

    const QString& name = arguments.first();
    const auto known = std::find_if(commands().cbegin(), commands().cend(),
                                    [&](const CommandInfo& info) { return info.name == name; });
    if (known == commands().cend()) {
        if (name.startsWith(QLatin1Char('-')))
            return Refusal{QStringLiteral("the command comes first, before %1").arg(shortened(name))};
        return Refusal{QStringLiteral("unknown command \"%1\"").arg(shortened(name))};
    }

    Invocation invocation = invocationOf(known->command);
    QStringList given;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // "-" names standard output or input.
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            if (!known->takesFile || !invocation.file.isEmpty())
                return Refusal{QStringLiteral("unexpected argument \"%1\"").arg(shortened(argument))};
            invocation.file = argument;
            continue;
        }
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString option = equals < 0 ? argument : argument.left(equals);
        if (!known->options.contains(option)) {
            const bool elsewhere = std::any_of(
                commands().cbegin(), commands().cend(),
                [&](const CommandInfo& info) { return info.options.contains(option); });
            if (elsewhere)
                return Refusal{QStringLiteral("%1 takes no %2").arg(known->name, option)};
            return Refusal{QStringLiteral("unknown option %1").arg(shortened(option))};
        }
        if (given.contains(option))
            return Refusal{QStringLiteral("%1 is given twice").arg(option)};
        given << option;

        if (!takesValue(option)) {
            if (equals >= 0)
                return Refusal{QStringLiteral("%1 takes no value").arg(option)};
            (option == json ? invocation.json : option == archive ? invocation.archive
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
            return Refusal{QStringLiteral("%1 needs a value").arg(option)};
        }
        if (option == nameOption) {
            invocation.name = value;
            continue;
        }
        if (option == period) {
            invocation.period = periodIdOf(value);
            if (!invocation.period) {
                return Refusal{QStringLiteral("--period %1 is not a period id (a whole number "
                                              "as periods lists it)")
                                   .arg(shortened(value))};
            }
            continue;
        }
        const std::optional<QDate> day = dayOf(value);
        if (!day)
            return Refusal{QStringLiteral("%1 %2 is not a date YYYY-MM-DD").arg(option, shortened(value))};
        (option == from ? invocation.from : invocation.to) = day;
    }

    // A period's plan is the one recorded at its audit, not a filtered one.
    if (invocation.command == Command::Plan && invocation.period && (invocation.from || invocation.to))
        return Refusal{QStringLiteral("plan --period cannot be combined with --from or --to")};
    if (invocation.period && invocation.archive)
        return Refusal{QStringLiteral("--period cannot be combined with --archive")};
    if (known->takesFile && invocation.file.isEmpty())
        return Refusal{QStringLiteral("%1 needs a file (\"-\" for the terminal)").arg(known->name)};
    if (invocation.from && invocation.to && *invocation.from > *invocation.to) {
        return Refusal{QStringLiteral("--from %1 is after --to %2")
                           .arg(invocation.from->toString(Qt::ISODate),
                                invocation.to->toString(Qt::ISODate))};
    }
    return invocation;
}

Result refused(const Refusal& refusal) {
    return {badArguments, {},
            utf8Line(QStringLiteral("quillmere-ledger: ") + refusal.reason) +
                utf8Line(usageLine())};
}

Result run(const Invocation& invocation) {
    switch (invocation.command) {
    case Command::Help:
        return {succeeded, helpText().toUtf8(), {}};
    case Command::Version:
        return {succeeded, QByteArray("quillmere-ledger ") + Version::text + '\n', {}};
    default:
        break;
    }
    try {
        const DataSource source = DataSource::resolve();
        requireLedger(source);
        LedgerStore store(source);
        switch (invocation.command) {
        case Command::Plan:
            return plan(store, invocation);
        case Command::Periods:
            return periods(store, invocation);
        case Command::Audit:
            return audit(store);
        case Command::UndoAudit:
            return undoAudit(store);
        case Command::Export:
            return exportRows(store, invocation);
        case Command::Import:
            return importRows(store, invocation);
        case Command::Statement:
            return statement(store, invocation);
        case Command::Stats:
            return stats(store, invocation);
        default:
            break;
        }
    } catch (const QuillError& error) {
        return failed(error.message());
    } catch (const std::bad_alloc&) {
        return failed(QuillError::outOfMemory());
    } catch (const std::exception& error) {
        return failed(QString::fromUtf8(error.what()));
    } catch (...) {
        return failed(QStringLiteral("an unexpected error stopped the command"));
    }
    return failed(QStringLiteral("an unexpected error stopped the command"));
}

} // namespace LedgerCommands
