#include "TestInstall.h"

#include "exchange/ExpenseCsv.h"
#include "store/QuillError.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

const QString allColumns = QStringLiteral("name, datetime, money, something, info");

// The ledger's rows by record id, all texts joined.
QStringList ledgerTexts(TestInstall& install) {
    QSqlQuery q(install.db());
    if (!q.exec(QStringLiteral("select %1 from db order by idon").arg(allColumns)))
        qFatal("%s", qPrintable(q.lastError().text()));
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << q.value(c).toString();
        rows << cells.join(QStringLiteral("‖"));
    }
    return rows;
}

// Texts a spreadsheet or a parser could take for something else.
const QList<Expense> hostile{
    {"张三", "2026-11-02 10:00:00", "12.5", "买菜", "他说：\"好的\", 然后走了"},
    {"李四", "2026-11-03", "0.005", "交房租", "第一行\r\n第二行\n第三行"},
    {"=1+2", "2026-11-04 08:00:00", "3", "=HYPERLINK(\"x\")", "+86 138"},
    {"@王五", "2026-11-05", "999999999999.99", "-负数", "\t以制表符开头"},
    {"'已有引号", "2026-11-06", "1e2", "其他", "'"},
    {"😀emoji", "2026-11-07", "7", "充电话费", "\u200F\u05E9\u05DC\u05D5\u05DD RTL"},
    {"", "2026-11-08", " 8 ", "买米和菜", ""},
    {QString(50, QChar(u'名')), "2026-11-09", "9", QString(49, QChar(u'物')) + "😀",
     QString(50, QLatin1Char(','))},
};

QByteArray fileOf(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

} // namespace

class TestCsv : public QObject {
    Q_OBJECT

private slots:
    // Export then import into an empty ledger gives the same rows, whatever
    // the texts hold.
    void roundTrip_data() { TestInstall::addBackendRows(); }
    void roundTrip() {
        QFETCH(QString, backend);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("账本.csv"));
        QStringList exported;
        {
            TestInstall source(backend);
            for (const Expense& e : hostile)
                source.addExpense(e.name, e.dateTime, e.amount, e.item, e.remark);
            exported = ledgerTexts(source);
            LedgerStore store(DataSource::resolve());
            QCOMPARE(ExpenseCsv::exportTo(store, {}, path), qlonglong(hostile.size()));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF序号,姓名,日期,金额,购买物品,备注信息\r\n"));
        QVERIFY(bytes.contains("\r\n1,张三,2026-11-02 10:00:00,12.5,买菜,\"他说：\"\"好的\"\", 然后走了\"\r\n"));
        // Formulas are written as text, never as something a spreadsheet runs.
        QVERIFY(bytes.contains(",'=1+2,"));
        QVERIFY(bytes.contains(",\"'=HYPERLINK(\"\"x\"\")\",'+86 138\r\n"));
        QVERIFY(bytes.contains(",'\t以制表符开头\r\n"));
        QVERIFY(!bytes.contains(",=") && !bytes.contains(",+") && !bytes.contains(",@"));

        TestInstall target(backend);
        LedgerStore store(DataSource::resolve());
        const ExpenseCsv::Preview preview = ExpenseCsv::readFile(path);
        QCOMPARE(preview.fileProblem, QString());
        QCOMPARE(preview.bad.size(), 0);
        QCOMPARE(ExpenseCsv::importInto(store, preview), qlonglong(hostile.size()));
        QCOMPARE(ledgerTexts(target), exported);
    }

