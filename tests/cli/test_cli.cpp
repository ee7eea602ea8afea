/*
 * Runs the command-line ledger program as a child process, once per check, and compares its exit
 * code, standard output, standard error and the tables it touched with values worked out by hand.
 * A TestInstall supplies the database, usually one per backend, and is built before any run so the
 * program finds that ledger. Flat seeds a three-member month, rowsOf and Flat::contents snapshot
 * tables as text so a refused command can be shown to change nothing, and fillLedger builds a
 * ledger with some of everything for backups. Each _data slot adds rows, mostly through
 * forEachBackend with the backend value last, and its test slot fetches them by column name.
 */
#include "TestInstall.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Every row of the statements' tables, a NULL told from an empty text.
QString rowsOf(TestInstall& install, const QStringList& statements) {
    // The snapshot is one flat string, so a before and an after can be compared with a single
    // QCOMPARE and a failure prints both in full.
    QString text;
    for (const QString& sql : statements) {
        // A fresh query per statement on the install's connection. A statement that cannot run
        // stops the whole test binary with qFatal, rather than yielding an empty dump that would
        // compare equal to another empty dump.
        QSqlQuery query(install.db());
        if (!query.exec(sql))
            qFatal("cannot read %s", qPrintable(sql));
        while (query.next()) {
            // The column count comes from the current row's record, so each statement may select
            // any number of columns.
            for (int column = 0; column < query.record().count(); ++column)
                text += (query.isNull(column) ? QStringLiteral("<null>")
                                              : query.value(column).toString()) +
                        QLatin1Char('\t');
            // Each row ends with a newline and each cell with a tab, the last cell included, so a
            // row of one empty text still differs from no row at all.
            text += QLatin1Char('\n');
        }
        // The bar closes each statement's block, so an empty table still leaves a mark. Rows 'a'
        // and 'b' from one statement and none from the next give "a\t\nb\t\n||".
        text += QLatin1Char('|');
    }
    // On an empty statement list the result is an empty string.
    return text;
}

// The outcome of one run of the program. exitCode keeps -1 only in theory: ledger() aborts the
// test binary before returning a run that did not end normally.
struct Run {
    // Compared against 0 for success, 1 for data errors and 2 for bad arguments throughout the
    // slots below.
    int exitCode = -1;
    // Raw bytes, compared byte for byte; callers convert with fromUtf8 where they need text.
    QByteArray out;
    // Messages and confirmations; several commands report success here and leave out empty.
    QByteArray err;
};

// Starts the program at the path the build defines, with no shell in between, so each argument
// reaches it exactly as given, spaces, quotes and empty texts included.
Run ledger(const QStringList& arguments) {
    // QProcess keeps both output channels apart and buffers them, so standard error never mixes
    // into the output that is compared.
    QProcess process;
    process.start(QStringLiteral(QUILLMERE_LEDGER_PROGRAM), arguments);
    // Waits two minutes at most. A timeout or a crash is a broken environment and ends the test
    // binary with qFatal; a nonzero exit code is a normal result and goes back to the caller to
    // judge.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        qFatal("quillmere-ledger %s did not finish normally", qPrintable(arguments.join(QLatin1Char(' '))));
    // Both channels are read only once the process has finished, relying on QProcess to buffer
    // them in memory meanwhile.
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// The peak resident memory of a run of the program, in KB; it must succeed.
qint64 peakKilobytesOf(const QStringList& arguments) {
    // The first entry is the program path itself, which becomes argv[0] for execv; arguments are
    // converted with the local 8-bit encoding, as a shell would pass them.
    QList<QByteArray> texts{QByteArray(QUILLMERE_LEDGER_PROGRAM)};
    // Each argument becomes its own QByteArray, so the pointers taken below point into storage
    // that stays put while texts is not changed.
    for (const QString& argument : arguments)
        texts << argument.toLocal8Bit();
    // wait4 is what reports a child's peak memory, so the child is started with fork and execv
    // rather than QProcess, and argv is built by hand.
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    // execv requires the argument vector to end with a null pointer.
    argv.push_back(nullptr);
    // In the child, fork returns 0; in the parent, the child's pid, or a negative value when no
    // process could be made.
    const pid_t child = ::fork();
    // Only in the child: standard output goes to /dev/null so a large output never fills a pipe
    // and blocks, while standard error stays shared with the test. If execv returns, the child
    // leaves with _exit(127) without running the copied process's exit handlers.
    if (child == 0) {
        // Opened write-only; dup2 makes it the child's standard output before the program image
        // replaces the child.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Filled by wait4 with the child's termination status, read through WIFEXITED and WEXITSTATUS.
    int status = 0;
    // Zero-initialised; wait4 fills it with the reaped child's resource usage, whose ru_maxrss
    // Linux reports in kilobytes.
    struct rusage usage {};
    // Aborts when fork failed, when wait4 reaped something else, when the child was killed by a
    // signal, or when it exited nonzero, which includes the 127 of a failed execv; only a
    // successful run's peak is ever measured.
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        qFatal("quillmere-ledger %s failed", qPrintable(arguments.join(QLatin1Char(' '))));
    // The peak of the child alone, not of the test process.
    return usage.ru_maxrss;
}

// Three flatmates' month, one row each, and a row archived before audits
// recorded periods. The head count file says 4, not the 3 who paid, so a
// plan that took its head count from anywhere else shows.
struct Flat {
    // The members are initialised before the body runs, so install is ready when the rows go in.
    // The three rows are added in date order and so get ids 1, 2 and 3, which flatRows lists
    // newest first.
    explicit Flat(const QString& backend) : install(backend) {
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-03-02 12:00:00"),
                           QStringLiteral("120.50"));
        install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-03-10 12:00:00"),
                           QStringLiteral("39.50"));
        install.addExpense(QStringLiteral("王五"), QStringLiteral("2026-03-20 12:00:00"),
                           QStringLiteral("40.00"));
        // Written with raw SQL straight into the archive table, with idon 900 well apart from the
        // ledger's ids and no period of its own; slots refer to it as period 0 or the older
        // records.
        install.exec(QStringLiteral("insert into shenhe (idon, name, datetime, money, something, "
                                    "info) values (900, '张三', '2025-12-31 09:00:00', '12.30', "
                                    "'水费', '')"));
        // number.ini is rewritten after the rows go in; the plan's headCount of 4 in
        // wholeMonthPlan comes from this file, not from the three members.
        QFile count(install.path() + QStringLiteral("/number.ini"));
        // The line is "4" and a CRLF, three bytes; anything short of a full write aborts the
        // fixture.
        if (!count.open(QIODevice::WriteOnly) || count.write("4\r\n") != 3)
            qFatal("cannot write number.ini");
    }
    // Both counts come from TestInstall; the fixture starts at 3 and 1.
    int ledgerRows() { return install.ledgerCount(); }
    // Starts at 1, the row 900; an audit of the fixture raises it to 4.
    int archiveRows() { return install.archiveCount(); }
    // Every row of the ledger, the archive, the member table, the expenses'
    // participants, the payments back and the recurring expenses with their
    // occurrences, a NULL told from an empty text: what a refused command
    // must leave as it was.
    QString contents() {
        // Seven tables in a fixed order, each sorted by its key, so two snapshots of the same data
        // always give the same text.
        return rowsOf(
            install,
            {"select idon, name, datetime, money, something, info from db order by idon",
             "select idon, name, datetime, money, something, info from shenhe order by idon",
             "select xingming from xmb order by xingming",
             "select idon, position, name, share, amount from expense_shares "
             "order by idon, position",
             "select id, payer, receiver, amount, day, info, period_id from reimbursements "
             "order by id",
             "select id, name, amount, item, info, participants, rule, first_date, "
             "last_date, paused from recurring_expenses order by id",
             "select recurring_id, due, idon from recurring_occurrences "
             "order by recurring_id, due"});
    }

    // Owns the database for the fixture's lifetime; slots reach it as flat.install for raw SQL and
    // counts.
    TestInstall install;
};

// 200.00 among three: 66.67, 66.67 and 66.66, the spare fen to the first.
const QByteArray wholeMonthPlan = QStringLiteral(
    "{\"people\": 3, \"headCount\": 4, \"total\": \"200.00\", \"members\": ["
    "{\"name\": \"张三\", \"paid\": \"120.50\", \"share\": \"66.67\", \"balance\": \"53.83\"}, "
    "{\"name\": \"李四\", \"paid\": \"39.50\", \"share\": \"66.67\", \"balance\": \"-27.17\"}, "
    "{\"name\": \"王五\", \"paid\": \"40.00\", \"share\": \"66.66\", \"balance\": \"-26.66\"}], "
    "\"transfers\": [{\"from\": \"李四\", \"to\": \"张三\", \"amount\": \"27.17\"}, "
    "{\"from\": \"王五\", \"to\": \"张三\", \"amount\": \"26.66\"}], "
    "\"reimbursements\": []}\n").toUtf8();

// The older records as periods --json prints them: id 0, no audit time, from and to both the one
// archived day, one row of 12.30. Periods list it after the audited periods.
const QByteArray olderRecordsJson =
    "{\"id\": 0, \"auditedAt\": null, \"from\": \"2025-12-31\", \"to\": \"2025-12-31\", "
    "\"rows\": 1, \"total\": \"12.30\"}";

// The fixture's ledger as list prints it: newest record first, the texts as stored.
const QStringList flatRows{QStringLiteral("3\t王五\t2026-03-20 12:00:00\t40.00\t买菜\t"),
                           QStringLiteral("2\t李四\t2026-03-10 12:00:00\t39.50\t买菜\t"),
                           QStringLiteral("1\t张三\t2026-03-02 12:00:00\t120.50\t买菜\t")};

// Whether the text is an id as the program prints it: a whole number above 0.
bool idOfRecord(const QString& text) {
    // Anchored on both ends and without a leading zero: "12" passes, while "0", "07" and "-3"
    // fail. Callers trim the printed line before asking.
    return QRegularExpression(QStringLiteral("^[1-9][0-9]*$")).match(text).hasMatch();
}

// Each row ends with a newline, the last one too, the way list prints one record per line; an
// empty list gives an empty array.
QByteArray linesOf(const QStringList& rows) {
    QByteArray text;
    for (const QString& row : rows)
        text += row.toUtf8() + '\n';
    return text;
}

// One row per backend and case, named "backend: case".
template <typename AddCases>
void forEachBackend(AddCases addCases) {
    // Added after the caller's own columns, so every row the caller adds must stream its values in
    // column order with the backend value last.
    QTest::addColumn<QString>("backend");
    // One call per backend TestInstall knows; the caller names each row, normally as "backend:
    // case" with addRow.
    for (const QString& backend : TestInstall::backends())
        addCases(backend);
}

// The standard output of a run that must succeed; a failed run fails the test.
QByteArray outputOf(const QStringList& arguments) {
    // Runs the program once through ledger(), which already aborts on a crash or timeout.
    const Run run = ledger(arguments);
    // qFail records the failure but does not leave outputOf; the output, possibly empty, is still
    // returned and the caller carries on, which is why some callers check QTest::currentTestFailed
    // afterwards.
    if (run.exitCode != 0) {
        QTest::qFail(qPrintable(QStringLiteral("quillmere-ledger %1: %2")
                                    .arg(arguments.join(QLatin1Char(' ')),
                                         QString::fromUtf8(run.err))),
                     __FILE__, __LINE__);
    }
    // Standard error is dropped on success; slots that expect a confirmation there call ledger()
    // instead.
    return run.out;
}

qlonglong idPrinted(const QStringList& arguments) {
    // Trims the closing newline and reads a whole number; output that is not a number gives 0,
    // which the callers' comparisons then catch.
    return outputOf(arguments).trimmed().toLongLong();
}

// The ids a run printed, one a line.
QList<qlonglong> idsPrinted(const QByteArray& out) {
    // For commands that print one new id per line, such as recurring run.
    QList<qlonglong> ids;
    // Splitting on newline leaves an empty piece after the final one; it is skipped, as any blank
    // line, so an empty output gives an empty list.
    for (const QByteArray& line : out.split('\n')) {
        if (!line.isEmpty())
            ids << line.toLongLong();
    }
    return ids;
}

// The days from `from` through `to` a monthly (day 1-31, a shorter month's
// last day) or weekly (1 Monday ... 7 Sunday) rule falls on, day by day.
QList<QDate> daysOfRule(bool monthly, int day, const QDate& from, const QDate& to) {
    // Walks every day of the range one at a time, about 730 days for a span of two years; when
    // from is after to, the list is empty.
    QList<QDate> days;
    for (QDate one = from; one <= to; one = one.addDays(1)) {
        // A monthly day past a month's end falls on its last day: day 31 from 2025-01-15 to
        // 2025-04-30 gives Jan 31, Feb 28, Mar 31 and Apr 30. Weekly uses dayOfWeek, where 1 is
        // Monday.
        if (monthly ? one.day() == std::min(day, one.daysInMonth()) : one.dayOfWeek() == day)
            days << one;
    }
    // Oldest first; callers that compare with the program's newest-first listing reverse it
    // themselves.
    return days;
}

QString dayText(const QDate& day) {
    // Always yyyy-MM-dd with zero padding, the form the program's --from, --until and --date take.
    return day.toString(Qt::ISODate);
}

// The tables a backup holds besides the history, whose stored text differs
// between the backends (it is compared as the history lists it).
const QStringList backedUpTables{
    QStringLiteral("select idon, name, datetime, money, something, info from db order by idon"),
    QStringLiteral("select idon, name, datetime, money, something, info from shenhe order by idon"),
    QStringLiteral("select xingming from xmb"),
    QStringLiteral("select idon, position, name, share, amount from expense_shares "
                   "order by idon, position"),
    QStringLiteral("select id, payer, receiver, amount, day, info, period_id from reimbursements "
                   "order by id"),
    QStringLiteral("select id, audited_at, first_date, last_date, row_count, total, participants, "
                   "head_count, plan from periods order by id"),
    QStringLiteral("select period_id, idon from period_rows order by period_id, idon"),
    QStringLiteral("select mima from mima")};

// How many rows each table a restore fills holds, and the password row.
QString filledRows(TestInstall& install) {
    // One "table count" pair per table, in this fixed order, so two calls on the same ledger give
    // the same text.
    QStringList counts;
    // Every table a restore writes into, the history included; a restore that wrote even one row
    // anywhere shows up as a changed count.
    for (const char* table : {"db", "shenhe", "xmb", "periods", "period_rows", "expense_shares",
                              "reimbursements", "history"}) {
        // The table name is pasted into the SQL text; only the fixed names listed here are ever
        // used.
        counts << QStringLiteral("%1 %2").arg(QLatin1String(table)).arg(
                      install.scalar(QStringLiteral("select count(*) from %1")
                                         .arg(QLatin1String(table)))
                          .toInt());
    }
    // The password row goes at the end, so a refused restore is also seen to leave it untouched.
    return counts.join(QStringLiteral(", ")) + QStringLiteral(", mima ") +
           install.scalar(QStringLiteral("select mima from mima")).toString();
}

// What the program shows of the ledger: the plan, the periods and each
// period's plan and rows, the ledger's rows (with their full date-time
// text), the archive, the payments, the members and the history.
QStringList shownLedger() {
    // Each entry is a view's arguments followed by its output, so one list comparison between a
    // source and a restored ledger names the view that differs.
    QStringList shown;
    // Read-only views only: running them changes nothing, so the list can be taken from both
    // ledgers in turn.
    const QList<QStringList> reads{
        {QStringLiteral("plan"), QStringLiteral("--json")},
        {QStringLiteral("periods"), QStringLiteral("--json")},
        {QStringLiteral("list"), QStringLiteral("--json")},
        {QStringLiteral("list")},
        {QStringLiteral("export"), QStringLiteral("--archive"), QStringLiteral("-")},
        {QStringLiteral("payments"), QStringLiteral("--json")},
        {QStringLiteral("members"), QStringLiteral("--json")},
        {QStringLiteral("history"), QStringLiteral("--json")}};
    // Each run must succeed; outputOf records a failure and returns what was printed.
    for (const QStringList& arguments : reads)
        shown << arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                     QString::fromUtf8(outputOf(arguments));
    // The periods are read again to learn their ids, since a period's plan and export need one;
    // the labels only match if the restored ledger kept the same ids.
    const QJsonArray periods =
        QJsonDocument::fromJson(outputOf({QStringLiteral("periods"), QStringLiteral("--json")}))
            .array();
    // The older records, id 0, are listed as a period too and so get their own plan and export.
    for (const QJsonValue& period : periods) {
        // toInteger keeps the id exact before it is turned back into the argument text.
        const QString id = QString::number(period.toObject().value(QLatin1String("id")).toInteger());
        for (const QStringList& arguments :
             {QStringList{QStringLiteral("plan"), QStringLiteral("--period"), id,
                          QStringLiteral("--json")},
              QStringList{QStringLiteral("export"), QStringLiteral("--period"), id,
                          QStringLiteral("-")}})
            shown << arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                         QString::fromUtf8(outputOf(arguments));
    }
    // Order: the fixed views first, then a plan and an export per period in listing order.
    return shown;
}

// The ids a ledger handed out last, each of which is gone from its table,
// so that only the sequences remember them.
struct LastIds {
    // The expense added and then deleted, so only the record sequence still knows its id.
    qlonglong record = 0;
    // The payment back made and then deleted.
    qlonglong payment = 0;
    // The period audited and then undone, so its row is gone from the periods table.
    qlonglong period = 0;
    // The highest history id once every change is made, undo included; a restored ledger's later
    // entries must come after it.
    qlonglong entry = 0;
};

// Some of everything a backup holds, made as people make it: expenses
// for some members (by shares, by exact amounts), an audited period with
// a payment, an open payment, a row written by a program that knows nothing
// of the history (a NULL remark, a time of day), and the newest record,
// payment and period deleted or undone again.
LastIds fillLedger(TestInstall& install) {
    // The head count file is written first, so the audit below records a plan of four; close
    // flushes it before any run reads the file.
    QFile count(install.path() + QStringLiteral("/number.ini"));
    if (!count.open(QIODevice::WriteOnly) || count.write("4\r\n") != 3)
        qFatal("cannot write number.ini");
    count.close();
    // Every added expense is dated 2026-03-02 so that the first audit covers them all; more
    // appends options such as --for and --info after the fixed ones.
    const auto add = [](const char* name, const char* amount, const char* item,
                        const QStringList& more = {}) {
        // idPrinted returns the new record's id, or 0 if the run failed, which outputOf has
        // already recorded.
        return idPrinted(QStringList{QStringLiteral("add"), QStringLiteral("--name"),
                                     QString::fromUtf8(name), QStringLiteral("--amount"),
                                     QString::fromLatin1(amount), QStringLiteral("--item"),
                                     QString::fromUtf8(item), QStringLiteral("--date"),
                                     QStringLiteral("2026-03-02")} +
                         more);
    };
    // Payments are dated 2026-03-03, the day after the expenses.
    const auto pay = [](const char* from, const char* to, const char* amount) {
        return idPrinted({QStringLiteral("pay"), QStringLiteral("--from"), QString::fromUtf8(from),
                          QStringLiteral("--to"), QString::fromUtf8(to), QStringLiteral("--amount"),
                          QString::fromLatin1(amount), QStringLiteral("--date"),
                          QStringLiteral("2026-03-03")});
    };
    // Shared evenly by the first two members only.
    add("张三", "120.50", "房租", {QStringLiteral("--for"), QStringLiteral("张三"),
                                   QStringLiteral("--for"), QStringLiteral("李四")});
    // Shared by shares 1 and 2 between the second and third members.
    add("李四", "39.50", "水费", {QStringLiteral("--for"), QStringLiteral("李四:1"),
                                  QStringLiteral("--for"), QStringLiteral("王五:2")});
    // Made before the audit, so the audit takes it into the period as a payment that can no longer
    // be deleted.
    pay("李四", "张三", "10");
    // Closes the first period: the two expenses and the payment.
    outputOf({QStringLiteral("audit")});
    // Open after the audit, with a remark.
    add("王五", "40.00", "买菜", {QStringLiteral("--info"), QStringLiteral("周末")});
    // Written with raw SQL and no history entry, with a NULL remark, a time of day and the amount
    // text '7.5', the way a program without the history would write it.
    install.exec(QStringLiteral("insert into db (name, datetime, money, something, info) values "
                                "('张三', '2026-03-06 08:30:15', '7.5', '电费', null)"));
    LastIds last;
    // The newest record, shared by exact amount, deleted right after, so its id lives only in the
    // sequence and in the history.
    last.record = add("王五", "9.99", "零食", {QStringLiteral("--for"), QStringLiteral("李四=9.99")});
    outputOf({QStringLiteral("delete"), QString::number(last.record)});
    // An open payment that stays, so the backup has one.
    pay("王五", "张三", "3");
    // The newest payment, deleted at once.
    last.payment = pay("李四", "王五", "1");
    outputOf({QStringLiteral("payments"), QStringLiteral("delete"), QString::number(last.payment)});
    // Audits the open rows and the open payment, then undo-audit puts them back, so the period's
    // id is handed out and then freed.
    last.period = idPrinted({QStringLiteral("audit")});
    outputOf({QStringLiteral("undo-audit")});
    // Taken after the undo, so it is the last entry the source wrote.
    last.entry = install.scalar(QStringLiteral("select max(id) from history")).toLongLong();
    return last;
}

