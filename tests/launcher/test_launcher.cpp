/*
 * Starts the launcher programs as child processes and checks what a user would see. start() sets
 * an environment that runs the program offscreen with the window probe loaded. It waits for the
 * program to end, then turns the probe's log into lists of boxes and windows. Tests call qputenv
 * on FERNCASK_HOME before starting, because the child's environment is copied from this process at
 * start.
 */
#include "TestInstall.h"

#include "app/Branding.h"
#include "app/Version.h"
#include "core/PasswordHash.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Started {
    int exitCode = -1;
    QString out;
    QString err;
    QList<QStringList> boxes;   // caption, icon, text
    QList<QStringList> windows; // caption, icon sizes
};

// Runs a program offscreen with the window probe, which answers each box and
// closes the main window once it shows.
Started start(const QString& program, const QStringList& arguments) {
    QTemporaryDir tmp;
    // The log lives inside tmp, so it must be read before start() returns and tmp removes it.
    const QString log = tmp.path() + QStringLiteral("/probe.log");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(PROBE_PLUGIN_PATH));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"),
                       QStringLiteral("quillmereprobe:") + log);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A program that hangs is killed after 120 s, and the second wait collects it so its status
    // can be read.
    if (!process.waitForFinished(120000))
        process.kill();
    process.waitForFinished();
    Started started;
    // A crash or a kill is reported as -1 instead of whatever exitCode() holds.
    started.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    started.out = QString::fromUtf8(process.readAllStandardOutput());
    started.err = QString::fromUtf8(process.readAllStandardError());
    QFile file(log);
    if (file.open(QIODevice::ReadOnly)) {
        // The log ends with a line break, so the last piece is empty, its kind is empty and it is
        // dropped. For example, the fields box, T, information and a\nb become the box {T,
        // information, a, line break, b}.
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            QStringList fields = line.split(QLatin1Char('\t'));
            const QString kind = fields.takeFirst();
            for (QString& field : fields)
                field.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            if (kind == QLatin1String("box"))
                started.boxes << fields;
            else if (kind == QLatin1String("window"))
                started.windows << fields;
        }
    }
    return started;
}

Started startQuillmere(const QStringList& arguments = {}) {
    return start(QStringLiteral(QUILLMERE_START_PROGRAM), arguments);
}

void verifyWindowShown(const Started& started) {
    QVERIFY2(started.exitCode == 0, qPrintable(started.err));
    // There must be exactly one window line, because the probe closes the main window the first
    // time it sees it.
    QCOMPARE(started.windows.size(), 1);
    QCOMPARE(started.windows[0].value(0), Branding::windowCaption());
    // The window icon must offer these five widths, in this order.
    QCOMPARE(started.windows[0].value(1), QStringLiteral("16,32,48,128,256"));
}

} // namespace

