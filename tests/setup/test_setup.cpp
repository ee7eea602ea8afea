/*
 * Tests the setup program from outside, through its exit code, its output and what it leaves on
 * disk. Most tests build an install with TestInstall, start the setup program as a child process
 * through runSetup, and check three things: the exit code, the lines it wrote, and what the ledger
 * and install folder hold afterwards. One test calls Installer::run in process and checks its
 * Report. The tests expect exit code 0 for success, 1 for a locked or damaged ledger, and 2 for
 * refused options. setJournalMode and quickCheckOf open the ledger file directly through SQLite to
 * set up locking and to judge damage.
 */
#include "LockHolder.h"
#include "TestInstall.h"

#include "store/Installer.h"
#include "core/InstallFolder.h"
#include "core/PasswordHash.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one; the tests use it to show that setup left a file byte for byte as it was.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One finished setup run: its exit code and its standard output and error, each decoded as UTF-8.
struct Run {
    int exitCode;
    QString out;
    QString err;
};

// The child inherits this process's environment, so a FERNCASK_HOME set with qputenv before the
// call decides where it installs.
Run runSetup(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(QUILLMERE_SETUP_PROGRAM), arguments);
    // The 60 s ceiling sits well above setup's 10 s wait for a lock, so a run that waits out that
    // lock still finishes and reports.
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Puts the ledger file in SQLite's rollback journal ("delete"), where a
// writer's lock keeps readers out as well, or in the write-ahead log ("wal")
// that a window switches it to, where it keeps out only other writers.
void setJournalMode(TestInstall& install, const QString& mode) {
    install.reconnect();
    sqlite3* db = nullptr;
    QVERIFY(sqlite3_open_v2(QFile::encodeName(InstallFolder::ledgerFile()).constData(), &db,
                            SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK);
    const QByteArray pragma = "pragma journal_mode=" + mode.toLatin1();
    QVERIFY(sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr) == SQLITE_OK);
    sqlite3_close(db);
}

// What SQLite's quick_check says of a file, its lines joined.
QString quickCheckOf(const QString& path) {
    // db and said start empty, so a file that cannot be opened yields an empty string rather than
    // "ok".
    sqlite3* db = nullptr;
    QString said;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        char* error = nullptr;
        sqlite3_exec(
            db, "pragma quick_check",
            [](void* text, int, char** cells, char**) {
                static_cast<QString*>(text)->append(QString::fromUtf8(cells[0]));
                return 0;
            },
            &said, &error);
        if (error)
            said += QString::fromUtf8(error);
        sqlite3_free(error);
    }
    // Closed even when the open failed, since a failed open can still hand back a handle.
    sqlite3_close(db);
    return said;
}

} // namespace

// Each private slot is one test; a slot ending in _data fills the rows its namesake runs once per
// row. Rows from TestInstall::addBackendRows give a "backend" column that tests compare with
// "sqlite" to tell the embedded file from the ODBC source.
class TestSetup : public QObject {
    Q_OBJECT

private slots:
    void runningAgainKeepsEverything_data() { TestInstall::addBackendRows(); }
    // Runs the installer in process over an install that already has a member, an expense, an
    // archive row, a stored code and a head count. It checks that only the missing member is
    // added, that the three other options are reported as not applied, and that nothing already
    // there changes.
    void runningAgainKeepsEverything() {
        QFETCH(QString, backend);
        TestInstall install(backend, {QStringLiteral("张三")}, QStringLiteral("2468"));
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-01-01"),
                           QStringLiteral("5"));
        install.exec(
            QStringLiteral("insert into shenhe (idon, name, datetime, money, something, info) "
                           "values (7, 'x', '2025-01-01', '1', 'y', '')"));
        const QString stored = install.scalar(QStringLiteral("select mima from mima")).toString();
        // Head count 5 with a CRLF ending is written by hand, so the final byte compare shows the
        // head count was left alone, not replaced by --people 9.
        QFile count(install.path() + QStringLiteral("/number.ini"));
        QVERIFY(count.open(QIODevice::WriteOnly));
        count.write("5\r\n");
        count.close();

