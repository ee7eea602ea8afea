/*
 * Tests the CSV export and import of the expense ledger, through ExpenseCsv and LedgerService, on
 * ledgers built by TestInstall. Helpers read the stored rows with plain SQL, build CRLF-ended
 * files and feed bytes to the import through a memory buffer, so each test can compare what went
 * out with what came back. Every test creates its TestInstall before the LedgerService that works
 * on it. Data functions ending in _data supply the rows that the slot of the same name runs once
 * each. Preview results from reading a file are checked against what the import reports and
 * against what it actually stores.
 */
#include "TestInstall.h"

#include "exchange/ExpenseCsv.h"
#include "ledger/Participants.h"
#include "service/LedgerService.h"
#include "core/QuillError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// The column order here is the order ledgerTexts reads the values by index, and the loop there
// counts exactly these five.
const QString allColumns = QStringLiteral("name, datetime, money, something, info");

// The ledger's rows by record id, all texts joined.
QStringList ledgerTexts(TestInstall& install) {
    // Ordering by idon makes the rows of two ledgers comparable one by one in record order.
    QSqlQuery q(install.db());
    // qFatal ends the whole test run rather than failing one check, since no comparison means
    // anything without the rows.
    if (!q.exec(QStringLiteral("select %1 from db order by idon").arg(allColumns)))
        qFatal("%s", qPrintable(q.lastError().text()));
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << q.value(c).toString();
        // Joining on ‖, which none of the hostile texts contains, keeps the five cells of a row
        // apart in one string.
        rows << cells.join(QStringLiteral("‖"));
    }
    return rows;
}

// Texts a spreadsheet or a parser could take for something else.
const QList<Expense> hostile{
    {"张三", "2026-11-02 10:00:00", "12.5", "买菜", "他说：\"好的\", 然后走了"},
    {"李四", "2026-11-03", "0.005", "交房租", "第一行,第二行;第三行"},
    {"=1+2", "2026-11-04 08:00:00", "3", "=HYPERLINK(\"x\")", "+86 138"},
    {"@王五", "2026-11-05", "999999999999.99", "-负数", "\t以制表符开头"},
    {"'已有引号", "2026-11-06", "100.", "其他", "'"},
    {"😀emoji", "2026-11-07", "7", "充电话费", "\u200F\u05E9\u05DC\u05D5\u05DD RTL"},
    {"", "2026-11-08", ".8", "买米和菜", "\t"},
    {QString(50, QChar(u'名')), "2026-11-09", "9", QString(49, QChar(u'物')) + "😀",
     QString(50, QLatin1Char(','))},
};

// Every line, the last included, ends in CRLF, so {"a", "b"} gives "a\r\nb\r\n". The bytes are
// UTF-8 without a byte order mark.
QByteArray fileOf(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Wraps the bytes in a QBuffer so the device overload of importCsv runs without a file on disk; an
// empty progress callback is the default.
ExpenseCsv::Imported importBytes(LedgerService& ledger, const QByteArray& bytes,
                                 const ExpenseCsv::Progress& progress = {}) {
    QBuffer buffer;
    buffer.setData(bytes);
    // The buffer must be opened for reading before importCsv gets it.
    buffer.open(QIODevice::ReadOnly);
    return ledger.importCsv(buffer, progress);
}

// "item|participants" of each ledger row, by record id, as the service reads them.
QStringList participantTexts(LedgerService& ledger) {
    QStringList rows;
    // The empty first argument selects every row. The lambda returns true after each row, as every
    // caller here does.
    ledger.forEachExpense({}, [&](const RecordedExpense& row) {
        rows << row.expense.item + QLatin1Char('|') +
                    ParticipantRules::text(row.expense.participants);
        return true;
    });
    return rows;
}

// A member whose name a spreadsheet would run as a formula and that holds a comma.
const QString formulaMember = QStringLiteral("-老,赵");

// How many of this process's descriptors are open on the file.
int descriptorsOn(const QString& file) {
    int count = 0;
    // The canonical path resolves symbolic links, so it compares equal to the targets of the links
    // in /proc/self/fd, which is only present on Linux.
    const QString target = QFileInfo(file).canonicalFilePath();
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        count += fd.symLinkTarget() == target;
    return count;
}

} // namespace

