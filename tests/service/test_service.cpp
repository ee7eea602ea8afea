#include "TestInstall.h"

#include "core/QuillError.h"
#include "service/LedgerService.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(Expense)

namespace {

using Part = LedgerService::Part;
using Parts = LedgerService::Parts;

// The parts each change announced, in order.
QList<Parts> announced(const QSignalSpy& spy) {
    QList<Parts> parts;
    for (const QList<QVariant>& signal : spy)
        parts << signal.at(0).value<Parts>();
    return parts;
}

QString refusal(const std::function<void()>& call) {
    try {
        call();
    } catch (const QuillError& error) {
        return error.message();
    }
    return {};
}

} // namespace

// The use cases below the window: what each change tells the views, and
// the editor's rules held for every caller.
class TestService : public QObject {
    Q_OBJECT

private slots:
    void changesSayWhatTheyTouched_data() { TestInstall::addBackendRows(); }
    void changesSayWhatTheyTouched() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        QFile count(install.path() + QStringLiteral("/number.ini"));
        QVERIFY(count.open(QIODevice::WriteOnly) && count.write("3\r\n") == 3);
        count.close();
        LedgerService ledger;
        QSignalSpy changed(&ledger, &LedgerService::changed);

        const qlonglong id = ledger.addExpense({QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                                                QStringLiteral("12.5"), QStringLiteral("买菜"), {}});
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

        const Parts rows(Part::Expenses);
        const Parts members(Part::Members);
        const Parts periods = Part::Expenses | Part::Periods;
        QCOMPARE(announced(changed),
                 (QList<Parts>{rows, rows, members, members, periods, periods, rows}));
        QCOMPARE(install.ledgerCount(), 0);
    }

    // A caller gets the editor's refusal and the ledger stays as it was.
    void rulesHoldForEveryCaller_data() {
        QTest::addColumn<Expense>("expense");
        QTest::addColumn<QString>("reason");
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
        const QString message = refusal([&] { ledger.addExpense(expense); });
        QVERIFY2(message.startsWith(reason), qPrintable(message));
        QCOMPARE(install.ledgerCount(), 0);
        QVERIFY(changed.isEmpty());
        QVERIFY(refusal([&] { ledger.addMember(QStringLiteral("  ")); }).contains(
            QStringLiteral("请输入成员姓名")));
        QVERIFY(!refusal([&] { ledger.removeMember(QStringLiteral("没有这个人")); }).isEmpty());
        QVERIFY(!refusal([&] { ledger.deleteExpense(99); }).isEmpty());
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
        const auto day = [](const QDate& date) {
            return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
        };
        QCOMPARE(LedgerService::rangeText(day(from), day(to)), text);
    }
};

QTEST_MAIN(TestService)
#include "test_service.moc"
