/*
 * Drives the recurring-expense window through its widgets, as a person would. RecurringFixture
 * extends SettlementWindow: it opens the window from the grid's pop-up menu and finds its parts by
 * object name. It also reads the list back as "|"-joined rows, fills a RecurringEditor box by box,
 * and reads the ledger table directly for the rows an expense added. Dates are counted from today:
 * rent on the 1st from two months back falls due on the 1st of this month and the two before.
 * BoxAnswerer, created before each action, records and answers the message boxes. restart() drops
 * the per-window state before open(), so a second start can be checked on the same ledger.
 */
#include "../settlement/SettlementWindow.h"

#include "Refusal.h"
#include "core/TextRules.h"
#include "ledger/SharesDialog.h"
#include "recurring/RecurringEditor.h"
#include "recurring/RecurringWindow.h"
#include "service/LedgerService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

namespace {

QDate today() {
    return QDate::currentDate();
}
// First of this month shifted by whole months; addMonths wraps the year, so -2 in January gives
// November 1st of the year before.
QDate monthStart(int monthsFromNow) {
    return QDate(today().year(), today().month(), 1).addMonths(monthsFromNow);
}

// Rent on the 1st from two months back: three occurrences due through today.
RecurringExpense rent(bool paused = false) {
    // Paid by 张三, 1500.00, item 交房租, remark 房租, with no participants, which the list shows as 全体.
    // Three occurrences are due through today: monthStart(-2), (-1) and (0).
    RecurringExpense recurring;
    recurring.expense = {QStringLiteral("张三"),    QString(),
                         QStringLiteral("1500.00"), QStringLiteral("交房租"),
                         QStringLiteral("房租"),    {}};
    recurring.rule = {RecurrenceRule::Every::Month, 1};
    recurring.first = monthStart(-2);
    recurring.paused = paused;
    return recurring;
}

// What the editor types for each field.
struct Typed {
    // payer and item are set as combo-box text; amount is typed key by key.
    QString payer, amount, item, remark;
    // day is a month day for monthly rules, or 1 (Monday) to 7 for weekly ones.
    RecurrenceRule rule;
    QDate first;
    std::optional<QDate> last;
    QStringList sharedBy; // checked in 分摊…, evenly; none: everyone
};

// An unlocked main window, and its recurring window opened from the grid's
// pop-up menu as a person opens it.
struct RecurringFixture : SettlementWindow {
    using SettlementWindow::SettlementWindow;

