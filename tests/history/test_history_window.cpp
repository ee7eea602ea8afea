/*
 * Drives the history window end to end through a fixture that opens it from the grid's pop-up menu
 * and reads its list, note label and restore button by object name. Each test writes ledger rows
 * through LedgerService, which leaves history entries, then opens the window. It then checks the
 * newest-first order, how the action, member, day and bin filters narrow the list, and what a
 * restore does to the ledger row and to the history. Each restore is answered through BoxAnswerer,
 * which is given its answer before the click. A QAbstractItemModelTester watches the list's model
 * from the first opening on.
 */
#include "../settlement/SettlementWindow.h"

#include "history/HistoryWindow.h"
#include "service/LedgerService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>

namespace {

// An unlocked main window, and its history window opened from the grid's
// pop-up menu as a person opens it.
struct HistoryFixture : SettlementWindow {
    // Without the entries the install made (its members), so that each
    // test lists only its own.
    explicit HistoryFixture(const QString& backend) : SettlementWindow(backend) {
        // Runs after the base constructor has set up the ledger, so counts such as entryCount and
        // the note's 共 N 条 start from zero in every test.
        install.exec(QStringLiteral("delete from history"));
    }

    // Looks the service up by name on every call and dereferences the result unchecked, so it
    // needs a window that has been opened.
    LedgerService& ledger() { return *find<LedgerService>("LedgerService"); }
    // Triggers the same menu action a person would, then finds the window by its object name. The
    // tester is made only on the first call, so a second opening keeps the first one.
    void openHistory() {
        find<QAction>("HistoryEntry")->trigger();
        window = find<HistoryWindow>("HistoryWindow");
        if (!listTester)
            listTester = std::make_unique<QAbstractItemModelTester>(
                list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    // Searches inside the history window only, so every accessor built on it needs openHistory
    // first, while window is still null before that.
    template <class T> T* part(const char* name) { return child<T>(window, name); }
    QListWidget* list() { return part<QListWidget>("HistoryList"); }
    QString note() { return part<QLabel>("HistoryNote")->text(); }
    // The visible texts in list order, top line first.
    QStringList lines() {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }
    // The entries listed, by id, top to bottom.
    QList<qlonglong> shownIds() {
        QList<qlonglong> ids;
        for (int i = 0; i < list()->count(); ++i)
            ids << list()->item(i)->data(Qt::UserRole).toLongLong();
        return ids;
    }
    // Chooses by entry id rather than by row, so the choice holds when new lines push rows down. A
    // missing id fails the test through QVERIFY2, which returns only from this helper and leaves
    // the current row unchanged.
    void choose(qlonglong entry) {
        const int row = int(shownIds().indexOf(entry));
        QVERIFY2(row >= 0, qPrintable(QStringLiteral("entry #%1 is not listed").arg(entry)));
        list()->setCurrentRow(row);
    }
    // A real mouse click, so a disabled button ignores it just as it would for a person.
    void clickRestore() { QTest::mouseClick(part<QPushButton>("HistoryRestore"), Qt::LeftButton); }
    // Index 1 is the bin (回收站), index 0 the full list.
    void showBin(bool bin) { part<QTabBar>("HistoryViews")->setCurrentIndex(bin ? 1 : 0); }
    // An empty action picks index 0, the unfiltered choice. Any other action is matched against
    // the item's data, a key such as "delete", not its shown text. An unknown key gives findData's
    // -1, which clears the selection.
    void chooseAction(const QString& action) {
        auto* box = part<QComboBox>("HistoryAction");
        box->setCurrentIndex(action.isEmpty() ? 0 : box->findData(action));
    }
    // Unlike chooseAction, this matches the shown text, the member's name, with index 0 again
    // meaning no filter.
    void chooseMember(const QString& member) {
        auto* box = part<QComboBox>("HistoryMember");
        box->setCurrentIndex(member.isEmpty() ? 0 : box->findText(member));
    }
    // The first entry of the ledger's history as returned for an empty first argument and 1.
    // value(0) yields a default entry when the list is empty.
    HistoryEntry newest() { return ledger().history({}, 1).value(0); }
    // Counted with plain SQL so the check does not depend on the service it tests.
    qlonglong entryCount() {
        return install.scalar(QStringLiteral("select count(*) from history")).toLongLong();
    }
    // "name|datetime|money|something|info" of a ledger row, "<none>" without one.
    QString row(qlonglong id) {
        QSqlQuery q(install.db());
        q.prepare(
            QStringLiteral("select name, datetime, money, something, info from db where idon = ?"));
        q.addBindValue(id);
        if (!q.exec() || !q.next())
            return QStringLiteral("<none>");
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << q.value(c).toString();
        return cells.join(QLatin1Char('|'));
    }

    // Null until openHistory runs; part and every accessor built on it dereference it.
    HistoryWindow* window = nullptr;
    // Lives as long as the fixture, so it checks every change the list's model makes. QtTest
    // reporting turns a bad model signal into a failure of the running test.
    std::unique_ptr<QAbstractItemModelTester> listTester;
};

// Two sample expenses by different members. groceries leaves its last field empty.
const Expense waterBill{QStringLiteral("张三"), QStringLiteral("2026-11-28 15:00:00"),
                        QStringLiteral("15.82"), QStringLiteral("水电费"),
                        QStringLiteral("十一月")};
const Expense groceries{QStringLiteral("李四"), QStringLiteral("2026-11-29 18:30:00"),
                        QStringLiteral("42.5"), QStringLiteral("买菜"), QString()};

} // namespace

class TestHistoryWindow : public QObject {
    Q_OBJECT

private slots:
    // The entry follows the newer entries of the grid's pop-up menu and
    // opens a window of its own, newest entries first, which follows the
    // rows other windows add.
    void menuEntryOpensTheHistory() {
        HistoryFixture w(QStringLiteral("sqlite"));
        w.open();
        w.ledger().addExpense(waterBill);
        w.ledger().addExpense(groceries);
        // The history entry must come directly after the reimbursement entry. Were that entry
        // absent, indexOf would give -1 and value(0) would compare the menu's first entry instead.
        const QList<QAction*> entries = w.find<QMenu>("PopupMenu1")->actions();
        const qsizetype reimbursement = entries.indexOf(w.find<QAction>("ReimbursementEntry"));
        QCOMPARE(entries.value(reimbursement + 1), w.find<QAction>("HistoryEntry"));
        QCOMPARE(w.find<QAction>("HistoryEntry")->text(), QStringLiteral("操作记录"));

        w.openHistory();
        QVERIFY(w.window->isVisible());
        QVERIFY(w.window->isWindow());
        QCOMPARE(w.window->windowTitle(), QStringLiteral("操作记录"));
        const QList<HistoryEntry> made = w.ledger().history();
        QCOMPARE(made.size(), 2);
        // history() with no arguments lists the newest entry first, so ids fall from top to
        // bottom.
        QVERIFY(made[0].id > made[1].id);
        QCOMPARE(w.lines(), (QStringList{HistoryText::line(made[0]), HistoryText::line(made[1])}));
        // A line reads action, ledger row id, member, the date without its time, amount and item:
        // groceries was added at 2026-11-29 18:30:00 but shows only the date.
        QVERIFY(w.lines()[0].contains(QStringLiteral("增加 #2 李四 2026-11-29 42.5 买菜")));
        QCOMPARE(w.note(), QStringLiteral("共 2 条。"));
        // Restore stays disabled until a line is chosen.
        QVERIFY(!w.part<QPushButton>("HistoryRestore")->isEnabled());
        w.choose(made[1].id);
        QVERIFY(w.part<QPushButton>("HistoryRestore")->isEnabled());

        // A row added elsewhere in the window is listed at once, the chosen line kept.
        w.ledger().addExpense(waterBill);
        // The third add appears without reopening and goes on top. The chosen entry's row moves
        // from 1 to 2, yet it stays current, so the refresh keeps the choice by id.
        QCOMPARE(w.list()->count(), 3);
        QCOMPARE(w.shownIds().first(), w.newest().id);
        QCOMPARE(w.list()->currentItem()->data(Qt::UserRole).toLongLong(), made[1].id);
    }

