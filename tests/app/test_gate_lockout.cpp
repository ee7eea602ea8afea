/*
 * Tests GateLockout: the delay each count of wrong codes earns, how recordWrong and recordRight
 * move the count and the time of the last wrong code, and how both live in a state file that is
 * reread after a restart. A damaged or edited file is read as no record, and an unwritable one
 * still counts in memory. FakeClock hands the lockout a time that moves only by advance, so every
 * wait can be compared to the millisecond.
 */
#include "ErrorOf.h"

#include "app/GateLockout.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A clock that moves only when the test moves it.
struct FakeClock {
    // Fixed in UTC, so the "last=" text written to the state file is the same on every machine.
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    GateLockout::Clock clock() {
        // The lambda captures this, so every FakeClock is declared before the GateLockout that
        // uses it and outlives it.
        return [this] { return now; };
    }
    void advance(qint64 ms) { now = now.addMSecs(ms); }
};

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives a marker text, so it never compares equal to an expected
    // empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestGateLockout : public QObject {
    Q_OBJECT

private slots:
    // The rows follow 2^(wrong-3) seconds from the third wrong code on, capped at 300: three gives
    // 1, five gives 4, eleven gives 2^8 = 256, and twelve would give 512, so it gets 300. Two or
    // fewer, and any negative count, give 0. The largest int still gives 300, with no overflow.
    void delays_data() {
        QTest::addColumn<int>("wrong");
        QTest::addColumn<int>("seconds");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("two") << 2 << 0;
        QTest::newRow("three") << 3 << 1;
        QTest::newRow("four") << 4 << 2;
        QTest::newRow("five") << 5 << 4;
        QTest::newRow("eleven") << 11 << 256;
        QTest::newRow("twelve: capped") << 12 << 300;
        QTest::newRow("a thousand") << 1000 << 300;
        QTest::newRow("largest int") << std::numeric_limits<int>::max() << 300;
        QTest::newRow("negative") << -5 << 0;
    }
    void delays() {
        QFETCH(int, wrong);
        QFETCH(int, seconds);
        QCOMPARE(GateLockout::delayAfter(wrong).count(), seconds);
    }

    // The wait runs from the last wrong code, rounded up to whole seconds. The third wrong code
    // costs 1000 ms, so 999 ms later 1 ms is left and the wait shows 1; at 1000 ms it shows 0. The
    // fifth costs 4000 ms, so after 1500 ms 2500 ms are left, shown as 3.
    void wrongCodesDelayAndTheRightOneClears() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lockout.ini"));
        FakeClock clock;
        GateLockout lockout(path, clock.clock());
        QCOMPARE(lockout.secondsToWait(), 0);
        lockout.recordWrong();
        lockout.recordWrong();
        QCOMPARE(lockout.secondsToWait(), 0); // two wrong codes cost nothing
        lockout.recordWrong();
        QCOMPARE(lockout.secondsToWait(), 1);
        clock.advance(999);
        QCOMPARE(lockout.secondsToWait(), 1); // rounded up
        clock.advance(1);
        QCOMPARE(lockout.secondsToWait(), 0);
        lockout.recordWrong();
        QCOMPARE(lockout.secondsToWait(), 2);
        clock.advance(2000);
        lockout.recordWrong();
        QCOMPARE(lockout.secondsToWait(), 4);
        clock.advance(1500);
        QCOMPARE(lockout.secondsToWait(), 3);
        QCOMPARE(lockout.wrongInARow(), 5);
        // The state file is the owner's alone.
        QCOMPARE(QFile::permissions(path) & QFile::Permissions(0x7077),
                 QFile::ReadOwner | QFile::WriteOwner);

        // Clearing rewrites the file with the count alone: no "last" line.
        lockout.recordRight();
        QCOMPARE(lockout.secondsToWait(), 0);
        QCOMPARE(lockout.wrongInARow(), 0);
        QCOMPARE(contentOf(path), QByteArray("wrong=0\n"));
        lockout.recordWrong();
        QCOMPARE(lockout.secondsToWait(), 0); // counting starts again
    }

    // Six wrong codes at one instant earn 2^3 = 8 s. After 3000 ms 5 s are left. The seventh earns
    // 2^4 = 16 s, counted from the clock's new time.
    void countSurvivesARestart() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lockout.ini"));
        FakeClock clock;
        {
            // The inner scope ends the first instance, so the second knows only what the file
            // holds, as after a restart.
            GateLockout before(path, clock.clock());
            for (int i = 0; i < 6; ++i)
                before.recordWrong();
        }
        QCOMPARE(contentOf(path), QByteArray("wrong=6\nlast=2026-03-01T09:00:00.000Z\n"));
        clock.advance(3000);
        GateLockout after(path, clock.clock());
        QCOMPARE(after.wrongInARow(), 6);
        QCOMPARE(after.secondsToWait(), 5);
        after.recordWrong();
        QCOMPARE(after.secondsToWait(), 16);
    }

    // A right code before any wrong one leaves no file behind.
    void rightCodeWritesNothingWhenThereIsNothingToClear() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lockout.ini"));
        // No clock is given, since this test checks no wait.
        GateLockout lockout(path);
        lockout.recordRight();
        QVERIFY(!QFile::exists(path));
    }

    // Each row gives the file's bytes and then the count and wait that must be read from them.
    // With "no final newline", four wrong codes earn 2 s, the last one second before the clock, so
    // 1 is left. A "last" time in the future still waits only the delay itself (1 s for three),
    // and a long-past time leaves 0 of 9's 64 s.
    void damagedOrEditedStateFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<int>("seconds");
        // Read as written by this program.
        QTest::newRow("three, just now")
            << QByteArray("wrong=3\nlast=2026-03-01T09:00:00.000Z\n") << 3 << 1;
        QTest::newRow("count only, below the delays") << QByteArray("wrong=2\n") << 2 << 0;
        QTest::newRow("no final newline")
            << QByteArray("wrong=4\nlast=2026-03-01T08:59:59.000Z") << 4 << 1;
        // Edited by hand: the delay never exceeds its cap, whatever the file says.
        QTest::newRow("huge count")
            << QByteArray("wrong=2000000000\nlast=2026-03-01T09:00:00Z\n") << 2000000000 << 300;
        QTest::newRow("last time far in the future")
            << QByteArray("wrong=3\nlast=2099-01-01T00:00:00.000Z\n") << 3 << 1;
        QTest::newRow("long past")
            << QByteArray("wrong=9\nlast=2020-01-01T00:00:00.000Z\n") << 9 << 0;
        // Damaged: read as no record at all.
        QTest::newRow("empty") << QByteArray() << 0 << 0;
        // The length is given because the literal starts with a NUL byte, which would otherwise
        // end it at zero bytes.
        QTest::newRow("garbage") << QByteArray("\x00\xff\xfe garbage\n", 13) << 0 << 0;
        QTest::newRow("negative count")
            << QByteArray("wrong=-4\nlast=2026-03-01T09:00:00.000Z\n") << 0 << 0;
        // The count is too large for an int, so the whole file is dropped rather than capped.
        QTest::newRow("count beyond int")
            << QByteArray("wrong=99999999999\nlast=2026-03-01T09:00Z\n") << 0 << 0;
        // A count that earns a delay needs the time to count from, so it is dropped. A count of
        // two earns none, so it is read without a time.
        QTest::newRow("delaying count without a time") << QByteArray("wrong=5\n") << 0 << 0;
        QTest::newRow("bad time") << QByteArray("wrong=5\nlast=yesterday\n") << 0 << 0;
        QTest::newRow("unknown line")
            << QByteArray("wrong=5\nlast=2026-03-01T09:00:00Z\nx=1\n") << 0 << 0;
        // A repeated key drops the whole file: neither value is picked.
        QTest::newRow("count twice")
            << QByteArray("wrong=0\nwrong=9\nlast=2026-03-01T09:00:00Z\n") << 0 << 0;
        // 10 << 20 bytes of spaces (10 MiB) after a sound first line; the file as a whole is read
        // as no record.
        QTest::newRow("ten megabytes")
            << QByteArray("wrong=5\n") + QByteArray(10 << 20, ' ') << 0 << 0;
    }
    void damagedOrEditedStateFiles() {
        QFETCH(QByteArray, content);
        QFETCH(int, wrong);
        QFETCH(int, seconds);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lockout.ini"));
        writeFile(path, content);
        FakeClock clock;
        GateLockout lockout(path, clock.clock());
        QCOMPARE(lockout.wrongInARow(), wrong);
        QCOMPARE(lockout.secondsToWait(), seconds);
        // The next wrong code replaces the file with a sound one.
        lockout.recordWrong();
        // The file just written must parse. The count is at least one, whether it started again
        // from a dropped file or went on from a kept one.
        QCOMPARE(GateLockout::parse(contentOf(path)).has_value(), true);
        QVERIFY(lockout.wrongInARow() >= 1);
    }

    // An install folder that cannot be written: the count still holds for
    // this run, and the failure is said.
    void unwritableFolderStillCounts() {
        QTemporaryDir dir;
        // The folder does not exist, so every write of the state file fails.
        const QString path = dir.filePath(QStringLiteral("missing-folder/lockout.ini"));
        FakeClock clock;
        GateLockout lockout(path, clock.clock());
        for (int i = 0; i < 3; ++i) {
            // errorOf yields the text of the error raised. Each of the three calls must report the
            // path, while the count still rises.
            const QString error = errorOf([&] { lockout.recordWrong(); });
            QVERIFY2(error.startsWith(QStringLiteral("Cannot write ") + path), qPrintable(error));
        }
        QCOMPARE(lockout.wrongInARow(), 3);
        // Three wrong codes held in memory alone still earn the 1 s delay.
        QCOMPARE(lockout.secondsToWait(), 1);
    }
};

// No widget is needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestGateLockout)
#include "test_gate_lockout.moc"
