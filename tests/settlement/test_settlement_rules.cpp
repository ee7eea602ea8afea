/*
 * Tests the settlement rules through QtTest data tables: reading, writing and checking the
 * head-count file, how write errors are worded, the equal-share arithmetic and its error texts,
 * the share kept by EqualSplit, the formatted summary lines, and finding a calculator program on
 * PATH. Each file test builds its file in a fresh QTemporaryDir, writes raw bytes with writeBytes,
 * then compares what HeadCountFile returns, or the message errorOf yields for a lambda that
 * throws. Expected messages are fixed strings, so any change of wording in the code under test
 * must be made here too.
 */
#include "ErrorOf.h"
#include "settlement/Calculator.h"
#include "settlement/EqualSplit.h"
#include "settlement/HeadCountFile.h"
#include "settlement/SettlementRules.h"
#include "core/FileWriteError.h"
#include "core/QuillError.h"
#include "core/TextRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

// Returns the file's raw bytes, or the marker "<missing>" when it cannot be opened; no expected
// value here equals that marker, so a file that was never written fails the comparison instead of
// passing as empty.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// A failed QVERIFY returns only from this helper, so the calling test goes on and fails at its own
// later checks.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Writes a shell stub and adds the owner execute bits so the PATH lookup counts the file as a
// program; the stub is never run.
void makeExecutable(const QString& path) {
    writeBytes(path, "#!/bin/sh\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
}

// Both instants carry milliseconds, but the expected texts drop them rather than round:
// 15:10:42.971 prints as 15:10:42, not 15:10:43.
const QDateTime from(QDate(2024, 3, 1), QTime(15, 10, 42, 971));
const QDateTime to(QDate(2024, 3, 31), QTime(15, 11, 0, 606));

} // namespace