// Each private slot is a test; a slot with a _data twin runs once per row added there.
class TestCsv : public QObject {
    Q_OBJECT

private slots:
    // Export then import into an empty ledger gives the same rows, whatever
    // the texts hold.
    void roundTrip_data() { TestInstall::addBackendRows(); }
    // The source ledger and its service live in an inner scope, so they are gone before the empty
    // target ledger is made. The export file has a Chinese name so that a non-ASCII path is used.
    void roundTrip() {
        QFETCH(QString, backend);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("账本.csv"));
        QStringList exported;
        {
            TestInstall source(backend);
            for (const Expense& e : hostile)
                source.addExpense(e.name, e.dateTime, e.amount, e.item, e.remark);
            // The expected rows are read straight from the database before the export, so the
            // final comparison does not rely on the CSV code.
            exported = ledgerTexts(source);
            LedgerService ledger;
            // With a path, exportCsv returns the number of rows written.
            QCOMPARE(ledger.exportCsv({}, path), qlonglong(hostile.size()));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file begins with the UTF-8 byte order mark and a seven-column header whose last
        // column is 分摊, ended by CRLF.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF序号,姓名,日期,金额,购买物品,备注信息,分摊\r\n"));
        // The first field is the sequence number. The remark holds a comma and quotes, so it is
        // quoted and its inner quotes are doubled. The empty 分摊 field leaves a trailing comma.
        QVERIFY(bytes.contains("\r\n1,张三,2026-11-02 10:00:00,12.5,买菜,\"他说：\"\"好的\"\", 然后走了\",\r\n"));
        // Formulas are written as text, never as something a spreadsheet runs.
        QVERIFY(bytes.contains(",'=1+2,"));
        // The guard apostrophe goes first and quoting wraps the guarded text, as the quote inside
        // =HYPERLINK needs it.
        QVERIFY(bytes.contains(",\"'=HYPERLINK(\"\"x\"\")\",'+86 138,\r\n"));
        QVERIFY(bytes.contains(",'\t以制表符开头,\r\n"));
        QVERIFY(bytes.contains(",\"第一行,第二行;第三行\",\r\n"));
        // No field starts with =, + or @ once written.
        QVERIFY(!bytes.contains(",=") && !bytes.contains(",+") && !bytes.contains(",@"));

        TestInstall target(backend);
        LedgerService ledger;
        // readFile returns an optional that is only empty when a progress callback stops it, and
        // none is given here, so it is dereferenced at once.
        const ExpenseCsv::Preview preview = *ExpenseCsv::readFile(path);
        QCOMPARE(preview.fileProblem, QString());
        QCOMPARE(preview.bad.size(), 0);
        QCOMPARE(preview.goodCount(), qlonglong(hostile.size()));
        const ExpenseCsv::Imported imported = ledger.importCsv(path);
        QCOMPARE(imported.added, qlonglong(hostile.size()));
        // Equality shows that the guard apostrophes are taken off on import, while a text that
        // already began with an apostrophe keeps it.
        QCOMPARE(ledgerTexts(target), exported);
    }

