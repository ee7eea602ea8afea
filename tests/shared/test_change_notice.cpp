// A window on a shared ledger says when another program changed it, never
// changes what it shows by itself, and shows the change with one click; its
// own changes are never taken for another's; its feature windows follow.
#include "../settlement/SettlementWindow.h"
#include "OwnServer.h"

#include "app/DBGrid.h"
#include "app/MainWindow.h"
#include "history/HistoryEntry.h"
#include "service/LedgerService.h"
#include "store/DataSource.h"
#include "store/HistoryProbe.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// The notice is due within three seconds of a change.
constexpr int noticeWithin = 3000;

QLabel* notice(MainWindow& form) {
    return child<QLabel>(&form, "LedgerChangedNotice");
}

// All the notice says (a long one is cut short on screen; its tooltip is whole),
// or nothing while it is hidden.
QString noticeText(MainWindow& form) {
    QLabel* label = notice(form);
    return label->isVisible() ? label->toolTip() : QString();
}

Expense expense(const QString& name, const QString& amount, const QString& remark = {}) {
    return {name, QStringLiteral("2026-12-01"), amount, QStringLiteral("买菜"), remark};
}

DBGrid* grid(MainWindow& form) {
    return child<DBGrid>(&form, "DBGrid2");
}

// The record ids the grid shows, in its order.
QList<qlonglong> shownIds(MainWindow& form) {
    QAbstractItemModel* model = grid(form)->model();
    QList<qlonglong> ids;
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->data(model->index(row, 0)).toLongLong();
    return ids;
}

qlonglong markedId(MainWindow& form) {
    QAbstractItemModel* model = grid(form)->model();
    return model->data(model->index(grid(form)->currentRow(), 0)).toLongLong();
}

void clickRowOf(MainWindow& form, qlonglong id) {
    const int row = int(shownIds(form).indexOf(id));
    QVERIFY(row >= 0);
    DBGrid* view = grid(form);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(row, 1)).center());
    QCOMPARE(markedId(form), id);
}

// An unlocked window, its grids watched by the model tester while the
// notice's click reads the rows again.
struct Window : SettlementWindow {
    using SettlementWindow::SettlementWindow;
    BoxAnswerer boxes;
};

} // namespace

class TestChangeNotice : public QObject {
    Q_OBJECT

private slots:
    // Another window (a service of its own, as on another computer) and SQL
    // by hand; the notice names who, and counts what; 刷新 clears it.
    void noticeSaysWhoChangedWhat_data() { TestInstall::addBackendRows(); }
    void noticeSaysWhoChangedWhat() {
        QFETCH(QString, backend);
        Window w(backend);
        const qlonglong first = w.install.addExpense(QStringLiteral("张三"),
                                                     QStringLiteral("2026-12-01"),
                                                     QStringLiteral("10"));
        const qlonglong second = w.install.addExpense(QStringLiteral("王五"),
                                                      QStringLiteral("2026-12-02"),
                                                      QStringLiteral("20"));
        w.open();
        MainWindow& form = *w.form;
        const QList<qlonglong> shownAtFirst = shownIds(form);
        QVERIFY(!notice(form)->isVisible());

        LedgerService other;
        other.addExpense(expense(QStringLiteral("李四"), QStringLiteral("25")));
        for (const qlonglong id : {first, second}) {
            const LoadedExpense loaded = other.expense(id);
            Expense changed = loaded.expense();
            changed.amount = QStringLiteral("99");
            QCOMPARE(other.changeExpense(loaded, changed), LedgerService::Change::Made);
        }
        const QString author = HistoryEntry::localAuthor();
        QTRY_COMPARE_WITH_TIMEOUT(noticeText(form),
                                  author + QStringLiteral(" 新增 1 条、修改 2 条 — 点击刷新"),
                                  noticeWithin);
        QCOMPARE(notice(form)->accessibleName(), noticeText(form));
        // A program that keeps no history of its own is counted, unnamed.
        w.install.exec(QStringLiteral("delete from db where idon = ?"), {first});
        QTRY_COMPARE_WITH_TIMEOUT(
            noticeText(form),
            author + QStringLiteral(" 新增 1 条、修改 2 条；其他程序 删除 1 条 — 点击刷新"),
            noticeWithin);
        // Nothing shown changed by itself.
        QCOMPARE(shownIds(form), shownAtFirst);

        // Any show of the ledger clears it, for good: what it shows is no
        // news, even a change the watch has not looked at yet.
        child<QAction>(&form, "N1")->trigger();
        QVERIFY(!notice(form)->isVisible());
        other.addExpense(expense(QStringLiteral("李四"), QStringLiteral("3")));
        child<QAction>(&form, "N1")->trigger();
        QTest::qWait(2500);
        QVERIFY(!notice(form)->isVisible());
        QCOMPARE(w.boxes.boxes().size(), 0);
    }

