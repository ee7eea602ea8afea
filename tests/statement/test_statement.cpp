/*
 * Tests the settlement statement that StatementDocument renders, as a PDF and as plain text. Each
 * test builds a PrintedStatement from expense rows and optional reimbursements through a
 * SettlementPlan, as the ledger would, then writes it. The PDF is read back with the poppler tools
 * pdftotext, pdffonts and pdfinfo, so a test passes only when that text, the embedded fonts and
 * the page count match. Further tests cover progress reporting, stopping part way and failed
 * writes, where no file may be left behind.
 */
#include "ledger/Participants.h"
#include "settlement/SettlementPlan.h"
#include "statement/StatementDocument.h"
#include "core/FileWriteError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

const QString hostileRemark = QStringLiteral("<b>&amp;\"引号\"");
const QString spacedRemark = QStringLiteral("  两边有空格  ");

// Builds a row from its id and the five Expense fields; the participants are left at their
// default.
RecordedExpense expense(qlonglong id, const QString& name, const QString& dateTime,
                        const QString& amount, const QString& item, const QString& remark) {
    return {id, {name, dateTime, amount, item, remark}};
}

const QStringList flatmates{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};

// The plan over exactly these rows (each with its participants) and
// reimbursements, as the ledger would make it.
PrintedStatement statementOf(const QList<RecordedExpense>& rows, std::optional<int> headCount,
                             const QString& range, const QStringList& members = flatmates,
                             const QList<Reimbursement>& reimbursements = {}) {
    // The payments come from the same rows that are then handed to PrintedStatement::of, so the
    // totals and the listed rows agree.
    SettlementPlan::Payments payments;
    for (const RecordedExpense& row : rows)
        payments.add(row.expense.name, row.expense.dateTime, row.expense.amount,
                     row.expense.participants);
    // Reimbursements are added after all the expenses.
    for (const Reimbursement& reimbursement : reimbursements)
        payments.addReimbursement(reimbursement);
    return PrintedStatement::of(SettlementPlan::fromPayments(members, payments, headCount), range,
                                rows);
}

// Three flatmates, 200.00 in all: 张三 paid 120.50, 李四 39.50, 王五 40.00.
// Its texts are ones a PDF can lose: markup, blanks at both ends, letters a
// font would join ("ffi", "1/2", a digit after a letter) and ideographs the
// font draws like radicals (一, 人).
QList<RecordedExpense> fixtureRows() {
    return {expense(7, QStringLiteral("张三"), QStringLiteral("2026-11-02 09:15:00"),
                    QStringLiteral("100.50"), QStringLiteral("电费"), QStringLiteral("十月电费")),
            expense(9, QStringLiteral("李四"), QStringLiteral("2026-11-05 18:40:00"),
                    QStringLiteral("39.50"), QStringLiteral("买菜"), hostileRemark),
            expense(12, QStringLiteral("王五"), QStringLiteral("2026-11-11 20:00:00"),
                    QStringLiteral("40.00"), QStringLiteral("洗洁精"), spacedRemark),
            expense(15, QStringLiteral("张三"), QStringLiteral("2026-11-20 12:30:00"),
                    QStringLiteral("20"), QStringLiteral("office 1/2 A4纸"),
                    QStringLiteral("一人一份"))};
}

const QString fixtureRange = QStringLiteral("2026-11-30 21:05:13  2026-11-01 至 2026-11-30");

// The default head count of 3 matches the three flatmates who take part; headCount() passes other
// values to see how the statement reports a mismatch.
PrintedStatement fixture(std::optional<int> headCount = 3) {
    return statementOf(fixtureRows(), headCount, fixtureRange);
}