    // The window's own service, found by object name, so changes made through it are the ones the
    // window lists.
    LedgerService& ledger() { return *find<LedgerService>("LedgerService"); }
    void openRecurring() {
        // The window only exists after its menu action fires, so it is looked up afterwards.
        find<QAction>("RecurringEntry")->trigger();
        window = find<RecurringWindow>("RecurringWindow");
        // One model tester per window life, reporting through QtTest; it stays across reopens
        // until restart() drops it.
        if (!tableTester)
            tableTester = std::make_unique<QAbstractItemModelTester>(
                list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    // Closes the main window and starts another on the same ledger.
    void restart() {
        // The tester and window pointer go before open() replaces the window, so nothing keeps
        // watching the old model.
        tableTester.reset();
        window = nullptr;
        testers.clear();
        form.reset();
        open();
    }
    // Looks up a named child of the recurring window; openRecurring() must have set `window`
    // first.
    template <class T> T* part(const char* name) { return child<T>(window, name); }
    QTableWidget* list() { return part<QTableWidget>("RecurringList"); }
    QPushButton* button(const char* name) { return part<QPushButton>(name); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Each listed one's cells joined by "|", top to bottom.
    QStringList rows() {
        // Every cell of every row. Column 0 holds the id, which row() and choose() match on.
        QStringList texts;
        for (int r = 0; r < list()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < list()->columnCount(); ++c)
                cells << list()->item(r, c)->text();
            texts << cells.join(QLatin1Char('|'));
        }
        return texts;
    }
    // Returns "<not listed>" instead of failing, so tests can also check that a row is absent.
    QString row(qlonglong id) {
        for (const QString& text : rows()) {
            if (text.section(QLatin1Char('|'), 0, 0) == QString::number(id))
                return text;
        }
        return QStringLiteral("<not listed>");
    }
    void choose(qlonglong id) {
        for (int r = 0; r < list()->rowCount(); ++r) {
            if (list()->item(r, 0)->text() == QString::number(id)) {
                list()->selectRow(r);
                return;
            }
        }
        // QFAIL ends only this helper; the test records the failure and goes on.
        QFAIL(qPrintable(QStringLiteral("#%1 is not listed").arg(id)));
    }
    // Which of 修改… 暂停 继续 删除 can be pressed.
    QString buttonsOn() {
        // Texts of the enabled buttons in the fixed order 修改… 暂停 继续 删除, joined by spaces; an empty
        // string when none is enabled.
        QStringList on;
        for (const char* name :
             {"RecurringChange", "RecurringPause", "RecurringResume", "RecurringDelete"}) {
            if (button(name)->isEnabled())
                on << button(name)->text();
        }
        return on.join(QLatin1Char(' '));
    }
    RecurringEditor* editor() {
        // Editors from earlier opens may stay as hidden children, so only a visible one counts;
        // with none open the whole run aborts.
        for (RecurringEditor* one : window->findChildren<RecurringEditor*>()) {
            if (one->isVisible())
                return one;
        }
        qFatal("no editor is open");
    }
    void fill(RecurringEditor* dialog, const Typed& typed) {
        child<QComboBox>(dialog, "RecurringPayer")->setCurrentText(typed.payer);
        // Cleared first, then typed key by key, so the line edit receives real keystrokes.
        auto* amount = child<QLineEdit>(dialog, "RecurringAmount");
        amount->clear();
        QTest::keyClicks(amount, typed.amount);
        child<QComboBox>(dialog, "RecurringItem")->setCurrentText(typed.item);
        child<QLineEdit>(dialog, "RecurringRemark")->setText(typed.remark);
        // Choosing 每月 or 每周 switches which day box is shown; that is checked before the day is
        // set.
        const bool monthly = typed.rule.every == RecurrenceRule::Every::Month;
        child<QComboBox>(dialog, "RecurringEvery")->setCurrentText(monthly ? "每月" : "每周");
        QCOMPARE(child<QSpinBox>(dialog, "RecurringMonthDay")->isVisible(), monthly);
        QCOMPARE(child<QComboBox>(dialog, "RecurringWeekday")->isVisible(), !monthly);
        // The weekday combo is indexed from 0, so weekday 3 selects index 2.
        if (monthly)
            child<QSpinBox>(dialog, "RecurringMonthDay")->setValue(typed.rule.day);
        else
            child<QComboBox>(dialog, "RecurringWeekday")->setCurrentIndex(typed.rule.day - 1);
        child<QDateEdit>(dialog, "RecurringFirst")->setDate(typed.first);
        auto* hasLast = child<QCheckBox>(dialog, "RecurringHasLast");
        // Clicked only when its state differs from what is wanted, at a point near its left edge
        // and half its height.
        if (hasLast->isChecked() != typed.last.has_value())
            QTest::mouseClick(hasLast, Qt::LeftButton, {}, QPoint(4, hasLast->height() / 2));
        // The last-day box is enabled exactly when a last day is wanted.
        QCOMPARE(child<QDateEdit>(dialog, "RecurringLast")->isEnabled(), typed.last.has_value());
        if (typed.last)
            child<QDateEdit>(dialog, "RecurringLast")->setDate(*typed.last);
        // Opens 分摊… and checks each box whose text is a wanted name, then presses OK. Names
        // without a box are ignored, and boxes are never unchecked.
        if (!typed.sharedBy.isEmpty()) {
            QTest::mouseClick(child<QPushButton>(dialog, "RecurringShares"), Qt::LeftButton);
            auto* shares = dialog->findChild<SharesDialog*>();
            QVERIFY(shares && shares->isVisible());
            for (QCheckBox* check : shares->findChildren<QCheckBox*>()) {
                if (typed.sharedBy.contains(check->text()))
                    check->setChecked(true);
            }
            QTest::mouseClick(
                child<QDialogButtonBox>(shares, "SharesButtons")->button(QDialogButtonBox::Ok),
                Qt::LeftButton);
        }
    }
    // What the editor's boxes show, as typed() would keep it.
    static QJsonObject shown(RecurringEditor* dialog) {
        // The whole editor state as RecurringRules::values, so two states compare in one QCOMPARE.
        return RecurringRules::values(dialog->typed());
    }
    void pressOk(RecurringEditor* dialog) {
        QTest::mouseClick(
            child<QDialogButtonBox>(dialog, "RecurringButtons")->button(QDialogButtonBox::Ok),
            Qt::LeftButton);
    }
    // The ledger rows a recurring expense added, as the box lists them, by record id.
    QList<AddedOccurrence> addedRows(const RecurringExpense& recurring) {
        // Matches ledger rows on payer, amount and item, oldest record first. The day is the first
        // ten characters of datetime, and the expense is rebuilt with expenseOn. A failed query
        // returns an empty list.
        QList<AddedOccurrence> added;
        QSqlQuery q(install.db());
        q.prepare(QStringLiteral("select idon, datetime from db where name = ? and money = ? and "
                                 "something = ? order by idon"));
        q.addBindValue(recurring.expense.name);
        q.addBindValue(recurring.expense.amount);
        q.addBindValue(recurring.expense.item);
        if (!q.exec())
            return added;
        while (q.next()) {
            const QDate day = QDate::fromString(q.value(1).toString().left(10), Qt::ISODate);
            added.append({recurring.id, day, q.value(0).toLongLong(),
                          RecurringRules::expenseOn(recurring, day)});
        }
        return added;
    }
    // Days only, in the order given.
    static QList<QDate> days(const QList<AddedOccurrence>& added) {
        QList<QDate> list;
        for (const AddedOccurrence& one : added)
            list << one.day;
        return list;
    }
    // The idon column of the main grid, DBGrid2, top to bottom.
    QStringList gridIds() { return gridColumn(find<DBGrid>("DBGrid2"), QStringLiteral("idon")); }

    // Null until openRecurring() and again after restart().
    RecurringWindow* window = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tableTester;
};

// Days in the form the window shows them, such as 2020-01-31 in the list.
QString dayText(const QDate& day) {
    return TextRules::dateText(day);
}

} // namespace

// Lets Typed be a column of test data.
Q_DECLARE_METATYPE(Typed)

class TestRecurringWindow : public QObject {
    Q_OBJECT

private slots:
    // The entry follows 操作记录 in the grid's pop-up menu and opens a window
    // of its own listing every recurring expense and when it next falls due;
    // the buttons follow the chosen one, and the list follows the ledger.
    void menuEntryListsTheRecurringExpenses_data() { TestInstall::addBackendRows(); }
    void menuEntryListsTheRecurringExpenses() {
        QFETCH(QString, backend);
        RecurringFixture w(backend);
        w.open();
        // The new entry must come right after the history entry in the pop-up menu.
        const QList<QAction*> entries = w.find<QMenu>("PopupMenu1")->actions();
        const qsizetype history = entries.indexOf(w.find<QAction>("HistoryEntry"));
        QCOMPARE(entries.value(history + 1), w.find<QAction>("RecurringEntry"));
        QCOMPARE(w.find<QAction>("RecurringEntry")->text(), QStringLiteral("固定支出"));

        const qlonglong monthly = w.ledger().addRecurring(rent());
        // Weekly on Wednesday in the first half of next year, paused, shared 2:1 between 李四 and
        // 王五.
        RecurringExpense cleaner;
        cleaner.expense = {QStringLiteral("李四"),
                           QString(),
                           QStringLiteral("80"),
                           QStringLiteral("其他"),
                           QStringLiteral("保洁"),
                           {Participants::Mode::Shares,
                            {{QStringLiteral("李四"), QStringLiteral("2")},
                             {QStringLiteral("王五"), QStringLiteral("1")}}}};
        cleaner.rule = {RecurrenceRule::Every::Week, 3};
        cleaner.first = QDate(today().year() + 1, 1, 1);
        cleaner.last = QDate(today().year() + 1, 6, 30);
        cleaner.paused = true;
        const qlonglong weekly = w.ledger().addRecurring(cleaner);
        // Day 31 in early 2020 gives 01-31, 02-29 and 03-31: three more added, next to rent's
        // three.
        RecurringExpense ended = rent();
        ended.expense.name = QStringLiteral("王五");
        ended.expense.amount = QStringLiteral("99");
        ended.first = QDate(2020, 1, 31);
        ended.last = QDate(2020, 3, 31);
        ended.rule.day = 31;
        const qlonglong past = w.ledger().addRecurring(ended);
        QCOMPARE(w.ledger().addDueOccurrences().size(), 3 + 3);

        w.openRecurring();
        QVERIFY(w.window->isVisible());
        QVERIFY(w.window->isWindow());
        QCOMPARE(w.window->windowTitle(), QStringLiteral("固定支出"));
        QStringList headings;
        for (int c = 0; c < w.list()->columnCount(); ++c)
            headings << w.list()->horizontalHeaderItem(c)->text();
        QCOMPARE(headings.join(QLatin1Char('|')),
                 QStringLiteral("编号|付款人|金额|项目|备注|分摊|规则|开始|结束|状态|下次"));
        // The first Wednesday of next year.
        QDate firstWednesday(today().year() + 1, 1, 1);
        // Steps a day at a time until dayOfWeek() is 3.
        while (firstWednesday.dayOfWeek() != 3)
            firstWednesday = firstWednesday.addDays(1);
        // Rows are listed in id order. Rent's next day is next month's 1st, since this month's was
        // just added. The paused one still shows its next Wednesday. The ended one shows — as
        // next.
        QCOMPARE(
            w.rows(),
            (QStringList{
                QStringLiteral("%1|张三|1500.00|交房租|房租|全体|每月 1 日|%2||启用|%3")
                    .arg(monthly)
                    .arg(dayText(monthStart(-2)), dayText(monthStart(1))),
                QStringLiteral("%1|李四|80|其他|保洁|分摊：李四 2、王五 1|每周三|%2|%3|暂停|%4")
                    .arg(weekly)
                    .arg(dayText(cleaner.first), dayText(*cleaner.last), dayText(firstWednesday)),
                QStringLiteral("%1|王五|99|交房租|房租|全体|每月 31 日|2020-01-31|2020-03-31|"
                               "启用|—")
                    .arg(past)}));

        // With no row chosen none of the four is enabled; 新增… is enabled anyway.
        QCOMPARE(w.buttonsOn(), QString());
        QVERIFY(w.button("RecurringAdd")->isEnabled());
        w.choose(monthly);
        // An active expense offers 暂停, a paused one 继续.
        QCOMPARE(w.buttonsOn(), QStringLiteral("修改… 暂停 删除"));
        w.choose(weekly);
        QCOMPARE(w.buttonsOn(), QStringLiteral("修改… 继续 删除"));

        // A change elsewhere is listed at once, the chosen one kept.
        w.ledger().pauseRecurring(monthly);
        // A pause made through the ledger shows in the list without reopening, and the selection
        // stays on the weekly row.
        QVERIFY(w.row(monthly).contains(QStringLiteral("|暂停|")));
        QCOMPARE(w.list()->item(w.list()->currentRow(), 0)->text(), QString::number(weekly));
        w.choose(monthly);
        QCOMPARE(w.buttonsOn(), QStringLiteral("修改… 继续 删除"));
    }

