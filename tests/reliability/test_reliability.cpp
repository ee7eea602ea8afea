// Kills at random moments and two windows on one ledger. A window process
// (quillmere-reliability-child) audits, adds, changes or deletes through its
// own buttons and is killed with SIGKILL at a random moment; afterwards every
// row must be in exactly one of db and shenhe, none lost, duplicated or
// changed in part, and the embedded file must pass SQLite's integrity check.
//
// CTest runs a few trials on a small ledger; tests/reliability/measure.sh
// runs the full measurement (QUILLMERE_KILL_TRIALS, QUILLMERE_AUDIT_ROWS,
// QUILLMERE_TWO_WINDOW_ADDS, QUILLMERE_KILL_SEED).
#include "TestInstall.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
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