// A small backup with one member's expense and its entry.
QJsonObject goodBackup() {
    // The date and the datetime are the same bare day; the remark is null, which the good-document
    // case checks comes back as a NULL remark.
    const QJsonObject expense{{QStringLiteral("id"), 1},
                              {QStringLiteral("name"), QStringLiteral("张三")},
                              {QStringLiteral("date"), QStringLiteral("2026-03-02")},
                              {QStringLiteral("datetime"), QStringLiteral("2026-03-02")},
                              {QStringLiteral("amount"), QStringLiteral("12.50")},
                              {QStringLiteral("item"), QStringLiteral("买菜")},
                              {QStringLiteral("info"), QJsonValue::Null},
                              {QStringLiteral("for"), QJsonArray{}}};
    // The history entry of adding record 1: before null, the expense itself as after, restores
    // null.
    const QJsonObject entry{{QStringLiteral("id"), 1},
                            {QStringLiteral("at"), QStringLiteral("2026-03-02 12:00:00")},
                            {QStringLiteral("action"), QStringLiteral("add")},
                            {QStringLiteral("record"), 1},
                            {QStringLiteral("by"), QStringLiteral("lisi@laptop")},
                            {QStringLiteral("before"), QJsonValue::Null},
                            {QStringLiteral("after"), expense},
                            {QStringLiteral("restores"), QJsonValue::Null}};
    // headCount 2 replaces number.ini on a successful restore, which the good-document case reads
    // back as "2" and a CRLF; sequences are 1 for db and history and null for the tables that hold
    // no row.
    return {
        {QStringLiteral("format"), QStringLiteral("quillmere-ledger-backup")},
        {QStringLiteral("version"), 1},
        {QStringLiteral("members"), QJsonArray{QStringLiteral("张三"), QStringLiteral("李四")}},
        {QStringLiteral("headCount"), 2},
        {QStringLiteral("code"), QJsonValue::Null},
        {QStringLiteral("ledger"), QJsonArray{expense}},
        {QStringLiteral("archive"), QJsonArray{}},
        {QStringLiteral("reimbursements"), QJsonArray{}},
        {QStringLiteral("periods"), QJsonArray{}},
        {QStringLiteral("history"), QJsonArray{entry}},
        {QStringLiteral("sequences"),
         QJsonObject{{QStringLiteral("db"), 1},
                     {QStringLiteral("periods"), QJsonValue::Null},
                     {QStringLiteral("reimbursements"), QJsonValue::Null},
                     {QStringLiteral("history"), 1}}}};
}

} // namespace

// QtTest runs each test slot once per row of its _data slot, and every slot builds its own Flat or
// TestInstall, so nothing carries over between rows.
class TestCli : public QObject {
    Q_OBJECT

private slots:
    // One row per backend, with only the backend column.
    void planPrintsTheWholePlan_data() { TestInstall::addBackendRows(); }
    // Compares the JSON plan byte for byte and the text plan line by line.
    void planPrintsTheWholePlan() {
        QFETCH(QString, backend);
        Flat flat(backend);

        // The JSON must match wholeMonthPlan exactly, newline included, with nothing on standard
        // error.
        const Run json = ledger({QStringLiteral("plan"), QStringLiteral("--json")});
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(json.out, wholeMonthPlan);
        QCOMPARE(json.err, QByteArray());

        // The text form is checked only for chosen lines, so its layout may change elsewhere.
        const Run text = ledger({QStringLiteral("plan")});
        QCOMPARE(text.exitCode, 0);
        const QString lines = QString::fromUtf8(text.out);
        // Each expected text must equal one whole line of the output, so an extra label or column
        // on that line would fail it.
        for (const QString& line : {QStringLiteral("总金额：200.00 元"),
                                    QStringLiteral("人数设置：4 人"),
                                    QStringLiteral("李四\t39.50\t66.67\t应付 27.17"),
                                    QStringLiteral("李四 → 张三 27.17 元"),
                                    QStringLiteral("王五 → 张三 26.66 元")})
            QVERIFY2(lines.split(QLatin1Char('\n')).contains(line), qPrintable(lines));
    }

    // Both end days count whole, whatever the time of day of a row.
    void planTakesTheRowsOfTheDays_data() {
        // Extra arguments appended after plan --json, such as --from and --to.
        QTest::addColumn<QStringList>("range");
        // The plan's total for those days.
        QTest::addColumn<QString>("total");
        // The first member's balance, paid less share.
        QTest::addColumn<QString>("firstBalance");
        // Each case is added once per backend.
        forEachBackend([](const QString& backend) {
            // Streams the values in column order with the backend last, matching forEachBackend.
            const auto row = [&](const char* name, const QStringList& range, const char* total,
                                 const char* firstBalance) {
                QTest::addRow("%s: %s", qPrintable(backend), name)
                    << range << QString::fromLatin1(total) << QString::fromLatin1(firstBalance)
                    << backend;
            };
            // 120.50 paid less a share of 66.67 gives 53.83.
            row("whole ledger", {}, "200.00", "53.83");
            // From 03-10: 39.50 + 40.00 = 79.50, 26.50 a head; the first member paid nothing, so
            // -26.50.
            row("from a row's day", {QStringLiteral("--from"), QStringLiteral("2026-03-10")},
                "79.50", "-26.50");
            // Up to 03-10: 160.00 among three is 53.34, 53.33 and 53.33, the spare fen to the
            // first; 120.50 - 53.34 = 67.16.
            row("to a row's day", {QStringLiteral("--to=2026-03-10")}, "160.00", "67.16");
            // 39.50 is 3950 fen: 1316 each and two spare fen to the first two, so 13.17 for the
            // first member, who paid nothing: -13.17.
            row("one day", {QStringLiteral("--from"), QStringLiteral("2026-03-10"),
                            QStringLiteral("--to"), QStringLiteral("2026-03-10")},
                "39.50", "-13.17");
            // No rows at all still gives a plan of three people with 0.00 everywhere.
            row("no row", {QStringLiteral("--from"), QStringLiteral("2026-04-01")}, "0.00",
                "0.00");
        });
    }
    // Parses the JSON plan and reads three of its fields.
    void planTakesTheRowsOfTheDays() {
        QFETCH(QStringList, range);
        QFETCH(QString, total);
        QFETCH(QString, firstBalance);
        QFETCH(QString, backend);
        // A fresh fixture per row, the head count 4 included.
        Flat flat(backend);

        // range may be empty, giving the whole ledger.
        const Run run = ledger(QStringList{QStringLiteral("plan"), QStringLiteral("--json")} + range);
        QCOMPARE(run.exitCode, 0);
        QJsonParseError error;
        // A parse error leaves an empty object; the verify below shows the raw output instead.
        const QJsonObject plan = QJsonDocument::fromJson(run.out, &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, run.out.constData());
        QCOMPARE(plan[QStringLiteral("total")].toString(), total);
        // Every member takes part, paid or not.
        QCOMPARE(plan[QStringLiteral("people")].toInt(), 3);
        // members[0] is the first in the member table, whatever anyone paid.
        QCOMPARE(plan[QStringLiteral("members")][0][QStringLiteral("balance")].toString(),
                 firstBalance);
    }