    // 新增…: the editor's boxes filled as a person fills them and 确定
    // keep the recurring expense; what has fallen due is added at once,
    // listed in a box, and shown in the grid.
    void addingThroughTheEditor_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<Typed>("typed");
        for (const QString& backend : TestInstall::backends()) {
            // Day 31 from three months back with no last day: three or four occurrences, depending
            // on today's date.
            QTest::addRow("%s, monthly", qPrintable(backend))
                << backend
                << Typed{QStringLiteral("张三"),
                         QStringLiteral("1500.00"),
                         QStringLiteral("房租"),
                         QStringLiteral("101 室"),
                         {RecurrenceRule::Every::Month, 31},
                         monthStart(-3),
                         std::nullopt,
                         {}};
            // Today's weekday from 20 days back to yesterday: the occurrences at -14 and -7 days.
            // Today falls after the last day.
            QTest::addRow("%s, weekly until a day, some share it", qPrintable(backend))
                << backend
                << Typed{QStringLiteral("李四"),
                         QStringLiteral("60"),
                         QStringLiteral("买菜"),
                         QString(),
                         {RecurrenceRule::Every::Week, today().dayOfWeek()},
                         today().addDays(-20),
                         today().addDays(-1),
                         {QStringLiteral("李四"), QStringLiteral("王五")}};
            // Starts next month, so nothing is due and no box is shown.
            QTest::addRow("%s, nothing due yet", qPrintable(backend))
                << backend
                << Typed{QStringLiteral("王五"),
                         QStringLiteral("99"),
                         QStringLiteral("交网费"),
                         QString(),
                         {RecurrenceRule::Every::Month, 1},
                         monthStart(1),
                         std::nullopt,
                         {}};
        }
    }
    void addingThroughTheEditor() {
        QFETCH(QString, backend);
        QFETCH(Typed, typed);
        RecurringFixture w(backend);
        w.open();
        w.openRecurring();
        w.click("RecurringAdd");
        RecurringEditor* dialog = w.editor();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("新增固定支出"));
        // A new editor starts with today as the first day.
        QCOMPARE(child<QDateEdit>(dialog, "RecurringFirst")->date(), today());
        w.fill(dialog, typed);
        // The shares line lists the checked names joined by 、.
        if (!typed.sharedBy.isEmpty())
            QCOMPARE(child<QLabel>(dialog, "RecurringSharesLine")->text(),
                     QStringLiteral("分摊：%1").arg(typed.sharedBy.join(QStringLiteral("、"))));
        // Created before OK, so the box OK raises is caught.
        BoxAnswerer boxes;
        w.pressOk(dialog);
        QTRY_VERIFY(!dialog->isVisible());

