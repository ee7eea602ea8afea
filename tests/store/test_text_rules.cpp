/*
 * Checks TextRules' text conventions in data-driven QtTest cases: which strings count as numbers
 * and what they parse to, how doubles and date-times are written back as text, how characters are
 * counted, and that CompensatedSum keeps a long money sum exact. Each *_data slot fills a table,
 * and QTest feeds its rows one at a time to the slot of the same name without the suffix, where
 * QFETCH reads the columns by name. isNumber and parseNumber are asserted on the same rows, so the
 * two must agree on every listed string.
 */
#include "store/MoneySum.h"
#include "core/QuillError.h"
#include "core/TextRules.h"

#include <QTest>

class TestTextRules : public QObject {
    Q_OBJECT

private slots:
    void parsesNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "12" << 12.0;
        QTest::newRow("decimals") << "999.95" << 999.95;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        // Surrounding spaces are accepted, but the "tab" row below is refused, so only spaces
        // count as blanks here.
        QTest::newRow("blanks around") << "  7.25  " << 7.25;
        QTest::newRow("plus") << "+3" << 3.0;
        QTest::newRow("minus") << "-3.5" << -3.5;
        QTest::newRow("exponent") << "1.5E3" << 1500.0;
        QTest::newRow("small exponent") << "25e-2" << 0.25;
        QTest::newRow("signed exponent") << "2e+2" << 200.0;
        QTest::newRow("zero") << "0" << 0.0;
    }
    void parsesNumbers() {
        QFETCH(QString, text);
        QFETCH(double, value);
        // isNumber is asserted before parsing, so a row fails if the check and the parser
        // disagree.
        QVERIFY(TextRules::isNumber(text));
        QCOMPARE(TextRules::parseNumber(text), value);
    }

    void refusesNonNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks only") << "   ";
        QTest::newRow("two points") << "1.2.3";
        QTest::newRow("blank inside") << "1 2";
        QTest::newRow("sign only") << "-";
        QTest::newRow("point only") << ".";
        QTest::newRow("exponent without digits") << "1e";
        QTest::newRow("exponent first") << "e5";
        QTest::newRow("comma decimal") << "1,5";
        QTest::newRow("letters") << "abc";
        QTest::newRow("two signs") << "+-1";
        QTest::newRow("tab") << "\t1";
        // Full-width digits are refused even though they are digits in Unicode.
        QTest::newRow("full-width digit") << "１２";
    }
    void refusesNonNumbers() {
        QFETCH(QString, text);
        QVERIFY(!TextRules::isNumber(text));
        try {
            TextRules::parseNumber(text);
            // Reached only if parseNumber returned instead of throwing.
            QFAIL("no error");
        } catch (const QuillError& error) {
            // The message quotes the text as given; for example, the "comma decimal" row expects
            // '1,5' is not a valid floating point value.
            QCOMPARE(error.message(),
                     QStringLiteral("'%1' is not a valid floating point value").arg(text));
        }
    }

    void writesNumbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12";
        QTest::newRow("zero") << 0.0 << "0";
        // The minus sign of negative zero is not written.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("trailing zeros dropped") << 2.50 << "2.5";
        // One third written to 15 significant digits gives fifteen 3s after the point.
        QTest::newRow("a third") << 1.0 / 3.0 << "0.333333333333333";
        QTest::newRow("15 significant digits") << 123456.789012345678 << "123456.789012346";
        // 0.1 + 0.2 is slightly above 0.3 as a double, but rounding to 15 significant digits gives
        // "0.3".
        QTest::newRow("cents") << 0.1 + 0.2 << "0.3";
        QTest::newRow("negative") << -16.6666666666667 << "-16.6666666666667";
        // Large and small magnitudes switch to an upper-case E with no plus sign and no padded
        // exponent.
        QTest::newRow("large") << 1e20 << "1E20";
        QTest::newRow("small") << 1.5e-7 << "1.5E-7";
        QTest::newRow("no thousands separator") << 1234567.0 << "1234567";
    }
    void writesNumbers() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(TextRules::numberText(value), text);
    }

    void writesDateTimes_data() {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("midnight") << QDateTime(QDate(2010, 1, 1), QTime(0, 0)) << "2010-01-01";
        QTest::newRow("with time")
            << QDateTime(QDate(2010, 1, 1), QTime(15, 10, 42, 971)) << "2010-01-01 15:10:42";
        // The time part is written only from whole seconds, so 500 ms past midnight still counts
        // as midnight and gives a date alone.
        QTest::newRow("milliseconds only")
            << QDateTime(QDate(2026, 12, 11), QTime(0, 0, 0, 500)) << "2026-12-11";
        QTest::newRow("one second")
            << QDateTime(QDate(2020, 2, 29), QTime(0, 0, 1)) << "2020-02-29 00:00:01";
    }
    void writesDateTimes() {
        QFETCH(QDateTime, value);
        QFETCH(QString, text);
        QCOMPARE(TextRules::dateTimeText(value), text);
        // The written text must parse back to a value that writes the same text again.
        const auto back = TextRules::parseDateTimeText(text);
        QVERIFY(back.has_value());
        QCOMPARE(TextRules::dateTimeText(*back), text);
    }

    void dateTextsSortAsDates() {
        const QDate first(2026, 9, 30);
        const QDate second(2026, 10, 1);
        // Plain text comparison orders these correctly only because months and days are
        // zero-padded: 2026-09-30 is below 2026-10-01.
        QVERIFY(TextRules::dateText(first) < TextRules::dateText(second));
        // A date-time on the last second of a day still sorts before the next day's date-only
        // text, because they already differ in the day digits.
        QVERIFY(TextRules::dateTimeText(QDateTime(first, QTime(23, 59, 59))) <
                TextRules::dateText(second));
    }

    void readsNoDateFromJunk() {
        QVERIFY(!TextRules::parseDateTimeText(QStringLiteral("yesterday")).has_value());
        QVERIFY(!TextRules::parseDateTimeText(QString()).has_value());
    }

    void countsCharactersNotUnits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("characters");
        QTest::addColumn<QString>("firstTwo");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two units
        QTest::newRow("empty") << QString() << 0 << QString();
        QTest::newRow("latin") << QStringLiteral("abc") << 3 << QStringLiteral("ab");
        QTest::newRow("chinese") << QStringLiteral("张三丰") << 3 << QStringLiteral("张三");
        // The emoji is two UTF-16 units, so the text is four units but three characters, and the
        // first two characters take three units.
        QTest::newRow("emoji second") << (QStringLiteral("a") + emoji + QStringLiteral("b")) << 3
                                      << (QStringLiteral("a") + emoji);
        QTest::newRow("two emoji") << (emoji + emoji + emoji) << 3 << (emoji + emoji);
        // A lone half of a pair is a character of its own and is kept as it is.
        QTest::newRow("lone high half")
            << (QStringLiteral("a") + QChar(0xD83D)) << 2 << (QStringLiteral("a") + QChar(0xD83D));
    }
    void countsCharactersNotUnits() {
        QFETCH(QString, text);
        QFETCH(int, characters);
        QFETCH(QString, firstTwo);
        QCOMPARE(TextRules::characterCount(text), characters);
        QCOMPARE(TextRules::leftCharacters(text, 2), firstTwo);
        // Asking for more characters than exist returns the whole text.
        QCOMPARE(TextRules::leftCharacters(text, 100), text);
    }

    void compensatedSumIsExactToTheCent() {
        CompensatedSum sum;
        for (int i = 0; i < 1000000; ++i)
            sum.add(TextRules::parseNumber(QStringLiteral("999.95")));
        // 999.95 added a million times must print exactly 999950000.
        QCOMPARE(TextRules::numberText(sum.result()), QStringLiteral("999950000"));
        CompensatedSum cents;
        for (int i = 0; i < 10; ++i)
            cents.add(0.1);
        QCOMPARE(TextRules::numberText(cents.result()), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestTextRules)
#include "test_text_rules.moc"
