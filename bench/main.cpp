// quillmere-bench: times the window's own handlers on generated ledgers of
// several sizes, on the embedded file and on a private PostgreSQL server,
// against the same statements run straight through SQLite and libpq.
#include "Interruption.h"
#include "LedgerGenerator.h"
#include "PeakMemory.h"
#include "PgBaseline.h"
#include "PgLedger.h"
#include "PgServer.h"
#include "PrivateOdbc.h"
#include "RawBaseline.h"
#include "WindowDriver.h"

#include "app/DBGrid.h"
#include "app/DateTimePicker.h"
#include "app/MainWindow.h"
#include "app/Version.h"
#include "exchange/ExpenseCsv.h"
#include "service/LedgerService.h"
#include "store/Installer.h"
#include "core/AtomicFile.h"
#include "store/DataSource.h"
#include "store/Dataset.h"
#include "core/InstallFolder.h"
#include "core/QuillError.h"
#include "store/Sql.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>
#include <optional>

namespace {

// Rows the baseline reads for each interactive measure, matching the first screenful the window's
// grid is timed until.
constexpr int screenful = 40;
// Wall-clock seconds the opened window is left idle before its core usage is computed; printTable
// repeats the figure in its report.
constexpr int idleSeconds = 10;

// Reads a file through once. The baseline works on a copy just written,
// which the system still caches, while the window's ledger was written
// before it; on a machine that reclaims cold pages within seconds (as this
// project's build machine does) the window's first full scan would
// otherwise pay for the disk, and the baseline's not.
void readThrough(const QString& path) {
    QFile file(path);
    // A file that cannot be opened ends the whole child process through qFatal.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("quillmere-bench: cannot read %s", qPrintable(path));
    // Reads in 1 MiB chunks and throws them away; only the pages passing through the system's
    // cache matter.
    while (!file.read(1 << 20).isEmpty()) {
    }
}

// Runs sqlite3's shell on a file with the given commands; its time in ms.
double sqliteShell(const QString& file, const QStringList& commands) {
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    // With -batch the shell takes its commands from standard input without prompts. The channel is
    // closed after writing, so the shell reaches the end of its input and exits.
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    shell.write((commands.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    shell.closeWriteChannel();
    // Waits up to ten minutes. A timeout or a non-zero exit ends the bench, and the shell's
    // standard error is shown. The measured time includes starting the shell process.
    if (!shell.waitForFinished(600000) || shell.exitCode() != 0)
        qFatal("quillmere-bench: sqlite3 failed: %s", shell.readAllStandardError().constData());
    return double(timer.nsecsElapsed()) / 1e6;
}

// How much of one core the process uses while its window sits idle for
// `seconds`: the watch for other programs' changes is all that runs then.
double idleCorePercent(int seconds) {
    // User plus system CPU seconds used by this whole process so far, taken from getrusage.
    const auto cpuSeconds = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto inSeconds = [](const timeval& t) {
            return double(t.tv_sec) + double(t.tv_usec) / 1e6;
        };
        return inSeconds(usage.ru_utime) + inSeconds(usage.ru_stime);
    };
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // A local event loop keeps the window's timers and watchers running during the idle period,
    // which a plain sleep would stop.
    QEventLoop idle;
    QTimer::singleShot(seconds * 1000, &idle, &QEventLoop::quit);
    idle.exec();
    // CPU seconds over wall seconds, as a percentage of one core: 0.05 s of CPU in 10 s of wall
    // time gives 0.5.
    return 100.0 * (cpuSeconds() - before) / (double(wall.nsecsElapsed()) / 1e9);
}

// One reported operation, with the same action timed in the window and in the baseline, both in
// milliseconds.
struct Measure {
    QString operation;
    QString kind; // "interactive" or "full scan"
    double quillmere = 0;
    double baseline = 0;
};

// `folder` is made and removed by the parent process, so that nothing of a
// run that is interrupted stays behind.
QJsonObject runOneSize(int rows, const QString& backend, const QString& folder) {
    // The run's home folder is inside the folder the parent gave. It is set before the installer
    // runs and before any ledger is opened below.
    const QString home = folder + QStringLiteral("/ferncask");
    qputenv("FERNCASK_HOME", home.toUtf8());
    // The embedded ledger, or "dateinfo" on the bench's server, whatever data
    // sources this machine registers.
    const bool onServer = backend == QLatin1String("pg");
    // The parent exports the server's address before it starts any child. On the embedded backend
    // the address is read but not used.
    const PgServer::Address server = PgServer::Address::fromEnvironment();
    std::optional<PgLedger> serverLedger;
    if (onServer) {
        // The server ledger's database is created first, because its name from database() is one
        // of the ODBC entries written next.
        serverLedger.emplace(server, rows);
        serverLedger->create();
        PrivateOdbc::use(folder + QStringLiteral("/odbc"),
                         {{QStringLiteral("Description"), QStringLiteral("Quillmere bench ledger")},
                          {QStringLiteral("Driver"), server.odbcDriver},
                          {QStringLiteral("Servername"), server.host},
                          {QStringLiteral("Port"), server.port},
                          {QStringLiteral("Database"), serverLedger->database()},
                          {QStringLiteral("Username"), server.user},
                          {QStringLiteral("Password"), server.password}});
    } else {
        // The embedded run also gets a private ODBC folder, but with no "dateinfo" entries.
        PrivateOdbc::use(folder + QStringLiteral("/odbc"));
    }

    Installer::Options options;
    options.members = LedgerGenerator::members;
    // Runs only after the environment and the ODBC set-up above, with the generator's members.
    Installer::run(options);
    std::unique_ptr<Baseline> raw;
    qint64 dataBytes = 0;
    if (onServer) {
        // Fills the server ledger and the baseline's own database. tableBytes is the table's size
        // on the server, which is later set against peak memory.
        serverLedger->loadAndCopy(rows);
        dataBytes = serverLedger->tableBytes();
        raw = std::make_unique<PgBaseline>(server, serverLedger->baselineDatabase());
    } else {
        const QString ledger = InstallFolder::ledgerFile();
        LedgerGenerator::fill(ledger, rows);
        dataBytes = QFileInfo(ledger).size();
        // The baseline writes to a copy of the filled file, so its add, change and delete do not
        // touch the ledger the window opens later.
        const QString copy = folder + QStringLiteral("/baseline.db");
        QFile::copy(ledger, copy);
        readThrough(copy);
        raw = std::make_unique<RawBaseline>(copy);
    }

    // The first generated member is used for every filter, write and per-member total, in the
    // window and in the baseline alike.
    const QString member = LedgerGenerator::members.front();
    // One month for the date filter, and one whole year for the member total and the settlement.
    const QDate monthFrom(2025, 6, 1), monthTo(2025, 6, 30);
    const QDate yearFrom(2025, 1, 1), yearTo(2025, 12, 31);

    QList<Measure> measures;
    auto note = [&](const char* operation, const char* kind, double quillmere, double baseline) {
        measures.append(
            {QString::fromUtf8(operation), QString::fromLatin1(kind), quillmere, baseline});
    };

    // The change compares the row with what was loaded, as the editor does.
    LoadedExpense firstRow{1, {}, {}, {}, {}, {}};
    {
        // Row 1 is read through the application's own data source before any timing starts. The
        // change statement needs its loaded values.
        Dataset row(QStringLiteral("bench-row"), DataSource::resolve());
        row.setSql(Sql::ledgerRow(1));
        row.open();
        firstRow = {1,
                    row.value(QStringLiteral("name")),
                    row.value(QStringLiteral("datetime")),
                    row.value(QStringLiteral("money")),
                    row.value(QStringLiteral("something")),
                    row.value(QStringLiteral("info"))};
    }

    // The baseline first, on its own copy of the same ledger.
    const auto b = [&](const SqlStatement& s, long long limit = -1) {
        // Only the elapsed time is kept. The default limit of -1 reads every row.
        return raw->select(s, limit).ms;
    };
    // Every baseline figure is taken before the window exists, and the baseline connection is
    // closed before any window timing starts.
    const double bOpen = b(Sql::ledgerNewestFirst(), screenful);
    const double bName = b(Sql::ledgerOfMember(member), screenful);
    const double bDates = b(Sql::ledgerBetweenDays(monthFrom, monthTo), screenful);
    const double bRefresh = b(Sql::ledgerOldestFirst(), screenful);
    // Each write is timed as its statement plus one screenful read back in stored order. The
    // change then acts on the row added just before it.
    const double bAdd =
        raw->execute(
               {Sql::addExpense(member, QStringLiteral("2026-12-11"), QStringLiteral("12.5"),
                                       QStringLiteral("买菜"), QStringLiteral("bench"))})
            .ms +
        b(Sql::ledgerInStoredOrder(), screenful);
    const double bChange =
        raw->execute({Sql::changeExpense(firstRow, member, QStringLiteral("2026-12-11"),
                                                QStringLiteral("12.5"), QStringLiteral("其他"),
                                                QStringLiteral("bench"))})
            .ms +
        b(Sql::ledgerInStoredOrder(), screenful);
    const double bDelete = raw->execute({Sql::deleteExpense(member, 1)}).ms +
                           b(Sql::ledgerInStoredOrder(), screenful);
    // The sum and the split use the same full scan, and so do the member total and the settlement.
    // Each one still gets its own timing.
    const double bSum = b(Sql::ledgerOldestFirst());
    const double bSplit = b(Sql::ledgerOldestFirst());
    const double bMember = b(Sql::ledgerOfMemberBetweenDays(member, yearFrom, yearTo));
    const double bSettle = b(Sql::ledgerOfMemberBetweenDays(member, yearFrom, yearTo));
    // sqlite3's own CSV export and import of the whole ledger, as a person
    // without Quillmere would do it (embedded file only).
    const QString baselineCsv = folder + QStringLiteral("/sqlite3.csv");
    const QString baselineFile = folder + QStringLiteral("/baseline.db");
    // On the server no shell runs and both CSV figures stay 0; the CSV measures are then never
    // noted.
    const double bExport =
        onServer ? 0
                 : sqliteShell(baselineFile, {QStringLiteral(".headers on"), QStringLiteral(".mode csv"),
                                              QStringLiteral(".once ") + baselineCsv,
                                              QStringLiteral("select * from db order by idon;")});
    const double bAudit = raw->audit().ms;
    // Closes the baseline's connection before the sqlite3 shell imports into the same file.
    raw.reset();
    const double bImport =
        onServer ? 0
                 : sqliteShell(baselineFile, {QStringLiteral(".import --csv --skip 1 ") +
                                                  baselineCsv + QStringLiteral(" db")});
    // The window's ledger is read through once too, so that its first scan, like the baseline's,
    // finds the file in the system cache.
    if (!onServer)
        readThrough(InstallFolder::ledgerFile());
    // Peak memory is restarted only after all generation and baseline work, and it is read at
    // peakBytes below, before the CSV export and import.
    PeakMemory::restart();

    WindowDriver driver;
    std::unique_ptr<MainWindow> form;
    // The timing runs from creating the window to the painting of the grid that the callback
    // returns. It includes showing the window, typing "1234" into the gate's edit and clicking its
    // button.
    const double qOpen = driver.untilPainted([&]() -> QWidget* {
        form = std::make_unique<MainWindow>();
        form->show();
        form->findChild<QLineEdit*>(QStringLiteral("Edit6"))->setText(QStringLiteral("1234"));
        form->findChild<QPushButton*>(QStringLiteral("Button22"))->click();
        return form->findChild<DBGrid*>(QStringLiteral("DBGrid2"));
    });
    // The controls by their object names, looked up once, outside the timings.
    const auto control = [&form](const char* name) {
        QObject* found = form->findChild<QObject*>(QString::fromLatin1(name));
        if (!found)
            qFatal("quillmere-bench: the window has no %s", name);
        return found;
    };
    // qobject_cast gives null when the control is of another class. All of these lookups run
    // before the step they serve, never inside a timed callback.
    const auto button = [&](const char* name) { return qobject_cast<QPushButton*>(control(name)); };
    const auto box = [&](const char* name) { return qobject_cast<QComboBox*>(control(name)); };
    const auto edit = [&](const char* name) { return qobject_cast<QLineEdit*>(control(name)); };
    const auto picker = [&](const char* name) {
        return qobject_cast<DateTimePicker*>(control(name));
    };
    DBGrid* grid = qobject_cast<DBGrid*>(control("DBGrid2"));
    QAction* refresh = qobject_cast<QAction*>(control("N1"));
    note("open window and gate, first screenful", "interactive", qOpen, bOpen);
    // Taken right after the first screenful, before any other action, over idleSeconds seconds of
    // wall time.
    const double idlePercent = idleCorePercent(idleSeconds);

    QComboBox* memberFilter = box("ComboBox2");
    QPushButton* memberSearch = button("BitBtn6");
    note("name filter", "interactive", driver.untilPainted([&]() -> QWidget* {
        // findText gives -1 when the member is not in the box, and that leaves nothing selected.
        memberFilter->setCurrentIndex(memberFilter->findText(member));
        memberSearch->click();
        return grid;
    }),
         bName);
    DateTimePicker* fromDay = picker("DateTimePicker2");
    DateTimePicker* toDay = picker("DateTimePicker3");
    QPushButton* dayFilter = button("BitBtn4");
    note("date filter, one month", "interactive", driver.untilPainted([&]() -> QWidget* {
        fromDay->setDate(monthFrom);
        toDay->setDate(monthTo);
        dayFilter->click();
        return grid;
    }),
         bDates);
    note("refresh", "interactive", driver.untilPainted([&]() -> QWidget* {
        refresh->trigger();
        return grid;
    }),
         bRefresh);

    // Button1 confirms both the add and the change. The form is opened and filled before each
    // timed click, so only the confirming click and what follows it is measured.
    QPushButton* confirm = button("Button1");
    button("BitBtn7")->click();
    box("ComboBox1")->setCurrentText(member);
    edit("Edit3")->setText(QStringLiteral("12.5"));
    box("ComboBox3")->setCurrentText(QStringLiteral("买菜"));
    edit("Edit5")->setText(QStringLiteral("bench"));
    note("add one expense", "interactive", driver.untilLastBox([&] { confirm->click(); }), bAdd);
    button("BitBtn8")->click();
    box("ComboBox3")->setCurrentText(QStringLiteral("其他"));
    note("change it", "interactive", driver.untilLastBox([&] { confirm->click(); }), bChange);
    QPushButton* remove = button("BitBtn9");
    note("delete it", "interactive", driver.untilLastBox([&] { remove->click(); }, true), bDelete);

    // An untimed refresh after the date filter, so the full scans start from a refreshed grid.
    refresh->trigger();
    QPushButton* amount = button("Button3");
    note("计算金额, whole ledger", "full scan", driver.untilLastBox([&] { amount->click(); }),
         bSum);
    button("Button6")->click();
    QPushButton* split = button("Button16");
    note("A A", "full scan", driver.untilLastBox([&] { split->click(); }), bSplit);
    box("ComboBox4")->setCurrentText(member);
    picker("DateTimePicker4")->setDate(yearFrom);
    picker("DateTimePicker5")->setDate(yearTo);
    QPushButton* memberTotal = button("Button4");
    note("计算, one member over a year", "full scan",
         driver.untilLastBox([&] { memberTotal->click(); }), bMember);
    QPushButton* settle = button("Button17");
    note("结算, one member over a year", "full scan", driver.untilLastBox([&] { settle->click(); }),
         bSettle);
    // Clicked untimed, so that only the audit button's click is measured next.
    button("Button12")->click();
    QPushButton* audit = button("Button14");
    const qint64 peak = PeakMemory::peakBytes();
    // Export before the audit empties the ledger, import into the empty
    // ledger after it; both after the peak memory is taken, as they hold the
    // whole file.
    QString exportFile;
    double qExport = 0;
    if (!onServer) {
        exportFile = folder + QStringLiteral("/quillmere.csv");
        // Timed directly on the window's ledger service, which is found by object name, not
        // through a control.
        LedgerService& ledger = *form->findChild<LedgerService*>(QStringLiteral("LedgerService"));
        QElapsedTimer timer;
        timer.start();
        ledger.exportCsv({}, exportFile);
        qExport = double(timer.nsecsElapsed()) / 1e6;
    }
    // The audit runs after the export, which must still see the whole ledger, and before the
    // import, which needs the emptied ledger.
    note("audit, whole ledger", "full scan", driver.untilLastBox([&] { audit->click(); }), bAudit);
    if (!onServer) {
        LedgerService& ledger = *form->findChild<LedgerService*>(QStringLiteral("LedgerService"));
        // Noted only after the audit, so the audit comes before both CSV lines in the list.
        note("CSV export, whole ledger", "full scan", qExport, bExport);
        QElapsedTimer timer;
        timer.start();
        // As the window does it: the preview, then the import.
        ExpenseCsv::readFile(exportFile);
        ledger.importCsv(exportFile);
        note("CSV import into the empty ledger", "full scan",
             double(timer.nsecsElapsed()) / 1e6, bImport);
    }
    // ratio is window time over baseline time: 30 ms against 10 ms gives 3.00. A baseline of 0
    // gives 0 instead of a division by zero.
    QJsonArray list;
    for (const Measure& m : measures) {
        list.append(QJsonObject{{"operation", m.operation},
                                {"kind", m.kind},
                                {"quillmere_ms", m.quillmere},
                                {"baseline_ms", m.baseline},
                                {"ratio", m.baseline > 0 ? m.quillmere / m.baseline : 0.0}});
    }
    // Byte counts go in as doubles, the only number type QJsonValue holds.
    return QJsonObject{{"rows", rows},
                       {"backend", backend},
                       {"operations", list},
                       {"peak_memory_bytes", double(peak)},
                       {"idle_core_percent", idlePercent},
                       {"database_bytes", double(dataBytes)},
                       {"errors", QJsonArray::fromStringList(driver.errors())}};
}

// Prints one child's result as a table. The rows column repeats the ledger size on every line.
void printTable(const QJsonObject& size) {
    const int rows = size["rows"].toInt();
    const bool onServer = size["backend"].toString() == QLatin1String("pg");
    std::printf("\n%s, %d rows:\n",
                onServer ? "PostgreSQL (reads through libpq, writes through psqlODBC)"
                         : "embedded SQLite file",
                rows);
    std::printf("%-40s %9s %14s %13s %7s\n", "operation", "rows", "Quillmere ms", "baseline ms",
                "ratio");
    for (const QJsonValue& value : size["operations"].toArray()) {
        const QJsonObject op = value.toObject();
        std::printf("%-40s %9d %14.1f %13.1f %7.2f\n", qPrintable(op["operation"].toString()), rows,
                    op["quillmere_ms"].toDouble(), op["baseline_ms"].toDouble(),
                    op["ratio"].toDouble());
    }
    // Both sizes are in MiB. A 150 MiB peak against a 100 MiB file prints a ratio of 1.50, and a
    // size of 0 prints a ratio of 0.
    const double peak = size["peak_memory_bytes"].toDouble() / 1048576.0;
    const double file = size["database_bytes"].toDouble() / 1048576.0;
    std::printf("peak memory %.1f MiB, %s %.1f MiB, ratio %.2f\n", peak,
                onServer ? "ledger table on the server" : "database file", file,
                file > 0 ? peak / file : 0.0);
    std::printf("idle window, %d s after the gate: %.2f %% of one core\n", idleSeconds,
                size["idle_core_percent"].toDouble());
    // Error boxes the driver collected during the run are printed after the table.
    for (const QJsonValue& error : size["errors"].toArray())
        std::printf("ERROR BOX: %s\n", qPrintable(error.toString()));
}

} // namespace

int main(int argc, char* argv[]) {
    // Uses the offscreen platform unless the caller chose one, so the bench runs without a
    // display. Children inherit the variable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Drops the program name; both the parent's options and a child's four arguments are read from
    // this list.
    QStringList arguments = QCoreApplication::arguments().mid(1);

    // One size per child process, so that each size's peak memory is its own.
    // One size and backend per child process, so that its peak memory is its own.
    if (arguments.size() == 4 && arguments[0] == QLatin1String("--child")) {
        // Runs one size on one backend and prints the JSON as one compact line after "RESULT ",
        // the marker the parent searches its output for.
        try {
            const QJsonObject result = runOneSize(arguments[1].toInt(), arguments[2], arguments[3]);
            std::printf("RESULT %s\n",
                        QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
            return 0;
        } catch (const std::exception& error) {
            // Any exception ends the child with exit code 1, and the parent reports that as a
            // failed run.
            std::fprintf(stderr, "quillmere-bench: %s\n", error.what());
            return 1;
        }
    }

    QString jsonFile;
    QList<int> sizes;
    QStringList backends{QStringLiteral("sqlite")};
    // Options are read left to right. --json or --backend as the last argument has no value, falls
    // through to the size check and is refused there as not a ledger size.
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--json") && i + 1 < arguments.size()) {
            jsonFile = arguments[++i];
        } else if (arguments[i] == QLatin1String("--backend") && i + 1 < arguments.size()) {
            const QString backend = arguments[++i];
            if (backend == QLatin1String("both")) {
                backends = {QStringLiteral("sqlite"), QStringLiteral("pg")};
            } else if (backend == QLatin1String("sqlite") || backend == QLatin1String("pg")) {
                backends = {backend};
            } else {
                std::fprintf(stderr, "quillmere-bench: not a backend: %s (sqlite, pg or both)\n",
                             qPrintable(backend));
                return 2;
            }
        } else if (arguments[i] == QLatin1String("--help")) {
            std::printf(
                "usage: quillmere-bench [--backend sqlite|pg|both] [--json FILE] [ROWS ...]\n"
                "Default sizes: 10000 100000 1000000 rows.\n"
                "  --backend  Where the ledger lives: the embedded SQLite file (the\n"
                "             default), a private PostgreSQL server the bench starts\n"
                "             and stops itself, or both, one after the other.\n"
                "  --json     Also write every figure to FILE.\n"
                "  --version  Show the version.\n");
            return 0;
        } else if (arguments[i] == QLatin1String("--version")) {
            std::printf("quillmere-bench %s\n", Version::text);
            return 0;
        } else {
            bool ok = false;
            const int rows = arguments[i].toInt(&ok);
            // Sizes under 10 or not a number are refused. Repeated sizes are kept and run in the
            // order given.
            if (!ok || rows < 10) {
                std::fprintf(stderr, "quillmere-bench: not a ledger size: %s\n",
                             qPrintable(arguments[i]));
                return 2;
            }
            sizes << rows;
        }
    }
    // Runs the three default sizes when none is given.
    if (sizes.isEmpty())
        sizes = {10000, 100000, 1000000};