        const QList<LedgerService::ListedRecurring> kept = w.ledger().recurringExpenses();
        QCOMPARE(kept.size(), 1);
        const RecurringExpense& stored = kept[0].recurring;
        // The expected expense is built from Typed. Shared names become Evenly parts with blank
        // values; with none, participants stay empty, meaning everyone.
        RecurringExpense wanted;
        wanted.id = stored.id;
        wanted.expense = {typed.payer, QString(), typed.amount, typed.item, typed.remark, {}};
        if (!typed.sharedBy.isEmpty()) {
            wanted.expense.participants.mode = Participants::Mode::Evenly;
            for (const QString& name : typed.sharedBy)
                wanted.expense.participants.parts.append({name, QString()});
        }
        wanted.rule = typed.rule;
        wanted.first = typed.first;
        wanted.last = typed.last;
        QCOMPARE(RecurringRules::values(stored), RecurringRules::values(wanted));

        const QList<AddedOccurrence> added = w.addedRows(stored);
        // Exactly the days due through today are in the ledger.
        QCOMPARE(RecurringFixture::days(added), RecurringRules::dueThrough(wanted, today()));
        // An information box appears only when something was added, and each added record is shown
        // in the grid.
        if (added.isEmpty()) {
            QCOMPARE(boxes.texts(), QStringList());
        } else {
            QCOMPARE(boxes.only().text, RecurringRules::addedText(added));
            QCOMPARE(boxes.only().title, QStringLiteral("Quillmere"));
            QCOMPARE(boxes.only().icon, QMessageBox::Information);
            for (const AddedOccurrence& one : added)
                QVERIFY(w.gridIds().contains(QString::number(one.record)));
        }
        // The install starts with an empty ledger, so every row is one of these.
        QCOMPARE(w.install.ledgerCount(), added.size());
        // Listed, with the day after the last one added.
        QCOMPARE(w.rows().size(), 1);
        // Section 10 is the 下次 column, the rest of the row from there on.
        QCOMPARE(w.rows()[0].section(QLatin1Char('|'), 10),
                 kept[0].next ? dayText(*kept[0].next) : QStringLiteral("—"));
        QVERIFY(!kept[0].next || *kept[0].next > today());
    }

