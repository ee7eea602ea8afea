// Another program holding the embedded ledger locked: the window keeps
// waiting for it, shows at once that it waits, and a start-up on a locked
// ledger ends with its window or its error in bounded time. Another session
// holding the server's ledger locked is waited for as long.
#include "BoxAnswerer.h"
#include "ErrorOf.h"
#include "LockHolder.h"
#include "TestInstall.h"
#include "Unlock.h"

#include "Find.h"
#include "app/MainWindow.h"
#include "app/StartupError.h"
#include "ledger/LedgerView.h"
#include "ledger/RecordEditor.h"
#include "store/Dataset.h"
#include "core/InstallFolder.h"
#include "store/LedgerStore.h"
#include "store/LockWait.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <sqlite3.h>

namespace {

// What the window showed each time a statement paused in its wait.
struct Pause {
    qint64 waited;
    bool waitCursor;
    bool noteShown;
};

void makeNeverOpened(TestInstall& install) {
    // A ledger that no window has opened yet keeps SQLite's rollback journal,
    // in which a writer's lock keeps readers out as well.
    install.reconnect();
    sqlite3* db = nullptr;
    QVERIFY(sqlite3_open_v2(QFile::encodeName(InstallFolder::ledgerFile()).constData(), &db,
                            SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK);
    QVERIFY(sqlite3_exec(db, "pragma journal_mode=delete", nullptr, nullptr, nullptr) == SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

class TestLocks : public QObject {
    Q_OBJECT

private slots:
    void actionWaitsAndShowsIt_data() {
        QTest::addColumn<QString>("action");
        for (const char* action : {"add", "change", "delete", "audit", "new member"})
            QTest::newRow(action) << QString::fromLatin1(action);
    }
    void actionWaitsAndShowsIt() {
        QFETCH(QString, action);
        TestInstall install;
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                           QStringLiteral("6"), QStringLiteral("买菜"), QStringLiteral("old"));
        MainWindow form;
        form.show();
        unlock(form);
        auto* note = form.findChild<QLabel*>(QStringLiteral("LockWaitNote"));
        QVERIFY(note);
        QVERIFY(note->isHidden());
        QList<Pause> pauses;
        for (Dataset* dataset : form.findChildren<Dataset*>()) {
            connect(dataset, &Dataset::waitingForLock, this, [&](qint64 waited) {
                const QCursor* cursor = QApplication::overrideCursor();
                pauses << Pause{waited, cursor && cursor->shape() == Qt::WaitCursor,
                                note->isVisible()};
            });
        }

        // Everything up to the last click, which sends the statement.
        RecordEditor& editor = *child<RecordEditor>(&form, "Panel2");
        QPushButton* last = nullptr;
        BoxAnswerer answerer;
        if (action == QLatin1String("add")) {
            QTest::mouseClick(child<QPushButton>(&form, "BitBtn7"), Qt::LeftButton);
            child<QComboBox>(&editor, "ComboBox1")->setCurrentText(QStringLiteral("李四"));
            QTest::keyClicks(child<QLineEdit>(&editor, "Edit3"), QStringLiteral("8"));
            child<QComboBox>(&editor, "ComboBox3")->setCurrentText(QStringLiteral("交网费"));
            last = child<QPushButton>(&editor, "Button1");
        } else if (action == QLatin1String("change")) {
            QTest::mouseClick(child<QPushButton>(&form, "BitBtn8"), Qt::LeftButton);
            child<QLineEdit>(&editor, "Edit5")->setText(QStringLiteral("new"));
            last = child<QPushButton>(&editor, "Button1");
        } else if (action == QLatin1String("delete")) {
            answerer.answerNext(QStringLiteral("&Yes"));
            last = child<QPushButton>(&form, "BitBtn9");
        } else if (action == QLatin1String("audit")) {
            child<QFrame>(&form, "Panel5")->show();
            last = child<QPushButton>(&form, "Button14");
        } else {
            QTest::mouseClick(child<QPushButton>(&form, "Button7"), Qt::LeftButton);
            child<QLineEdit>(&form, "Edit1")->setText(QStringLiteral("赵六"));
            last = child<QPushButton>(&form, "Button8");
        }

        LockHolder other(InstallFolder::ledgerFile(), 1500);
        QVERIFY(other.hold());
        QTest::mouseClick(last, Qt::LeftButton);
        QVERIFY(other.wait(10000));

        // A busy cursor from the start, the note once half a second has passed.
        QVERIFY(!pauses.isEmpty());
        QCOMPARE(pauses.front().waited, 0);
        QVERIFY(pauses.front().waitCursor);
        QVERIFY2(pauses.back().waited >= 1000, qPrintable(QString::number(pauses.back().waited)));
        for (const Pause& pause : std::as_const(pauses)) {
            QVERIFY(pause.waitCursor);
            if (pause.waited < 500)
                QVERIFY(!pause.noteShown);
            if (pause.waited >= 600)
                QVERIFY(pause.noteShown);
        }
        // The wait has ended: the note and the cursor are gone, and the action went through.
        QTRY_VERIFY(note->isHidden());
        QVERIFY(!QApplication::overrideCursor());
        for (const BoxAnswerer::Box& box : answerer.boxes())
            QVERIFY2(box.icon != QMessageBox::Critical, qPrintable(box.text));
        if (action == QLatin1String("add"))
            QCOMPARE(install.ledgerCount(), 2);
        else if (action == QLatin1String("change"))
            QCOMPARE(install.scalar(QStringLiteral("select info from db")).toString(),
                     QStringLiteral("new"));
        else if (action == QLatin1String("delete"))
            QCOMPARE(install.ledgerCount(), 0);
        else if (action == QLatin1String("audit"))
            QCOMPARE(install.archiveCount(), 1);
        else
            QCOMPARE(install.scalar(QStringLiteral("select count(*) from xmb")).toInt(), 4);
    }

    // Another program or session holding the ledger so that no one may read
    // or write it: plan, audit and import give up after the same wait on
    // both backends, with the same message, and change nothing.
    void storeGivesUpOnALockedLedger_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("action");
        for (const QString& backend : TestInstall::backends()) {
            for (const char* action : {"plan", "audit", "import"})
                QTest::newRow(qPrintable(backend + QLatin1Char('/') + QLatin1String(action)))
                    << backend << QString::fromLatin1(action);
        }
    }
    void storeGivesUpOnALockedLedger() {
        QFETCH(QString, backend);
        QFETCH(QString, action);
        TestInstall install(backend);
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                           QStringLiteral("6"));
        std::unique_ptr<LockHolder> file;
        const QString session = QStringLiteral("lock-holder");
        QSqlDatabase holder;
        if (backend == QLatin1String("sqlite")) {
            makeNeverOpened(install); // readers are kept out as well
            file = std::make_unique<LockHolder>(InstallFolder::ledgerFile(), 60000);
            QVERIFY(file->hold());
        } else {
            install.reconnect();
            holder = DataSource::resolve().connect(session);
            QVERIFY(holder.transaction());
            QSqlQuery lock(holder);
            QVERIFY2(lock.exec(QStringLiteral("lock table db in access exclusive mode")),
                     qPrintable(lock.lastError().text()));
        }
        LedgerStore store(DataSource::resolve());
        QElapsedTimer clock;
        clock.start();
        const QString error = errorOf([&] {
            if (action == QLatin1String("plan")) {
                store.plan(std::nullopt, std::nullopt, 3);
            } else if (action == QLatin1String("audit")) {
                store.audit(3);
            } else {
                bool given = false;
                store.addExpenses([&](Expense& expense) {
                    if (given)
                        return false;
                    expense = {QStringLiteral("李四"), QStringLiteral("2026-11-03"),
                               QStringLiteral("8"), QStringLiteral("买菜"), QString()};
                    return given = true;
                });
            }
        });
        const qint64 took = clock.elapsed();
        if (file) {
            file->release();
            QVERIFY(file->wait(10000));
        } else {
            holder.rollback();
            holder.close();
            holder = QSqlDatabase();
            QSqlDatabase::removeDatabase(session);
        }
        QCOMPARE(error, LockWait::message());
        QVERIFY2(took >= 9500 && took < 15000, qPrintable(QString::number(took)));
        QCOMPARE(install.ledgerCount(), 1);
        QCOMPARE(install.archiveCount(), 0);
    }

    // On a ledger no window has opened yet, another program's lock keeps
    // even the reads of start-up waiting: the window opens once the lock is
    // released, or start-up ends with the error within 11 s.
    void startUpOnALockedLedger_data() {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("opens");
        QTest::newRow("released after 1.5 s") << 1500 << true;
        QTest::newRow("held for good") << 60000 << false;
    }
    void startUpOnALockedLedger() {
        QFETCH(int, holdMs);
        QFETCH(bool, opens);
        TestInstall install;
        makeNeverOpened(install);
        LockHolder other(InstallFolder::ledgerFile(), holdMs);
        QVERIFY(other.hold());
        BoxAnswerer answerer;
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<MainWindow> form;
        QString failure;
        try {
            form = std::make_unique<MainWindow>();
        } catch (const StartupError& error) {
            failure = error.message();
        }
        const qint64 took = clock.elapsed();
        other.release();
        QVERIFY2(took < 11000, qPrintable(QStringLiteral("start-up took %1 ms").arg(took)));
        if (opens) {
            QVERIFY2(form, qPrintable(failure));
            QVERIFY(took >= 1000);
            QCOMPARE(answerer.texts(), QStringList());
            form->show();
            unlock(*form);
        } else {
            QVERIFY(!form);
            QCOMPARE(failure, QStringLiteral("database is locked"));
        }
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestLocks)
#include "test_locks.moc"