    // The export copies the stored bytes without decoding them; the file
    // must hold exactly what writing the rows read as texts gives, whatever
    // the cells hold, bytes that are not UTF-8 and NULL included.
    void exportKeepsTheTextsBytes_data() {
        // Each row is inserted as raw SQL, so a cell can hold bytes that no QString could produce.
        QTest::addColumn<QString>("cell"); // an SQL expression
        QTest::newRow("quotes and commas") << QStringLiteral("'他说:\"好\", 走了'");
        QTest::newRow("line ends") << QStringLiteral("'一' || char(13, 10) || '二' || char(10)");
        QTest::newRow("formula =") << QStringLiteral("'=SUM(A1)'");
        QTest::newRow("formula + with comma") << QStringLiteral("'+1,2'");
        QTest::newRow("formula -") << QStringLiteral("'-负'");
        QTest::newRow("formula @ with quote") << QStringLiteral("'@x\"'");
        QTest::newRow("tab first") << QStringLiteral("char(9) || '制表'");
        QTest::newRow("carriage return first") << QStringLiteral("char(13) || 'x'");
        QTest::newRow("apostrophe first") << QStringLiteral("'''引'");
        QTest::newRow("Chinese and emoji") << QStringLiteral("'买菜😀'");
        QTest::newRow("empty") << QStringLiteral("''");
        QTest::newRow("NULL") << QStringLiteral("null");
        // Casting a blob to text stores its bytes as TEXT as they are.
        QTest::newRow("byte order mark first") << QStringLiteral("cast(x'EFBBBF41' as text)");
        QTest::newRow("not UTF-8") << QStringLiteral("cast(x'C328E9' as text)");
        QTest::newRow("not UTF-8 after =") << QStringLiteral("cast(x'3DFF2C22' as text)");
        QTest::newRow("encoded surrogate") << QStringLiteral("cast(x'EDA080' as text)");
        QTest::newRow("overlong") << QStringLiteral("cast(x'C0AF' as text)");
        QTest::newRow("noncharacter") << QStringLiteral("cast(x'EFBFBE' as text)");
        QTest::newRow("NUL inside") << QStringLiteral("cast(x'410042' as text)");
    }
    void exportKeepsTheTextsBytes() {
        QFETCH(QString, cell);
        TestInstall install;
        QSqlQuery q(install.db());
        // The same expression fills all five columns of the first row.
        QVERIFY2(q.exec(QStringLiteral("insert into db (%1) values (%2, %2, %2, %2, %2)")
                            .arg(allColumns, cell)),
                 qPrintable(q.lastError().text()));
        // The second row has a normal name, date and amount and carries the cell only as the item,
        // so a valid-looking row is exported with it.
        QVERIFY(q.exec(QStringLiteral("insert into db (%1) values ('张三', '2026-11-02', '1', "
                                      "%2, '')")
                           .arg(allColumns, cell)));
        LedgerService ledger;
        QList<RecordedExpense> rows;
        ledger.forEachExpense({}, [&](const RecordedExpense& row) {
            rows << row;
            return true;
        });
        // Both rows must be visited, whatever the cells hold, or the expected text would be built
        // from fewer rows.
        QCOMPARE(rows.size(), 2);
        // Without a path the export is returned in memory as bytes and a row count.
        const std::optional<ExpenseCsv::Exported> exported = ledger.exportCsv({});
        QVERIFY(exported);
        QCOMPARE(exported->rows, 2);
        // The expected bytes are what ExpenseCsv::text writes for the rows as the service reads
        // them, so the export must not decode and re-encode the stored bytes.
        QCOMPARE(exported->bytes, ExpenseCsv::text(rows));
    }