    // The server is stopped however the bench ends: by returning from here,
    // on an error, or on Ctrl-C.
    Interruption::install();
    std::optional<PgServer> server;
    if (backends.contains(QLatin1String("pg"))) {
        try {
            // Starts one private server for every size. Its address goes into this process's
            // environment, which each child inherits.
            server.emplace();
            server->address().exportToEnvironment();
            std::printf("PostgreSQL %s on %s:%s, a private server for this run\n",
                        qPrintable(server->version()), qPrintable(server->address().host),
                        qPrintable(server->address().port));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "quillmere-bench: cannot start PostgreSQL: %s\n", error.what());
            return 1;
        }
    }

    QJsonArray all;
    for (int rows : sizes) {
        // Peak memory of each backend for this size, so the server-over-embedded ratio can be
        // printed once both have run.
        QHash<QString, double> peakOf;
        for (const QString& backend : backends) {
            if (Interruption::requested())
                return Interruption::exitCode();
            // QTemporaryDir removes the folder when this iteration ends, which is after the child
            // has finished.
            QTemporaryDir folder;
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--child"), QString::number(rows), backend, folder.path()});
            // The interruption handler gets the child's pid so a Ctrl-C can stop it. A request
            // that arrived before watch is caught by the check right after and ends the child.
            Interruption::watch(child.processId());
            if (Interruption::requested())
                child.terminate();
            // Waits with no time limit, then watch(0) clears the pid so that a later interruption
            // does not target a finished process.
            child.waitForFinished(-1);
            Interruption::watch(0);
            if (Interruption::requested())
                return Interruption::exitCode();
            const QByteArray out = child.readAllStandardOutput();
            // The result follows "RESULT " in the child's standard output, and anything printed
            // before it is skipped; the 7 is the marker's length.
            const qsizetype at = out.indexOf("RESULT ");
            if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || at < 0) {
                std::fprintf(stderr, "quillmere-bench: the run with %d rows on %s failed\n", rows,
                             qPrintable(backend));
                return 1;
            }
            const QJsonObject result = QJsonDocument::fromJson(out.mid(at + 7)).object();
            printTable(result);
            peakOf[backend] = result["peak_memory_bytes"].toDouble();
            all.append(result);
        }
        // Printed only when both backends ran for this size and the embedded peak is above 0. For
        // example, 300 MiB on the server against 200 MiB embedded prints 1.50.
        if (peakOf.value(QStringLiteral("sqlite")) > 0 && peakOf.contains(QStringLiteral("pg")))
            std::printf("peak memory on the server / on the embedded file: %.2f\n",
                        peakOf[QStringLiteral("pg")] / peakOf[QStringLiteral("sqlite")]);
        // Flushes so that each size's tables appear before the next child starts, even when
        // standard output is a pipe.
        std::fflush(stdout);
    }
    if (!jsonFile.isEmpty()) {
        try {
            // Reached only when every run succeeded, since a failure returns earlier; the JSON
            // then lists every size under "sizes".
            AtomicFile::write(jsonFile, QJsonDocument(QJsonObject{{"sizes", all}}).toJson());
        } catch (const QuillError& error) {
            std::fprintf(stderr, "quillmere-bench: %s\n", qPrintable(error.message()));
            return 1;
        }
    }
    return 0;
}
