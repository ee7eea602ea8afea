#include "Refusal.h"
#include "TestInstall.h"

#include "core/QuillError.h"
#include "history/HistoryEntry.h"
#include "service/LedgerService.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

Expense expenseOf(const char* name, const char* day, const char* amount, const char* who = "") {
    return {QString::fromUtf8(name), QString::fromUtf8(day), QString::fromUtf8(amount),
            QStringLiteral("水电费"), {},
            ParticipantRules::fromText(QString::fromUtf8(who)).participants.value()};
}

QStringList actionsOf(const QList<HistoryEntry>& entries) {
    QStringList actions;
    for (const HistoryEntry& entry : entries)
        actions << entry.action;
    return actions;
}

// The ledger's rows with their participants, and the members, as one text.
QString ledgerText(LedgerService& ledger) {
    QStringList lines{ledger.memberNames().join(QLatin1Char(','))};
    ExpenseSelection selection;
    ledger.forEachExpense(selection, [&](const RecordedExpense& row) {
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(row.id)
                     .arg(row.expense.name, row.expense.dateTime, row.expense.amount,
                          row.expense.item, ParticipantRules::text(row.expense.participants));
        return true;
    });
    for (const Reimbursement& paid : ledger.reimbursements())
        lines << QStringLiteral("paid %1 %2 %3").arg(paid.id).arg(paid.from, paid.amount);
    return lines.join(QLatin1Char('\n'));
}

// A CSV file of two expenses, as an export writes it.
QByteArray twoRows() {
    return ExpenseCsv::header().join(QLatin1Char(',')).toUtf8() +
           QStringLiteral("\n,张三,2026-12-02,12.5,买菜,,\n,李四,2026-12-03,8,餐费,,\n").toUtf8();
}

HistoryEntry newest(LedgerService& ledger) {
    return ledger.history({}, 1).value(0);
}

} // namespace

// Every change to the ledger's data leaves exactly one entry, written with
// the change, and any entry can be taken back.
class TestHistory : public QObject {
    Q_OBJECT

private slots:
    // Each use case writes one entry with its author and the values before
    // and after; setup's own changes are entries of this computer too.
    void everyChangeLeavesOneEntry_data() { TestInstall::addBackendRows(); }
    void everyChangeLeavesOneEntry() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        LedgerService ledger;
        QVERIFY(ledger.recordsHistory());
        const qlonglong setupEntries = ledger.history().size();
        QCOMPARE(actionsOf(ledger.history()),
                 QStringList(3, QStringLiteral("member-add")));

        const qlonglong rent = ledger.addExpense(expenseOf("王五", "2026-12-01", "300", "张三:2;李四:1"));
        LoadedExpense loaded = ledger.expense(rent);
        Expense now = loaded.expense();
        now.amount = QStringLiteral("310");
        QCOMPARE(ledger.changeExpense(loaded, now), LedgerService::Change::Made);
        // A change that finds the row changed writes nothing, entry included.
        QCOMPARE(ledger.changeExpense(loaded, now), LedgerService::Change::ChangedElsewhere);
        QBuffer csv;
        csv.setData(twoRows());
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(ledger.importCsv(csv).added, 2);
        const qlonglong paid = ledger.recordReimbursement({0, QStringLiteral("张三"),
                                                          QStringLiteral("王五"), QStringLiteral("20"),
                                                          QStringLiteral("2026-12-05"), {}});
        ledger.deleteReimbursement(paid);
        ledger.addMember(QStringLiteral("赵六"));
        ledger.removeMember(QStringLiteral("赵六"));
        ledger.setCode(QStringLiteral("5678"));
        ledger.deleteExpense(rent);
        const AuditOutcome audited = ledger.audit();
        ledger.undoAudit(*audited.period);

