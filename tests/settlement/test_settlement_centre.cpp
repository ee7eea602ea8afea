/*
 * Tests the settlement centre panel and the command bar's amount line against a ledger seeded with
 * known amounts, for every backend. The centre reads the head count from a file when it opens, and
 * "A A" splits the whole ledger by that count into a stored share. "结算" can settle a member only
 * after such a share exists. Member queries, totals and date filters use the centre's or the bar's
 * pickers, whose times of day appear in the message texts. Boxes are captured by a BoxAnswerer,
 * and results are read from Label9, the grid and the head-count file.
 */
#include "Find.h"
#include "SettlementWindow.h"

#include "app/DateTimePicker.h"
#include "store/Dataset.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The refusal expected whenever "Button18" is given a head count that is not a whole number from 1
// to 99.
const QString refusal = QStringLiteral("请输入参与记账的人数：1到99之间的整数！");

// One month of expenses: 张三 paid 61 from 1 to 31 March (rows on both end
// days), 300 outside it, 李四 41; the whole ledger holds 402.
void addMonth(TestInstall& install) {
    // Worked: March rows for 张三 are 10.10 + 20.20 + 30.30 + 0.40 = 61. February 29 and April 1 add
    // 300 outside March, and with 李四's 41 the ledger holds 402, which three members split into 134
    // each.
    const QString zhang = QStringLiteral("张三");
    install.addExpense(zhang, QStringLiteral("2024-02-29"), QStringLiteral("100"));
    install.addExpense(zhang, QStringLiteral("2024-03-01"), QStringLiteral("10.10"));
    install.addExpense(zhang, QStringLiteral("2024-03-15 12:00:00"), QStringLiteral("20.20"));
    install.addExpense(QStringLiteral("李四"), QStringLiteral("2024-03-10"), QStringLiteral("41"));
    install.addExpense(zhang, QStringLiteral("2024-03-31"), QStringLiteral("30.30"));
    install.addExpense(zhang, QStringLiteral("2024-03-31 23:59:59"), QStringLiteral(".40"));
    install.addExpense(zhang, QStringLiteral("2024-04-01"), QStringLiteral("200"));
}

// Opens the settlement centre from the command bar, answering any box.
void openCentre(SettlementWindow& w) {
    // A failed QVERIFY here returns only from this helper, so the calling test goes on after the
    // failure is recorded.
    QTest::mouseClick(child<QPushButton>(&w.bar(), "Button6"), Qt::LeftButton);
    QVERIFY(w.centre().isVisible());
}

// Sets the centre's range to March 2024; the pickers keep their times of day.
void pickMarch(SettlementCentre& centre) {
    // Only the dates change, so the picker times 15:10:42 and 15:11:00 stay and appear in every
    // range text the tests compare.
    child<DateTimePicker>(&centre, "DateTimePicker4")->setDate(QDate(2024, 3, 1));
    child<DateTimePicker>(&centre, "DateTimePicker5")->setDate(QDate(2024, 3, 31));
}

// Types into an entry: plain keys for ASCII, an input method's commit for the
// rest (the test keyboard knows no Chinese).
void typeText(QLineEdit* entry, const QString& text) {
    // Any character at or above 128 makes the text go through an input method commit; "三" takes
    // that path, and plain digits take keyClicks.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii) {
        QTest::keyClicks(entry, text);
        return;
    }
    // A commit event inserts the whole string at once, as an input method would after composing
    // it.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(entry, &commit);
}

// Takes its list by value and returns it sorted, so grid columns can be compared without relying
// on row order.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

} // namespace

class TestSettlementCentre : public QObject {
    Q_OBJECT

private slots:
    void openAndClose_data() { TestInstall::addBackendRows(); }
    void openAndClose() {
        QFETCH(QString, backend);
        SettlementWindow w(backend);
        w.open();
        SettlementCentre& centre = w.centre();
        // After open the centre is hidden, and "结算" is disabled because no split has been made.
        QVERIFY(!centre.isVisible());
        QVERIFY(!child<QPushButton>(&centre, "Button17")->isEnabled());
        // Default picker values, milliseconds included; the message texts elsewhere show them to
        // the second.
        QCOMPARE(child<DateTimePicker>(&centre, "DateTimePicker4")->value(),
                 QDateTime(QDate(2010, 1, 1), QTime(15, 10, 42, 971)));
        QCOMPARE(child<DateTimePicker>(&centre, "DateTimePicker5")->value(),
                 QDateTime(QDate::currentDate(), QTime(15, 11, 0, 606)));

        // A name and a count are set before opening so the test can see what opening resets.
        child<QComboBox>(&centre, "ComboBox4")->setCurrentText(QStringLiteral("张三"));
        child<QLineEdit>(&centre, "Edit4")->setText(QStringLiteral("9"));
        BoxAnswerer answerer;
        openCentre(w);
        QCOMPARE(answerer.boxes().size(), 0);
        // Opening empties the name and reloads Edit4 with the file's count, here 3, and the name
        // box holds three members.
        QCOMPARE(child<QComboBox>(&centre, "ComboBox4")->currentText(), QString());
        QCOMPARE(child<QLineEdit>(&centre, "Edit4")->text(), QStringLiteral("3"));
        QCOMPARE(child<QComboBox>(&centre, "ComboBox4")->count(), 3);

        // A successful "A A" enables "结算". "Button5" hides the centre and disables "结算" again.
        QTest::mouseClick(child<QPushButton>(&centre, "Button16"), Qt::LeftButton);
        QVERIFY(child<QPushButton>(&centre, "Button17")->isEnabled());
        QTest::mouseClick(child<QPushButton>(&centre, "Button5"), Qt::LeftButton);
        QVERIFY(!centre.isVisible());
        QVERIFY(!child<QPushButton>(&centre, "Button17")->isEnabled());
        QCOMPARE(answerer.boxes().size(), 0);
    }