    // Every form of 分摊 goes out and comes back as it was; the column is
    // guarded and quoted as the other texts are.
    void participantsRoundTrip_data() { TestInstall::addBackendRows(); }
    void participantsRoundTrip() {
        QFETCH(QString, backend);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("分摊.csv"));
        // Only used on texts known to be valid, so the participants optional is dereferenced
        // without a check.
        const auto participants = [](const QString& text) {
            return *ParticipantRules::fromText(text).participants;
        };
        QStringList exported;
        {
            TestInstall source(backend);
            LedgerService ledger;
            // The member is added before any expense names it in its 分摊.
            ledger.addMember(formulaMember);
            const QList<Expense> rows{
                {"张三", "2026-11-02", "30", "买菜", "", {}},
                {"李四", "2026-11-03", "10", "水果", "", participants("张三;李四")},
                {"王五", "2026-11-04", "9", "交网费", "", participants("张三:2;王五:1.5")},
                {"张三", "2026-11-05", "20", "交房租", "", participants("张三=12.30;李四=7.70")},
                {"李四", "2026-11-06", "5", "其他", "", participants(formulaMember + ";张三")}};
            for (const Expense& row : rows)
                ledger.addExpense(row);
            // The three forms are plain names, shares after ":" and amounts after "=".
            exported = participantTexts(ledger);
            QCOMPARE(exported, (QStringList{"买菜|", "水果|张三;李四", "交网费|张三:2;王五:1.5",
                                            "交房租|张三=12.30;李四=7.70",
                                            "其他|" + formulaMember + ";张三"}));
            QCOMPARE(ledger.exportCsv({}, path), qlonglong(rows.size()));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // An empty remark and an empty 分摊 give two adjacent commas before the line end.
        QVERIFY(bytes.contains(",买菜,,\r\n"));
        QVERIFY(bytes.contains(",交网费,,张三:2;王五:1.5\r\n"));
        // The 分摊 field holds a comma, so it is quoted, and the leading "-" of the member name gets
        // the guard apostrophe inside the quotes. On failure the file is printed.
        QVERIFY2(bytes.contains(",其他,,\"'-老,赵;张三\"\r\n"), bytes.constData());

        TestInstall target(backend);
        LedgerService ledger;
        // The target ledger needs the same member, or the import would refuse that 分摊 as naming a
        // non-member.
        ledger.addMember(formulaMember);
        // Member names are passed with an empty progress callback, so the preview checks 分摊 names
        // as the import does.
        QVERIFY(ExpenseCsv::readFile(path, {}, ledger.memberNames())->acceptable());
        QCOMPARE(ledger.importCsv(path).added, 5);
        QCOMPARE(participantTexts(ledger), exported);
    }