    // A refusal is shown in a warning box; the editor stays open with
    // everything typed, and a corrected amount is then kept.
    void refusedAmountKeepsWhatWasTyped_data() { TestInstall::addBackendRows(); }
    void refusedAmountKeepsWhatWasTyped() {
        QFETCH(QString, backend);
        RecurringFixture w(backend);
        w.open();
        w.openRecurring();
        w.click("RecurringAdd");
        RecurringEditor* dialog = w.editor();
        // The amount has a letter o in it, so saving is refused.
        const Typed typed{QStringLiteral("李四"),
                          QStringLiteral("15o0"),
                          QStringLiteral("房租"),
                          QStringLiteral("二楼"),
                          {RecurrenceRule::Every::Week, 5},
                          monthStart(1),
                          monthStart(7),
                          {QStringLiteral("张三"), QStringLiteral("李四")}};
        w.fill(dialog, typed);
        // Taken before OK, so the editor can be shown to keep everything typed.
        const QJsonObject before = RecurringFixture::shown(dialog);
        RecurringExpense refused = dialog->typed();
        // The same expense given straight to the ledger yields the reason the box must show.
        const QString reason = refusal([&] { w.ledger().addRecurring(refused); });
        QVERIFY(!reason.isEmpty());

        BoxAnswerer boxes;
        w.pressOk(dialog);
        // One warning box titled 不能保存 with that reason; the editor stays open with every value and
        // the raw amount text unchanged.
        QTRY_COMPARE(boxes.boxes().size(), 1);
        QCOMPARE(boxes.only().text, reason);
        QCOMPARE(boxes.only().title, QStringLiteral("不能保存"));
        QCOMPARE(boxes.only().icon, QMessageBox::Warning);
        QVERIFY(dialog->isVisible());
        QCOMPARE(RecurringFixture::shown(dialog), before);
        QCOMPARE(child<QLineEdit>(dialog, "RecurringAmount")->text(), QStringLiteral("15o0"));
        QVERIFY(child<QComboBox>(dialog, "RecurringWeekday")->isVisible());
        QVERIFY(w.ledger().recurringExpenses().isEmpty());

        // Only the amount is corrected. It is kept, and no box appears because the first day is
        // next month.
        boxes.clear();
        auto* amount = child<QLineEdit>(dialog, "RecurringAmount");
        amount->clear();
        QTest::keyClicks(amount, QStringLiteral("1500"));
        w.pressOk(dialog);
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(boxes.texts(), QStringList()); // nothing due before next month
        const QList<LedgerService::ListedRecurring> kept = w.ledger().recurringExpenses();
        QCOMPARE(kept.size(), 1);
        refused.id = kept[0].recurring.id;
        refused.expense.amount = QStringLiteral("1500");
        QCOMPARE(RecurringRules::values(kept[0].recurring), RecurringRules::values(refused));
    }