    // 回收站 lists the deleted row; "恢复", once confirmed, brings it back
    // with its own record id, and the main grid shows it again.
    void deletedRowComesBackFromTheBin_data() { TestInstall::addBackendRows(); }
    void deletedRowComesBackFromTheBin() {
        QFETCH(QString, backend);
        HistoryFixture w(backend);
        w.open();
        const qlonglong id = w.ledger().addExpense(waterBill);
        w.ledger().addExpense(groceries);
        // A snapshot of every column, taken before the delete, to compare with after the restore.
        const QString was = w.row(id);
        w.ledger().deleteExpense(id);
        // The grid reads its rows again, as after a delete in the record editor.
        w.bar().showAgain();
        // Reads the grid's idon column on every call, so it sees the grid as it stands after each
        // refresh.
        const auto gridIds = [&] {
            return gridColumn(w.find<DBGrid>("DBGrid2"), QStringLiteral("idon"));
        };
        QVERIFY(!gridIds().contains(QString::number(id)));
        const HistoryEntry deletion = w.newest();
        QCOMPARE(deletion.action, QStringLiteral("delete"));

        w.openHistory();
        w.showBin(true);
        // The action filter has no meaning in the bin and is disabled there.
        QVERIFY(!w.part<QComboBox>("HistoryAction")->isEnabled());
        QCOMPARE(w.lines(), QStringList{HistoryText::line(deletion)});
        QCOMPARE(w.note(), QStringLiteral("回收站中有 1 条记录。"));
        w.choose(deletion.id);

        // Declining first: the question is asked, but the row stays gone and the bin still lists
        // it.
        BoxAnswerer boxes;
        boxes.answerNext(QStringLiteral("&No"));
        w.clickRestore();
        QCOMPARE(boxes.only().text, HistoryText::restoreQuestion(deletion));
        QCOMPARE(boxes.only().icon, QMessageBox::Question);
        QCOMPARE(w.row(id), QStringLiteral("<none>"));
        QCOMPARE(w.lines().size(), 1);

        // Cleared so that only() sees just the box the next click raises.
        boxes.clear();
        boxes.answerNext(QStringLiteral("&Yes"));
        w.clickRestore();
        QCOMPARE(boxes.only().text, HistoryText::restoreQuestion(deletion));
        // The restored row matches the snapshot in every column, its idon included.
        QCOMPARE(w.row(id), was);
        QVERIFY(w.lines().isEmpty());
        const HistoryEntry restore = w.newest();
        QCOMPARE(restore.action, QStringLiteral("restore"));
        // The restore entry points back at the delete it undid.
        QCOMPARE(restore.restores, deletion.id);
        QCOMPARE(w.note(), QStringLiteral("已恢复：%1").arg(HistoryText::line(restore)));
        QVERIFY(gridIds().contains(QString::number(id)));
        w.showBin(false);
        QCOMPARE(w.shownIds().first(), restore.id);
        // Four entries: the two adds, the delete and the restore.
        QCOMPARE(w.note(), QStringLiteral("共 4 条。"));
    }

