/*
 * Runs LedgerService against a TestInstall and checks four things. It checks which parts each
 * change signal names. It checks that the editor's rules refuse bad input from any caller, with
 * nothing stored and nothing signalled. It follows an expense's participants and the open
 * reimbursements through change, delete, audit and undo. It checks how date ranges are worded.
 * Tests with a `_data` of TestInstall::addBackendRows run once per backend row; the others use a
 * default TestInstall. The helpers parse participant text and build expenses the same way every
 * test does. They also flatten the ledger, the archive and the reimbursements into one string, so
 * the state before an audit can be compared with the state after its undo.
 */
#include "Refusal.h"
#include "TestInstall.h"

#include "core/QuillError.h"
#include "service/LedgerService.h"
#include "settlement/PlanText.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

// QTest data columns and QFETCH need Expense registered as a metatype, or addColumn<Expense> does
// not compile.
Q_DECLARE_METATYPE(Expense)

namespace {

using Part = LedgerService::Part;
using Parts = LedgerService::Parts;

// The parts each change announced, in order.
QList<Parts> announced(const QSignalSpy& spy) {
    QList<Parts> parts;
    // Each spy entry is the argument list of one emission, in emission order, and argument 0
    // carries the Parts.
    for (const QList<QVariant>& signal : spy)
        parts << signal.at(0).value<Parts>();
    return parts;
}

// Expected participants are parsed with the same rules the service uses, so the comparisons do not
// depend on how the text is written.
Participants written(const char* text) {
    return ParticipantRules::fromText(QString::fromUtf8(text)).participants.value();
}

// The fields go in the order name, day, amount, item, remark, participants. The item is always
// "房租" and the remark is left empty.
Expense expenseOf(const char* name, const char* day, const char* amount, const char* who = "") {
    return {QString::fromUtf8(name), QString::fromUtf8(day), QString::fromUtf8(amount),
            QStringLiteral("房租"), {}, written(who)};
}

// Every expense of the ledger and the archive with its participants, and
// every reimbursement with its period, as one text to compare.
QString everything(TestInstall& install, LedgerService& ledger) {
    QStringList lines;
    // Both sources are walked so that rows moved into the archive by an audit still appear. The
    // "db" or "shenhe" prefix keeps the same id in the two tables apart.
    for (const auto from : {ExpenseSelection::From::Ledger, ExpenseSelection::From::Archive}) {
        ExpenseSelection selection;
        selection.from = from;
        ledger.forEachExpense(selection, [&](const RecordedExpense& row) {
            lines << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(from == ExpenseSelection::From::Ledger ? "db" : "shenhe")
                         .arg(row.id)
                         .arg(row.expense.name, row.expense.amount,
                              ParticipantRules::text(row.expense.participants));
            // Returning true lets forEachExpense go on to the next row.
            return true;
        });
    }
    QSqlQuery query(install.db());
    // Reimbursements are read straight from the table because the period id matters. A null
    // period_id is printed as "open", so a reimbursement taken into a period reads differently
    // from one still open.
    query.exec(QStringLiteral("select id, payer, receiver, amount, day, period_id from "
                              "reimbursements order by id"));
    while (query.next()) {
        lines << QStringLiteral("paid %1 %2 %3 %4 %5 %6")
                     .arg(query.value(0).toString(), query.value(1).toString(),
                          query.value(2).toString(), query.value(3).toString(),
                          query.value(4).toString(),
                          query.value(5).isNull() ? QStringLiteral("open")
                                                  : query.value(5).toString());
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The use cases below the window: what each change tells the views, and
// the editor's rules held for every caller.
class TestService : public QObject {
    Q_OBJECT

private slots:
    void changesSayWhatTheyTouched_data() { TestInstall::addBackendRows(); }
    // The spy records every change in order. The expected list below pairs each call with the
    // parts it must announce, and a call that writes nothing must announce nothing.
    void changesSayWhatTheyTouched() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        // A head count of 3 is written to number.ini before the service exists. "3\r\n" is three
        // bytes, which the write check confirms.
        QFile count(install.path() + QStringLiteral("/number.ini"));
        QVERIFY(count.open(QIODevice::WriteOnly) && count.write("3\r\n") == 3);
        count.close();
        LedgerService ledger;
        QSignalSpy changed(&ledger, &LedgerService::changed);

        const qlonglong id = ledger.addExpense({QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                                                QStringLiteral("12.5"), QStringLiteral("买菜"), {}});
        // The amount comes back exactly as it was typed, "12.5", and is not reformatted.
        QCOMPARE(ledger.expense(id).money.toString(), QStringLiteral("12.5"));
        LoadedExpense loaded = ledger.expense(id);
        Expense now = loaded.expense();
        now.remark = QStringLiteral("周末");
        QCOMPARE(ledger.changeExpense(loaded, now), LedgerService::Change::Made);
        // The row no longer holds what was loaded: nothing is written, nothing said.
        QCOMPARE(ledger.changeExpense(loaded, now), LedgerService::Change::ChangedElsewhere);
        ledger.addMember(QStringLiteral("赵六"));
        ledger.removeMember(QStringLiteral("赵六"));
        const AuditOutcome audited = ledger.audit();
        QVERIFY(audited.period && audited.recordsPeriods);
        ledger.undoAudit(*audited.period);
        ledger.deleteExpense(id);

        // The seven announcements are: add, the one change that was Made, add member, remove
        // member, audit, undo, delete. The ChangedElsewhere call adds nothing.
        const Parts rows(Part::Expenses);
        const Parts members(Part::Members);
        const Parts periods = Part::Expenses | Part::Periods;
        QCOMPARE(announced(changed),
                 (QList<Parts>{rows, rows, members, members, periods, periods, rows}));
        // The undo put the row back before the delete, so the delete leaves the ledger empty.
        QCOMPARE(install.ledgerCount(), 0);
    }

    // A caller gets the editor's refusal and the ledger stays as it was.
    void rulesHoldForEveryCaller_data() {
        QTest::addColumn<Expense>("expense");
        QTest::addColumn<QString>("reason");
        // This is 51 copies of one character, one more than the 50 the refusal names.
        const QString fiftyOne(51, QChar(0x6C34));
        QTest::newRow("no item") << Expense{QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                                            QStringLiteral("5"), {}, {}}
                                 << QStringLiteral("sorry ~ you must be  input the name and money!");
        QTest::newRow("bad amount") << Expense{QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                                               QStringLiteral("12,5"), QStringLiteral("买菜"), {}}
                                    << QStringLiteral("金额“12,5”无效");
        QTest::newRow("long remark") << Expense{QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                                                QStringLiteral("5"), QStringLiteral("买菜"), fiftyOne}
                                     << QStringLiteral("备注信息超过 50 个字符");
    }
    void rulesHoldForEveryCaller() {
        QFETCH(Expense, expense);
        QFETCH(QString, reason);
        TestInstall install;
        LedgerService ledger;
        QSignalSpy changed(&ledger, &LedgerService::changed);
        // refusal runs the call and returns the message it was refused with. startsWith is used
        // because the message may go on past the reason.
        const QString message = refusal([&] { ledger.addExpense(expense); });
        QVERIFY2(message.startsWith(reason), qPrintable(message));
        // A refused add stores no row and emits no change signal.
        QCOMPARE(install.ledgerCount(), 0);
        QVERIFY(changed.isEmpty());
        // A name of only spaces counts as no name.
        QVERIFY(refusal([&] { ledger.addMember(QStringLiteral("  ")); }).contains(
            QStringLiteral("请输入成员姓名")));
        // On the fresh install there is no such member to remove and no expense 99 to delete, and
        // both calls must be refused.
        QVERIFY(!refusal([&] { ledger.removeMember(QStringLiteral("没有这个人")); }).isEmpty());
        QVERIFY(!refusal([&] { ledger.deleteExpense(99); }).isEmpty());
    }

    // An expense's participants go where the expense goes: kept by a change
    // that leaves them, replaced by one that names others, gone with a delete;
    // an audit keeps them with the archived rows and takes the open
    // reimbursements into the period, whose plan is the one the ledger had;
    // undoing it brings back every row, participant and reimbursement, ids
    // included.
    void participantsTravelWithTheirExpense_data() { TestInstall::addBackendRows(); }
    void participantsTravelWithTheirExpense() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        LedgerService ledger;
        // The expenses use weights, equal shares and exact amounts. The fourth has no participant
        // text, and the balances below split it among all three members.
        const qlonglong rent = ledger.addExpense(expenseOf("王五", "2026-12-01", "300", "张三:2;李四:1"));
        const qlonglong dinner = ledger.addExpense(expenseOf("李四", "2026-12-03", "45.50", "李四;王五"));
        const qlonglong gone = ledger.addExpense(expenseOf("张三", "2026-12-04", "20", "张三=12.30;李四=7.70"));
        ledger.addExpense(expenseOf("张三", "2026-12-04", "30"));
        // The returned id is used later: the delete is refused while the reimbursement is in a
        // period and allowed after the undo.
        const qlonglong paid = ledger.recordReimbursement(
            {0, QStringLiteral("张三"), QStringLiteral("王五"), QStringLiteral("200"),
             QStringLiteral("2026-12-05"), QStringLiteral("房租")});

        LoadedExpense loaded = ledger.expense(dinner);
        QCOMPARE(loaded.participants, written("李四;王五"));
        Expense now = loaded.expense();
        now.remark = QStringLiteral("周五");
        // A change of the remark alone must keep the participants stored before.
        QCOMPARE(ledger.changeExpense(loaded, now), LedgerService::Change::Made);
        QCOMPARE(ledger.expense(dinner).participants, written("李四;王五"));
        // The expense is reloaded because the previous change made `loaded` stale, and a stale
        // copy gets ChangedElsewhere.
        loaded = ledger.expense(dinner);
        now = loaded.expense();
        now.participants = written("李四:1;王五:1");
        QCOMPARE(ledger.changeExpense(loaded, now), LedgerService::Change::Made);
        QCOMPARE(ledger.expense(dinner).participants, written("李四:1;王五:1"));
        ledger.deleteExpense(gone);
        // Deleting the expense also deletes its rows in expense_shares, which are looked up by
        // idon.
        QCOMPARE(install.scalar(QStringLiteral("select count(*) from expense_shares where idon = ?"),
                                {gone}).toInt(), 0);

        // 300 rent 2:1, 45.50 for two, 30 for all, 张三 paid 200 back:
        // 张三 30 - 210 + 200 = 20.00, 李四 45.50 - 132.75 = -87.25,
        // 王五 300 - 32.75 - 200 = 67.25.
        const PlanOfRange open = ledger.plan(std::nullopt, std::nullopt);
        // Members are indexed in the order 张三, 李四, 王五, and the balances are the ones worked out
        // above.
        QCOMPARE(open.plan.members()[0].balance.text(), QStringLiteral("20.00"));
        QCOMPARE(open.plan.members()[1].balance.text(), QStringLiteral("-87.25"));
        QCOMPARE(open.plan.members()[2].balance.text(), QStringLiteral("67.25"));
        // The open plan's JSON is kept to compare with the plan the audit stores and with the plan
        // after the undo.
        const QByteArray planned = PlanText::json(open.plan);
        const QString before = everything(install, ledger);

        const AuditOutcome audited = ledger.audit();
        QVERIFY(audited.period);
        const PeriodSummary period = ledger.period(*audited.period);
        QCOMPARE(PlanText::json(ledger.periodPlan(period).plan), planned);
        // The periods table stores the same JSON bytes that the period's plan yields.
        QCOMPARE(install.scalar(QStringLiteral("select plan from periods")).toString().toUtf8(), planned);
        QVERIFY(ledger.reimbursements().isEmpty());
        // After the audit nothing is open: no reimbursements remain, and the open plan totals
        // 0.00.
        QCOMPARE(ledger.plan(std::nullopt, std::nullopt).plan.total().text(), QStringLiteral("0.00"));
        // The period holds three rows: rent, dinner and the 30. The deleted expense is not among
        // them.
        QVERIFY(ledger.periodRows(period.id).size() == 3);
        QCOMPARE(ledger.periodRows(period.id).first().expense.participants, written("张三:2;李四:1"));
        // A reimbursement taken into a period can no longer be deleted.
        QVERIFY(!refusal([&] { ledger.deleteReimbursement(paid); }).isEmpty());

        ledger.undoAudit(period.id);
        // Comparing the full dump shows the undo restores every row, participant and
        // reimbursement, ids and open periods included.
        QCOMPARE(everything(install, ledger), before);
        QCOMPARE(PlanText::json(ledger.plan(std::nullopt, std::nullopt).plan), planned);
        QCOMPARE(ledger.expense(rent).participants, written("张三:2;李四:1"));
        // Back in the open ledger, the reimbursement can be deleted again.
        ledger.deleteReimbursement(paid);
        QVERIFY(ledger.reimbursements().isEmpty());
    }

    // Participants and reimbursements that break a rule are refused with
    // the reason, and nothing of them is stored.
    void participantRefusals_data() {
        QTest::addColumn<Expense>("expense");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a member") << expenseOf("张三", "2026-12-01", "10", "张三;赵六")
                                      << QStringLiteral("赵六 不是成员");
        // The shares add up to 10 + 9.99 = 19.99, which falls short of 20.00, so the expense is
        // refused.
        QTest::newRow("amounts short") << expenseOf("张三", "2026-12-01", "20", "张三=10;李四=9.99")
                                       << QStringLiteral("分摊金额合计 19.99，与金额 20.00 不符");
    }
    void participantRefusals() {
        QFETCH(Expense, expense);
        QFETCH(QString, reason);
        TestInstall install;
        LedgerService ledger;
        // The whole message must match, and neither the expense nor any share of it is stored.
        QCOMPARE(refusal([&] { ledger.addExpense(expense); }), reason);
        QCOMPARE(install.ledgerCount(), 0);
        QCOMPARE(install.scalar(QStringLiteral("select count(*) from expense_shares")).toInt(), 0);

        // Kept exact amounts must still add up after the amount changes.
        const qlonglong id = ledger.addExpense(expenseOf("张三", "2026-12-01", "20", "张三=12.30;李四=7.70"));
        const LoadedExpense loaded = ledger.expense(id);
        Expense now = loaded.expense();
        // The kept exact shares still add to 12.30 + 7.70 = 20.00, so the new amount of 25 is
        // refused and the stored amount stays "20".
        now.amount = QStringLiteral("25");
        QCOMPARE(refusal([&] { ledger.changeExpense(loaded, now); }),
                 QStringLiteral("分摊金额合计 20.00，与金额 25.00 不符"));
        QCOMPARE(ledger.expense(id).money.toString(), QStringLiteral("20"));
        QCOMPARE(refusal([&] {
                     // A reimbursement whose payer and receiver are the same person is refused,
                     // and none is stored.
                     ledger.recordReimbursement({0, QStringLiteral("张三"), QStringLiteral("张三"),
                                                 QStringLiteral("5"), QStringLiteral("2026-12-01"), {}});
                 }),
                 QStringLiteral("付款人和收款人不能是同一人"));
        QVERIFY(ledger.reimbursements().isEmpty());
    }

    // Every heading words a range of days the same way.
    void rangesAreWordedOnce_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << QDate(2026, 11, 1) << QDate(2026, 11, 30)
                              << QStringLiteral("2026-11-01 至 2026-11-30");
        QTest::newRow("from") << QDate(2026, 11, 1) << QDate() << QStringLiteral("2026-11-01 起");
        QTest::newRow("to") << QDate() << QDate(2026, 11, 30) << QStringLiteral("截至 2026-11-30");
        QTest::newRow("neither") << QDate() << QDate() << QStringLiteral("全部记录");
    }
    void rangesAreWordedOnce() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, text);
        // An invalid QDate in the data rows stands for no bound, so it becomes std::nullopt. That
        // lets the four rows cover both bounds, each bound alone, and neither.
        const auto day = [](const QDate& date) {
            return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
        };
        QCOMPARE(LedgerService::rangeText(day(from), day(to)), text);
    }
};

QTEST_MAIN(TestService)
#include "test_service.moc"
