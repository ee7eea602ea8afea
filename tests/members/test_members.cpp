/*
 * Exercises the member panel and the password change of the main window, plus the pure name and
 * code rules behind them. Each window test builds a TestInstall for one backend first, then a
 * window through openMemberPanel, and only then the window's widgets and the database can be
 * checked. A BoxAnswerer is made before any click that may raise a message box, so the test can
 * read each box's text and icon. Results are read from both sides: the widgets through child
 * lookups, and the tables straight through SQL on the install's connection.
 */
#include "BoxAnswerer.h"
#include "TestInstall.h"
#include "Unlock.h"

#include "Find.h"
#include "app/DBGrid.h"
#include "app/MainWindow.h"
#include "ledger/LedgerView.h"
#include "ledger/RecordEditor.h"
#include "members/MemberRules.h"
#include "members/PasswordRules.h"
#include "settlement/SettlementCentre.h"
#include "store/Installer.h"
#include "store/Dataset.h"
#include "core/PasswordHash.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

// Types text one character at a time, as a keyboard (or an input method) would.
void typeText(QWidget* widget, const QString& text) {
    // Each character goes as its own press and release with Qt::Key_unknown, so only the event
    // text carries it; characters with no Qt key code, such as 密 or ５, still reach the box's key
    // filter this way, while QTest::keyClicks is used where plain digits suffice.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Reads the member names straight from the xmb table on the install's own connection, in the order
// the query yields them; the tests compare that list, order included, with the grid and the name
// boxes.
QStringList memberTable(TestInstall& install) {
    QStringList names;
    QSqlQuery q(install.db());
    q.exec(QStringLiteral("select xingming from xmb"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Collects a combo box's item texts in display order, so a box can be compared whole with the
// table's names.
QStringList items(const QComboBox* box) {
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result << box->itemText(i);
    return result;
}

// Reads the first column of every model row, which is where the grid shows the member name.
QStringList gridNames(const DBGrid* grid) {
    QStringList result;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        result << grid->model()->index(row, 0).data().toString();
    return result;
}

// The window, shown and unlocked, with the member panel open.
std::unique_ptr<MainWindow> openMemberPanel() {
    auto form = std::make_unique<MainWindow>();
    form->show();
    unlock(*form);
    // Button7 opens the member panel Panel4, whose visibility addAndRemoveMembers checks; the
    // caller owns the returned window, and it closes when the pointer goes out of scope.
    QTest::mouseClick(child<QPushButton>(form.get(), "Button7"), Qt::LeftButton);
    return form;
}

void clickRow(DBGrid* grid, int row) {
    // visualRect is in viewport coordinates, so the click goes to the viewport at the centre of
    // the row's first cell, which moves the grid's current row as a user's click would.
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

// Slots with a _data twin run once per data row; the backend rows come from TestInstall, so every
// window test runs against each backend it lists.
class TestMembers : public QObject {
    Q_OBJECT

private slots:
    void memberNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Chinese") << QStringLiteral("张三") << true;
        QTest::newRow("quote") << QStringLiteral("O'Brien") << true;
        QTest::newRow("blank around") << QStringLiteral(" 李四 ") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("   ") << false;
        // U+3000 is the ideographic space, so a name of only that character counts as blank, just
        // as ASCII spaces and a tab do.
        QTest::newRow("ideographic blank") << QStringLiteral("\u3000") << false;
        QTest::newRow("tab") << QStringLiteral("\t") << false;
    }
    void memberNames() {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        // nameProblem yields nothing for an acceptable name and a message otherwise; a name with
        // blanks only around it, like " 李四 ", is still accepted.
        const auto problem = MemberRules::nameProblem(name);
        QCOMPARE(!problem, accepted);
        if (problem)
            QCOMPARE(*problem, QStringLiteral("请输入成员姓名！"));
    }

    void passwordRules_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("digits") << QStringLiteral("0123456789") << true;
        QTest::newRow("one digit") << QStringLiteral("7") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blank inside") << QStringLiteral("12 34") << false;
        QTest::newRow("statement text") << QStringLiteral("1) or (1=1") << false;
        QTest::newRow("sign") << QStringLiteral("-1234") << false;
        // Full-width and Arabic-Indic digits are digits to Unicode but still count as invalid
        // here: only the ASCII digits 0 to 9 make a valid code.
        QTest::newRow("full-width digits") << QStringLiteral("１２３") << false;
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢٣") << false;
    }
    void passwordRules() {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        QCOMPARE(PasswordRules::isValidCode(code), valid);
        // A code is valid exactly when each of its characters may be typed.
        if (!code.isEmpty()) {
            const bool everyKey =
                std::all_of(code.begin(), code.end(), PasswordRules::isAllowedKey);
            QCOMPARE(everyKey, valid);
        }
        // Character 8, backspace, is allowed as a key though it is never part of a valid code, so
        // a typed code can still be corrected; passwordKeys checks the same in the box.
        QVERIFY(PasswordRules::isAllowedKey(QChar(8)));
    }

    void addAndRemoveMembers_data() { TestInstall::addBackendRows(); }
    void addAndRemoveMembers() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        auto form = openMemberPanel();
        QFrame& panel = *child<QFrame>(form.get(), "Panel4");
        QVERIFY(panel.isVisible());
        // The tester stays alive to the end of the test and checks the grid's model for consistent
        // signals and indexes through every insert and removal below.
        QAbstractItemModelTester tester(child<DBGrid>(&panel, "DBGrid1")->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<QComboBox*> nameBoxes{child<QComboBox>(form.get(), "ComboBox2"),
                                          child<QComboBox>(form.get(), "ComboBox1"),
                                          child<QComboBox>(form.get(), "ComboBox4")};
        // True only when all three name boxes and the grid list exactly the table's names in the
        // same order, so a stale box after an add or delete fails the check.
        auto boxesOfferTheTable = [&] {
            const QStringList table = memberTable(install);
            for (const QComboBox* box : nameBoxes) {
                if (items(box) != table)
                    return false;
            }
            return gridNames(child<DBGrid>(&panel, "DBGrid1")) == table;
        };
        // Each install starts with these three members, in this order; the counts of 4 and later 3
        // rows below follow from it.
        QCOMPARE(
            gridNames(child<DBGrid>(&panel, "DBGrid1")),
            QStringList({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")}));
        // Made before the first click, so any box the add or delete raises is caught; an empty
        // boxes() list means the step went through without a message.
        BoxAnswerer answerer;

        // A name with a quote goes in as it is, and every name box offers it at once.
        typeText(child<QLineEdit>(&panel, "Edit1"), QStringLiteral("赵六'"));
        QTest::mouseClick(child<QPushButton>(&panel, "Button8"), Qt::LeftButton);
        QVERIFY(answerer.boxes().isEmpty());
        QVERIFY(child<QLineEdit>(&panel, "Edit1")->text().isEmpty());
        QCOMPARE(memberTable(install).size(), 4);
        QVERIFY(memberTable(install).contains(QStringLiteral("赵六'")));
        QVERIFY(boxesOfferTheTable());
        // The grid's mark catches up when control returns to the event loop.
        QTRY_COMPARE(child<DBGrid>(&panel, "DBGrid1")->currentIndex().row(), 3);

        // "删除" removes the row marked in the grid, and only that one.
        clickRow(child<DBGrid>(&panel, "DBGrid1"), 1);
        // Clicking row 1 marks 李四, the second seeded member, so the delete below must leave 张三, 王五
        // and 赵六' in that order.
        QCOMPARE(child<DBGrid>(&panel, "DBGrid1")->currentRow(), 1);
        QTest::mouseClick(child<QPushButton>(&panel, "Button9"), Qt::LeftButton);
        QVERIFY(answerer.boxes().isEmpty());
        QCOMPARE(memberTable(install), QStringList({QStringLiteral("张三"), QStringLiteral("王五"),
                                                    QStringLiteral("赵六'")}));
        QVERIFY(boxesOfferTheTable());
        // After the delete the mark stays on row 1, which now holds 王五.
        QTRY_COMPARE(child<DBGrid>(&panel, "DBGrid1")->currentIndex().row(), 1);

        // The member's expenses stay in the ledger.
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-01-02"),
                           QStringLiteral("3"));
        // Each click deletes the marked row, so the loop ends once the table is empty; a click
        // that deleted nothing would keep it going.
        while (!memberTable(install).isEmpty())
            QTest::mouseClick(child<QPushButton>(&panel, "Button9"), Qt::LeftButton);
        QVERIFY(answerer.boxes().isEmpty());
        // The one expense row for 张三 survives every member being deleted: removing a member does
        // not remove their ledger rows.
        QCOMPARE(install.ledgerCount(), 1);
        QCOMPARE(child<DBGrid>(&panel, "DBGrid1")->model()->rowCount(), 0);
        QVERIFY(boxesOfferTheTable());

        // Deleting with no rows left raises a critical box with the dataset's error text, and the
        // panel stays open.
        QTest::mouseClick(child<QPushButton>(&panel, "Button9"), Qt::LeftButton);
        const BoxAnswerer::Box box = answerer.only();
        QCOMPARE(box.text,
                 QStringLiteral("ADOTable1: Cannot perform this operation on an empty dataset."));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY(panel.isVisible());

        // Button10 closes the member panel.
        QTest::mouseClick(child<QPushButton>(&panel, "Button10"), Qt::LeftButton);
        QVERIFY(panel.isHidden());
    }

    void emptyNameRefused_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("typed");
        // Two rows per backend: a name box left empty and one holding only spaces.
        for (const QString& backend : TestInstall::backends()) {
            QTest::newRow(qPrintable(backend + QStringLiteral(": nothing")))
                << backend << QString();
            QTest::newRow(qPrintable(backend + QStringLiteral(": blanks")))
                << backend << QStringLiteral("   ");
        }
    }
    void emptyNameRefused() {
        QFETCH(QString, backend);
        QFETCH(QString, typed);
        TestInstall install(backend);
        auto form = openMemberPanel();
        QFrame& panel = *child<QFrame>(form.get(), "Panel4");
        BoxAnswerer answerer;
        typeText(child<QLineEdit>(&panel, "Edit1"), typed);
        QTest::mouseClick(child<QPushButton>(&panel, "Button8"), Qt::LeftButton);
        QCOMPARE(answerer.only().text, QStringLiteral("请输入成员姓名！"));
        // The refused name reaches neither the table nor the first name box, both of which stay at
        // the three seeded members.
        QCOMPARE(memberTable(install).size(), 3);
        QCOMPARE(child<QComboBox>(form.get(), "ComboBox2")->count(), 3);
    }

    void passwordChange_data() { TestInstall::addBackendRows(); }
    void passwordChange() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        // One ledger row, so the window's ledger grid has something that must still be shown after
        // the code changes.
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-01-02"),
                           QStringLiteral("3"));
        {
            // The block ends the first window before the stored code is read and a second window
            // is built on the same install.
            auto form = openMemberPanel();
            QFrame& panel = *child<QFrame>(form.get(), "Panel4");
            // The box shows no secret: the gate left nothing in it, and it is masked.
            QVERIFY(child<QLineEdit>(&panel, "Edit2")->text().isEmpty());
            QCOMPARE(child<QLineEdit>(&panel, "Edit2")->echoMode(), QLineEdit::Password);
            // It takes every code the gate's box takes.
            QCOMPARE(child<QLineEdit>(&panel, "Edit2")->maxLength(),
                     child<QLineEdit>(form.get(), "Edit6")->maxLength());
            BoxAnswerer answerer;
            QTest::keyClicks(child<QLineEdit>(&panel, "Edit2"), QStringLiteral("8642"));
            QCOMPARE(child<QLineEdit>(&panel, "Edit2")->text(), QStringLiteral("8642"));
            // Button21 confirms the new code; on success the box is emptied so the code does not
            // stay on screen.
            QTest::mouseClick(child<QPushButton>(&panel, "Button21"), Qt::LeftButton);
            QCOMPARE(answerer.only().text, QStringLiteral("修改密码成功！"));
            QVERIFY(child<QLineEdit>(&panel, "Edit2")->text().isEmpty());
            // The grid keeps showing the ledger's rows.
            QVERIFY(child<Dataset>(form.get(), "ADOQuery1")->isOpen());
            QCOMPARE(child<DBGrid>(form.get(), "DBGrid2")->model()->rowCount(), 1);
        }
        // The table keeps one row whose value is a hash that does not contain the typed digits.
        const QString stored = install.scalar(QStringLiteral("select mima from mima")).toString();
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(!stored.contains(QStringLiteral("8642")));
        QCOMPARE(install.scalar(QStringLiteral("select count(*) from mima")).toInt(), 1);

        MainWindow again;
        again.show();
        BoxAnswerer answerer;
        // A code other than the new one is refused at the gate with a box, and the window stays
        // locked.
        typeCodeAndConfirm(again, QStringLiteral("1234"));
        QCOMPARE(answerer.only().text, QStringLiteral("授权码错误！"));
        QVERIFY(!again.isUnlocked());
        typeCodeAndConfirm(again, QStringLiteral("8642"));
        QVERIFY(again.isUnlocked());
        // Still one box in total: the right code unlocks without raising any message.
        QCOMPARE(answerer.boxes().size(), 1);
    }

    void longCodeIsKeptWhole_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("code");
        for (const QString& backend : TestInstall::backends()) {
            // Eleven digits and two hundred digits; the text comparison after typing also shows
            // the box's length limit takes all two hundred.
            QTest::addRow("%s/11 digits", qPrintable(backend))
                << backend << QStringLiteral("12345678901");
            QTest::addRow("%s/200 digits", qPrintable(backend))
                << backend << QStringLiteral("0123456789").repeated(20);
        }
    }
    void longCodeIsKeptWhole() {
        QFETCH(QString, backend);
        QFETCH(QString, code);
        TestInstall install(backend);
        {
            auto form = openMemberPanel();
            QFrame& panel = *child<QFrame>(form.get(), "Panel4");
            QTest::keyClicks(child<QLineEdit>(&panel, "Edit2"), code);
            QCOMPARE(child<QLineEdit>(&panel, "Edit2")->text(), code);
            BoxAnswerer answerer;
            QTest::mouseClick(child<QPushButton>(&panel, "Button21"), Qt::LeftButton);
            QCOMPARE(answerer.only().text, QStringLiteral("修改密码成功！"));
        }
        // The gate takes the code exactly as it was typed, and nothing shorter.
        MainWindow again;
        again.show();
        BoxAnswerer answerer;
        // The code minus its last digit must fail, so every typed digit counts toward the stored
        // form.
        typeCodeAndConfirm(again, code.chopped(1));
        QCOMPARE(answerer.only().text, QStringLiteral("授权码错误！"));
        typeCodeAndConfirm(again, code);
        QVERIFY(again.isUnlocked());
    }

    void legacyPasswordColumn_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("column");
        for (const QString& backend : TestInstall::backends()) {
            for (const char* column : {"varchar(50)", "numeric(10)", "integer"})
                QTest::addRow("%s/%s", qPrintable(backend), column)
                    << backend << QString::fromLatin1(column);
        }
    }
    void legacyPasswordColumn() {
        QFETCH(QString, backend);
        QFETCH(QString, column);
        TestInstall install(backend);
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-01-02"),
                           QStringLiteral("3"));
        // A ledger made before codes were hashed: a narrow column, a plain code.
        install.exec(QStringLiteral("drop table mima"));
        // The column type comes from the data row, giving a text column and two numeric columns of
        // the kind an older ledger might have.
        install.exec(QStringLiteral("create table mima (mima %1)").arg(column));
        // The plain code 1234 goes in unhashed, and storedCode reads it back as text to show
        // whether it was touched.
        install.exec(QStringLiteral("insert into mima (mima) values (1234)"));
        const auto storedCode = [&] {
            return install.scalar(QStringLiteral("select mima from mima")).toString();
        };
        // Only the postgres backend refuses the change on the old column; the others take the new
        // code straight away.
        const bool server = backend == QLatin1String("postgres");

        // Opens a fresh window, types the code and confirms it, then returns the text of the one
        // box the confirm raised.
        auto changeCode = [&](const QString& code) {
            auto form = openMemberPanel();
            QTest::keyClicks(child<QLineEdit>(form.get(), "Edit2"), code);
            BoxAnswerer answerer;
            QTest::mouseClick(child<QPushButton>(form.get(), "Button21"), Qt::LeftButton);
            // Whatever the answer, the grid keeps its rows.
            [&] { QCOMPARE(child<DBGrid>(form.get(), "DBGrid2")->model()->rowCount(), 1); }();
            // The grid check above sits in its own void lambda because QCOMPARE returns from the
            // enclosing function on failure, which a lambda returning QString cannot do.
            return answerer.only().text;
        };
        // On the server the refusal names the setup step and leaves the plain code as it was.
        if (server) {
            QCOMPARE(changeCode(QStringLiteral("8642")),
                     QStringLiteral("账本的密码表还是旧格式，存不下新密码。请先运行 "
                                    "quillmere-setup --dsn 更新账本，再修改密码。密码没有改变。"));
            QCOMPARE(storedCode(), QStringLiteral("1234"));

            // Setup widens the column and says so; the stored code stays as it was.
            const Installer::Report report = Installer::run({});
            // Setup reports exactly one change, the widened column, whose text begins and ends as
            // checked below and names the old type in between.
            QCOMPARE(report.changed.size(), 1);
            QVERIFY2(report.changed.first().startsWith(
                         QStringLiteral("password column mima.mima widened from ")),
                     qPrintable(report.changed.first()));
            QVERIFY(report.changed.first().endsWith(QStringLiteral("no row changed")));
            QCOMPARE(storedCode(), QStringLiteral("1234"));
            QCOMPARE(install.scalar(QStringLiteral("select count(*) from mima")).toInt(), 1);
            // A second setup run finds nothing left to change.
            QVERIFY(Installer::run({}).changed.isEmpty());
        }
        // On every backend the change now goes through, and the stored value matches the new code
        // as a hash.
        QCOMPARE(changeCode(QStringLiteral("8642")), QStringLiteral("修改密码成功！"));
        QVERIFY(PasswordHash::matches(storedCode(), QStringLiteral("8642")));
    }

    void passwordRefused_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("box");
        for (const QString& backend : TestInstall::backends()) {
            // Starts a data row named after the backend and the case, with the backend column
            // already filled, so each case below adds only its pasted text and expected box.
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(
                           qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                       << backend;
            };
            row("empty") << QString() << QStringLiteral("请输入密码！");
            row("statement text") << QStringLiteral("1) or (1=1")
                                  << QStringLiteral("只能使用数字做为密码！请重新输入！");
            row("full-width digits") << QStringLiteral("１２３４")
                                     << QStringLiteral("只能使用数字做为密码！请重新输入！");
            row("blank") << QStringLiteral(" ")
                         << QStringLiteral("只能使用数字做为密码！请重新输入！");
        }
    }
    void passwordRefused() {
        QFETCH(QString, backend);
        QFETCH(QString, pasted);
        QFETCH(QString, box);
        TestInstall install(backend);
        // The stored value before the confirm, to prove a refused code leaves it as it was.
        const QString before = install.scalar(QStringLiteral("select mima from mima")).toString();
        auto form = openMemberPanel();
        QFrame& panel = *child<QFrame>(form.get(), "Panel4");
        // A paste goes round the key filter.
        child<QLineEdit>(&panel, "Edit2")->setText(pasted);
        BoxAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(&panel, "Button21"), Qt::LeftButton);
        // An empty box gets its own message; every other refused text gets the digits-only
        // message, checked on confirm and not only on key entry.
        QCOMPARE(answerer.only().text, box);
        QCOMPARE(install.scalar(QStringLiteral("select mima from mima")).toString(), before);
        // The refused text is left in the box for the user to correct.
        QCOMPARE(child<QLineEdit>(&panel, "Edit2")->text(), pasted);
        QVERIFY(child<Dataset>(form.get(), "ADOQuery1")->isOpen());
    }

    void passwordWithoutRow_data() { TestInstall::addBackendRows(); }
    void passwordWithoutRow() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        auto form = openMemberPanel();
        // The row is deleted after the window is open, so the confirm meets an empty password
        // table.
        install.exec(QStringLiteral("delete from mima"));
        QFrame& panel = *child<QFrame>(form.get(), "Panel4");
        QTest::keyClicks(child<QLineEdit>(&panel, "Edit2"), QStringLiteral("5555"));
        BoxAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(&panel, "Button21"), Qt::LeftButton);
        const BoxAnswerer::Box box = answerer.only();
        // The confirm raises a critical box naming ADOQuery3 and no code is stored.
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY2(box.text.startsWith(QStringLiteral("ADOQuery3: the password table holds no row")),
                 qPrintable(box.text));
        QCOMPARE(child<QLineEdit>(&panel, "Edit2")->text(), QStringLiteral("5555"));
        // Still no row: the change does not insert a missing password row.
        QCOMPARE(install.scalar(QStringLiteral("select count(*) from mima")).toInt(), 0);
    }

    void passwordKeys_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        for (const QString& backend : TestInstall::backends()) {
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(
                           qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                       << backend;
            };
            // Only the digit is let through; each other case is one character that must be refused
            // as a key.
            row("digit") << QStringLiteral("7") << false;
            row("letter") << QStringLiteral("a") << true;
            row("blank") << QStringLiteral(" ") << true;
            row("minus") << QStringLiteral("-") << true;
            row("point") << QStringLiteral(".") << true;
            row("quote") << QStringLiteral("'") << true;
            row("full-width digit") << QStringLiteral("５") << true;
            row("Chinese") << QStringLiteral("密") << true;
        }
    }
    void passwordKeys() {
        QFETCH(QString, backend);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        TestInstall install(backend);
        auto form = openMemberPanel();
        QLineEdit* box = child<QLineEdit>(form.get(), "Edit2");
        // Two digits first, so a refused key can be seen to leave the existing text untouched.
        QTest::keyClicks(box, QStringLiteral("12"));
        BoxAnswerer answerer;
        typeText(box, typed);
        if (refused) {
            QCOMPARE(answerer.only().text, QStringLiteral("只能使用数字做为密码！请重新输入！"));
            QCOMPARE(box->text(), QStringLiteral("12"));
        } else {
            QVERIFY(answerer.boxes().isEmpty());
            QCOMPARE(box->text(), QStringLiteral("12") + typed);
        }
        // Earlier boxes are dropped so the backspace check sees only what the backspace itself
        // raises.
        answerer.clear();
        QTest::keyClick(box, Qt::Key_Backspace);
        QVERIFY(answerer.boxes().isEmpty());
        // Backspace removes one character with no box: "12" becomes "1" after a refused key, and
        // "127" becomes "12" after the digit.
        QCOMPARE(box->text(), refused ? QStringLiteral("1") : QStringLiteral("12"));
    }
};

// Builds the application object and runs every private slot of TestMembers in turn.
QTEST_MAIN(TestMembers)
#include "test_members.moc"