    void missingHeadCountFile_data() { TestInstall::addBackendRows(); }
    void missingHeadCountFile() {
        QFETCH(QString, backend);
        SettlementWindow w(backend);
        w.open();
        // The QVERIFY also confirms that the file existed before removal.
        QVERIFY(QFile::remove(w.headCountPath()));
        child<QLineEdit>(&w.centre(), "Edit4")->setText(QStringLiteral("7"));
        child<QComboBox>(&w.centre(), "ComboBox4")->setCurrentText(QStringLiteral("李四"));

        BoxAnswerer answerer;
        openCentre(w);
        const BoxAnswerer::Box box = answerer.only();
        const QString missing =
            QStringLiteral("找不到人数文件 %1，请在结算中心设置人数.").arg(w.headCountPath());
        // The report names the full file path, carries the product title and uses a critical icon.
        QCOMPARE(box.text, missing);
        QCOMPARE(box.title, QStringLiteral("Quillmere"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        // The panel is shown and the name emptied before the read fails.
        QVERIFY(w.centre().isVisible());
        QCOMPARE(child<QComboBox>(&w.centre(), "ComboBox4")->currentText(), QString());
        // Edit4 keeps the typed 7 because the read failed before it could be replaced.
        QCOMPARE(child<QLineEdit>(&w.centre(), "Edit4")->text(), QStringLiteral("7"));

        // "A A" stops with the same report and leaves "结算" disabled.
        answerer.clear();
        QTest::mouseClick(child<QPushButton>(&w.centre(), "Button16"), Qt::LeftButton);
        QCOMPARE(answerer.only().text, missing);
        QVERIFY(!child<QPushButton>(&w.centre(), "Button17")->isEnabled());
    }

    void setHeadCount_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("typed");
        // An empty written value means the typed text must be refused.
        QTest::addColumn<QString>("written"); // empty: refused
        // Worked: "07" is accepted and written back as "7". A leading space, a decimal, a sign, a
        // word and a Chinese numeral are refused, as are 0 and 100.
        const QList<std::pair<const char*, QString>> cases{
            {"3", QStringLiteral("3")},
            {"4", QStringLiteral("4")},
            {"99", QStringLiteral("99")},
            {"07", QStringLiteral("7")},
            {"", QString()},
            {"0", QString()},
            {"100", QString()},
            {"2.5", QString()},
            {"-2", QString()},
            {" 4", QString()},
            {"three", QString()},
            {"三", QString()},
        };
        for (const QString& backend : TestInstall::backends()) {
            for (const auto& [typed, written] : cases) {
                // One row per backend and typed text, named backend/'typed'.
                QTest::addRow("%s/'%s'", qPrintable(backend), typed)
                    << backend << QString::fromUtf8(typed) << written;
            }
        }
    }
    void setHeadCount() {
        QFETCH(QString, backend);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        SettlementWindow w(backend);
        w.open();
        // The count is set to 5 after open, so opening the centre must read 5 from the file.
        w.writeHeadCount("5\r\n");
        openCentre(w);
        SettlementCentre& centre = w.centre();
        QCOMPARE(child<QLineEdit>(&centre, "Edit4")->text(), QStringLiteral("5"));

        child<QLineEdit>(&centre, "Edit4")->clear();
        typeText(child<QLineEdit>(&centre, "Edit4"), typed);
        // Confirms that the entry took the typed text unchanged before the button validates it.
        QCOMPARE(child<QLineEdit>(&centre, "Edit4")->text(), typed);
        BoxAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(&centre, "Button18"), Qt::LeftButton);
        if (written.isEmpty()) {
            QCOMPARE(answerer.only().text, refusal);
            // On a refusal the file bytes stay "5\r\n" and the entry keeps the refused text.
            QCOMPARE(w.headCountBytes(), QByteArray("5\r\n"));
            QCOMPARE(child<QLineEdit>(&centre, "Edit4")->text(), typed);
        } else {
            const BoxAnswerer::Box box = answerer.only();
            QCOMPARE(box.text, QStringLiteral("您当前已经设置成%1个人参与记账！").arg(written));
            QCOMPARE(box.title, QStringLiteral("Quillmere"));
            QCOMPARE(box.icon, QMessageBox::NoIcon);
            // On acceptance the file holds the number and CRLF, and the entry shows the normalised
            // number, so "07" becomes "7".
            QCOMPARE(w.headCountBytes(), written.toUtf8() + "\r\n");
            QCOMPARE(child<QLineEdit>(&centre, "Edit4")->text(), written);
        }
    }