    // Taking back a change puts the row's earlier values back.
    void changeIsReverted_data() { TestInstall::addBackendRows(); }
    void changeIsReverted() {
        QFETCH(QString, backend);
        HistoryFixture w(backend);
        w.open();
        const qlonglong id = w.ledger().addExpense(waterBill);
        const QString was = w.row(id);
        Expense now = waterBill;
        now.amount = QStringLiteral("18.2");
        now.remark = QStringLiteral("补交");
        // changeExpense takes the row as it was read and the new values; Made means the change was
        // written.
        QCOMPARE(w.ledger().changeExpense(w.ledger().expense(id), now),
                 LedgerService::Change::Made);
        QVERIFY(w.row(id) != was);
        const HistoryEntry change = w.newest();

        w.openHistory();
        w.chooseAction(QStringLiteral("change"));
        QCOMPARE(w.shownIds(), QList<qlonglong>{change.id});
        w.choose(change.id);
        BoxAnswerer boxes;
        boxes.answerNext(QStringLiteral("&Yes"));
        w.clickRestore();
        QCOMPARE(boxes.only().text, HistoryText::restoreQuestion(change));
        QCOMPARE(w.row(id), was);
        // The list stays on 修改: the restore is an entry of its own kind.
        QCOMPARE(w.shownIds(), QList<qlonglong>{change.id});
        // With the filter cleared, the restore entry is on top and names the change it reverted.
        w.chooseAction(QString());
        QCOMPARE(w.newest().restores, change.id);
        QCOMPARE(w.shownIds().first(), w.newest().id);
    }