        const QList<HistoryEntry> entries = ledger.history();
        QCOMPARE(entries.size(), setupEntries + 11);
        QCOMPARE(actionsOf(entries.mid(0, 11)),
                 (QStringList{"undo-audit", "audit", "delete", "code", "member-remove",
                              "member-add", "unpay", "pay", "import", "change", "add"}));
        for (const HistoryEntry& entry : entries) {
            QCOMPARE(entry.by, HistoryEntry::localAuthor());
            QVERIFY(entry.id > 0);
        }
        // The change holds both sides, the participants included.
        const HistoryEntry change = entries.at(9);
        QCOMPARE(change.record, rent);
        QCOMPARE(change.before.toObject().value("amount").toString(), QStringLiteral("300"));
        QCOMPARE(change.after.toObject().value("amount").toString(), QStringLiteral("310"));
        QCOMPARE(HistoryValues::expense(change.after.toObject()).participants,
                 ParticipantRules::fromText(QStringLiteral("张三:2;李四:1")).participants.value());
        // The code is never kept, nor its hash.
        const HistoryEntry code = entries.at(3);
        QVERIFY(code.before.isNull() && code.after.isNull());
        QVERIFY(!HistoryText::json(code).contains("5678"));
        QCOMPARE(entries.at(8).after.toObject().value("rows").toInt(), 2);
        QCOMPARE(entries.at(1).record, *audited.period);
    }

    // Each kind of entry taken back, and the restore itself taken back.
    void restoreTakesEntriesBack_data() { TestInstall::addBackendRows(); }
    void restoreTakesEntriesBack() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        LedgerService ledger;
        const qlonglong rent = ledger.addExpense(expenseOf("王五", "2026-11-28", "15.82", "张三=10;李四=5.82"));
        const qlonglong other = ledger.addExpense(expenseOf("张三", "2026-11-29", "20"));
        const QString start = ledgerText(ledger);

        // A deleted row comes back with its record id and participants.
        ledger.deleteExpense(rent);
        const HistoryEntry deleted = newest(ledger);
        const HistoryEntry back = ledger.restore(deleted.id);
        QCOMPARE(back.action, QStringLiteral("restore"));
        QCOMPARE(back.restores, deleted.id);
        QCOMPARE(ledgerText(ledger), start);
        // The restore taken back deletes it again; and that again restores.
        ledger.restore(back.id);
        QVERIFY(refusal([&] { ledger.expense(rent); }).contains(QString::number(rent)));
        ledger.restore(newest(ledger).id);
        QCOMPARE(ledgerText(ledger), start);

        // A change is reverted while the row holds what it wrote.
        LoadedExpense loaded = ledger.expense(other);
        Expense now = loaded.expense();
        now.amount = QStringLiteral("25");
        now.participants = ParticipantRules::fromText(QStringLiteral("李四;王五")).participants.value();
        ledger.changeExpense(loaded, now);
        const HistoryEntry change = newest(ledger);
        ledger.restore(change.id);
        QCOMPARE(ledgerText(ledger), start);
        // A second time it no longer holds it: refused, nothing changed.
        const qlonglong entries = ledger.history().size();
        QVERIFY(refusal([&] { ledger.restore(change.id); }).contains(QStringLiteral("此后已有改动")));
        QCOMPARE(ledgerText(ledger), start);
        QCOMPARE(ledger.history().size(), entries);

        // An add is undone, a member and a reimbursement too.
        const qlonglong added = ledger.addExpense(expenseOf("李四", "2026-12-01", "9"));
        ledger.restore(newest(ledger).id);
        QVERIFY(!refusal([&] { ledger.expense(added); }).isEmpty());
        ledger.removeMember(QStringLiteral("王五"));
        ledger.restore(newest(ledger).id);
        ledger.recordReimbursement({0, QStringLiteral("张三"), QStringLiteral("王五"),
                                    QStringLiteral("20"), QStringLiteral("2026-12-05"), {}});
        ledger.restore(newest(ledger).id);
        QCOMPARE(ledgerText(ledger).split('\n').mid(1), start.split('\n').mid(1));
        QStringList members = ledger.memberNames();
        members.sort();
        QStringList expected{"张三", "李四", "王五"};
        expected.sort();
        QCOMPARE(members, expected);

        // An import is undone as a whole, while its rows are unchanged: the
        // digest taken on the way in, for rows shared by everyone and for one
        // with participants of its own, is the one its stored rows give.
        const QString beforeImport = ledgerText(ledger);
        QBuffer csv;
        csv.setData(ExpenseCsv::header().join(QLatin1Char(',')).toUtf8() +
                    QStringLiteral("\n,张三,2026-12-02,12.5,买菜,,\n"
                                   ",王五,2026-12-03,30,水果,周末 聚餐,张三:2;王五:1\n"
                                   ",李四,2026-12-03,8,餐费,\"带,逗号\",\n")
                        .toUtf8());
        QVERIFY(csv.open(QIODevice::ReadOnly));
        ledger.importCsv(csv);
        const HistoryEntry import = newest(ledger);
        const qlonglong firstImported = import.after.toObject().value("ids").toArray().at(0).toArray().at(0).toInteger();
        LoadedExpense imported = ledger.expense(firstImported);
        Expense edited = imported.expense();
        edited.item = QStringLiteral("水果");
        ledger.changeExpense(imported, edited);
        QVERIFY(!refusal([&] { ledger.restore(import.id); }).isEmpty());
        ledger.restore(newest(ledger).id); // the edit reverted
        ledger.restore(import.id);
        QCOMPARE(ledgerText(ledger), beforeImport);
        // The undone import brought back as it was.
        ledger.restore(newest(ledger).id);
        QCOMPARE(ledger.expense(firstImported).item.toString(), QStringLiteral("买菜"));

        // The code cannot be taken back.
        ledger.setCode(QStringLiteral("5678"));
        QVERIFY(refusal([&] { ledger.restore(newest(ledger).id); }).contains(QStringLiteral("授权码")));
    }

    // An audit is taken back as "撤销审核" takes it back: the newest only;
    // an undone audit is audited again, not restored.
    void restoreOfAudits_data() { TestInstall::addBackendRows(); }
    void restoreOfAudits() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        LedgerService ledger;
        ledger.addExpense(expenseOf("王五", "2026-11-28", "15.82"));
        const qlonglong first = ledger.audit().period.value();
        const HistoryEntry firstAudit = newest(ledger);
        ledger.addExpense(expenseOf("张三", "2026-12-01", "20"));
        ledger.audit();
        const HistoryEntry secondAudit = newest(ledger);
        QVERIFY(refusal([&] { ledger.restore(firstAudit.id); }).contains(QStringLiteral("最近一次")));
        ledger.restore(secondAudit.id);
        QCOMPARE(ledger.periods().size(), 1);
        QCOMPARE(ledger.periods().first().id, first);
        QCOMPARE(install.ledgerCount(), 1);
        ledger.undoAudit(first);
        QVERIFY(refusal([&] { ledger.restore(newest(ledger).id); }).contains(QStringLiteral("重新审核")));
        QCOMPARE(install.ledgerCount(), 2);
        // The embedded ledger takes its triggers out while an audit moves
        // every row; they are back afterwards for other programs' changes.
        ledger.audit();
        install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-12-02"), QStringLiteral("8"));
        QCOMPARE(newest(ledger).action, QStringLiteral("add"));
        QCOMPARE(newest(ledger).by, QString());
    }

    // Programs that know nothing of the history are recorded without an
    // author, once per change; our own changes are not recorded twice.
    void changesOfOtherProgramsAreRecorded_data() { TestInstall::addBackendRows(); }
    void changesOfOtherProgramsAreRecorded() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        LedgerService ledger;
        const qlonglong before = ledger.history().size();
        const qlonglong id = install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-12-01"),
                                                QStringLiteral("8"));
        install.exec(QStringLiteral("update db set money = '9' where idon = ?"), {id});
        install.exec(QStringLiteral("insert into xmb (xingming) values ('赵六')"));
        install.exec(QStringLiteral("update mima set mima = 'x'"));
        install.exec(QStringLiteral("delete from db where idon = ?"), {id});
        const QList<HistoryEntry> entries = ledger.history();
        QCOMPARE(entries.size(), before + 5);
        QCOMPARE(actionsOf(entries.mid(0, 5)),
                 (QStringList{"delete", "code", "member-add", "change", "add"}));
        for (const HistoryEntry& entry : entries.mid(0, 5))
            QCOMPARE(entry.by, QString());
        QCOMPARE(entries.at(3).after.toObject().value("amount").toString(), QStringLiteral("9"));
        // Brought back from what the trigger kept.
        ledger.restore(entries.at(0).id);
        QCOMPARE(ledger.expense(id).money.toString(), QStringLiteral("9"));
        QCOMPARE(ledger.history().size(), before + 6);
        ledger.addExpense(expenseOf("张三", "2026-12-02", "1"));
        QCOMPARE(ledger.history().size(), before + 7);
    }

    // The window's filters, and the recycle bin: deleted rows not since brought back.
    void filtersAndRecycleBin_data() { TestInstall::addBackendRows(); }
    void filtersAndRecycleBin() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        LedgerService ledger;
        const qlonglong a = ledger.addExpense(expenseOf("王五", "2026-11-28", "15.82"));
        const qlonglong b = ledger.addExpense(expenseOf("张三", "2026-11-29", "20", "李四;王五"));
        ledger.deleteExpense(a);
        ledger.deleteExpense(b);
        ledger.restore(newest(ledger).id);

        HistoryFilter bin;
        bin.deletedOnly = true;
        const QList<HistoryEntry> gone = ledger.history(bin);
        QCOMPARE(gone.size(), 1);
        QCOMPARE(gone.first().record, a);

        HistoryFilter deletes;
        deletes.action = QStringLiteral("delete");
        QCOMPARE(ledger.history(deletes).size(), 2);
        HistoryFilter of李四;
        of李四.member = QStringLiteral("李四"); // a participant counts
        QCOMPARE(actionsOf(ledger.history(of李四)), (QStringList{"restore", "delete", "add", "member-add"}));
        HistoryFilter tomorrow;
        tomorrow.from = QDate::currentDate().addDays(1);
        QVERIFY(ledger.history(tomorrow).isEmpty());
        QCOMPARE(ledger.history({}, 2).size(), 2);
    }

    // How entries read, in the window and the terminal.
    void entryLines_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("line");
        const QString rent = QStringLiteral(
            R"({"id":118,"name":"王五","date":"2026-11-28","datetime":"2026-11-28","amount":"15.82","item":"水电费","info":"","for":[]})");
        QString raised = rent;
        raised.replace(QStringLiteral("15.82"), QStringLiteral("18.20"));
        QTest::newRow("delete") << "delete" << rent << ""
                                << "12-03 19:20 lisi@laptop 删除 #118 王五 2026-11-28 15.82 水电费";
        QTest::newRow("change") << "change" << rent << raised
                                << "12-03 19:20 lisi@laptop 修改 #118 王五 2026-11-28 15.82 水电费 → 金额 18.20";
        QString weekend = rent;
        weekend.replace(QStringLiteral("\"info\":\"\""), QStringLiteral("\"info\":\"周末\""));
        QTest::newRow("remark cleared")
            << "change" << weekend << rent
            << "12-03 19:20 lisi@laptop 修改 #118 王五 2026-11-28 15.82 水电费 → 备注信息 （空）";
        QTest::newRow("import") << "import" << ""
                                << R"({"rows":312,"ids":[[1,312]],"digest":"x"})"
                                << "12-03 19:20 lisi@laptop 导入 312 条记录";
        QTest::newRow("member") << "member-add" << "" << R"({"name":"赵六"})"
                                << "12-03 19:20 lisi@laptop 增加成员 赵六";
        QTest::newRow("code") << "code" << "" << "" << "12-03 19:20 lisi@laptop 修改授权码";
    }
    void entryLines() {
        QFETCH(QString, action);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, line);
        const auto json = [](const QString& text) -> QJsonValue {
            if (text.isEmpty())
                return QJsonValue::Null;
            return QJsonDocument::fromJson(text.toUtf8()).object();
        };
        HistoryEntry entry{7, QStringLiteral("2026-12-03 19:20:41"), action, 118,
                           QStringLiteral("lisi@laptop"), json(before), json(after), {}};
        QCOMPARE(HistoryText::line(entry), line);
        const QJsonObject parsed = QJsonDocument::fromJson(HistoryText::json(entry)).object();
        QCOMPARE(parsed.value("action").toString(), action);
        QCOMPARE(parsed.value("at").toString(), QStringLiteral("2026-12-03 19:20:41"));
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "test_history.moc"
