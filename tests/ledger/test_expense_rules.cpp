/*
 * Data-driven tests for the ledger's input rules, run without a window: typed and imported
 * amounts, the keys the amount box lets through, refusal messages, date ranges, participant texts
 * and their checks, dividing an amount to the fen, and reimbursement checks. Each test slot has a
 * matching _data slot, and QTest runs the test once for each of its rows. Each row feeds one
 * static rule function and compares the result, so no state passes between rows. The participant
 * checks and the dividing tests first parse their text with ParticipantRules::fromText, so their
 * rows hold only texts that parse.
 */
#include "ledger/ExpenseRules.h"
#include "ledger/Participants.h"
#include "ledger/Reimbursement.h"

#include <QTest>

// Registers Reimbursement as a metatype so that addColumn<Reimbursement> and QFETCH can carry
// whole records as a column.
Q_DECLARE_METATYPE(Reimbursement)

class TestExpenseRules : public QObject {
    Q_OBJECT

private slots:
    // In the digits column, leading zeros and trailing zeros after the point are not counted, so
    // "0007.5" gives 2, "12.50" gives 3 and "0" gives 0.
    void amounts_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("digits");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("whole") << "12" << 2 << true;
        QTest::newRow("cents") << "12.50" << 3 << true;
        QTest::newRow("zero") << "0" << 0 << true;
        QTest::newRow("leading zeros") << "0007.5" << 2 << true;
        QTest::newRow("small fraction") << "0.000001" << 1 << true;
        QTest::newRow("largest") << "999999999999.99" << 14 << true;
        QTest::newRow("largest with a zero") << "999999999999.990" << 14 << true;
        QTest::newRow("15 digits") << "1234567.12345678" << 15 << true;
        QTest::newRow("blanks around") << " 5 " << 1 << true;
        // This row has 15 digits, within the limit, so it is refused only because it lies above
        // 999999999999.99.
        QTest::newRow("above the largest") << "999999999999.991" << 15 << false;
        QTest::newRow("a trillion") << "1000000000000" << 13 << false;
        QTest::newRow("16 digits") << "1234567.123456789" << 16 << false;
        QTest::newRow("16 digits below one") << "0.1234567890123456" << 16 << false;
        // Only one significant digit, yet refused for its size: the range and the digit count are
        // checked separately.
        QTest::newRow("huge exponent") << "1e308" << 1 << false;
        QTest::newRow("exponent within range") << "1.5e3" << 2 << true;
        QTest::newRow("negative") << "-5" << 1 << false;
        QTest::newRow("not a number") << "1.2.3" << 3 << false;
        QTest::newRow("empty") << "" << 0 << false;
        // Within the range, yet finer than the exact sum keeps: one such row
        // would make every sum over it fail.
        QTest::newRow("19th decimal") << "0.0000000000000000001" << 1 << false;
        // The 18th decimal is accepted and the 19th refused, whether written out or as an
        // exponent.
        QTest::newRow("tiny exponent") << "1e-19" << 1 << false;
        QTest::newRow("tinier exponent") << "8e-73" << 1 << false;
        QTest::newRow("18th decimal") << "0.000000000000000001" << 1 << true;
    }
    // Counting and acceptance are checked on the same text, so each row pins down both verdicts.
    void amounts() {
        QFETCH(QString, amount);
        QFETCH(int, digits);
        QFETCH(bool, accepted);
        QCOMPARE(ExpenseRules::significantDigits(amount), digits);
        QCOMPARE(ExpenseRules::amountAccepted(amount), accepted);
    }

    void amountKeys_data() {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("passes");
        QTest::newRow("digit 0") << QChar(u'0') << true;
        QTest::newRow("digit 9") << QChar(u'9') << true;
        QTest::newRow("point") << QChar(u'.') << true;
        QTest::newRow("blank") << QChar(u' ') << true;
        // QChar(8) is the backspace control character; it must pass so that editing in the box is
        // not blocked.
        QTest::newRow("backspace") << QChar(8) << true;
        QTest::newRow("letter") << QChar(u'a') << false;
        QTest::newRow("comma") << QChar(u',') << false;
        QTest::newRow("minus") << QChar(u'-') << false;
        // U+FF11 counts as a digit in Unicode but is refused; only ASCII digits pass.
        QTest::newRow("full-width digit") << QChar(0xFF11) << false;
        QTest::newRow("Chinese") << QChar(0x5143) << false;
    }
    void amountKeys() {
        QFETCH(QChar, key);
        QFETCH(bool, passes);
        QCOMPARE(ExpenseRules::isAmountKey(key), passes);
    }

    // The message quotes the refused text and states the range and the 15-digit limit.
    void refusedAmountSaysTheLimits() {
        QCOMPARE(ExpenseRules::amountRefused(QStringLiteral("1e308")),
                 QStringLiteral("金额“1e308”无效！请输入0到999999999999.99之间的金额，最多15位有效"
                                "数字！"));
        // A pasted page of digits is quoted by its start.
        QCOMPARE(ExpenseRules::amountRefused(QString(131072, QLatin1Char('7'))),
                 QStringLiteral("金额“%1…”无效！请输入0到999999999999.99之间的金额，最多15位有效"
                                "数字！")
                     .arg(QString(100, QLatin1Char('7'))));
    }

    // What a file may give as an amount: what somebody types into the box.
    void importedAmounts_data() {
        QTest::addColumn<QString>("text");
        // A null QString in this column means refused, not an empty stored amount.
        QTest::addColumn<QString>("stored"); // null: refused
        QTest::newRow("plain") << "12.50" << "12.50";
        QTest::newRow("blanks and tabs around") << " \t8 " << "8";
        QTest::newRow("point last") << "100." << "100.";
        QTest::newRow("point first") << ".5" << ".5";
        // Exponents are refused on import, although amountAccepted takes "1.5e3" as typed.
        QTest::newRow("exponent") << "1e3" << QString();
        QTest::newRow("exponent of one") << "12.5e0" << QString();
        QTest::newRow("plus") << "+5" << QString();
        QTest::newRow("minus zero") << "-0" << QString();
        QTest::newRow("point alone") << "." << QString();
        QTest::newRow("two points") << "1.2.3" << QString();
        QTest::newRow("blank inside") << "1 000" << QString();
        QTest::newRow("full-width digits") << "１２" << QString();
        QTest::newRow("beyond the exact sum") << "0.0000000000000000001" << QString();
        QTest::newRow("above the largest") << "1000000000000" << QString();
        // Around the short amounts taken without parsing: the same verdicts.
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("fifteen digits") << "12345678901.2345" << "12345678901.2345";
        QTest::newRow("sixteen digits") << "1234567890.123456" << QString();
        QTest::newRow("the largest") << "999999999999.99" << "999999999999.99";
        QTest::newRow("just above the largest") << "999999999999.991" << QString();
        // The 16 characters hold only 3 significant digits (1, 2, 5), so the text is stored
        // unchanged.
        QTest::newRow("zeros before") << "00000000000012.5" << "00000000000012.5";
        QTest::newRow("zeros after") << "1.00000000000000000000" << "1.00000000000000000000";
        QTest::newRow("fifteen digits, all fraction") << "0.00000000000001" << "0.00000000000001";
    }
    void importedAmounts() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        const std::optional<QString> amount = ExpenseRules::importedAmount(text);
        // A value must be present exactly when the row expects a non-null stored text.
        QCOMPARE(amount.has_value(), !stored.isNull());
        if (amount)
            QCOMPARE(*amount, stored);
    }

    void dayRanges_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("problem");
        // An empty problem means the range is accepted. A one-day range and the full range from
        // 1900 to 9999 both pass; only a start later than the end is refused.
        QTest::newRow("in order") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << QString();
        QTest::newRow("one day") << QDate(2024, 3, 1) << QDate(2024, 3, 1) << QString();
        QTest::newRow("to the last day") << QDate(1900, 1, 1) << QDate(9999, 12, 31) << QString();
        QTest::newRow("backwards") << QDate(2024, 3, 2) << QDate(2024, 3, 1)
                                   << QStringLiteral("开始日期2024-03-02晚于结束日期2024-03-01，"
                                                     "请重新选择日期范围！");
    }
    void dayRanges() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, problem);
        // value_or turns "no problem" into a null string, and QCOMPARE treats it as equal to the
        // row's empty expectation.
        QCOMPARE(ExpenseRules::rangeProblem(from, to).value_or(QString()), problem);
    }
    // The written form reads back to what was written, and every refusal
    // names the part at fault.
    void participantTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written"); // as text() writes it back
        QTest::addColumn<QString>("problem");
        // Empty or blank text reads as everyone, with no problem, and is written back empty.
        QTest::newRow("everyone") << "" << "" << "";
        QTest::newRow("blanks only") << "  " << "" << "";
        QTest::newRow("evenly") << "张三;李四" << "张三;李四" << "";
        // Blanks around names and numbers and a trailing semicolon are dropped in the written
        // form.
        QTest::newRow("shares, blanks dropped") << " 张三 : 2 ; 王五:1.5 ;" << "张三:2;王五:1.5" << "";
        QTest::newRow("amounts") << "张三=12.30;李四=7.7" << "张三=12.30;李四=7.7" << "";
        // Mixing split kinds is refused, and the message quotes the two parts that differ.
        QTest::newRow("mixed") << "张三:2;李四=3" << ""
                               << "分摊方式不能混用：“张三:2”与“李四=3”";
        QTest::newRow("evenly then shares") << "张三;李四:1" << ""
                                            << "分摊方式不能混用：“张三”与“李四:1”";
        QTest::newRow("share of 0") << "张三:0;李四:1" << ""
                                    << "张三 的份数“0”不是大于 0、最多两位小数的数";
        QTest::newRow("share with three decimals") << "张三:1.125" << ""
                                                   << "张三 的份数“1.125”不是大于 0、最多两位小数的数";
        QTest::newRow("negative amount") << "张三=-1" << ""
                                         << "张三 的金额“-1”不是最多两位小数的金额";
        QTest::newRow("no name") << "=5" << "" << "分摊“=5”没有姓名";
        QTest::newRow("no share") << "张三:;李四:1" << "" << "请填写 张三 的份数";
    }
    void participantTexts() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QFETCH(QString, problem);
        const ParticipantRules::Read read = ParticipantRules::fromText(text);
        QCOMPARE(read.problem, problem);
        // A Read carries either participants or a problem, never both.
        QCOMPARE(read.participants.has_value(), problem.isEmpty());
        if (read.participants) {
            QCOMPARE(ParticipantRules::text(*read.participants), written);
            // Reading the written form again must give equal participants, so text() loses
            // nothing.
            QCOMPARE(ParticipantRules::fromText(written).participants, read.participants);
        }
    }

    // What the editor, the terminal and the import refuse to store.
    void participantProblems_data() {
        // Each check uses the member list 张三, 李四, 王五.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("problem");
        QTest::newRow("evenly") << "张三;李四" << "10" << "";
        QTest::newRow("exact to the fen") << "张三=12.30;李四=7.70" << "20" << "";
        // The amount 0.005 is rounded to 0.01 before it is compared with the exact parts, so the
        // single part of 0.01 matches.
        QTest::newRow("exact, the amount rounded") << "张三=0.01" << "0.005" << "";
        QTest::newRow("not a member") << "张三;赵六" << "10" << "赵六 不是成员";
        QTest::newRow("named twice") << "张三:1;张三:2" << "10" << "张三 在分摊中出现了两次";
        // Sums are shown to two decimals: 12.30 + 7.69 = 19.99 against 20.00.
        QTest::newRow("amounts short") << "张三=12.30;李四=7.69" << "20"
                                       << "分摊金额合计 19.99，与金额 20.00 不符";
        QTest::newRow("amounts over") << "张三=20;李四=0.01" << "20"
                                      << "分摊金额合计 20.01，与金额 20.00 不符";
    }
    void participantProblems() {
        QFETCH(QString, text);
        QFETCH(QString, amount);
        QFETCH(QString, problem);
        const std::optional<Participants> participants =
            ParticipantRules::fromText(text).participants;
        // Every row's text must parse; otherwise the check under test is never reached.
        QVERIFY(participants);
        QCOMPARE(ParticipantRules::problem(*participants, amount, {"张三", "李四", "王五"})
                     .value_or(QString()),
                 problem);
    }

    // Largest remainder to the fen: the parts add up to the amount, and a
    // tie goes to the participant ranked first, whatever their place in the list.
    void dividing_data() {
        QTest::addColumn<QString>("text");
        // The amounts are whole fen. ranks gives each participant's rank in list order, and the
        // lower rank wins a tie.
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QList<int>>("ranks");
        QTest::addColumn<QList<qint64>>("parts");
        // 1001 / 2 = 500 each with 1 fen left. 张三 has rank 0, so that fen goes to 张三, who is
        // second in the list.
        QTest::newRow("evenly, a fen left") << "李四;张三" << qint64(1001) << QList<int>{1, 0}
                                            << QList<qint64>{500, 501};
        QTest::newRow("three ways") << "张三;李四;王五" << qint64(10000) << QList<int>{0, 1, 2}
                                    << QList<qint64>{3334, 3333, 3333};
        QTest::newRow("shares 2:1") << "张三:2;李四:1" << qint64(30000) << QList<int>{0, 1}
                                    << QList<qint64>{20000, 10000};
        // At 2:1, 100 fen gives 66.67 and 33.33. The floors 66 + 33 = 99 leave 1 fen, which goes
        // to the larger remainder, .67, giving 67.
        QTest::newRow("shares 2:1, a fen over") << "张三:2;李四:1" << qint64(100) << QList<int>{0, 1}
                                                << QList<qint64>{67, 33};
        // With the shares reversed the remainder still decides: 李四 receives the 67, not the
        // participant ranked first.
        QTest::newRow("the larger remainder wins") << "张三:1;李四:2" << qint64(100)
                                                   << QList<int>{0, 1} << QList<qint64>{33, 67};
        QTest::newRow("exact amounts give themselves") << "张三=12.30;李四=7.70" << qint64(2000)
                                                       << QList<int>{0, 1}
                                                       << QList<qint64>{1230, 770};
        // The fixed parts 10 + 10 no longer match 2001 fen, so they act as 1:1 shares. Each gets
        // 1000.5, the tie goes to rank 0, 李四, who receives 1001.
        QTest::newRow("exact amounts after the amount changed")
            << "张三=10;李四=10" << qint64(2001) << QList<int>{1, 0} << QList<qint64>{1000, 1001};
        // -100 / 3 rounds away from zero in the mirror of the positive case: the participant
        // ranked first takes -34.
        QTest::newRow("negative, mirrored") << "张三;李四;王五" << qint64(-100) << QList<int>{0, 1, 2}
                                            << QList<qint64>{-34, -33, -33};
    }
    void dividing() {
        QFETCH(QString, text);
        QFETCH(qint64, fen);
        QFETCH(QList<int>, ranks);
        QFETCH(QList<qint64>, parts);
        const Participants participants = *ParticipantRules::fromText(text).participants;
        QCOMPARE(ParticipantRules::divide(fen, participants, ranks), parts);
    }

    void reimbursementProblems_data() {
        QTest::addColumn<Reimbursement>("reimbursement");
        QTest::addColumn<QString>("problem");
        // paid builds a reimbursement from its payer, payee, amount and date, with the date
        // defaulting to a valid day.
        const auto paid = [](const char* from, const char* to, const char* amount,
                             const char* date = "2026-12-01") {
            return Reimbursement{0, from, to, amount, date, {}};
        };
        QTest::newRow("sound") << paid("张三", "王五", "27.17") << "";
        QTest::newRow("to oneself") << paid("张三", "张三", "5") << "付款人和收款人不能是同一人";
        QTest::newRow("not a member") << paid("张三", "赵六", "5") << "赵六 不是成员";
        QTest::newRow("zero") << paid("张三", "王五", "0")
                              << "还款金额“0”不是大于 0、最多两位小数的金额";
        // Three decimals are refused here, unlike the participant check, where the amount is
        // rounded.
        QTest::newRow("three decimals") << paid("张三", "王五", "1.005")
                                        << "还款金额“1.005”不是大于 0、最多两位小数的金额";
        // The text has the YYYY-MM-DD form, but February 30 does not exist, so it is refused.
        QTest::newRow("no such day") << paid("张三", "王五", "5", "2026-02-30")
                                     << "日期“2026-02-30”不是 YYYY-MM-DD 形式的日期";
    }
    void reimbursementProblems() {
        QFETCH(Reimbursement, reimbursement);
        QFETCH(QString, problem);
        QCOMPARE(ReimbursementRules::problem(reimbursement, {"张三", "李四", "王五"})
                     .value_or(QString()),
                 problem);
    }
};

// QTEST_GUILESS_MAIN starts the run without a GUI application, since no test here needs widgets.
QTEST_GUILESS_MAIN(TestExpenseRules)
#include "test_expense_rules.moc"
