// Damaged and odd files in the install folder: the window and setup say
// what is wrong, never end without a message, and never write into a file
// they could not read.
#include "Find.h"
#include "InstallCheck.h"
#include "TestInstall.h"

#include "ledger/LedgerView.h"
#include "settlement/SettlementCentre.h"
#include "store/DataSource.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The start-up error of a window on the current install, or empty when it starts.
QString startupError() {
    try {
        MainWindow form;
    } catch (const QuillError& error) {
        return error.message();
    }
    return {};
}

} // namespace

class TestBadFiles : public QObject {
    Q_OBJECT

private slots:
    void damagedLedgerFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("said"); // part of what the window and setup say
        QTest::newRow("empty") << QByteArray() << QStringLiteral("is empty (0 bytes)");
        QTest::newRow("not SQLite") << QByteArray(8192, 'x') << QStringLiteral("not a database");
        QTest::newRow("text") << QByteArray("dateinfo\n") << QStringLiteral("not a database");
    }
    void damagedLedgerFile() {
        QFETCH(QByteArray, content);
        QFETCH(QString, said);
        TestInstall install;
        const QString ledger = install.path() + QStringLiteral("/dateinfo.db");
        QFile::remove(ledger + QStringLiteral("-wal"));
        QFile::remove(ledger + QStringLiteral("-shm"));
        writeBytes(ledger, content);

        const QString error = startupError();
        QVERIFY2(error.contains(said), qPrintable(error));
        QCOMPARE(bytesOf(ledger), content);

        const SetupRun run = runSetup({});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        QVERIFY2(run.err.contains(ledger), qPrintable(run.err));
        QCOMPARE(bytesOf(ledger), content);
        if (content.isEmpty())
            QCOMPARE(run.err.trimmed(),
                     QStringLiteral("quillmere-setup: ") + DataSource::emptyLedgerMessage(ledger));
    }

    // number.ini and the tune, empty or unreadable: setup writes them again;
    // before that the centre names the file.
    void emptyOrUnreadableFilesAreWrittenAgain_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("folder"); // a folder in the file's place
        QTest::newRow("empty number.ini") << QStringLiteral("number.ini") << false;
        QTest::newRow("empty tune") << QStringLiteral("music/music.mid") << false;
        QTest::newRow("number.ini a folder") << QStringLiteral("number.ini") << true;
    }
    void emptyOrUnreadableFilesAreWrittenAgain() {
        QFETCH(QString, file);
        QFETCH(bool, folder);
        TestInstall install(QStringLiteral("sqlite"), {QStringLiteral("张三")},
                            QStringLiteral("2468"));
        const QString path = install.path() + QLatin1Char('/') + file;
        QVERIFY(QFile::remove(path));
        if (folder)
            QVERIFY(QDir().mkdir(path));
        else
            writeBytes(path, {});

        if (file == QLatin1String("number.ini")) {
            MainWindow form;
            form.show();
            unlock(form, QStringLiteral("2468"));
            BoxAnswerer answerer;
            QTest::mouseClick(child<QPushButton>(&form, "Button6"), Qt::LeftButton);
            QVERIFY2(answerer.only().text.contains(path), qPrintable(answerer.only().text));
        } else {
            QVERIFY(!startupError().isEmpty());
        }

        const SetupRun run = runSetup({});
        if (folder) {
            // Not a file setup may replace: it says so and stops.
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(path), qPrintable(run.err));
            return;
        }
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("  changed: %1 (it was empty or unreadable; "
                                                 "written again)")
                                      .arg(path)),
                 qPrintable(run.out));
        QCOMPARE(installProblem(QStringLiteral("2468"), 3, {QStringLiteral("张三")}), QString());
    }
};

QTEST_MAIN(TestBadFiles)
#include "test_bad_files.moc"
