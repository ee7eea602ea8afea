#include "ledger/ExpenseRules.h"

#include <QTest>

class TestExpenseRules : public QObject {
    Q_OBJECT

private slots:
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
        QTest::newRow("above the largest") << "999999999999.991" << 15 << false;
        QTest::newRow("a trillion") << "1000000000000" << 13 << false;
        QTest::newRow("16 digits") << "1234567.123456789" << 16 << false;
        QTest::newRow("16 digits below one") << "0.1234567890123456" << 16 << false;
        QTest::newRow("huge exponent") << "1e308" << 1 << false;
        QTest::newRow("exponent within range") << "1.5e3" << 2 << true;
        QTest::newRow("negative") << "-5" << 1 << false;
        QTest::newRow("not a number") << "1.2.3" << 3 << false;
        QTest::newRow("empty") << "" << 0 << false;
        // Within the range, yet finer than the exact sum keeps: one such row
        // would make every sum over it fail.
        QTest::newRow("19th decimal") << "0.0000000000000000001" << 1 << false;
        QTest::newRow("tiny exponent") << "1e-19" << 1 << false;
        QTest::newRow("tinier exponent") << "8e-73" << 1 << false;
        QTest::newRow("18th decimal") << "0.000000000000000001" << 1 << true;
    }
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
        QTest::newRow("backspace") << QChar(8) << true;
        QTest::newRow("letter") << QChar(u'a') << false;
        QTest::newRow("comma") << QChar(u',') << false;
        QTest::newRow("minus") << QChar(u'-') << false;
        QTest::newRow("full-width digit") << QChar(0xFF11) << false;
        QTest::newRow("Chinese") << QChar(0x5143) << false;
    }
    void amountKeys() {
        QFETCH(QChar, key);
        QFETCH(bool, passes);
        QCOMPARE(ExpenseRules::isAmountKey(key), passes);
    }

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
        QTest::addColumn<QString>("stored"); // null: refused
        QTest::newRow("plain") << "12.50" << "12.50";
        QTest::newRow("blanks and tabs around") << " \t8 " << "8";
        QTest::newRow("point last") << "100." << "100.";
        QTest::newRow("point first") << ".5" << ".5";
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
    }
    void importedAmounts() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        const std::optional<QString> amount = ExpenseRules::importedAmount(text);
        QCOMPARE(amount.has_value(), !stored.isNull());
        if (amount)
            QCOMPARE(*amount, stored);
    }

    void dayRanges_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("problem");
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
        QCOMPARE(ExpenseRules::rangeProblem(from, to).value_or(QString()), problem);
    }
};

QTEST_GUILESS_MAIN(TestExpenseRules)
#include "test_expense_rules.moc"
