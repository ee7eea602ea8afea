// Kills at random moments and two windows on one ledger. A window process
// (quillmere-reliability-child) audits, adds, changes or deletes through its
// own buttons and is killed with SIGKILL at a random moment; afterwards every
// row must be in exactly one of db and shenhe, none lost, duplicated or
// changed in part, and the embedded file must pass SQLite's integrity check.
// A process writing expenses through LedgerService is killed the same way;
// afterwards its history, replayed entry by entry, must give the ledger's
// rows exactly. One adding the due occurrences of recurring expenses is
// killed too; afterwards each occurrence it claimed must have its one row
// and history entry, and no row may be there without its claim.
//
// CTest runs a few trials on a small ledger; tests/reliability/measure.sh
// runs the full measurement (QUILLMERE_KILL_TRIALS, QUILLMERE_AUDIT_ROWS,
// QUILLMERE_TWO_WINDOW_ADDS, QUILLMERE_KILL_SEED).
#include "TestInstall.h"

#include "core/QuillError.h"
#include "history/HistoryEntry.h"
#include "recurring/RecurringExpense.h"
#include "service/LedgerService.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <csignal>

namespace {

int setting(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

QRandomGenerator& randomMoments() {
    static QRandomGenerator generator(quint32(setting("QUILLMERE_KILL_SEED", 20260301)));
    return generator;
}

// One window process.
class Child {
public:
    explicit Child(const QStringList& arguments) {
        // Nobody reads its warnings; unread, they would fill the pipe and stop it.
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QStringLiteral(QUILLMERE_RELIABILITY_CHILD), arguments);
    }
    ~Child() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    // Waits for the window to be unlocked and about to act.
    bool ready() {
        QElapsedTimer clock;
        clock.start();
        while (!output.contains(QStringLiteral("ready")) && clock.elapsed() < 60000) {
            if (!process.waitForReadyRead(100) && process.state() == QProcess::NotRunning)
                break;
            read();
        }
        return output.contains(QStringLiteral("ready"));
    }
    void killAfter(int ms) {
        QThread::msleep(ulong(ms));
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(10000);
        read();
    }
    bool finish(int timeoutMs = 300000) {
        const bool done = process.waitForFinished(timeoutMs);
        read();
        return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    void closeInput() { process.closeWriteChannel(); }
    bool running() const { return process.state() == QProcess::Running; }

    // Lines starting with `prefix`, without it.
    QStringList lines(const QString& prefix) const {
        QStringList found;
        for (const QString& line : output) {
            if (line.startsWith(prefix))
                found << line.mid(prefix.size());
        }
        return found;
    }
    QStringList errors() const { return lines(QStringLiteral("error: ")); }

private:
    void read() {
        buffer += process.readAllStandardOutput();
        while (true) {
            const qsizetype end = buffer.indexOf('\n');
            if (end < 0)
                break;
            output << QString::fromUtf8(buffer.left(end));
            buffer.remove(0, end + 1);
        }
    }

    QProcess process;
    QByteArray buffer;
    QStringList output;
};

// How the kills landed and what was found afterwards, for the report.
struct Tally {
    int trials = 0;
    int lost = 0;
    int duplicated = 0;
    int corrupted = 0;
    QString note;
};

void report(const char* what, const QString& backend, const Tally& tally) {
    const QString kills = tally.trials ? QStringLiteral("%1 kills; ").arg(tally.trials) : QString();
    qInfo("%s (%s): %srows lost %d, duplicated %d, corrupted %d; %s", what, qPrintable(backend),
          qPrintable(kills), tally.lost, tally.duplicated, tally.corrupted, qPrintable(tally.note));
}

// SQLite's own check of the embedded file; "ok" elsewhere.
QString integrity(TestInstall& install) {
    if (install.backend() != QLatin1String("sqlite"))
        return QStringLiteral("ok");
    return install.scalar(QStringLiteral("pragma integrity_check")).toString();
}

void fill(TestInstall& install, int rows) {
    install.exec(QStringLiteral("delete from db"));
    install.exec(QStringLiteral("delete from shenhe"));
    install.exec(QStringLiteral("insert into db (name, datetime, money, something, info) "
                                "with recursive n(i) as (select 1 union all select i + 1 from n "
                                "where i < ?) select '张三', '2026-04-01 12:00:00', '2.5', '买菜', "
                                "'row #' || i from n"),
                 {rows});
}

const QString bothTables =
    QStringLiteral("(select idon, name, datetime, money, something, info from db union all "
                   "select idon, name, datetime, money, something, info from shenhe) both_tables");

// Two readings of an expense agree: values (NULL as NULL) and participants.
bool sameExpense(const LoadedExpense& a, const LoadedExpense& b) {
    const auto same = [](const QVariant& x, const QVariant& y) {
        return x.isNull() == y.isNull() && x.toString() == y.toString();
    };
    return a.id == b.id && same(a.name, b.name) && same(a.dateTime, b.dateTime) &&
           same(a.money, b.money) && same(a.item, b.item) && same(a.remark, b.remark) &&
           a.participants == b.participants;
}

QString describe(const LoadedExpense& row) {
    return QStringLiteral("#%1 %2 %3 %4 %5 %6 [%7]")
        .arg(row.id)
        .arg(row.name.toString(), row.dateTime.toString(), row.money.toString(),
             row.item.toString(), row.remark.toString(), ParticipantRules::text(row.participants));
}

QSqlQuery query(TestInstall& install, const QString& sql) {
    QSqlQuery q(install.db());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        qFatal("%s failed", qPrintable(sql));
    return q;
}

// Waits until the server has ended the killed process's transaction; at
// once on the embedded file.
void settle(TestInstall& install) {
    if (install.backend() == QLatin1String("sqlite"))
        return;
    QElapsedTimer clock;
    clock.start();
    while (install.scalar(QStringLiteral("select count(*) from pg_stat_activity where "
                                         "datname = current_database() and pid <> "
                                         "pg_backend_pid()"))
                   .toInt() > 0 &&
           clock.elapsed() < 10000)
        QThread::msleep(20);
}

// The ledger's rows with their participants, read from db and
// expense_shares; participants of a row not in db go to `mismatches`.
QMap<qlonglong, LoadedExpense> ledgerRows(TestInstall& install, QStringList& mismatches) {
    QMap<qlonglong, LoadedExpense> ledger;
    QSqlQuery rows =
        query(install, QStringLiteral("select idon, name, datetime, money, something, info from db"));
    while (rows.next()) {
        const qlonglong id = rows.value(0).toLongLong();
        ledger.insert(id, {id, rows.value(1), rows.value(2), rows.value(3), rows.value(4),
                           rows.value(5)});
    }
    QSet<qlonglong> strayShares;
    QSqlQuery shares = query(install, QStringLiteral("select idon, name, share, amount from "
                                                     "expense_shares order by idon, position"));
    while (shares.next()) {
        const qlonglong id = shares.value(0).toLongLong();
        if (!ledger.contains(id)) {
            strayShares << id;
            continue;
        }
        Participants& participants = ledger[id].participants;
        Participants::Part part{shares.value(1).toString(), {}};
        Participants::Mode mode = Participants::Mode::Evenly;
        if (!shares.value(2).isNull()) {
            mode = Participants::Mode::Shares;
            part.value = shares.value(2).toString();
        } else if (!shares.value(3).isNull()) {
            mode = Participants::Mode::Amounts;
            part.value = shares.value(3).toString();
        }
        if (participants.parts.isEmpty())
            participants.mode = mode;
        participants.parts.append(part);
    }
    for (qlonglong id : std::as_const(strayShares))
        mismatches << QStringLiteral(
                          "expense_shares holds participants of #%1, which is not in the ledger")
                          .arg(id);
    return ledger;
}

// An entry's values before or after as stored: null, or an object.
QJsonValue storedValues(const QVariant& text) {
    return text.isNull() ? QJsonValue(QJsonValue::Null)
                         : QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

// The history replayed against the tables, read with the test's own SQL.
struct HistoryCheck {
    int entries = 0;         // of expenses, replayed
    int idsOfKilledAdds = 0; // PostgreSQL's sequence is not rolled back
    QStringList mismatches;
};

// Replays the history's entries of expenses in id order, each on the rows
// the entries before it leave: an entry's values before must be the row as
// replayed so far (none for an add), its values after become the row (none
// for a delete). What is left must be the ledger's rows and participants,
// and every record id the ledger gave out must have its add entry. So a
// write that reached the ledger without its entry, one with two entries,
// and an entry of a write that never happened all show.
HistoryCheck replayHistory(TestInstall& install) {
    HistoryCheck check;
    const bool sqlite = install.backend() == QLatin1String("sqlite");
    settle(install);
    const auto wrong = [&](const QString& what) { check.mismatches << what; };
    const QMap<qlonglong, LoadedExpense> ledger = ledgerRows(install, check.mismatches);

    QMap<qlonglong, LoadedExpense> replayed;
    QSet<qlonglong> added;
    QSqlQuery entries = query(install, QStringLiteral("select id, action, record, made_by, "
                                                      "before_values, after_values from history "
                                                      "order by id"));
    while (entries.next()) {
        const QString action = entries.value(1).toString();
        if (!QStringList{QStringLiteral("add"), QStringLiteral("change"), QStringLiteral("delete"),
                         QStringLiteral("restore")}
                 .contains(action))
            continue;
        ++check.entries;
        const QJsonValue before = storedValues(entries.value(4));
        const QJsonValue after = storedValues(entries.value(5));
        const QString entry = QStringLiteral("entry #%1 (%2)").arg(entries.value(0).toLongLong()).arg(action);
        const bool form = action == QLatin1String("add")      ? before.isNull() && after.isObject()
                          : action == QLatin1String("change") ? before.isObject() && after.isObject()
                          : action == QLatin1String("delete") ? before.isObject() && after.isNull()
                                                              : !(before.isNull() && after.isNull());
        if (!form) {
            wrong(entry + QStringLiteral(": values of the wrong form"));
            continue;
        }
        if (entries.value(3).toString().isEmpty())
            wrong(entry + QStringLiteral(": no author, so a trigger recorded one of our own writes"));
        const QJsonObject was = before.toObject();
        const QJsonObject now = after.toObject();
        const qlonglong id = (before.isObject() ? was : now).value(QLatin1String("id")).toInteger();
        if (entries.value(2).toLongLong() != id)
            wrong(entry + QStringLiteral(": record #%1, values of #%2").arg(entries.value(2).toLongLong()).arg(id));
        if (before.isObject()) {
            if (!replayed.contains(id))
                wrong(entry + QStringLiteral(": #%1 is not in the ledger the entries before leave").arg(id));
            else if (!sameExpense(replayed[id], HistoryValues::expense(was)))
                wrong(entry + QStringLiteral(": the entries before leave %1, this one found %2")
                                  .arg(describe(replayed[id]), describe(HistoryValues::expense(was))));
        } else if (replayed.contains(id)) {
            wrong(entry + QStringLiteral(": #%1 is in the ledger already").arg(id));
        }
        if (after.isObject())
            replayed[id] = HistoryValues::expense(now);
        else
            replayed.remove(id);
        if (action == QLatin1String("add")) {
            if (added.contains(id))
                wrong(entry + QStringLiteral(": #%1 added a second time").arg(id));
            added << id;
        }
    }

    QSet<qlonglong> ids(ledger.keyBegin(), ledger.keyEnd());
    ids.unite(QSet<qlonglong>(replayed.keyBegin(), replayed.keyEnd()));
    for (qlonglong id : std::as_const(ids)) {
        if (!ledger.contains(id))
            wrong(QStringLiteral("the history leaves %1, the ledger has no #%2")
                      .arg(describe(replayed[id]))
                      .arg(id));
        else if (!replayed.contains(id))
            wrong(QStringLiteral("the ledger holds %1, the history leaves no #%2")
                      .arg(describe(ledger[id]))
                      .arg(id));
        else if (!sameExpense(ledger[id], replayed[id]))
            wrong(QStringLiteral("the history leaves %1, the ledger holds %2")
                      .arg(describe(replayed[id]), describe(ledger[id])));
    }

    // Record ids given out: SQLite's count is part of the transaction that
    // adds the row, so each one is an add that happened.
    const qlonglong givenOut =
        install
            .scalar(sqlite ? QStringLiteral("select coalesce(max(seq), 0) from sqlite_sequence "
                                            "where name = 'db'")
                           : QStringLiteral("select coalesce(max(last_value), 0) from "
                                            "pg_sequences where schemaname || '.' || sequencename "
                                            "= pg_get_serial_sequence('db', 'idon')"))
            .toLongLong();
    for (qlonglong id = 1; id <= givenOut; ++id) {
        if (added.contains(id))
            continue;
        if (sqlite)
            wrong(QStringLiteral("record id %1 was given out; no entry adds it").arg(id));
        else
            ++check.idsOfKilledAdds;
    }
    for (qlonglong id : std::as_const(added)) {
        if (id > givenOut)
            wrong(QStringLiteral("an entry adds #%1; the ledger gave out ids up to %2")
                      .arg(id)
                      .arg(givenOut));
    }
    if (integrity(install) != QLatin1String("ok"))
        wrong(QStringLiteral("integrity check: ") + integrity(install));
    return check;
}

// Recurring expenses by id, as the test gave them to addRecurring.
using RecurringSet = QHash<qlonglong, RecurringExpense>;

// Adds, through the service, recurring expenses with hundreds of
// occurrences due by `today`: weekly for three years, monthly on the 31st
// for ten, with participants of each kind, and one that ended a year ago.
// Their items end in `tag`, so each ledger row tells which one added it.
// Gives the service's error, or nothing.
QString addRecurringExpenses(RecurringSet& known, const QString& tag, const QDate& today) {
    using Every = RecurrenceRule::Every;
    const auto one = [&](const QString& item, const QString& payer, const QString& amount,
                         const RecurrenceRule& rule, const QDate& first) {
        RecurringExpense recurring;
        recurring.expense = {payer, {}, amount, item + tag, QStringLiteral("固定支出 ") + tag};
        recurring.rule = rule;
        recurring.first = first;
        return recurring;
    };
    QList<RecurringExpense> list{
        one(QStringLiteral("保洁"), QStringLiteral("张三"), QStringLiteral("30"), {Every::Week, 1},
            today.addYears(-3)),
        one(QStringLiteral("房租"), QStringLiteral("李四"), QStringLiteral("1500.00"),
            {Every::Month, 31}, today.addYears(-10)),
        one(QStringLiteral("网费"), QStringLiteral("王五"), QStringLiteral("90"),
            {Every::Month, 15}, today.addYears(-5)),
        one(QStringLiteral("水果"), QStringLiteral("李四"), QStringLiteral("12.00"),
            {Every::Week, 5}, today.addYears(-4)),
        one(QStringLiteral("电费"), QStringLiteral("张三"), QStringLiteral("80.5"),
            {Every::Month, 1}, today.addYears(-6)),
    };
    list[2].expense.participants = {Participants::Mode::Shares,
                                    {{QStringLiteral("张三"), QStringLiteral("2")},
                                     {QStringLiteral("王五"), QStringLiteral("1")}}};
    list[3].expense.participants = {Participants::Mode::Amounts,
                                    {{QStringLiteral("李四"), QStringLiteral("7.50")},
                                     {QStringLiteral("王五"), QStringLiteral("4.50")}}};
    list[3].last = today.addYears(-1);
    list[4].expense.participants = {Participants::Mode::Evenly,
                                    {{QStringLiteral("张三"), {}}, {QStringLiteral("李四"), {}}}};
    try {
        LedgerService service;
        for (RecurringExpense& recurring : list) {
            recurring.id = service.addRecurring(recurring);
            known.insert(recurring.id, recurring);
        }
    } catch (const QuillError& error) {
        return error.message();
    }
    return {};
}

// The recurring expenses' occurrences in the tables, read with the test's own SQL.
struct OccurrenceCheck {
    int added = 0; // occurrences claimed with their record
    QStringList mismatches;
};

// Every claimed occurrence must have its record id (none is passed over
// here), one ledger row of that id with the occurrence's values and
// participants, and exactly one "add" entry in the history; every ledger
// row (here each added by a recurring expense) must be the record of its
// occurrence's claim, and no occurrence may have two rows. So a claim
// without its row, a row without its claim, a second row of one occurrence
// and a row without its entry all show.
OccurrenceCheck checkOccurrences(TestInstall& install, const RecurringSet& known) {
    OccurrenceCheck check;
    settle(install);
    const auto wrong = [&](const QString& what) { check.mismatches << what; };
    const QMap<qlonglong, LoadedExpense> ledger = ledgerRows(install, check.mismatches);

    using Occurrence = std::pair<qlonglong, QString>; // recurring id, date text
    QHash<qlonglong, Occurrence> claimOf;             // by record id
    QSqlQuery claims =
        query(install, QStringLiteral("select recurring_id, due, idon from recurring_occurrences"));
    while (claims.next()) {
        const qlonglong recurring = claims.value(0).toLongLong();
        const QDate due = QDate::fromString(claims.value(1).toString(), Qt::ISODate);
        const QString occurrence =
            QStringLiteral("occurrence %1 of #%2").arg(claims.value(1).toString()).arg(recurring);
        if (!known.contains(recurring) || !due.isValid()) {
            wrong(occurrence + QStringLiteral(": claimed, and not one the test made"));
            continue;
        }
        if (claims.value(2).isNull()) {
            wrong(occurrence + QStringLiteral(": claimed without a record"));
            continue;
        }
        const qlonglong id = claims.value(2).toLongLong();
        const LoadedExpense expected =
            LoadedExpense::stored(id, RecurringRules::expenseOn(known[recurring], due));
        if (claimOf.contains(id))
            wrong(occurrence + QStringLiteral(": its record #%1 is another one's too").arg(id));
        claimOf.insert(id, {recurring, expected.dateTime.toString()});
        ++check.added;
        if (!ledger.contains(id))
            wrong(occurrence +
                  QStringLiteral(": claimed for #%1, which is not in the ledger").arg(id));
        else if (!sameExpense(ledger[id], expected))
            wrong(occurrence + QStringLiteral(": the ledger holds %1, the occurrence adds %2")
                                   .arg(describe(ledger[id]), describe(expected)));
    }

    QHash<QString, qlonglong> byItem;
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        byItem.insert(it->expense.item, it.key());
    QHash<Occurrence, int> rowsOf;
    for (const LoadedExpense& row : ledger) {
        const qlonglong recurring = byItem.value(row.item.toString());
        if (!recurring) {
            wrong(describe(row) + QStringLiteral(": added by no recurring expense"));
            continue;
        }
        ++rowsOf[{recurring, row.dateTime.toString()}];
        if (!claimOf.contains(row.id))
            wrong(describe(row) + QStringLiteral(": in the ledger without its claim"));
    }
    for (auto it = rowsOf.cbegin(); it != rowsOf.cend(); ++it) {
        if (it.value() > 1)
            wrong(QStringLiteral("occurrence %1 of #%2: %3 rows")
                      .arg(it.key().second)
                      .arg(it.key().first)
                      .arg(it.value()));
    }

    QHash<qlonglong, int> addEntries;
    QSqlQuery entries = query(install, QStringLiteral("select id, record, after_values from "
                                                      "history where action = 'add'"));
    while (entries.next()) {
        const qlonglong id = entries.value(1).toLongLong();
        const QString entry = QStringLiteral("entry #%1").arg(entries.value(0).toLongLong());
        ++addEntries[id];
        if (!claimOf.contains(id))
            wrong(entry + QStringLiteral(" adds #%1, which no occurrence claims").arg(id));
        else if (ledger.contains(id) &&
                 !sameExpense(HistoryValues::expense(storedValues(entries.value(2)).toObject()),
                              ledger[id]))
            wrong(entry + QStringLiteral(" adds values other than the ledger's %1")
                              .arg(describe(ledger[id])));
    }
    for (auto it = claimOf.cbegin(); it != claimOf.cend(); ++it) {
        if (addEntries.value(it.key()) != 1)
            wrong(QStringLiteral("#%1 has %2 add entries")
                      .arg(it.key())
                      .arg(addEntries.value(it.key())));
    }
    if (integrity(install) != QLatin1String("ok"))
        wrong(QStringLiteral("integrity check: ") + integrity(install));
    return check;
}
} // namespace

class TestReliability : public QObject {
    Q_OBJECT

private slots:
    void killDuringAudit_data() { TestInstall::addBackendRows(); }
    void killDuringAudit() {
        QFETCH(QString, backend);
        const int trials = setting("QUILLMERE_KILL_TRIALS", 3);
        const int rows = setting("QUILLMERE_AUDIT_ROWS", 20000);
        TestInstall install(backend);

        // One audit to the end, to know how long one takes.
        fill(install, rows);
        qint64 duration = 0;
        {
            Child child({QStringLiteral("audit")});
            QVERIFY(child.ready());
            QElapsedTimer clock;
            clock.start();
            QVERIFY(child.finish());
            duration = clock.elapsed();
            QCOMPARE(child.errors(), QStringList());
            QCOMPARE(install.archiveCount(), rows);
        }

        Tally tally;
        int before = 0, after = 0;
        for (int trial = 0; trial < trials; ++trial) {
            fill(install, rows);
            {
                Child child({QStringLiteral("audit")});
                QVERIFY(child.ready());
                child.killAfter(randomMoments().bounded(int(duration) + 1));
                QCOMPARE(child.errors(), QStringList());
            }
            ++tally.trials;
            const int inLedger = install.ledgerCount();
            const int archived = install.archiveCount();
            const int distinct =
                install.scalar(QStringLiteral("select count(distinct info) from ") + bothTables)
                    .toInt();
            const int intact =
                install
                    .scalar(QStringLiteral("select count(*) from ") + bothTables +
                            QStringLiteral(" where name = '张三' and datetime = '2026-04-01 "
                                           "12:00:00' and money = '2.5' and something = '买菜' "
                                           "and info like 'row #%'"))
                    .toInt();
            const int ids =
                install.scalar(QStringLiteral("select count(distinct idon) from ") + bothTables)
                    .toInt();
            tally.lost += rows - distinct;
            tally.duplicated += inLedger + archived - std::min(distinct, ids);
            tally.corrupted += inLedger + archived - intact;
            if (integrity(install) != QLatin1String("ok"))
                ++tally.corrupted;
            // The audit is one transaction: all rows on one side or the other.
            QVERIFY2(
                inLedger == 0 || archived == 0,
                qPrintable(
                    QStringLiteral("split: %1 in db, %2 in shenhe").arg(inLedger).arg(archived)));
            (archived == rows ? after : before) += 1;
        }
        tally.note = QStringLiteral("%1 rows; one audit takes %2 ms; killed before the commit "
                                    "%3 times, after it %4 times")
                         .arg(rows)
                         .arg(duration)
                         .arg(before)
                         .arg(after);
        report("kills during the audit", backend, tally);
        QCOMPARE(tally.lost, 0);
        QCOMPARE(tally.duplicated, 0);
        QCOMPARE(tally.corrupted, 0);
    }

    void killDuringChanges_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("action");
        for (const QString& backend : TestInstall::backends()) {
            for (const char* action : {"add", "change", "delete"})
                QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(action)))
                    << backend << QString::fromLatin1(action);
        }
    }
    void killDuringChanges() {
        QFETCH(QString, backend);
        QFETCH(QString, action);
        const int trials = setting("QUILLMERE_KILL_TRIALS", 3);
        const int rows = 300;
        TestInstall install(backend);
        Tally tally;
        int completed = 0;
        for (int trial = 0; trial < trials; ++trial) {
            fill(install, rows);
            install.exec(QStringLiteral("update db set something = 'v0', info = 'v0'"));
            QStringList done;
            {
                const QString tag = QStringLiteral("t%1").arg(trial);
                Child child(action == QLatin1String("add")
                                ? QStringList{action, tag, QStringLiteral("100000")}
                                : QStringList{action, QStringLiteral("100000")});
                QVERIFY(child.ready());
                child.killAfter(50 + randomMoments().bounded(1500));
                QCOMPARE(child.errors(), QStringList());
                done = child.lines(action == QLatin1String("delete") ? QStringLiteral("deleted ")
                                   : action == QLatin1String("add")  ? QStringLiteral("added ")
                                                                     : QStringLiteral("changed "));
                completed += int(done.size());
            }
            ++tally.trials;
            if (integrity(install) != QLatin1String("ok"))
                ++tally.corrupted;
            const int count = install.ledgerCount();
            if (action == QLatin1String("add")) {
                // The reported adds are there, at most one more beyond them
                // (committed just before the kill), each once and whole.
                const QString tag = QStringLiteral("t%1#").arg(trial);
                const int added = install
                                      .scalar(QStringLiteral("select count(*) from db where info "
                                                             "like ?"),
                                              {tag + QLatin1Char('%')})
                                      .toInt();
                const int distinct = install
                                         .scalar(QStringLiteral("select count(distinct info) from "
                                                                "db where info like ?"),
                                                 {tag + QLatin1Char('%')})
                                         .toInt();
                const int whole =
                    install
                        .scalar(QStringLiteral("select count(*) from db where info like ? and "
                                               "name = '张三' and something = '买菜' and "
                                               "info = ? || money"),
                                {tag + QLatin1Char('%'), tag})
                        .toInt();
                tally.duplicated += added - distinct;
                tally.corrupted += added - whole;
                for (const QString& i : std::as_const(done)) {
                    if (install
                            .scalar(QStringLiteral("select count(*) from db where info = ?"),
                                    {tag + i})
                            .toInt() != 1)
                        ++tally.lost;
                }
                QVERIFY(distinct <= done.size() + 1);
                QCOMPARE(count, rows + added);
            } else if (action == QLatin1String("change")) {
                // Every row holds one change whole: item and remark from the same one.
                tally.lost += rows - count;
                tally.corrupted +=
                    install
                        .scalar(QStringLiteral("select count(*) from db where something <> info "
                                               "or name <> '张三' or money <> '2.5'"))
                        .toInt();
                // A reported change is there, or a later change of the same row.
                QHash<qlonglong, int> reported;
                for (const QString& line : std::as_const(done)) {
                    const QStringList parts = line.split(QLatin1Char(' '));
                    reported[parts[0].toLongLong()] = parts[1].mid(1).toInt();
                }
                for (auto it = reported.cbegin(); it != reported.cend(); ++it) {
                    const QString info =
                        install
                            .scalar(QStringLiteral("select info from db where idon = ?"),
                                    {it.key()})
                            .toString();
                    if (info.mid(1).toInt() < it.value())
                        ++tally.lost;
                }
            } else {
                // The reported deletes are gone; every other row is there, whole.
                QSet<qlonglong> deleted;
                for (const QString& id : std::as_const(done))
                    deleted << id.toLongLong();
                for (qlonglong id : std::as_const(deleted)) {
                    if (install
                            .scalar(QStringLiteral("select count(*) from db where idon = ?"), {id})
                            .toInt() != 0)
                        ++tally.corrupted;
                }
                tally.lost += std::max(0, rows - int(deleted.size()) - 1 - count);
                QVERIFY(count >= rows - int(deleted.size()) - 1 &&
                        count <= rows - int(deleted.size()));
                tally.corrupted +=
                    install
                        .scalar(QStringLiteral("select count(*) from db where name <> '张三' or "
                                               "money <> '2.5' or info <> 'v0'"))
                        .toInt();
            }
        }
        tally.note = QStringLiteral("%1 %2s completed before the kills").arg(completed).arg(action);
        report(qPrintable(QStringLiteral("kills during %1").arg(action)), backend, tally);
        QCOMPARE(tally.lost, 0);
        QCOMPARE(tally.duplicated, 0);
        QCOMPARE(tally.corrupted, 0);
    }

    // A process writing expenses through LedgerService, one kind of write
    // over and over, is killed at a random moment; then the history must
    // still replay to the ledger exactly. Trials go on until the kills that
    // cut a write of that kind short number QUILLMERE_KILL_TRIALS.
    void killsAgainstTheHistory_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("kind");
        for (const QString& backend : TestInstall::backends()) {
            for (const char* kind : {"add", "change", "delete", "restore"})
                QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(kind)))
                    << backend << QString::fromLatin1(kind);
        }
    }
    void killsAgainstTheHistory() {
        QFETCH(QString, backend);
        QFETCH(QString, kind);
        const int kills = setting("QUILLMERE_KILL_TRIALS", 3);
        TestInstall install(backend);
        int trials = 0, inside = 0, replayed = 0, done = 0, refused = 0;
        HistoryCheck last;
        QStringList problems;
        const QString doneWord = kind == QLatin1String("add")      ? QStringLiteral("added ")
                                 : kind == QLatin1String("change") ? QStringLiteral("changed ")
                                 : kind == QLatin1String("delete") ? QStringLiteral("deleted ")
                                                                   : QStringLiteral("restored ");
        for (; inside < kills && trials < 4 * kills; ++trials) {
            {
                Child child({QStringLiteral("history"), kind, QStringLiteral("t%1").arg(trials),
                             QStringLiteral("30"), QStringLiteral("100000")});
                QVERIFY(child.ready());
                child.killAfter(randomMoments().bounded(400));
                QCOMPARE(child.errors(), QStringList());
                const QStringList said = child.lines(QString());
                const QString cut = said.value(said.size() - 1);
                if (cut == kind || cut.startsWith(kind + QLatin1Char(' ')))
                    ++inside;
                const qsizetype ready = said.indexOf(QStringLiteral("ready"));
                for (qsizetype i = ready + 1; i < said.size(); ++i) {
                    done += said[i].startsWith(doneWord);
                    refused += said[i].startsWith(QStringLiteral("refused "));
                }
            }
            last = replayHistory(install);
            replayed += last.entries;
            // A mismatch stays in the history: each is counted once.
            for (const QString& problem : std::as_const(last.mismatches)) {
                if (!problems.contains(problem))
                    problems << problem;
            }
        }
        QString note = QStringLiteral("%1 %2s completed").arg(done).arg(kind);
        if (kind == QLatin1String("restore"))
            note += QStringLiteral(", %1 refused").arg(refused);
        if (last.idsOfKilledAdds > 0)
            note += QStringLiteral("; %1 record ids taken by adds that were killed")
                        .arg(last.idsOfKilledAdds);
        qInfo("history after kills during %s (%s): %d kills, %d of them cutting one short; "
              "%d entries replayed after the kills, %d at the end; mismatches %d; %s",
              qPrintable(kind), qPrintable(backend), trials, inside, replayed, last.entries,
              int(problems.size()), qPrintable(note));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 5).join(QLatin1Char('\n'))));
        QCOMPARE(inside, kills);
    }

    // A process adding the due occurrences of recurring expenses is killed
    // at a random moment; then every occurrence claimed must have its one
    // row, participants and history entry, and no row may lack its claim.
    // Each trial first adds fresh recurring expenses, so that the run the
    // kill cuts short has hundreds to add, not only what the last kill left.
    // Trials go on until the kills inside a run number QUILLMERE_KILL_TRIALS;
    // then one run to the end must leave every due occurrence added once.
    void killsAddingRecurring_data() { TestInstall::addBackendRows(); }
    void killsAddingRecurring() {
        QFETCH(QString, backend);
        const int kills = setting("QUILLMERE_KILL_TRIALS", 3);
        const QDate today = QDate::currentDate();
        const QStringList arguments{QStringLiteral("recurring"), today.toString(Qt::ISODate)};
        TestInstall install(backend);
        RecurringSet known;
        const auto runToTheEnd = [&] {
            Child child(arguments);
            QElapsedTimer clock;
            if (!child.ready())
                return qint64(-1);
            clock.start();
            const bool finished = child.finish();
            return finished && child.errors().isEmpty() ? clock.elapsed() : qint64(-1);
        };

        // One run to the end, to know how long one takes.
        QCOMPARE(addRecurringExpenses(known, QStringLiteral("#0"), today), QString());
        const qint64 duration = runToTheEnd();
        QVERIFY(duration >= 0);
        OccurrenceCheck last = checkOccurrences(install, known);
        const int perRun = last.added;

        int trials = 0, inside = 0, addedBeforeKills = 0;
        QStringList problems;
        const auto collect = [&] {
            // A mismatch stays in the ledger: each is counted once.
            for (const QString& problem : std::as_const(last.mismatches)) {
                if (!problems.contains(problem))
                    problems << problem;
            }
        };
        collect();
        for (; inside < kills && trials < 4 * kills; ++trials) {
            QCOMPARE(addRecurringExpenses(known, QStringLiteral("#%1").arg(trials + 1), today),
                     QString());
            {
                Child child(arguments);
                QVERIFY(child.ready());
                child.killAfter(randomMoments().bounded(int(duration) + 1));
                QCOMPARE(child.errors(), QStringList());
                if (child.lines(QString()).constLast() == QLatin1String("add"))
                    ++inside;
            }
            const int before = last.added;
            last = checkOccurrences(install, known);
            addedBeforeKills += last.added - before;
            collect();
        }

        const int before = last.added;
        QVERIFY(runToTheEnd() >= 0);
        last = checkOccurrences(install, known);
        collect();
        QSet<std::pair<qlonglong, QString>> due, claimed;
        for (const RecurringExpense& recurring : std::as_const(known)) {
            for (const QDate& day : RecurringRules::dueThrough(recurring, today))
                due.insert({recurring.id, day.toString(Qt::ISODate)});
        }
        QSqlQuery claims = query(install, QStringLiteral("select recurring_id, due from "
                                                         "recurring_occurrences where idon is "
                                                         "not null"));
        while (claims.next())
            claimed.insert({claims.value(0).toLongLong(), claims.value(1).toString()});
        const int missing = int((due - claimed).size());

        qInfo("kills while adding recurring expenses (%s): %d kills, %d of them inside the run; "
              "%d occurrences added by the runs killed, %d by the last run; %d due in all, %d "
              "missing at the end; one run of %d takes %lld ms; mismatches %d",
              qPrintable(backend), trials, inside, addedBeforeKills, last.added - before,
              int(due.size()), missing, perRun, duration, int(problems.size()));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 5).join(QLatin1Char('\n'))));
        QCOMPARE(missing, 0);
        QCOMPARE(last.added, int(due.size()));
        QCOMPARE(install.ledgerCount(), int(due.size()));
        QCOMPARE(inside, kills);
    }

    // Two windows on one ledger: one adds through its editor while the other
    // audits again and again.
    void addsAgainstAuditsInTwoWindows_data() { TestInstall::addBackendRows(); }
    void addsAgainstAuditsInTwoWindows() {
        QFETCH(QString, backend);
        const int adds = setting("QUILLMERE_TWO_WINDOW_ADDS", 200);
        TestInstall install(backend);
        Child auditor({QStringLiteral("audits")});
        QVERIFY(auditor.ready());
        Child adder({QStringLiteral("add"), QStringLiteral("w"), QString::number(adds)});
        QVERIFY(adder.finish());
        // The auditing window is still at it: it empties the ledger once more.
        QTRY_COMPARE_WITH_TIMEOUT(install.ledgerCount(), 0, 60000);
        auditor.closeInput();
        QVERIFY(auditor.finish());
        QCOMPARE(adder.errors(), QStringList());
        QCOMPARE(auditor.errors(), QStringList());
        QCOMPARE(adder.lines(QStringLiteral("added ")).size(), adds);
        const int audits = auditor.lines(QStringLiteral("audits ")).value(0).toInt();

        Tally tally;
        const int total =
            install.scalar(QStringLiteral("select count(*) from ") + bothTables).toInt();
        const int distinct =
            install.scalar(QStringLiteral("select count(distinct info) from ") + bothTables)
                .toInt();
        const int whole = install
                              .scalar(QStringLiteral("select count(*) from ") + bothTables +
                                      QStringLiteral(" where name = '张三' and something = '买菜' "
                                                     "and info = 'w#' || money"))
                              .toInt();
        tally.trials = 0;
        tally.lost = adds - distinct;
        tally.duplicated = total - distinct;
        tally.corrupted = total - whole + (integrity(install) == QLatin1String("ok") ? 0 : 1);
        tally.note = QStringLiteral("%1 adds against %2 audits; %3 rows archived, %4 left in the "
                                    "ledger")
                         .arg(adds)
                         .arg(audits)
                         .arg(install.archiveCount())
                         .arg(install.ledgerCount());
        report("two windows", backend, tally);
        QVERIFY(audits >= 2);
        QCOMPARE(tally.lost, 0);
        QCOMPARE(tally.duplicated, 0);
        QCOMPARE(tally.corrupted, 0);
    }
};

QTEST_GUILESS_MAIN(TestReliability)
#include "test_reliability.moc"