    void memberTotalAndSettlement_data() { TestInstall::addBackendRows(); }
    void memberTotalAndSettlement() {
        QFETCH(QString, backend);
        SettlementWindow w(backend);
        addMonth(w.install);
        w.open();
        openCentre(w);
        SettlementCentre& centre = w.centre();
        pickMarch(centre);
        child<QComboBox>(&centre, "ComboBox4")->setCurrentText(QStringLiteral("张三"));
        const QString label9Before = QStringLiteral("earlier result");
        // Label9 is preset so the test can see that the member total goes to a box and not to the
        // bar's label.
        child<QLabel>(&w.bar(), "Label9")->setText(label9Before);

        // The member's rows from the from-day through the to-day, whatever the
        // pickers' times of day.
        QTest::mouseClick(child<QPushButton>(&centre, "BitBtn5"), Qt::LeftButton);
        // Four March rows match even though 03-01 is before the from-picker's 15:10:42 and 03-31
        // 23:59:59 is after the to-picker's 15:11:00, because whole days are compared.
        QCOMPARE(
            sorted(gridColumn(child<DBGrid>(w.bar().window(), "DBGrid2"), QStringLiteral("money"))),
            sorted({QStringLiteral("10.10"), QStringLiteral("20.20"), QStringLiteral("30.30"),
                    QStringLiteral(".40")}));

        BoxAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(&centre, "Button4"), Qt::LeftButton);
        QCOMPARE(answerer.only().text,
                 QStringLiteral("张三  在  2024-03-01 15:10:42  至   2024-03-31 15:11:00  "
                                "的总金额为: 61 元 "));
        QCOMPARE(child<QLabel>(&w.bar(), "Label9")->text(), label9Before);
        // After a sum the ledger's current row is its last.
        QCOMPARE(child<Dataset>(w.form.get(), "ADOQuery1")->currentRow(), 3);

        // "A A" splits the whole ledger, whatever the range and the name, by the
        // count in the file: typing into the box alone sets nothing.
        child<QLineEdit>(&centre, "Edit4")->setText(QStringLiteral("6"));
        answerer.clear();
        QTest::mouseClick(child<QPushButton>(&centre, "Button16"), Qt::LeftButton);
        QCOMPARE(answerer.boxes().size(), 0);
        QCOMPARE(child<QLineEdit>(&centre, "Edit4")->text(), QStringLiteral("3"));
        // Worked: 402 / 3 = 134, taken over all seven rows even though March and 张三 are selected.
        // The range text still quotes the centre's pickers.
        QCOMPARE(child<QLabel>(&w.bar(), "Label9")->text(),
                 QStringLiteral(" 在  2024-03-01 15:10:42  至   2024-03-31 15:11:00  的总金额为: "
                                "402 元 ，平均每人付134元"));
        QCOMPARE(
            gridColumn(child<DBGrid>(w.bar().window(), "DBGrid2"), QStringLiteral("money")).size(),
            7);
        QVERIFY(child<QPushButton>(&centre, "Button17")->isEnabled());