// The program's standard output, or nothing when it did not run to a clean exit.
std::optional<QString> outputOf(const QString& program, const QStringList& arguments) {
    // The result is nullopt on a 60 s timeout, a crash or a non-zero exit code. It is also nullopt
    // when the program cannot start, since waitForFinished then returns false. stderr is logged so
    // a failing test shows why.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning().noquote() << program << arguments << process.errorString()
                             << process.readAllStandardError();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A PDF written by writePdf in a folder of its own, and what poppler reads from it.
struct WrittenPdf {
    // Declared before path, so folder is built first and path can use it.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("结算单.pdf"));
    // Stays empty when pdftotext fails. Tests check this before reading any lines, because
    // writePdf's result is not checked here.
    std::optional<QString> layoutText;

    explicit WrittenPdf(const PrintedStatement& statement) {
        // The statement is written before pdftotext reads the file.
        StatementDocument::writePdf(statement, path);
        layoutText = outputOf(QStringLiteral("pdftotext"),
                              {QStringLiteral("-layout"), path, QStringLiteral("-")});
    }

    // The text lines but empty ones, every run of blanks made one space: the
    // layout spaces columns and lines apart by their position on the page.
    QStringList lines() const {
        QStringList simple;
        // With -layout, columns are padded with runs of spaces. After simplified() a row reads as
        // its cells joined by single spaces, and that is the form the tests expect.
        for (const QString& line : layoutText.value_or(QString()).split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                simple << line.simplified();
        }
        return simple;
    }
};

} // namespace

class TestStatement : public QObject {
    Q_OBJECT

private slots:
    void pdfHoldsTheWholeStatementAsText() {
        const WrittenPdf pdf(fixture());
        QVERIFY(pdf.layoutText);
        // Shares of 200.00 among three come out as 66.67, 66.67 and 66.66, which add back to
        // 200.00. 张三 paid 100.50 + 20 = 120.50, so he is owed 120.50 − 66.67 = 53.83. 李四 owes
        // 66.67 − 39.50 = 27.17 and 王五 owes 66.66 − 40.00 = 26.66, and both pay 张三.
        QStringList expected{QStringLiteral("结算单"),
                             fixtureRange.simplified(),
                             QStringLiteral("总金额 200.00 元"),
                             QStringLiteral("姓名 已付 应摊 差额"),
                             QStringLiteral("张三 120.50 66.67 应收 53.83"),
                             QStringLiteral("李四 39.50 66.67 应付 27.17"),
                             QStringLiteral("王五 40.00 66.66 应付 26.66"),
                             QStringLiteral("李四 → 张三 27.17 元"),
                             QStringLiteral("王五 → 张三 26.66 元"),
                             QStringLiteral("序号 姓名 日期 金额 购买物品 备注信息")};
        for (const RecordedExpense& row : fixtureRows()) {
            const Expense& e = row.expense;
            // The expected row line is simplified just as lines() simplifies the PDF text. The
            // blanks around spacedRemark therefore cannot be checked here; textsAreKeptAsStored
            // checks them.
            expected << QStringList{QString::number(row.id),
                                    e.name,
                                    e.dateTime,
                                    e.amount,
                                    e.item,
                                    e.remark}
                            .join(QLatin1Char(' '))
                            .simplified();
        }
        const QStringList lines = pdf.lines();
        for (const QString& line : expected)
            QVERIFY2(lines.contains(line),
                     qPrintable(line + QStringLiteral("\n---\n") + *pdf.layoutText));
    }

    // Characters beyond U+FFFF read back as stored, whether a fallback font
    // draws them (the emoji) or the missing-glyph box does (𠀀, which the CJK
    // font lacks); several in one font each keep their own, though they are
    // drawn in another order than that of their code points.
    void charactersOutsideTheBasicPlane_data() {
        QTest::addColumn<QString>("payer");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QStringList>("expected");
        const QString dateTime = QStringLiteral("2026-11-03 08:00:00");
        // Each case prints a single 10.00 row. The members are only 王五, so the cost is split
        // between 王五 and the payer at 5.00 each. When the payer is 张三, only the row line is
        // checked.
        QTest::newRow("emoji in a remark")
            << QStringLiteral("张三") << QStringLiteral("零食") << QStringLiteral("grin😀end")
            << QStringList{QStringLiteral("1 张三 %1 10.00 零食 grin😀end").arg(dateTime)};
        QTest::newRow("rare ideograph")
            << QStringLiteral("张三") << QStringLiteral("𠀀米") << QStringLiteral("无")
            << QStringList{QStringLiteral("1 张三 %1 10.00 𠀀米 无").arg(dateTime)};
        QTest::newRow("member named with an emoji first, in a transfer")
            << QStringLiteral("😀名") << QStringLiteral("零食") << QStringLiteral("无")
            << QStringList{QStringLiteral("王五 → 😀名 5.00 元"),
                           QStringLiteral("1 😀名 %1 10.00 零食 无").arg(dateTime)};
        QTest::newRow("several, first drawn not first in code order")
            << QStringLiteral("😂名") << QStringLiteral("𠀀米") << QStringLiteral("grin😀end😍")
            << QStringList{QStringLiteral("王五 → 😂名 5.00 元"),
                           QStringLiteral("1 😂名 %1 10.00 𠀀米 grin😀end😍").arg(dateTime)};
    }

