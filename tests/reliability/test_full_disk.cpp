// A full disk under the window and under setup: nothing is said to have
// worked that did not, no file is left empty or half written, and once
// there is room again everything works.
#include "Find.h"
#include "InstallCheck.h"
#include "TestInstall.h"

#include "app/DBGrid.h"
#include "ledger/LedgerView.h"
#include "settlement/SettlementCentre.h"
#include "settlement/SettlementRules.h"
#include "store/Installer.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace {

// A file system of a few hundred kilobytes of its own (a tmpfs, which
// needs root), that the test fills to the last byte.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes) {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
        if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0,
                    options.constData()) == 0)
            mounted = true;
        else
            why = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk() {
        if (mounted)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }

    bool isMounted() const { return mounted; }
    const QString& error() const { return why; }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    // Takes every free byte, then gives `room` bytes back.
    void fill(qint64 room = 0) {
        QFile filler(path(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Append));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        QFile::resize(filler.fileName(), std::max<qint64>(0, filler.size() - room));
    }
    void makeRoom() { QFile::remove(path(QStringLiteral("filler"))); }

private:
    QTemporaryDir dir;
    bool mounted = false;
    QString why;
};

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

const QString code = QStringLiteral("8642");
const QStringList members{QStringLiteral("张三"), QStringLiteral("李四")};

QStringList setupArguments() {
    QStringList arguments{QStringLiteral("--code"), code, QStringLiteral("--people"),
                          QStringLiteral("4")};
    for (const QString& member : members)
        arguments << QStringLiteral("--member") << member;
    return arguments;
}

} // namespace

class TestFullDisk : public QObject {
    Q_OBJECT

private slots:
    void headCountOnAFullDisk_data() { TestInstall::addBackendRows(); }
    void headCountOnAFullDisk() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        SmallDisk disk(512);
        if (!disk.isMounted())
            QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs here (%1); the full-disk "
                                            "cases need root")
                                 .arg(disk.error())));
        // The install folder on the small disk; the ledger there too, or on the server.
        const QString home = disk.path(QStringLiteral("ferncask"));
        qputenv("FERNCASK_HOME", home.toUtf8());
        Installer::run({});
        const QString headCount = home + QStringLiteral("/number.ini");

        MainWindow form;
        form.show();
        unlock(form);
        SettlementCentre& centre = *child<SettlementCentre>(&form, "Panel3");
        QTest::mouseClick(child<QPushButton>(&form, "Button6"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(&centre, "Edit4")->text(), QStringLiteral("3"));
        const QStringList before = QDir(home).entryList(QDir::Files | QDir::Hidden);

        disk.fill();
        child<QLineEdit>(&centre, "Edit4")->setText(QStringLiteral("4"));
        BoxAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(&centre, "Button18"), Qt::LeftButton);
        const BoxAnswerer::Box box = answerer.only();
        QCOMPARE(box.text,
                 SettlementRules::headCountNotSaved(headCount, QStringLiteral("磁盘空间不足")));
        QCOMPARE(box.text, QStringLiteral("人数没有保存：磁盘空间不足，无法写入 %1。"
                                          "原来的人数文件没有改变。")
                               .arg(headCount));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.title, QStringLiteral("Quillmere"));
        QCOMPARE(bytesOf(headCount), QByteArray("3\r\n"));
        QCOMPARE(QDir(home).entryList(QDir::Files | QDir::Hidden), before);
        // "A A" still divides by the count the file holds.
        QCOMPARE(child<QLineEdit>(&centre, "Edit4")->text(), QStringLiteral("4"));

        disk.makeRoom();
        answerer.clear();
        QTest::mouseClick(child<QPushButton>(&centre, "Button18"), Qt::LeftButton);
        QCOMPARE(answerer.only().text, QStringLiteral("您当前已经设置成4个人参与记账！"));
        QCOMPARE(bytesOf(headCount), QByteArray("4\r\n"));
    }

    // Setup on a disk with less and less room: each run either makes a whole
    // install or stops with a message and exit status 1, leaving no empty or
    // half-made file; a run with room again completes it.
    void setupOnAFullDisk() {
        TestInstall odbcSetting; // its empty ODBC environment: the embedded ledger
        int completed = 0;
        int refused = 0;
        QStringList failures;
        for (int room = 0; room <= 96 * 1024; room += 4096) {
            SmallDisk disk(512);
            if (!disk.isMounted())
                QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs here (%1); the "
                                                "full-disk cases need root")
                                     .arg(disk.error())));
            const QString home = disk.path(QStringLiteral("ferncask"));
            qputenv("FERNCASK_HOME", home.toUtf8());
            disk.fill(room);
            const SetupRun run = runSetup(setupArguments());
            QString problem;
            if (run.exitCode == 0) {
                ++completed;
            } else {
                ++refused;
                if (run.exitCode != 1 || !run.err.startsWith(QStringLiteral("quillmere-setup: ")))
                    problem = QStringLiteral("exit %1: %2").arg(run.exitCode).arg(run.err);
            }
            // Nothing empty, nothing half made: each file is whole or absent.
            for (const QString& name : QDir(home).entryList(QDir::Files | QDir::Hidden)) {
                if (name != QLatin1String("number.ini") && name != QLatin1String("dateinfo.db"))
                    problem += QStringLiteral(" left %1").arg(name);
                else if (QFileInfo(home + QLatin1Char('/') + name).size() == 0)
                    problem += QStringLiteral(" empty %1").arg(name);
            }
            if (QFileInfo(home + QStringLiteral("/music/music.mid")).size() == 0 &&
                QFileInfo::exists(home + QStringLiteral("/music/music.mid")))
                problem += QStringLiteral(" empty music.mid");
            if (problem.isEmpty()) {
                // With room again, a run completes whatever was missing.
                disk.makeRoom();
                const SetupRun again = runSetup(setupArguments());
                problem = again.exitCode == 0 ? installProblem(code, 4, members) : again.err;
            }
            if (!problem.isEmpty())
                failures << QStringLiteral("%1 bytes free: %2").arg(room).arg(problem);
        }
        qInfo("setup on a full disk: %d runs stopped with a message, %d completed, %d failed",
              refused, completed, int(failures.size()));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QVERIFY(refused > 0);
    }
};

QTEST_MAIN(TestFullDisk)
#include "test_full_disk.moc"