        // "计算" shows a total but leaves the share alone, so "结算" still settles
        // against the split.
        QTest::mouseClick(child<QPushButton>(&centre, "Button4"), Qt::LeftButton);
        QCOMPARE(answerer.only().text,
                 QStringLiteral("张三  在  2024-03-01 15:10:42  至   2024-03-31 15:11:00  "
                                "的总金额为: 61 元 "));
        // Worked: 张三 paid 61 in March against a share of 134, so 61 − 134 = −73.
        QTest::mouseClick(child<QPushButton>(&centre, "Button17"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(&w.bar(), "Label9")->text(),
                 QStringLiteral("张三 在 2024-03-01 15:10:42  至   2024-03-31 15:11:00 的总金额为: "
                                "61 元 ，张三 应得到  -73元"));

        child<QComboBox>(&centre, "ComboBox4")->setCurrentText(QStringLiteral("李四"));
        // 李四: 41 − 134 = −93.
        QTest::mouseClick(child<QPushButton>(&centre, "Button17"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(&w.bar(), "Label9")->text(),
                 QStringLiteral("李四 在 2024-03-01 15:10:42  至   2024-03-31 15:11:00 的总金额为: "
                                "41 元 ，李四 应得到  -93元"));

        // A member without rows in the range paid nothing.
        child<QComboBox>(&centre, "ComboBox4")->setCurrentText(QStringLiteral("王五"));
        // 王五 has no rows, so 0 − 134 = −134.
        QTest::mouseClick(child<QPushButton>(&centre, "Button17"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(&w.bar(), "Label9")->text(),
                 QStringLiteral("王五 在 2024-03-01 15:10:42  至   2024-03-31 15:11:00 的总金额为: "
                                "0 元 ，王五 应得到  -134元"));
        // The one box is the member total raised by "Button4" after the clear.
        QCOMPARE(answerer.boxes().size(), 1);
        // The share never reaches the member panel's password box.
        QCOMPARE(centre.share().value_or(-1), 134.0);
    }

    // "结算" settles against the share as the share box holds it: the split's
    // number text (15 significant digits) read back, so the balance's last
    // digits are those of that text.
    void balanceUsesTheShareAsItIsShown_data() { TestInstall::addBackendRows(); }
    void balanceUsesTheShareAsItIsShown() {
        QFETCH(QString, backend);
        SettlementWindow w(backend);
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2024-03-10"),
                             QStringLiteral("87.4"));
        w.install.addExpense(QStringLiteral("李四"), QStringLiteral("2024-03-11"),
                             QStringLiteral("100"));
        w.install.addExpense(QStringLiteral("王五"), QStringLiteral("2024-03-12"),
                             QStringLiteral("162.2"));
        w.open();
        openCentre(w);
        SettlementCentre& centre = w.centre();
        pickMarch(centre);
        QTest::mouseClick(child<QPushButton>(&centre, "Button16"), Qt::LeftButton);
        // Worked: 87.4 + 100 + 162.2 = 349.6, and 349.6 / 3 is shown to 15 significant digits as
        // 116.533333333333.
        QVERIFY(
            child<QLabel>(&w.bar(), "Label9")
                ->text()
                .endsWith(QStringLiteral("的总金额为: 349.6 元 ，平均每人付116.533333333333元")));
        // The stored share equals that shown text read back as a double, not the unrounded
        // quotient.
        QVERIFY(centre.share() == 116.533333333333); // exactly, not nearly
        child<QComboBox>(&centre, "ComboBox4")->setCurrentText(QStringLiteral("张三"));
        QTest::mouseClick(child<QPushButton>(&centre, "Button17"), Qt::LeftButton);
        // Worked: 87.4 − 116.533333333333 = −29.133333333333, so the trailing digits come from the
        // shown share.
        QCOMPARE(child<QLabel>(&w.bar(), "Label9")->text(),
                 QStringLiteral("张三 在 2024-03-01 15:10:42  至   2024-03-31 15:11:00 的总金额为: "
                                "87.4 元 ，张三 应得到  -29.133333333333元"));
    }

    void equalSplitStopsOnABadHeadCount_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("withExpenses");
        QTest::addColumn<QByteArray>("headCount");
        QTest::addColumn<QString>("report");
        struct Case {
            const char* name;
            bool withExpenses;
            QByteArray headCount;
            QString report;
        };
        // A count that is not a whole number from 1 to 99 is refused when read,
        // naming the file and quoting a bounded piece of its first line.
        const QString refused = QStringLiteral("人数文件 %2 的第一行“%1”不是1到99之间的整数，"
                                               "请在结算中心重新设置人数.");
        // "zero over nothing" runs with an empty ledger, so the first split gives a share of 0.
        // Ten megabytes of '5' is quoted as its first 40 characters plus an ellipsis.
        const QList<Case> cases{
            {"zero", true, "0\r\n", refused.arg(QStringLiteral("0"))},
            {"zero over nothing", false, "0\r\n", refused.arg(QStringLiteral("0"))},
            {"not a number", true, "three\r\n", refused.arg(QStringLiteral("three"))},
            {"empty line", true, "\r\n", refused.arg(QString())},
            {"negative", true, "-3\r\n", refused.arg(QStringLiteral("-3"))},
            {"exponent", true, "1e2\r\n", refused.arg(QStringLiteral("1e2"))},
            {"ten megabytes", true, QByteArray(10 << 20, '5'),
             refused.arg(QString(40, QLatin1Char('5')) + QStringLiteral("…"))},
        };
        for (const QString& backend : TestInstall::backends()) {
            for (const Case& c : cases) {
                QTest::addRow("%s/%s", qPrintable(backend), c.name)
                    << backend << c.withExpenses << c.headCount << c.report;
            }
        }
    }
    void equalSplitStopsOnABadHeadCount() {
        QFETCH(QString, backend);
        QFETCH(bool, withExpenses);
        QFETCH(QByteArray, headCount);
        QFETCH(QString, report);
        SettlementWindow w(backend);
        // Fills the remaining %2 with this install's file path.
        report = report.arg(w.headCountPath());
        if (withExpenses)
            addMonth(w.install);
        w.open();
        openCentre(w);
        SettlementCentre& centre = w.centre();
        pickMarch(centre);

        // A first split works, then the file is changed by hand.
        QTest::mouseClick(child<QPushButton>(&centre, "Button16"), Qt::LeftButton);
        const QString line = child<QLabel>(&w.bar(), "Label9")->text();
        // The label and share from a working split are kept, so the test can show that the failed
        // split leaves both unchanged.
        const double share = centre.share().value_or(-1);
        // 402 / 3 = 134 with the month's rows; an empty ledger splits to 0.
        QCOMPARE(share, withExpenses ? 134.0 : 0.0);
        QTest::mouseClick(child<QPushButton>(&centre, "Button5"), Qt::LeftButton);
        // The file is rewritten while the centre is closed, so the next open reads the bad count.
        w.writeHeadCount(headCount);

        // Opening the centre reads the count and says so at once.
        BoxAnswerer answerer;
        openCentre(w);
        QCOMPARE(answerer.only().text, report);
        answerer.clear();
        QTest::mouseClick(child<QPushButton>(&centre, "Button16"), Qt::LeftButton);
        const BoxAnswerer::Box box = answerer.only();
        QCOMPARE(box.text, report);
        QCOMPARE(box.icon, QMessageBox::Critical);
        // However large the file, the report stays short because only a bounded piece of the line
        // is quoted.
        QVERIFY(box.text.size() < 400);
        QCOMPARE(child<QLabel>(&w.bar(), "Label9")->text(), line);
        QCOMPARE(centre.share().value_or(-1), share);
        // The earlier share is still there to settle against.
        QVERIFY(child<QPushButton>(&centre, "Button17")->isEnabled());
    }

