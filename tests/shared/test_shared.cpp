// One ledger, several clients: two windows on one ledger, a second client
// adding while the first audits, a server that goes away under an open
// window, a data source that cannot be reached at start, and the setup
// program on a registered data source.
#include "BoxAnswerer.h"
#include "OwnServer.h"
#include "TestInstall.h"
#include "Unlock.h"

#include "Find.h"
#include "app/DBGrid.h"
#include "app/MainWindow.h"
#include "app/StartupError.h"
#include "ledger/LedgerView.h"
#include "ledger/RecordEditor.h"
#include "store/DataSource.h"
#include "store/Dataset.h"
#include "core/QuillError.h"
#include "store/Sql.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

namespace {

// An unlocked window on the current install, its ledger grid watched by the
// model tester.
struct Client {
    // The model tester is attached after the unlock, to whatever model the grid holds at that
    // moment; with QtTest reporting, any broken model rule it detects fails the running test
    // instead of only logging a warning.
    Client() : form(std::make_unique<MainWindow>()) {
        form->show();
        unlock(*form);
        tester = std::make_unique<QAbstractItemModelTester>(
            child<DBGrid>(form.get(), "DBGrid2")->model(),
            QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    // The "info" column of every row the ledger grid shows, in grid order.
    QStringList shownRemarks() const {
        // rowCount counts only the rows the model has fetched so far, so on a ledger larger than
        // one fetch this lists the fetched part, not the whole table; column 5 is read as the
        // remark for every row.
        QAbstractItemModel* model = child<DBGrid>(form.get(), "DBGrid2")->model();
        QStringList remarks;
        for (int r = 0; r < model->rowCount(); ++r)
            remarks << model->data(model->index(r, 5)).toString();
        return remarks;
    }

    // "增加", fill in the editor, "确定".
    void add(const QString& name, const QString& money, const QString& item,
             const QString& remark) {
        // The order matters: "增加" must open the editor before its fields are filled. The amount is
        // typed key by key, so the line edit's own input handling sees it, while the combo boxes
        // are set directly; "确定" then sends the statement.
        QTest::mouseClick(child<QPushButton>(form.get(), "BitBtn7"), Qt::LeftButton);
        RecordEditor& editor = *child<RecordEditor>(form.get(), "Panel2");
        child<QComboBox>(&editor, "ComboBox1")->setCurrentText(name);
        QTest::keyClicks(child<QLineEdit>(&editor, "Edit3"), money);
        child<QComboBox>(&editor, "ComboBox3")->setCurrentText(item);
        child<QLineEdit>(&editor, "Edit5")->setText(remark);
        QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
    }

    // Picks the grid row showing the remark, "修改", a new item, "确定".
    void changeItem(const QString& remark, const QString& item) {
        // indexOf gives the first row with that remark, or -1 when none is shown; a failing
        // QVERIFY here returns from this helper only, and the calling test is already marked
        // failed. Clicking the centre of column 1 selects the row, and that selection is the
        // record "修改" edits.
        const int row = shownRemarks().indexOf(remark);
        QVERIFY(row >= 0);
        DBGrid* grid = child<DBGrid>(form.get(), "DBGrid2");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
        QTest::mouseClick(child<QPushButton>(form.get(), "BitBtn8"), Qt::LeftButton);
        child<QComboBox>(form.get(), "ComboBox3")->setCurrentText(item);
        QTest::mouseClick(child<QPushButton>(form.get(), "Button1"), Qt::LeftButton);
    }

    // Triggering the N1 action reads the ledger again, the same as the menu entry would.
    void refresh() { child<QAction>(form.get(), "N1")->trigger(); }

    // Members are destroyed in reverse order, so the tester goes before the window that owns the
    // model it watches.
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// Only boxes with the Critical icon count as errors; success boxes such as "新增成功！" are left out,
// so callers can check errors and the full box list separately.
QStringList errorBoxes(const BoxAnswerer& boxes) {
    QStringList errors;
    for (const BoxAnswerer::Box& box : boxes.boxes()) {
        if (box.icon == QMessageBox::Critical)
            errors << box.text;
    }
    return errors;
}

// A second client on a thread of its own: its own ledger query on its own
// connection, adding expenses one after another with the editor's statement.
class AddingClient : public QThread {
public:
    // count is the number of adds the thread attempts; each one either increments added or appends
    // a message to errors.
    explicit AddingClient(int count) : count(count) {}

    // Atomic because the main thread reads it while the thread is still adding; errors, in
    // contrast, is read only after wait() has returned.
    std::atomic<int> added{0};
    QStringList errors;

    // Static, so the test can find a given add in the archive afterwards; for example remark(37)
    // gives "client2 #37".
    static QString remark(int i) { return QStringLiteral("client2 #%1").arg(i); }

protected:
    // The Dataset is created inside run() so its connection belongs to this thread, as Qt SQL
    // connections are to be used only from the thread that made them. It is closed before each new
    // statement is set.
    void run() override {
        Dataset query(QStringLiteral("ADOQuery1"), DataSource::resolve());
        for (int i = 0; i < count; ++i) {
            query.close();
            query.setSql(Sql::addExpense(
                QStringLiteral("李四"), QStringLiteral("2026-05-01 12:00:00"),
                QStringLiteral("1.5"), QStringLiteral("买菜"), remark(i)));
            // A failed add is recorded and the loop carries on, so one error does not hide how the
            // remaining adds went.
            try {
                query.execute();
                ++added;
            } catch (const QuillError& error) {
                errors << error.message();
            }
            msleep(2); // a few hundred adds a second: many audits fall among them
        }
    }

private:
    int count;
};

// exitCode starts at -1, so a Run that was never filled in cannot pass for a success (0) or for
// the expected failure (1).
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the setup program at the path the QUILLMERE_SETUP_PROGRAM macro gives, waits at most two
// minutes, and returns the exit code with stdout and stderr decoded separately as UTF-8, so each
// test can check the right stream.
Run runSetup(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(QUILLMERE_SETUP_PROGRAM), arguments);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Tests that need a server skip themselves unless the postgres backend is listed for this run.
bool postgresConfigured() {
    return TestInstall::backends().contains(QStringLiteral("postgres"));
}

} // namespace

class TestShared : public QObject {
    Q_OBJECT

private slots:
    void twoWindowsShareOneLedger_data() { TestInstall::addBackendRows(); }
    // Creating BoxAnswerer before the windows means it is in place for every box either of them
    // shows; the adds alternate between windows so each one writes while the other holds an open
    // view.
    void twoWindowsShareOneLedger() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        BoxAnswerer boxes;
        Client first;
        Client second;

        first.add(QStringLiteral("张三"), QStringLiteral("12.5"), QStringLiteral("买菜"),
                  QStringLiteral("from the first"));
        second.add(QStringLiteral("李四"), QStringLiteral("30"), QStringLiteral("交网费"),
                   QStringLiteral("from the second"));
        first.add(QStringLiteral("王五"), QStringLiteral("7"), QStringLiteral("其他"),
                  QStringLiteral("first again"));
        QCOMPARE(install.ledgerCount(), 3);
        QCOMPARE(first.shownRemarks().size(), 3); // its own add reopened the ledger

        // The second window sees the first one's row after a refresh.
        QCOMPARE(second.shownRemarks().size(), 2);
        // The second window last reopened on its own add, when the ledger held two rows, so it
        // shows 2; only this refresh brings in the first window's later row.
        second.refresh();
        QCOMPARE(second.shownRemarks(),
                 (QStringList{QStringLiteral("from the first"), QStringLiteral("from the second"),
                              QStringLiteral("first again")}));

        // A change made in one window shows in the other after a refresh.
        second.changeItem(QStringLiteral("from the first"), QStringLiteral("交房租"));
        QCOMPARE(install
                     .scalar(QStringLiteral("select something from db where info = ?"),
                             {QStringLiteral("from the first")})
                     .toString(),
                 QStringLiteral("交房租"));
        first.refresh();
        const int row = first.shownRemarks().indexOf(QStringLiteral("from the first"));
        // Column 4 of the grid shows the item, the value stored in the "something" column checked
        // just above.
        QAbstractItemModel* grid = child<DBGrid>(first.form.get(), "DBGrid2")->model();
        QCOMPARE(grid->data(grid->index(row, 4)).toString(), QStringLiteral("交房租"));

        QCOMPARE(errorBoxes(boxes), QStringList());
        // Exactly four boxes, in the order of the actions: three adds across both windows, then
        // the one change.
        QCOMPARE(boxes.texts(),
                 (QStringList{QStringLiteral("新增成功！"), QStringLiteral("新增成功！"),
                              QStringLiteral("新增成功！"), QStringLiteral("修改成功！")}));
    }

    void auditWhileAnotherClientAdds_data() { TestInstall::addBackendRows(); }
    // Checks that audits running while another connection keeps adding never lose or duplicate a
    // row: every row must end up either still in db or archived in shenhe, exactly once.
    void auditWhileAnotherClientAdds() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        // More rows than a window fetches at first, so the windows keep their cursors open.
        const int before = 10000;
        // A single recursive statement inserts rows 'before #1' to 'before #10000'; their distinct
        // remarks are what make the count(distinct info) check below meaningful.
        install.exec(
            QStringLiteral("insert into db (name, datetime, money, something, info) "
                           "with recursive n(i) as (select 1 union all select i + 1 from n "
                           "where i < ?) select '张三', '2026-04-01', '2', '买菜', "
                           "'before #' || i from n"),
            {before});
        BoxAnswerer boxes;
        Client viewer;
        // The viewer must still have rows left to fetch, so its cursor on the ledger stays open
        // for the whole audit run.
        QVERIFY(child<Dataset>(viewer.form.get(), "ADOQuery1")->canFetchMore());
        Client auditor;
        QPushButton* auditButton = child<QPushButton>(auditor.form.get(), "Button14");
        child<QFrame>(auditor.form.get(), "Panel5")->show();

        const int toAdd = 400;
        AddingClient other(toAdd);
        other.start();
        int audits = 0;
        int auditsWhileAdding = 0;
        // Audits keep going until the adding thread has finished, and at least once even if it
        // finishes before the first click.
        while (!other.isFinished() || audits == 0) {
            // adding is sampled before the click and isRunning is checked again after it, so an
            // audit counts as overlapping only if adds were under way on both sides of it.
            const bool adding = other.isRunning() && other.added > 0;
            // An audit leaves the button disabled, which the click after the viewer's add relies
            // on; re-enabling it stands in for a fresh start of the program.
            auditButton->setEnabled(true); // as a new run of the program would
            QTest::mouseClick(auditButton, Qt::LeftButton);
            ++audits;
            if (adding && other.isRunning())
                ++auditsWhileAdding;
        }
        QVERIFY(other.wait(120000));
        // The window that watched it all still adds without trouble.
        viewer.add(QStringLiteral("王五"), QStringLiteral("3"), QStringLiteral("其他"),
                   QStringLiteral("from the viewer"));
        QTest::mouseClick(auditButton, Qt::LeftButton); // disabled: nothing happens
        auditButton->setEnabled(true);
        QTest::mouseClick(auditButton, Qt::LeftButton); // the rest of the ledger

        QCOMPARE(other.errors, QStringList());
        QCOMPARE(errorBoxes(boxes), QStringList());
        // The adding thread shows no boxes, so the only success box must be the viewer's single
        // add.
        QCOMPARE(boxes.texts().count(QStringLiteral("新增成功！")), 1);
        QCOMPARE(int(other.added), toAdd);
        QVERIFY2(auditsWhileAdding >= 2,
                 qPrintable(
                     QStringLiteral("only %1 audits overlapped the adds").arg(auditsWhileAdding)));

        // Every row is in exactly one of the two tables, once.
        const int expected = before + toAdd + 1;
        const QString everyRow =
            QStringLiteral("(select info from db union all select info from shenhe) rows_of_both");
        const int total =
            install.scalar(QStringLiteral("select count(*) from ") + everyRow).toInt();
        const int distinct =
            install.scalar(QStringLiteral("select count(distinct info) from ") + everyRow).toInt();
        const int inLedger = install.ledgerCount();
        qInfo("%s: %d rows added by the second client during %d audits (%d while it was adding); "
              "archived %d, left in the ledger %d, lost %d, duplicated %d",
              qPrintable(backend), int(other.added), audits, auditsWhileAdding,
              install.archiveCount(), inLedger, expected - distinct, total - distinct);
        // distinct equal to expected means no row was lost; total equal to distinct means none was
        // archived twice or left in both tables; an empty ledger shows the last audit took
        // everything.
        QCOMPARE(distinct, expected);
        QCOMPARE(total, distinct);
        QCOMPARE(inLedger, 0);
        // Samples every 37th remark (0, 37, … 370, eleven in all) and checks each is archived
        // exactly once.
        for (int i = 0; i < toAdd; i += 37) {
            QCOMPARE(install
                         .scalar(QStringLiteral("select count(*) from shenhe where info = ?"),
                                 {AddingClient::remark(i)})
                         .toInt(),
                     1);
        }
    }