    void charactersOutsideTheBasicPlane() {
        QFETCH(QString, payer);
        QFETCH(QString, item);
        QFETCH(QString, remark);
        QFETCH(QStringList, expected);
        // The date here must match the dateTime used to build the expected lines in the _data
        // slot.
        const QList<RecordedExpense> rows{expense(1, payer, QStringLiteral("2026-11-03 08:00:00"),
                                                  QStringLiteral("10.00"), item, remark)};
        const WrittenPdf pdf(
            statementOf(rows, std::nullopt, QStringLiteral("2026-11"), {QStringLiteral("王五")}));
        QVERIFY(pdf.layoutText);
        const QStringList lines = pdf.lines();
        for (const QString& line : expected)
            QVERIFY2(lines.contains(line), qPrintable(line + '\n' + *pdf.layoutText));
    }

    void textsAreKeptAsStored() {
        // The plain-text form is compared line by line without simplifying. The markup and the
        // blanks at both ends must each stand as a line exactly as stored.
        const QStringList lines = StatementDocument::text(fixture()).split(QLatin1Char('\n'));
        QVERIFY(lines.contains(hostileRemark));
        QVERIFY(lines.contains(spacedRemark));
    }

    // An expense whose name was left empty: the members' table, the
    // transfer and its row show a label, not a blank.
    void unnamedPayerIsShownByALabel() {
        // Unnamed paid 24 and 王五 paid 0, with a head count of 2, so each owes 12.00. Unnamed is
        // owed 24 − 12 = 12.00, and 王五 pays 12.00 to the label.
        const QList<RecordedExpense> rows{
            expense(5, QString(), QStringLiteral("2026-11-03 08:00:00"), QStringLiteral("24"),
                    QStringLiteral("买菜"), QStringLiteral("菜钱")),
            expense(6, QStringLiteral("王五"), QStringLiteral("2026-11-04 09:00:00"),
                    QStringLiteral("0"), QStringLiteral("买菜"), QStringLiteral("没花钱"))};
        const WrittenPdf pdf(
            statementOf(rows, 2, QStringLiteral("2026-11"), {QStringLiteral("王五")}));
        QVERIFY(pdf.layoutText);
        const QStringList lines = pdf.lines();
        for (const QString& line :
             {QStringLiteral("（未填姓名） 24.00 12.00 应收 12.00"),
              QStringLiteral("王五 → （未填姓名） 12.00 元"),
              QStringLiteral("5 （未填姓名） 2026-11-03 08:00:00 24 买菜 菜钱")})
            QVERIFY2(lines.contains(line),
                     qPrintable(line + QStringLiteral("\n---\n") + *pdf.layoutText));
    }