    // The window's own add, change, delete and audit: no notice, though the
    // watch is alive (a change by hand afterwards is announced).
    void ownChangesRaiseNoNotice_data() { TestInstall::addBackendRows(); }
    void ownChangesRaiseNoNotice() {
        QFETCH(QString, backend);
        Window w(backend);
        const qlonglong stored = w.install.addExpense(
            QStringLiteral("张三"), QStringLiteral("2026-12-01"), QStringLiteral("10"));
        w.open();
        MainWindow& form = *w.form;

        QTest::mouseClick(child<QPushButton>(&form, "BitBtn7"), Qt::LeftButton);
        child<QComboBox>(&form, "ComboBox1")->setCurrentText(QStringLiteral("李四"));
        QTest::keyClicks(child<QLineEdit>(&form, "Edit3"), QStringLiteral("8"));
        child<QComboBox>(&form, "ComboBox3")->setCurrentText(QStringLiteral("电费"));
        QTest::mouseClick(child<QPushButton>(&form, "Button1"), Qt::LeftButton);
        const qlonglong added = stored + 1;
        clickRowOf(form, added);
        QTest::mouseClick(child<QPushButton>(&form, "BitBtn8"), Qt::LeftButton);
        child<QComboBox>(&form, "ComboBox3")->setCurrentText(QStringLiteral("水费"));
        QTest::mouseClick(child<QPushButton>(&form, "Button1"), Qt::LeftButton);
        QCOMPARE(w.install.scalar(QStringLiteral("select something from db where idon = ?"),
                                  {added})
                     .toString(),
                 QStringLiteral("水费"));
        clickRowOf(form, added);
        w.boxes.answerNext(QStringLiteral("&Yes"));
        QTest::mouseClick(child<QPushButton>(&form, "BitBtn9"), Qt::LeftButton);
        child<QFrame>(&form, "Panel5")->show();
        QTest::mouseClick(child<QPushButton>(&form, "Button14"), Qt::LeftButton);
        QCOMPARE(w.boxes.texts(),
                 (QStringList{QStringLiteral("新增成功！"), QStringLiteral("修改成功！"),
                              QStringLiteral("你确定要删除李四的记录吗？"),
                              QStringLiteral("删除记录成功!"), QStringLiteral("审核成功!")}));
        QCOMPARE(w.install.archiveCount(), 1);

        QTest::qWait(4500); // two looks at least
        QVERIFY(!notice(form)->isVisible());

        w.install.addExpense(QStringLiteral("王五"), QStringLiteral("2026-12-03"),
                             QStringLiteral("3"));
        QTRY_COMPARE_WITH_TIMEOUT(noticeText(form), QStringLiteral("其他程序 新增 1 条 — 点击刷新"),
                                  noticeWithin);
    }

    // The click reads the rows again with the grid's filter and order, and
    // keeps the mark on its record; a record gone leaves the mark on its line.
    void clickShowsTheChangesKeepingTheRecord_data() { TestInstall::addBackendRows(); }
    void clickShowsTheChangesKeepingTheRecord() {
        QFETCH(QString, backend);
        Window w(backend);
        QList<qlonglong> zhang;
        for (int day = 1; day <= 4; ++day) {
            zhang << w.install.addExpense(QStringLiteral("张三"),
                                          QStringLiteral("2026-12-0%1").arg(day),
                                          QString::number(day));
        }
        w.install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-12-05"),
                             QStringLiteral("5"));
        w.open();
        MainWindow& form = *w.form;
        auto* names = child<QComboBox>(&form, "ComboBox2");
        names->setCurrentText(QStringLiteral("张三"));
        emit names->activated(names->currentIndex()); // picked from its list
        QCOMPARE(shownIds(form), zhang);               // the member filter, stored order
        clickRowOf(form, zhang[2]);

        LedgerService other;
        const qlonglong newer = other.addExpense(expense(QStringLiteral("张三"), QStringLiteral("7")));
        other.addExpense(expense(QStringLiteral("李四"), QStringLiteral("8")));
        other.deleteExpense(zhang[0]);
        QTRY_VERIFY_WITH_TIMEOUT(notice(form)->isVisible(), noticeWithin);
        QCOMPARE(shownIds(form), zhang); // until asked

        QTest::mouseClick(notice(form), Qt::LeftButton);
        QCOMPARE(shownIds(form), (QList<qlonglong>{zhang[1], zhang[2], zhang[3], newer}));
        QTRY_COMPARE(markedId(form), zhang[2]); // one line up: its record kept
        QVERIFY(!notice(form)->isVisible());