    // One row per backend.
    void auditThenUndoRestoresTheLedger_data() { TestInstall::addBackendRows(); }
    // Audits the fixture, checks the period's figures and time, then undoes it.
    void auditThenUndoRestoresTheLedger() {
        QFETCH(QString, backend);
        Flat flat(backend);
        // Taken before the audit, to compare with the period's own plan later.
        const QByteArray planBefore = ledger({QStringLiteral("plan"), QStringLiteral("--json")}).out;
        // One second back, since the stored audit time has no fraction of a second and may fall
        // just before the moment taken here.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

        // An audit prints only the new period's id and a newline.
        const Run audit = ledger({QStringLiteral("audit")});
        QCOMPARE(audit.exitCode, 0);
        // The whole output must be the id and the newline, nothing else.
        const QRegularExpressionMatch id =
            QRegularExpression(QStringLiteral("^([1-9][0-9]*)\n$")).match(QString::fromUtf8(audit.out));
        QVERIFY2(id.hasMatch(), audit.out.constData());
        // Kept as text, since it goes straight back into arguments and expected JSON.
        const QString period = id.captured(1);
        // Every ledger row moved to the archive: 3 rows plus row 900 make 4.
        QCOMPARE(flat.ledgerRows(), 0);
        // The row 900 plus the three just audited.
        QCOMPARE(flat.archiveRows(), 4);

        // Lists the periods as JSON, the new one first.
        const Run periods = ledger({QStringLiteral("periods"), QStringLiteral("--json")});
        QCOMPARE(periods.exitCode, 0);
        // Picks the audit time out of the raw text, since the rest of the output is compared as
        // text.
        const QRegularExpressionMatch audited =
            QRegularExpression(QStringLiteral("\"auditedAt\": \"([^\"]*)\""))
                .match(QString::fromUtf8(periods.out));
        QVERIFY2(audited.hasMatch(), periods.out.constData());
        // Parsed in the same format the program prints, to compare as a moment.
        const QDateTime at =
            QDateTime::fromString(audited.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Must fall between the moment before the audit and now.
        QVERIFY2(at >= before && at <= QDateTime::currentDateTime(),
                 qPrintable(audited.captured(1)));
        // The new period covers the first and last row days, 3 rows and 200.00, and the older
        // records follow it.
        QCOMPARE(periods.out,
                 "[{\"id\": " + period.toUtf8() + ", \"auditedAt\": \"" +
                     audited.captured(1).toUtf8() +
                     "\", \"from\": \"2026-03-02\", \"to\": \"2026-03-20\", \"rows\": 3, "
                     "\"total\": \"200.00\"}, " +
                     olderRecordsJson + "]\n");

        // The period keeps its plan, whatever the member table says later.
        flat.install.exec(QStringLiteral("delete from xmb where xingming = '王五'"));
        // Must be the same bytes as the plan taken before the audit, although the member table now
        // lacks the third member.
        const Run periodPlan = ledger(
            {QStringLiteral("plan"), QStringLiteral("--period"), period, QStringLiteral("--json")});
        // A period's plan reads what the audit stored, not the member table.
        QCOMPARE(periodPlan.exitCode, 0);
        QCOMPARE(periodPlan.out, planBefore);

        // An empty ledger records no period, and says so apart from the output.
        const Run again = ledger({QStringLiteral("audit")});
        // Exit 0 with empty output: nothing was audited, no id printed.
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(again.out, QByteArray());
        QVERIFY(!again.err.isEmpty());
        // The period list is unchanged by the empty audit.
        QCOMPARE(ledger({QStringLiteral("periods"), QStringLiteral("--json")}).out, periods.out);

        // Undoes the newest period and reports it on standard output.
        const Run undo = ledger({QStringLiteral("undo-audit")});
        QCOMPARE(undo.exitCode, 0);
        const QString undone = QString::fromUtf8(undo.out);
        // The message names the period and the 3 records it moves back.
        QVERIFY2(undone.startsWith(QStringLiteral("已撤销账期 %1（").arg(period)) &&
                     undone.contains(QStringLiteral("3 条记录")),
                 undo.out.constData());
        // The rows are back in the ledger and only row 900 stays archived.
        QCOMPARE(flat.ledgerRows(), 3);
        QCOMPARE(flat.archiveRows(), 1);
        // Only the older records remain as a period.
        QCOMPARE(ledger({QStringLiteral("periods"), QStringLiteral("--json")}).out,
                 "[" + olderRecordsJson + "]\n");
    }

    // Whatever is refused changes nothing: the rows stay where they were.
    void badInvocationsAreRefused_data() {
        // Everything after the program name.
        QTest::addColumn<QStringList>("arguments");
        // 2 for arguments the parser refuses, 1 for what the ledger's data or rules refuse; the
        // test slot ties 2 to a closing usage line.
        QTest::addColumn<int>("exitCode");
        // An empty reason is contained in any text, so those rows check only the exit code and the
        // message's shape.
        QTest::addColumn<QString>("reason"); // a part of the message, where it matters
        // Every case runs on each backend against the fixture.
        forEachBackend([](const QString& backend) {
            // reason defaults to empty, matching any message.
            const auto row = [&](const char* name, const QStringList& arguments, int exitCode,
                                 const char* reason = "") {
                QTest::addRow("%s: %s", qPrintable(backend), name)
                    << arguments << exitCode << QString::fromUtf8(reason) << backend;
            };
            // Shorthands reused by many rows below.
            const QString plan = QStringLiteral("plan");
            const QString from = QStringLiteral("--from");
            const QString to = QStringLiteral("--to");
            const QString period = QStringLiteral("--period");
            // Every row expects nothing on standard output and the fixture's contents unchanged.
            row("no command", {}, 2);
            row("unknown command", {QStringLiteral("settle")}, 2);
            // Options belong after the command; --json before it is refused even though plan takes
            // it.
            row("option before the command", {QStringLiteral("--json"), plan}, 2);
            row("unknown option", {plan, QStringLiteral("--all")}, 2);
            // plan takes --json, audit does not.
            row("option of another command", {QStringLiteral("audit"), QStringLiteral("--json")},
                2);
            // periods takes no day range.
            row("day range on periods", {QStringLiteral("periods"), from, QStringLiteral("2026-03-01")},
                2);
            row("extra argument", {QStringLiteral("undo-audit"), QStringLiteral("3")}, 2);
            // 2026 is no leap year, so February has 28 days.
            row("no such day", {plan, from, QStringLiteral("2026-02-30")}, 2);
            // Days must be written yyyy-MM-dd with dashes.
            row("day without dashes", {plan, to, QStringLiteral("20260301")}, 2);
            // Month and day need their leading zeros.
            row("day without leading zero", {plan, to, QStringLiteral("2026-3-1")}, 2);
            // An option that takes a value but has none.
            row("day missing", {plan, from}, 2);
            // A day range must not run backwards.
            row("from after to", {plan, from, QStringLiteral("2026-03-20"), to,
                                  QStringLiteral("2026-03-02")},
                2);
            // Giving an option twice is refused rather than the last one winning.
            row("option twice", {plan, to, QStringLiteral("2026-03-20"), to,
                                 QStringLiteral("2026-03-21")},
                2);
            // The period must be a whole number.
            row("period not a number", {plan, period, QStringLiteral("three")}, 2);
            // 0 names the older records; below 0 is no period.
            row("negative period", {plan, period, QStringLiteral("-1")}, 2);
            // A period is chosen whole; its plan does not take days.
            row("period with a day", {plan, period, QStringLiteral("1"), from,
                                      QStringLiteral("2026-03-01")},
                2);
            // Well formed but unknown, so a data error with status 1.
            row("unknown period", {plan, period, QStringLiteral("999")}, 1);
            // Only the older records are archived, and they are no period.
            row("nothing to undo", {QStringLiteral("undo-audit")}, 1);
            // Reused below for the export rows.
            const QString exportRows = QStringLiteral("export");
            // --archive still needs a file, where "-" would mean standard output.
            row("export without a file", {exportRows, QStringLiteral("--archive")}, 2);
            // A period and the archive are exclusive choices.
            row("export of a period and the archive", {exportRows, period, QStringLiteral("0"),
                                                       QStringLiteral("--archive"), QStringLiteral("-")},
                2);
            // Only one output file.
            row("export with two files", {exportRows, QStringLiteral("a.csv"), QStringLiteral("b.csv")},
                2);
            // A statement needs a file argument.
            row("statement without a file", {QStringLiteral("statement"), period, QStringLiteral("0")}, 2);
            // A period's plan is the one its audit recorded.
            row("plan of a period and days", {plan, period, QStringLiteral("0"), to,
                                              QStringLiteral("2026-03-01")},
                2);
            // --dry-run alone is no file.
            row("import without a file", {QStringLiteral("import"), QStringLiteral("--dry-run")}, 2);
            // A file that cannot be read is a data error, status 1.
            row("import of a missing file",
                {QStringLiteral("import"), QStringLiteral("/nonexistent/rows.csv")}, 1);

            // Shorthands for the record commands and their options.
            const QString add = QStringLiteral("add");
            const QString change = QStringLiteral("change");
            const QString remove = QStringLiteral("delete");
            const QString members = QStringLiteral("members");
            const QString name = QStringLiteral("--name");
            const QString amount = QStringLiteral("--amount");
            const QString item = QStringLiteral("--item");
            const QString info = QStringLiteral("--info");
            // 51 characters, one past the 50 a text field holds; used for the remark, name, item
            // and member name alike.
            const QString tooLong(51, QChar(u'账'));
            // The payer's option and value, joined with others as needed.
            const QStringList payer{name, QStringLiteral("张三")};
            const QStringList groceries{item, QStringLiteral("买菜")};
            // Puts add in front of the options.
            const auto adding = [&](const QStringList& options) {
                return QStringList{add} + options;
            };
            // Missing options are argument errors, and the message names the option.
            row("add without --item", adding(payer + QStringList{amount, QStringLiteral("5")}), 2,
                "add needs --item");
            row("add without --name", adding(groceries + QStringList{amount, QStringLiteral("5")}),
                2, "add needs --name");
            // --amount as the last argument, with no value after it.
            row("amount missing its value", adding(payer + groceries + QStringList{amount}), 2,
                "--amount needs a value");
            // The same date check as for the day options.
            row("add of a month 13",
                adding(payer + groceries +
                       QStringList{amount, QStringLiteral("5"), QStringLiteral("--date"),
                                   QStringLiteral("2026-13-01")}),
                2, "--date 2026-13-01 is not a date");
            // change with an id and nothing to change.
            row("change without a field", {change, QStringLiteral("2")}, 2,
                "change needs at least one");
            // The first bare argument is taken as the id; a name option alone is not enough.
            row("change without an id", {change, name, QStringLiteral("王五")}, 2,
                "change needs the record id");
            // Only one id per change.
            row("change with two ids",
                {change, QStringLiteral("1"), QStringLiteral("2"), name, QStringLiteral("王五")},
                2);
            // change takes no day range.
            row("change of days", {change, QStringLiteral("2"), from, QStringLiteral("2026-03-01")},
                2, "change takes no --from");
            // An id must be a whole number.
            row("record id not a number", {remove, QStringLiteral("abc")}, 2,
                "abc is not a record id");
            row("delete without an id", {remove}, 2, "delete needs the record id");
            // list covers the open ledger only.
            row("list of a period", {QStringLiteral("list"), period, QStringLiteral("0")}, 2,
                "list takes no --period");
            // members add takes exactly one name.
            row("members add without a name", {members, add}, 2, "members add needs a name");
            row("members remove without a name", {members, QStringLiteral("remove")}, 2);
            // A second name is an unexpected argument.
            row("members add of two names",
                {members, add, QStringLiteral("赵六"), QStringLiteral("钱七")}, 2,
                "unexpected argument");

            // The record editor's rules, for a script as for the window.
            const char* required = "sorry ~ you must be  input the name and money!";
            // An empty item or an empty amount is a data error, status 1, with the record editor's
            // message, unlike a missing option, which is status 2.
            row("add of an empty item",
                adding(payer + QStringList{amount, QStringLiteral("5"), item, QString()}), 1,
                required);
            // An empty value still counts as given, so the parser accepts it and the ledger's rule
            // refuses it.
            row("add of an empty amount",
                adding(payer + groceries + QStringList{amount, QString()}), 1, required);
            // Each typed amount goes in as --amount; the message quotes the text as typed, so the
            // reason checks the quoting too.
            const auto badAmount = [&](const char* name, const char* typed, const char* reason) {
                row(name, adding(payer + groceries + QStringList{amount, QString::fromUtf8(typed)}),
                    1, reason);
            };
            // Only plain digits with an optional decimal point pass: the comma, exponent, plus
            // sign, minus sign and negative zero below all fail.
            badAmount("amount with a decimal comma", "12,5", "金额“12,5”无效");
            badAmount("amount with an exponent", "1e3", "金额“1e3”无效");
            badAmount("amount with a plus sign", "+5", "金额“+5”无效");
            badAmount("negative amount", "-5", "金额“-5”无效");
            badAmount("signed zero", "-0", "金额“-0”无效");
            // Sixteen integer digits are refused.
            badAmount("amount of 16 digits", "1234567890123456", "金额“1234567890123456”无效");
            // 51 characters in the remark.
            row("remark of 51 characters",
                adding(payer + groceries + QStringList{amount, QStringLiteral("5"), info, tooLong}),
                1, "备注信息超过 50 个字符");
            // The name option comes after the others; the order of options does not matter.
            row("name of 51 characters",
                adding(groceries + QStringList{amount, QStringLiteral("5"), name, tooLong}), 1,
                "姓名超过 50 个字符");
            // The item's limit, with its own message.
            row("item of 51 characters",
                adding(payer + QStringList{amount, QStringLiteral("5"), item, tooLong}), 1,
                "购买物品超过 50 个字符");
            // change keeps the same amount and length rules as add.
            row("change to an amount with an exponent",
                {change, QStringLiteral("2"), amount, QStringLiteral("1e3")}, 1, "金额“1e3”无效");
            // The remark limit also holds for a change.
            row("change to a remark of 51 characters", {change, QStringLiteral("2"), info, tooLong},
                1, "备注信息超过 50 个字符");

            // 900 is the archived row: audited, no longer the ledger's.
            row("change of a record never there",
                {change, QStringLiteral("99"), name, QStringLiteral("李四")}, 1,
                "账本中没有序号为 99 的记录");
            // The archived row 900 gets the same message as a record that never existed: change
            // sees only the open ledger.
            row("change of an audited record",
                {change, QStringLiteral("900"), info, QStringLiteral("x")}, 1,
                "账本中没有序号为 900 的记录");
            // delete gives the same message as change for an unknown record.
            row("delete of a record never there", {remove, QStringLiteral("99")}, 1,
                "账本中没有序号为 99 的记录");
            // An audited record cannot be deleted either.
            row("delete of an audited record", {remove, QStringLiteral("900")}, 1,
                "账本中没有序号为 900 的记录");

            // Removing an absent member is a data error, status 1, naming the member.
            row("removing a member who is not there",
                {members, QStringLiteral("remove"), QStringLiteral("赵六")}, 1,
                "成员列表中没有“赵六”");
            // A name of blanks counts as no name.
            row("blank member name", {members, add, QStringLiteral("  ")}, 1, "请输入成员姓名！");
            // Member names share the 50-character limit.
            row("member name of 51 characters", {members, add, tooLong}, 1, "姓名超过 50 个字符");

            // Participants: all of one form, members each, shares above 0,
            // exact amounts adding up to the expense's.
            const QString forOption = QStringLiteral("--for");
            // Builds an add with amount money and each part after its own --for.
            const auto sharedBy = [&](const char* money, const QStringList& parts) {
                QStringList arguments =
                    adding(payer + groceries + QStringList{amount, QString::fromUtf8(money)});
                for (const QString& part : parts)
                    arguments << forOption << part;
                return arguments;
            };
            // Plain names, name:share and name=amount are three forms; one expense takes only one
            // of them.
            row("for of mixed forms",
                sharedBy("30", {QStringLiteral("张三"), QStringLiteral("李四:2")}), 1,
                "分摊方式不能混用");
            // Each participant must be in the member table.
            row("for of someone not a member",
                sharedBy("30", {QStringLiteral("张三"), QStringLiteral("赵六")}), 1,
                "赵六 不是成员");
            // A share must be above 0; the message quotes the share as typed.
            row("for of a share of 0",
                sharedBy("30", {QStringLiteral("张三:0"), QStringLiteral("李四:1")}), 1,
                "张三 的份数“0”");
            // 12.30 + 7 = 19.30 against an amount of 20.00; both are shown with two decimals.
            row("for of amounts not adding up",
                sharedBy("20", {QStringLiteral("张三=12.30"), QStringLiteral("李四=7")}), 1,
                "分摊金额合计 19.30，与金额 20.00 不符");
            // A blank name after --for is refused by the parser, status 2, before any member rule.
            row("for without a name", sharedBy("30", {QStringLiteral(" ")}), 2,
                "--for needs a member's name");
            // Record 2 is 39.50, so a single exact amount of 39 does not add up.
            row("change to amounts not adding up",
                {change, QStringLiteral("2"), forOption, QStringLiteral("李四=39")}, 1,
                "分摊金额合计 39.00，与金额 39.50 不符");
            // A change follows the same single-form rule.
            row("change to mixed forms",
                {change, QStringLiteral("2"), forOption, QStringLiteral("李四=39.50"), forOption,
                 QStringLiteral("张三")},
                1, "分摊方式不能混用");
            // Replacing and dropping the participants at once is an argument error.
            row("for together with for-all",
                {change, QStringLiteral("2"), forOption, QStringLiteral("张三"),
                 QStringLiteral("--for-all")},
                2, "--for cannot be combined with --for-all");
            // With no parts, sharedBy gives a plain add; --for-all only exists for change.
            row("for-all on add", sharedBy("30", {}) + QStringList{QStringLiteral("--for-all")}, 2,
                "add takes no --for-all");

            // Paying back: two different members, an amount above 0.
            const QString pay = QStringLiteral("pay");
            // A pay call with --from, --to and --amount in that order.
            const auto paying = [&](const char* payerName, const char* receiver,
                                    const char* money) {
                return QStringList{pay,
                                   from,
                                   QString::fromUtf8(payerName),
                                   to,
                                   QString::fromUtf8(receiver),
                                   amount,
                                   QString::fromUtf8(money)};
            };
            // Payer and receiver must differ.
            row("pay to oneself", paying("张三", "张三", "5"), 1, "付款人和收款人不能是同一人");
            // Both sides must be members.
            row("pay from someone not a member", paying("赵六", "张三", "5"), 1, "赵六 不是成员");
            row("pay to someone not a member", paying("张三", "赵六", "5"), 1, "赵六 不是成员");
            // A payment must be above 0; its message quotes the amount as typed.
            row("pay of 0", paying("张三", "李四", "0.00"), 1, "还款金额“0.00”");
            // Payments share the plain-number rule of amounts.
            row("pay of an amount with an exponent", paying("张三", "李四", "1e3"), 1,
                "还款金额“1e3”");
            // A missing amount option is an argument error, status 2.
            row("pay without an amount",
                {pay, from, QStringLiteral("张三"), to, QStringLiteral("李四")}, 2,
                "pay needs --amount");
            // --date is checked as for add.
            row("pay on no such day",
                paying("张三", "李四", "5") +
                    QStringList{QStringLiteral("--date"), QStringLiteral("2026-02-30")},
                2, "--date 2026-02-30 is not a date");
            const QString payments = QStringLiteral("payments");
            const QString deleting = QStringLiteral("delete");
            // An unknown payment id is a data error, status 1.
            row("payments delete of a payment never there",
                {payments, deleting, QStringLiteral("99")}, 1, "没有编号为 99 的还款");
            // payments delete needs an id.
            row("payments delete without an id", {payments, deleting}, 2,
                "payments delete needs the payment id");
            // The id must be a whole number.
            row("payments delete of a word", {payments, deleting, QStringLiteral("last")}, 2,
                "last is not a payment id");
            const QString history = QStringLiteral("history");
            const QString limit = QStringLiteral("--limit");
            // --limit must be a whole number of 1 or more; 0, -2, all and 2.5 all fail with the
            // same text.
            row("history of no entries", {history, limit, QStringLiteral("0")}, 2,
                "--limit 0 is not a whole number of 1 or more");
            row("history of a negative count", {history, limit, QStringLiteral("-2")}, 2,
                "--limit -2 is not a whole number of 1 or more");
            // The --limit=all form is read like --limit all, and the message shows the value
            // alone.
            row("history of a word", {history, QStringLiteral("--limit=all")}, 2,
                "--limit all is not a whole number of 1 or more");
            row("history of a fraction", {history, limit, QStringLiteral("2.5")}, 2,
                "--limit 2.5 is not a whole number of 1 or more");
            // --limit as the last argument.
            row("history without a count", {history, limit}, 2, "--limit needs a value");
            // history takes no day range.
            row("history of some days", {history, from, QStringLiteral("2026-03-01")}, 2,
                "history takes no --from");
            const QString restore = QStringLiteral("restore");
            // restore takes exactly one history entry id.
            row("restore without an entry", {restore}, 2, "restore needs the history entry id");
            row("restore of a word", {restore, QStringLiteral("last")}, 2,
                "last is not a history entry id");
            // The second id is named in the message with quotes.
            row("restore of two entries", {restore, QStringLiteral("1"), QStringLiteral("2")}, 2,
                "unexpected argument \"2\"");
            // An entry that does not exist is a data error, status 1.
            row("restore of an entry never there", {restore, QStringLiteral("9999")}, 1,
                "操作记录中没有 #9999");
            // backup needs a file, or "-" for standard output.
            row("backup without a file", {QStringLiteral("backup")}, 2, "backup needs a file");
            row("restore-backup without a file", {QStringLiteral("restore-backup")}, 2,
                "restore-backup needs a file");
            // An unreadable file is a data error naming the path.
            row("restore-backup of a file not there",
                {QStringLiteral("restore-backup"), QStringLiteral("/nonexistent/ledger.json")}, 1,
                "无法读取备份文件 /nonexistent/ledger.json");

            // Recurring expenses: what is missing or malformed is bad
            // arguments; what the ledger's rules refuse is a data error.
            const QString recurring = QStringLiteral("recurring");
            // Shorthands for the recurring options.
            const QString monthly = QStringLiteral("--monthly");
            const QString weekly = QStringLiteral("--weekly");
            const QString until = QStringLiteral("--until");
            // Kept as name/value pairs: the name's value sits at index 1 and the amount's at 3,
            // which stranger and exponent below rely on.
            const QStringList rent{
                name, QStringLiteral("张三"), amount, QStringLiteral("1500"),
                item, QStringLiteral("房租"), from,   QStringLiteral("2026-01-31")};
            // Puts recurring add in front of the options.
            const auto recurringAdd = [&](const QStringList& options) {
                return QStringList{recurring, add} + options;
            };
            // The rent with one option taken out (with its value).
            const auto rentWithout = [&](const QString& option) {
                // A copy, so rent stays whole for the other rows.
                QStringList options = rent;
                // Each option appears once in rent, so indexOf finds it and the value follows;
                // taking out --amount drops indices 2 and 3.
                options.remove(options.indexOf(option), 2);
                // A rule is added so the one missing option is the only fault.
                return recurringAdd(options + QStringList{monthly, QStringLiteral("31")});
            };
            // Each missing option is named on its own.
            row("recurring add without --name", rentWithout(name), 2, "recurring add needs --name");
            row("recurring add without --amount", rentWithout(amount), 2,
                "recurring add needs --amount");
            row("recurring add without --item", rentWithout(item), 2, "recurring add needs --item");
            row("recurring add without --from", rentWithout(from), 2, "recurring add needs --from");
            // Without --monthly or --weekly there is no rule.
            row("recurring add without a rule", recurringAdd(rent), 2,
                "recurring add needs --monthly DAY or --weekly 1-7");
            // A template has one rule.
            row("recurring add monthly and weekly",
                recurringAdd(
                    rent + QStringList{monthly, QStringLiteral("1"), weekly, QStringLiteral("1")}),
                2, "--monthly cannot be combined with --weekly");
            // The same rule option twice is refused.
            row("recurring add monthly twice",
                recurringAdd(
                    rent + QStringList{monthly, QStringLiteral("1"), monthly, QStringLiteral("2")}),
                2, "--monthly is given twice");
            // Appends one rule option with the given day text.
            const auto badDay = [&](const char* name, const QString& option, const char* day,
                                    const char* reason) {
                row(name, recurringAdd(rent + QStringList{option, QString::fromUtf8(day)}), 2,
                    reason);
            };
            // Monthly days run from 1 to 31; 0, 32, -1 and 1.5 fail.
            badDay("recurring add monthly 0", monthly, "0",
                   "--monthly 0 is not a day of the month (a whole number from 1 to 31)");
            badDay("recurring add monthly 32", monthly, "32",
                   "--monthly 32 is not a day of the month");
            badDay("recurring add monthly -1", monthly, "-1",
                   "--monthly -1 is not a day of the month");
            badDay("recurring add monthly 1.5", monthly, "1.5",
                   "--monthly 1.5 is not a day of the month");
            // Weekdays run from 1, Monday, to 7, Sunday; 0, 8, a name and an empty text fail.
            badDay("recurring add weekly 0", weekly, "0",
                   "--weekly 0 is not a weekday (a whole number from 1, Monday, to 7, Sunday)");
            badDay("recurring add weekly 8", weekly, "8", "--weekly 8 is not a weekday");
            badDay("recurring add weekly by name", weekly, "mon", "--weekly mon is not a weekday");
            // The empty text leaves two blanks in the message.
            badDay("recurring add weekly of nothing", weekly, "", "--weekly  is not a weekday");
            // --until must not be before --from; 2026-01-30 is one day before.
            row("recurring add until before from",
                recurringAdd(rent + QStringList{monthly, QStringLiteral("31"), until,
                                                QStringLiteral("2026-01-30")}),
                2, "--until 2026-01-30 is before --from 2026-01-31");
            // Written out in full because --from must carry the bad day.
            row("recurring add from no such day",
                {recurring, add, name, QStringLiteral("张三"), amount, QStringLiteral("1500"), item,
                 QStringLiteral("房租"), weekly, QStringLiteral("1"), from,
                 QStringLiteral("2026-02-30")},
                2, "--from 2026-02-30 is not a date");
            // Templates have --from, not --date.
            row("recurring add with a date",
                recurringAdd(rent + QStringList{monthly, QStringLiteral("31"),
                                                QStringLiteral("--date"),
                                                QStringLiteral("2026-01-31")}),
                2, "recurring add takes no --date");
            // The rules the ledger keeps, as for an expense.
            const auto rentRefused = [&](const char* name, const QStringList& options,
                                         const char* reason) {
                // Data errors, status 1; a monthly 31 rule is added so only the named fault
                // remains.
                row(name, recurringAdd(options + QStringList{monthly, QStringLiteral("31")}), 1,
                    reason);
            };
            QStringList stranger = rent;
            // Index 1 is the payer's name.
            stranger[1] = QStringLiteral("赵六");
            // The payer must be a member, as for an expense.
            rentRefused("recurring add paid by someone not a member", stranger,
                        "付款人必须是成员表中的成员");
            rentRefused("recurring add for someone not a member",
                        rent + QStringList{QStringLiteral("--for"), QStringLiteral("赵六")},
                        "赵六 不是成员");
            // 1000 + 400 = 1400 against 1500.
            rentRefused("recurring add of amounts not adding up",
                        rent + QStringList{QStringLiteral("--for"), QStringLiteral("张三=1000"),
                                           QStringLiteral("--for"), QStringLiteral("李四=400")},
                        "分摊金额合计 1400.00，与金额 1500.00 不符");
            QStringList exponent = rent;
            // Index 3 is the amount.
            exponent[3] = QStringLiteral("1e3");
            rentRefused("recurring add of an amount with an exponent", exponent, "金额“1e3”无效");
            // The remark limit holds for templates too.
            rentRefused("recurring add of a remark of 51 characters",
                        rent + QStringList{info, tooLong}, "备注信息超过 50 个字符");
            const QString pause = QStringLiteral("pause");
            const QString resume = QStringLiteral("resume");
            // Template ids must be whole numbers, as recurring lists them.
            row("recurring pause of a word", {recurring, pause, QStringLiteral("rent")}, 2,
                "rent is not a recurring expense id (a whole number as recurring shows it)");
            // --catch-up alone gives no id.
            row("recurring resume without an id", {recurring, resume, QStringLiteral("--catch-up")},
                2, "recurring resume needs the recurring expense id");
            row("recurring delete without an id", {recurring, deleting}, 2,
                "recurring delete needs the recurring expense id");
            // Unknown template ids are data errors, status 1.
            row("recurring pause never there", {recurring, pause, QStringLiteral("99")}, 1,
                "没有编号为 99 的固定支出");
            row("recurring resume never there", {recurring, resume, QStringLiteral("99")}, 1,
                "没有编号为 99 的固定支出");
            row("recurring delete never there", {recurring, deleting, QStringLiteral("99")}, 1,
                "没有编号为 99 的固定支出");
            // --catch-up belongs to resume only.
            row("recurring catch-up on pause",
                {recurring, pause, QStringLiteral("1"), QStringLiteral("--catch-up")}, 2,
                "recurring pause takes no --catch-up");
            const QString run = QStringLiteral("run");
            // --until is checked as a date.
            row("recurring run through no such day",
                {recurring, run, until, QStringLiteral("2026-13-01")}, 2,
                "--until 2026-13-01 is not a date");
            // A run starts where each template stands, so it takes no --from.
            row("recurring run from a day", {recurring, run, from, QStringLiteral("2026-01-01")}, 2,
                "recurring run takes no --from");
            // A run covers every template and takes no id.
            row("recurring run of an id", {recurring, run, QStringLiteral("3")}, 2,
                "unexpected argument \"3\"");
            // An unknown subcommand word is an unexpected argument.
            row("recurring of a word", {recurring, QStringLiteral("stop")}, 2,
                "unexpected argument \"stop\"");
        });
    }
    // Runs one refused call against a fresh fixture and checks the message and that nothing
    // changed.
    void badInvocationsAreRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        QFETCH(QString, backend);
        // A fresh fixture per row, on the row's backend.
        Flat flat(backend);
        // Every table the commands can touch, before the run.
        const QString before = flat.contents();

        const Run run = ledger(arguments);
        // 2 for arguments, 1 for data.
        QCOMPARE(run.exitCode, exitCode);
        // Nothing at all on standard output when refused.
        QCOMPARE(run.out, QByteArray());
        // Trimmed so a closing newline leaves no empty last line.
        const QList<QByteArray> lines = run.err.trimmed().split('\n');
        // The prefix is 18 bytes, so more than 20 means a message of at least 3 bytes follows it.
        QVERIFY2(lines.first().startsWith("quillmere-ledger: ") && lines.first().size() > 20,
                 run.err.constData());
        // The expected reason must appear in that first line.
        QVERIFY2(QString::fromUtf8(lines.first()).contains(reason), run.err.constData());
        // Bad arguments end with how to call the program; a data error is the message alone.
        QCOMPARE(lines.last().startsWith("usage: quillmere-ledger "), exitCode == 2);
        // Row counts first, then the full contents, so a failure shows which table moved.
        QCOMPARE(flat.ledgerRows(), 3);
        QCOMPARE(flat.archiveRows(), 1);
        QCOMPARE(flat.contents(), before);
    }