    // 修改… opens the editor with the recurring expense as stored, and 确定
    // keeps the change.
    void changingThroughTheEditor_data() { TestInstall::addBackendRows(); }
    void changingThroughTheEditor() {
        QFETCH(QString, backend);
        RecurringFixture w(backend);
        w.open();
        RecurringExpense was = rent();
        // Exact amounts of 1000.00 and 500.00 add up to the 1500.00.
        was.expense.participants = {Participants::Mode::Amounts,
                                    {{QStringLiteral("张三"), QStringLiteral("1000.00")},
                                     {QStringLiteral("王五"), QStringLiteral("500.00")}}};
        // A last day a year ahead, so the editor opens with that box checked.
        was.last = monthStart(12);
        was.id = w.ledger().addRecurring(was);
        w.ledger().addDueOccurrences();
        // Counted after the adds, so the change can be shown to add no rows.
        const int rows = w.install.ledgerCount();

        w.openRecurring();
        w.choose(was.id);
        BoxAnswerer boxes;
        w.click("RecurringChange");
        RecurringEditor* dialog = w.editor();
        // A change's editor is titled with the expense's id.
        QCOMPARE(dialog->windowTitle(), QStringLiteral("修改固定支出 #%1").arg(was.id));
        QCOMPARE(RecurringFixture::shown(dialog), RecurringRules::values(was));
        QCOMPARE(child<QLabel>(dialog, "RecurringSharesLine")->text(),
                 QStringLiteral("分摊：张三 1000.00、王五 500.00"));
        QVERIFY(child<QCheckBox>(dialog, "RecurringHasLast")->isChecked());

        child<QLineEdit>(dialog, "RecurringRemark")->setText(QStringLiteral("涨租前"));
        auto* hasLast = child<QCheckBox>(dialog, "RecurringHasLast");
        // Unchecking disables the last-day box; the kept expense then has no last day.
        QTest::mouseClick(hasLast, Qt::LeftButton, {}, QPoint(4, hasLast->height() / 2));
        QVERIFY(!child<QDateEdit>(dialog, "RecurringLast")->isEnabled());
        w.pressOk(dialog);
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(boxes.texts(), QStringList());
        RecurringExpense now = was;
        now.expense.remark = QStringLiteral("涨租前");
        now.last.reset();
        QCOMPARE(RecurringRules::values(w.ledger().recurringExpense(was.id)),
                 RecurringRules::values(now));
        QVERIFY(w.row(was.id).contains(QStringLiteral("|涨租前|")));
        // Changing only the remark and last day adds no ledger rows.
        QCOMPARE(w.install.ledgerCount(), rows);
    }

