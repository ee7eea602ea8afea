/*
 * Pins down how Money reads decimal text into whole fen and how ExactSum adds many amounts exactly
 * before rounding once. Parsing works on the decimal digits, rounds half away from zero to the
 * fen, accepts at most eighteen decimal places, and refuses any value that does not fit within
 * Money::limitFen. That limit formats as 10^16 yuan, so it is 10^18 fen. Money arithmetic throws
 * Money::outOfRangeMessage() past the limit. An ExactSum may pass it in between, but is refused
 * when its rounded total is out of range or when its positive amounts alone outgrow what it holds.
 */
#include "ErrorOf.h"
#include "core/ExactSum.h"
#include "core/Money.h"

#include <QTest>

namespace {

// Each message takes the refused text as %1, which the tests fill in with arg() before comparing.
const QString notANumber = QStringLiteral("'%1' is not a valid floating point value");
const QString tooLarge = QStringLiteral("'%1' is too large for an exact amount");
const QString tooFine =
    QStringLiteral("'%1' has more decimal places than an exact amount can keep");

} // namespace

class TestMoney : public QObject {
    Q_OBJECT

private slots:
    // Rows pair input text with the expected two-decimal text. Several rows sit exactly on a half
    // fen to fix the rounding direction: 3.335 is 333.5 fen and goes to 334, and -3.335 goes to
    // -334, away from zero.
    void parsesAndRoundsToTheFen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("money");
        QTest::newRow("two decimals") << "27.17"
                                      << "27.17";
        QTest::newRow("whole") << "12"
                               << "12.00";
        QTest::newRow("zero") << "0"
                              << "0.00";
        // Minus zero prints without a sign, since it is the same zero fen.
        QTest::newRow("minus zero") << "-0"
                                    << "0.00";
        QTest::newRow("negative") << "-0.05"
                                  << "-0.05";
        QTest::newRow("three decimals down") << "3.333"
                                             << "3.33";
        QTest::newRow("half up") << "3.335"
                                 << "3.34";
        QTest::newRow("half away from zero, negative") << "-3.335"
                                                       << "-3.34";
        QTest::newRow("half a fen") << "0.005"
                                    << "0.01";
        QTest::newRow("minus half a fen") << "-0.005"
                                          << "-0.01";
        // Rounding looks at every digit past the fen, not only the third: 0.00499999999 is under
        // half and stays 0.00.
        QTest::newRow("just under half") << "0.00499999999"
                                         << "0.00";
        QTest::newRow("negative rounds to zero") << "-0.004"
                                                 << "0.00";
        // Binary floating point holds these just below the half.
        QTest::newRow("1.005") << "1.005"
                               << "1.01";
        QTest::newRow("2.675") << "2.675"
                               << "2.68";
        QTest::newRow("exponent") << "1e2"
                                  << "100.00";
        QTest::newRow("capital exponent, fraction") << "1.5E3"
                                                    << "1500.00";
        QTest::newRow("negative exponent") << "25e-2"
                                           << "0.25";
        // 12345e-5 is 0.12345, so the exponent is applied to the digits before rounding to 0.12.
        QTest::newRow("exponent rounds") << "12345e-5"
                                         << "0.12";
        QTest::newRow("signed exponent with zeros") << "2e+002"
                                                    << "200.00";
        QTest::newRow("blanks around") << "  7.25  "
                                       << "7.25";
        QTest::newRow("plus") << "+3"
                              << "3.00";
        QTest::newRow("leading point") << ".5"
                                       << "0.50";
        QTest::newRow("trailing point") << "5."
                                        << "5.00";
        QTest::newRow("leading zeros") << "00012.50"
                                       << "12.50";
        // A zero value takes any exponent and stays zero, even one far larger than the exponents
        // refused in the next test.
        QTest::newRow("zero with an absurd exponent") << "0e999999999999"
                                                      << "0.00";
        QTest::newRow("zeros beyond the finest place") << "1.000000000000000000000000"
                                                       << "1.00";
        // Eighteen decimal places is the finest the parser keeps; a nineteenth is refused as too
        // fine in the next test.
        QTest::newRow("finest place") << "0.000000000000000001"
                                      << "0.00";
        QTest::newRow("largest new input") << "999999999999.99"
                                           << "999999999999.99";
        // 9999999999999999.995 rounds up onto the limit itself and is kept; one fen more is
        // refused in the next test.
        QTest::newRow("largest amount") << "9999999999999999.995"
                                        << "10000000000000000.00";
        QTest::newRow("largest negative") << "-9999999999999999.995"
                                          << "-10000000000000000.00";
        QTest::newRow("the limit") << "1e16"
                                   << "10000000000000000.00";
    }
    // Every row is parsed from both the QString and the std::string form, and both must give the
    // same text.
    void parsesAndRoundsToTheFen() {
        QFETCH(QString, text);
        QFETCH(QString, money);
        QCOMPARE(Money::parse(text).text(), money);
        QCOMPARE(Money::parse(text.toStdString()).text(), money);
    }

    // Text that is not a number, whose value lies beyond the limit, or that needs a nineteenth
    // decimal place is refused with the matching message.
    void refusesWhatItCannotHoldExactly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "" << notANumber;
        QTest::newRow("blanks only") << "   " << notANumber;
        QTest::newRow("letters") << "abc" << notANumber;
        QTest::newRow("comma decimal") << "1,5" << notANumber;
        QTest::newRow("two points") << "1.2.3" << notANumber;
        QTest::newRow("exponent without digits") << "1e" << notANumber;
        QTest::newRow("currency sign") << "¥12" << notANumber;
        QTest::newRow("a fen above the limit") << "10000000000000000.01" << tooLarge;
        // Half a fen past the negative limit rounds away from zero to a whole fen past it, so it
        // is refused while the .995 row of the previous test is kept.
        QTest::newRow("half a fen above the limit") << "-10000000000000000.005" << tooLarge;
        QTest::newRow("above the limit, exponent") << "1.0000000000000001e16" << tooLarge;
        QTest::newRow("eighteen digits") << "100000000000000000" << tooLarge;
        QTest::newRow("negative, too large") << "-12345678901234567.5" << tooLarge;
        // A twenty-digit exponent still gets the size messages, too large here and too fine with a
        // minus sign.
        QTest::newRow("absurd exponent") << "1e99999999999999999999" << tooLarge;
        QTest::newRow("beyond the 18th place") << "0.0000000000000000001" << tooFine;
        QTest::newRow("tiny exponent") << "5e-19" << tooFine;
        QTest::newRow("absurd negative exponent") << "1e-99999999999999999999" << tooFine;
        QTest::newRow("long fraction") << "1.0000000000000000001" << tooFine;
    }
    void refusesWhatItCannotHoldExactly() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        // errorOf runs the call and yields the message it threw, which must be the template with
        // the input filled in.
        QCOMPARE(errorOf([&] { Money::parse(text); }), error.arg(text));
    }

    void formatsFen_data() {
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0.00";
        QTest::newRow("one fen") << qint64(1) << "0.01";
        QTest::newRow("minus five fen") << qint64(-5) << "-0.05";
        QTest::newRow("ten fen") << qint64(10) << "0.10";
        QTest::newRow("one yuan") << qint64(100) << "1.00";
        QTest::newRow("debt") << qint64(-2717) << "-27.17";
        // limitFen formats as 10^16 yuan, so the limit is 10^18 fen, inside the qint64 range.
        QTest::newRow("limit") << Money::limitFen << "10000000000000000.00";
        QTest::newRow("negative limit") << -Money::limitFen << "-10000000000000000.00";
    }
    void formatsFen() {
        QFETCH(qint64, fen);
        QFETCH(QString, text);
        // The round trip runs both ways: fen to text, and the text parsed back to the same fen.
        QCOMPARE(Money::fromFen(fen).text(), text);
        QCOMPARE(Money::parse(text).fen(), fen);
    }

    // Reaching the limit exactly is allowed from either side. One fen past it throws the range
    // message, whether reached by addition, subtraction or fromFen. limit + limit is 2·10^18 fen,
    // still a valid qint64, so that row tests the range check rather than integer overflow.
    void arithmeticStaysInRange() {
        const Money limit = Money::fromFen(Money::limitFen);
        const Money fen = Money::fromFen(1);
        QCOMPARE((limit - fen + fen).fen(), Money::limitFen);
        QCOMPARE((-limit + fen).fen(), -Money::limitFen + 1);
        QCOMPARE(errorOf([&] { limit + fen; }), Money::outOfRangeMessage());
        QCOMPARE(errorOf([&] { -limit - fen; }), Money::outOfRangeMessage());
        QCOMPARE(errorOf([&] { limit + limit; }), Money::outOfRangeMessage());
        QCOMPARE(errorOf([] { Money::fromFen(Money::limitFen + 1); }), Money::outOfRangeMessage());
        // A default Money sorts above minus one fen.
        QVERIFY(Money::fromFen(-1) < Money());
    }

    // Sums are rounded once at the end, so parts below a fen add up before the fen is chosen.
    void sumsExactlyBeforeRounding_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("total");
        QTest::newRow("nothing") << QStringList() << "0.00";
        QTest::newRow("thirds of a fen add up")
            << QStringList{"3.333", "3.333", "3.333"} << "10.00"; // rounded one by one: 9.99
        // 0.004 + 0.004 is 0.008, which rounds to 0.01, though each one alone is 0.00.
        QTest::newRow("halves of a fen add up") << QStringList{"0.004", "0.004"} << "0.01";
        QTest::newRow("tenths") << QStringList(10, QStringLiteral("0.1")) << "1.00";
        QTest::newRow("refund") << QStringList{"12.50", "-12.50"} << "0.00";
        // 0.005 minus 10^-18 is 0.004999999999999999, just under half, so all eighteen places take
        // part in the rounding.
        QTest::newRow("finest places cancel")
            << QStringList{"0.005", "-0.000000000000000001"} << "0.00";
        QTest::newRow("mixed forms") << QStringList{"1e2", " 0.5 ", "-.25", "2.5E-1"} << "100.50";
        QTest::newRow("negative half away from zero")
            << QStringList{"-0.0025", "-0.0025"} << "-0.01";
        // The running total passes the limit after two rows and comes back under it; only the
        // final total has to be in range.
        QTest::newRow("near the limit, back in range")
            << QStringList{"9999999999999999", "9999999999999999", "-9999999999999999"}
            << "9999999999999999.00";
    }
    void sumsExactlyBeforeRounding() {
        QFETCH(QStringList, texts);
        QFETCH(QString, total);
        // The same rows are summed forwards, backwards and as two partial sums merged, and each
        // way must give the same total.
        ExactSum forward;
        for (const QString& text : texts)
            forward.add(text);
        QCOMPARE(forward.rounded().text(), total);
        ExactSum backward;
        for (auto text = texts.crbegin(); text != texts.crend(); ++text)
            backward.add(*text);
        QCOMPARE(backward.rounded().text(), total);
        // Two sums of halves added: the same, not rounded in between.
        ExactSum halves;
        ExactSum secondHalf;
        for (qsizetype i = 0; i < texts.size(); ++i)
            (i < texts.size() / 2 ? halves : secondHalf).add(texts[i]);
        halves.add(secondHalf);
        QCOMPARE(halves.rounded().text(), total);
    }

    // A million adds of 999.95 must give exactly 999950000.00 with no drift; this also goes
    // through the std::string_view overload.
    void sumsAMillionAmounts() {
        ExactSum sum;
        for (int i = 0; i < 1000000; ++i)
            sum.add(std::string_view("999.95"));
        QCOMPARE(sum.rounded().text(), QStringLiteral("999950000.00"));
    }

    // 1.25 plus 0.75 gives 2.00 only if each refused add in between left the sum as it was.
    void refusedTextLeavesTheSumUnchanged() {
        ExactSum sum;
        sum.add(QStringLiteral("1.25"));
        QCOMPARE(errorOf([&] { sum.add(QStringLiteral("1.2.5")); }), notANumber.arg("1.2.5"));
        QCOMPARE(errorOf([&] { sum.add(QStringLiteral("1e30")); }), tooLarge.arg("1e30"));
        QCOMPARE(errorOf([&] { sum.add(QStringLiteral("1e-30")); }), tooFine.arg("1e-30"));
        sum.add(QStringLiteral("0.75"));
        QCOMPARE(sum.rounded().text(), QStringLiteral("2.00"));
    }

    // Two adds of 9999999999999999 make 19999999999999998, beyond the limit, so rounding the total
    // throws even though each add was accepted.
    void totalBeyondTheRange() {
        ExactSum twice;
        twice.add(QStringLiteral("9999999999999999"));
        twice.add(QStringLiteral("9999999999999999"));
        QCOMPARE(errorOf([&] { twice.rounded(); }), Money::outOfRangeMessage());

        // The positive amounts alone pass what the sum can hold: refused
        // whatever negative amounts follow, so the order cannot matter.
        ExactSum many;
        QString error;
        int added = 0;
        // added also counts the refused attempt, since the increment runs before the condition
        // checks the error again. The 20000 bound ends the loop if no add is ever refused, and the
        // compare that follows then fails.
        for (; added < 20000 && error.isEmpty(); ++added)
            error = errorOf([&] { many.add(QStringLiteral("9999999999999999")); });
        QCOMPARE(error, Money::outOfRangeMessage());
        QVERIFY(added > 17000);
        // So do two sums that hold it apart.
        ExactSum half;
        for (int i = 0; i < 9000; ++i)
            half.add(QStringLiteral("9999999999999999"));
        // 9000 adds fit in one sum. A copy merged with the original holds 18000 and must be
        // refused, like the single sum above.
        ExactSum twoHalves = half;
        QCOMPARE(errorOf([&] { twoHalves.add(half); }), Money::outOfRangeMessage());
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"