    // A new expense is listed first with the texts as given; its JSON
    // carries the same texts, the date without its time of day.
    void addThenList_data() { TestInstall::addBackendRows(); }
    // Adds one expense with every field and checks both listings.
    void addThenList() {
        QFETCH(QString, backend);
        // A fresh fixture per backend.
        Flat flat(backend);
        // 50 characters, the most a column holds, with quotes JSON must escape.
        const QString remark = QStringLiteral("三月的\"网费\"") + QString(43, QChar(u'网'));
        // The remark reaches the program as one argument, quotes included.
        const Run added =
            ledger({QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("李四"),
                    QStringLiteral("--amount"), QStringLiteral("12.50"), QStringLiteral("--item"),
                    QStringLiteral("交网费"), QStringLiteral("--date"),
                    QStringLiteral("2026-03-15"), QStringLiteral("--info"), remark});
        // Success is silent on standard error.
        QCOMPARE(added.exitCode, 0);
        QCOMPARE(added.err, QByteArray());
        // The new row has the highest idon, which is what add must print.
        const QString id =
            flat.install.scalar(QStringLiteral("select max(idon) from db")).toString();
        // Only the id and a newline.
        QCOMPARE(added.out, id.toUtf8() + '\n');

        // The new row comes first, its date as given, its remark as stored, quotes unescaped.
        const Run text = ledger({QStringLiteral("list")});
        QCOMPARE(text.exitCode, 0);
        QCOMPARE(text.out,
                 linesOf(QStringList{id + QStringLiteral("\t李四\t2026-03-15\t12.50\t交网费\t") +
                                     remark} +
                         flatRows));

        // The same rows as JSON, newest first.
        const Run json = ledger({QStringLiteral("list"), QStringLiteral("--json")});
        QCOMPARE(json.exitCode, 0);
        // Only the quotes need escaping; the ideographs stay as they are.
        QString escaped = remark;
        escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        // The fixture rows show the bare day in date, their time of day dropped, and an empty
        // remark and participant list.
        QCOMPARE(QString::fromUtf8(json.out),
                 QStringLiteral("[{\"id\": %1, \"name\": \"李四\", \"date\": \"2026-03-15\", "
                                "\"amount\": \"12.50\", \"item\": \"交网费\", \"info\": \"%2\", "
                                "\"for\": []}, "
                                "{\"id\": 3, \"name\": \"王五\", \"date\": \"2026-03-20\", "
                                "\"amount\": \"40.00\", \"item\": \"买菜\", \"info\": \"\", "
                                "\"for\": []}, "
                                "{\"id\": 2, \"name\": \"李四\", \"date\": \"2026-03-10\", "
                                "\"amount\": \"39.50\", \"item\": \"买菜\", \"info\": \"\", "
                                "\"for\": []}, "
                                "{\"id\": 1, \"name\": \"张三\", \"date\": \"2026-03-02\", "
                                "\"amount\": \"120.50\", \"item\": \"买菜\", \"info\": \"\", "
                                "\"for\": []}]\n")
                     .arg(id, escaped));
        // The escaped text must also parse back.
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(json.out, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, json.out.constData());
        // The parsed remark must equal the one given, both quotes included.
        QCOMPARE(parsed[0][QStringLiteral("info")].toString(), remark);

        // Without --date and --info: today, as a day alone, and no remark.
        const QString dayBefore = QDate::currentDate().toString(Qt::ISODate);
        // No --date and no --info.
        const Run plain =
            ledger({QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("张三"),
                    QStringLiteral("--amount"), QStringLiteral("0.5"), QStringLiteral("--item"),
                    QStringLiteral("其他")});
        // Taken after the run, so a run across midnight still matches one of the two days.
        const QString dayAfter = QDate::currentDate().toString(Qt::ISODate);
        // Success before the listing is read.
        QCOMPARE(plain.exitCode, 0);
        // The first line of list is the newest record.
        const QString newest = QString::fromUtf8(ledger({QStringLiteral("list")}).out)
                                   .section(QLatin1Char('\n'), 0, 0);
        // The id printed by the add.
        const QString plainId = QString::fromUtf8(plain.out.trimmed());
        // The date is today as a bare day, the remark empty, the amount "0.5" as typed.
        QVERIFY2(newest == plainId + QStringLiteral("\t张三\t%1\t0.5\t其他\t").arg(dayBefore) ||
                     newest == plainId + QStringLiteral("\t张三\t%1\t0.5\t其他\t").arg(dayAfter),
                 qPrintable(newest));
    }

    // The days count whole, whatever the time of day a row was stored with.
    void listChoosesRows_data() {
        // Options appended after list, and after list --json.
        QTest::addColumn<QStringList>("options");
        // Ids separated by blanks; empty when no row matches.
        QTest::addColumn<QString>("ids"); // newest first
        // Every case runs on each backend.
        forEachBackend([](const QString& backend) {
            const auto row = [&](const char* name, const QStringList& options, const char* ids) {
                QTest::addRow("%s: %s", qPrintable(backend), name)
                    << options << QString::fromLatin1(ids) << backend;
            };
            const QString from = QStringLiteral("--from");
            const QString to = QStringLiteral("--to");
            // Record 4 is the bare-day row the slot adds on 2026-03-20.
            row("whole ledger", {}, "4 3 2 1");
            // Only the second member's rows, 4 and 2.
            row("member", {QStringLiteral("--name"), QStringLiteral("李四")}, "4 2");
            // A one-day range takes row 2 although it is stored at 12:00.
            row("one day", {from, QStringLiteral("2026-03-10"), to, QStringLiteral("2026-03-10")},
                "2");
            // Up to 03-10 takes rows 2 and 1.
            row("to a row's day", {to, QStringLiteral("2026-03-10")}, "2 1");
            // From the last day takes both the 12:00 row 3 and the bare-day row 4.
            row("from the last day", {QStringLiteral("--from=2026-03-20")}, "4 3");
            // To the last day takes everything, the 12:00 row included.
            row("to the last day", {to, QStringLiteral("2026-03-20")}, "4 3 2 1");
            // Member and days together: only the second member's row after 03-11.
            row("member and days",
                {QStringLiteral("--name"), QStringLiteral("李四"), from,
                 QStringLiteral("2026-03-11")},
                "4");
            // A name not in the ledger gives no rows and no error.
            row("member without rows", {QStringLiteral("--name"), QStringLiteral("赵六")}, "");
            // A range after the last day gives no rows.
            row("days without rows", {from, QStringLiteral("2026-04-01")}, "");
        });
    }
    // Checks the same ids in the text and the JSON listing.
    void listChoosesRows() {
        QFETCH(QStringList, options);
        QFETCH(QString, ids);
        QFETCH(QString, backend);
        // A fresh fixture, then one more row below.
        Flat flat(backend);
        // A day alone, as add stores it, on the last day.
        flat.install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-03-20"),
                                QStringLiteral("5"));