    // Opening the gate adds what fell due since the last start before the
    // grid is shown, and lists it in a box; the next start adds nothing and
    // shows no box.
    void startAddsWhatFellDueOnce_data() { TestInstall::addBackendRows(); }
    void startAddsWhatFellDueOnce() {
        QFETCH(QString, backend);
        RecurringFixture w(backend);
        RecurringExpense due = rent();
        RecurringExpense paused = rent(true);
        paused.expense.name = QStringLiteral("李四");
        {
            // A separate service adds both before the window opens. The paused one has payer 李四,
            // so addedRows can tell the two apart.
            LedgerService elsewhere;
            due.id = elsewhere.addRecurring(due);
            paused.id = elsewhere.addRecurring(paused);
        }
        // An older ledger row, so the grid has more than the added ones.
        w.install.addExpense(QStringLiteral("王五"), QStringLiteral("2020-01-01"),
                             QStringLiteral("5"));

        BoxAnswerer boxes;
        // Opening adds the three due occurrences of the active one and none of the paused one,
        // then shows one box.
        w.open();
        const QList<AddedOccurrence> added = w.addedRows(due);
        QCOMPARE(RecurringFixture::days(added),
                 (QList<QDate>{monthStart(-2), monthStart(-1), monthStart(0)}));
        QCOMPARE(boxes.only().text, RecurringRules::addedText(added));
        QCOMPARE(boxes.only().title, QStringLiteral("Quillmere"));
        QCOMPARE(boxes.only().icon, QMessageBox::Information);
        QVERIFY(w.addedRows(paused).isEmpty());
        QCOMPARE(w.install.ledgerCount(), 1 + 3);
        // The grid shows them, newest first, with the older row.
        QStringList ids;
        // The grid lists newest first, the reverse of addedRows' oldest-first order.
        for (qsizetype i = added.size() - 1; i >= 0; --i)
            ids << QString::number(added[i].record);
        QCOMPARE(w.gridIds().mid(0, 3), ids);
        QCOMPARE(w.gridIds().size(), 4);

        boxes.clear();
        // The wait gives any box time to appear; none does, and the counts stay the same.
        w.restart();
        QTest::qWait(50);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(w.install.ledgerCount(), 1 + 3);
        QCOMPARE(w.gridIds().size(), 4);
    }

