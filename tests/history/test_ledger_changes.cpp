// How the change notice words what other programs changed.
#include "history/LedgerChanges.h"

#include <QTest>

// Lets a list of SeenChange be a column that QFETCH can read.
Q_DECLARE_METATYPE(QList<SeenChange>)

class TestLedgerChanges : public QObject {
    Q_OBJECT

private slots:
    void words_data() {
        QTest::addColumn<QList<SeenChange>>("seen");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("members");
        const QString lisi = QStringLiteral("李四@laptop");
        // One author's changes are counted per action, and adds are worded before changes whatever
        // order they arrived in.
        QTest::newRow("one author, in the notice's order")
            << QList<SeenChange>{{1, "change", lisi}, {2, "add", lisi}, {3, "change", lisi}}
            << "李四@laptop 新增 1 条、修改 2 条 — 点击刷新" << false;
        // An empty author reads as 其他程序. The import's fourth field, 250, is counted as rows.
        // Authors appear in the order first seen, separated by 「；」.
        QTest::newRow("a program without history, and an import's rows")
            << QList<SeenChange>{{1, "delete", ""}, {2, "import", lisi, 250}, {3, "add", lisi}}
            << "其他程序 删除 1 条；李四@laptop 新增 1 条、导入 250 条 — 点击刷新" << false;
        // A member add is what turns membersChanged on.
        QTest::newRow("audits and members")
            << QList<SeenChange>{{1, "member-add", lisi}, {2, "audit", lisi}, {3, "undo-audit", lisi}}
            << "李四@laptop 审核 1 次、撤销审核 1 次、增加成员 1 名 — 点击刷新" << true;
        // pay, code and recurring-add add no words. Even the empty author of code leaves no 其他程序,
        // so only the restore is named.
        QTest::newRow("what the grid does not show is left out")
            << QList<SeenChange>{{1, "pay", lisi}, {2, "code", ""}, {3, "recurring-add", lisi},
                                 {4, "restore", "王五@pc"}}
            << "王五@pc 恢复 1 条 — 点击刷新" << false;
    }
    void words() {
        QFETCH(QList<SeenChange>, seen);
        QFETCH(QString, text);
        QFETCH(bool, members);
        LedgerChanges changes;
        for (const SeenChange& change : seen)
            changes.add(change);
        QCOMPARE(changes.text(), text);
        QCOMPARE(changes.membersChanged(), members);
    }

    void nothingShownIsEmpty() {
        LedgerChanges changes;
        // add returns whether the change is shown. A pay alone leaves the notice empty; a delete
        // by an unnamed author does not.
        QVERIFY(!changes.add({1, QStringLiteral("pay"), QStringLiteral("李四@laptop")}));
        QVERIFY(changes.isEmpty());
        QVERIFY(changes.add({2, QStringLiteral("delete"), QString()}));
        QVERIFY(!changes.isEmpty());
    }
};

QTEST_MAIN(TestLedgerChanges)
#include "test_ledger_changes.moc"