    // Stops the test server under an open window: actions must fail with a box that names the
    // cause, and once the server is back the same window reconnects on its next action.
    void serverStoppedUnderAnOpenWindow() {
        if (!postgresConfigured())
            QSKIP("needs the test PostgreSQL server (run ./test.sh)");
        OwnServer server;
        QVERIFY(server.started);
        ServerEnvironment environment(server.port, server.password);
        TestInstall install(QStringLiteral("postgres"));
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-06-01"),
                           QStringLiteral("5"), QStringLiteral("买菜"),
                           QStringLiteral("stored before"));
        BoxAnswerer boxes;
        Client client;
        QCOMPARE(client.shownRemarks(), QStringList{QStringLiteral("stored before")});

        QVERIFY(server.control(QStringLiteral("stop")));
        // Every action while the server is away ends in an error box saying
        // why, and leaves the window usable.
        client.refresh();
        client.add(QStringLiteral("李四"), QStringLiteral("8"), QStringLiteral("买菜"),
                   QStringLiteral("while stopped"));
        child<QPushButton>(client.form.get(), "Button2")->click();
        const QStringList errors = errorBoxes(boxes);
        // Three actions run while the server is stopped, yet exactly two Critical boxes appear;
        // each must mention the server or the connection.
        QCOMPARE(errors.size(), 2);
        for (const QString& error : errors) {
            QVERIFY2(error.contains(QStringLiteral("server")) ||
                         error.contains(QStringLiteral("connect")),
                     qPrintable(error));
        }
        QCOMPARE(boxes.boxes().size(), 2); // no success box for the add