    // An expense's own participants show under its remark; what was paid
    // back gets its columns in the plan's table and a section of its own
    // before the transfers. 张三 paid 90.00 for 张三 2 and 李四 1, 李四
    // 30.00 for everyone, and 李四 paid 张三 back 20.00: shares 70.00, 40.00
    // and 10.00.
    void participantsAndReimbursements() {
        // Row 2 has no participants, so its 30 is split among all three at 10 each. Row 3 has
        // participants but costs 0, so it adds no shares.
        QList<RecordedExpense> rows{
            expense(1, QStringLiteral("张三"), QStringLiteral("2026-11-02 09:00:00"),
                    QStringLiteral("90"), QStringLiteral("交房租"), QStringLiteral("十一月")),
            expense(2, QStringLiteral("李四"), QStringLiteral("2026-11-05"), QStringLiteral("30"),
                    QStringLiteral("水果"), QString()),
            expense(3, QStringLiteral("王五"), QStringLiteral("2026-11-06"), QStringLiteral("0"),
                    QStringLiteral("买菜"), QString())};
        // The weights 2 and 1 give 张三 60 and 李四 30 of row 1's 90.
        rows[0].expense.participants = *ParticipantRules::fromText(QStringLiteral("张三:2;李四:1")).participants;
        rows[2].expense.participants = *ParticipantRules::fromText(QStringLiteral("王五;李四")).participants;
        // 李四 paying back 20.00 leaves 张三 at 90 − 70 − 20 = 0. 李四 is at 30 − 40 + 20 = +10 and 王五
        // at 0 − 10 = −10, hence the single 10.00 transfer.
        const Reimbursement back{7, QStringLiteral("李四"), QStringLiteral("张三"),
                                 QStringLiteral("20.00"), QStringLiteral("2026-11-10"),
                                 QStringLiteral("上月")};
        const WrittenPdf pdf(
            statementOf(rows, 3, QStringLiteral("2026-11"), flatmates, {back}));
        QVERIFY(pdf.layoutText);
        const QStringList lines = pdf.lines();
        const QStringList expected{QStringLiteral("姓名 已付 应摊 还出 收回 差额"),
                                   QStringLiteral("张三 90.00 70.00 0.00 20.00 0.00"),
                                   QStringLiteral("李四 30.00 40.00 20.00 0.00 应收 10.00"),
                                   QStringLiteral("王五 0.00 10.00 0.00 0.00 应付 10.00"),
                                   QStringLiteral("还款"),
                                   QStringLiteral("2026-11-10 李四 → 张三 20.00 元 上月"),
                                   QStringLiteral("转账"),
                                   QStringLiteral("王五 → 李四 10.00 元")};
        // Checking that the header exists first makes a failure print the whole text, rather than
        // a comparison against a bad slice.
        QVERIFY2(lines.indexOf(expected.first()) >= 0, qPrintable(*pdf.layoutText));
        // The plan's table, the reimbursement section and the transfers must appear as consecutive
        // lines in this order.
        QCOMPARE(lines.mid(lines.indexOf(expected.first()), expected.size()), expected);
        // Row 1's participants get a line of their own under its remark. Row 3 has no remark, so
        // its participants share the row line. Row 2 has none and its line ends at the item.
        for (const QString& line :
             {QStringLiteral("1 张三 2026-11-02 09:00:00 90 交房租 十一月"),
              QStringLiteral("分摊：张三 2、李四 1"), QStringLiteral("2 李四 2026-11-05 30 水果"),
              QStringLiteral("3 王五 2026-11-06 0 买菜 分摊：王五、李四")})
            QVERIFY2(lines.contains(line), qPrintable(line + '\n' + *pdf.layoutText));
    }

    void fontsAreEmbedded() {
        const WrittenPdf pdf(fixture());
        const std::optional<QString> fonts = outputOf(QStringLiteral("pdffonts"), {pdf.path});
        QVERIFY(fonts);
        // name, type..., encoding, emb, sub, uni, object number, generation
        const QStringList rows = fonts->split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY2(!rows.isEmpty(), qPrintable(*fonts));
        bool cjk = false;
        for (const QString& row : rows) {
            const QStringList fields = row.simplified().split(QLatin1Char(' '));
            // The emb column is counted from the end, five fields back, because font names and
            // types may contain spaces. At least 7 fields guards that index. Every font must be
            // embedded.
            QVERIFY2(fields.size() >= 7 && fields[fields.size() - 5] == QStringLiteral("yes"),
                     qPrintable(*fonts));
            // At least one embedded font must have CJK in its name.
            cjk = cjk || fields[0].contains(QStringLiteral("CJK"), Qt::CaseInsensitive);
        }
        QVERIFY2(cjk, qPrintable(*fonts));
    }

    void headCount_data() {
        QTest::addColumn<std::optional<int>>("headCount");
        QTest::addColumn<QStringList>("expected");
        const QString total = QStringLiteral("总金额 200.00 元");
        QTest::newRow("as many as take part")
            << std::optional<int>(3) << QStringList{QStringLiteral("人数设置 3 人"), total};
        QTest::newRow("not set") << std::optional<int>()
                                 << QStringList{QStringLiteral("人数设置 未设置"), total};
        // A head count of 5 against 3 participants adds a notice line, but the shares are still
        // split three ways.
        QTest::newRow("differs from those taking part")
            << std::optional<int>(5)
            << QStringList{
                   QStringLiteral("人数设置 5 人"),
                   QStringLiteral("人数设置为 5 人，与参与者人数 3 人不同，仍按 3 人平摊。"),
                   total};
    }