    // 继续 of a paused one asks about the days it missed: Yes adds them and
    // lists them, No passes over them, Cancel leaves it paused. With no
    // missed day it resumes without asking.
    void resumeAsksAboutMissedDays_data() {
        // answer is the button text BoxAnswerer presses; an empty answer means no question is
        // expected.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("missedSome");
        for (const QString& backend : TestInstall::backends()) {
            QTest::addRow("%s, catch up", qPrintable(backend)) << backend << "&Yes" << true;
            QTest::addRow("%s, pass over", qPrintable(backend)) << backend << "&No" << true;
            QTest::addRow("%s, cancel", qPrintable(backend)) << backend << "Cancel" << true;
            QTest::addRow("%s, nothing missed", qPrintable(backend)) << backend << "" << false;
        }
    }
    void resumeAsksAboutMissedDays() {
        QFETCH(QString, backend);
        QFETCH(QString, answer);
        QFETCH(bool, missedSome);
        RecurringFixture w(backend);
        w.open();
        RecurringExpense recurring = rent(true);
        // Starting next month, the paused one has missed nothing.
        if (!missedSome)
            recurring.first = monthStart(1);
        recurring.id = w.ledger().addRecurring(recurring);
        w.openRecurring();
        w.choose(recurring.id);
        QCOMPARE(w.buttonsOn(), QStringLiteral("修改… 继续 删除"));

        BoxAnswerer boxes;
        if (!answer.isEmpty())
            boxes.answerNext(answer);
        w.click("RecurringResume");
        const QList<AddedOccurrence> added = w.addedRows(recurring);
        // Yes and No both resume it; only Cancel leaves it paused.
        const bool resumed = answer != QLatin1String("Cancel");
        QCOMPARE(w.ledger().recurringExpense(recurring.id).paused, !resumed);
        QVERIFY(w.row(recurring.id)
                    .contains(resumed ? QStringLiteral("|启用|") : QStringLiteral("|暂停|")));
        QCOMPARE(w.buttonsOn(),
                 resumed ? QStringLiteral("修改… 暂停 删除") : QStringLiteral("修改… 继续 删除"));
        if (!missedSome) {
            QCOMPARE(boxes.texts(), QStringList());
            QVERIFY(added.isEmpty());
            // With nothing missed, it resumes at once, and its next day is next month's 1st.
            QVERIFY(w.row(recurring.id).endsWith(dayText(monthStart(1))));
            return;
        }
        QTRY_VERIFY(!boxes.boxes().isEmpty());
        const BoxAnswerer::Box asked = boxes.boxes()[0];
        // The question names the three missed 1sts, oldest first.
        QCOMPARE(asked.text, QStringLiteral("固定支出 #%1 暂停期间有 3 笔到期：%2、%3、%4。"
                                            "要补记这些支出吗？")
                                 .arg(recurring.id)
                                 .arg(dayText(monthStart(-2)), dayText(monthStart(-1)),
                                      dayText(monthStart(0))));
        QCOMPARE(asked.icon, QMessageBox::Question);
        // Sorted, because the layout order of the buttons depends on the style.
        QStringList buttons = asked.buttons; // in the order the style lays them out
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"&No", "&Yes", "Cancel"}));
        // Yes adds the three days and lists them in a second, information box.
        if (answer == QLatin1String("&Yes")) {
            QTRY_COMPARE(boxes.boxes().size(), 2);
            QCOMPARE(RecurringFixture::days(added),
                     (QList<QDate>{monthStart(-2), monthStart(-1), monthStart(0)}));
            QCOMPARE(boxes.boxes()[1].text, RecurringRules::addedText(added));
            QCOMPARE(boxes.boxes()[1].icon, QMessageBox::Information);
            for (const AddedOccurrence& one : added)
                QVERIFY(w.gridIds().contains(QString::number(one.record)));
        } else {
            QCOMPARE(boxes.boxes().size(), 1);
            QVERIFY(added.isEmpty());
        }
        // Once resumed, the next day is next month's 1st. Cancelled, the paused one still shows
        // its earliest missed day.
        QVERIFY(w.row(recurring.id).endsWith(dayText(resumed ? monthStart(1) : monthStart(-2))));
        // Passed over stays passed over: the next start adds nothing of it.
        boxes.clear();
        // After No, the passed-over days are not added at the next start either.
        w.restart();
        QTest::qWait(50);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(w.addedRows(recurring).size(), added.size());
    }

    // 删除 asks first; the expenses it added stay in the ledger.
    void deleteAsksAndKeepsTheAddedExpenses_data() { TestInstall::addBackendRows(); }
    void deleteAsksAndKeepsTheAddedExpenses() {
        QFETCH(QString, backend);
        RecurringFixture w(backend);
        w.open();
        RecurringExpense recurring = rent();
        recurring.id = w.ledger().addRecurring(recurring);
        // A second, paused one that must survive the delete.
        const qlonglong other = w.ledger().addRecurring(rent(true));
        QCOMPARE(w.ledger().addDueOccurrences().size(), 3);
        w.openRecurring();
        w.choose(recurring.id);

        BoxAnswerer boxes;
        // No keeps both listed, after the question has named id, payer, amount and item.
        boxes.answerNext(QStringLiteral("&No"));
        w.click("RecurringDelete");
        const QString question =
            QStringLiteral("删除固定支出 #%1 张三 1500.00 交房租？已记入账本的支出不受影响。")
                .arg(recurring.id);
        QCOMPARE(boxes.only().text, question);
        QCOMPARE(boxes.only().icon, QMessageBox::Question);
        QCOMPARE(w.rows().size(), 2);

        boxes.clear();
        // Yes removes only the chosen one; the ledger then refuses its id, the three rows it added
        // remain, and with nothing chosen the buttons are off.
        boxes.answerNext(QStringLiteral("&Yes"));
        w.click("RecurringDelete");
        QCOMPARE(boxes.only().text, question);
        QCOMPARE(w.row(recurring.id), QStringLiteral("<not listed>"));
        QCOMPARE(w.rows().size(), 1);
        QVERIFY(w.row(other) != QStringLiteral("<not listed>"));
        QCOMPARE(refusal([&] { w.ledger().recurringExpense(recurring.id); }),
                 QStringLiteral("没有编号为 %1 的固定支出").arg(recurring.id));
        QCOMPARE(w.addedRows(recurring).size(), 3);
        QCOMPARE(w.buttonsOn(), QString());
    }

    // A ledger set up before recurring expenses existed opens as before;
    // the window names the cure.
    void ledgerWithoutTheTablesNamesSetup() {
        RecurringFixture w(QStringLiteral("sqlite"));
        // The tables are dropped before the window opens, like a ledger set up before they
        // existed.
        w.install.exec(QStringLiteral("drop table recurring_occurrences"));
        w.install.exec(QStringLiteral("drop table recurring_expenses"));
        BoxAnswerer boxes;
        // Opening shows no box and adds nothing.
        w.open();
        QTest::qWait(50);
        QCOMPARE(boxes.texts(), QStringList());
        w.openRecurring();
        QVERIFY(w.window->isVisible());
        // The list is empty, the note names quillmere-setup, and 新增… is disabled.
        QCOMPARE(w.list()->rowCount(), 0);
        const QString note = w.part<QLabel>("RecurringNote")->text();
        QVERIFY2(note.contains(QStringLiteral("quillmere-setup")), qPrintable(note));
        QVERIFY(!w.button("RecurringAdd")->isEnabled());
    }
};

QTEST_MAIN(TestRecurringWindow)
#include "test_recurring_window.moc"