        // Once the server is back, the next action reconnects.
        QVERIFY(server.control(QStringLiteral("restart")));
        // Clearing here means the checks below see only boxes shown after the restart.
        boxes.clear();
        client.refresh();
        QCOMPARE(client.shownRemarks(), QStringList{QStringLiteral("stored before")});
        client.add(QStringLiteral("李四"), QStringLiteral("9"), QStringLiteral("买菜"),
                   QStringLiteral("after the restart"));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("新增成功！")});
        QCOMPARE(client.shownRemarks(), (QStringList{QStringLiteral("stored before"),
                                                     QStringLiteral("after the restart")}));
        install.reconnect(); // the test's own connection died with the server
        QCOMPARE(install.ledgerCount(), 2);
    }

    // Stops and restarts with no action in between, so the window's first use after the restart
    // runs on connections that died.
    void serverRestartedWhileIdle() {
        if (!postgresConfigured())
            QSKIP("needs the test PostgreSQL server (run ./test.sh)");
        OwnServer server;
        QVERIFY(server.started);
        ServerEnvironment environment(server.port, server.password);
        TestInstall install(QStringLiteral("postgres"));
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-06-01"),
                           QStringLiteral("5"), QStringLiteral("买菜"),
                           QStringLiteral("stored before"));
        BoxAnswerer boxes;
        Client client;

        // The server went away and came back while nobody used the window:
        // its connections are dead, yet the next action simply works.
        QVERIFY(server.control(QStringLiteral("stop")));
        QVERIFY(server.control(QStringLiteral("restart")));
        client.refresh();
        QCOMPARE(client.shownRemarks(), QStringList{QStringLiteral("stored before")});
        QCOMPARE(errorBoxes(boxes), QStringList());
    }

    void unreachableDataSourceEndsStartUp_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << "Password"
                                        << "not-the-password"
                                        << "password authentication failed";
        QTest::newRow("missing database") << "Database"
                                          << "qm_nowhere"
                                          << "database \"qm_nowhere\" does not exist";
        QTest::newRow("no server on the port") << "Port"
                                               << "1"
                                               << "Connection refused";
        QTest::newRow("a server that never answers") << "Port"
                                                     << "<silent>"
                                                     << "timeout expired";
    }
    // Each data row writes one bad entry into the data source; opening a window must then throw
    // StartupError with the driver's message, showing no box, and the setup program must fail the
    // same way.
    void unreachableDataSourceEndsStartUp() {
        if (!postgresConfigured())
            QSKIP("needs the test PostgreSQL server (run ./test.sh)");
        QFETCH(QString, entry);
        QFETCH(QString, value);
        QFETCH(QString, message);
        TestInstall install(QStringLiteral("postgres"));
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-06-01"),
                           QStringLiteral("5"));
        // The kernel takes the connection; nobody ever answers on it.
        QTcpServer silent;
        // "<silent>" is replaced by the real port of a local listener that never answers, so the
        // connection attempt hangs until its timeout.
        if (value == QLatin1String("<silent>")) {
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            value = QString::number(silent.serverPort());
        }
        install.setDataSourceEntry(entry, value);
        BoxAnswerer boxes;

        QString thrown;
        try {
            // If the constructor does not throw, thrown stays empty and the contains check below
            // fails.
            MainWindow form;
        } catch (const StartupError& error) {
            thrown = error.message();
        }
        QVERIFY2(thrown.contains(message), qPrintable(thrown));
        QCOMPARE(boxes.boxes().size(), 0); // the program entry reports it, then ends

        // The setup program says the same and changes nothing.
        const Run setup = runSetup({QStringLiteral("--dsn")});
        // Exit code 1 with the same message on stderr is how setup reports an unreachable data
        // source.
        QCOMPARE(setup.exitCode, 1);
        QVERIFY2(setup.err.contains(message), qPrintable(setup.err));
        QCOMPARE(install.ledgerCount(), 1); // through the test's own, earlier connection
    }

    void setupMakesTheLedgerOnce_data() { TestInstall::addBackendRows(); }
    // Drops all four tables, runs setup to recreate them, then runs it again to show that a second
    // run creates nothing and keeps the first run's code and member.
    void setupMakesTheLedgerOnce() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        for (const QString& table : {"db", "shenhe", "xmb", "mima"})
            install.exec(QStringLiteral("drop table ") + table);
        const QStringList options = backend == QLatin1String("postgres")
                                        ? QStringList{QStringLiteral("--dsn")}
                                        : QStringList{};

        const Run first =
            runSetup(options + QStringList{QStringLiteral("--code"), QStringLiteral("2468"),
                                           QStringLiteral("--member"), QStringLiteral("张三")});
        QCOMPARE(first.exitCode, 0);
        const QString where = backend == QLatin1String("postgres")
                                  ? QStringLiteral(" in the ODBC data source \"dateinfo\"")
                                  : QStringLiteral(" in the embedded ledger file");
        for (const QString& made : {"db", "shenhe", "xmb", "mima", "password row"})
            QVERIFY2(first.out.contains(QStringLiteral("created: ") + made + where),
                     qPrintable(first.out));

        const qlonglong firstId = install.addExpense(
            QStringLiteral("张三"), QStringLiteral("2026-07-01"), QStringLiteral("3"));
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-07-02"),
                           QStringLiteral("4"));
        // Deletes rows firstId and firstId + 1, leaving db empty before setup runs again.
        install.exec(QStringLiteral("delete from db"));

        const Run again =
            runSetup(options + QStringList{QStringLiteral("--code"), QStringLiteral("1111")});
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(!again.out.contains(QStringLiteral("created:")), qPrintable(again.out));
        // The one member, 张三, came from the first run; the second run passed no --member and added
        // none.
        QCOMPARE(install.scalar(QStringLiteral("select count(*) from xmb")).toInt(), 1);
        QCOMPARE(install.scalar(QStringLiteral("select count(*) from mima")).toInt(), 1);

        // Record ids are never handed out twice, even after the ledger was emptied.
        const qlonglong next = install.addExpense(
            QStringLiteral("张三"), QStringLiteral("2026-07-03"), QStringLiteral("5"));
        // For example, if firstId is 1, the deleted rows were 1 and 2, so the next add must get 3
        // even though the table was empty.
        QCOMPARE(next, firstId + 2);

        // The ledger it made opens with the code it was given.
        BoxAnswerer boxes;
        MainWindow form;
        // Unlocking with 2468 rather than 1111 shows the second run's --code did not replace the
        // stored code.
        unlock(form, QStringLiteral("2468"));
    }

    // FERNCASK_HOME points to a path inside an empty temporary folder; the child process inherits
    // it, so any embedded ledger setup fell back to would be made there, and its absence is
    // checked afterwards.
    void dsnOptionNeedsARegisteredDataSource() {
        TestInstall install; // no data source registered
        QTemporaryDir tmp;
        const QString home = tmp.path() + QStringLiteral("/ferncask");
        qputenv("FERNCASK_HOME", home.toUtf8());
        const Run run = runSetup({QStringLiteral("--dsn")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("no ODBC data source \"dateinfo\" is registered")),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(home)); // no embedded ledger made in its place
    }
};

// QTEST_MAIN creates the application object the windows need and runs every private slot as a
// test, each _data slot supplying the rows for its test.
QTEST_MAIN(TestShared)
#include "test_shared.moc"