class TestSettlementRules : public QObject {
    Q_OBJECT

private slots:
    // The empty row checks that write still ends an empty text with CR LF.
    void headCountWrittenWithCrLfAndReadBack_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("one digit") << QStringLiteral("3");
        QTest::newRow("two digits") << QStringLiteral("12");
        QTest::newRow("empty") << QString();
    }
    void headCountWrittenWithCrLfAndReadBack() {
        QFETCH(QString, text);
        QTemporaryDir dir;
        const HeadCountFile file(dir.filePath(QStringLiteral("number.ini")));
        // The file starts with two lines, so the byte comparison shows that write replaces the
        // whole file: writing "12" leaves exactly "12\r\n" and no "old second line".
        writeBytes(file.path(), "7\r\nold second line\r\n");
        file.write(text);
        QCOMPARE(bytesOf(file.path()), text.toUtf8() + "\r\n");
        QCOMPARE(file.read(), text);
    }

    // read returns the first line as written, with only the line end removed; blanks and text that
    // is not a number are kept.
    void headCountReadsTheFirstLineWhole_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("crlf and more lines") << QByteArray("4\r\n9\r\n") << QStringLiteral("4");
        QTest::newRow("lf") << QByteArray("5\n") << QStringLiteral("5");
        QTest::newRow("no line end") << QByteArray("6") << QStringLiteral("6");
        QTest::newRow("blanks kept") << QByteArray(" 3 \r\n") << QStringLiteral(" 3 ");
        QTest::newRow("not a number")
            << QByteArray("2.5 people\r\n") << QStringLiteral("2.5 people");
        QTest::newRow("chinese") << QByteArray("三\r\n") << QStringLiteral("三");
        // A leading empty line gives an empty result even though a number follows on the next
        // line.
        QTest::newRow("empty line") << QByteArray("\r\n8\r\n") << QString();
        QTest::newRow("empty file") << QByteArray() << QString();
    }
    void headCountReadsTheFirstLineWhole() {
        QFETCH(QByteArray, content);
        QFETCH(QString, firstLine);
        QTemporaryDir dir;
        const HeadCountFile file(dir.filePath(QStringLiteral("number.ini")));
        writeBytes(file.path(), content);
        QCOMPARE(file.read(), firstLine);
    }

    // read and count report the same missing-file message, which names the path.
    void missingHeadCountFile() {
        QTemporaryDir dir;
        const HeadCountFile file(dir.filePath(QStringLiteral("number.ini")));
        const QString missing =
            QStringLiteral("找不到人数文件 %1，请在结算中心设置人数").arg(file.path());
        QCOMPARE(errorOf([&] { file.read(); }), missing);
        QCOMPARE(errorOf([&] { file.count(); }), missing);
    }

    // count trims blanks and a UTF-8 byte order mark, ignores later lines, and accepts only whole
    // numbers 1 to 99; each refused row gives the first line as the refusal message quotes it.
    void headCountChecked_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("count");      // 0: refused
        QTest::addColumn<QString>("quoted"); // what the refusal quotes of the first line
        QTest::newRow("crlf") << QByteArray("4\r\n") << 4 << QString();
        QTest::newRow("no line end") << QByteArray("99") << 99 << QString();
        QTest::newRow("blanks around") << QByteArray(" 3 \r\n") << 3 << QString();
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "5\r\n")
                                         << 5 << QString();
        QTest::newRow("more lines") << QByteArray("2\r\nx\r\n") << 2 << QString();
        QTest::newRow("negative") << QByteArray("-3\r\n") << 0 << QStringLiteral("-3");
        QTest::newRow("exponent") << QByteArray("1e2\r\n") << 0 << QStringLiteral("1e2");
        QTest::newRow("zero") << QByteArray("0\r\n") << 0 << QStringLiteral("0");
        QTest::newRow("hundred") << QByteArray("100\r\n") << 0 << QStringLiteral("100");
        QTest::newRow("fraction") << QByteArray("2.5\r\n") << 0 << QStringLiteral("2.5");
        QTest::newRow("empty line") << QByteArray("\r\n3\r\n") << 0 << QString();
        QTest::newRow("empty file") << QByteArray() << 0 << QString();
        // The control byte 0x01 shows up in the quote as U+FFFD.
        QTest::newRow("control character")
            << QByteArray("3\x01\r\n") << 0 << QStringLiteral("3\uFFFD");
        // A first line longer than 40 characters is quoted as its first 40 followed by an
        // ellipsis: 60 sevens become 40 sevens and "…".
        QTest::newRow("long line")
            << QByteArray(60, '7') << 0 << QString(40, QLatin1Char('7')) + QStringLiteral("…");
        // 10 << 20 is 10,485,760 bytes on one line; the quote is still cut to 40 characters, which
        // the length check in headCountChecked holds to.
        QTest::newRow("ten megabytes") << QByteArray(10 << 20, '8') + "\r\n"
                                       << 0 << QString(40, QLatin1Char('8')) + QStringLiteral("…");
    }
    void headCountChecked() {
        QFETCH(QByteArray, content);
        QFETCH(int, count);
        QFETCH(QString, quoted);
        QTemporaryDir dir;
        const HeadCountFile file(dir.filePath(QStringLiteral("number.ini")));
        writeBytes(file.path(), content);
        if (count > 0) {
            QCOMPARE(file.count(), count);
            return;
        }
        const QString message = errorOf([&] { file.count(); });
        QCOMPARE(message, QStringLiteral("人数文件 %1 的第一行“%2”不是1到99之间的整数，"
                                         "请在结算中心重新设置人数")
                              .arg(file.path(), quoted));
        // Keeps the refusal short whatever the file holds: fewer than 200 characters beyond the
        // path.
        QVERIFY(message.size() < 200 + file.path().size());
    }

    void unreadableHeadCountFile() {
        QTemporaryDir dir;
        // A folder where the file should be: there, but nothing to read.
        const HeadCountFile file(dir.filePath(QStringLiteral("number.ini")));
        // A directory at the file's path exists but cannot be read as a file; only the start of
        // the message is compared, because the system's reason inside the bracket varies.
        QVERIFY(QDir().mkdir(file.path()));
        const QString message = errorOf([&] { file.count(); });
        QVERIFY2(message.startsWith(QStringLiteral("无法读取人数文件 %1（").arg(file.path())),
                 qPrintable(message));
    }

    // The reason is placed inside the sentence, and the message adds that the old head-count file
    // is unchanged.
    void headCountNotSaved() {
        QCOMPARE(SettlementRules::headCountNotSaved(QStringLiteral("/home/a/number.ini"),
                                                    QStringLiteral("磁盘空间不足")),
                 QStringLiteral("人数没有保存：磁盘空间不足，无法写入 /home/a/number.ini。"
                                "原来的人数文件没有改变。"));
    }

    // errno codes map to Chinese reasons, with ENOSPC and EDQUOT sharing one; EIO, which has no
    // reason of its own, falls back to "系统错误：" plus the system's strerror text.
    void writeErrorsSayWhy_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full disk") << ENOSPC << QStringLiteral("磁盘空间不足");
        QTest::newRow("quota") << EDQUOT << QStringLiteral("磁盘空间不足");
        QTest::newRow("no permission") << EACCES << QStringLiteral("没有写入权限");
        QTest::newRow("read-only") << EROFS << QStringLiteral("磁盘是只读的");
        QTest::newRow("no folder") << ENOENT << QStringLiteral("文件夹不存在");
        QTest::newRow("other") << EIO
                               << QStringLiteral("系统错误：") +
                                      QString::fromLocal8Bit(std::strerror(EIO));
    }
    void writeErrorsSayWhy() {
        QFETCH(int, code);
        QFETCH(QString, reason);
        const FileWriteError error(QStringLiteral("/x/number.ini"), code);
        QCOMPARE(error.reasonInChinese(), reason);
        // message() stays in English and uses strerror for every code, apart from reasonInChinese.
        QCOMPARE(error.message(), QStringLiteral("Cannot write /x/number.ini: %1")
                                      .arg(QString::fromLocal8Bit(std::strerror(code))));
    }

    // acceptable is strict: ASCII digits only, no sign, blank, point or exponent, value 1 to 99; a
    // leading zero is allowed ("07" gives 7), but "00" is zero and refused.
    void acceptableHeadCounts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count"); // 0: refused
        QTest::newRow("1") << QStringLiteral("1") << 1;
        QTest::newRow("3") << QStringLiteral("3") << 3;
        QTest::newRow("99") << QStringLiteral("99") << 99;
        QTest::newRow("leading zero") << QStringLiteral("07") << 7;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("0") << QStringLiteral("0") << 0;
        QTest::newRow("00") << QStringLiteral("00") << 0;
        QTest::newRow("100") << QStringLiteral("100") << 0;
        QTest::newRow("fraction") << QStringLiteral("2.5") << 0;
        QTest::newRow("negative") << QStringLiteral("-1") << 0;
        QTest::newRow("plus sign") << QStringLiteral("+3") << 0;
        QTest::newRow("blank before") << QStringLiteral(" 3") << 0;
        QTest::newRow("blank after") << QStringLiteral("3 ") << 0;
        QTest::newRow("exponent") << QStringLiteral("1e1") << 0;
        QTest::newRow("letters") << QStringLiteral("abc") << 0;
        QTest::newRow("full-width digit") << QStringLiteral("３") << 0;
        QTest::newRow("chinese numeral") << QStringLiteral("三") << 0;
    }
    void acceptableHeadCounts() {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(HeadCountFile::acceptable(text).value_or(0), count);
    }

    // countOf is looser than acceptable: it trims blanks, takes any whole value such as "3.0" or
    // "1e1" (giving 10), and accepts 0; it refuses fractions, negatives and values past an int
    // such as 1e10. An empty optional is mapped to -1.
    void headCountOfAFirstLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("count"); // -1: none
        QTest::newRow("digits") << QStringLiteral("3") << 3;
        QTest::newRow("blanks around") << QStringLiteral(" 4 ") << 4;
        QTest::newRow("whole with a point") << QStringLiteral("3.0") << 3;
        QTest::newRow("exponent") << QStringLiteral("1e1") << 10;
        QTest::newRow("zero") << QStringLiteral("0") << 0;
        QTest::newRow("fraction") << QStringLiteral("2.5") << -1;
        QTest::newRow("negative") << QStringLiteral("-2") << -1;
        QTest::newRow("beyond an int") << QStringLiteral("1e10") << -1;
        QTest::newRow("empty") << QString() << -1;
        QTest::newRow("chinese numeral") << QStringLiteral("三") << -1;
    }
    void headCountOfAFirstLine() {
        QFETCH(QString, line);
        QFETCH(int, count);
        QCOMPARE(HeadCountFile::countOf(line).value_or(-1), count);
    }

    // equalShare parses the head count as a floating value, so the hand-written "2.5" gives 300 /
    // 2.5 = 120; 100 / 3 prints to 15 significant digits as 33.3333333333333.
    void equalShare_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("headCount");
        QTest::addColumn<QString>("result"); // number text of the share, or the error
        QTest::newRow("even") << 402.0 << QStringLiteral("3") << QStringLiteral("134");
        QTest::newRow("thirds") << 100.0 << QStringLiteral("3")
                                << QStringLiteral("33.3333333333333");
        QTest::newRow("cents") << 100.01 << QStringLiteral("1") << QStringLiteral("100.01");
        QTest::newRow("nothing spent") << 0.0 << QStringLiteral("3") << QStringLiteral("0");
        QTest::newRow("hand-written fraction")
            << 300.0 << QStringLiteral("2.5") << QStringLiteral("120");
        // Zero and non-numbers are not refused before dividing; they throw QuillError with fixed
        // English messages, and 0 / 0 gets a message of its own.
        QTest::newRow("zero") << 300.0 << QStringLiteral("0")
                              << QStringLiteral("Floating point division by zero");
        QTest::newRow("zero over zero")
            << 0.0 << QStringLiteral("0") << QStringLiteral("Invalid floating point operation");
        QTest::newRow("not a number")
            << 300.0 << QStringLiteral("three")
            << QStringLiteral("'three' is not a valid floating point value");
        QTest::newRow("empty") << 300.0 << QString()
                               << QStringLiteral("'' is not a valid floating point value");
    }
    void equalShare() {
        QFETCH(double, total);
        QFETCH(QString, headCount);
        QFETCH(QString, result);
        QString got;
        // Both results are turned into text, so one column compares shares and error messages
        // alike.
        try {
            got = TextRules::numberText(SettlementRules::equalShare(total, headCount));
        } catch (const QuillError& error) {
            got = error.message();
        }
        QCOMPARE(got, result);
    }

    // Balances are settled against the share as the share box holds it (15
    // significant digits), so their digits agree with the share shown; a
    // split that fails keeps the share of the last one that succeeded.
    void equalSplitState() {
        // A fresh split has no share yet, so no balance can be taken.
        EqualSplit split;
        QVERIFY(!split.share());
        QVERIFY(!split.balance(10.0));
        // 349.6 among 3: the full quotient is 116.5333333333333…; the share
        // box holds 116.533333333333, and the balance is taken from that.
        QVERIFY(split.split(349.6, QStringLiteral("3")) == 116.533333333333);
        // The balance is the amount paid minus the stored share: 87.4 − 116.533333333333 =
        // −29.133333333333.
        QCOMPARE(TextRules::numberText(*split.balance(87.4)), QStringLiteral("-29.133333333333"));
        // A split that throws leaves the earlier share in place, as the next check confirms.
        QCOMPARE(errorOf([&] { split.split(349.6, QStringLiteral("0")); }),
                 QStringLiteral("Floating point division by zero"));
        QVERIFY(split.share() == 116.533333333333);
        QCOMPARE(TextRules::numberText(split.split(402.0, QStringLiteral("3"))),
                 QStringLiteral("134"));
        // With the share at 134, paying 134 settles to exactly zero.
        QCOMPARE(*split.balance(134.0), 0.0);
    }

    // Double and trailing spaces belong to the expected layout, so the strings must match space
    // for space.
    void texts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        using namespace SettlementRules;
        const QString name = QStringLiteral("张三");
        QTest::newRow("head count set") << headCountSet(QStringLiteral("3"))
                                        << QStringLiteral("您当前已经设置成3个人参与记账！");
        QTest::newRow("member total")
            << memberTotal(name, from, to, 61.5)
            << QStringLiteral(
                   "张三  在  2024-03-01 15:10:42  至   2024-03-31 15:11:00  的总金额为: 61.5 元 ");
        // A start at midnight is printed as the date alone, while the end keeps its time.
        QTest::newRow("member total at midnight")
            << memberTotal(name, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), to, 0)
            << QStringLiteral("张三  在  2024-03-01  至   2024-03-31 15:11:00  的总金额为: 0 元 ");
        QTest::newRow("split") << splitLine(from, to, 402, 134)
                               << QStringLiteral(" 在  2024-03-01 15:10:42  至   2024-03-31 "
                                                 "15:11:00  的总金额为: 402 元 ，平均每人付134元");
        // balanceLine repeats the name and prints the balance as given, minus sign included;
        // amounts print in their shortest form, such as 61 or 200.5.
        QTest::newRow("balance owed")
            << balanceLine(name, from, to, 61, -73)
            << QStringLiteral("张三 在 2024-03-01 15:10:42  至   2024-03-31 15:11:00 的总金额为: "
                              "61 元 ，张三 应得到  -73元");
        QTest::newRow("balance due back")
            << balanceLine(QStringLiteral("李四"), from, to, 200.5, 66.5)
            << QStringLiteral("李四 在 2024-03-01 15:10:42  至   2024-03-31 15:11:00 的总金额为: "
                              "200.5 元 ，李四 应得到  66.5元");
        // An empty name still leaves the spaces that would surround it.
        QTest::newRow("amount, no name")
            << amountLine(QString(), from, to, 0.1)
            << QStringLiteral(
                   "  在  2024-03-01 15:10:42  至   2024-03-31 15:11:00  的总金额为: 0.1 元 ");
    }
    void texts() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // Calculator::find picks by program name before PATH order: galculator in the second folder
    // wins over xcalc in the first, and the non-executable gnome-calculator is skipped. PATH is
    // restored before any comparison, because a failing QCOMPARE returns at once and would leave
    // it changed.
    void calculatorFoundOnPath() {
        const QByteArray savedPath = qgetenv("PATH");
        QTemporaryDir first;
        QTemporaryDir second;
        makeExecutable(first.filePath(QStringLiteral("xcalc")));
        makeExecutable(second.filePath(QStringLiteral("galculator")));
        // A file that is not executable is no calculator.
        writeBytes(first.filePath(QStringLiteral("gnome-calculator")), "not a program");

        qputenv("PATH", (first.path() + QLatin1Char(':') + second.path()).toUtf8());
        const QString preferred = Calculator::find();
        qputenv("PATH", first.path().toUtf8());
        const QString only = Calculator::find();
        // The temporary QTemporaryDir is removed at the end of this statement, so PATH names a
        // folder that no longer exists and find returns an empty string.
        qputenv("PATH", QTemporaryDir().path().toUtf8());
        const QString none = Calculator::find();
        qputenv("PATH", savedPath);

        QCOMPARE(preferred, second.filePath(QStringLiteral("galculator")));
        QCOMPARE(only, first.filePath(QStringLiteral("xcalc")));
        QCOMPARE(none, QString());
    }
};

// Runs the tests under QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestSettlementRules)
#include "test_settlement_rules.moc"
