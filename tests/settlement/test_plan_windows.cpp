/*
 * Drives the settlement window's plan, periods, statement and reimbursement features through their
 * menu actions, buttons and widgets, and compares the texts they show with worked figures. Each
 * test builds a SettlementWindow over a fresh install, seeds expenses through `install` before
 * `open()`, and then reads results back through named children. The plan, periods and statement
 * checks share one set of November data, so their totals can be traced by hand. Data functions
 * that call `TestInstall::addBackendRows` run a test once per backend. Confirmation boxes are
 * answered and recorded by a BoxAnswerer, so answers must be queued before the action that raises
 * them.
 */
#include "SettlementWindow.h"

#include "app/DateTimePicker.h"
#include "core/TextRules.h"
#include "statement/StatementPrinter.h"
#include "service/LedgerService.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Collects the text of each item in row order, so a whole list widget can be compared with one
// QStringList; an empty list gives an empty result.
QStringList lines(QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Reads one table row cell by cell. A cell with no item gives an empty string instead of
// dereferencing null, so the result always has one entry per column.
QStringList tableRow(QTableWidget* table, int row) {
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return texts;
}

// November: 张三 paid 120.50, 李四 39.50, 王五 40.00; one row of 李四 in October.
void addNovember(TestInstall& install) {
    // Worked totals: November holds 120.50 + 39.50 + 40.00 = 200.00, and the October row of 30
    // brings the whole ledger to 230.00. These are the two sums the plan, statement and period
    // tests split three ways.
    install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-02 10:00:00"),
                       QStringLiteral("120.5"));
    install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-11-05 12:00:00"),
                       QStringLiteral("39.5"));
    install.addExpense(QStringLiteral("王五"), QStringLiteral("2026-11-20 19:00:00"),
                       QStringLiteral("40"));
    install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-10-30 12:00:00"),
                       QStringLiteral("30"));
}

// Returns the header text of every column. The member table gains columns once reimbursements
// exist, so comparing headings shows which columns are present.
QStringList headings(QTableWidget* table) {
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts << table->horizontalHeaderItem(c)->text();
    return texts;
}

} // namespace

class TestPlanWindows : public QObject {
    Q_OBJECT

private slots:
    // The entries come after the first part of the pop-up menu and a separator.
    void menuEntries() {
        SettlementWindow w(QStringLiteral("sqlite"));
        w.open();
        const QList<QAction*> entries = w.find<QMenu>("PopupMenu1")->actions();
        // The new entries are found relative to the "N4" action, not by absolute index, so the
        // test checks their place in the menu as it stands.
        const qsizetype mute = entries.indexOf(w.find<QAction>("N4"));
        QVERIFY(entries[mute + 1]->isSeparator());
        QCOMPARE(entries[mute + 2], w.find<QAction>("PlanEntry"));
        QCOMPARE(entries[mute + 2]->text(), QStringLiteral("结算方案"));
        QCOMPARE(entries[mute + 3], w.find<QAction>("PeriodsEntry"));
        QCOMPARE(entries[mute + 3]->text(), QStringLiteral("账期"));
        QStringList later;
        // Every action after the two new entries is collected by text. The empty string in the
        // expected list is the separator before "English", since a separator action has no text.
        for (qsizetype i = mute + 4; i < entries.size(); ++i)
            later << entries[i]->text();
        QCOMPARE(later,
                 (QStringList{"导出CSV…", "导入CSV…", "打印结算单…", "统计图", "记录还款…",
                              "操作记录", "固定支出", "", "English"}));
        // Triggering the entry proves that it is connected to the charts window, not only listed.
        w.find<QAction>("ChartsEntry")->trigger();
        QVERIFY(w.find<QWidget>("ChartsWindow")->isVisible());
    }