    void headCount() {
        QFETCH(std::optional<int>, headCount);
        QFETCH(QStringList, expected);
        const WrittenPdf pdf(fixture(headCount));
        QVERIFY(pdf.layoutText);
        const QStringList lines = pdf.lines();
        // The expected lines must follow one another in the given order.
        QCOMPARE(lines.mid(lines.indexOf(expected.first()), expected.size()), expected);
    }

    void emptyRangeStillPrints() {
        // No rows, no head count and no members: each section must still print its placeholder
        // line rather than being left out.
        const WrittenPdf pdf(
            statementOf({}, std::nullopt, QStringLiteral("2026-12-01 至 2026-12-31"), {}));
        QVERIFY(pdf.layoutText);
        const QStringList lines = pdf.lines();
        for (const QString& line : {QStringLiteral("总金额 0.00 元"), QStringLiteral("没有参与者"),
                                    QStringLiteral("无需转账"), QStringLiteral("没有记录")})
            QVERIFY2(lines.contains(line), qPrintable(line + '\n' + *pdf.layoutText));
    }

    void longRangeRunsOnToMorePages() {
        QList<RecordedExpense> rows;
        for (int i = 1; i <= 120; ++i) {
            // The 120 rows cycle through the three flatmates. Days run 1 + i % 28, zero-padded to
            // two digits, so i = 5 gives "2026-11-06 08:00:00" and amount "5.25". Each remark is
            // unique, so a lost row can be found.
            rows.append(
                expense(1000 + i, flatmates[i % 3],
                        QStringLiteral("2026-11-%1 08:00:00").arg(1 + i % 28, 2, 10, QChar('0')),
                        QStringLiteral("%1.25").arg(i), QStringLiteral("日用品"),
                        QStringLiteral("备注%1号").arg(i)));
        }
        const WrittenPdf pdf(statementOf(rows, 3, QStringLiteral("2026-11-01 至 2026-11-30")));
        QVERIFY(pdf.layoutText);

        const std::optional<QString> info = outputOf(QStringLiteral("pdfinfo"), {pdf.path});
        QVERIFY(info);
        // pdfinfo prints a "Pages:" line. MultilineOption lets ^ and $ match at each line rather
        // than only at the ends of the whole output.
        const QRegularExpressionMatch pagesLine =
            QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                               QRegularExpression::MultilineOption)
                .match(*info);
        QVERIFY2(pagesLine.hasMatch(), qPrintable(*info));
        const int pages = pagesLine.captured(1).toInt();
        QVERIFY2(pages > 1, qPrintable(*info));