    // A 分摊 that cannot be stored refuses the whole file, naming its line;
    // the preview given the members says the same as the import.
    void badParticipants_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("participants");
        QTest::addColumn<QString>("reason");
        QTest::newRow("mixed forms")
            << "10" << "张三:2;李四" << "分摊“张三:2;李四”有误：分摊方式不能混用：“张三:2”与“李四”";
        QTest::newRow("not a member")
            << "10" << "张三;赵六" << "分摊“张三;赵六”有误：赵六 不是成员";
        QTest::newRow("named twice")
            << "10" << "张三;张三" << "分摊“张三;张三”有误：张三 在分摊中出现了两次";
        QTest::newRow("share 0")
            << "10" << "张三:0;李四:1"
            << "分摊“张三:0;李四:1”有误：张三 的份数“0”不是大于 0、最多两位小数的数";
        QTest::newRow("no name") << "10" << ":2;李四:1" << "分摊“:2;李四:1”有误：分摊“:2”没有姓名";
        QTest::newRow("amounts not adding up")
            << "20" << "张三=12.30;李四=7.00"
            << "分摊“张三=12.30;李四=7.00”有误：分摊金额合计 19.30，与金额 20.00 不符";
    }
    void badParticipants() {
        QFETCH(QString, amount);
        QFETCH(QString, participants);
        QFETCH(QString, reason);
        const QByteArray bytes = fileOf({"序号,姓名,日期,金额,购买物品,备注信息,分摊",
                                         "1,张三,2026-11-02,12,买菜,,张三;李四",
                                         "2,李四,2026-11-03," + amount + ",水果,," + participants,
                                         "3,王五,2026-11-04,9,交网费,,王五=9"});
        TestInstall install;
        LedgerService ledger;
        // The preview is given the member names the import checks against, so both must reach the
        // same verdict.
        const ExpenseCsv::Preview preview = ExpenseCsv::read(bytes, ledger.memberNames());
        const ExpenseCsv::Imported imported = importBytes(ledger, bytes);
        // The preview and the check the import made itself are held to the same results.
        for (const ExpenseCsv::Preview& checked : {preview, imported.checked}) {
            QCOMPARE(checked.fileProblem, QString());
            QCOMPARE(checked.badCount, 1);
            QCOMPARE(ExpenseCsv::lineText(checked.bad.constFirst()),
                     QStringLiteral("第 3 行：") + reason);
            QCOMPARE(checked.goodCount(), 2);
        }
        // A single bad line is enough to store no row at all.
        QCOMPARE(imported.added, 0);
        QCOMPARE(install.ledgerCount(), 0);
    }

    // A file that cannot be stored whole stores nothing and says why, line by line.
    void badFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fileProblem");
        QTest::addColumn<QStringList>("badLines");
        QTest::addColumn<int>("good");
        // A six-column header without 分摊; the row below fits it and leaves the remark empty.
        const QString head = QStringLiteral("序号,姓名,日期,金额,购买物品,备注信息");
        const QString row = QStringLiteral("1,张三,2026-11-02,12.5,买菜,");
        QTest::newRow("wrong header")
            << fileOf({"序号,姓名,日期,金额,物品,备注信息", row}) << QStringLiteral(
                   "第 1 行：表头应为“序号,姓名,日期,金额,购买物品,备注信息,分摊”（“序号”列和“分摊”列可以省略）")
            << QStringList() << 0;
        QTest::newRow("bad amount on line 7")
            << fileOf({head, row, row, row, row, row, "6,张三,2026-11-02,12.5元,买菜,", row})
            << QString()
            << QStringList{"第 7 行：金额“12.5元”无效！请输入0到999999999999.99之间的金额，最多15位有效数字！"}
            << 6;
        // Fifty-one characters, one over the limit the message states.
        QTest::newRow("51-character name")
            << fileOf({head, "1," + QString(51, QChar(u'名')) + ",2026-11-02,1,买菜,"})
            << QString() << QStringList{"第 2 行：姓名超过 50 个字符"} << 0;
        // The first date names a day that does not exist, the second is in another format; both
        // lines are reported.
        QTest::newRow("date the pickers refuse")
            << fileOf({head, "1,张三,2026-02-30,1,买菜,", "2,张三,11/02/2026,1,买菜,"})
            << QString()
            << QStringList{"第 2 行：日期“2026-02-30”无效，应为 yyyy-MM-dd 或 yyyy-MM-dd HH:mm:ss",
                           "第 3 行：日期“11/02/2026”无效，应为 yyyy-MM-dd 或 yyyy-MM-dd HH:mm:ss"}
            << 0;
        QTest::newRow("a field too few, a line further down")
            << fileOf({head, "1,张三,\"多行\n备注\",2026-11-02,1", row})
            << QString() << QStringList{"第 2 行：有 5 个字段，应为 6 个"} << 1;
        // The file ends inside an open quote with no line end, which makes it a file problem
        // rather than a bad line.
        QTest::newRow("truncated quote")
            << QByteArray("序号,姓名,日期,金额,购买物品,备注信息\r\n1,张三,2026-11-02,1,买菜,\"没有结束")
            << QStringLiteral("第 2 行：引号没有结束，文件可能不完整") << QStringList() << 0;
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("文件是空的，没有表头也没有记录")
                                    << QStringList() << 0;
        QTest::newRow("header only") << fileOf({head}) << QStringLiteral("文件只有表头，没有记录")
                                     << QStringList() << 0;
        // Not errors: the other headers, and a file from a Chinese spreadsheet
        // saved as GB18030.
        QTest::newRow("without 序号")
            << fileOf({"姓名,日期,金额,购买物品,备注信息", "张三,2026-11-02,1,买菜,"}) << QString()
            << QStringList() << 1;
        // A six-column file from before 分摊 existed, with text in the remark column, is still
        // accepted.
        QTest::newRow("written before 分摊")
            << fileOf({head, row, "2,李四,2026-11-03,7,买菜,水果"}) << QString() << QStringList()
            << 2;
        QTest::newRow("分摊 without 序号")
            << fileOf({"姓名,日期,金额,购买物品,备注信息,分摊", "张三,2026-11-02,1,买菜,,张三;李四"})
            << QString() << QStringList() << 1;
        // Under a header with 分摊 a row must have all seven fields.
        QTest::newRow("a field too few under the 分摊 header")
            << fileOf({head + ",分摊", row}) << QString()
            << QStringList{"第 2 行：有 6 个字段，应为 7 个"} << 0;
        // The encoder turns each QString into GB18030 bytes when called.
        QStringEncoder gb18030("GB18030");
        const QByteArray gbHead = gb18030(QStringLiteral("姓名,日期,金额,购买物品,备注信息\r\n"));
        QTest::newRow("GB18030 file")
            << QByteArray(gbHead + gb18030(QStringLiteral("张三,2026-11-02,1,买菜,水果\r\n")))
            << QString() << QStringList() << 1;

        // A byte the file's encoding does not allow is a bad line, never a
        // replacement character; the header tells the encoding.
        const QByteArray mark("\xEF\xBB\xBF");
        // The lone byte at the end of the remark is not valid UTF-8.
        const QByteArray latin1Line = "2,张三,2026-11-02,1,买菜,caf\xE9\r\n";
        QTest::newRow("UTF-8 with a bad byte, marked")
            << QByteArray(mark + fileOf({head, row}) + latin1Line) << QString()
            << QStringList{"第 3 行：备注信息含有不是 UTF-8 编码的字节"} << 1;
        QTest::newRow("UTF-8 with a bad byte, unmarked")
            << QByteArray(fileOf({head, row}) + latin1Line) << QString()
            << QStringList{"第 3 行：备注信息含有不是 UTF-8 编码的字节"} << 1;
        QTest::newRow("GB18030 with a bad byte")
            << QByteArray(gbHead + gb18030(QStringLiteral("张三,2026-11-02,1,买菜,水果\r\n")) +
                          "\x80\xFF,2026-11-02,1,\xC2\xF2\xB2\xCB,\r\n")
            << QString() << QStringList{"第 3 行：姓名含有不是 GB18030 编码的字节"} << 1;
        // When neither encoding can read a line, the file as a whole is refused and no line is
        // counted.
        QTest::newRow("neither UTF-8 nor GB18030")
            << QByteArray("\x80\xFF,\xFF\r\n1,2\r\n")
            << QStringLiteral("文件既不是 UTF-8 编码也不是 GB18030 编码：第 1 行的字节在两种编码中都无效")
            << QStringList() << 0;
        // After the FF FE mark, the four bytes are the two UTF-16 code units of u"姓名" in the
        // machine's byte order.
        QTest::newRow("UTF-16")
            << QByteArray("\xFF\xFE") + QByteArray::fromRawData(reinterpret_cast<const char*>(u"姓名"), 4)
            << QStringLiteral("文件是 UTF-16 编码，不是 UTF-8 或 GB18030 编码；请在电子表格中另存为 UTF-8 的 CSV 文件")
            << QStringList() << 0;

        // Only what somebody could type into the amount box; what the exact
        // sum cannot add would break every sum over the row.
        const auto amountRow = [&](const char* amount) {
            return QStringLiteral("1,张三,2026-11-02,%1,买菜,").arg(QLatin1String(amount));
        };
        const QString refused = QStringLiteral("金额“%1”无效！请输入0到999999999999.99之间的金额，最多15位有效数字！");
        QStringList amountLines{head};
        QStringList amountReasons;
        for (const char* amount : {"1e3", "+5", "-0", "12.5e0", "1.2.3", ".", "0x10",
                                   "0.0000000000000000001", "1e-19", "8e-73"}) {
            amountLines << amountRow(amount);
            amountReasons << QStringLiteral("第 %1 行：").arg(amountLines.size()) +
                                 refused.arg(QLatin1String(amount));
        }
        // These three are accepted: blanks around the number, a trailing dot and a leading dot,
        // which gives three good lines.
        amountLines << amountRow(" 8 ") << amountRow("100.") << amountRow(".5");
        QTest::newRow("amounts nobody types") << fileOf(amountLines) << QString() << amountReasons << 3;

        // Control characters: a NUL would cut the text short on a server.
        QTest::newRow("control characters")
            << QByteArray(fileOf({head}) + QByteArray("1,张三,2026-11-02,1,买菜,a") + '\0' + "b\r\n" +
                          "2,张三,2026-11-02,1,\x01买菜,\r\n"
                          "3,张三,2026-11-02,1,买菜,\"两行\n备注\"\r\n"
                          "4,张三,2026-11-02,1,买菜,\x7F\r\n"
                          "5,张三,2026-11-02,1,买菜,制表符\t可以\r\n")
            << QString()
            << QStringList{"第 2 行：备注信息含有控制字符 U+0000", "第 3 行：购买物品含有控制字符 U+0001",
                           "第 4 行：备注信息含有控制字符 U+000a", "第 6 行：备注信息含有控制字符 U+007f"}
            << 1;
        // A quoted field must end at its closing quote; "ab" followed by cd is refused.
        QTest::newRow("text after a closing quote")
            << fileOf({head, "1,张三,2026-11-02,1,买菜,\"ab\"cd", row}) << QString()
            << QStringList{"第 2 行：引号后面还有文字：一个字段加了引号，就应整个放在引号中"} << 1;
        // 1900-01-01 is the first day accepted, so only the day before it is reported.
        QTest::newRow("day before the pickers' first")
            << fileOf({head, "1,张三,1899-12-31,1,买菜,", "2,张三,1900-01-01,1,买菜,"}) << QString()
            << QStringList{"第 2 行：日期“1899-12-31”超出范围，应在 1900-01-01 至 9999-12-31 之间"} << 1;
        // 131072 nines; the message quotes only the first 100 followed by an ellipsis, U+2026.
        const QString huge(131072, QLatin1Char('9'));
        QTest::newRow("huge amount is quoted short")
            << fileOf({head, "1,张三,2026-11-02," + huge + ",买菜,"}) << QString()
            << QStringList{QStringLiteral("第 2 行：") + refused.arg(QString(100, QLatin1Char('9')) + QChar(0x2026))}
            << 0;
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
        // badCount counts every bad line, the kept and the uncounted ones.
        QCOMPARE(preview.badCount, qlonglong(badLines.size()));

        // The import reads the file the same way and stores all or nothing.
        TestInstall install;
        LedgerService ledger;
        const ExpenseCsv::Imported imported = importBytes(ledger, bytes);
        QCOMPARE(imported.checked.fileProblem, fileProblem);
        QCOMPARE(imported.checked.badCount, qlonglong(badLines.size()));
        // Rows are stored only if the preview finds the file acceptable, and then exactly the good
        // ones.
        QCOMPARE(imported.added, preview.acceptable() ? qlonglong(good) : 0);
        QCOMPARE(install.ledgerCount(), int(imported.added));
        // Only the GB18030 row checks the stored text, to show that the bytes were decoded as
        // GB18030.
        if (QTest::currentDataTag() == QLatin1String("GB18030 file"))
            QCOMPARE(ledgerTexts(install), QStringList{"张三‖2026-11-02‖1‖买菜‖水果"});
    }

    // Blanks around an amount go; the rest is stored as read.
    void importedAmountsAreStoredWithoutBlanks() {
        TestInstall install;
        LedgerService ledger;
        const ExpenseCsv::Imported imported = importBytes(
            ledger, fileOf({"姓名,日期,金额,购买物品,备注信息", "张三,2026-11-02, 8 ,买菜,", "李四,2026-11-02,\t100.\t,买菜,"}));
        QCOMPARE(imported.added, 2);
        // The blanks are dropped but "100." keeps its dot as read.
        QCOMPARE(ledgerTexts(install),
                 (QStringList{"张三‖2026-11-02‖8‖买菜‖", "李四‖2026-11-02‖100.‖买菜‖"}));
    }

    // However many lines are bad, the preview keeps a bounded number of them
    // and counts the rest.
    void manyBadLinesAreCounted() {
        QByteArray bytes = fileOf({"姓名,日期,金额,购买物品,备注信息"});
        // Five hundred more bad lines than the preview keeps.
        const int lines = int(ExpenseCsv::Preview::keptBadLines) + 500;
        for (int i = 0; i < lines; ++i)
            bytes += "张三,2026-11-02,一元,买菜,\r\n";
        const ExpenseCsv::Preview preview = ExpenseCsv::read(bytes);
        QCOMPARE(preview.badCount, qlonglong(lines));
        QCOMPARE(preview.bad.size(), ExpenseCsv::Preview::keptBadLines);
        QCOMPARE(preview.bad.last().line, qlonglong(ExpenseCsv::Preview::keptBadLines + 1));
        // The summary counts only the lines that were not kept, here 500.
        QCOMPARE(ExpenseCsv::moreBadLines(preview), QStringLiteral("另有 500 行有错误，未一一列出"));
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
        // The folder and the locked file are made for every row, so each name points at what its
        // row needs.
        QDir(folder.path()).mkdir(QStringLiteral("文件夹.csv"));
        QFile locked(folder.filePath(QStringLiteral("锁着.csv")));
        QVERIFY(locked.open(QIODevice::WriteOnly));
        locked.close();
        // Only writing is left to the owner, so reading the file fails.
        locked.setPermissions(QFileDevice::WriteOwner);
        const QString path = folder.filePath(name);
        const ExpenseCsv::Preview preview = *ExpenseCsv::readFile(path);
        // The message names the full path followed by the reason.
        QCOMPARE(preview.fileProblem, QStringLiteral("无法读取文件 %1：%2").arg(path, reason));
        QVERIFY(!preview.acceptable());
    }

    // A cancelled export leaves no file; a cancelled import stores nothing.
    void cancelled_data() { TestInstall::addBackendRows(); }
    // Runs on each backend that addBackendRows adds.
    void cancelled() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        install.addManyExpenses(5000);
        LedgerService ledger;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        // Returning false at the first progress report cancels the work.
        const auto stop = [](qint64, qint64) { return false; };
        // A cancelled export returns no result at all, not a row count.
        QCOMPARE(ledger.exportCsv({}, path, stop), std::nullopt);
        QVERIFY(!QFile::exists(path));
        // Hidden files are counted too, so no leftover temporary file may stay behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

        QVERIFY(ledger.exportCsv({}, path));
        QCOMPARE(ExpenseCsv::readFile(path)->goodCount(), 5000);
        // A cancelled read gives no preview either.
        QCOMPARE(ExpenseCsv::readFile(path, stop), std::nullopt);
        int calls = 0;
        // Returns true on the first call and false on the second, so the import is cancelled after
        // it has started.
        const auto stopLater = [&](qint64, qint64) { return ++calls < 2; };
        QVERIFY(ledger.importCsv(path, stopLater).cancelled);
        // Importing the file into the same ledger would add another 5000 rows, so an unchanged
        // count shows nothing was stored.
        QCOMPARE(install.ledgerCount(), 5000);
    }

    // A cancelled import lets its connection close: the ledger file is not
    // held open until the program ends.
    void cancelledImportClosesItsConnection() {
        TestInstall install;
        install.addManyExpenses(5000);
        // The ledger database file inside the install folder.
        const QString file = install.path() + QStringLiteral("/dateinfo.db");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        // SQLite keeps a closed connection's descriptor while another
        // connection of the process holds the file: the test's own goes first.
        install.db().close();
        // The count is taken after the test's own connection is closed, so only the service's
        // connection can change it.
        const int before = descriptorsOn(file);
        {
            // The service is destroyed at the end of this scope, after which its connection should
            // no longer hold the file.
            LedgerService ledger;
            QVERIFY(ledger.exportCsv({}, path));
            // Cancels at the first progress report.
            const auto stopLater = [](qint64, qint64) { return false; };
            QVERIFY(ledger.importCsv(path, stopLater).cancelled);
        }
        QCOMPARE(descriptorsOn(file), before);
    }
};

// QTEST_MAIN makes the application object and runs every slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCsv)
#include "test_csv.moc"