    // "打印结算单…" prints the days of the date filter; the periods window
    // prints the chosen period.
    void statementOfTheFilterDaysAndOfAPeriod() {
        SettlementWindow w(QStringLiteral("sqlite"));
        addNovember(w.install);
        w.writeHeadCount("3\r\n");
        w.open();
        auto* printer = child<StatementPrinter>(w.form.get(), "StatementPrinter");
        QList<PrintedStatement> printed;
        // Captures each statement instead of printing it, so the test can inspect its range, rows,
        // total and transfers.
        printer->output = [&](const PrintedStatement& statement) { printed << statement; };
        w.find<DateTimePicker>("DateTimePicker2")->setDate(QDate(2026, 11, 1));
        w.find<DateTimePicker>("DateTimePicker3")->setDate(QDate(2026, 11, 30));
        w.find<QAction>("StatementEntry")->trigger();
        QCOMPARE(printed.size(), 1);
        // For the menu entry, the printed range is the date filter's two days, not the dates of
        // the rows.
        QCOMPARE(printed[0].range, QStringLiteral("2026-11-01 至 2026-11-30"));
        QCOMPARE(printed[0].rows.size(), 3);
        QCOMPARE(printed[0].total.text(), QStringLiteral("200.00"));
        // Three members share 200.00, so 李四 and 王五 each owe 张三, which gives two transfers.
        QCOMPARE(printed[0].transfers.size(), 2);

        w.writeHeadCount("3\r\n");
        // The audit moves the open ledger into a period, and the periods window then prints that
        // period.
        child<LedgerService>(w.form.get(), "LedgerService")->audit();
        w.find<QAction>("PeriodsEntry")->trigger();
        QTest::mouseClick(w.find<QPushButton>("PeriodsPrint"), Qt::LeftButton);
        QCOMPARE(printed.size(), 2);
        // The period's range runs from its earliest to its latest expense day, 2026-10-30 to
        // 2026-11-20, whatever the pickers hold; endsWith allows text before it.
        QVERIFY2(printed[1].range.endsWith(QStringLiteral("2026-10-30 至 2026-11-20")),
                 qPrintable(printed[1].range));
        QCOMPARE(printed[1].rows.size(), 4);
        // All four rows, including October: 200.00 + 30.00 = 230.00.
        QCOMPARE(printed[1].total.text(), QStringLiteral("230.00"));
    }

    void planWindowFollowsTheLedger_data() { TestInstall::addBackendRows(); }
    void planWindowFollowsTheLedger() {
        QFETCH(QString, backend);
        SettlementWindow w(backend);
        addNovember(w.install);
        w.writeHeadCount("3\r\n");
        w.open();
        w.find<QAction>("PlanEntry")->trigger();
        auto* window = w.find<QWidget>("PlanWindow");
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindow());
        // The whole ledger: 230.00 among three, 76.67, 76.67, 76.66.
        auto* members = child<QTableWidget>(w.find<QWidget>("PlanWindow"), "PlanMembers");
        QCOMPARE(members->rowCount(), 3);
        // Worked split: 23000 cents / 3 = 7666 with remainder 2, so the first two rows take 76.67
        // and the third 76.66. 张三 paid 120.50 − 76.67 = 43.83 more than his share and is owed that
        // amount.
        QCOMPARE(tableRow(members, 0),
                 (QStringList{"张三", "120.50", "76.67", "应收 43.83"}));
        // 王五 paid 40.00 against 76.66 and owes 36.66. 李四 paid 69.50 against 76.67 and owes 7.17.
        // The transfers add up to 43.83 and are listed largest first.
        QCOMPARE(tableRow(members, 2), (QStringList{"王五", "40.00", "76.66", "应付 36.66"}));
        QCOMPARE(lines(child<QListWidget>(w.find<QWidget>("PlanWindow"), "PlanTransfers")),
                 (QStringList{"王五 → 张三 36.66 元", "李四 → 张三 7.17 元"}));

        // November only: 200.00 → 66.67, 66.67, 66.66.
        w.find<QCheckBox>("PlanWholeLedger")->setChecked(false);
        // With the whole-ledger box cleared, the plan follows the two date edits and so sees only
        // the 200.00 of November.
        w.find<QDateEdit>("PlanFrom")->setDate(QDate(2026, 11, 1));
        w.find<QDateEdit>("PlanTo")->setDate(QDate(2026, 11, 30));
        // November trace: 66.67, 66.67, 66.66. 李四 owes 66.67 − 39.50 = 27.17, which is larger than
        // 王五's 66.66 − 40.00 = 26.66, so 李四 comes first.
        QCOMPARE(lines(child<QListWidget>(w.find<QWidget>("PlanWindow"), "PlanTransfers")),
                 (QStringList{"李四 → 张三 27.17 元", "王五 → 张三 26.66 元"}));