    void settlingNeedsASplitFirst_data() { TestInstall::addBackendRows(); }
    void settlingNeedsASplitFirst() {
        QFETCH(QString, backend);
        SettlementWindow w(backend);
        addMonth(w.install);
        w.writeHeadCount("0\r\n");
        w.open();
        BoxAnswerer answerer;
        openCentre(w);
        // Without this clear, only() would see two boxes after "A A".
        answerer.clear(); // the refused count, as the centre opens
        SettlementCentre& centre = w.centre();
        QVERIFY(!child<QPushButton>(&centre, "Button17")->isEnabled());

        QTest::mouseClick(child<QPushButton>(&centre, "Button16"), Qt::LeftButton);
        // "A A" gives the same refusal as opening did.
        QCOMPARE(answerer.only().text, QStringLiteral("人数文件 %1 的第一行“0”不是1到99之间的整数，"
                                                      "请在结算中心重新设置人数.")
                                           .arg(w.headCountPath()));
        // No share yet: nothing to settle against.
        QVERIFY(!child<QPushButton>(&centre, "Button17")->isEnabled());
        QVERIFY(!centre.share());
        child<QComboBox>(&centre, "ComboBox4")->setCurrentText(QStringLiteral("张三"));
        // settleMember is called directly because the button is disabled. With no share, Label9
        // stays empty.
        centre.settleMember();
        QCOMPARE(child<QLabel>(&w.bar(), "Label9")->text(), QString());
    }