    // A restore the ledger refuses shows why, and nothing changes.
    void refusedRestoreShowsTheReason_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("changedSince");
        // Every backend runs both ways of being refused.
        for (const QString& backend : TestInstall::backends()) {
            QTest::addRow("%s, row changed since", qPrintable(backend)) << backend << true;
            QTest::addRow("%s, row already back", qPrintable(backend)) << backend << false;
        }
    }
    void refusedRestoreShowsTheReason() {
        QFETCH(QString, backend);
        QFETCH(bool, changedSince);
        HistoryFixture w(backend);
        w.open();
        const qlonglong id = w.ledger().addExpense(waterBill);
        HistoryEntry target;
        QString reason;
        // The first change is the target. A second change follows it, so the row no longer holds
        // what the target left and the ledger refuses. In the else branch, the target is a delete
        // the ledger has already restored, so the row is back already.
        if (changedSince) {
            Expense now = waterBill;
            now.amount = QStringLiteral("18.2");
            w.ledger().changeExpense(w.ledger().expense(id), now);
            target = w.newest();
            now.amount = QStringLiteral("20");
            w.ledger().changeExpense(w.ledger().expense(id), now);
            reason =
                QStringLiteral("记录 #%1 此后已有改动（或已删除、已审核），未做任何改动").arg(id);
        } else {
            w.ledger().deleteExpense(id);
            target = w.newest();
            w.ledger().restore(target.id);
            reason = QStringLiteral("记录 #%1 已在账本中，未做任何改动").arg(id);
        }
        // Snapshots taken before the attempt, so the checks below can show that nothing changed.
        const QString was = w.row(id);
        const qlonglong entries = w.entryCount();

        w.openHistory();
        const QStringList listed = w.lines();
        w.choose(target.id);
        BoxAnswerer boxes;
        boxes.answerNext(QStringLiteral("&Yes"));
        w.clickRestore();
        // The confirmation comes first, then the warning. QTRY_COMPARE runs the event loop until
        // both boxes are seen or its timeout passes.
        QTRY_COMPARE(boxes.boxes().size(), 2);
        QCOMPARE(boxes.boxes()[0].text, HistoryText::restoreQuestion(target));
        QCOMPARE(boxes.boxes()[1].title, QStringLiteral("不能恢复"));
        QCOMPARE(boxes.boxes()[1].text, reason);
        QCOMPARE(boxes.boxes()[1].icon, QMessageBox::Warning);
        QCOMPARE(w.row(id), was);
        // A refused restore writes no history entry.
        QCOMPARE(w.entryCount(), entries);
        QCOMPARE(w.lines(), listed);
    }

    // Each filter narrows the list to the entries it names.
    void filtersNarrowTheList_data() { TestInstall::addBackendRows(); }
    void filtersNarrowTheList() {
        QFETCH(QString, backend);
        HistoryFixture w(backend);
        w.open();
        const qlonglong water = w.ledger().addExpense(waterBill);
        const qlonglong addWater = w.newest().id;
        const qlonglong food = w.ledger().addExpense(groceries);
        const qlonglong addFood = w.newest().id;
        w.ledger().deleteExpense(food);
        const qlonglong deleteFood = w.newest().id;
        w.ledger().addMember(QStringLiteral("赵六"));
        const qlonglong addZhao = w.newest().id;
        Q_UNUSED(water);
        // The first add was made in October.
        w.install.exec(QStringLiteral("update history set at = '2026-10-05 08:00:00' where id = ?"),
                       {addWater});

        w.openHistory();
        // Unfiltered, every kind of entry is listed, the member add included, newest first.
        QCOMPARE(w.shownIds(), (QList<qlonglong>{addZhao, deleteFood, addFood, addWater}));
        w.chooseAction(QStringLiteral("delete"));
        QCOMPARE(w.shownIds(), QList<qlonglong>{deleteFood});
        w.chooseAction(QStringLiteral("member-add"));
        QCOMPARE(w.shownIds(), QList<qlonglong>{addZhao});
        w.chooseAction(QString());

        // The members to choose from follow the member table.
        QVERIFY(w.part<QComboBox>("HistoryMember")->findText(QStringLiteral("赵六")) > 0);
        w.chooseMember(QStringLiteral("李四"));
        // 李四 matches the groceries add and its deletion, but not the member add.
        QCOMPARE(w.shownIds(), (QList<qlonglong>{deleteFood, addFood}));
        w.chooseMember(QStringLiteral("赵六"));
        QCOMPARE(w.shownIds(), QList<qlonglong>{addZhao});
        w.chooseMember(QString());

        // Days: off until ticked.
        auto* days = w.part<QCheckBox>("HistoryDays");
        QVERIFY(!days->isChecked());
        QVERIFY(!w.part<QDateEdit>("HistoryFrom")->isEnabled());
        w.part<QDateEdit>("HistoryFrom")->setDate(QDate(2026, 10, 1));
        w.part<QDateEdit>("HistoryTo")->setDate(QDate(2026, 10, 31));
        // Dates set while the box is unticked filter nothing: all 4 are still listed.
        QCOMPARE(w.shownIds().size(), 4);
        days->setChecked(true);
        // Ticking applies the October range, which holds only the moved entry.
        QCOMPARE(w.shownIds(), QList<qlonglong>{addWater});
        w.part<QDateEdit>("HistoryFrom")->setDate(QDate::currentDate());
        w.part<QDateEdit>("HistoryTo")->setDate(QDate::currentDate());
        // A range of today alone lists the other three.
        QCOMPARE(w.shownIds(), (QList<qlonglong>{addZhao, deleteFood, addFood}));
        days->setChecked(false);

        // 回收站 with a member.
        w.showBin(true);
        // With the day box unticked again, the bin shows only the deletion.
        QCOMPARE(w.shownIds(), QList<qlonglong>{deleteFood});
        w.chooseMember(QStringLiteral("张三"));
        // The groceries row belonged to 李四, so with 张三 chosen the bin has nothing, and the note
        // says the bin is empty.
        QVERIFY(w.shownIds().isEmpty());
        QCOMPARE(w.note(), QStringLiteral("回收站是空的。"));
        w.showBin(false);
        // Leaving the bin keeps the member choice, so only 张三's add is listed.
        QCOMPARE(w.shownIds(), QList<qlonglong>{addWater});
    }