        // An expense added in the main window reaches the open plan.
        child<LedgerService>(w.form.get(), "LedgerService")
            ->addExpense({QStringLiteral("李四"), QStringLiteral("2026-11-25 08:00:00"),
                          QStringLiteral("27.17"), QStringLiteral("菜"), QString()});
        // November now holds 227.17, and 22717 cents / 3 = 7572 with remainder 1, so 张三 takes
        // 75.73 and the others 75.72. 王五 owes 35.72; 李四 paid 66.67 and owes 9.05. Both sum to 张三's
        // 44.77, and the open plan was recomputed without being reopened.
        QCOMPARE(lines(child<QListWidget>(w.find<QWidget>("PlanWindow"), "PlanTransfers")),
                 (QStringList{"王五 → 张三 35.72 元", "李四 → 张三 9.05 元"}));

        // The copy button puts the plan as text on the clipboard, with the chosen days and the
        // current transfers.
        QTest::mouseClick(w.find<QPushButton>("PlanCopy"), Qt::LeftButton);
        const QString copied = QApplication::clipboard()->text();
        QVERIFY2(copied.contains(QStringLiteral("日期：2026-11-01 至 2026-11-30")), qPrintable(copied));
        QVERIFY2(copied.contains(QStringLiteral("王五 → 张三 35.72 元")), qPrintable(copied));
    }

    // "已还" on a transfer of the open ledger's plan records it as paid back
    // today once confirmed; the plan then counts it. An audited period's
    // plan does not offer it.
    void planWindowRecordsARepaidTransfer_data() { TestInstall::addBackendRows(); }
    void planWindowRecordsARepaidTransfer() {
        QFETCH(QString, backend);
        SettlementWindow w(backend);
        addNovember(w.install);
        // No head count is written here, and the plan still splits among three members, as the
        // same transfers as the whole-ledger case show.
        w.open();
        auto* service = child<LedgerService>(w.form.get(), "LedgerService");
        w.find<QAction>("PlanEntry")->trigger();
        auto* window = w.find<QWidget>("PlanWindow");
        auto* transfers = child<QListWidget>(window, "PlanTransfers");
        auto* members = child<QTableWidget>(window, "PlanMembers");
        QCOMPARE(lines(transfers), (QStringList{"王五 → 张三 36.66 元", "李四 → 张三 7.17 元"}));
        QCOMPARE(headings(members), (QStringList{"姓名", "已付", "应摊", "差额"}));
        // Until a reimbursement exists, the reimbursement list is hidden and the member table has
        // four columns.
        QVERIFY(child<QListWidget>(window, "PlanReimbursements")->isHidden());
        auto* repaid = child<QAction>(window, "PlanRepaid");
        // "已还" is attached to the transfers list as a widget action, which is why it is looked up
        // there.
        QVERIFY(transfers->actions().contains(repaid));

        // Answers must be queued with answerNext before the trigger that raises the box; every box
        // shown is recorded.
        BoxAnswerer answerer;
        transfers->setCurrentRow(1);
        answerer.answerNext(QStringLiteral("&No"));
        // Answered "No", the confirmation names the chosen transfer, nothing is stored, and both
        // transfers stay.
        repaid->trigger();
        QCOMPARE(answerer.only().text, QStringLiteral("记录 李四 → 张三 7.17 元 为已还款？"));
        QVERIFY(service->reimbursements().isEmpty());
        QCOMPARE(lines(transfers).size(), 2);

        transfers->setCurrentRow(1);
        answerer.answerNext(QStringLiteral("&Yes"));
        // Answered "Yes", the transfer is stored with its shown amount text "7.17" and today's
        // date in yyyy-MM-dd form.
        repaid->trigger();
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QList<Reimbursement> recorded = service->reimbursements();
        QCOMPARE(recorded.size(), 1);
        QCOMPARE(recorded[0].from, QStringLiteral("李四"));
        QCOMPARE(recorded[0].to, QStringLiteral("张三"));
        QCOMPARE(recorded[0].amount, QStringLiteral("7.17"));
        QCOMPARE(recorded[0].date, today);
        // Shown again: no transfer left between them, the payments in the table.
        QCOMPARE(lines(transfers), QStringList{"王五 → 张三 36.66 元"});
        // Two columns, one for money repaid and one for money got back, appear between the share
        // and the balance once a reimbursement exists.
        QCOMPARE(headings(members), (QStringList{"姓名", "已付", "应摊", "还出", "收回", "差额"}));
        QCOMPARE(tableRow(members, 0),
                 (QStringList{"张三", "120.50", "76.67", "0.00", "7.17", "应收 36.66"}));
        QCOMPARE(tableRow(members, 1),
                 (QStringList{"李四", "69.50", "76.67", "7.17", "0.00", "0.00"}));
        // isVisibleTo checks the list against the plan window itself, so the result does not
        // depend on whether that window is currently shown.
        QVERIFY(child<QListWidget>(window, "PlanReimbursements")->isVisibleTo(window));
        QCOMPARE(lines(child<QListWidget>(window, "PlanReimbursements")),
                 QStringList{today + QStringLiteral(" 李四 → 张三 7.17 元")});

        // With no line chosen nothing is recorded.
        transfers->setCurrentRow(-1);
        // With no current row, the trigger records nothing and raises no box, as the box count of
        // 2 checked below confirms.
        repaid->trigger();
        QCOMPARE(service->reimbursements().size(), 1);

        service->audit();
        w.find<QAction>("PeriodsEntry")->trigger();
        auto* periodPlan = w.find<QWidget>("PeriodPlan");
        // The audited period's plan counts the reimbursement too, so only 王五's transfer is left.
        QCOMPARE(lines(child<QListWidget>(periodPlan, "PlanTransfers")),
                 QStringList{"王五 → 张三 36.66 元"});
        QVERIFY(!periodPlan->findChild<QAction*>(QStringLiteral("PlanRepaid")));
        // Only the "No" and "Yes" confirmations have been shown: the trigger with no row and
        // opening the period plan added none.
        QCOMPARE(answerer.boxes().size(), 2);

        // Days that leave out today: a reimbursement of today would not
        // settle the transfer shown, so none is recorded.
        const QDate lastWeek = QDate::currentDate().addDays(-7);
        // Worked: the range holds only 王五's 30, split 10 each, so 王五 is owed 20 and 张三 and 李四 each
        // owe 10.
        service->addExpense({QStringLiteral("王五"), TextRules::dateText(lastWeek),
                             QStringLiteral("30"), QStringLiteral("菜"), QString()});
        w.find<QCheckBox>("PlanWholeLedger")->setChecked(false);
        w.find<QDateEdit>("PlanFrom")->setDate(lastWeek);
        w.find<QDateEdit>("PlanTo")->setDate(lastWeek);
        QCOMPARE(lines(transfers), (QStringList{"张三 → 王五 10.00 元", "李四 → 王五 10.00 元"}));
        transfers->setCurrentRow(0);
        repaid->trigger();
        // The refusal names today's date and tells the user to pick a range that holds it.
        QCOMPARE(answerer.texts().last(),
                 QStringLiteral(
                     "还款记在今天（%1），不在所选的日期范围内；请选择包含今天的范围或整个账本")
                     .arg(today));
        QVERIFY(service->reimbursements().isEmpty());
    }

    // "记录还款…" refuses what the rules refuse with their message and keeps
    // the dialog as typed; what they take is recorded.
    void recordingAReimbursement_data() {
        // Each row gives payer, payee and typed amount, plus the message the rules should give for
        // them.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal"); // empty: recorded
        // A payment to oneself, a zero amount and three decimals are refused. The amount messages
        // quote the text as typed, while a positive two-decimal amount is recorded.
        QTest::newRow("to oneself") << "张三" << "张三" << "5" << "付款人和收款人不能是同一人";
        QTest::newRow("nothing") << "张三" << "李四" << "0"
                                 << "还款金额“0”不是大于 0、最多两位小数的金额";
        QTest::newRow("three decimals") << "张三" << "李四" << "1.234"
                                        << "还款金额“1.234”不是大于 0、最多两位小数的金额";
        QTest::newRow("recorded") << "王五" << "李四" << "12.5" << "";
    }
    void recordingAReimbursement() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        SettlementWindow w(QStringLiteral("sqlite"));
        w.open();
        auto* service = child<LedgerService>(w.form.get(), "LedgerService");
        w.find<QAction>("ReimbursementEntry")->trigger();
        auto* dialog = w.find<QDialog>("ReimbursementDialog");
        QVERIFY(dialog->isVisible());
        // The dialog opens on today's date; the test later moves it to a fixed day so the stored
        // date can be checked.
        QCOMPARE(child<QDateEdit>(dialog, "ReimbursementDate")->date(), QDate::currentDate());
        child<QComboBox>(dialog, "ReimbursementFrom")->setCurrentText(from);
        child<QComboBox>(dialog, "ReimbursementTo")->setCurrentText(to);
        // keyClicks types the amount key by key, as a user would, so the entry's own input
        // handling is exercised.
        QTest::keyClicks(child<QLineEdit>(dialog, "ReimbursementAmount"), amount);
        child<QDateEdit>(dialog, "ReimbursementDate")->setDate(QDate(2026, 12, 1));
        child<QLineEdit>(dialog, "ReimbursementInfo")->setText(QStringLiteral("微信"));
        BoxAnswerer answerer;
        QTest::mouseClick(
            child<QDialogButtonBox>(dialog, "ReimbursementButtons")->button(QDialogButtonBox::Ok),
            Qt::LeftButton);
        // On a refusal, the message is the only box, the dialog stays open with every field as
        // typed, and nothing is stored.
        if (!refusal.isEmpty()) {
            QCOMPARE(answerer.only().text, refusal);
            QVERIFY(dialog->isVisible());
            QCOMPARE(child<QComboBox>(dialog, "ReimbursementFrom")->currentText(), from);
            QCOMPARE(child<QComboBox>(dialog, "ReimbursementTo")->currentText(), to);
            QCOMPARE(child<QLineEdit>(dialog, "ReimbursementAmount")->text(), amount);
            QCOMPARE(child<QDateEdit>(dialog, "ReimbursementDate")->date(), QDate(2026, 12, 1));
            QCOMPARE(child<QLineEdit>(dialog, "ReimbursementInfo")->text(), QStringLiteral("微信"));
            QVERIFY(service->reimbursements().isEmpty());
            return;
        }
        // On success, one confirmation box is shown and the dialog is hidden.
        QCOMPARE(answerer.only().text, QStringLiteral("还款已记录！"));
        QVERIFY(dialog->isHidden());
        const QList<Reimbursement> recorded = service->reimbursements();
        QCOMPARE(recorded.size(), 1);
        // The id is copied from the stored record because the store assigns it. The amount stays
        // "12.5" as typed, and the date is stored as yyyy-MM-dd text.
        QCOMPARE(recorded[0],
                 (Reimbursement{recorded[0].id, from, to, QStringLiteral("12.5"),
                                QStringLiteral("2026-12-01"), QStringLiteral("微信")}));
    }

    // An expense whose name was left empty: the plan shows a label, the
    // grid the stored text.
    void planWindowLabelsAnUnnamedPayer() {
        SettlementWindow w(QStringLiteral("sqlite"));
        w.install.addExpense(QStringLiteral(""), QStringLiteral("2026-11-02 10:00:00"),
                             QStringLiteral("36"));
        w.open();
        w.find<QAction>("PlanEntry")->trigger();
        auto* window = w.find<QWidget>("PlanWindow");
        auto* members = child<QTableWidget>(window, "PlanMembers");
        // Worked: 36 split among four members gives 9.00 each. The three named members paid
        // nothing and owe 9.00, and the unnamed payer is owed 36 − 9 = 27.
        QCOMPARE(members->rowCount(), 4);
        QCOMPARE(tableRow(members, 3),
                 (QStringList{"（未填姓名）", "36.00", "9.00", "应收 27.00"}));
        QCOMPARE(lines(child<QListWidget>(window, "PlanTransfers")),
                 (QStringList{"张三 → （未填姓名） 9.00 元", "李四 → （未填姓名） 9.00 元",
                              "王五 → （未填姓名） 9.00 元"}));
        // The grid keeps the empty stored name; only the plan substitutes its label.
        QCOMPARE(gridColumn(w.find<DBGrid>("DBGrid2"), QStringLiteral("name")),
                 QStringList{QString()});
    }

    // A stored amount the plan cannot add is said in the window, no box.
    void planWindowSaysWhyThereIsNoPlan() {
        SettlementWindow w(QStringLiteral("sqlite"));
        // "12,50" uses a comma, which the plan cannot add. The date has no time of day.
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                             QStringLiteral("12,50"));
        w.open();
        BoxAnswerer answerer;
        w.find<QAction>("PlanEntry")->trigger();
        QVERIFY(answerer.boxes().isEmpty());
        // The summary label quotes the offending amount, and the member table stays empty instead
        // of showing a partial plan.
        QVERIFY(child<QLabel>(w.find<QWidget>("PlanWindow"), "PlanSummary")->text().contains(QStringLiteral("12,50")));
        QCOMPARE(child<QTableWidget>(w.find<QWidget>("PlanWindow"), "PlanMembers")->rowCount(), 0);
    }

    void periodsWindowUndoesTheNewestAudit_data() { TestInstall::addBackendRows(); }
    void periodsWindowUndoesTheNewestAudit() {
        QFETCH(QString, backend);
        SettlementWindow w(backend);
        // Audited by a client that records no periods.
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2025-01-04 09:00:00"),
                             QStringLiteral("8"));
        // Copying the rows into shenhe and emptying db leaves audited rows with no period recorded
        // for them, as another client would.
        w.install.exec(QStringLiteral("insert into shenhe select * from db"));
        w.install.exec(QStringLiteral("delete from db"));
        addNovember(w.install);
        // A snapshot of the ledger before the audit; an undo must restore exactly these rows.
        const QStringList ledger = w.tableRows(QStringLiteral("db"));
        w.open();
        auto* store = child<LedgerService>(w.form.get(), "LedgerService");
        w.writeHeadCount("3\r\n");
        // The audit empties db into a new period, which becomes the first row of the period list.
        store->audit();
        w.find<QAction>("PeriodsEntry")->trigger();
        auto* list = w.find<QTableWidget>("PeriodList");
        QCOMPARE(list->rowCount(), 2);
        // Column 0 of the newest period is skipped by mid(1); its range, row count and 230.00
        // total are checked. The older audited rows are grouped under one label with their own
        // single day and 8.00.
        QCOMPARE(tableRow(list, 0).mid(1), (QStringList{"2026-10-30 至 2026-11-20", "4", "230.00"}));
        QCOMPARE(tableRow(list, 1), (QStringList{"较早的记录", "2025-01-04 至 2025-01-04", "1", "8.00"}));
        // The newest period is chosen: its plan and its rows.
        QCOMPARE(lines(child<QListWidget>(w.find<QWidget>("PeriodsWindow"), "PlanTransfers")),
                 (QStringList{"王五 → 张三 36.66 元", "李四 → 张三 7.17 元"}));
        QCOMPARE(w.find<QTableWidget>("PeriodRows")->rowCount(), 4);
        auto* undo = w.find<QPushButton>("PeriodsUndo");
        QVERIFY(undo->isEnabled());

        // The older records cannot be undone.
        list->selectRow(1);
        // Selecting the older records disables undo and shows their single row.
        QVERIFY(!undo->isEnabled());
        QCOMPARE(w.find<QTableWidget>("PeriodRows")->rowCount(), 1);
        list->selectRow(0);

        // Declined: nothing moves.
        BoxAnswerer answerer;
        answerer.answerNext(QStringLiteral("&No"));
        QTest::mouseClick(undo, Qt::LeftButton);
        // After "No", db is still empty.
        QCOMPARE(w.install.ledgerCount(), 0);

        answerer.answerNext(QStringLiteral("&Yes"));
        QTest::mouseClick(undo, Qt::LeftButton);
        const QStringList texts = answerer.texts();
        // Three boxes: the declined confirmation, then the accepted one naming the range and its 4
        // rows, then the success message.
        QCOMPARE(texts.size(), 3);
        QVERIFY2(texts[1].contains(QStringLiteral("2026-10-30 至 2026-11-20")) &&
                     texts[1].contains(QStringLiteral("该账期的 4 条记录")),
                 qPrintable(texts[1]));
        QCOMPARE(texts[2], QStringLiteral("撤销审核成功！"));
        // The undo restores the ledger row for row as it was before the audit.
        QCOMPARE(w.tableRows(QStringLiteral("db")), ledger);
        // The grid shows the rows again; the list keeps the older records only.
        QCOMPARE(gridColumn(w.find<DBGrid>("DBGrid2"), QStringLiteral("idon")).size(), 4);
        // Only the older records remain, and undo stays disabled for them.
        QCOMPARE(list->rowCount(), 1);
        QVERIFY(!undo->isEnabled());
    }
};

// Creates the application object the widget tests need and runs every private slot as a test.
QTEST_MAIN(TestPlanWindows)
#include "test_plan_windows.moc"