    void amountLine_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("line");
        // The range comes from the centre's pickers. %1 is the total, and a member name is put in
        // front for the name filters.
        const QString range = QStringLiteral("  在  2024-03-01 15:10:42  至   2024-03-31 15:11:00  "
                                             "的总金额为: %1 元 ");
        // Worked: the bar's range from March 10 to 31 holds 20.20 + 41 + 30.30 + 0.40 = 91.9. The
        // member query shows 张三's 61, and "start" and "refresh" show the whole 402.
        const QList<std::pair<const char*, QString>> cases{
            {"start", range.arg(QStringLiteral("402"))},
            {"name", QStringLiteral("李四") + range.arg(QStringLiteral("41"))},
            {"name without rows", QStringLiteral("王五") + range.arg(QStringLiteral("0"))},
            {"dates", range.arg(QStringLiteral("91.9"))},
            {"refresh", range.arg(QStringLiteral("402"))},
            {"member query", range.arg(QStringLiteral("61"))},
        };
        for (const QString& backend : TestInstall::backends()) {
            for (const auto& [filter, line] : cases) {
                QTest::addRow("%s/%s", qPrintable(backend), filter)
                    << backend << QString::fromLatin1(filter) << line;
            }
        }
    }
    void amountLine() {
        QFETCH(QString, backend);
        QFETCH(QString, filter);
        QFETCH(QString, line);
        SettlementWindow w(backend);
        addMonth(w.install);
        w.open();
        LedgerView& bar = w.bar();
        pickMarch(w.centre());
        // The command bar's own range differs: the line still quotes the centre's.
        child<DateTimePicker>(&bar, "DateTimePicker2")->setDate(QDate(2024, 3, 10));
        child<DateTimePicker>(&bar, "DateTimePicker3")->setDate(QDate(2024, 3, 31));

        // Each case changes which rows the grid shows. Button3 then totals exactly the rows shown,
        // using the centre's range text.
        if (filter == QLatin1String("name")) {
            child<QComboBox>(&bar, "ComboBox2")->setCurrentText(QStringLiteral("李四"));
            bar.filterByMember();
        } else if (filter == QLatin1String("name without rows")) {
            child<QComboBox>(&bar, "ComboBox2")->setCurrentText(QStringLiteral("王五"));
            bar.filterByMember();
        } else if (filter == QLatin1String("dates")) {
            QTest::mouseClick(child<QPushButton>(&bar, "BitBtn4"), Qt::LeftButton);
        } else if (filter == QLatin1String("refresh")) {
            child<QAction>(bar.window(), "N1")->trigger();
        } else if (filter == QLatin1String("member query")) {
            openCentre(w);
            child<QComboBox>(&w.centre(), "ComboBox4")->setCurrentText(QStringLiteral("张三"));
            QTest::mouseClick(child<QPushButton>(&w.centre(), "BitBtn5"), Qt::LeftButton);
        }
        // The number of rows shown is read after filtering, to check that the amount line leaves
        // the dataset on its last row.
        const int rows =
            gridColumn(child<DBGrid>(bar.window(), "DBGrid2"), QStringLiteral("money")).size();

        BoxAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(&bar, "Button3"), Qt::LeftButton);
        QCOMPARE(answerer.boxes().size(), 0);
        QCOMPARE(child<QLabel>(&bar, "Label9")->text(), line);
        // Summing walks the rows and leaves the current row on the last one, rows − 1.
        QCOMPARE(child<Dataset>(w.form.get(), "ADOQuery1")->currentRow(), rows - 1);
    }

    void amountLineOverAClosedLedger_data() { TestInstall::addBackendRows(); }
    void amountLineOverAClosedLedger() {
        QFETCH(QString, backend);
        SettlementWindow w(backend);
        w.open();
        // Closing the dataset makes the amount line fail on its first read.
        child<Dataset>(w.form.get(), "ADOQuery1")->close();
        child<QLabel>(&w.bar(), "Label9")->setText(QStringLiteral("kept"));
        BoxAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(&w.bar(), "Button3"), Qt::LeftButton);
        // The dataset's error is reported in a box, and Label9 is left as it was.
        QCOMPARE(answerer.only().text,
                 QStringLiteral("ADOQuery1: Cannot perform this operation on a closed dataset."));
        QCOMPARE(child<QLabel>(&w.bar(), "Label9")->text(), QStringLiteral("kept"));
    }

    void focusLeavingTheQueryRunsTheDateFilter_data() { TestInstall::addBackendRows(); }
    void focusLeavingTheQueryRunsTheDateFilter() {
        QFETCH(QString, backend);
        SettlementWindow w(backend);
        addMonth(w.install);
        w.open();
        // The focus checks below need the form to be the active window first.
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        openCentre(w);
        SettlementCentre& centre = w.centre();
        pickMarch(centre);
        child<QComboBox>(&centre, "ComboBox4")->setCurrentText(QStringLiteral("张三"));
        child<DateTimePicker>(&w.bar(), "DateTimePicker2")->setDate(QDate(2024, 3, 10));
        child<DateTimePicker>(&w.bar(), "DateTimePicker3")->setDate(QDate(2024, 3, 31));
        const QStringList memberRows = sorted({QStringLiteral("10.10"), QStringLiteral("20.20"),
                                               QStringLiteral("30.30"), QStringLiteral(".40")});
        // Member rows are 张三's March rows. Date rows are every member's rows from March 10 to 31
        // on the bar's pickers.
        const QStringList dateRows = sorted({QStringLiteral("20.20"), QStringLiteral("41"),
                                             QStringLiteral("30.30"), QStringLiteral(".40")});
        auto money = [&] {
            return sorted(
                gridColumn(child<DBGrid>(w.bar().window(), "DBGrid2"), QStringLiteral("money")));
        };

        QTest::mouseClick(child<QPushButton>(&centre, "BitBtn5"), Qt::LeftButton);
        // After the click, the focus stays on the query button and the grid shows 张三's rows.
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(&centre, "BitBtn5"));
        QCOMPARE(money(), memberRows);

        // A box taking the focus is not the focus leaving for another control.
        BoxAnswerer answerer;
        // Called directly, the member total opens one box; the grid keeps the member rows because
        // a box taking focus does not run the filter.
        centre.showMemberTotal();
        QCOMPARE(answerer.boxes().size(), 1);
        QCOMPARE(money(), memberRows);
        // The window manager gives the window back its activation and its focus.
        w.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        // Reactivating the window restores focus to the same button without running the date
        // filter.
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(&centre, "BitBtn5"));
        QCOMPARE(money(), memberRows);

        // Moving on to another control runs the command bar's date filter.
        QTest::mouseClick(child<QLineEdit>(&centre, "Edit4"), Qt::LeftButton);
        // Clicking Edit4 moves the focus away, which runs the bar's date filter and shows all
        // members' rows from March 10 to 31.
        QCOMPARE(money(), dateRows);

        // "计算" takes the focus first, then runs the member query itself.
        QTest::mouseClick(child<QPushButton>(&centre, "BitBtn5"), Qt::LeftButton);
        answerer.clear();
        QTest::mouseClick(child<QPushButton>(&centre, "Button4"), Qt::LeftButton);
        QCOMPARE(answerer.boxes().size(), 1);
        // "Button4" takes the focus from "BitBtn5", which runs the date filter, then runs the
        // member query itself, so the grid ends on 张三's rows again.
        QCOMPARE(money(), memberRows);
    }

    void rangesReachTheLastDay_data() { TestInstall::addBackendRows(); }
    void rangesReachTheLastDay() {
        QFETCH(QString, backend);
        SettlementWindow w(backend);
        const QString zhang = QStringLiteral("张三");
        w.install.addExpense(zhang, QStringLiteral("2024-03-01"), QStringLiteral("1"));
        w.install.addExpense(zhang, QStringLiteral("9999-12-30"), QStringLiteral("2"));
        w.install.addExpense(zhang, QStringLiteral("9999-12-31"), QStringLiteral("4"));
        w.install.addExpense(zhang, QStringLiteral("9999-12-31 23:59:59"), QStringLiteral("8"));
        w.open();
        LedgerView& bar = w.bar();
        BoxAnswerer answerer;

        // Both end days belong to the range, up to the last day the pickers take.
        child<DateTimePicker>(&bar, "DateTimePicker2")->setDate(QDate(2024, 3, 1));
        child<DateTimePicker>(&bar, "DateTimePicker3")
            ->setDate(child<DateTimePicker>(&bar, "DateTimePicker3")->maximumDate());
        // The to-picker's maximum date is 9999-12-31, the last day a range can reach.
        QCOMPARE(child<DateTimePicker>(&bar, "DateTimePicker3")->date(), QDate(9999, 12, 31));
        // From 2024-03-01 to the last day, all four rows match, including 23:59:59 on the last
        // day.
        QTest::mouseClick(child<QPushButton>(&bar, "BitBtn4"), Qt::LeftButton);
        QCOMPARE(
            sorted(gridColumn(child<DBGrid>(bar.window(), "DBGrid2"), QStringLiteral("money"))),
            (QStringList{"1", "2", "4", "8"}));
        // With both ends on 9999-12-31, only that day's rows, 4 and 8, remain.
        child<DateTimePicker>(&bar, "DateTimePicker2")->setDate(QDate(9999, 12, 31));
        QTest::mouseClick(child<QPushButton>(&bar, "BitBtn4"), Qt::LeftButton);
        QCOMPARE(
            sorted(gridColumn(child<DBGrid>(bar.window(), "DBGrid2"), QStringLiteral("money"))),
            (QStringList{"4", "8"}));

        openCentre(w);
        SettlementCentre& centre = w.centre();
        child<QComboBox>(&centre, "ComboBox4")->setCurrentText(zhang);
        // The centre's member query from 9999-12-30 to the last day sums 2 + 4 + 8 = 14.
        child<DateTimePicker>(&centre, "DateTimePicker4")->setDate(QDate(9999, 12, 30));
        child<DateTimePicker>(&centre, "DateTimePicker5")
            ->setDate(child<DateTimePicker>(&centre, "DateTimePicker5")->maximumDate());
        QTest::mouseClick(child<QPushButton>(&centre, "BitBtn5"), Qt::LeftButton);
        QCOMPARE(
            sorted(gridColumn(child<DBGrid>(bar.window(), "DBGrid2"), QStringLiteral("money"))),
            (QStringList{"2", "4", "8"}));
        centre.showMemberTotal();
        QCOMPARE(answerer.only().text,
                 QStringLiteral("张三  在  9999-12-30 15:10:42  至   9999-12-31 15:11:00  "
                                "的总金额为: 14 元 "));
    }

    void reversedRangesAreRefused_data() { TestInstall::addBackendRows(); }
    void reversedRangesAreRefused() {
        QFETCH(QString, backend);
        SettlementWindow w(backend);
        addMonth(w.install);
        w.open();
        LedgerView& bar = w.bar();
        // The grid before the refused filter; a refusal must leave it as it is.
        const QStringList shown =
            gridColumn(child<DBGrid>(bar.window(), "DBGrid2"), QStringLiteral("money"));
        BoxAnswerer answerer;
        const QString backwards = QStringLiteral("开始日期2024-03-31晚于结束日期2024-03-01，"
                                                 "请重新选择日期范围！");

        child<DateTimePicker>(&bar, "DateTimePicker2")->setDate(QDate(2024, 3, 31));
        child<DateTimePicker>(&bar, "DateTimePicker3")->setDate(QDate(2024, 3, 1));
        QTest::mouseClick(child<QPushButton>(&bar, "BitBtn4"), Qt::LeftButton);
        // The reversed bar range is refused before filtering, in a box with no icon.
        QCOMPARE(answerer.only().text, backwards);
        QCOMPARE(answerer.only().icon, QMessageBox::NoIcon);
        QCOMPARE(gridColumn(child<DBGrid>(bar.window(), "DBGrid2"), QStringLiteral("money")),
                 shown);

        openCentre(w);
        SettlementCentre& centre = w.centre();
        child<QComboBox>(&centre, "ComboBox4")->setCurrentText(QStringLiteral("张三"));
        child<DateTimePicker>(&centre, "DateTimePicker4")->setDate(QDate(2024, 3, 31));
        child<DateTimePicker>(&centre, "DateTimePicker5")->setDate(QDate(2024, 3, 1));
        // Split first, so "结算" is enabled and its range check can be reached.
        QTest::mouseClick(child<QPushButton>(&centre, "Button16"),
                          Qt::LeftButton); // "A A" takes no range
        child<QLabel>(&bar, "Label9")->setText(QStringLiteral("kept"));
        // The member query, the member total and the settlement each refuse the reversed range in
        // their own box.
        for (QPushButton* button :
             {child<QPushButton>(&centre, "BitBtn5"), child<QPushButton>(&centre, "Button4"),
              child<QPushButton>(&centre, "Button17")}) {
            answerer.clear();
            button->click();
            QCOMPARE(answerer.only().text, backwards);
        }
        // None of the refused actions wrote to Label9.
        QCOMPARE(child<QLabel>(&bar, "Label9")->text(), QStringLiteral("kept"));
    }

    void hugeAmountsAreAnErrorNotANumber_data() { TestInstall::addBackendRows(); }
    void hugeAmountsAreAnErrorNotANumber() {
        QFETCH(QString, backend);
        SettlementWindow w(backend);
        // Stored before amounts were limited, or by hand.
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2024-03-01"),
                             QStringLiteral("1e308"));
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2024-03-02"),
                             QStringLiteral("1e308"));
        w.open();
        child<QLabel>(&w.bar(), "Label9")->setText(QStringLiteral("kept"));
        BoxAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(&w.bar(), "Button3"), Qt::LeftButton);
        // The overflow is reported in a critical box, and no infinite total is written to Label9.
        QCOMPARE(answerer.only().text, QStringLiteral("Floating point overflow."));
        QCOMPARE(answerer.only().icon, QMessageBox::Critical);

        openCentre(w);
        SettlementCentre& centre = w.centre();
        pickMarch(centre);
        child<QComboBox>(&centre, "ComboBox4")->setCurrentText(QStringLiteral("张三"));
        // Both the split and the member total reach the overflow and report it the same way.
        for (QPushButton* button :
             {child<QPushButton>(&centre, "Button16"), child<QPushButton>(&centre, "Button4")}) {
            answerer.clear();
            button->click();
            QCOMPARE(answerer.only().text, QStringLiteral("Floating point overflow."));
        }
        QCOMPARE(child<QLabel>(&w.bar(), "Label9")->text(), QStringLiteral("kept"));
        // "A A" failed, so there is no share and "结算" stays disabled.
        QVERIFY(!child<QPushButton>(&centre, "Button17")->isEnabled());
    }

    void calculator_data() { TestInstall::addBackendRows(); }
    void calculator() {
        QFETCH(QString, backend);
        SettlementWindow w(backend);
        w.open();
        openCentre(w);
        // PATH is saved so it can be restored right after each click, keeping the rest of the test
        // run unaffected.
        const QByteArray savedPath = qgetenv("PATH");
        QTemporaryDir bin;
        const QString marker = bin.filePath(QStringLiteral("started"));
        const QString program = bin.filePath(QStringLiteral("mate-calc"));
        {
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n");
        }
        // The script must be executable by its owner to be started as a program.
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);

        BoxAnswerer answerer;
        // With PATH set to the temporary directory only, the calculator lookup can find this
        // script alone; it must happen during the click, because PATH is restored right after.
        qputenv("PATH", bin.path().toUtf8());
        QTest::mouseClick(child<QPushButton>(&w.centre(), "Button11"), Qt::LeftButton);
        qputenv("PATH", savedPath);
        // The process runs asynchronously, so QTRY_VERIFY polls until the marker appears.
        QTRY_VERIFY(QFile::exists(marker));
        QCOMPARE(answerer.boxes().size(), 0);

        // PATH points to a directory that does not exist, so no calculator is found and a box
        // lists the programs to install.
        qputenv("PATH", (bin.path() + QStringLiteral("/nothing-here")).toUtf8());
        QTest::mouseClick(child<QPushButton>(&w.centre(), "Button11"), Qt::LeftButton);
        qputenv("PATH", savedPath);
        const BoxAnswerer::Box box = answerer.only();
        QCOMPARE(box.text, QStringLiteral("没有找到计算器程序。请安装 gnome-calculator、kcalc、"
                                          "galculator、mate-calc 或 xcalc 中的一个。"));
        QCOMPARE(box.title, QStringLiteral("Quillmere"));
    }

    void auditButtonOpensTheAuditPanel_data() { TestInstall::addBackendRows(); }
    void auditButtonOpensTheAuditPanel() {
        QFETCH(QString, backend);
        SettlementWindow w(backend);
        w.open();
        openCentre(w);
        // "Button12" hides the centre and shows the audit panel "Panel5".
        QTest::mouseClick(child<QPushButton>(&w.centre(), "Button12"), Qt::LeftButton);
        QVERIFY(!w.centre().isVisible());
        QVERIFY(w.find<QFrame>("Panel5")->isVisible());
    }
};

// Creates the application object and runs each private slot, once per data row where a data
// function exists.
QTEST_MAIN(TestSettlementCentre)
#include "test_settlement_centre.moc"