        Installer::Options again;
        again.code = QStringLiteral("1111");
        again.codeGiven = true;
        again.headCount = QStringLiteral("9");
        again.headCountGiven = true;
        again.members = {QStringLiteral("李四"), QStringLiteral("张三")};
        // Called directly rather than through runSetup, so the Report lists can be compared
        // exactly.
        const Installer::Report report = Installer::run(again);

        // Only the member the table lacked is added; every other option that
        // an existing install did not take is named.
        QCOMPARE(report.created, QStringList{QStringLiteral("member 李四")});
        QVERIFY(report.changed.isEmpty());
        // The order checked here is people, then code, then member, the same order the run.sh test
        // expects in the printed lines.
        QCOMPARE(report.notApplied,
                 (QStringList{QStringLiteral("--people 9: %1/number.ini keeps its head count 5; "
                                             "change it with \"设置人数\" in the settlement "
                                             "centre")
                                  .arg(install.path()),
                              QStringLiteral("--code: the ledger keeps the authorisation code it "
                                             "has; quillmere-setup --reset-code <digits> "
                                             "replaces it"),
                              QStringLiteral("--member 张三: already in the member table")}));
        QVERIFY(report.startingCode.isEmpty()); // the kept code is not told as new
        QVERIFY(report.found.join(QLatin1Char('\n')).contains(QStringLiteral("db in the")));
        QVERIFY(report.found.contains(install.path() + QStringLiteral("/number.ini")));
        // One expense and one archive row, as made above; the member count 2 is the old member
        // plus the one added.
        QCOMPARE(install.ledgerCount(), 1);
        QCOMPARE(install.archiveCount(), 1);
        QCOMPARE(install.scalar(QStringLiteral("select count(*) from xmb")).toInt(), 2);
        QCOMPARE(install.scalar(QStringLiteral("select mima from mima")).toString(), stored);
        QVERIFY(PasswordHash::matches(stored, QStringLiteral("2468")));
        QCOMPARE(readFile(install.path() + QStringLiteral("/number.ini")), QByteArray("5\r\n"));
    }

    // Another program holding the embedded ledger locked: setup waits for it
    // as the window does, goes on once it is released, and otherwise says
    // the ledger is locked; it never calls the locked file damaged.
    void lockedLedgerIsNamedAsALock_data() {
        // journal picks which lock the holder's hold keeps out; holdMs is how long LockHolder is
        // asked to hold it, and the test reads 60000 as longer than setup will wait and 1500 as
        // shorter.
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("holdMs");
        const QStringList member{QStringLiteral("--member"), QStringLiteral("赵六")};
        const QStringList resetCode{QStringLiteral("--reset-code"), QStringLiteral("97531")};
        // No options at all: with the rollback journal even setup's reads are blocked, so a plain
        // check must wait too.
        QTest::newRow("reads kept out, held for good") << "delete" << QStringList() << 60000;
        QTest::newRow("--member, held for good") << "wal" << member << 60000;
        QTest::newRow("--reset-code, held for good") << "wal" << resetCode << 60000;
        QTest::newRow("--member, released after 1.5 s") << "wal" << member << 1500;
        QTest::newRow("--reset-code, reads kept out, released after 1.5 s")
            << "delete" << resetCode << 1500;
    }
    // Locks the ledger from another holder, runs setup and times it; the waiting notice must
    // appear in every row, and then the result is judged by whether the hold outlasted setup's 10
    // s wait.
    void lockedLedgerIsNamedAsALock() {
        QFETCH(QString, journal);
        QFETCH(QStringList, arguments);
        QFETCH(int, holdMs);
        TestInstall install(QStringLiteral("sqlite"), {QStringLiteral("张三")},
                            QStringLiteral("2468"));
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-01-01"),
                           QStringLiteral("5"));
        setJournalMode(install, journal);
        const QString ledger = InstallFolder::ledgerFile();
        // Captured before locking so a held-for-good run can be shown to have written nothing.
        const QByteArray before = readFile(ledger);

        LockHolder other(ledger, holdMs);
        QVERIFY(other.hold());
        QElapsedTimer clock;
        clock.start();
        const Run run = runSetup(arguments);
        const qint64 took = clock.elapsed();
        QVERIFY2(run.err.contains(QStringLiteral("waiting up to 10 s")), qPrintable(run.err));
        // For example 60000 > 10000 marks the row held for good, while 1500 is released within the
        // wait.
        const bool heldForGood = holdMs > 10000;
        if (heldForGood) {
            // Setup has already exited here, so equal bytes mean it wrote nothing while it ran.
            QCOMPARE(readFile(ledger), before); // read while the lock is still held
            other.release();
            QVERIFY(other.wait(10000));
            QCOMPARE(run.exitCode, 1);
            // Setup gives up after about 10 s: 9500 leaves room for timer slack, and under 20000
            // shows it did not sit out the full 60 s hold.
            QVERIFY2(took >= 9500 && took < 20000, qPrintable(QString::number(took)));
            QVERIFY2(run.err.contains(QStringLiteral("%1 is locked by another program, which did "
                                                     "not release it within 10 s (database is "
                                                     "locked); nothing was written into it")
                                          .arg(ledger)),
                     qPrintable(run.err));
            // A lock must not be reported as damage or lead to advice to move the file.
            QVERIFY2(!run.err.contains(QStringLiteral("not a ledger file")), qPrintable(run.err));
            QVERIFY(!run.err.contains(QStringLiteral("move this file away")));
        } else {
            QVERIFY(other.wait(10000));
            QCOMPARE(run.exitCode, 0);
            // The lock lasts 1500 ms, so at least 1000 ms shows setup waited for the release
            // instead of failing at once.
            QVERIFY2(took >= 1000, qPrintable(QString::number(took)));
        }
        // What the options asked for is done exactly when setup went on.
        QCOMPARE(install.scalar(QStringLiteral("select count(*) from xmb")).toInt(),
                 arguments.contains(QStringLiteral("--member")) && !heldForGood ? 2 : 1);
        const QString stored = install.scalar(QStringLiteral("select mima from mima")).toString();
        // The new code matches only when --reset-code was given and setup went on; otherwise the
        // code from the install stays.
        QCOMPARE(PasswordHash::matches(stored, QStringLiteral("97531")),
                 arguments.contains(QStringLiteral("--reset-code")) && !heldForGood);
        QCOMPARE(install.ledgerCount(), 1);
    }

    // A damaged ledger file: setup names what is damaged and leaves the file
    // as it is; --repair keeps a copy of it and rebuilds it from its tables,
    // or, where a table is damaged, says it cannot and leaves it as it is.
    void damagedLedgerIsReportedAndRepaired_data() {
        // damaged names the index or table whose first page is overwritten, named is how setup
        // must name it, and repairable says whether --repair can rebuild it.
        QTest::addColumn<QString>("damaged"); // whose first page is overwritten
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("repairable");
        QTest::newRow("an index") << "db_by_name" << "index db_by_name" << true;
        QTest::newRow("a table") << "db" << "table db" << false;
    }
    // First a plain run must report the damage and leave the file alone. Then --repair must keep
    // exactly one copy of the damaged file and either rebuild the ledger or refuse. Finally a
    // second --repair must find nothing to do.
    void damagedLedgerIsReportedAndRepaired() {
        QFETCH(QString, damaged);
        QFETCH(QString, named);
        QFETCH(bool, repairable);
        TestInstall install(QStringLiteral("sqlite"), {QStringLiteral("张三")},
                            QStringLiteral("2468"));
        install.addManyExpenses(2000); // the indexes take several pages
        // Leaves 1990 expenses while ids up to 2000 have been given, so the rebuild must keep the
        // id counter; the next expense must get 2001, not 1991.
        install.exec(QStringLiteral("delete from db where idon > 1990"));
        install.exec(QStringLiteral("insert into shenhe (idon, name, datetime, money, something, "
                                    "info) values (3, '张三', '2025-01-04', '8', '水费', '')"));
        install.damageFirstPageOf(damaged);
        const QString ledger = InstallFolder::ledgerFile();
        const QByteArray damagedBytes = readFile(ledger);

        // No options: setup only checks. For an index it suggests --repair; for a table it says to
        // put back a copy.
        const Run check = runSetup({});
        QCOMPARE(check.exitCode, 1);
        QVERIFY2(check.err.contains(QStringLiteral("%1 is damaged: %2 (SQLite's quick_check: ")
                                        .arg(ledger, named)),
                 qPrintable(check.err));
        QVERIFY(check.err.contains(QStringLiteral("Nothing was written into it")));
        QVERIFY2(check.err.contains(repairable ? QStringLiteral("quillmere-setup --repair")
                                               : QStringLiteral("put back a copy")),
                 qPrintable(check.err));
        QCOMPARE(readFile(ledger), damagedBytes);

        // A copy named dateinfo.db.before-repair-* is kept whether or not the rebuild then
        // succeeds.
        const Run repair = runSetup({QStringLiteral("--repair")});
        const QStringList copies =
            QDir(install.path()).entryList({QStringLiteral("dateinfo.db.before-repair-*")});
        QCOMPARE(copies.size(), 1);
        const QString copy = install.path() + QLatin1Char('/') + copies.first();
        // SQLite's page error in the copy's check shows the copy holds the damaged file, not the
        // rebuilt one.
        QVERIFY2(quickCheckOf(copy).contains(QStringLiteral("btreeInitPage")),
                 qPrintable(quickCheckOf(copy))); // the file as it was, damage and all
        // A damaged table cannot be rebuilt: setup exits 1, names the copy, and the ledger keeps
        // its damaged bytes.
        if (!repairable) {
            QCOMPARE(repair.exitCode, 1);
            QVERIFY2(repair.err.contains(QStringLiteral("could not be rebuilt")),
                     qPrintable(repair.err));
            QVERIFY(repair.err.contains(copy));
            QCOMPARE(readFile(ledger), damagedBytes);
            return;
        }
        QCOMPARE(repair.exitCode, 0);
        QVERIFY2(repair.out.contains(QStringLiteral("  created: %1 (the ledger file as it was "
                                                    "before the repair)")
                                         .arg(copy)),
                 qPrintable(repair.out));
        QVERIFY2(repair.out.contains(QStringLiteral("  changed: %1 (repaired: it was damaged in %2")
                                         .arg(ledger, named)),
                 qPrintable(repair.out));
        // The rebuilt file must pass quick_check cleanly, with the 1990 expenses, the archive row
        // and the code 2468 kept.
        QCOMPARE(quickCheckOf(ledger), QStringLiteral("ok"));
        QCOMPARE(install.ledgerCount(), 1990);
        QCOMPARE(install.archiveCount(), 1);
        QVERIFY(PasswordHash::matches(
            install.scalar(QStringLiteral("select mima from mima")).toString(),
            QStringLiteral("2468")));
        // Record ids are never given twice, and the index serves again.
        QCOMPARE(install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-05-01"),
                                    QStringLiteral("3")),
                 2001);
        // "indexed by" makes SQLite fail the query if db_by_name cannot be used, so 1991 rows
        // (1990 kept plus the new one) show the index exists again and is complete.
        QCOMPARE(install
                     .scalar(QStringLiteral("select count(*) from db indexed by db_by_name "
                                            "where name = ?"),
                             {QStringLiteral("张三")})
                     .toInt(),
                 1991);

        // A second --repair finds a sound file, reports it as not applied, and makes no further
        // copy, so the list of copies is unchanged.
        const Run again = runSetup({QStringLiteral("--repair")});
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(again.out.contains(QStringLiteral("  not applied: --repair: %1 passes SQLite's "
                                                   "check; there is nothing to repair")
                                        .arg(ledger)),
                 qPrintable(again.out));
        QCOMPARE(QDir(install.path()).entryList({QStringLiteral("dateinfo.db.before-repair-*")}),
                 copies);
    }

    // --repair on a sound ledger says there is nothing to repair and
    // changes nothing; the server keeps its own data whole.
    void repairOfASoundLedgerChangesNothing_data() { TestInstall::addBackendRows(); }
    // Runs once per backend: the embedded file passes SQLite's check, and the ODBC source is not
    // checked at all. Either way no "changed:" line and no before-repair copy may appear.
    void repairOfASoundLedgerChangesNothing() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-01-01"),
                           QStringLiteral("5"));
        const Run run = runSetup({QStringLiteral("--repair")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(backend == QLatin1String("sqlite")
                                      ? QStringLiteral("  not applied: --repair: %1 passes "
                                                       "SQLite's check; there is nothing to repair")
                                            .arg(InstallFolder::ledgerFile())
                                      : QStringLiteral("  not applied: --repair: the ledger is on "
                                                       "the ODBC data source \"dateinfo\", whose "
                                                       "server keeps its data whole")),
                 qPrintable(run.out));
        QVERIFY(!run.out.contains(QStringLiteral("changed:")));
        QCOMPARE(QDir(install.path()).entryList({QStringLiteral("*before-repair*")}),
                 QStringList());
        QCOMPARE(install.ledgerCount(), 1);
    }

    // The home sits two levels below a folder that does not exist yet, so setup must create the
    // missing parents.
    void newInstallHasEverything() {
        QTemporaryDir tmp;
        const QString home = tmp.path() + QStringLiteral("/deep/ferncask");
        TestInstall odbcSetting; // for its empty ODBC environment
        // Set after odbcSetting is made; the child started by runSetup inherits it and installs
        // into home.
        qputenv("FERNCASK_HOME", home.toUtf8());
        const Run run =
            runSetup({QStringLiteral("--code"), QStringLiteral("8642"), QStringLiteral("--people"),
                      QStringLiteral("4"), QStringLiteral("--member"), QStringLiteral("张三")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(
            run.out.contains(QStringLiteral("created: ") + home + QStringLiteral("/dateinfo.db")));
        QVERIFY(QFile::exists(home + QStringLiteral("/music")));
        // The head count is written with a CRLF ending, like the file made by hand above.
        QCOMPARE(readFile(home + QStringLiteral("/number.ini")), QByteArray("4\r\n"));
        QVERIFY2(run.out.contains(QStringLiteral("\nStarting code: 8642\n")), qPrintable(run.out));
        // A second run over the new install creates nothing and prints no starting code, only
        // found lines.
        const Run again = runSetup({});
        QCOMPARE(again.exitCode, 0);
        QVERIFY(!again.out.contains(QStringLiteral("created:")));
        QVERIFY(!again.out.contains(QStringLiteral("Starting code")));
        QVERIFY(again.out.contains(QStringLiteral("found:")));
    }

    void notAppliedOptionsAreShownByRunSh_data() { TestInstall::addBackendRows(); }
    // Runs over an install whose head count is 3 and whose code is 1234, as the expected lines and
    // the final check show. It asks to change both and to add one existing and one new member,
    // then compares every printed line except the found ones.
    void notAppliedOptionsAreShownByRunSh() {
        QFETCH(QString, backend);
        TestInstall install(backend, {QStringLiteral("张三")});
        const Run run =
            runSetup({QStringLiteral("--code"), QStringLiteral("9999"), QStringLiteral("--people"),
                      QStringLiteral("5"), QStringLiteral("--member"), QStringLiteral("张三"),
                      QStringLiteral("--member"), QStringLiteral("李四")});
        QCOMPARE(run.exitCode, 0);
        // run.sh hides the "  found:" lines and shows every other one.
        QStringList shown = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        shown.removeIf(
            [](const QString& line) { return line.startsWith(QStringLiteral("  found:")); });
        QCOMPARE(shown, (QStringList{
                            QStringLiteral("Install folder: %1").arg(install.path()),
                            QStringLiteral("  created: member 李四"),
                            QStringLiteral("  not applied: --people 5: %1/number.ini keeps its "
                                           "head count 3; change it with \"设置人数\" in the "
                                           "settlement centre")
                                .arg(install.path()),
                            QStringLiteral("  not applied: --code: the ledger keeps the "
                                           "authorisation code it has; quillmere-setup "
                                           "--reset-code <digits> replaces it"),
                            QStringLiteral("  not applied: --member 张三: already in the member "
                                           "table"),
                        }));
        const QString stored = install.scalar(QStringLiteral("select mima from mima")).toString();
        QVERIFY(PasswordHash::matches(stored, QStringLiteral("1234")));
    }

    void resetCodeReplacesTheStoredCode_data() { TestInstall::addBackendRows(); }
    // Replaces the code of an install that has one, then deletes the password row and checks that
    // --reset-code creates one.
    void resetCodeReplacesTheStoredCode() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-01-01"),
                           QStringLiteral("5"));
        const Run run = runSetup({QStringLiteral("--reset-code"), QStringLiteral("97531")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(
                     QStringLiteral("  changed: authorisation code (replaced by --reset-code)")),
                 qPrintable(run.out));
        // Exactly one password row remains, so the new code replaces the old row rather than
        // adding a second.
        QCOMPARE(install.scalar(QStringLiteral("select count(*) from mima")).toInt(), 1);
        const QString stored = install.scalar(QStringLiteral("select mima from mima")).toString();
        QVERIFY(PasswordHash::matches(stored, QStringLiteral("97531")));
        QVERIFY(!PasswordHash::matches(stored, QStringLiteral("1234")));
        QCOMPARE(install.ledgerCount(), 1);

        // A ledger without a password row gets one with that code.
        install.exec(QStringLiteral("delete from mima"));
        // Exit 0 even though there was no row to replace.
        QCOMPARE(runSetup({QStringLiteral("--reset-code"), QStringLiteral("2468")}).exitCode, 0);
        QVERIFY(PasswordHash::matches(
            install.scalar(QStringLiteral("select mima from mima")).toString(),
            QStringLiteral("2468")));
        QCOMPARE(install.scalar(QStringLiteral("select count(*) from mima")).toInt(), 1);
    }

    void rerunCompletesAPartLedger_data() { TestInstall::addBackendRows(); }
    // Cuts a full ledger back to what a setup stopped half way would leave, then checks that a
    // rerun adds each missing piece and keeps the expense with its id.
    void rerunCompletesAPartLedger() {
        QFETCH(QString, backend);
        TestInstall install(backend, {QStringLiteral("张三"), QStringLiteral("李四")});
        const qlonglong id = install.addExpense(QStringLiteral("张三"),
                                                QStringLiteral("2026-01-01"), QStringLiteral("5"));
        // What a setup stopped half way left: no archive, no password row, one member.
        install.exec(QStringLiteral("drop table shenhe"));
        install.exec(QStringLiteral("drop table expense_shares"));
        install.exec(QStringLiteral("drop table reimbursements"));
        install.exec(QStringLiteral("delete from mima"));
        install.exec(QStringLiteral("delete from xmb where xingming = ?"),
                     {QStringLiteral("李四")});
        install.reconnect();

        const Run run =
            runSetup({QStringLiteral("--code"), QStringLiteral("8642"), QStringLiteral("--member"),
                      QStringLiteral("张三"), QStringLiteral("--member"), QStringLiteral("李四")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("  created: shenhe in the ")),
                 qPrintable(run.out));
        QVERIFY(run.out.contains(QStringLiteral("  created: password row in the ")));
        QVERIFY(run.out.contains(QStringLiteral("  created: member 李四")));
        QVERIFY(run.out.contains(QStringLiteral("  created: expense_shares in the ")));
        QVERIFY(run.out.contains(QStringLiteral("  created: reimbursements in the ")));
        // With no password row, --code sets the code instead of being refused as it is for an
        // install that has one.
        QVERIFY(!run.out.contains(QStringLiteral("not applied: --code")));
        // shenhe is created again but empty.
        QCOMPARE(install.archiveCount(), 0);
        QCOMPARE(install.scalar(QStringLiteral("select idon from db")).toLongLong(), id);
        QVERIFY(PasswordHash::matches(
            install.scalar(QStringLiteral("select mima from mima")).toString(),
            QStringLiteral("8642")));
        QCOMPARE(install.scalar(QStringLiteral("select count(*) from xmb")).toInt(), 2);
    }

    // Checks that a fresh install's folders and files carry only owner permissions and that the
    // folder holds nothing but the three entries the install makes.
    void newInstallIsTheOwnersAlone() {
        QTemporaryDir tmp;
        const QString home = tmp.path() + QStringLiteral("/ferncask");
        TestInstall odbcSetting;
        qputenv("FERNCASK_HOME", home.toUtf8());
        QCOMPARE(runSetup({}).exitCode, 0);
        const auto mode = [](const QString& path) {
            // 0x7777 keeps all four Qt permission groups (owner, user, group and other), so any
            // group or other bit would break the compares below.
            return QFile::permissions(path) & QFile::Permissions(0x7777);
        };
        // The User flags appear alongside the Owner ones because Qt reports them for the current
        // user, who owns these files.
        const auto folder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                            QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
        const auto file = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        QCOMPARE(mode(home), folder);
        QCOMPARE(mode(home + QStringLiteral("/music")), folder);
        QCOMPARE(mode(home + QStringLiteral("/dateinfo.db")), file);
        QCOMPARE(mode(home + QStringLiteral("/number.ini")), file);
        QCOMPARE(mode(home + QStringLiteral("/music/music.mid")), file);
        // Nothing but the install's own files.
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"dateinfo.db", "music", "number.ini"}));
    }

    // 49 letters plus the emoji stay within the 50-character limit, while the row "50 letters and
    // an emoji" in refusesBadOptions goes over it.
    void memberNamesCountCharacters() {
        QTemporaryDir tmp;
        TestInstall odbcSetting;
        qputenv("FERNCASK_HOME", (tmp.path() + QStringLiteral("/ferncask")).toUtf8());
        const QString name = QString(49, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80");
        const Run run = runSetup({QStringLiteral("--member"), name});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("  created: member ") + name),
                 qPrintable(run.out));
    }

    // Each row pairs options with a piece of the refusal message; a blank name is refused with the
    // same message as a long one.
    void refusesBadOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters in the code") << QStringList{"--code", "12ab"} << "digits";
        QTest::newRow("empty code") << QStringList{"--code", ""} << "digits";
        QTest::newRow("no people") << QStringList{"--people", "0"} << "1 to 99";
        QTest::newRow("too many people") << QStringList{"--people", "100"} << "1 to 99";
        QTest::newRow("fraction of people") << QStringList{"--people", "2.5"} << "1 to 99";
        QTest::newRow("long member name")
            << QStringList{"--member", QString(51, QLatin1Char('x'))} << "50";
        QTest::newRow("50 letters and an emoji")
            << QStringList{"--member",
                           QString(50, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80")}
            << "50";
        QTest::newRow("blank member name") << QStringList{"--member", "  "} << "50";
        QTest::newRow("code and reset code")
            << QStringList{"--code", "1", "--reset-code", "2"} << "not both";
    }
    // Refused options must give exit code 2 and the expected message, and must not create the
    // install folder.
    void refusesBadOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir tmp;
        const QString home = tmp.path() + QStringLiteral("/ferncask");
        qputenv("FERNCASK_HOME", home.toUtf8());
        const Run run = runSetup(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // The home folder is absent, so options are refused before anything is written.
        QVERIFY(!QFile::exists(home)); // nothing half made
    }
};

// Runs the tests under a QCoreApplication without a GUI; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestSetup)
#include "test_setup.moc"