        // No row is lost where a page ends, and each page has its header row
        // and its number.
        const QStringList lines = pdf.lines();
        for (int i = 1; i <= 120; ++i) {
            const QString remark = QStringLiteral("备注%1号").arg(i);
            // The remark is the last cell of its row, so the leading space makes it match only a
            // whole cell ending the line.
            QVERIFY2(std::any_of(lines.begin(), lines.end(),
                                 [&](const QString& line) { return line.endsWith(' ' + remark); }),
                     qPrintable(remark));
        }
        // The column header is repeated once on every page.
        QCOMPARE(lines.count(QStringLiteral("序号 姓名 日期 金额 购买物品 备注信息")), pages);
        for (int page = 1; page <= pages; ++page)
            QVERIFY(lines.contains(QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(pages)));
    }

    // The progress counts each row once measured and once painted and ends
    // at its total; stopping it, while rows are measured or while pages are
    // painted, leaves no file.
    void progressAndStop_data() {
        QTest::addColumn<int>("stopAtCall"); // 0: never stopped
        QTest::newRow("runs to the end") << 0;
        QTest::newRow("stopped while measuring") << 1;
        QTest::newRow("stopped while painting") << 4;
    }
    void progressAndStop() {
        QFETCH(int, stopAtCall);
        QList<RecordedExpense> rows;
        // 600 rows, each counted once measured and once painted, give the total of 1200 the
        // callback expects.
        for (int i = 1; i <= 600; ++i)
            rows.append(expense(i, flatmates[i % 3], QStringLiteral("2026-11-03 08:00:00"),
                                QStringLiteral("1.00"), QStringLiteral("日用品"),
                                QStringLiteral("备注%1号").arg(i)));
        const PrintedStatement statement = statementOf(rows, 3, QStringLiteral("2026-11"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("结算单.pdf"));

        // Records every done value the callback receives.
        QList<qint64> told;
        const bool written = StatementDocument::writePdf(
            statement, path, [&](qint64 done, qint64 total) {
                told << done;
                // Returning false asks the write to stop. That happens on the stopAtCall-th call,
                // and 0 never matches because told already holds one value. It also happens
                // whenever total is not 1200, so a wrong total makes the run-to-end case fail.
                return total == 1200 && told.size() != stopAtCall;
            });

        // Sorted with no equal neighbours means done strictly increases from call to call.
        QVERIFY(std::is_sorted(told.begin(), told.end()));
        QCOMPARE(std::adjacent_find(told.begin(), told.end()), told.end());
        if (stopAtCall == 0) {
            QVERIFY(written);
            QCOMPARE(told.last(), 1200);
            const std::optional<QString> layoutText =
                outputOf(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
            QVERIFY(layoutText && layoutText->contains(QStringLiteral("备注600号")));
        } else {
            QVERIFY(!written);
            QCOMPARE(told.size(), stopAtCall);
            // Hidden entries are listed too, so a leftover temporary file would also fail the
            // test.
            QVERIFY(QDir(folder.path())
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                        .isEmpty());
        }
    }

    void failedWriteLeavesNothing_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("pathIsFolder");
        QTest::addColumn<int>("systemError");
        QTest::newRow("missing folder")
            << QStringLiteral("没有的文件夹") << false << false << ENOENT;
        QTest::newRow("folder without write permission")
            << QStringLiteral("只读") << true << false << EACCES;
        // The PDF's own path is made a folder, which gives EISDIR.
        QTest::newRow("path is a folder") << QStringLiteral("导出") << false << true << EISDIR;
    }

    void failedWriteLeavesNothing() {
        QFETCH(QString, folder);
        QFETCH(bool, readOnly);
        QFETCH(bool, pathIsFolder);
        QFETCH(int, systemError);
        // root ignores the missing write permission and could write the file, so that case would
        // not fail.
        if (readOnly && ::geteuid() == 0)
            QSKIP("root writes into a folder without write permission");

        QTemporaryDir root;
        const QString folderPath = root.filePath(folder);
        const QString path = folderPath + QStringLiteral("/结算单.pdf");
        // The read-only and path-is-folder cases need the folder to exist; the missing-folder case
        // leaves it absent.
        if (readOnly || pathIsFolder)
            QVERIFY(QDir().mkpath(folderPath));
        if (pathIsFolder)
            QVERIFY(QDir().mkpath(path));
        if (readOnly)
            QVERIFY(QFile::setPermissions(folderPath, QFile::ReadOwner | QFile::ExeOwner));
        // Lists the entries of both the root and the target folder, so any leftover file in either
        // shows up.
        const auto entries = [&] {
            QStringList all;
            for (const QString& at : {root.path(), folderPath})
                all << QDir(at).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            return all;
        };
        const QStringList before = entries();

        // writePdf is expected to throw FileWriteError. If it returns instead, failure stays empty
        // and the next check fails.
        std::optional<FileWriteError> failure;
        try {
            StatementDocument::writePdf(fixture(), path);
        } catch (const FileWriteError& error) {
            failure = error;
        }
        // Write permission is restored before any check. A failing QVERIFY returns at once, and
        // QTemporaryDir must still be able to remove the folder.
        if (readOnly)
            QFile::setPermissions(folderPath,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QVERIFY(failure);
        // The message names the path, and systemError carries the errno of the failed write.
        QVERIFY2(failure->message().contains(path), qPrintable(failure->message()));
        QCOMPARE(failure->systemError(), systemError);
        QCOMPARE(entries(), before);
        // In the path-is-folder case the folder is still there, so this asserts only that no
        // regular file was made.
        QCOMPARE(QFileInfo(path).isFile(), false);
    }
};

// Runs every private slot in order; each _data slot feeds its test once per row.
QTEST_MAIN(TestStatement)
#include "test_statement.moc"