        // Text listing with the row's options.
        const Run text = ledger(QStringList{QStringLiteral("list")} + options);
        QCOMPARE(text.exitCode, 0);
        // The first tab field of each line is the record's id.
        QStringList listed;
        for (const QString& line :
             QString::fromUtf8(text.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            listed << line.section(QLatin1Char('\t'), 0, 0);
        // Ids in the order listed, newest first.
        QCOMPARE(listed.join(QLatin1Char(' ')), ids);

        // The JSON listing must pick the same rows in the same order.
        const Run json =
            ledger(QStringList{QStringLiteral("list"), QStringLiteral("--json")} + options);
        QCOMPARE(json.exitCode, 0);
        QJsonParseError error;
        const QJsonDocument rows = QJsonDocument::fromJson(json.out, &error);
        // Must parse as an array even when empty.
        QVERIFY2(error.error == QJsonParseError::NoError && rows.isArray(), json.out.constData());
        QStringList listedJson;
        for (const QJsonValue& row : rows.array())
            listedJson << QString::number(row[QStringLiteral("id")].toInteger());
        // Same ids, same order as the text.
        QCOMPARE(listedJson.join(QLatin1Char(' ')), ids);
    }

    // A change writes the fields given and keeps the others as stored, the
    // time of day included.
    void changeKeepsTheOtherFields_data() {
        // Options appended after change 2.
        QTest::addColumn<QStringList>("options");
        // Record 2's line as list shows it afterwards.
        QTest::addColumn<QString>("changed"); // record 2 as list prints it then
        // Every case runs on each backend.
        forEachBackend([](const QString& backend) {
            const auto row = [&](const char* name, const QStringList& options,
                                 const char* changed) {
                QTest::addRow("%s: %s", qPrintable(backend), name)
                    << options << QString::fromUtf8(changed) << backend;
            };
            // Only the name changes; the date keeps its 12:00 time of day.
            row("name", {QStringLiteral("--name"), QStringLiteral("王五")},
                "2\t王五\t2026-03-10 12:00:00\t39.50\t买菜\t");
            // The amount is stored as typed, "41", not padded to 41.00.
            row("amount", {QStringLiteral("--amount"), QStringLiteral("41")},
                "2\t李四\t2026-03-10 12:00:00\t41\t买菜\t");
            row("item", {QStringLiteral("--item"), QStringLiteral("交网费")},
                "2\t李四\t2026-03-10 12:00:00\t39.50\t交网费\t");
            // A new date replaces the whole date-time with the bare day.
            row("date", {QStringLiteral("--date"), QStringLiteral("2026-03-11")},
                "2\t李四\t2026-03-11\t39.50\t买菜\t");
            // The --info=value form.
            row("remark", {QStringLiteral("--info=找零")},
                "2\t李四\t2026-03-10 12:00:00\t39.50\t买菜\t找零");
            // Two fields in one change.
            row("amount and item",
                {QStringLiteral("--amount"), QStringLiteral("0.5"), QStringLiteral("--item"),
                 QStringLiteral("其他")},
                "2\t李四\t2026-03-10 12:00:00\t0.5\t其他\t");
        });
    }
    // Changes record 2 and compares the whole listing.
    void changeKeepsTheOtherFields() {
        QFETCH(QStringList, options);
        QFETCH(QString, changed);
        QFETCH(QString, backend);
        // A fresh fixture with records 1 to 3.
        Flat flat(backend);

        // Record 2 is the second member's 39.50 on 03-10.
        const Run run =
            ledger(QStringList{QStringLiteral("change"), QStringLiteral("2")} + options);
        // Success prints nothing on standard output.
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray());
        // The confirmation goes to standard error.
        QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("已修改序号为 2 的记录\n"));
        // Listed newest first, record 2 sits at index 1.
        QStringList rows = flatRows;
        // Only that line may differ.
        rows[1] = changed;
        QCOMPARE(ledger({QStringLiteral("list")}).out, linesOf(rows));
        // A change never touches the archive.
        QCOMPARE(flat.archiveRows(), 1);
    }

    // Each form of --for is stored as given and listed in the row's "for";
    // the text list stays as it was.
    void addForParticipants_data() {
        // The values after each --for, in order.
        QTest::addColumn<QStringList>("parts");
        // The row's "for" array as list --json prints it.
        QTest::addColumn<QString>("listed");
        // Every case runs on each backend.
        forEachBackend([](const QString& backend) {
            const auto row = [&](const char* name, const QStringList& parts, const char* listed) {
                QTest::addRow("%s: %s", qPrintable(backend), name)
                    << parts << QString::fromUtf8(listed) << backend;
            };
            // No --for: the expense is for everyone and the list is empty.
            row("everyone", {}, "[]");
            // Plain names carry only name.
            row("evenly", {QStringLiteral("张三"), QStringLiteral("李四")},
                "[{\"name\": \"张三\"}, {\"name\": \"李四\"}]");
            // Shares kept as typed, "1.5" included, in the order given.
            row("by shares", {QStringLiteral("王五:2"), QStringLiteral("张三:1.5")},
                "[{\"name\": \"王五\", \"share\": \"2\"}, "
                "{\"name\": \"张三\", \"share\": \"1.5\"}]");
            // Exact amounts that add up to the 20.00 of the expense.
            row("exact amounts", {QStringLiteral("张三=12.30"), QStringLiteral("李四=7.70")},
                "[{\"name\": \"张三\", \"amount\": \"12.30\"}, "
                "{\"name\": \"李四\", \"amount\": \"7.70\"}]");
        });
    }
    // Adds one expense with the row's participants and checks both listings.
    void addForParticipants() {
        QFETCH(QStringList, parts);
        QFETCH(QString, listed);
        QFETCH(QString, backend);
        Flat flat(backend);
        // The fixed part of the add; each part follows its own --for.
        QStringList arguments{
            QStringLiteral("add"),      QStringLiteral("--name"), QStringLiteral("李四"),
            QStringLiteral("--amount"), QStringLiteral("20.00"),  QStringLiteral("--item"),
            QStringLiteral("交网费"),   QStringLiteral("--date"), QStringLiteral("2026-03-15")};
        for (const QString& part : parts)
            arguments << QStringLiteral("--for") << part;
        // Must succeed silently on standard error.
        const Run added = ledger(arguments);
        QCOMPARE(added.exitCode, 0);
        QCOMPARE(added.err, QByteArray());
        // The new record's id.
        const QString id = QString::fromUtf8(added.out.trimmed());

        // The text listing has no participants column and is the same whatever the form.
        QCOMPARE(ledger({QStringLiteral("list")}).out,
                 linesOf(QStringList{id + QStringLiteral("\t李四\t2026-03-15\t20.00\t交网费\t")} +
                         flatRows));
        // JSON shows the participants.
        const Run json = ledger({QStringLiteral("list"), QStringLiteral("--json")});
        QCOMPARE(json.exitCode, 0);
        // Compared as text, to check the key order and spacing.
        const QString rows = QString::fromUtf8(json.out);
        // The new row is first, its "for" exactly as the row expects.
        const QString newest = QStringLiteral("[{\"id\": %1, \"name\": \"李四\", \"date\": "
                                              "\"2026-03-15\", \"amount\": \"20.00\", \"item\": "
                                              "\"交网费\", \"info\": \"\", \"for\": %2}, ")
                                   .arg(id, listed);
        QVERIFY2(rows.startsWith(newest), qPrintable(rows));
        // The fixture's oldest row ends the array with an empty "for".
        QVERIFY2(rows.endsWith(QStringLiteral("\"info\": \"\", \"for\": []}]\n")),
                 qPrintable(rows));
        // The whole output must still parse.
        QVERIFY(!QJsonDocument::fromJson(json.out).isNull());
    }

    // --for replaces the participants, --for-all drops them, and a change
    // that gives neither keeps them; a change that would leave exact
    // amounts not adding up is refused and keeps everything.
    void changeForParticipants_data() { TestInstall::addBackendRows(); }
    // Changes record 2's participants and amount in turn and reads them back.
    void changeForParticipants() {
        QFETCH(QString, backend);
        Flat flat(backend);
        const QString forOption = QStringLiteral("--for");
        // Changes record 2; returns empty on success, or the error text to compare.
        const auto change = [&](const QStringList& options) {
            const Run run =
                ledger(QStringList{QStringLiteral("change"), QStringLiteral("2")} + options);
            return run.exitCode == 0 ? QByteArray() : run.err;
        };
        // Record 2 as list --json shows it.
        const auto listed = [&] {
            // Listed newest first, record 2 is at index 1.
            const QJsonDocument rows = QJsonDocument::fromJson(
                ledger({QStringLiteral("list"), QStringLiteral("--json")}).out);
            QJsonObject row = rows[1].toObject();
            // Re-serialised compactly through QJsonObject, which sorts keys, so an exact-amount
            // entry shows amount before name.
            return QString::fromUtf8(QJsonDocument(row[QStringLiteral("for")].toArray())
                                         .toJson(QJsonDocument::Compact)) +
                   QLatin1Char(' ') + row[QStringLiteral("amount")].toString();
        };

        // Shares 2 and 1 replace the empty participant list.
        QCOMPARE(change({forOption, QStringLiteral("张三:2"), forOption, QStringLiteral("李四:1")}),
                 QByteArray());
        QCOMPARE(listed(), QStringLiteral("[{\"name\":\"张三\",\"share\":\"2\"},"
                                          "{\"name\":\"李四\",\"share\":\"1\"}] 39.50"));
        // A change without --for keeps the shares; the amount is stored as typed.
        QCOMPARE(change({QStringLiteral("--amount"), QStringLiteral("40")}), QByteArray());
        QCOMPARE(listed(), QStringLiteral("[{\"name\":\"张三\",\"share\":\"2\"},"
                                          "{\"name\":\"李四\",\"share\":\"1\"}] 40"));
        // 30 + 10 = 40, the amount the record now has.
        QCOMPARE(
            change({forOption, QStringLiteral("王五=30"), forOption, QStringLiteral("李四=10")}),
            QByteArray());
        // The exact amounts as typed, sorted keys.
        QCOMPARE(listed(), QStringLiteral("[{\"amount\":\"30\",\"name\":\"王五\"},"
                                          "{\"amount\":\"10\",\"name\":\"李四\"}] 40"));

        // Snapshot before a change that must be refused.
        const QString before = flat.contents();
        // The participants still add up to 40.00, so an amount of 41.00 is refused with both sums.
        QCOMPARE(QString::fromUtf8(change({QStringLiteral("--amount"), QStringLiteral("41")})),
                 QStringLiteral("quillmere-ledger: 分摊金额合计 40.00，与金额 41.00 不符\n"));
        // Nothing written, the participants included.
        QCOMPARE(flat.contents(), before);

        // --for-all drops the exact amounts in the same change, so 41 is accepted.
        QCOMPARE(
            change({QStringLiteral("--for-all"), QStringLiteral("--amount"), QStringLiteral("41")}),
            QByteArray());
        // No participants, the new amount.
        QCOMPARE(listed(), QStringLiteral("[] 41"));
        // The participant rows are deleted, not just hidden.
        QCOMPARE(flat.install.scalar(QStringLiteral("select count(*) from expense_shares")).toInt(),
                 0);
    }

    // A payment back is listed while open, deleted by its id, and once an
    // audit holds it can no longer be deleted.
    void payThenPayments_data() { TestInstall::addBackendRows(); }
    // Makes two payments, lists, deletes one, audits and tries to delete the other.
    void payThenPayments() {
        QFETCH(QString, backend);
        Flat flat(backend);
        // Warns on a failed run but still returns its output, so a missing id shows in the checks
        // below.
        const auto pay = [&](const QStringList& options) {
            const Run run = ledger(QStringList{QStringLiteral("pay")} + options);
            if (run.exitCode != 0 || !run.err.isEmpty())
                qWarning("pay: %s", run.err.constData());
            return QString::fromUtf8(run.out.trimmed());
        };
        // An old date and a remark with quotes.
        const QString first =
            pay({QStringLiteral("--from"), QStringLiteral("李四"), QStringLiteral("--to"),
                 QStringLiteral("张三"), QStringLiteral("--amount"), QStringLiteral("27.17"),
                 QStringLiteral("--date"), QStringLiteral("2024-03-25"), QStringLiteral("--info"),
                 QStringLiteral("三月\"买菜\"")});
        // Without --date: today.
        const QString dayBefore = QDate::currentDate().toString(Qt::ISODate);
        // The --option=value form and no --date.
        const QString second = pay({QStringLiteral("--from=王五"), QStringLiteral("--to=张三"),
                                    QStringLiteral("--amount=5")});
        // Taken after the run, for a run across midnight.
        const QString dayAfter = QDate::currentDate().toString(Qt::ISODate);
        // Each run prints a new id, and the two differ.
        QVERIFY2(idOfRecord(first) && idOfRecord(second) && first != second,
                 qPrintable(first + QLatin1Char(' ') + second));
        // Whichever of the two days the listing shows is taken as the payment's day.
        const QString today = ledger({QStringLiteral("payments")}).out.contains(dayBefore.toUtf8())
                                  ? dayBefore
                                  : dayAfter;

        // The first payment's JSON, quotes escaped.
        const QString entry =
            QStringLiteral("{\"id\": %1, \"from\": \"李四\", \"to\": \"张三\", \"amount\": "
                           "\"27.17\", \"date\": \"2024-03-25\", \"info\": \"三月\\\"买菜\\\"\"}")
                .arg(first);
        // Open payments as JSON.
        const Run json = ledger({QStringLiteral("payments"), QStringLiteral("--json")});
        QCOMPARE(json.exitCode, 0);
        // By day: the one of 2024-03-25 before today's.
        QCOMPARE(QString::fromUtf8(json.out),
                 QStringLiteral("[%1, {\"id\": %2, \"from\": \"王五\", \"to\": \"张三\", "
                                "\"amount\": \"5\", \"date\": \"%3\", \"info\": \"\"}]\n")
                     .arg(entry, second, today));
        // The text listing shows the remark as stored, quotes unescaped, and an empty remark as an
        // empty field.
        QCOMPARE(QString::fromUtf8(ledger({QStringLiteral("payments")}).out),
                 QStringLiteral("%1\t李四\t张三\t27.17\t2024-03-25\t三月\"买菜\"\n"
                                "%2\t王五\t张三\t5\t%3\t\n")
                     .arg(first, second, today));

        // Deletes the second, still open, payment.
        const Run removed = ledger({QStringLiteral("payments"), QStringLiteral("delete"), second});
        QCOMPARE(removed.exitCode, 0);
        QCOMPARE(removed.out, QByteArray());
        // The confirmation names it on standard error.
        QCOMPARE(QString::fromUtf8(removed.err),
                 QStringLiteral("已删除编号为 %1 的还款\n").arg(second));
        // Only the first payment is left.
        QCOMPARE(
            QString::fromUtf8(ledger({QStringLiteral("payments"), QStringLiteral("--json")}).out),
            QStringLiteral("[%1]\n").arg(entry));

        // The audit takes the remaining open payment into the new period.
        QCOMPARE(ledger({QStringLiteral("audit")}).exitCode, 0);
        // The open payment list is now empty.
        QCOMPARE(ledger({QStringLiteral("payments"), QStringLiteral("--json")}).out,
                 QByteArray("[]\n"));
        const QString before = flat.contents();
        // A payment held by an audit is refused with status 1.
        const Run audited = ledger({QStringLiteral("payments"), QStringLiteral("delete"), first});
        QCOMPARE(audited.exitCode, 1);
        QVERIFY2(
            QString::fromUtf8(audited.err)
                .startsWith(QStringLiteral("quillmere-ledger: 还款 %1 已随账期审核").arg(first)),
            audited.err.constData());
        // The refusal wrote nothing.
        QCOMPARE(flat.contents(), before);
    }

    // The plan divides each expense among its own participants and counts
    // what was paid back, figured by hand:
    //   the fixture's 200.00 for everyone: 66.67, 66.67, 66.66 (spare fen to
    //   the first); a dinner of 87.55 李四 paid for 张三 and 李四 evenly: 43.78
    //   and 43.77 (the tied spare fen to 张三, first in the member table); a
    //   rent of 300.01 王五 paid for 张三:2 and 李四:1: 200.0066 and 100.0033,
    //   truncated 200.00 and 100.00, the spare fen to 张三's larger remainder;
    //   then 李四 pays 张三 back 50.00.
    //   paid:  张三 120.50; 李四 39.50 + 87.55 = 127.05; 王五 40.00 + 300.01 = 340.01
    //   total: 120.50 + 127.05 + 340.01 = 587.56
    //   share: 张三 66.67 + 43.78 + 200.01 = 310.46; 李四 66.67 + 43.77 + 100.00 =
    //          210.44; 王五 66.66 (sum 587.56)
    //   balance = paid - share + sent - received:
    //          张三 120.50 - 310.46 - 50.00 = -239.96; 李四 127.05 - 210.44 + 50.00 =
    //          -33.39; 王五 340.01 - 66.66 = 273.35 (sum 0)
    void planCountsParticipantsAndPayments_data() { TestInstall::addBackendRows(); }
    // Adds a shared dinner, a rent by shares and a payment back, then compares the plan.
    void planCountsParticipantsAndPayments() {
        QFETCH(QString, backend);
        Flat flat(backend);
        // Logs the failed command's message and returns whether it succeeded.
        const auto succeeds = [&](const QStringList& arguments) {
            const Run run = ledger(arguments);
            if (run.exitCode != 0)
                qWarning("%s: %s", qPrintable(arguments.first()), run.err.constData());
            return run.exitCode == 0;
        };
        // The dinner, shared evenly by the first two members.
        QVERIFY(
            succeeds({QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("李四"),
                      QStringLiteral("--amount"), QStringLiteral("87.55"), QStringLiteral("--item"),
                      QStringLiteral("聚餐"), QStringLiteral("--date"),
                      QStringLiteral("2026-03-21"), QStringLiteral("--for"), QStringLiteral("张三"),
                      QStringLiteral("--for"), QStringLiteral("李四")}));
        // The rent, using the --for=value form.
        QVERIFY(succeeds({QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("王五"),
                          QStringLiteral("--amount"), QStringLiteral("300.01"),
                          QStringLiteral("--item"), QStringLiteral("房租"),
                          QStringLiteral("--date"), QStringLiteral("2026-03-22"),
                          QStringLiteral("--for=张三:2"), QStringLiteral("--for=李四:1")}));
        // The payment back from the second member to the first.
        QVERIFY(succeeds({QStringLiteral("pay"), QStringLiteral("--from"), QStringLiteral("李四"),
                          QStringLiteral("--to"), QStringLiteral("张三"),
                          QStringLiteral("--amount"), QStringLiteral("50.00"),
                          QStringLiteral("--date"), QStringLiteral("2026-03-25")}));

        // The whole plan as JSON, payments included.
        const Run json = ledger({QStringLiteral("plan"), QStringLiteral("--json")});
        QCOMPARE(json.exitCode, 0);
        // Transfers go from each member owing to the one owed: both debts run to the third member.
        QCOMPARE(
            QString::fromUtf8(json.out),
            QStringLiteral(
                "{\"people\": 3, \"headCount\": 4, \"total\": \"587.56\", \"members\": ["
                "{\"name\": \"张三\", \"paid\": \"120.50\", \"share\": \"310.46\", "
                "\"balance\": \"-239.96\"}, "
                "{\"name\": \"李四\", \"paid\": \"127.05\", \"share\": \"210.44\", "
                "\"balance\": \"-33.39\"}, "
                "{\"name\": \"王五\", \"paid\": \"340.01\", \"share\": \"66.66\", "
                "\"balance\": \"273.35\"}], "
                "\"transfers\": [{\"from\": \"张三\", \"to\": \"王五\", \"amount\": \"239.96\"}, "
                "{\"from\": \"李四\", \"to\": \"王五\", \"amount\": \"33.39\"}], "
                "\"reimbursements\": [{\"from\": \"李四\", \"to\": \"张三\", \"amount\": "
                "\"50.00\", \"date\": \"2026-03-25\"}]}\n"));

        // The text plan.
        const Run text = ledger({QStringLiteral("plan")});
        QCOMPARE(text.exitCode, 0);
        // Compared line by line so that only the chosen lines are fixed.
        const QStringList lines = QString::fromUtf8(text.out).split(QLatin1Char('\n'));
        // The member lines give paid, share, paid back, received and the balance label, in that
        // order.
        for (const QString& line :
             {QStringLiteral("总金额：587.56 元"),
              QStringLiteral("张三\t120.50\t310.46\t0.00\t50.00\t应付 239.96"),
              QStringLiteral("李四\t127.05\t210.44\t50.00\t0.00\t应付 33.39"),
              QStringLiteral("2026-03-25 李四 → 张三 50.00 元"),
              QStringLiteral("张三 → 王五 239.96 元")})
            QVERIFY2(lines.contains(line), qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // A deleted record, and one an audit moved, is no longer the ledger's:
    // change and delete refuse it and change nothing.
    void deletedAndAuditedRecordsAreGone_data() { TestInstall::addBackendRows(); }
    // Deletes records, audits others, and checks that change and delete then refuse them all.
    void deletedAndAuditedRecordsAreGone() {
        QFETCH(QString, backend);
        Flat flat(backend);
        // A row from a version that stored empty texts as NULL: listed with no
        // name, and deleted like any other.
        flat.install.exec(QStringLiteral("insert into db (name, datetime, money, something, info) "
                                         "values (null, '2026-03-05', '3', '买菜', null)"));
        // The raw row's id, the highest in db.
        const QString unnamed =
            flat.install.scalar(QStringLiteral("select max(idon) from db")).toString();
        // A NULL name lists as an empty field, a NULL remark as an empty remark.
        QCOMPARE(
            ledger({QStringLiteral("list")}).out,
            linesOf(QStringList{unnamed + QStringLiteral("\t\t2026-03-05\t3\t买菜\t")} + flatRows));
        // Deletes the raw row and record 2, both confirmed on standard error.
        for (const QString& id : {unnamed, QStringLiteral("2")}) {
            const Run removed = ledger({QStringLiteral("delete"), id});
            QCOMPARE(removed.exitCode, 0);
            QCOMPARE(removed.out, QByteArray());
            QCOMPARE(QString::fromUtf8(removed.err),
                     QStringLiteral("已删除序号为 %1 的记录\n").arg(id));
        }
        // Records 3 and 1 remain: flatRows indices 0 and 2.
        QCOMPARE(ledger({QStringLiteral("list")}).out, linesOf({flatRows[0], flatRows[2]}));

        // QCOMPARE inside the lambda returns only from the lambda, so each call is followed by a
        // check of QTest::currentTestFailed.
        const auto refused = [&](const QStringList& arguments, const QString& id) {
            // Snapshot before the refused command.
            const QString before = flat.contents();
            const Run run = ledger(arguments);
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(run.out, QByteArray());
            QCOMPARE(QString::fromUtf8(run.err),
                     QStringLiteral("quillmere-ledger: 账本中没有序号为 %1 的记录\n").arg(id));
            QCOMPARE(flat.contents(), before);
        };
        // Deleting record 2 a second time.
        refused({QStringLiteral("delete"), QStringLiteral("2")}, QStringLiteral("2"));
        if (QTest::currentTestFailed())
            return;
        // A change of a deleted record.
        refused({QStringLiteral("change"), QStringLiteral("2"), QStringLiteral("--name"),
                 QStringLiteral("李四")},
                QStringLiteral("2"));
        if (QTest::currentTestFailed())
            return;

        // Archives records 3 and 1.
        QCOMPARE(ledger({QStringLiteral("audit")}).exitCode, 0);
        // 900 plus the two just audited.
        QCOMPARE(flat.archiveRows(), 3);
        // An audited record is refused like a deleted one.
        refused({QStringLiteral("change"), QStringLiteral("1"), QStringLiteral("--amount"),
                 QStringLiteral("5")},
                QStringLiteral("1"));
        if (QTest::currentTestFailed())
            return;
        // Delete is refused the same way.
        refused({QStringLiteral("delete"), QStringLiteral("3")}, QStringLiteral("3"));
    }

    // Members in the table's order; remove takes every member of the name,
    // and a name that is not there is an error that changes nothing.
    void membersAddAndRemove_data() { TestInstall::addBackendRows(); }
    // Lists, adds, removes and removes again.
    void membersAddAndRemove() {
        QFETCH(QString, backend);
        Flat flat(backend);
        // members with any further arguments.
        const auto members = [&](const QStringList& arguments = {}) {
            return ledger(QStringList{QStringLiteral("members")} + arguments);
        };
        // The fixture's members in the table's order, one per line.
        QCOMPARE(members().out, QStringLiteral("张三\n李四\n王五\n").toUtf8());
        QCOMPARE(members({QStringLiteral("--json")}).out,
                 QStringLiteral("[\"张三\", \"李四\", \"王五\"]\n").toUtf8());

        // A name with a blank and quotes, and a duplicate of the first member; both are accepted.
        for (const QString& name : {QStringLiteral("赵 \"六\""), QStringLiteral("张三")}) {
            const Run added = members({QStringLiteral("add"), name});
            QCOMPARE(added.exitCode, 0);
            QCOMPARE(added.out, QByteArray());
            QCOMPARE(QString::fromUtf8(added.err), QStringLiteral("已增加成员“%1”\n").arg(name));
        }
        // Added names go last; the duplicate shows twice.
        QCOMPARE(members().out, QStringLiteral("张三\n李四\n王五\n赵 \"六\"\n张三\n").toUtf8());
        // JSON escapes the quotes.
        QCOMPARE(members({QStringLiteral("--json")}).out,
                 QStringLiteral("[\"张三\", \"李四\", \"王五\", \"赵 \\\"六\\\"\", \"张三\"]\n")
                     .toUtf8());

        // One remove takes both entries of the name.
        const Run removed = members({QStringLiteral("remove"), QStringLiteral("张三")});
        QCOMPARE(removed.exitCode, 0);
        QCOMPARE(QString::fromUtf8(removed.err), QStringLiteral("已删除成员“张三”\n"));
        // The others keep their order.
        QCOMPARE(members().out, QStringLiteral("李四\n王五\n赵 \"六\"\n").toUtf8());

        const QString before = flat.contents();
        // The name is gone, so a second remove is refused.
        const Run again = members({QStringLiteral("remove"), QStringLiteral("张三")});
        QCOMPARE(again.exitCode, 1);
        QCOMPARE(again.out, QByteArray());
        QCOMPARE(QString::fromUtf8(again.err),
                 QStringLiteral("quillmere-ledger: 成员列表中没有“张三”\n"));
        // The refusal wrote nothing.
        QCOMPARE(flat.contents(), before);
        // The expenses keep the name of whoever paid them.
        QCOMPARE(ledger({QStringLiteral("list")}).out, linesOf(flatRows));
    }

    // A member's rows out to the terminal and back in as new expenses; a
    // file with bad lines names each and stores nothing.
    void exportThenImport_data() { TestInstall::addBackendRows(); }
    // Exports one member's rows, imports them back, then tries a bad file.
    void exportThenImport() {
        QFETCH(QString, backend);
        Flat flat(backend);
        // "-" sends the CSV to standard output.
        const Run out = ledger({QStringLiteral("export"), QStringLiteral("--name"),
                                QStringLiteral("李四"), QStringLiteral("-")});
        QCOMPARE(out.exitCode, 0);
        // A byte order mark, a header with an id and a participants column, CRLF line ends, the
        // full date-time text and empty fields for remark and participants.
        QCOMPARE(out.out, QStringLiteral("\uFEFF序号,姓名,日期,金额,购买物品,备注信息,分摊\r\n"
                                         "2,李四,2026-03-10 12:00:00,39.50,买菜,,\r\n")
                              .toUtf8());
        // Period 0 exports the archived row 900 last.
        const Run archived = ledger({QStringLiteral("export"), QStringLiteral("--period"),
                                     QStringLiteral("0"), QStringLiteral("-")});
        // Only the ending is fixed.
        QVERIFY2(archived.out.endsWith("\r\n900,张三,2025-12-31 09:00:00,12.30,水费,,\r\n"),
                 archived.out.constData());

        // The temporary directory and its files go when the slot ends.
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.csv"));
        QFile file(good);
        // Writes the exported bytes unchanged.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(out.out) == out.out.size());
        file.close();
        // A dry run checks the file and stores nothing: still 3 rows.
        const Run dry = ledger({QStringLiteral("import"), good, QStringLiteral("--dry-run")});
        QCOMPARE(dry.exitCode, 0);
        QCOMPARE(flat.ledgerRows(), 3);
        // A real import adds the one row, 4 in all.
        QCOMPARE(ledger({QStringLiteral("import"), good}).exitCode, 0);
        QCOMPARE(flat.ledgerRows(), 4);

        // A file without the id and participants columns.
        const QString bad = dir.filePath(QStringLiteral("bad.csv"));
        QFile badFile(bad);
        QVERIFY(badFile.open(QIODevice::WriteOnly));
        badFile.write("姓名,日期,金额,购买物品,备注信息\r\n张三,2026-03-02,1,买菜,\r\n"
                      "李四,2026-03-02,一元,买菜,\r\n王五,2026-03-02,2,,\r\n");
        badFile.close();
        // One bad line refuses the whole file.
        const Run refused = ledger({QStringLiteral("import"), bad});
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.out, QByteArray());
        // One error per line, each naming its line number.
        const QList<QByteArray> lines = refused.err.split('\n');
        QVERIFY2(lines[0].startsWith("3: 金额“一元”无效！"), refused.err.constData());
        // The second error, as a whole line.
        QCOMPARE(lines[1], QStringLiteral("4: 金额和购买物品不能为空").toUtf8());
        QCOMPARE(flat.ledgerRows(), 4);
    }

    // The statement of an audited period, without a display: its text holds
    // the plan and the rows.
    void statementOfAPeriod_data() { TestInstall::addBackendRows(); }
    // Audits the fixture, writes the period's PDF and reads its text back.
    void statementOfAPeriod() {
        QFETCH(QString, backend);
        Flat flat(backend);
        // The audit prints the period id used below.
        const Run audit = ledger({QStringLiteral("audit")});
        QCOMPARE(audit.exitCode, 0);
        QTemporaryDir dir;
        // A file name with ideographs.
        const QString pdf = dir.filePath(QStringLiteral("三月.pdf"));
        const Run run = ledger({QStringLiteral("statement"), QStringLiteral("--period"),
                                QString::fromUtf8(audit.out.trimmed()), pdf});
        // Success alone; the content is checked through the text.
        QCOMPARE(run.exitCode, 0);
        // Extracts the PDF text with the layout kept, so label and value stay on one line.
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Waits a minute at most.
        QVERIFY(text.waitForFinished(60000));
        const QString page = QString::fromUtf8(text.readAllStandardOutput());
        // The title, the day range, the head count, the total, the transfers and a row's
        // date-time.
        for (const QString& expected :
             {QStringLiteral("结算单"), QStringLiteral("2026-03-02 至 2026-03-20"),
              QStringLiteral("人数设置 4 人"), QStringLiteral("总金额 200.00 元"),
              QStringLiteral("李四 → 张三 27.17 元"), QStringLiteral("王五 → 张三 26.66 元"),
              QStringLiteral("2026-03-10 12:00:00")})
            QVERIFY2(page.contains(expected), qPrintable(expected + QStringLiteral(" in\n") + page));
    }

    // Within a period, the days and the member choose among its rows, for
    // every command that takes them.
    void periodCombinesWithDaysAndName_data() {
        // Options after --period.
        QTest::addColumn<QStringList>("options");
        // Exported rows as name, date-time and amount, joined by bars.
        QTest::addColumn<QByteArray>("exported");
        // The total these options give.
        QTest::addColumn<QString>("total");
        // Every case runs on each backend.
        forEachBackend([](const QString& backend) {
            const auto row = [&](const char* name, const QStringList& options, const char* rows,
                                 const char* total) {
                QTest::addRow("%s: %s", qPrintable(backend), name)
                    << options << QByteArray(rows) << QString::fromLatin1(total) << backend;
            };
            // Only the 03-10 row lies between 03-05 and 03-15.
            row("days", {QStringLiteral("--from"), QStringLiteral("2026-03-05"), QStringLiteral("--to"),
                         QStringLiteral("2026-03-15")},
                "李四,2026-03-10 12:00:00,39.50", "39.50");
            // From 03-10 takes two rows: 39.50 + 40.00 = 79.50.
            row("from a day", {QStringLiteral("--from=2026-03-10")},
                "李四,2026-03-10 12:00:00,39.50|王五,2026-03-20 12:00:00,40.00", "79.50");
            // The third member's row alone.
            row("member", {QStringLiteral("--name"), QStringLiteral("王五")},
                "王五,2026-03-20 12:00:00,40.00", "40.00");
            // The third member paid only on 03-20, so no row up to 03-15.
            row("member and days", {QStringLiteral("--name"), QStringLiteral("王五"), QStringLiteral("--to"),
                                    QStringLiteral("2026-03-15")},
                "", "0.00");
        });
    }
    // Audits the fixture, then exports, counts and prints the period with the options.
    void periodCombinesWithDaysAndName() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, exported);
        QFETCH(QString, total);
        QFETCH(QString, backend);
        Flat flat(backend);
        // All three open rows go into one period.
        const Run audit = ledger({QStringLiteral("audit")});
        QCOMPARE(audit.exitCode, 0);
        const QString period = QString::fromUtf8(audit.out.trimmed());
        const QStringList ofPeriod{QStringLiteral("--period"), period};

        // The period's export to standard output.
        const Run csv = ledger(QStringList{QStringLiteral("export")} + ofPeriod + options +
                               QStringList{QStringLiteral("-")});
        QCOMPARE(csv.exitCode, 0);
        // Drops the header line. Fields 1 to 3 are name, date-time and amount; the carriage return
        // stays on the last field, which is cut away.
        QByteArrayList lines = csv.out.split('\n').mid(1);
        // The empty piece after the final newline.
        lines.removeAll(QByteArray());
        QByteArrayList rows;
        for (const QByteArray& line : lines)
            rows << line.split(',').mid(1, 3).join(',');
        // Compared with the expected rows, or empty when none.
        QCOMPARE(rows.join('|'), QString::fromUtf8(exported).toUtf8());

        // The member is a filter of the export alone.
        if (options.contains(QStringLiteral("--name")))
            return;
        // Statistics for the same choice of rows.
        const Run stats = ledger(QStringList{QStringLiteral("stats"), QStringLiteral("--json")} +
                                 ofPeriod + options);
        QCOMPARE(stats.exitCode, 0);
        // All rows lie in March 2026, so the month list has one entry with the expected total.
        QVERIFY2(stats.out.contains("\"byMonth\": [{\"month\": \"2026-03\", \"total\": \"" +
                                    total.toUtf8() + "\"}]"),
                 stats.out.constData());

        // The statement for the same rows.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("part.pdf"));
        const Run statement =
            ledger(QStringList{QStringLiteral("statement")} + ofPeriod + options + QStringList{pdf});
        // Success, then the text.
        QCOMPARE(statement.exitCode, 0);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString page = QString::fromUtf8(text.readAllStandardOutput());
        // The total and the wording that marks a partial statement.
        QVERIFY2(page.contains(QStringLiteral("总金额 %1 元").arg(total)) &&
                     page.contains(QStringLiteral("，其中 ")),
                 qPrintable(page));
    }

    // A script must never take output that was cut short for a success.
    void outputThatCannotBeWrittenIsAnError_data() {
        // The command and its arguments.
        QTest::addColumn<QStringList>("arguments");
        // Shell text appended after the command; empty when the file argument is the device
        // itself.
        QTest::addColumn<QString>("target");
        // Text the error message must contain.
        QTest::addColumn<QString>("reason");
        // The text the system gives for a write to /dev/full.
        const QString full = QStringLiteral("No space left on device");
        // Commands whose output goes to standard output.
        const QStringList toTerminal[] = {
            {QStringLiteral("export"), QStringLiteral("-")},
            {QStringLiteral("plan"), QStringLiteral("--json")},
            {QStringLiteral("stats")},
            {QStringLiteral("periods")},
            {QStringLiteral("statement"), QStringLiteral("-")},
            {QStringLiteral("backup"), QStringLiteral("-")}};
        // Standard output redirected to /dev/full by the shell.
        for (const QStringList& arguments : toTerminal) {
            QTest::addRow("%s > /dev/full", qPrintable(arguments.join(QLatin1Char(' '))))
                << arguments << QStringLiteral("> /dev/full") << full;
        }
        // Written into the device, never replaced by a file.
        QTest::newRow("export /dev/full") << QStringList{QStringLiteral("export"), QStringLiteral("/dev/full")}
                                          << QString() << full;
        // Written to the device as the output file.
        QTest::newRow("statement /dev/full")
            << QStringList{QStringLiteral("statement"), QStringLiteral("/dev/full")} << QString() << full;
        QTest::newRow("backup /dev/full")
            << QStringList{QStringLiteral("backup"), QStringLiteral("/dev/full")} << QString() << full;
        // With SIGPIPE ignored, as many shells and services run programs.
        QTest::newRow("export - | head -1")
            << QStringList{QStringLiteral("export"), QStringLiteral("-")}
            << QStringLiteral("| head -c 1 >/dev/null") << QStringLiteral("Broken pipe");
    }
    // Fills a ledger, runs each command through bash and expects status 1 and an error.
    void outputThatCannotBeWrittenIsAnError() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        // /dev/full exists only on some systems.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        // The default backend.
        TestInstall install;
        // More than a pipe holds, so the reader is gone before the writer is done.
        install.addManyExpenses(5000);
        // One more row, on another day.
        install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-03-10"), QStringLiteral("1"));
        // Something for periods to list.
        install.exec(QStringLiteral("insert into shenhe (idon, name, datetime, money, something, "
                                    "info) values (900, '张三', '2025-12-31', '12.30', '水费', '')"));

        // A shell so the redirection and the pipe apply.
        QProcess shell;
        // trap '' PIPE makes the program inherit an ignored SIGPIPE, so a write to a closed pipe
        // fails with an error instead of killing it. $0 is the program path, "$@" the arguments,
        // and PIPESTATUS[0] gives the program's status, not that of head.
        const QString script =
            QStringLiteral("trap '' PIPE; \"$0\" \"$@\" %1; exit \"${PIPESTATUS[0]}\"").arg(target);
        // The program path comes right after the script, becoming $0.
        shell.start(QStringLiteral("bash"), QStringList{QStringLiteral("-c"), script,
                                                        QStringLiteral(QUILLMERE_LEDGER_PROGRAM)} +
                                                arguments);
        // Waits two minutes at most.
        QVERIFY(shell.waitForFinished(120000));
        const QString err = QString::fromUtf8(shell.readAllStandardError());
        // A failed write is a data error, status 1.
        QCOMPARE(shell.exitCode(), 1);
        // The message starts with the program prefix and contains the reason.
        QVERIFY2(err.contains(reason) && err.startsWith(QStringLiteral("quillmere-ledger: ")),
                 qPrintable(err));
        struct stat info {};
        // /dev/full must still be a character device, not replaced by a regular file.
        QVERIFY(::stat("/dev/full", &info) == 0 && S_ISCHR(info.st_mode));
    }

    // The figures the charts draw, summed by hand from the fixture.
    void statsJson_data() {
        // The stats command with its options.
        QTest::addColumn<QStringList>("arguments");
        // The whole JSON output with its newline.
        QTest::addColumn<QByteArray>("expected");
        // Every case runs on each backend.
        forEachBackend([](const QString& backend) {
            // Members largest first: 120.50, 40.00, 39.50; one item and one month, 200.00 each.
            QTest::addRow("%s: whole ledger", qPrintable(backend))
                << QStringList{QStringLiteral("stats"), QStringLiteral("--json")}
                << QStringLiteral(
                       "{\"byMember\": [{\"name\": \"张三\", \"total\": \"120.50\"}, "
                       "{\"name\": \"王五\", \"total\": \"40.00\"}, "
                       "{\"name\": \"李四\", \"total\": \"39.50\"}], "
                       "\"byItem\": [{\"item\": \"买菜\", \"total\": \"200.00\"}], "
                       "\"byMonth\": [{\"month\": \"2026-03\", \"total\": \"200.00\"}]}\n")
                       .toUtf8()
                << backend;
            // Up to 03-10 leaves out the third member's row: 120.50 + 39.50 = 160.00.
            QTest::addRow("%s: first days", qPrintable(backend))
                << QStringList{QStringLiteral("stats"), QStringLiteral("--to"),
                               QStringLiteral("2026-03-10"), QStringLiteral("--json")}
                << QStringLiteral(
                       "{\"byMember\": [{\"name\": \"张三\", \"total\": \"120.50\"}, "
                       "{\"name\": \"李四\", \"total\": \"39.50\"}], "
                       "\"byItem\": [{\"item\": \"买菜\", \"total\": \"160.00\"}], "
                       "\"byMonth\": [{\"month\": \"2026-03\", \"total\": \"160.00\"}]}\n")
                       .toUtf8()
                << backend;
            // Period 0 is the archived row alone, in December 2025.
            QTest::addRow("%s: older records", qPrintable(backend))
                << QStringList{QStringLiteral("stats"), QStringLiteral("--period"),
                               QStringLiteral("0"), QStringLiteral("--json")}
                << QStringLiteral(
                       "{\"byMember\": [{\"name\": \"张三\", \"total\": \"12.30\"}], "
                       "\"byItem\": [{\"item\": \"水费\", \"total\": \"12.30\"}], "
                       "\"byMonth\": [{\"month\": \"2025-12\", \"total\": \"12.30\"}]}\n")
                       .toUtf8()
                << backend;
        });
    }
    // Compares the whole output.
    void statsJson() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expected);
        QFETCH(QString, backend);
        Flat flat(backend);
        const Run run = ledger(arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, expected);
    }

    // Import and its check read the file as a stream: a file many times the
    // size of the fixture costs no more memory than a file of one line.
    void importStreamsTheFile_data() {
        // --dry-run to check only, or empty to import.
        QTest::addColumn<QString>("check");
        // Lines in the large file.
        QTest::addColumn<int>("lines");
        forEachBackend([](const QString& backend) {
            // Imports 100000 lines on each backend.
            QTest::addRow("%s: import", qPrintable(backend)) << QString() << 100000 << backend;
        });
        // Checks 300000 lines, on sqlite only.
        QTest::addRow("check only") << QStringLiteral("--dry-run") << 300000 << QStringLiteral("sqlite");
    }
    // Measures the peak memory of an import of one line and of many, and compares.
    void importStreamsTheFile() {
        QFETCH(QString, check);
        QFETCH(int, lines);
        QFETCH(QString, backend);
        // A fresh install on the row's backend.
        TestInstall install(backend);
        QTemporaryDir dir;
        // Writes a CSV of the given rows, with a header, and returns its path.
        const auto fileOf = [&](const QString& name, int rows) {
            // Fails the whole binary if the file cannot be written.
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(name));
            // Starts with a byte order mark and the header.
            QByteArray text = "\xEF\xBB\xBF姓名,日期,金额,购买物品,备注信息\r\n";
            // i = 1234 gives day 1234 % 28 + 1 = 03, amount 234.34 and the remark's number 1234.
            for (int i = 0; i < rows; ++i) {
                text += QStringLiteral("张三,2026-11-%1 12:00:00,%2.%3,买菜,第 %4 行的备注\r\n")
                            .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                            .arg(i % 1000)
                            .arg(i % 100, 2, 10, QLatin1Char('0'))
                            .arg(i)
                            .toUtf8();
                // Flushes each megabyte, so the test itself never holds the whole file.
                if (text.size() > (1 << 20)) {
                    file.write(text);
                    text.clear();
                }
            }
            // Writes whatever is left.
            file.write(text);
            return file.fileName();
        };
        // One row.
        const QString small = fileOf(QStringLiteral("small.csv"), 1);
        // The large file.
        const QString large = fileOf(QStringLiteral("large.csv"), lines);
        // Runs the import with its option and returns its peak memory.
        const auto peak = [&](const QString& path) {
            QStringList arguments{QStringLiteral("import"), path};
            if (!check.isEmpty())
                arguments << check;
            return peakKilobytesOf(arguments);
        };
        // The baseline is the one-line file's peak.
        const qint64 baseline = peak(small);
        // The large file's peak.
        const qint64 used = peak(large);
        // Reading the whole file at once took more than 60 MB here.
        QVERIFY2(used - baseline < 20 * 1024,
                 qPrintable(QStringLiteral("%1 KB, %2 KB for one line").arg(used).arg(baseline)));
        // A real import adds the small file's row and every large file's row; a dry run adds none.
        QCOMPARE(install.ledgerCount(), check.isEmpty() ? lines + 1 : 0);
    }

    // A page of text pasted as an argument is named by its start, not repeated.
    void hugeArgumentsAreQuotedShort_data() {
        // The whole argument list.
        QTest::addColumn<QStringList>("arguments");
        // 2 when the parser refuses, 1 when a file cannot be read or written.
        QTest::addColumn<int>("exitCode");
        // 100000 characters.
        const QString huge(100000, QLatin1Char('x'));
        // An unknown command.
        QTest::newRow("command") << QStringList{huge} << 2;
        QTest::newRow("option") << QStringList{QStringLiteral("plan"), QStringLiteral("--") + huge} << 2;
        // An extra argument.
        QTest::newRow("argument") << QStringList{QStringLiteral("audit"), huge} << 2;
        QTest::newRow("day") << QStringList{QStringLiteral("plan"), QStringLiteral("--from"), huge} << 2;
        // A period that is no number.
        QTest::newRow("period") << QStringList{QStringLiteral("plan"), QStringLiteral("--period"), huge} << 2;
        // A file name too long to open.
        QTest::newRow("file to read") << QStringList{QStringLiteral("import"), huge} << 1;
        QTest::newRow("file to write") << QStringList{QStringLiteral("export"), huge} << 1;
    }
    // Runs and checks the exit code and the length of the message.
    void hugeArgumentsAreQuotedShort() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        // A default install.
        TestInstall install;
        const Run run = ledger(arguments);
        // Status as the row expects.
        QCOMPARE(run.exitCode, exitCode);
        // The message stays under 2000 bytes and shows the text's start followed by an ellipsis.
        QVERIFY2(run.err.size() < 2000 && run.err.contains("xxx…"), run.err.left(3000).constData());
    }

    // An expense whose name and item were left empty: the text shows labels,
    // the JSON the stored texts, which scripts match against the rows.
    void emptyNameAndItemAreLabelledInTextOnly_data() {
        // The command.
        QTest::addColumn<QStringList>("arguments");
        // Texts the output must contain.
        QTest::addColumn<QStringList>("expected");
        // Every case runs on each backend.
        forEachBackend([](const QString& backend) {
            const auto row = [&](const char* name, const QStringList& arguments,
                                 const QStringList& expected) {
                QTest::addRow("%s: %s", qPrintable(backend), name)
                    << arguments << expected << backend;
            };
            // 36.00 among four: 9.00 each.
            row("plan", {QStringLiteral("plan")},
                {QStringLiteral("\n（未填姓名）\t36.00\t9.00\t应收 27.00\n"),
                 QStringLiteral("\n张三 → （未填姓名） 9.00 元\n")});
            // JSON keeps the empty name as stored.
            row("plan as JSON", {QStringLiteral("plan"), QStringLiteral("--json")},
                {QStringLiteral("{\"name\": \"\", \"paid\": \"36.00\""),
                 QStringLiteral("{\"from\": \"张三\", \"to\": \"\", \"amount\": \"9.00\"}")});
            // The text shows labels for the empty name and item.
            row("stats", {QStringLiteral("stats")},
                {QStringLiteral("\n  （未填姓名）\t36.00\n"),
                 QStringLiteral("各项支出：\n  （未填项目）\t36.00\n")});
            // JSON keeps both empty texts.
            row("stats as JSON", {QStringLiteral("stats"), QStringLiteral("--json")},
                {QStringLiteral("{\"byMember\": [{\"name\": \"\", \"total\": \"36.00\"}]"),
                 QStringLiteral("\"byItem\": [{\"item\": \"\", \"total\": \"36.00\"}]")});
        });
    }
    // Adds one expense without name or item, runs the command and looks for each text.
    void emptyNameAndItemAreLabelledInTextOnly() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        QFETCH(QString, backend);
        // A default install on the row's backend, with no fixture rows.
        TestInstall install(backend);
        // An empty name and an empty item.
        install.addExpense(QStringLiteral(""), QStringLiteral("2026-03-02 12:00:00"),
                           QStringLiteral("36"), QString());
        const Run run = ledger(arguments);
        QCOMPARE(run.exitCode, 0);
        // Checked by containment; the rest of the output is free.
        const QString out = QString::fromUtf8(run.out);
        for (const QString& text : expected)
            QVERIFY2(out.contains(text), qPrintable(text + QStringLiteral(" in\n") + out));
    }

    // A mistyped FERNCASK_HOME must not leave a new empty ledger behind.
    // history lists every change newest first, each line its entry's id and
    // its text; restore takes an entry back once, and a second time is
    // refused with the reason, changing nothing.
    void historyAndRestore_data() { TestInstall::addBackendRows(); }
    // Adds and deletes a record, reads the history, restores the deletion, and restores it again.
    void historyAndRestore() {
        QFETCH(QString, backend);
        // A fresh fixture per backend.
        Flat flat(backend);
        // A new record, deleted next.
        const qlonglong id = idPrinted({QStringLiteral("add"), QStringLiteral("--name"),
                                        QStringLiteral("李四"), QStringLiteral("--amount"),
                                        QStringLiteral("15.82"), QStringLiteral("--item"),
                                        QStringLiteral("水电费"), QStringLiteral("--date"),
                                        QStringLiteral("2026-11-28")});
        outputOf({QStringLiteral("delete"), QString::number(id)});
        // Entries so far, of the fixture and the two changes.
        const qlonglong entries =
            flat.install.scalar(QStringLiteral("select count(*) from history")).toLongLong();
        // The deletion's entry.
        const qlonglong deleted =
            flat.install.scalar(QStringLiteral("select max(id) from history")).toLongLong();

        // One line per entry, newest first.
        const QStringList lines = QString::fromUtf8(outputOf({QStringLiteral("history")}))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Every entry is listed.
        QCOMPARE(lines.size(), entries);
        // The newest line starts with its id and a tab and describes the deletion with the
        // record's fields.
        QVERIFY2(lines[0].startsWith(QStringLiteral("%1\t").arg(deleted)) &&
                     lines[0].contains(QStringLiteral("删除 #%1 李四 2026-11-28 15.82 水电费").arg(id)),
                 qPrintable(lines[0]));
        // The line before is the add.
        QVERIFY2(lines[1].contains(QStringLiteral("增加 #%1 李四").arg(id)), qPrintable(lines[1]));
        // --limit 2 gives the first two lines only.
        QCOMPARE(outputOf({QStringLiteral("history"), QStringLiteral("--limit"), QStringLiteral("2")}),
                 (lines[0] + QLatin1Char('\n') + lines[1] + QLatin1Char('\n')).toUtf8());

        // The whole history as JSON.
        const QByteArray json = outputOf({QStringLiteral("history"), QStringLiteral("--json")});
        QVERIFY(json.endsWith("]\n"));
        const QJsonArray listed = QJsonDocument::fromJson(json).array();
        QCOMPARE(listed.size(), entries);
        // Starts above the newest id, so the first comparison passes for it.
        qlonglong previous = deleted + 1;
        // Each id must be below the one before: strictly newest first.
        for (const QJsonValue& entry : listed) {
            QVERIFY(entry.toObject().value(QLatin1String("id")).toInteger() < previous);
            previous = entry.toObject().value(QLatin1String("id")).toInteger();
        }
        // The newest entry as an object.
        const QJsonObject newest = listed.first().toObject();
        QCOMPARE(newest.value(QLatin1String("action")).toString(), QStringLiteral("delete"));
        QCOMPARE(newest.value(QLatin1String("record")).toInteger(), id);
        // The deleted record's amount as stored.
        QCOMPARE(newest.value(QLatin1String("before")).toObject().value(QLatin1String("amount")),
                 QJsonValue(QStringLiteral("15.82")));
        // The --limit=1 form gives just that entry.
        QCOMPARE(QJsonDocument::fromJson(outputOf({QStringLiteral("history"), QStringLiteral("--json"),
                                                   QStringLiteral("--limit=1")}))
                     .array(),
                 QJsonArray{newest});

        // Restoring the deletion succeeds silently on standard error.
        const Run restored = ledger({QStringLiteral("restore"), QString::number(deleted)});
        QCOMPARE(restored.exitCode, 0);
        QCOMPARE(restored.err, QByteArray());
        const QString line = QString::fromUtf8(restored.out);
        // Prints the new entry's line alone: the next id after the deletion.
        QVERIFY2(line.startsWith(QStringLiteral("%1\t").arg(deleted + 1)) &&
                     line.contains(QStringLiteral("恢复")) && line.endsWith(QLatin1Char('\n')) &&
                     line.count(QLatin1Char('\n')) == 1,
                 qPrintable(line));
        // Which is then the newest line of history.
        QCOMPARE(outputOf({QStringLiteral("history"), QStringLiteral("--limit"), QStringLiteral("1")}),
                 restored.out);
        // The record is back with its old id, first in the listing.
        QCOMPARE(outputOf({QStringLiteral("list")}).split('\n').first(),
                 QStringLiteral("%1\t李四\t2026-11-28\t15.82\t水电费\t").arg(id).toUtf8());

        // Snapshot before the second restore.
        const QString before = flat.contents();
        // The record is already there.
        const Run again = ledger({QStringLiteral("restore"), QString::number(deleted)});
        QCOMPARE(again.exitCode, 1);
        QCOMPARE(again.out, QByteArray());
        // The refusal names the record.
        QCOMPARE(QString::fromUtf8(again.err),
                 QStringLiteral("quillmere-ledger: 记录 #%1 已在账本中，未做任何改动\n").arg(id));
        // Nothing written.
        QCOMPARE(flat.contents(), before);
        // Only the restore added an entry.
        QCOMPARE(flat.install.scalar(QStringLiteral("select count(*) from history")).toLongLong(),
                 entries + 1);
    }

    // A recurring expense is listed with its next day (a monthly 31st goes
    // back to the 31st after February's 28th); a run adds what fell due, as
    // rows with their participants, and a second run adds nothing; a pause
    // stops it, a resume passes over or catches up what fell due meanwhile.
    void recurringAddRunPauseResume_data() { TestInstall::addBackendRows(); }
    // Adds two templates, runs them, pauses, resumes with and without catch-up, and deletes.
    void recurringAddRunPauseResume() {
        QFETCH(QString, backend);
        // A fresh fixture per backend.
        Flat flat(backend);
        const QString recurring = QStringLiteral("recurring");
        // Rent on the 31st of each month, from 2025-01-15 until 2025-04-30, shared by shares 2 and
        // 1.
        const QByteArray rent = outputOf({recurring,
                                          QStringLiteral("add"),
                                          QStringLiteral("--name"),
                                          QStringLiteral("张三"),
                                          QStringLiteral("--amount"),
                                          QStringLiteral("1500"),
                                          QStringLiteral("--item"),
                                          QStringLiteral("房租"),
                                          QStringLiteral("--info"),
                                          QStringLiteral("每月"),
                                          QStringLiteral("--for"),
                                          QStringLiteral("张三:2"),
                                          QStringLiteral("--for"),
                                          QStringLiteral("李四:1"),
                                          QStringLiteral("--monthly"),
                                          QStringLiteral("31"),
                                          QStringLiteral("--from"),
                                          QStringLiteral("2025-01-15"),
                                          QStringLiteral("--until"),
                                          QStringLiteral("2025-04-30")});
        // Cleaning every Monday from 2025-01-01, with no end.
        const Run cleaningAdded =
            ledger({recurring, QStringLiteral("add"), QStringLiteral("--name=李四"),
                    QStringLiteral("--amount"), QStringLiteral("30"), QStringLiteral("--item"),
                    QStringLiteral("保洁"), QStringLiteral("--weekly"), QStringLiteral("1"),
                    QStringLiteral("--from"), QStringLiteral("2025-01-01")});
        QCOMPARE(cleaningAdded.exitCode, 0);
        QCOMPARE(cleaningAdded.err, QByteArray());
        // The rent's id, one line.
        QVERIFY2(idOfRecord(QString::fromUtf8(rent.trimmed())) && rent.endsWith('\n'),
                 rent.constData());
        const QString r = QString::fromUtf8(rent.trimmed());
        const QString c = QString::fromUtf8(cleaningAdded.out.trimmed());
        // Templates get increasing ids.
        QVERIFY(r.toLongLong() < c.toLongLong());

        // %2 is filled later with the next day, or null once none is left.
        const QString rentJson =
            QStringLiteral(
                "{\"id\": %1, \"name\": \"张三\", \"amount\": \"1500\", \"item\": "
                "\"房租\", \"info\": \"每月\", \"for\": [{\"name\": \"张三\", \"share\": "
                "\"2\"}, {\"name\": \"李四\", \"share\": \"1\"}], \"rule\": \"monthly 31\", "
                "\"from\": \"2025-01-15\", \"until\": \"2025-04-30\", \"paused\": false, "
                "\"next\": %2}")
                .arg(r);
        // %2 is paused, %3 the next day.
        const QString cleaningJson =
            QStringLiteral("{\"id\": %1, \"name\": \"李四\", \"amount\": \"30\", \"item\": "
                           "\"保洁\", \"info\": \"\", \"for\": [], \"rule\": \"weekly 1\", "
                           "\"from\": \"2025-01-01\", \"until\": null, \"paused\": %2, "
                           "\"next\": %3}")
                .arg(c);
        // Lists the templates as JSON.
        const auto listedJson = [&] {
            return QString::fromUtf8(outputOf({recurring, QStringLiteral("--json")}));
        };
        // The rent's first day is 2025-01-31; 2025-01-01 is a Wednesday, so cleaning starts on
        // Monday 2025-01-06.
        QCOMPARE(listedJson(), QStringLiteral("[%1, %2]\n")
                                   .arg(rentJson.arg(QStringLiteral("\"2025-01-31\"")),
                                        cleaningJson.arg(QStringLiteral("false"),
                                                         QStringLiteral("\"2025-01-06\""))));
        // The output must also parse as an array.
        QVERIFY(QJsonDocument::fromJson(outputOf({recurring, QStringLiteral("--json")})).isArray());
        // The text listing shows the rule in words, no end date as an empty field, and the next
        // day last.
        QCOMPARE(
            QString::fromUtf8(outputOf({recurring})),
            QStringLiteral("%1\t张三\t1500\t房租\t每月 31 日\t2025-01-15\t2025-04-30\t2025-01-31\n"
                           "%2\t李四\t30\t保洁\t每周一\t2025-01-01\t\t2025-01-06\n")
                .arg(r, c));

        // Through 2025-03-02: the rent of January and February, eight Mondays.
        const QString run = QStringLiteral("run");
        const QString until = QStringLiteral("--until");
        // A run up to 2025-03-02.
        const Run first = ledger({recurring, run, until, QStringLiteral("2025-03-02")});
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(first.err, QByteArray());
        // Each new record's id on its own line.
        const QList<qlonglong> added = idsPrinted(first.out);
        // 2 rents + 8 Mondays.
        QCOMPARE(added.size(), 10);
        // The whole ledger, newest first.
        const QJsonArray rows =
            QJsonDocument::fromJson(outputOf({QStringLiteral("list"), QStringLiteral("--json")}))
                .array();
        // The fixture's 3 rows and the 10 new ones.
        QCOMPARE(rows.size(), 3 + 10);
        QStringList rentRows;
        QStringList cleaningDays;
        // Only the rows this run added.
        for (const QJsonValue& row : rows) {
            const QJsonObject expense = row.toObject();
            const qlonglong id = expense.value(QLatin1String("id")).toInteger();
            if (!added.contains(id))
                continue;
            // The rent rows compared as compact JSON, keys sorted, with their id removed.
            if (expense.value(QLatin1String("item")).toString() == QStringLiteral("房租"))
                rentRows << QString::fromUtf8(QJsonDocument(expense).toJson(QJsonDocument::Compact))
                                .remove(QStringLiteral("\"id\":%1,").arg(id));
            else
                cleaningDays << expense.value(QLatin1String("date")).toString();
        }
        // %1 is the day.
        const QString rentRow = QStringLiteral(
            "{\"amount\":\"1500\",\"date\":\"%1\",\"for\":[{\"name\":\"张三\",\"share\":\"2\"},"
            "{\"name\":\"李四\",\"share\":\"1\"}],\"info\":\"每月\",\"item\":\"房租\","
            "\"name\":\"张三\"}");
        // Newest record first: the run adds them by day.
        QCOMPARE(rentRows, (QStringList{rentRow.arg(QStringLiteral("2025-02-28")),
                                        rentRow.arg(QStringLiteral("2025-01-31"))}));
        // The Mondays, newest first.
        QStringList mondays;
        for (const QDate& day : daysOfRule(false, 1, QDate(2025, 1, 1), QDate(2025, 3, 2)))
            mondays.prepend(dayText(day));
        // The cleaning rows fall on exactly those days.
        QCOMPARE(cleaningDays, mondays);
        // Each added row claims an occurrence naming it.
        QCOMPARE(flat.install
                     .scalar(QStringLiteral("select count(*) from recurring_occurrences "
                                            "where idon is not null"))
                     .toInt(),
                 10);
        // Next days move on: rent to 03-31, cleaning to 03-03.
        QCOMPARE(listedJson(), QStringLiteral("[%1, %2]\n")
                                   .arg(rentJson.arg(QStringLiteral("\"2025-03-31\"")),
                                        cleaningJson.arg(QStringLiteral("false"),
                                                         QStringLiteral("\"2025-03-03\""))));
        // A second run up to the same day.
        const Run again = ledger({recurring, run, until, QStringLiteral("2025-03-02")});
        QCOMPARE(again.exitCode, 0);
        // Prints nothing, adds nothing.
        QCOMPARE(again.out, QByteArray());
        QCOMPARE(flat.ledgerRows(), 3 + 10);

        // A paused one adds nothing and is listed as paused.
        const Run paused = ledger({recurring, QStringLiteral("pause"), c});
        // Pausing the cleaning.
        QCOMPARE(paused.exitCode, 0);
        QCOMPARE(paused.out, QByteArray());
        QCOMPARE(QString::fromUtf8(paused.err), QStringLiteral("已暂停固定支出 #%1\n").arg(c));
        // The text listing shows the paused mark instead of a next day.
        QVERIFY2(QString::fromUtf8(outputOf({recurring}))
                     .endsWith(QStringLiteral("\t每周一\t2025-01-01\t\t暂停\n")),
                 outputOf({recurring}).constData());
        // Up to 03-30 the paused cleaning adds nothing and the rent's 03-31 is not yet due.
        QCOMPARE(outputOf({recurring, run, until, QStringLiteral("2025-03-30")}), QByteArray());
        // Listed paused, the next day kept.
        QVERIFY(listedJson().contains(
            cleaningJson.arg(QStringLiteral("true"), QStringLiteral("\"2025-03-03\""))));

        // Resumed, it passes over every Monday since, through today.
        const QList<QDate> missed = daysOfRule(false, 1, QDate(2025, 3, 3), QDate::currentDate());
        // Resuming without --catch-up.
        const Run resumed = ledger({recurring, QStringLiteral("resume"), c});
        QCOMPARE(resumed.exitCode, 0);
        QCOMPARE(QString::fromUtf8(resumed.err),
                 QStringLiteral("已继续固定支出 #%1，跳过了暂停期间到期的 %2 笔\n")
                     .arg(c)
                     .arg(missed.size()));
        // Skipped occurrences are recorded with no record.
        QCOMPARE(flat.install
                     .scalar(QStringLiteral("select count(*) from recurring_occurrences where "
                                            "recurring_id = ? and idon is null"),
                             {c.toLongLong()})
                     .toInt(),
                 missed.size());
        // 8 minus the weekday: Monday gives +7, Sunday +1, so today's Monday counts among the
        // missed.
        const QDate nextMonday = QDate::currentDate().addDays(8 - QDate::currentDate().dayOfWeek());
        QVERIFY(listedJson().contains(cleaningJson.arg(
            QStringLiteral("false"), QStringLiteral("\"%1\"").arg(dayText(nextMonday)))));
        // Only a paused one resumes: a running one would lose what is due.
        const Run notPaused = ledger({recurring, QStringLiteral("resume"), r});
        // Resuming one that is not paused is refused.
        QCOMPARE(notPaused.exitCode, 1);
        QCOMPARE(QString::fromUtf8(notPaused.err),
                 QStringLiteral("quillmere-ledger: 固定支出 #%1 没有暂停，没有改动\n").arg(r));

        // With --catch-up the rent of March and April stays due, and a run adds it.
        outputOf({recurring, QStringLiteral("pause"), r});
        // The rent was paused after the 02-28 run; 03-31 and 04-30 fell due meanwhile.
        const Run caughtUp =
            ledger({recurring, QStringLiteral("resume"), r, QStringLiteral("--catch-up")});
        // Success with the count of two.
        QCOMPARE(caughtUp.exitCode, 0);
        QCOMPARE(QString::fromUtf8(caughtUp.err),
                 QStringLiteral("已继续固定支出 #%1：暂停期间到期的 2 笔将在下次 recurring run"
                                "（或打开窗口）时记入\n")
                     .arg(r));
        // The run adds those two, two lines.
        QCOMPARE(outputOf({recurring, run, until, QStringLiteral("2025-12-31")}).count('\n'), 2);
        // 4 rents: January, February, March and April.
        QCOMPARE(flat.install
                     .scalar(QStringLiteral("select count(*) from db where something = ?"),
                             {QStringLiteral("房租")})
                     .toInt(),
                 4);
        // No next day remains after 04-30.
        QVERIFY(listedJson().startsWith("[" + rentJson.arg(QStringLiteral("null"))));

        // Deleting the cleaning.
        const Run deleted = ledger({recurring, QStringLiteral("delete"), c});
        QCOMPARE(deleted.exitCode, 0);
        QCOMPARE(QString::fromUtf8(deleted.err), QStringLiteral("已删除固定支出 #%1\n").arg(c));
        // Only the rent is left.
        QCOMPARE(listedJson(), QStringLiteral("[%1]\n").arg(rentJson.arg(QStringLiteral("null"))));
        // Deleting it again is refused.
        const Run gone = ledger({recurring, QStringLiteral("delete"), c});
        QCOMPARE(gone.exitCode, 1);
        QCOMPARE(QString::fromUtf8(gone.err),
                 QStringLiteral("quillmere-ledger: 没有编号为 %1 的固定支出\n").arg(c));
    }

    // Programs adding the due occurrences at the same moment (a timer in two
    // terminals, a window starting) add each one exactly once: one row per
    // occurrence, one claim naming it, one "add" entry, and each new id
    // printed by exactly one of them.
    void recurringRunsAtOnceAddEachOccurrenceOnce_data() { TestInstall::addBackendRows(); }
    // Three rounds of templates run by three processes at once, then checks each occurrence added
    // once.
    void recurringRunsAtOnceAddEachOccurrenceOnce() {
        QFETCH(QString, backend);
        Flat flat(backend);
        // Shorthand for the fixture's install.
        TestInstall& install = flat.install;
        // The templates' days are set against today.
        const QDate today = QDate::currentDate();
        // One template to add: its item, rule, day and start.
        struct Template {
            const char* item;
            bool monthly;
            int day;
            QDate from;
            QStringList more;
        };
        // Three rounds, so later rounds run while earlier templates already stand.
        for (int round = 1; round <= 3; ++round) {
            // Weekly Mondays over two years, monthly 31 by exact amounts, weekly Friday for the
            // third member, and Sunday since 400 days.
            const QList<Template> templates{
                {"保洁", false, 1, today.addYears(-2), {}},
                {"房租",
                 true,
                 31,
                 today.addYears(-2).addDays(3),
                 {QStringLiteral("--for"), QStringLiteral("张三=20.00"), QStringLiteral("--for"),
                  QStringLiteral("李四=10.00")}},
                {"网费",
                 false,
                 5,
                 today.addYears(-1),
                 {QStringLiteral("--for"), QStringLiteral("王五")}},
                {"买菜", false, 7, today.addDays(-400), {}}};
            // The days each template falls on up to today.
            QHash<qlonglong, QList<QDate>> expected; // by recurring id
            // The item text of each template.
            QHash<qlonglong, QString> items;
            for (const Template& one : templates) {
                // The round number in the item keeps each round's rows apart.
                const QString item =
                    QStringLiteral("%1 %2").arg(QString::fromUtf8(one.item)).arg(round);
                // Each template's id.
                const qlonglong id = idPrinted(
                    QStringList{
                        QStringLiteral("recurring"), QStringLiteral("add"),
                        QStringLiteral("--name"), QStringLiteral("张三"),
                        QStringLiteral("--amount"), QStringLiteral("30.00"),
                        QStringLiteral("--item"), item,
                        one.monthly ? QStringLiteral("--monthly") : QStringLiteral("--weekly"),
                        QString::number(one.day), QStringLiteral("--from"), dayText(one.from)} +
                    one.more);
                QVERIFY(id > 0);
                // Every occurrence from the start up to today.
                expected[id] = daysOfRule(one.monthly, one.day, one.from, today);
                items[id] = item;
            }
            // The rows all three runs together must add.
            qsizetype due = 0;
            for (const QList<QDate>& days : std::as_const(expected))
                due += days.size();
            // Rows before the runs.
            const qlonglong rowsBefore = install.ledgerCount();

            // All three start before any is waited for.
            std::vector<std::unique_ptr<QProcess>> runs;
            for (int i = 0; i < 3; ++i) {
                runs.push_back(std::make_unique<QProcess>());
                runs.back()->start(QStringLiteral(QUILLMERE_LEDGER_PROGRAM),
                                   {QStringLiteral("recurring"), QStringLiteral("run"),
                                    QStringLiteral("--until"), dayText(today)});
            }
            // Every id any run printed.
            QList<qlonglong> printed;
            for (const auto& process : runs) {
                // Five minutes at most.
                QVERIFY(process->waitForFinished(300000));
                const QByteArray err = process->readAllStandardError();
                QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                         qPrintable(QStringLiteral("round %1: exit %2: %3")
                                        .arg(round)
                                        .arg(process->exitCode())
                                        .arg(QString::fromUtf8(err))));
                // A success writes nothing on standard error.
                QCOMPARE(err, QByteArray());
                printed += idsPrinted(process->readAllStandardOutput());
            }

            // Exactly the due rows were added.
            QCOMPARE(install.ledgerCount(), rowsBefore + due);
            // Every record claimed by an occurrence.
            QSet<qlonglong> claimed;
            for (auto each = expected.cbegin(); each != expected.cend(); ++each) {
                // Each occurrence's day once in the ledger, no other day.
                QSqlQuery perDay(install.db());
                // Rows of this item counted per day.
                QVERIFY(perDay.prepare(QStringLiteral(
                    "select substr(datetime, 1, 10), count(*) from db where something = ? "
                    "group by substr(datetime, 1, 10) order by 1")));
                perDay.addBindValue(items[each.key()]);
                QVERIFY(perDay.exec());
                QStringList days;
                while (perDay.next()) {
                    // At most one row a day.
                    QVERIFY2(perDay.value(1).toInt() == 1,
                             qPrintable(QStringLiteral("round %1: %2 added %3 times on %4")
                                            .arg(round)
                                            .arg(items[each.key()])
                                            .arg(perDay.value(1).toInt())
                                            .arg(perDay.value(0).toString())));
                    days << perDay.value(0).toString();
                }
                // The expected days.
                QStringList wanted;
                for (const QDate& day : each.value())
                    wanted << dayText(day);
                // The days added are exactly those.
                QCOMPARE(days, wanted);

                // One claim per occurrence, naming the record of that item and day.
                QSqlQuery claims(install.db());
                // A left join: d.idon is NULL when the claim's record is not a row of this item on
                // the claimed day.
                QVERIFY(claims.prepare(
                    QStringLiteral("select o.due, o.idon, d.idon from recurring_occurrences o "
                                   "left join db d on d.idon = o.idon and d.something = ? "
                                   "and substr(d.datetime, 1, 10) = o.due where o.recurring_id = ? "
                                   "order by o.due")));
                claims.addBindValue(items[each.key()]);
                claims.addBindValue(each.key());
                QVERIFY(claims.exec());
                QStringList claimedDays;
                while (claims.next()) {
                    // Every occurrence claims a record, and that record matches.
                    QVERIFY2(!claims.value(1).isNull() && !claims.value(2).isNull(),
                             qPrintable(claims.value(0).toString()));
                    claimedDays << claims.value(0).toString();
                    // The claimed record ids.
                    claimed.insert(claims.value(1).toLongLong());
                }
                QCOMPARE(claimedDays, wanted);
            }
            // One distinct record per occurrence.
            QCOMPARE(claimed.size(), due);
            // Each new record printed once, by one of the programs.
            QCOMPARE(printed.size(), due);
            // The printed ids are the claimed ones.
            QCOMPARE(QSet<qlonglong>(printed.cbegin(), printed.cend()), claimed);
            // Participants and the history entry came with each row.
            QString claimedList;
            // Ids joined by commas for the IN lists below.
            for (const qlonglong id : std::as_const(claimed))
                claimedList +=
                    (claimedList.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(id);
            // One add entry per new record.
            QCOMPARE(install
                         .scalar(QStringLiteral("select count(*) from history where action = 'add' "
                                                "and record in (%1)")
                                     .arg(claimedList))
                         .toInt(),
                     due);
            // None twice.
            QCOMPARE(install
                         .scalar(QStringLiteral("select count(distinct record) from history where "
                                                "action = 'add' and record in (%1)")
                                     .arg(claimedList))
                         .toInt(),
                     due);
            // Rent has two participant rows, internet one, the rest none.
            qsizetype sharedRows = 0;
            for (auto each = expected.cbegin(); each != expected.cend(); ++each) {
                if (items[each.key()].startsWith(QStringLiteral("房租")))
                    sharedRows += 2 * each.value().size();
                else if (items[each.key()].startsWith(QStringLiteral("网费")))
                    sharedRows += each.value().size();
            }
            // Exactly those participant rows.
            QCOMPARE(
                install
                    .scalar(QStringLiteral("select count(*) from expense_shares where idon in (%1)")
                                .arg(claimedList))
                    .toInt(),
                sharedRows);
            // Nothing is left due.
            QCOMPARE(outputOf({QStringLiteral("recurring"), QStringLiteral("run"),
                               QStringLiteral("--until"), dayText(today)}),
                     QByteArray());
        }
    }

    // A backup restored into a new ledger, on either backend, shows the same
    // ledger in every view, its history included, and ids go on above every
    // id the old ledger handed out, even those of rows since deleted.
    void backupThenRestoreShowsTheSameLedger_data() {
        // The backend written from.
        QTest::addColumn<QString>("from");
        // The backend restored into.
        QTest::addColumn<QString>("to");
        // Every pair, the same backend included.
        for (const QString& from : TestInstall::backends()) {
            for (const QString& to : TestInstall::backends())
                QTest::addRow("%s to %s", qPrintable(from), qPrintable(to)) << from << to;
        }
    }
    // Fills a ledger, backs it up, restores into a new one, compares every view and checks later
    // ids.
    void backupThenRestoreShowsTheSameLedger() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QTemporaryDir files;
        const QString file = files.filePath(QStringLiteral("ledger.json"));
        QStringList shown;
        QString rows;
        qlonglong entries = 0;
        // The last ids handed out.
        LastIds last;
        {
            // Scoped, so the source is gone before the target is made and the runs see only one
            // ledger.
            TestInstall source(from);
            // The source filled.
            last = fillLedger(source);
            // Stops if filling failed.
            QVERIFY(!QTest::currentTestFailed());
            // The views of the source.
            shown = shownLedger();
            // The tables of the source.
            rows = rowsOf(source, backedUpTables);
            // The source's entries.
            entries = source.scalar(QStringLiteral("select count(*) from history")).toLongLong();
            // Backup to a file, confirmed on standard error.
            const Run backup = ledger({QStringLiteral("backup"), file});
            QCOMPARE(backup.exitCode, 0);
            QCOMPARE(backup.out, QByteArray());
            QCOMPARE(QString::fromUtf8(backup.err),
                     QStringLiteral("已把整个账本备份到 %1\n").arg(file));
            // The document names itself; the program reads it back to the byte.
            const QByteArray document = outputOf({QStringLiteral("backup"), QStringLiteral("-")});
            // The document names its own format.
            QCOMPARE(QJsonDocument::fromJson(document)
                         .object()
                         .value(QLatin1String("format"))
                         .toString(),
                     QStringLiteral("quillmere-ledger-backup"));
        }

        // A new, empty ledger on the target backend.
        TestInstall target(to, {}); // set up without members, as a restore needs
        // Restoring, confirmed on standard error.
        const Run restore = ledger({QStringLiteral("restore-backup"), file});
        QCOMPARE(restore.exitCode, 0);
        QCOMPARE(restore.out, QByteArray());
        QCOMPARE(QString::fromUtf8(restore.err), QStringLiteral("已从 %1 恢复整个账本\n").arg(file));
        // The same views.
        QCOMPARE(shownLedger(), shown);
        // The same tables.
        QCOMPARE(rowsOf(target, backedUpTables), rows);

        // A new record's id is above the deleted one.
        QVERIFY(idPrinted({QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("张三"),
                           QStringLiteral("--amount"), QStringLiteral("1"), QStringLiteral("--item"),
                           QStringLiteral("茶")}) > last.record);
        // A new payment's id is above the deleted one.
        QVERIFY(idPrinted({QStringLiteral("pay"), QStringLiteral("--from"), QStringLiteral("李四"),
                           QStringLiteral("--to"), QStringLiteral("张三"), QStringLiteral("--amount"),
                           QStringLiteral("1")}) > last.payment);
        // A new period's id is above the undone one.
        QVERIFY(idPrinted({QStringLiteral("audit")}) > last.period);
        // The history is the backup's, and the three changes above.
        QCOMPARE(target.scalar(QStringLiteral("select count(*) from history where id > ?"),
                               {last.entry})
                     .toLongLong(),
                 3);
        // The backup's entries plus three.
        QCOMPARE(target.scalar(QStringLiteral("select count(*) from history")).toLongLong(),
                 entries + 3);
    }

    // A ledger with rows, even only in its history, is never filled from a
    // backup: nothing of it is written.
    void restoreBackupRefusesALedgerWithRows_data() { TestInstall::addBackendRows(); }
    // Backs up the fixture, then refuses to restore into a filled ledger and into one with only
    // history.
    void restoreBackupRefusesALedgerWithRows() {
        QFETCH(QString, backend);
        QTemporaryDir files;
        const QString file = files.filePath(QStringLiteral("ledger.json"));
        Flat flat(backend);
        // A backup of the fixture.
        outputOf({QStringLiteral("backup"), file});
        // Runs the restore and checks the message and that nothing changed.
        const auto refused = [&](TestInstall& install, const char* filled) {
            const QString before = rowsOf(install, backedUpTables);
            const QString counts = filledRows(install);
            const Run run = ledger({QStringLiteral("restore-backup"), file});
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(run.out, QByteArray());
            QVERIFY2(QString::fromUtf8(run.err).contains(QStringLiteral("账本不是空的（%1")
                                                             .arg(QString::fromUtf8(filled))) &&
                         run.err.contains("quillmere-setup"),
                     run.err.constData());
            QCOMPARE(rowsOf(install, backedUpTables), before);
            QCOMPARE(filledRows(install), counts);
        };
        // The fixture's rows, named table by table.
        refused(flat.install, "db 表 3 行，shenhe 表 1 行，xmb 表 3 行");
        if (QTest::currentTestFailed())
            return;

        // A new ledger with no members.
        TestInstall emptied(backend, {});
        // Adding and removing a member leaves no member but two history entries.
        outputOf({QStringLiteral("members"), QStringLiteral("add"), QStringLiteral("赵六")});
        outputOf({QStringLiteral("members"), QStringLiteral("remove"), QStringLiteral("赵六")});
        // History alone refuses a restore.
        refused(emptied, "history 表 2 行");
    }

    // A document that is not a whole backup is refused before anything is
    // written, with what is wrong in it.
    void restoreBackupRefusesABadDocument_data() {
        // The bytes written to the file.
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("reason"); // empty: the document is good
        // The good backup.
        const QJsonObject good = goodBackup();
        // Its expense.
        const QJsonObject expense = good.value(QLatin1String("ledger")).toArray().first().toObject();
        // Its history entry.
        const QJsonObject entry = good.value(QLatin1String("history")).toArray().first().toObject();
        // Indented JSON.
        const auto bytes = [](const QJsonObject& document) {
            return QJsonDocument(document).toJson();
        };
        // The good document with one value replaced (a null value: the key taken out).
        const auto with = [&](const QString& key, const QJsonValue& value) {
            // A copy of the good document.
            QJsonObject document = good;
            if (value.isUndefined())
                document.remove(key);
            else
                document.insert(key, value);
            return bytes(document);
        };
        // The good document with one field of the expense changed.
        const auto withExpense = [&](const QString& key, const QJsonValue& value) {
            QJsonObject changed = expense;
            changed.insert(key, value);
            return with(QStringLiteral("ledger"), QJsonArray{changed});
        };
        // Undefined tells with to remove the key.
        const QJsonValue none(QJsonValue::Undefined);
        // Every case runs on each backend.
        forEachBackend([&](const QString& backend) {
            const auto row = [&](const char* name, const QByteArray& document, const char* reason) {
                QTest::addRow("%s: %s", qPrintable(backend), name)
                    << document << QString::fromUtf8(reason) << backend;
            };
            // Restored successfully.
            row("good document", bytes(good), "");
            // Cut short, so no JSON.
            row("not JSON", "{\"format\": \"quillmere-ledger-backup\", ", "不是 JSON");
            // An array, not a backup object.
            row("a list", "[]", "不是 Quillmere 账本的备份");
            row("another format", with(QStringLiteral("format"), QStringLiteral("quillmere-csv")),
                "不是 Quillmere 账本的备份");
            row("no version", with(QStringLiteral("version"), none), "缺少版本号 version");
            // A version above 1.
            row("a later version", with(QStringLiteral("version"), 2),
                "备份文件的版本 2 未知：这个版本的 Quillmere 只能恢复版本 1 的备份");
            row("no members", with(QStringLiteral("members"), none), "缺少 members");
            row("a member that is a number", with(QStringLiteral("members"), QJsonArray{7}),
                "members 应只含文本");
            // Head counts run from 1 to 99.
            row("a head count of 100", with(QStringLiteral("headCount"), 100),
                "headCount 应为 1 到 99 的整数或 null");
            row("the archive as an object", with(QStringLiteral("archive"), QJsonObject{}),
                "archive 应为数组");
            // Amounts are texts.
            row("an amount that is a number", withExpense(QStringLiteral("amount"), 12.5),
                "ledger[0].amount 应为文本或 null");
            // Ids must be whole numbers of 1 or more.
            row("a record id of 0", withExpense(QStringLiteral("id"), 0),
                "ledger[0].id 应为不小于 1 的整数");
            row("a record id with a fraction", withExpense(QStringLiteral("id"), 1.5),
                "ledger[0].id 应为不小于 1 的整数");
            // Participants need a name.
            row("a participant without a name",
                withExpense(QStringLiteral("for"),
                            QJsonArray{QJsonObject{{QStringLiteral("share"), QStringLiteral("2")}}}),
                "缺少 ledger[0].for[0].name");
            // An id in both ledger and archive.
            row("a record in the ledger and the archive",
                with(QStringLiteral("archive"), QJsonArray{expense}),
                "archive[0] 的 id 1 与前面的重复");
            // The entry's before as a text.
            QJsonObject textValues = entry;
            textValues.insert(QStringLiteral("before"), QStringLiteral("x"));
            row("an entry's values as text", with(QStringLiteral("history"), QJsonArray{textValues}),
                "history[0].before 应为对象、数组或 null");
            // A period's record ids as texts.
            row("a period's rows as texts",
                with(QStringLiteral("periods"),
                     QJsonArray{QJsonObject{{QStringLiteral("id"), 1},
                                            {QStringLiteral("auditedAt"), QStringLiteral("2026-03-31 20:00:00")},
                                            {QStringLiteral("from"), QStringLiteral("2026-03-02")},
                                            {QStringLiteral("to"), QStringLiteral("2026-03-02")},
                                            {QStringLiteral("rows"), 1},
                                            {QStringLiteral("total"), QStringLiteral("12.50")},
                                            {QStringLiteral("participants"), QStringLiteral("[]")},
                                            {QStringLiteral("headCount"), QJsonValue::Null},
                                            {QStringLiteral("plan"), QStringLiteral("{}")},
                                            {QStringLiteral("records"), QJsonArray{QStringLiteral("1")}}}}),
                "periods[0].records[0] 应为不小于 1 的整数");
            // The sequences are required.
            row("no sequences", with(QStringLiteral("sequences"), none), "缺少 sequences");
            // A server column holds 50 characters: the members are written
            // before the row that fails, and are gone with it.
            if (backend == QLatin1String("postgres")) {
                // Only the server backend; the item is 60 characters.
                row("an item too long for the server",
                    withExpense(QStringLiteral("item"), QString(60, QChar(u'菜'))),
                    "恢复备份时写入失败");
            }
        });
    }
    // Writes the document, restores it, and checks the result.
    void restoreBackupRefusesABadDocument() {
        QFETCH(QByteArray, document);
        QFETCH(QString, reason);
        QFETCH(QString, backend);
        // An empty install.
        TestInstall install(backend, {});
        QTemporaryDir files;
        const QString file = files.filePath(QStringLiteral("ledger.json"));
        QFile written(file);
        QVERIFY(written.open(QIODevice::WriteOnly) && written.write(document) == document.size());
        written.close();
        // The head count file before.
        QFile count(install.path() + QStringLiteral("/number.ini"));
        QVERIFY(count.open(QIODevice::ReadOnly));
        const QByteArray headCount = count.readAll();
        count.close();
        // The counts before.
        const QString empty = filledRows(install);

        // The restore.
        const Run run = ledger({QStringLiteral("restore-backup"), file});
        QCOMPARE(run.out, QByteArray());
        // A good document.
        if (reason.isEmpty()) {
            QCOMPARE(run.exitCode, 0);
            // The backup's two members.
            QCOMPARE(outputOf({QStringLiteral("members")}), QStringLiteral("张三\n李四\n").toUtf8());
            // The one expense.
            QCOMPARE(install.ledgerCount(), 1);
            // Its remark is NULL.
            QCOMPARE(install.scalar(QStringLiteral("select count(*) from db where info is null"))
                         .toInt(),
                     1);
            QVERIFY(count.open(QIODevice::ReadOnly));
            // The head count was written.
            QCOMPARE(count.readAll(), QByteArray("2\r\n"));
            return;
        }
        // Refused with status 1.
        QCOMPARE(run.exitCode, 1);
        // The reason and the statement that nothing was written.
        QVERIFY2(QString::fromUtf8(run.err).contains(reason) && run.err.contains("没有写入任何内容"),
                 run.err.constData());
        // No rows.
        QCOMPARE(filledRows(install), empty);
        QVERIFY(count.open(QIODevice::ReadOnly));
        // The head count file unchanged.
        QCOMPARE(count.readAll(), headCount);
    }

    // Without the tables setup adds, neither a backup nor a restore runs; both say what to run.
    void backupNeedsTheNewerTables_data() { TestInstall::addBackendRows(); }
    // Drops a table and checks backup and restore both refuse.
    void backupNeedsTheNewerTables() {
        QFETCH(QString, backend);
        // An empty install.
        TestInstall install(backend, {});
        // Drops the periods' rows table.
        install.exec(QStringLiteral("drop table period_rows"));
        QTemporaryDir files;
        const QString file = files.filePath(QStringLiteral("ledger.json"));
        const QString document = files.filePath(QStringLiteral("good.json"));
        QFile good(document);
        // A good backup file.
        QVERIFY(good.open(QIODevice::WriteOnly) && good.write(QJsonDocument(goodBackup()).toJson()) > 0);
        good.close();
        // Both commands.
        for (const QStringList& arguments :
             {QStringList{QStringLiteral("backup"), file},
              QStringList{QStringLiteral("restore-backup"), document}}) {
            const Run run = ledger(arguments);
            QCOMPARE(run.exitCode, 1);
            // The message names the table and the setup program.
            QVERIFY2(run.err.contains("period_rows") && run.err.contains("quillmere-setup"),
                     run.err.constData());
        }
        // No backup file was made.
        QVERIFY(!QFileInfo::exists(file));
        // Nothing was restored.
        QCOMPARE(install.ledgerCount(), 0);
    }

    // Removes the database file and runs a command.
    void missingLedgerIsADataError() {
        TestInstall install;
        // The database file's path.
        const QString file = install.path() + QStringLiteral("/dateinfo.db");
        // Closes the test's connection before removing the file.
        install.db().close();
        QVERIFY(QFile::remove(file));

        // Any command.
        const Run run = ledger({QStringLiteral("periods")});
        QCOMPARE(run.exitCode, 1);
        // The message names the setup program.
        QVERIFY2(run.err.contains("quillmere-setup"), run.err.constData());
        // The file was not made again.
        QVERIFY(!QFile::exists(file));
    }

    // --help goes to standard output with status 0.
    void helpGoesToStandardOutput() {
        const Run run = ledger({QStringLiteral("plan"), QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith("Usage: quillmere-ledger "));
        QCOMPARE(run.err, QByteArray());
    }
};

// Runs the slots with a QCoreApplication; the test binary needs no display.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
