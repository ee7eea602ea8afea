// quillmere-setup killed at random moments while it makes an install: a
// second run must always give an install the window opens with the right
// code and every member, whatever the first run left.
#include "InstallCheck.h"
#include "TestInstall.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

constexpr int trials = 30;
const QString code = QStringLiteral("8642");
const QStringList members{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};

QStringList setupArguments(const QString& backend) {
    QStringList arguments{QStringLiteral("--code"), code, QStringLiteral("--people"),
                          QStringLiteral("4")};
    for (const QString& member : members)
        arguments << QStringLiteral("--member") << member;
    if (backend == QLatin1String("postgres"))
        arguments << QStringLiteral("--dsn");
    return arguments;
}

// An empty install folder in a folder of its own, and for the server an
// empty database.
struct EmptyInstall {
    EmptyInstall(TestInstall& install, const QString& backend) {
        if (backend == QLatin1String("postgres"))
            install.exec(QStringLiteral("drop table if exists db, shenhe, xmb, mima"));
        install.reconnect();
        qputenv("FERNCASK_HOME", (folder.path() + QStringLiteral("/ferncask")).toUtf8());
    }
    QTemporaryDir folder;
};

// Starts setup and kills it after `delay` microseconds, unless it ended
// first. Returns whether the kill cut it short.
bool runAndKill(const QStringList& arguments, qint64 delay) {
    QProcess process;
    process.start(QStringLiteral(QUILLMERE_SETUP_PROGRAM), arguments);
    if (!process.waitForStarted())
        return false;
    QThread::usleep(static_cast<unsigned long>(delay));
    const bool running = process.state() == QProcess::Running;
    process.kill();
    process.waitForFinished();
    return running && process.exitStatus() == QProcess::CrashExit;
}

} // namespace

class TestSetupKills : public QObject {
    Q_OBJECT

private slots:
    void killedSetupIsCompletedByTheNextRun_data() { TestInstall::addBackendRows(); }
    void killedSetupIsCompletedByTheNextRun() {
        QFETCH(QString, backend);
        const QStringList arguments = setupArguments(backend);
        TestInstall install(backend, {}); // the ODBC environment and the server's database

        // How long a whole run takes, so the kills fall anywhere inside one:
        // the fastest of three, as a first run is slowed by cold caches and a
        // busy machine makes any one run longer than the ones that follow.
        qint64 whole = 0;
        for (int run = 0; run < 3; ++run) {
            EmptyInstall empty(install, backend);
            QElapsedTimer timer;
            timer.start();
            const SetupRun result = runSetup(arguments);
            const qint64 took = timer.nsecsElapsed() / 1000;
            whole = run == 0 ? took : qMin(whole, took);
            QCOMPARE(result.exitCode, 0);
        }
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        int cutShort = 0;
        QStringList failures;
        for (int trial = 0; trial < trials; ++trial) {
            EmptyInstall empty(install, backend);
            const qint64 delay = random.bounded(whole);
            if (runAndKill(arguments, delay))
                ++cutShort;
            const SetupRun again = runSetup(arguments);
            QString problem = again.exitCode == 0 ? QString() : again.err;
            if (problem.isEmpty())
                problem = installProblem(code, 4, members);
            if (!problem.isEmpty())
                failures << QStringLiteral("trial %1, killed after %2 us: %3")
                                .arg(trial)
                                .arg(delay)
                                .arg(problem);
        }
        qInfo("%s: %d trials (seed %u), %d cut short by the kill within a %lld us run, "
              "%d failed after the next run",
              qPrintable(backend), trials, seed, cutShort, whole, int(failures.size()));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        // Most kills must land inside a run, or the trials say little.
        QVERIFY2(cutShort >= trials / 2, qPrintable(QString::number(cutShort)));
    }
};

QTEST_MAIN(TestSetupKills)
#include "test_setup_kills.moc"