    // At most mostShown lines, the newest, and a word when there are more.
    void listsTheNewestAndSaysWhenThereAreMore_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("note");
        // Exactly mostShown entries give the plain count. One more still lists mostShown lines but
        // says that older ones are cut off.
        QTest::newRow("as many as are listed")
            << HistoryWindow::mostShown
            << QStringLiteral("共 %1 条。").arg(HistoryWindow::mostShown);
        QTest::newRow("one more") << HistoryWindow::mostShown + 1
                                  << QStringLiteral(
                                         "只列出最新的 %1 条，更早的请用上面的条件筛选。")
                                         .arg(HistoryWindow::mostShown);
    }
    void listsTheNewestAndSaysWhenThereAreMore() {
        QFETCH(int, rows);
        QFETCH(QString, note);
        HistoryFixture w(QStringLiteral("sqlite"));
        // Made before the window opens. The inserts are recorded too, so the top line is the last
        // row added, #rows by 张三.
        w.install.addManyExpenses(rows);
        w.open();
        w.openHistory();
        QCOMPARE(w.list()->count(), HistoryWindow::mostShown);
        QCOMPARE(w.note(), note);
        QVERIFY(w.lines().first().contains(QStringLiteral("增加 #%1 张三").arg(rows)));
        w.chooseAction(QStringLiteral("delete"));
        QCOMPARE(w.list()->count(), 0);
        // A filter that matches nothing has its own note, different from the empty-bin note.
        QCOMPARE(w.note(), QStringLiteral("没有符合条件的操作记录。"));
    }

    // A ledger set up before the history existed: the window names the cure.
    void ledgerWithoutHistoryNamesSetup() {
        HistoryFixture w(QStringLiteral("sqlite"));
        QStringList triggers;
        QSqlQuery q(w.install.db());
        // Every trigger is collected first and dropped before the two tables, which gives a ledger
        // laid out as it was before history existed.
        QVERIFY(q.exec(QStringLiteral("select name from sqlite_master where type = 'trigger'")));
        while (q.next())
            triggers << q.value(0).toString();
        // Ends the read, so no statement is left open on the database while the drops change its
        // schema.
        q.finish();
        for (const QString& trigger : triggers)
            w.install.exec(QStringLiteral("drop trigger %1").arg(trigger));
        w.install.exec(QStringLiteral("drop table history"));
        w.install.exec(QStringLiteral("drop table history_pause"));
        // A row added without history leaves nothing for the window to list.
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-28"),
                             QStringLiteral("15.82"));
        w.open();
        w.openHistory();
        QVERIFY(w.window->isVisible());
        QCOMPARE(w.list()->count(), 0);
        // The note names the setup program, and every control that would act on history is off.
        QVERIFY2(w.note().contains(QStringLiteral("quillmere-setup")), qPrintable(w.note()));
        QVERIFY(!w.part<QPushButton>("HistoryRestore")->isEnabled());
        QVERIFY(!w.part<QTabBar>("HistoryViews")->isEnabled());
        QVERIFY(!w.part<QComboBox>("HistoryAction")->isEnabled());
    }
};

// Builds the test application and runs every private slot of TestHistoryWindow in turn.
QTEST_MAIN(TestHistoryWindow)
#include "test_history_window.moc"