class TestLauncher : public QObject {
    Q_OBJECT

private slots:
    // The first start makes the install folder and says the code once, in a
    // box, before the window; the next start goes straight to the window.
    void firstStartTellsTheCodeOnce_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("code");
        // With no arguments the first start gives the code 1234; with --code it gives the chosen
        // one.
        QTest::newRow("starting code") << QStringList() << "1234";
        QTest::newRow("code chosen") << QStringList{"--code", "8642", "--people", "4"} << "8642";
    }
    void firstStartTellsTheCodeOnce() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, code);
        TestInstall odbcSetting; // for its empty ODBC environment
        QTemporaryDir tmp;
        // The home folder does not exist yet; the first start must create it.
        const QString home = tmp.path() + QStringLiteral("/ferncask");
        qputenv("FERNCASK_HOME", home.toUtf8());

        const Started first = startQuillmere(arguments);
        verifyWindowShown(first);
        QCOMPARE(first.boxes.size(), 1);
        QCOMPARE(first.boxes[0].value(0), Branding::applicationTitle);
        QCOMPARE(first.boxes[0].value(1), QStringLiteral("information"));
        const QString text = first.boxes[0].value(2);
        // The code must end its line, and the text must also hold both quoted names and the home
        // path.
        QVERIFY2(text.contains(QStringLiteral("初始授权码：") + code + QLatin1Char('\n')),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("“设置成员”")) &&
                     text.contains(QStringLiteral("“修改密码”")),
                 qPrintable(text));
        QVERIFY2(text.contains(home), qPrintable(text));
        QVERIFY(QFileInfo::exists(home + QStringLiteral("/dateinfo.db")));
        QVERIFY(QFileInfo::exists(home + QStringLiteral("/music/music.mid")));

        // This start uses the same home and no arguments, so it reuses the first install and must
        // show no box.
        const Started second = startQuillmere();
        verifyWindowShown(second);
        // value(0) gives an empty list when there is no box, so the failure message can always be
        // built.
        QVERIFY2(second.boxes.isEmpty(), qPrintable(second.boxes.value(0).join(QLatin1Char('|'))));
    }

    // A ledger that is there already, on either backend, opens without a box
    // and keeps its code.
    void existingLedgerOpensWithoutBox_data() { TestInstall::addBackendRows(); }
    void existingLedgerOpensWithoutBox() {
        QFETCH(QString, backend);
        TestInstall install(backend, {QStringLiteral("张三")}, QStringLiteral("2468"));
        // --code 1111 is passed on purpose: the stored hash must still match 2468, which shows the
        // existing ledger keeps its code.
        const Started started = startQuillmere({QStringLiteral("--code"), QStringLiteral("1111")});
        verifyWindowShown(started);
        QVERIFY(started.boxes.isEmpty());
        QVERIFY(PasswordHash::matches(
            install.scalar(QStringLiteral("select mima from mima")).toString(),
            QStringLiteral("2468")));
    }

    // A setup that fails shows its own message, and no window opens.
    void failedSetupStopsWithItsMessage() {
        TestInstall odbcSetting;
        QTemporaryDir tmp;
        const QString home = tmp.path() + QStringLiteral("/ferncask");
        qputenv("FERNCASK_HOME", home.toUtf8());
        // Zero people is outside the accepted 1 to 99, so setup fails.
        const Started started = startQuillmere({QStringLiteral("--people"), QStringLiteral("0")});
        QCOMPARE(started.exitCode, 1);
        QVERIFY(started.windows.isEmpty());
        QCOMPARE(started.boxes.size(), 1);
        QCOMPARE(started.boxes[0].value(1), QStringLiteral("critical"));
        QVERIFY2(started.boxes[0].value(2).contains(QStringLiteral("1 to 99")),
                 qPrintable(started.boxes[0].value(2)));
        // The failed setup must leave no home folder behind.
        QVERIFY(!QFileInfo::exists(home));
    }

    // --version and --help answer in a terminal without a display: with the
    // X11 platform and no X server, making a window would end the program.
    void versionAndHelpNeedNoDisplay_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        const QList<std::pair<QString, QString>> programs{
            {QStringLiteral(QUILLMERE_PROGRAM), QStringLiteral("quillmere")},
            {QStringLiteral(QUILLMERE_START_PROGRAM), QStringLiteral("quillmere-start")},
            {QStringLiteral(QUILLMERE_SETUP_PROGRAM), QStringLiteral("quillmere-setup")}};
        for (const auto& [program, name] : programs)
            QTest::newRow(qPrintable(name)) << program << name;
    }
    void versionAndHelpNeedNoDisplay() {
        QFETCH(QString, program);
        QFETCH(QString, name);
        QTemporaryDir tmp;
        qputenv("FERNCASK_HOME", (tmp.path() + QStringLiteral("/ferncask")).toUtf8());
        const auto run = [&](const QString& option) {
            QProcess process;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            // No server can be reached at this display, so opening one would end the program.
            environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":none"));
            process.setProcessEnvironment(environment);
            process.start(program, {option});
            process.waitForFinished(60000);
            // readAll reads the current read channel, which is standard output by default.
            return std::pair{process.exitCode(), QString::fromUtf8(process.readAll())};
        };
        const auto [versionExit, version] = run(QStringLiteral("--version"));
        QCOMPARE(versionExit, 0);
        QCOMPARE(version,
                 name + QLatin1Char(' ') + QLatin1String(Version::text) + QLatin1Char('\n'));
        const auto [helpExit, help] = run(QStringLiteral("--help"));
        QCOMPARE(helpExit, 0);
        QVERIFY2(help.contains(QStringLiteral("Usage: ")) &&
                     help.contains(QStringLiteral("--version")),
                 qPrintable(help));
        // Neither option may create the home folder.
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/ferncask")));
    }
};

QTEST_GUILESS_MAIN(TestLauncher)
#include "test_launcher.moc"