    // A file that cannot be stored whole stores nothing and says why, line by line.
    void badFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fileProblem");
        QTest::addColumn<QStringList>("badLines");
        QTest::addColumn<int>("good");
        const QString head = QStringLiteral("序号,姓名,日期,金额,购买物品,备注信息");
        const QString row = QStringLiteral("1,张三,2026-11-02,12.5,买菜,");
        QTest::newRow("wrong header")
            << fileOf({"序号,姓名,日期,金额,物品,备注信息", row}) << QStringLiteral(
                   "第 1 行：表头应为“序号,姓名,日期,金额,购买物品,备注信息”或“姓名,日期,金额,购买物品,备注信息”")
            << QStringList() << 0;
        QTest::newRow("bad amount on line 7")
            << fileOf({head, row, row, row, row, row, "6,张三,2026-11-02,12.5元,买菜,", row})
            << QString()
            << QStringList{"第 7 行：金额“12.5元”无效！请输入0到999999999999.99之间的金额，最多15位有效数字！"}
            << 6;
        QTest::newRow("51-character name")
            << fileOf({head, "1," + QString(51, QChar(u'名')) + ",2026-11-02,1,买菜,"})
            << QString() << QStringList{"第 2 行：姓名超过 50 个字符"} << 0;
        QTest::newRow("date the pickers refuse")
            << fileOf({head, "1,张三,2026-02-30,1,买菜,", "2,张三,11/02/2026,1,买菜,"})
            << QString()
            << QStringList{"第 2 行：日期“2026-02-30”无效，应为 yyyy-MM-dd 或 yyyy-MM-dd HH:mm:ss",
                           "第 3 行：日期“11/02/2026”无效，应为 yyyy-MM-dd 或 yyyy-MM-dd HH:mm:ss"}
            << 0;
        QTest::newRow("a field too few, a line further down")
            << fileOf({head, "1,张三,\"多行\n备注\",2026-11-02,1", row})
            << QString() << QStringList{"第 2 行：有 5 个字段，应为 6 个"} << 1;
        QTest::newRow("truncated quote")
            << QByteArray("序号,姓名,日期,金额,购买物品,备注信息\r\n1,张三,2026-11-02,1,买菜,\"没有结束")
            << QStringLiteral("第 2 行：引号没有结束，文件可能不完整") << QStringList() << 0;
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("文件是空的，没有表头也没有记录")
                                    << QStringList() << 0;
        QTest::newRow("header only") << fileOf({head}) << QStringLiteral("文件只有表头，没有记录")
                                     << QStringList() << 0;
        // Not errors: the other header, and a file from a Chinese spreadsheet
        // saved as GB18030.
        QTest::newRow("without 序号")
            << fileOf({"姓名,日期,金额,购买物品,备注信息", "张三,2026-11-02,1,买菜,"}) << QString()
            << QStringList() << 1;
        QStringEncoder gb18030("GB18030");
        QTest::newRow("GB18030 file")
            << QByteArray(gb18030(QStringLiteral("姓名,日期,金额,购买物品,备注信息\r\n张三,2026-11-02,1,买菜,水果\r\n")))
            << QString() << QStringList() << 1;
    }
    void badFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fileProblem);
        QFETCH(QStringList, badLines);
        QFETCH(int, good);
        const ExpenseCsv::Preview preview = ExpenseCsv::read(bytes);
        QCOMPARE(preview.fileProblem, fileProblem);
        QStringList bad;
        for (const ExpenseCsv::BadLine& line : preview.bad)
            bad << ExpenseCsv::lineText(line);
        QCOMPARE(bad, badLines);
        QCOMPARE(preview.goodCount(), good);
        if (QTest::currentDataTag() == QLatin1String("GB18030 file"))
            QCOMPARE(preview.expense(0).remark, QStringLiteral("水果"));

        TestInstall install;
        LedgerStore store(DataSource::resolve());
        if (preview.acceptable()) {
            QCOMPARE(ExpenseCsv::importInto(store, preview), qlonglong(good));
            QCOMPARE(install.ledgerCount(), good);
        } else {
            QVERIFY_THROWS_EXCEPTION(QuillError, ExpenseCsv::importInto(store, preview));
            QCOMPARE(install.ledgerCount(), 0);
        }
    }

    // A file that cannot be read at all is named with the reason.
    void unreadableFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("没有.csv") << QStringLiteral("文件不存在");
        QTest::newRow("a folder") << QStringLiteral("文件夹.csv")
                                  << QStringLiteral("这是一个文件夹，不是文件");
        if (::geteuid() != 0) // root reads whatever the permissions say
            QTest::newRow("no permission") << QStringLiteral("锁着.csv")
                                           << QStringLiteral("没有读取权限");
    }
    void unreadableFiles() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QDir(folder.path()).mkdir(QStringLiteral("文件夹.csv"));
        QFile locked(folder.filePath(QStringLiteral("锁着.csv")));
        QVERIFY(locked.open(QIODevice::WriteOnly));
        locked.close();
        locked.setPermissions(QFileDevice::WriteOwner);
        const QString path = folder.filePath(name);
        const ExpenseCsv::Preview preview = ExpenseCsv::readFile(path);
        QCOMPARE(preview.fileProblem, QStringLiteral("无法读取文件 %1：%2").arg(path, reason));
        QVERIFY(!preview.acceptable());
    }

    // A cancelled export leaves no file; a cancelled import stores nothing.
    void cancelled_data() { TestInstall::addBackendRows(); }
    void cancelled() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        install.addManyExpenses(5000);
        LedgerStore store(DataSource::resolve());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        const auto stop = [](qint64, qint64) { return false; };
        QCOMPARE(ExpenseCsv::exportTo(store, {}, path, stop), std::nullopt);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

        QVERIFY(ExpenseCsv::exportTo(store, {}, path));
        const ExpenseCsv::Preview preview = ExpenseCsv::readFile(path);
        QCOMPARE(preview.goodCount(), 5000);
        int calls = 0;
        const auto stopLater = [&](qint64, qint64) { return ++calls < 2; };
        QCOMPARE(ExpenseCsv::importInto(store, preview, stopLater), std::nullopt);
        QCOMPARE(install.ledgerCount(), 5000);
    }
};

QTEST_MAIN(TestCsv)
#include "test_csv.moc"