        // The marked record itself deleted: the mark stays on its line.
        other.deleteExpense(zhang[2]);
        QTRY_VERIFY_WITH_TIMEOUT(notice(form)->isVisible(), noticeWithin);
        notice(form)->setFocus();
        QTest::keyClick(notice(form), Qt::Key_Return); // the keyboard too
        QCOMPARE(shownIds(form), (QList<qlonglong>{zhang[1], zhang[3], newer}));
        QTRY_COMPARE(markedId(form), zhang[3]);
        QCOMPARE(w.boxes.boxes().size(), 0);
    }

    // Open feature windows read the ledger again when another program changes it.
    void openWindowsFollow_data() { TestInstall::addBackendRows(); }
    void openWindowsFollow() {
        QFETCH(QString, backend);
        Window w(backend);
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-12-01"),
                             QStringLiteral("30"));
        w.open();
        MainWindow& form = *w.form;
        child<QAction>(&form, "PlanEntry")->trigger();
        auto* summary = child<QLabel>(child<QWidget>(&form, "PlanWindow"), "PlanSummary");
        QVERIFY(summary->text().contains(QStringLiteral("30.00")));
        child<QAction>(&form, "HistoryEntry")->trigger();
        auto* history = child<QWidget>(&form, "HistoryWindow");
        QVERIFY(history->isVisible());

        LedgerService other;
        other.addExpense(expense(QStringLiteral("李四"), QStringLiteral("12.50"), "从别处"));
        QTRY_VERIFY_WITH_TIMEOUT(summary->text().contains(QStringLiteral("42.50")), noticeWithin);
        QTRY_VERIFY_WITH_TIMEOUT(
            !history->findChildren<QWidget*>().isEmpty() &&
                [&] {
                    for (auto* list : history->findChildren<QAbstractItemView*>()) {
                        const QAbstractItemModel* model = list->model();
                        for (int row = 0; model && row < model->rowCount(); ++row) {
                            if (model->data(model->index(row, 0)).toString().contains(
                                    QStringLiteral("12.50")))
                                return true;
                        }
                    }
                    return false;
                }(),
            noticeWithin);
    }

    // A server stopped under an open window: the notice says so once (no
    // box every look); started again, the watch carries on by itself.
    void serverStoppedAndStartedAgain() {
        if (!TestInstall::backends().contains(QStringLiteral("postgres")))
            QSKIP("needs the test PostgreSQL server (run ./test.sh)");
        OwnServer server;
        QVERIFY(server.started);
        ServerEnvironment environment(server.port, server.password);
        Window w(QStringLiteral("postgres"));
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-12-01"),
                             QStringLiteral("5"));
        w.open();
        MainWindow& form = *w.form;

        QVERIFY(server.control(QStringLiteral("stop")));
        QTRY_COMPARE_WITH_TIMEOUT(noticeText(form).isEmpty(), false, noticeWithin);
        QCOMPARE(notice(form)->text(), QStringLiteral("无法连接账本，正在重试…"));
        QTest::qWait(4500);
        QCOMPARE(w.boxes.boxes().size(), 0);

        QVERIFY(server.control(QStringLiteral("restart")));
        QTRY_VERIFY_WITH_TIMEOUT(!notice(form)->isVisible(), noticeWithin);
        w.install.reconnect(); // the test's own connection died with the server
        w.install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-12-02"),
                             QStringLiteral("6"));
        QTRY_COMPARE_WITH_TIMEOUT(noticeText(form), QStringLiteral("其他程序 新增 1 条 — 点击刷新"),
                                  noticeWithin);
        QTest::mouseClick(notice(form), Qt::LeftButton);
        QCOMPARE(shownIds(form).size(), 2);
        QCOMPARE(w.boxes.boxes().size(), 0);
    }

    // Server transactions end in any order: an entry committed after a later
    // one is still seen, once.
    void probeSeesEntriesCommittedOutOfOrder() {
        if (!TestInstall::backends().contains(QStringLiteral("postgres")))
            QSKIP("needs the test PostgreSQL server (run ./test.sh)");
        TestInstall install(QStringLiteral("postgres"));
        HistoryProbe probe(DataSource::resolve(), std::chrono::seconds(2));
        QSignalSpy seen(&probe, &HistoryProbe::seen);
        probe.look(); // notes where the history stands

        QSqlDatabase late = DataSource::resolve().connect(QStringLiteral("late-writer"));
        QVERIFY(late.transaction());
        {
            QSqlQuery query(late);
            QVERIFY(query.exec(QStringLiteral("insert into db (name, datetime, money, something, "
                                              "info) values ('张三', '2026-12-01', '1', '买菜', "
                                              "'late')")));
        }
        install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-12-02"),
                           QStringLiteral("2"));
        probe.look();
        QCOMPARE(seen.size(), 1);
        const QList<SeenChange> first = seen.takeFirst().first().value<QList<SeenChange>>();
        QCOMPARE(first.size(), 1);
        QVERIFY(late.commit());
        probe.look();
        QCOMPARE(seen.size(), 1);
        const QList<SeenChange> second = seen.takeFirst().first().value<QList<SeenChange>>();
        QCOMPARE(second.size(), 1);
        QVERIFY(second.first().entry < first.first().entry);
        QCOMPARE(second.first().action, QStringLiteral("add"));
        probe.look();
        QCOMPARE(seen.size(), 0);
        late.close();
        late = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("late-writer"));
    }
};

QTEST_MAIN(TestChangeNotice)
#include "test_change_notice.moc"
