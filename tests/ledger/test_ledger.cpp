/*
 * Drives the ledger's main window through QtTest the way a user would, with mouse clicks, key
 * presses and input-method commits, then checks the grid and also the stored table, which it reads
 * through TestInstall. Most tests build a Window, seed rows through its install, and then call
 * open(); a QAbstractItemModelTester watches the grid's model from then on. The data-driven tests
 * mostly run once per backend through TestInstall::addBackendRows. A BoxAnswerer is usually
 * created just before the action whose message boxes a test checks, so that its record holds only
 * those boxes. The helpers in the anonymous namespace find widgets by object name and turn each
 * step of a test into real input events.
 */
#include "BoxAnswerer.h"
#include "Find.h"
#include "TestInstall.h"
#include "Unlock.h"

#include "app/DBGrid.h"
#include "app/DateTimePicker.h"
#include "app/MainWindow.h"
#include "ledger/LedgerView.h"
#include "ledger/RecordEditor.h"
#include "ledger/SharesDialog.h"
#include "service/LedgerService.h"
#include "store/Dataset.h"
#include "core/InstallFolder.h"
#include "core/TextRules.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

namespace {

// The rows the ledger grid shows, as "name|date|money|item|remark".
QStringList gridRows(MainWindow& form) {
    // Column 0 holds the row id, so the text starts at column 1. A row reads like
    // "name|2026-12-01|5|item|remark", which tests match whole or split with section().
    QAbstractItemModel* model = child<DBGrid>(&form, "DBGrid2")->model();
    QStringList rows;
    // rowCount() counts only the rows the model has fetched so far, so a large ledger can show
    // fewer rows here than the table holds.
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c < model->columnCount(); ++c)
            cells << model->data(model->index(r, c)).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Ids come back in display order. Tests compare them with the ids addExpense returns to check the
// sort order and which rows survive a delete.
QList<qlonglong> gridIds(MainWindow& form) {
    QAbstractItemModel* model = child<DBGrid>(&form, "DBGrid2")->model();
    QList<qlonglong> ids;
    for (int r = 0; r < model->rowCount(); ++r)
        ids << model->data(model->index(r, 0)).toLongLong();
    return ids;
}

// Picks a row of the ledger grid with the mouse.
void clickRow(MainWindow& form, int row, int column = 1) {
    DBGrid* grid = child<DBGrid>(&form, "DBGrid2");
    // visualRect gives the cell in viewport coordinates, which is why the click goes to the
    // viewport and not to the grid widget.
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Types text the way an input method commits it (the test keyboard knows no Chinese).
void typeText(QComboBox* box, const QString& text) {
    // The commit goes to the combo box's line edit as a single input-method event and sends no key
    // presses. nameFilter relies on this to show that text entered this way does not run the
    // filter.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box->lineEdit(), &commit);
}

// Puts text into an entry as an input method or a paste does: all at once.
void commitText(QLineEdit* edit, const QString& text) {
    // Because the whole text arrives as one insertion, boxesHoldFiftyCharacters can check how the
    // length limit treats a commit that is too long as a unit.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
}

// Presses one key that types the character.
void typeCharacter(QWidget* widget, QChar c) {
    // Key_unknown with the character as its text lets any character reach the widget's key
    // handling, including ones that no Qt::Key constant stands for, such as a full-width digit.
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Chooses a name from the command bar's list with the keyboard, as a person would.
void chooseName(QComboBox* box, const QString& name) {
    // The box takes the focus first so that the arrow presses below reach it.
    box->setFocus();
    // Starting from index -1 means the first Down selects index 0, so wanted + 1 presses land on
    // wanted. For example, index 2 takes three presses: -1→0→1→2. Each press changes the current
    // index as arrowing through the list would.
    box->setCurrentIndex(-1);
    const int wanted = box->findText(name);
    // Inside a void helper, a failing QVERIFY leaves only this helper. The calling test then goes
    // on to its own checks.
    QVERIFY(wanted >= 0);
    for (int i = 0; i <= wanted; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), name);
}

// Members are destroyed in reverse order: the tester first, because it watches a model the form
// owns, then the form, and the install last, after the window that uses it is gone.
struct Window {
    explicit Window(const QString& backend) : install(backend) {}
    // Tests add their rows before calling this, so the first listing the form shows already holds
    // them.
    void open() {
        form = std::make_unique<MainWindow>();
        form->show();
        unlock(*form);
        // The tester is attached after unlock, to the model the grid holds at that point. In
        // QtTest mode any inconsistency in the model fails the running test.
        tester = std::make_unique<QAbstractItemModelTester>(
            child<DBGrid>(form.get(), "DBGrid2")->model(),
            QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    TestInstall install;
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// Presses a key where the keyboard focus is, as a person at the keyboard would.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Keys go to whatever holds the focus, so each step also tests the focus chain. With no focus
    // widget, the QVERIFY ends this helper and sends no key.
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// After a message box the window manager makes the window active again; the
// test screen has none to do it.
void reactivate(QWidget* window) {
    // Tests that check focusName() after a message box call this first, because focus is only
    // reported for an active window.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

QString focusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("<none>");
}

// Adds `count` rows in one statement, their amounts 1 to count.
void addRows(TestInstall& install, int count) {
    // The insert comes first: the server's driver reads a statement that starts with
    // "with" as a query and opens a cursor for it.
    install.exec(QStringLiteral("insert into db (name, datetime, money, something, info) "
                                "with recursive n(i) as (select 1 union all select i + 1 from n "
                                "where i < ?) select '张三', '2026-01-01', cast(i as varchar(50)), "
                                "'买菜', '' from n"),
                 {count});
}

// The name and item are set directly. The amount is typed key by key, so every character passes
// the amount field's key filter the way a user's typing would; refusedAdds uses setText to get
// around that filter.
void fillEditor(RecordEditor& editor, const QString& name, const QString& money,
                const QString& item, const QString& remark) {
    child<QComboBox>(&editor, "ComboBox1")->setCurrentText(name);
    // keyClicks inserts at the cursor, so the field is cleared first, in case it still holds an
    // earlier amount.
    child<QLineEdit>(&editor, "Edit3")->clear();
    QTest::keyClicks(child<QLineEdit>(&editor, "Edit3"), money);
    child<QComboBox>(&editor, "ComboBox3")->setCurrentText(item);
    child<QLineEdit>(&editor, "Edit5")->setText(remark);
}

// Chooses in the shares dialog as a person would: the mode, then each part
// ("张三" or "张三=2") checked and its value typed; the others unchecked.
void chooseShares(SharesDialog& dialog, const QString& mode, const QStringList& parts) {
    // The mode is chosen by its visible text, so the data rows use the same strings the dialog
    // lists.
    auto* modes = child<QComboBox>(&dialog, "SharesMode");
    modes->setCurrentIndex(modes->findText(mode));
    // The check box is declared in the loop condition, so the loop visits SharesMember1,
    // SharesMember2, … and stops at the first number with no check box. The members must therefore
    // be numbered without gaps from 1.
    for (int i = 1;
         auto* check = dialog.findChild<QCheckBox*>(QStringLiteral("SharesMember%1").arg(i)); ++i) {
        auto* value = dialog.findChild<QLineEdit*>(QStringLiteral("SharesValue%1").arg(i));
        // A part is matched by the text before '=': "X=2" and a plain "X" both name the member X.
        const auto part = std::find_if(parts.cbegin(), parts.cend(), [&](const QString& p) {
            return p.section(QLatin1Char('='), 0, 0) == check->text();
        });
        // The box is clicked only when its state differs from the wanted one, so a box that is
        // already right is left alone. The click lands near the left edge at mid-height.
        if (check->isChecked() != (part != parts.cend()))
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
        // A value is typed only for parts written with '='. In the even mode the parts carry no
        // value, and the line edit keeps whatever it holds.
        if (part != parts.cend() && part->contains(QLatin1Char('='))) {
            value->clear();
            QTest::keyClicks(value, part->section(QLatin1Char('='), 1));
        }
    }
}

// OK is clicked with the mouse, so whatever checks the dialog makes on accepting run just as they
// do for a user.
void pressOk(SharesDialog& dialog) {
    QTest::mouseClick(
        child<QDialogButtonBox>(&dialog, "SharesButtons")->button(QDialogButtonBox::Ok),
        Qt::LeftButton);
}

// The shares dialog "分摊…" opened; an earlier one may wait to be deleted.
SharesDialog* openShares(RecordEditor& editor) {
    // After the click, the helper searches the editor's children for the visible dialog. Dialogs
    // from earlier openings stay children until they are deleted, so the first one found may not
    // be the current one.
    QTest::mouseClick(child<QPushButton>(&editor, "SharesButton"), Qt::LeftButton);
    for (SharesDialog* dialog : editor.findChildren<SharesDialog*>()) {
        if (dialog->isVisible())
            return dialog;
    }
    // qFatal ends the whole test program, not just this test, because the helper has to return a
    // dialog.
    qFatal("the shares dialog did not open");
}

} // namespace

class TestLedger : public QObject {
    Q_OBJECT

private slots:
    // One row per backend that TestInstall knows.
    void nameFilter_data() { TestInstall::addBackendRows(); }
    // Two of the three expenses belong to the same member, so a working filter leaves exactly two
    // rows.
    void nameFilter() {
        QFETCH(QString, backend);
        Window w(backend);
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-12-01"),
                             QStringLiteral("5"));
        w.install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-12-02"),
                             QStringLiteral("6"));
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-12-03"),
                             QStringLiteral("7"));
        w.open();
        LedgerView& bar = *child<LedgerView>(w.form.get(), "Panel1");

        // Typing alone runs nothing.
        typeText(child<QComboBox>(&bar, "ComboBox2"), QStringLiteral("李四"));
        QCOMPARE(child<QComboBox>(&bar, "ComboBox2")->currentText(), QStringLiteral("李四"));
        // All three rows are still listed: the committed text alone changed nothing.
        QCOMPARE(gridRows(*w.form).size(), 3);

        // Choosing from the list with the keyboard does filter. Each row left must start with the
        // chosen name and the separator, so a longer name that merely begins the same way would
        // not pass.
        chooseName(child<QComboBox>(&bar, "ComboBox2"), QStringLiteral("张三"));
        QStringList rows = gridRows(*w.form);
        QCOMPARE(rows.size(), 2);
        for (const QString& row : rows)
            QVERIFY(row.startsWith(QStringLiteral("张三|")));

        // A member without rows gives an empty grid.
        chooseName(child<QComboBox>(&bar, "ComboBox2"), QStringLiteral("王五"));
        // The member is in the list but has no expenses; the result is an empty grid on a query
        // that stays open rather than closed.
        QCOMPARE(gridRows(*w.form).size(), 0);
        QVERIFY(child<Dataset>(w.form.get(), "ADOQuery1")->isOpen());
    }

    void dateFilterIncludesBothEndDays_data() { TestInstall::addBackendRows(); }
    void dateFilterIncludesBothEndDays() {
        QFETCH(QString, backend);
        Window w(backend);
        // The dates straddle March on both sides: the last second of February and the first of
        // April must drop out, while midnight on the first and 23:59:59 on the thirty-first must
        // stay in.
        for (const char* date : {"2026-02-28 23:59:59", "2026-03-01", "2026-03-01 08:00:00",
                                 "2026-03-15", "2026-03-31 23:59:59", "2026-04-01"})
            w.install.addExpense(QStringLiteral("张三"), QString::fromLatin1(date),
                                 QStringLiteral("1"));
        w.open();
        LedgerView& bar = *child<LedgerView>(w.form.get(), "Panel1");
        child<DateTimePicker>(&bar, "DateTimePicker2")->setDate(QDate(2026, 3, 1));
        child<DateTimePicker>(&bar, "DateTimePicker3")->setDate(QDate(2026, 3, 31));
        // BitBtn4 runs the query on both pickers' dates.
        QTest::mouseClick(child<QPushButton>(&bar, "BitBtn4"), Qt::LeftButton);
        QStringList dates;
        for (const QString& row : gridRows(*w.form))
            dates << row.section(QLatin1Char('|'), 1, 1);
        // The sort makes the check independent of the grid's row order.
        dates.sort();
        QCOMPARE(dates, (QStringList{"2026-03-01", "2026-03-01 08:00:00", "2026-03-15",
                                     "2026-03-31 23:59:59"}));
    }

    void refreshListsOldestFirst_data() { TestInstall::addBackendRows(); }
    void refreshListsOldestFirst() {
        QFETCH(QString, backend);
        Window w(backend);
        QList<qlonglong> ids;
        // All four rows share a date, so only their ids, which grow with each insert, can order
        // them.
        for (int i = 0; i < 4; ++i)
            ids << w.install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-12-01"),
                                        QString::number(i));
        w.open();
        // At opening the grid lists the newest first, so the ids come in descending order.
        QCOMPARE(gridIds(*w.form), (QList<qlonglong>{ids[3], ids[2], ids[1], ids[0]}));
        child<QAction>(w.form.get(), "N1")->trigger();
        // After N1 the order is ascending, as inserted, and the dataset's current row is back at
        // the first row.
        QCOMPARE(gridIds(*w.form), ids);
        QCOMPARE(child<Dataset>(w.form.get(), "ADOQuery1")->currentRow(), 0);
    }

    void copyPutsTheSelectedCellOnTheClipboard() {
        Window w(QStringLiteral("sqlite"));
        // The remark contains a space and the other amount has a decimal point, so the copied text
        // must match the stored text exactly.
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-12-01"),
                             QStringLiteral("5"), QStringLiteral("交房租"),
                             QStringLiteral("十二月 房租"));
        w.install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-12-02"),
                             QStringLiteral("6.5"));
        w.open();
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Since the newest row is listed first, row 1 is the first expense added; column 5 is its
        // remark.
        clickRow(*w.form, 1, 5);
        child<QAction>(w.form.get(), "N3")->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("十二月 房租"));
        // Row 0, column 3 is the second expense's amount, copied as its text "6.5".
        clickRow(*w.form, 0, 3);
        child<QAction>(w.form.get(), "N3")->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("6.5"));
        // With the ledger query closed there is nothing to copy.
        child<Dataset>(w.form.get(), "ADOQuery1")->close();
        // With the query closed the action leaves the clipboard holding what it held before.
        child<QAction>(w.form.get(), "N3")->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("6.5"));
    }

    void addAnExpense_data() { TestInstall::addBackendRows(); }
    void addAnExpense() {
        QFETCH(QString, backend);
        Window w(backend);
        w.install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-12-01"),
                             QStringLiteral("6"));
        w.open();
        RecordEditor& editor = *child<RecordEditor>(w.form.get(), "Panel2");
        // BitBtn7 shows the editor in Adding mode, as the two checks that follow confirm.
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn7"), Qt::LeftButton);
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.mode(), RecordEditor::Adding);
        // The date is set through the picker before the other fields are filled.
        child<DateTimePicker>(&editor, "DateTimePicker1")->setDate(QDate(2026, 12, 9));
        // The remark holds both an apostrophe and double quotes, so it must come through storing
        // and listing unchanged on each backend.
        fillEditor(editor, QStringLiteral("张三"), QStringLiteral("12.50"), QStringLiteral("买菜"),
                   QStringLiteral("O'Neil's \"veg\""));
        BoxAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
        QCOMPARE(answerer.only().text, QStringLiteral("新增成功！"));
        QVERIFY(editor.isHidden());
        QCOMPARE(w.install.ledgerCount(), 2);
        // A date set with setDate on the picker is stored as date-only text, "2026-12-09", with no
        // time part.
        QCOMPARE(w.install
                     .scalar(QStringLiteral("select datetime from db where name = ?"),
                             {QStringLiteral("张三")})
                     .toString(),
                 QStringLiteral("2026-12-09"));
        QVERIFY(gridRows(*w.form).contains(
            QStringLiteral("张三|2026-12-09|12.50|买菜|O'Neil's \"veg\"")));
        // An empty name is allowed.
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn7"), Qt::LeftButton);
        // Opening the editor again for a new expense clears the name and amount left from the last
        // one.
        QVERIFY(child<QComboBox>(&editor, "ComboBox1")->currentText().isEmpty());
        QVERIFY(child<QLineEdit>(&editor, "Edit3")->text().isEmpty());
        // Both the name and the remark are empty, and the save still succeeds.
        fillEditor(editor, QString(), QStringLiteral("3"), QStringLiteral("其他"), QString());
        QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
        QCOMPARE(w.install.ledgerCount(), 3);
        // Exactly one row matches name = '', so the empty name is stored as an empty string and
        // not as NULL, which this comparison would not match.
        QCOMPARE(
            w.install.scalar(QStringLiteral("select count(*) from db where name = ''")).toInt(), 1);
        // ... and can be deleted like any other.
        child<QAction>(w.form.get(), "N1")->trigger();
        // After N1 lists the oldest first, row 2 is the third row added, the one with the empty
        // name.
        clickRow(*w.form, 2);
        // The next box, the delete's confirmation, is answered Yes.
        answerer.answerNext(QStringLiteral("&Yes"));
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn9"), Qt::LeftButton);
        // The answerer still holds the earlier boxes, so only the last text belongs to the delete.
        QCOMPARE(answerer.texts().last(), QStringLiteral("删除记录成功!"));
        QCOMPARE(w.install.ledgerCount(), 2);
    }

    // Tab leaves the grid for the command bar, Enter presses "增加", and the
    // editor takes the expense from the keyboard alone.
    void keyboardAloneAddsAnExpense_data() { TestInstall::addBackendRows(); }
    void keyboardAloneAddsAnExpense() {
        QFETCH(QString, backend);
        Window w(backend);
        w.install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-12-01"),
                             QStringLiteral("6"));
        w.install.addExpense(QStringLiteral("王五"), QStringLiteral("2026-12-02"),
                             QStringLiteral("7"));
        w.open();
        // Keys depend on the focus, which is only dependable once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        DBGrid* grid = child<DBGrid>(w.form.get(), "DBGrid2");
        // At opening the grid holds the focus.
        QCOMPARE(focusName(), QStringLiteral("DBGrid2"));
        // The arrow keys still move in the grid.
        press(Qt::Key_Down);
        // Down moves the current row from 0 to 1, so the grid still takes the arrows.
        QCOMPARE(grid->currentRow(), 1);
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("BitBtn7"));
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusName(), QStringLiteral("DBGrid2"));
        // Going back to the grid with Backtab keeps row 1 current.
        QCOMPARE(grid->currentIndex().row(), 1);
        press(Qt::Key_Tab);

        RecordEditor& editor = *child<RecordEditor>(w.form.get(), "Panel2");
        // Return on the focused BitBtn7 presses it and opens the editor with the focus in
        // ComboBox1.
        press(Qt::Key_Return);
        QVERIFY(editor.isVisible());
        QCOMPARE(focusName(), QStringLiteral("ComboBox1"));
        // Down picks the first member in the list. The name is read back rather than assumed,
        // because the list comes from the install.
        press(Qt::Key_Down); // a member from the list
        const QString name = child<QComboBox>(&editor, "ComboBox1")->currentText();
        QVERIFY(!name.isEmpty());
        press(Qt::Key_Tab);
        // The editor's tab order runs name, date, amount, item.
        QCOMPARE(focusName(), QStringLiteral("DateTimePicker1"));
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("Edit3"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12.5"));
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("ComboBox3"));
        // Down picks the first entry of the item list.
        press(Qt::Key_Down); // "买菜"
        BoxAnswerer answerer;
        // Key_Enter, the keypad key, confirms just as Return does.
        press(Qt::Key_Enter);
        QCOMPARE(answerer.only().text, QStringLiteral("新增成功！"));
        QVERIFY(editor.isHidden());
        // One row must match the name, the amount exactly as typed ("12.5", not reformatted) and
        // the item.
        QCOMPARE(w.install
                     .scalar(QStringLiteral("select count(*) from db where name = ? and money = ? "
                                            "and something = ?"),
                             {name, QStringLiteral("12.5"), QStringLiteral("买菜")})
                     .toInt(),
                 1);
        // The focus goes back to "增加", ready for the next one.
        reactivate(w.form.get());
        // Once the window is active again, the focus sits on the add button.
        QCOMPARE(focusName(), QStringLiteral("BitBtn7"));
    }

    // The editor opens with the focus in its first box that can be changed;
    // Enter in any box confirms, Escape cancels.
    void editorKeys_data() {
        // One row per editor box, named after the box.
        QTest::addColumn<QString>("box");
        for (const char* box : {"ComboBox1", "DateTimePicker1", "Edit3", "ComboBox3", "Edit5"})
            QTest::newRow(box) << QString::fromLatin1(box);
    }
    // Every row exercises both modes with Enter and Escape pressed from the box the row names.
    void editorKeys() {
        QFETCH(QString, box);
        Window w(QStringLiteral("sqlite"));
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                             QStringLiteral("6"), QStringLiteral("买菜"), QStringLiteral("早市"));
        w.open();
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        RecordEditor& editor = *child<RecordEditor>(w.form.get(), "Panel2");
        auto* widget = editor.findChild<QWidget*>(box);
        QVERIFY(widget);
        BoxAnswerer answerer;

        // Adding: Enter runs "确定", which refuses the empty amount.
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn7"), Qt::LeftButton);
        // In Adding mode the focus starts in ComboBox1.
        QCOMPARE(focusName(), QStringLiteral("ComboBox1"));
        widget->setFocus();
        // Return pressed in the chosen box runs the confirm step, which refuses the save because
        // no amount has been typed.
        press(Qt::Key_Return);
        QCOMPARE(answerer.only().text,
                 QStringLiteral("sorry ~ you must be  input the name and money!"));
        // A refused save leaves the editor open.
        QVERIFY(editor.isVisible());
        reactivate(w.form.get());
        // After the refusal box the focus returns to the box it was in.
        QCOMPARE(focusName(), widget->objectName());
        // Escape cancels the add: the editor hides and the ledger still holds its one row.
        press(Qt::Key_Escape);
        QVERIFY(editor.isHidden());
        QCOMPARE(w.install.ledgerCount(), 1);

        // Changing: the name and amount cannot be changed, so the date has the focus.
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn8"), Qt::LeftButton);
        // In Changing mode ComboBox1 and Edit3 are disabled, so the focus starts in the date
        // picker.
        QCOMPARE(focusName(), QStringLiteral("DateTimePicker1"));
        // clear() lets only() check the Changing step by itself.
        answerer.clear();
        // The disabled boxes cannot be given the focus, so for them the test only checks that
        // Escape closes the editor without any box.
        if (widget->isEnabled()) {
            widget->setFocus();
            // Only the remark box gets new text; in every other box Enter confirms the row as it
            // was loaded.
            if (auto* remark = qobject_cast<QLineEdit*>(widget);
                remark == child<QLineEdit>(&editor, "Edit5")) {
                remark->clear();
                QTest::keyClicks(remark, QStringLiteral("late"));
            }
            press(Qt::Key_Enter);
            QCOMPARE(answerer.only().text, QStringLiteral("修改成功！"));
            QVERIFY(editor.isHidden());
            // The stored remark is the new text only when Edit5 was edited; otherwise it is still
            // the original one.
            QCOMPARE(w.install.scalar(QStringLiteral("select info from db")).toString(),
                     widget == child<QLineEdit>(&editor, "Edit5") ? QStringLiteral("late")
                                                                  : QStringLiteral("早市"));
        } else {
            press(Qt::Key_Escape);
            QVERIFY(editor.isHidden());
            // Escape while changing raises no message box.
            QVERIFY(answerer.boxes().isEmpty());
        }
    }

    // Ctrl+End and the scroll bar dragged to the bottom reach the ledger's
    // last row, however many rows are not fetched yet.
    void endOfALargeLedger_data() { TestInstall::addBackendRows(); }
    void endOfALargeLedger() {
        QFETCH(QString, backend);
        Window w(backend);
        // The ids grow with each insert, so the smallest id is the first row added and the oldest
        // one.
        addRows(w.install, 1000);
        const qlonglong oldest =
            w.install.scalar(QStringLiteral("select min(idon) from db")).toLongLong();
        // Without the model tester, which fetches every row to check them.
        w.form = std::make_unique<MainWindow>();
        w.form->show();
        unlock(*w.form);
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        DBGrid* grid = child<DBGrid>(w.form.get(), "DBGrid2");
        // Right after opening, only part of the 1000 rows has been fetched.
        QVERIFY(grid->model()->rowCount() < 1000); // fetched as they are needed
        // Ctrl+End fetches the rest and moves to row 999. With the newest first, that row is the
        // oldest one.
        press(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid->model()->rowCount(), 1000);
        QCOMPARE(grid->currentIndex().row(), 999);
        QCOMPARE(grid->model()->index(999, 0).data().toLongLong(), oldest);
        // Ctrl+Home goes back to the first row.
        press(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(grid->currentIndex().row(), 0);

        // Again from the start, with the mouse on the scroll bar.
        child<QAction>(w.form.get(), "N1")->trigger(); // oldest first: the last row is the newest
        // The refresh starts over with only part of the rows fetched.
        QVERIFY(grid->model()->rowCount() < 1000);
        QScrollBar* bar = grid->verticalScrollBar();
        // QScrollBar::initStyleOption is protected, so the option is filled field by field from
        // the scroll bar and passed to the style to find where the handle is drawn.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                          QStyle::SC_ScrollBarSlider, bar);
        QVERIFY(handle.isValid());
        // The drop point is 40 pixels below the bar, so the drag runs past the end and the slider
        // is held at its maximum.
        const QPoint bottom(handle.center().x(), bar->height() + 40);
        QTest::mousePress(bar, Qt::LeftButton, {}, handle.center());
        // The handle is moved in two steps, first halfway and then past the bottom, as a drag by
        // hand would move it.
        QTest::mouseMove(bar, QPoint(handle.center().x(), bar->height() / 2));
        QTest::mouseMove(bar, bottom);
        // The value is at the maximum while the button is still held.
        QCOMPARE(bar->value(), bar->maximum());
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bottom);
        // After release all 1000 rows have been fetched, and the slider is still at the maximum
        // even though the range grew as rows arrived.
        QCOMPARE(grid->model()->rowCount(), 1000);
        QCOMPARE(bar->value(), bar->maximum());
        // Probes at 2 and at 20 pixels above the viewport's bottom accept the last row whether it
        // ends flush with the viewport or leaves some space below it.
        QVERIFY(grid->rowAt(grid->viewport()->height() - 2) == 999 ||
                grid->rowAt(grid->viewport()->height() - 20) == 999);
    }

    // Each case is added once per backend, with the expected message.
    void refusedAdds_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("message");
        const QString missing = QStringLiteral("sorry ~ you must be  input the name and money!");
        for (const QString& backend : TestInstall::backends()) {
            // Each row is named "backend: case" and fills the backend column first. The lambda
            // returns the QTestData& so that the remaining columns can be chained.
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(
                           qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                       << backend;
            };
            // Missing amount and missing item both give the same message about required fields.
            row("no amount") << QString() << QStringLiteral("买菜") << missing;
            row("no item") << QStringLiteral("5") << QString() << missing;
            // %1 is filled with the amount exactly as entered.
            const QString refused = QStringLiteral(
                "金额“%1”无效！请输入0到999999999999.99之间的金额，最多15位有效数字！");
            // The cases below get through the key filter only because refusedAdds uses setText. A
            // blank, for instance, is an accepted key in amountKeys, but a blank between digits is
            // still refused here.
            row("two points") << QStringLiteral("1.2.3") << QStringLiteral("买菜")
                              << refused.arg(QStringLiteral("1.2.3"));
            row("blank between digits") << QStringLiteral("1 2") << QStringLiteral("买菜")
                                        << refused.arg(QStringLiteral("1 2"));
            row("negative") << QStringLiteral("-5") << QStringLiteral("买菜")
                            << refused.arg(QStringLiteral("-5"));
            // Two such rows once made every total "NAN".
            row("near the largest double") << QStringLiteral("1e308") << QStringLiteral("买菜")
                                           << refused.arg(QStringLiteral("1e308"));
            // One trillion is 0.01 above the largest allowed amount, 999999999999.99.
            row("a trillion") << QStringLiteral("1000000000000") << QStringLiteral("买菜")
                              << refused.arg(QStringLiteral("1000000000000"));
            // A third decimal place takes the value past the largest amount.
            row("a fen above the largest")
                << QStringLiteral("999999999999.991") << QStringLiteral("买菜")
                << refused.arg(QStringLiteral("999999999999.991"));
            // Seven digits before the point and nine after make 16 significant digits, one more
            // than allowed.
            row("16 significant digits")
                << QStringLiteral("1234567.123456789") << QStringLiteral("买菜")
                << refused.arg(QStringLiteral("1234567.123456789"));
        }
    }
    void refusedAdds() {
        QFETCH(QString, backend);
        QFETCH(QString, money);
        QFETCH(QString, item);
        QFETCH(QString, message);
        Window w(backend);
        w.open();
        RecordEditor& editor = *child<RecordEditor>(w.form.get(), "Panel2");
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn7"), Qt::LeftButton);
        child<QComboBox>(&editor, "ComboBox1")->setCurrentText(QStringLiteral("张三"));
        // Because setText skips the key filter, values such as "-5" reach the check made on
        // confirming.
        child<QLineEdit>(&editor, "Edit3")
            ->setText(money); // pasted, so the key filter is not asked
        child<QComboBox>(&editor, "ComboBox3")->setCurrentText(item);
        BoxAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
        // The refusal adds no row and keeps the editor open, with both fields unchanged so they
        // can be corrected.
        QCOMPARE(answerer.only().text, message);
        QCOMPARE(w.install.ledgerCount(), 0);
        QVERIFY(editor.isVisible());
        QCOMPARE(child<QLineEdit>(&editor, "Edit3")->text(), money);
        QCOMPARE(child<QComboBox>(&editor, "ComboBox3")->currentText(), item);
    }

    void amountKeys_data() {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("digit") << QChar('7') << true;
        QTest::newRow("point") << QChar('.') << true;
        QTest::newRow("blank") << QChar(' ') << true;
        QTest::newRow("letter") << QChar('a') << false;
        QTest::newRow("minus") << QChar('-') << false;
        QTest::newRow("comma") << QChar(',') << false;
        // U+FF11 counts as a digit in Unicode, yet the amount field refuses it along with the
        // other non-ASCII characters.
        QTest::newRow("full-width digit") << QChar(0xFF11) << false;
    }
    void amountKeys() {
        QFETCH(QChar, key);
        QFETCH(bool, accepted);
        Window w(QStringLiteral("sqlite"));
        w.open();
        RecordEditor& editor = *child<RecordEditor>(w.form.get(), "Panel2");
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn7"), Qt::LeftButton);
        // The field starts with "1" so that the Backspace below has something to remove in every
        // case.
        QTest::keyClicks(child<QLineEdit>(&editor, "Edit3"), QStringLiteral("1"));
        BoxAnswerer answerer;
        typeCharacter(child<QLineEdit>(&editor, "Edit3"), key);
        // A short wait lets any events posted by the key press run before the checks.
        QTest::qWait(50);
        if (accepted) {
            QVERIFY(answerer.boxes().isEmpty());
            // An accepted key is appended after the "1" and raises no box.
            QCOMPARE(child<QLineEdit>(&editor, "Edit3")->text(), QStringLiteral("1") + key);
        } else {
            QCOMPARE(answerer.only().text, QStringLiteral("非法输入！ 只能输入数字！请重新输入！"));
            // A refused key raises one box and leaves the text unchanged.
            QCOMPARE(child<QLineEdit>(&editor, "Edit3")->text(), QStringLiteral("1"));
        }
        // Backspace removes the last character: "1" is left after an accepted key, and nothing
        // after a refused one. A box count of at most one shows that Backspace itself raised no
        // box.
        QTest::keyClick(child<QLineEdit>(&editor, "Edit3"), Qt::Key_Backspace);
        QVERIFY(answerer.boxes().size() <= 1);
        QCOMPARE(child<QLineEdit>(&editor, "Edit3")->text(),
                 accepted ? QStringLiteral("1") : QString());
    }

    void changeAnExpense_data() { TestInstall::addBackendRows(); }
    void changeAnExpense() {
        QFETCH(QString, backend);
        Window w(backend);
        // An older row from another member must come through the change untouched.
        const qlonglong other = w.install.addExpense(
            QStringLiteral("李四"), QStringLiteral("2026-11-02"), QStringLiteral("6"));
        // The time part, 18:30, has to survive the change.
        const qlonglong id = w.install.addExpense(
            QStringLiteral("张三"), QStringLiteral("2026-11-20 18:30:00"), QStringLiteral("25"),
            QStringLiteral("买菜"), QStringLiteral("old"));
        w.open();
        RecordEditor& editor = *child<RecordEditor>(w.form.get(), "Panel2");
        clickRow(*w.form, 0); // newest first: the 张三 row
        // BitBtn8 opens the editor in Changing mode on the current row, with the name and amount
        // loaded but disabled.
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn8"), Qt::LeftButton);
        QCOMPARE(editor.mode(), RecordEditor::Changing);
        QVERIFY(!child<QComboBox>(&editor, "ComboBox1")->isEnabled());
        QVERIFY(!child<QLineEdit>(&editor, "Edit3")->isEnabled());
        QCOMPARE(child<QComboBox>(&editor, "ComboBox1")->currentText(), QStringLiteral("张三"));
        QCOMPARE(child<QLineEdit>(&editor, "Edit3")->text(), QStringLiteral("25"));
        QCOMPARE(child<QLineEdit>(&editor, "Edit5")->text(), QStringLiteral("old"));
        QCOMPARE(child<DateTimePicker>(&editor, "DateTimePicker1")->value(),
                 QDateTime(QDate(2026, 11, 20), QTime(18, 30)));
        // Only the item and the remark are changed.
        child<QComboBox>(&editor, "ComboBox3")->setCurrentText(QStringLiteral("买生活用品"));
        child<QLineEdit>(&editor, "Edit5")->setText(QStringLiteral("new"));
        // Picking another row meanwhile does not redirect the change.
        clickRow(*w.form, 1);
        BoxAnswerer answerer;
        // The change goes to the row that was loaded when BitBtn8 was pressed, not to the row
        // clicked since.
        QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
        QCOMPARE(answerer.only().text, QStringLiteral("修改成功！"));
        QVERIFY(editor.isHidden());
        // Saving enables the amount field again for the next add.
        QVERIFY(child<QLineEdit>(&editor, "Edit3")->isEnabled());
        // Reads one column of one row by id. The column name is pasted into the statement while
        // the id is bound.
        auto field = [&](const char* column, qlonglong row) {
            return w.install
                .scalar(
                    QStringLiteral("select %1 from db where idon = ?").arg(QLatin1String(column)),
                    {row})
                .toString();
        };
        // Item and remark changed; date, amount and the other row kept their values.
        QCOMPARE(field("something", id), QStringLiteral("买生活用品"));
        QCOMPARE(field("info", id), QStringLiteral("new"));
        QCOMPARE(field("datetime", id), QStringLiteral("2026-11-20 18:30:00"));
        QCOMPARE(field("money", id), QStringLiteral("25"));
        QCOMPARE(field("name", other), QStringLiteral("李四"));
        QCOMPARE(field("something", other), QStringLiteral("买菜"));
        // The grid still lists both rows after the change.
        QCOMPARE(gridRows(*w.form).size(), 2);

        // A new date, picked by the user, is stored.
        clickRow(*w.form, gridIds(*w.form).indexOf(id));
        // The editor is opened again on the changed row, found by id because the list order can
        // change.
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn8"), Qt::LeftButton);
        // setDate changes only the date, so the stored value keeps its time of 18:30:00.
        child<DateTimePicker>(&editor, "DateTimePicker1")->setDate(QDate(2026, 11, 21));
        QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
        QCOMPARE(field("datetime", id), QStringLiteral("2026-11-21 18:30:00"));
    }

    void changingAVanishedRowSaysSo() {
        Window w(QStringLiteral("sqlite"));
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                             QStringLiteral("6"));
        w.open();
        // No row is clicked: the only row is current from the start.
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn8"), Qt::LeftButton);
        w.install.exec(QStringLiteral("delete from db")); // another flatmate audited meanwhile
        BoxAnswerer answerer;
        // Button1 is looked up from the form, since the editor's widgets are descendants of the
        // form too.
        QTest::mouseClick(child<QPushButton>(w.form.get(), "Button1"), Qt::LeftButton);
        QCOMPARE(answerer.only().text, QStringLiteral("修改失败！这条记录已被删除或已审核。"));
        QCOMPARE(w.install.ledgerCount(), 0);
        // The failure leaves the query open.
        QVERIFY(child<Dataset>(w.form.get(), "ADOQuery1")->isOpen());
    }

    // "确定" changes the row only while it holds what "修改" loaded; a change
    // another client made meanwhile is never written over.
    void changeChecksTheRowItLoaded_data() {
        // The columns are the backend, another client's statement on the row, the remark before it
        // ran, and whether the save must go through.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("meanwhile"); // another client's statement, on the row
        QTest::addColumn<QVariant>("remark");   // the row's remark before; null: NULL
        QTest::addColumn<bool>("changed");
        for (const QString& backend : TestInstall::backends()) {
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(
                           qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                       << backend;
            };
            // Nothing ran in between, so the save goes through.
            row("nothing") << QString() << QVariant(QStringLiteral("old")) << true;
            // The statement writes the same values again. The save still goes through, because the
            // check compares values, not whether a write took place.
            row("the same values written again")
                << QStringLiteral("update db set info = info, money = money")
                << QVariant(QStringLiteral("old")) << true;
            // A NULL remark that nobody touched still matches what was loaded.
            row("a NULL remark, untouched") << QString() << QVariant() << true;
            // Any real change by the other client to the remark, amount or date refuses the save.
            row("the remark") << QStringLiteral("update db set info = 'theirs'")
                              << QVariant(QStringLiteral("old")) << false;
            row("the amount") << QStringLiteral("update db set money = '26'")
                              << QVariant(QStringLiteral("old")) << false;
            row("the date") << QStringLiteral("update db set datetime = '2026-11-21'")
                            << QVariant(QStringLiteral("old")) << false;
            // NULL and an empty string count as different values in both directions.
            row("a NULL remark given a text")
                << QStringLiteral("update db set info = ''") << QVariant() << false;
            row("a remark emptied to NULL") << QStringLiteral("update db set info = null")
                                            << QVariant(QStringLiteral("old")) << false;
        }
    }
    void changeChecksTheRowItLoaded() {
        QFETCH(QString, backend);
        QFETCH(QString, meanwhile);
        QFETCH(QVariant, remark);
        QFETCH(bool, changed);
        Window w(backend);
        // A null QVariant typed as QString binds a NULL of text type for the remark when the row
        // asks for NULL.
        w.install.exec(QStringLiteral("insert into db (name, datetime, money, something, info) "
                                      "values (?, ?, ?, ?, ?)"),
                       {QStringLiteral("张三"), QStringLiteral("2026-11-20 18:30:00"),
                        QStringLiteral("25"), QStringLiteral("买菜"),
                        remark.isNull() ? QVariant(QMetaType::fromType<QString>()) : remark});
        w.open();
        RecordEditor& editor = *child<RecordEditor>(w.form.get(), "Panel2");
        // BitBtn8 loads the only row.
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn8"), Qt::LeftButton);
        child<QComboBox>(&editor, "ComboBox3")->setCurrentText(QStringLiteral("交房租"));
        child<QLineEdit>(&editor, "Edit5")->setText(QStringLiteral("mine"));
        // The other client's statement runs after the row was loaded and before confirming.
        if (!meanwhile.isEmpty())
            w.install.exec(meanwhile); // on a connection of its own: another computer
        // "before" is read after that statement, and coalesce shows a NULL as "<null>", so it can
        // be compared with the text read afterwards.
        const QString before =
            w.install.scalar(QStringLiteral("select coalesce(info, '<null>') from db")).toString();
        BoxAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
        // Reading the remark and item together shows in one value whether the save went through.
        const QString after = w.install
                                  .scalar(QStringLiteral("select coalesce(info, '<null>') || '|' "
                                                         "|| something from db"))
                                  .toString();
        if (changed) {
            QCOMPARE(answerer.only().text, QStringLiteral("修改成功！"));
            // The save writes both the new remark and the new item.
            QCOMPARE(after, QStringLiteral("mine|交房租"));
            QVERIFY(editor.isHidden());
        } else {
            QCOMPARE(answerer.only().text,
                     QStringLiteral("这条记录已被其他人修改，请刷新后再试！"));
            // After a refused save the row holds what the other client left, and the original
            // item.
            QCOMPARE(after, before + QStringLiteral("|买菜"));
            // The editor stays as it was, still changing that row.
            QVERIFY(editor.isVisible());
            // The editor keeps Changing mode, the disabled amount and the typed remark; the grid
            // still lists the one row.
            QCOMPARE(editor.mode(), RecordEditor::Changing);
            QVERIFY(!child<QLineEdit>(&editor, "Edit3")->isEnabled());
            QCOMPARE(child<QLineEdit>(&editor, "Edit5")->text(), QStringLiteral("mine"));
            QCOMPARE(gridRows(*w.form).size(), 1);
        }
    }

    // Pressing add while a change is open must undo what Changing did to the editor.
    void addAfterChangeGivesAUsableEditor() {
        Window w(QStringLiteral("sqlite"));
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                             QStringLiteral("6"));
        w.open();
        RecordEditor& editor = *child<RecordEditor>(w.form.get(), "Panel2");
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn8"), Qt::LeftButton);
        QVERIFY(!child<QLineEdit>(&editor, "Edit3")->isEnabled());
        // Add enables the name and amount again and clears the amount loaded by Change.
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn7"), Qt::LeftButton);
        QVERIFY(child<QLineEdit>(&editor, "Edit3")->isEnabled());
        QVERIFY(child<QComboBox>(&editor, "ComboBox1")->isEnabled());
        QVERIFY(child<QLineEdit>(&editor, "Edit3")->text().isEmpty());
        // The new expense saves normally, giving two rows.
        fillEditor(editor, QStringLiteral("李四"), QStringLiteral("8"), QStringLiteral("交网费"),
                   QString());
        BoxAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
        QCOMPARE(answerer.only().text, QStringLiteral("新增成功！"));
        QCOMPARE(w.install.ledgerCount(), 2);
    }

    // Button2 cancels a change.
    void cancelHidesTheEditor() {
        Window w(QStringLiteral("sqlite"));
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                             QStringLiteral("6"));
        w.open();
        RecordEditor& editor = *child<RecordEditor>(w.form.get(), "Panel2");
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn8"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&editor, "Button2"), Qt::LeftButton);
        QVERIFY(editor.isHidden());
        // Cancelling enables the amount field again.
        QVERIFY(child<QLineEdit>(&editor, "Edit3")->isEnabled());
        // The stored amount is unchanged.
        QCOMPARE(w.install.scalar(QStringLiteral("select money from db")).toString(),
                 QStringLiteral("6"));
    }

    void noCurrentRow_data() {
        // Each of the two buttons is tried with both ways of having no current row.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("emptyLedger");
        QTest::newRow("change, query closed") << "BitBtn8" << false;
        QTest::newRow("delete, query closed") << "BitBtn9" << false;
        QTest::newRow("change, empty ledger") << "BitBtn8" << true;
        QTest::newRow("delete, empty ledger") << "BitBtn9" << true;
    }
    void noCurrentRow() {
        QFETCH(QString, button);
        QFETCH(bool, emptyLedger);
        Window w(QStringLiteral("sqlite"));
        if (!emptyLedger)
            w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                                 QStringLiteral("6"));
        w.open();
        // A non-empty ledger has its query closed, so there is no current row even though rows
        // exist.
        if (!emptyLedger)
            child<Dataset>(w.form.get(), "ADOQuery1")
                ->close(); // as after a password change or an audit
        BoxAnswerer answerer;
        // The button comes from the data row, looked up by object name.
        QTest::mouseClick(w.form->findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(answerer.only().text, QStringLiteral("请先在列表中选择一条记录！"));
        // The editor is not shown, and no row was deleted.
        QVERIFY(child<QFrame>(w.form.get(), "Panel2")->isHidden());
        QCOMPARE(w.install.ledgerCount(), emptyLedger ? 0 : 1);
    }

    void deleteAfterConfirming_data() { TestInstall::addBackendRows(); }
    void deleteAfterConfirming() {
        QFETCH(QString, backend);
        Window w(backend);
        const qlonglong kept = w.install.addExpense(
            QStringLiteral("张三"), QStringLiteral("2026-11-02"), QStringLiteral("6"));
        // The name with an apostrophe checks the confirmation text and the delete when the name
        // contains a quote.
        w.install.addExpense(QStringLiteral("O'Brien"), QStringLiteral("2026-11-03"),
                             QStringLiteral("7"));
        w.open();
        // Row 0 is the newest, the row with the apostrophe, so that is the row deleted.
        clickRow(*w.form, 0);
        BoxAnswerer answerer;
        answerer.answerNext(QStringLiteral("&Yes"));
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn9"), Qt::LeftButton);
        // There are two boxes: the confirmation, then the result.
        QCOMPARE(answerer.boxes().size(), 2);
        const BoxAnswerer::Box ask = answerer.boxes()[0];
        QCOMPARE(ask.title, QStringLiteral("Confirm"));
        QCOMPARE(ask.text, QStringLiteral("你确定要删除O'Brien的记录吗？"));
        QCOMPARE(ask.icon, QMessageBox::Question);
        // The buttons are recorded with their mnemonic ampersands, which is the form answerNext
        // uses to choose one.
        QCOMPARE(ask.buttons, (QStringList{"&Yes", "&No"}));
        const BoxAnswerer::Box done = answerer.boxes()[1];
        QCOMPARE(done.title, QStringLiteral("删除"));
        QCOMPARE(done.text, QStringLiteral("删除记录成功!"));
        QCOMPARE(w.install.ledgerCount(), 1);
        // Only the kept row is listed.
        QCOMPARE(gridIds(*w.form), QList<qlonglong>{kept});
    }

    void declinedDeleteLeavesTheLedgerAlone() {
        Window w(QStringLiteral("sqlite"));
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                             QStringLiteral("6"));
        w.open();
        BoxAnswerer answerer;
        // No to the confirmation ends the delete: only the Confirm box appears, the row stays, and
        // the query stays open.
        answerer.answerNext(QStringLiteral("&No"));
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn9"), Qt::LeftButton);
        QCOMPARE(answerer.only().title, QStringLiteral("Confirm"));
        QCOMPARE(w.install.ledgerCount(), 1);
        QVERIFY(child<Dataset>(w.form.get(), "ADOQuery1")->isOpen());
        QCOMPARE(gridRows(*w.form).size(), 1);
    }

    void deletingAVanishedRowFails() {
        Window w(QStringLiteral("sqlite"));
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                             QStringLiteral("6"));
        w.open();
        // The row is gone from the table while the grid still lists it.
        w.install.exec(QStringLiteral("delete from db")); // another flatmate was quicker
        BoxAnswerer answerer;
        answerer.answerNext(QStringLiteral("&Yes"));
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn9"), Qt::LeftButton);
        // The confirmation still names the member from the row the grid shows; the failure box
        // follows.
        QCOMPARE(answerer.texts(), (QStringList{"你确定要删除张三的记录吗？", "删除失败！"}));
        // The grid shows what the ledger holds: nothing, since the row is gone.
        QVERIFY(child<Dataset>(w.form.get(), "ADOQuery1")->isOpen());
        // After the failure the grid is reloaded and shows the empty ledger.
        QCOMPARE(gridRows(*w.form).size(), 0);
    }

    // A ledger file whose middle pages are damaged: the grid shows what it
    // can read, the read error is reported once, and the program goes on.
    void damagedLedgerIsReportedNotFatal_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("scroll bar to the end") << QStringLiteral("scroll");
        QTest::newRow("Ctrl+End in the grid") << QStringLiteral("keys");
        QTest::newRow("计算金额, twice") << QStringLiteral("sum");
    }
    void damagedLedgerIsReportedNotFatal() {
        QFETCH(QString, how);
        Window w(QStringLiteral("sqlite"));
        // 6000 rows make the file large enough to have middle pages to damage.
        const int rows = 6000;
        w.install.addManyExpenses(rows);
        w.install.damageMiddlePages();

        w.open(); // the newest rows lie at the end of the file, past the damage
        DBGrid* grid = child<DBGrid>(w.form.get(), "DBGrid2");
        QAbstractItemModel* model = grid->model();
        // Some rows, the ones past the damage, can be read at opening.
        QVERIFY(model->rowCount() > 0);
        BoxAnswerer answerer;
        // The chosen action is repeated, up to 100 times with 5 ms between rounds, until a box
        // appears. Each round reads further into the damaged part.
        for (int i = 0; i < 100 && answerer.boxes().isEmpty(); ++i) {
            if (how == QLatin1String("scroll")) {
                grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
            } else if (how == QLatin1String("keys")) {
                grid->setFocus();
                QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
            } else {
                QTest::mouseClick(child<QPushButton>(w.form.get(), "Button3"), Qt::LeftButton);
            }
            QTest::qWait(5);
        }
        // QTRY_COMPARE waits for the box in case it comes after the loop ends.
        QTRY_COMPARE(answerer.boxes().size(), 1);
        const BoxAnswerer::Box report = answerer.only();
        // The read error comes as a critical box with the text checked below.
        QCOMPARE(report.icon, QMessageBox::Critical);
        QCOMPARE(report.text, QStringLiteral("database disk image is malformed."));
        // Reported once, not again and again.
        QTest::qWait(200);
        // 200 ms later there is still just one box.
        QCOMPARE(answerer.boxes().size(), 1);
        // The model stops fetching instead of retrying, and it lists fewer rows than the table
        // holds.
        QVERIFY(!model->canFetchMore({}));
        QVERIFY(model->rowCount() < rows);
        if (how == QLatin1String("sum")) {
            // The rows read so far are never taken for the whole ledger.
            child<QLabel>(w.form.get(), "Label9")->clear();
            // With Label9 cleared first, any total written from the rows read so far would show.
            // The second press gives a second box with the same text and leaves the label empty.
            QTest::mouseClick(child<QPushButton>(w.form.get(), "Button3"), Qt::LeftButton);
            QTRY_COMPARE(answerer.boxes().size(), 2);
            QCOMPARE(answerer.boxes()[1].text, report.text);
            QVERIFY(child<QLabel>(w.form.get(), "Label9")->text().isEmpty());
        }
        // The window goes on: the refresh lists the ledger again, as far as it can be read.
        answerer.clear();
        // The refresh must either reopen the query or report the error. Either way the window goes
        // on working.
        child<QAction>(w.form.get(), "N1")->trigger();
        QVERIFY(child<Dataset>(w.form.get(), "ADOQuery1")->isOpen() || !answerer.boxes().isEmpty());
    }

    // A delete the data source refuses leaves the grid showing its rows,
    // with the same row current.
    void failedDeleteKeepsTheRowsShown_data() { TestInstall::addBackendRows(); }
    void failedDeleteKeepsTheRowsShown() {
        QFETCH(QString, backend);
        Window w(backend);
        // The three rows share name and date and differ only by amount, so the grid's contents
        // alone show whether rows moved.
        for (const char* money : {"6", "7", "8"})
            w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                                 QString::fromLatin1(money));
        // On SQLite a trigger that calls raise(abort) fails every delete. On the other backend the
        // trigger has to call a plpgsql function that raises an exception for each row.
        if (backend == QLatin1String("sqlite")) {
            w.install.exec(QStringLiteral("create trigger keep_rows before delete on db "
                                          "begin select raise(abort, 'the ledger is kept'); end"));
        } else {
            w.install.exec(QStringLiteral("create function keep_rows() returns trigger language "
                                          "plpgsql as $$ begin raise exception 'the ledger is "
                                          "kept'; end $$"));
            w.install.exec(QStringLiteral("create trigger keep_rows before delete on db for each "
                                          "row execute function keep_rows()"));
        }
        w.open();
        // The rows shown before the delete, for the comparison after it.
        const QStringList shown = gridRows(*w.form);
        QCOMPARE(shown.size(), 3);
        clickRow(*w.form, 1);
        BoxAnswerer answerer;
        answerer.answerNext(QStringLiteral("&Yes"));
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn9"), Qt::LeftButton);
        // The confirmation, then the failure box.
        QCOMPARE(answerer.texts(), (QStringList{"你确定要删除张三的记录吗？", "删除失败！"}));
        QCOMPARE(w.install.ledgerCount(), 3);
        // After the failure the grid shows the same rows in the same order.
        QCOMPARE(gridRows(*w.form), shown);
        // QTRY_COMPARE allows the current row to be set back to row 1 after pending events run.
        QTRY_COMPARE(child<DBGrid>(w.form.get(), "DBGrid2")->currentRow(), 1);
    }

    void failedStatementKeepsTheEditorOpen() {
        Window w(QStringLiteral("sqlite"));
        w.open();
        // The table is dropped after opening, so the window opens normally and only the insert
        // fails.
        w.install.exec(QStringLiteral("drop table db"));
        RecordEditor& editor = *child<RecordEditor>(w.form.get(), "Panel2");
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn7"), Qt::LeftButton);
        fillEditor(editor, QStringLiteral("张三"), QStringLiteral("5"), QStringLiteral("买菜"),
                   QString());
        BoxAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
        // The failure is a critical box whose text mentions the table, and the editor stays open
        // with the amount kept.
        const BoxAnswerer::Box box = answerer.only();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY(box.text.contains(QStringLiteral("db")));
        QVERIFY(editor.isVisible());
        QCOMPARE(child<QLineEdit>(&editor, "Edit3")->text(), QStringLiteral("5"));
    }

    void componentsAndTexts_data() {
        // Each row names a widget and gives its geometry within its parent and its text. An empty
        // text is compared only for buttons, labels and line edits.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::newRow("add") << "BitBtn7" << QRect(16, 12, 65, 20) << "增加";
        QTest::newRow("change") << "BitBtn8" << QRect(98, 12, 63, 20) << "修改";
        QTest::newRow("delete") << "BitBtn9" << QRect(180, 12, 61, 20) << "删除";
        QTest::newRow("name label") << "Label12" << QRect(295, 16, 59, 13) << "姓名";
        QTest::newRow("name box") << "ComboBox2" << QRect(336, 14, 65, 21) << "";
        // BitBtn6 is the one component expected to be hidden.
        QTest::newRow("hidden search") << "BitBtn6" << QRect(408, 14, 65, 20) << "sarch";
        QTest::newRow("amount line") << "Button3" << QRect(408, 11, 73, 25) << "计算金额";
        QTest::newRow("settlement") << "Button6" << QRect(494, 11, 69, 25) << "结算中心";
        QTest::newRow("members") << "Button7" << QRect(573, 10, 71, 25) << "设置成员";
        QTest::newRow("date label") << "Label13" << QRect(649, 16, 60, 13) << "日期查询";
        QTest::newRow("from") << "DateTimePicker2" << QRect(712, 13, 89, 21) << "2010-01-01";
        QTest::newRow("to label") << "Label7" << QRect(808, 15, 17, 13) << "到";
        QTest::newRow("to") << "DateTimePicker3" << QRect(832, 13, 97, 21) << "";
        QTest::newRow("query") << "BitBtn4" << QRect(942, 11, 57, 20) << "查询";
        QTest::newRow("result line") << "Label9" << QRect(208, 40, 1608, 17) << "";
        QTest::newRow("editor name label") << "Label2" << QRect(12, 16, 59, 13) << "姓名";
        QTest::newRow("editor name") << "ComboBox1" << QRect(56, 16, 89, 21) << "";
        QTest::newRow("editor date label") << "Label3" << QRect(181, 13, 39, 13) << "日期";
        QTest::newRow("editor date") << "DateTimePicker1" << QRect(224, 13, 113, 21) << "";
        QTest::newRow("amount label") << "Label4" << QRect(14, 45, 52, 13) << "金额";
        QTest::newRow("amount") << "Edit3" << QRect(57, 45, 86, 21) << "";
        QTest::newRow("item label") << "Label5" << QRect(180, 46, 72, 13) << "物品";
        QTest::newRow("item") << "ComboBox3" << QRect(226, 45, 113, 21) << "";
        QTest::newRow("remark label") << "Label6" << QRect(13, 86, 60, 13) << "备注信息";
        QTest::newRow("remark") << "Edit5" << QRect(82, 84, 255, 21) << "";
        QTest::newRow("confirm") << "Button1" << QRect(67, 124, 60, 20) << "确定";
        QTest::newRow("cancel") << "Button2" << QRect(206, 124, 61, 20) << "取消";
        QTest::newRow("shares") << "SharesButton" << QRect(277, 124, 60, 20) << "分摊…";
    }
    // Geometry, visibility and text are checked for every component, inside or outside the editor.
    void componentsAndTexts() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        Window w(QStringLiteral("sqlite"));
        w.open();
        auto* widget = w.form->findChild<QWidget*>(name);
        QVERIFY(widget);
        // geometry() is relative to the widget's parent, so the expected rectangles are in the
        // parent's coordinates.
        QCOMPARE(widget->geometry(), geometry);
        // isVisibleTo(parent) ignores whether the parent itself is shown. The editor's children
        // count as visible even while the editor is hidden; only BitBtn6 does not.
        QCOMPARE(widget->isVisibleTo(widget->parentWidget()), name != QLatin1String("BitBtn6"));
        // Text is compared by widget type. Pickers are compared only when a text is given, and
        // combo boxes not at all.
        if (auto* button = qobject_cast<QPushButton*>(widget))
            QCOMPARE(button->text(), text);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            QCOMPARE(label->text(), text);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            QCOMPARE(edit->text(), text);
        else if (auto* picker = qobject_cast<DateTimePicker*>(widget); picker && !text.isEmpty())
            QCOMPARE(picker->text(), text);
    }

    // "分摊…" lies in the editor's free space: it covers no other component,
    // and all of it is inside the panel.
    void sharesButtonCoversNothing() {
        Window w(QStringLiteral("sqlite"));
        w.open();
        RecordEditor& editor = *child<RecordEditor>(w.form.get(), "Panel2");
        auto* shares = child<QPushButton>(&editor, "SharesButton");
        // editor.rect() uses the same coordinates as its children's geometry, so containment means
        // the button lies inside the panel.
        QVERIFY(editor.rect().contains(shares->geometry()));
        // Only direct children are checked, since deeper widgets have their geometry in other
        // coordinates.
        for (QWidget* other : editor.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != shares)
                QVERIFY2(!other->geometry().intersects(shares->geometry()),
                         qPrintable(other->objectName()));
        }
    }

    // The dialog's line follows the choice; OK refuses what cannot be
    // stored, keeping the dialog and the choice, and takes the rest.
    void sharesDialog_data() {
        // The columns are the amount, the mode, the parts as chooseShares reads them, the dialog's
        // line, the refusal text (empty when accepted), and the participants' written form when
        // accepted.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::addColumn<QString>("chosen");  // accepted: the participants' written form
        // 12.30 + 4.50 = 16.80, which is 3.20 short of 20; OK refuses and names both totals.
        QTest::newRow("exact amounts short of the amount")
            << "20" << "按金额" << QStringList{"张三=12.30", "李四=4.50"} << "还差 3.20 元"
            << "分摊金额合计 16.80，与金额 20.00 不符" << "";
        // 12.30 + 8.20 = 20.50, which is 0.50 more than the amount, so OK refuses.
        QTest::newRow("exact amounts past the amount")
            << "20" << "按金额" << QStringList{"张三=12.30", "李四=8.20"} << "多出 0.50 元"
            << "分摊金额合计 20.50，与金额 20.00 不符" << "";
        // A share of 0 is refused, and the line shows the same text as the refusal.
        QTest::newRow("a share of 0")
            << "20" << "按份数" << QStringList{"张三=2", "李四=0"}
            << "李四 的份数“0”不是大于 0、最多两位小数的数"
            << "李四 的份数“0”不是大于 0、最多两位小数的数" << "";
        // 12.30 + 7.70 = 20.00 is accepted. The written form joins name=amount pairs with ';'.
        QTest::newRow("exact amounts that add up")
            << "20" << "按金额" << QStringList{"张三=12.30", "李四=7.70"}
            << "各人应摊：张三 12.30、李四 7.70" << "" << "张三=12.30;李四=7.70";
        // Shares of 2 and 1 of 20 give 40/3 ≈ 13.33 and 6.67, which add up to 20.00. The written
        // form uses name:share.
        QTest::newRow("shares") << "20" << "按份数" << QStringList{"张三=2", "王五=1"}
                                << "各人应摊：张三 13.33、王五 6.67" << ""
                                << "张三:2;王五:1";
        // 10 split three ways is 3.33 each with 0.01 left over; the first member takes it and gets
        // 3.34. The written form lists just the names.
        QTest::newRow("evenly, the leftover fen to the first")
            << "10" << "平均" << QStringList{"张三", "李四", "王五"}
            << "各人应摊：张三 3.34、李四 3.33、王五 3.33" << "" << "张三;李四;王五";
        // With nothing checked the line says everyone shares, and the written form is empty.
        QTest::newRow("nothing checked") << "10" << "按份数" << QStringList{}
                                         << "未选参与人：由所有人分摊" << "" << "";
    }
    void sharesDialog() {
        QFETCH(QString, amount);
        QFETCH(QString, mode);
        QFETCH(QStringList, parts);
        QFETCH(QString, line);
        QFETCH(QString, refusal);
        QFETCH(QString, chosen);
        // The dialog is built on its own with three members and the amount text, and with no
        // parent; it is not part of a window.
        SharesDialog dialog(
            {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")}, amount, {},
            nullptr);
        // open() shows the dialog without blocking, so the test can go on to drive it.
        dialog.open();
        chooseShares(dialog, mode, parts);
        QCOMPARE(child<QLabel>(&dialog, "SharesLine")->text(), line);
        // The choice before OK is kept, so a refusal can be shown to leave it unchanged.
        const Participants before = dialog.participants();
        BoxAnswerer answerer;
        pressOk(dialog);
        if (refusal.isEmpty()) {
            QVERIFY(answerer.boxes().isEmpty());
            QVERIFY(dialog.isHidden());
            // An accepted dialog is hidden with result Accepted, and its participants are written
            // through ParticipantRules::text.
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(ParticipantRules::text(dialog.participants()), chosen);
        } else {
            // A refused dialog stays visible with its choice and line unchanged.
            QCOMPARE(answerer.only().text, refusal);
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.participants(), before);
            QCOMPARE(child<QLabel>(&dialog, "SharesLine")->text(), line);
        }
    }

    // An expense added with participants keeps them through a change that
    // does not touch them; the dialog starts from them; the grid row names
    // them in its tooltip; the next expense starts as everyone's.
    void editorStoresAndKeepsParticipants_data() { TestInstall::addBackendRows(); }
    void editorStoresAndKeepsParticipants() {
        QFETCH(QString, backend);
        Window w(backend);
        w.open();
        // The service is found among the form's children by object name.
        auto* service = child<LedgerService>(w.form.get(), "LedgerService");
        RecordEditor& editor = *child<RecordEditor>(w.form.get(), "Panel2");
        QAbstractItemModel* model = child<DBGrid>(w.form.get(), "DBGrid2")->model();
        // Participants are read back through the service, not from the table, and then turned into
        // their written form.
        const auto stored = [&](qlonglong id) {
            return ParticipantRules::text(service->expense(id).participants);
        };
        // The highest id is the row added last.
        const auto newest = [&] {
            return w.install.scalar(QStringLiteral("select max(idon) from db")).toLongLong();
        };
        // The tooltip of the name column, column 1, for the row with the given id, found through
        // gridIds because the row order changes.
        const auto tooltip = [&](qlonglong id) {
            return model->data(model->index(int(gridIds(*w.form).indexOf(id)), 1), Qt::ToolTipRole)
                .toString();
        };
        BoxAnswerer answerer;

        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn7"), Qt::LeftButton);
        fillEditor(editor, QStringLiteral("张三"), QStringLiteral("30"), QStringLiteral("买菜"),
                   QString());
        SharesDialog* dialog = openShares(editor);
        // Two members are chosen, with shares of 2 and 1.
        chooseShares(*dialog, QStringLiteral("按份数"), {"张三=2", "王五=1"});
        pressOk(*dialog);
        // Before saving, the shares button's tooltip already sums up the choice.
        QCOMPARE(child<QPushButton>(&editor, "SharesButton")->toolTip(),
                 QStringLiteral("分摊：张三 2、王五 1"));
        QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
        // Exactly one box so far: the add's success.
        QCOMPARE(answerer.texts(), QStringList{QStringLiteral("新增成功！")});
        const qlonglong shared = newest();
        // The stored form and the grid's tooltip both give the shares.
        QCOMPARE(stored(shared), QStringLiteral("张三:2;王五:1"));
        QCOMPARE(tooltip(shared), QStringLiteral("分摊：张三 2、王五 1"));

        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn7"), Qt::LeftButton);
        // This expense is added without opening the dialog.
        fillEditor(editor, QStringLiteral("李四"), QStringLiteral("6"), QStringLiteral("买菜"),
                   QString());
        QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
        const qlonglong plain = newest();
        // No participants are stored, and the tooltip falls back to the name cell's own text; the
        // earlier row's tooltip is unchanged.
        QCOMPARE(stored(plain), QString());
        QCOMPARE(tooltip(plain), QStringLiteral("李四")); // the cell's own text
        QCOMPARE(tooltip(shared), QStringLiteral("分摊：张三 2、王五 1"));

        // A change of the remark alone keeps them.
        clickRow(*w.form, int(gridIds(*w.form).indexOf(shared)));
        // Changing only the remark leaves the stored participants as they were.
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn8"), Qt::LeftButton);
        child<QLineEdit>(&editor, "Edit5")->setText(QStringLiteral("改过"));
        QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
        QCOMPARE(answerer.texts().last(), QStringLiteral("修改成功！"));
        QCOMPARE(stored(shared), QStringLiteral("张三:2;王五:1"));

        // The dialog starts from the stored participants; a new choice replaces them.
        clickRow(*w.form, int(gridIds(*w.form).indexOf(shared)));
        // When opened again the dialog starts from what was stored: the shares mode, and 30 split
        // 2:1 as 20.00 and 10.00.
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn8"), Qt::LeftButton);
        dialog = openShares(editor);
        QCOMPARE(child<QComboBox>(dialog, "SharesMode")->currentText(), QStringLiteral("按份数"));
        QCOMPARE(child<QLabel>(dialog, "SharesLine")->text(),
                 QStringLiteral("各人应摊：张三 20.00、王五 10.00"));
        // One of the two members is swapped for another, and saving replaces the stored choice.
        chooseShares(*dialog, QStringLiteral("按份数"), {"张三=2", "李四=1"});
        pressOk(*dialog);
        QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
        QCOMPARE(stored(shared), QStringLiteral("张三:2;李四:1"));
        QCOMPARE(tooltip(shared), QStringLiteral("分摊：张三 2、李四 1"));

        // Nothing checked: everyone's again.
        clickRow(*w.form, int(gridIds(*w.form).indexOf(shared)));
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn8"), Qt::LeftButton);
        dialog = openShares(editor);
        // In the even mode with nothing checked, saving stores no participants, and the tooltip is
        // the name again.
        chooseShares(*dialog, QStringLiteral("平均"), {});
        pressOk(*dialog);
        QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
        QCOMPARE(stored(shared), QString());
        QCOMPARE(tooltip(shared), QStringLiteral("张三"));
        // Five boxes in all, two adds and three changes, so the dialog itself raised none.
        QCOMPARE(answerer.texts().size(), 5);
    }

    void gridColumnsMenuAndLists() {
        Window w(QStringLiteral("sqlite"));
        w.open();
        DBGrid* grid = child<DBGrid>(w.form.get(), "DBGrid2");
        // The column titles and widths are given by column index, starting with the id column.
        const QStringList titles{"序号", "姓名", "日期", "金额", "购买物品", "备注信息"};
        const QList<int> widths{41, 95, 145, 70, 128, 485};
        for (int c = 0; c < titles.size(); ++c) {
            QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
            QCOMPARE(grid->columnWidth(c), widths[c]);
        }
        QStringList entries;
        // Menu entries are listed as objectName=text, leaving out separators. Only the first seven
        // are checked, so entries after them are not constrained.
        for (QAction* action : child<QMenu>(w.form.get(), "PopupMenu1")->actions()) {
            if (!action->isSeparator())
                entries << action->objectName() + QLatin1Char('=') + action->text();
        }
        QCOMPARE(entries.mid(0, 7), (QStringList{"N3=复制", "N1=刷新", "N11=风格1", "N21=风格2",
                                                 "N31=风格3", "N41=风格4", "N2=关于"}));
        // The item list and its order.
        QComboBox* items = child<QComboBox>(w.form.get(), "ComboBox3");
        QStringList list;
        for (int i = 0; i < items->count(); ++i)
            list << items->itemText(i);
        QCOMPARE(list, (QStringList{"买菜", "买米和菜", "交房租", "交网费", "充电话费",
                                    "买生活用品", "其他"}));
        // 60 characters set by setText are cut to 50 in these three boxes, so the limit holds for
        // text set from code too.
        for (QLineEdit* edit : {child<QComboBox>(w.form.get(), "ComboBox1")->lineEdit(),
                                child<QComboBox>(w.form.get(), "ComboBox3")->lineEdit(),
                                child<QLineEdit>(w.form.get(), "Edit5")}) {
            edit->setText(QString(60, QLatin1Char('x')));
            QCOMPARE(edit->text(), QString(50, QLatin1Char('x')));
        }
        // The grid cannot be edited in place.
        QVERIFY(grid->editTriggers() == QAbstractItemView::NoEditTriggers);
    }

    void boxesHoldFiftyCharacters_data() {
        QTest::addColumn<QString>("box");
        // The boxes include ones outside the editor; they are found on the form.
        for (const char* box :
             {"ComboBox1", "ComboBox3", "Edit3", "Edit5", "ComboBox2", "ComboBox4", "Edit1"})
            QTest::newRow(box) << QString::fromLatin1(box);
    }
    void boxesHoldFiftyCharacters() {
        QFETCH(QString, box);
        Window w(QStringLiteral("sqlite"));
        w.open();
        QWidget* widget = w.form->findChild<QWidget*>(box);
        QVERIFY(widget);
        auto* combo = qobject_cast<QComboBox*>(widget);
        // A combo box is tested through its line edit, other widgets as line edits themselves.
        QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(widget);
        QVERIFY(edit);
        // The emoji is one character made of two UTF-16 units. The limit counts characters, so 49
        // letters plus the emoji make 50 characters, or 51 units.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units

        // 49 characters and an emoji are 50 characters, kept whole.
        commitText(edit, QString(49, QLatin1Char('a')) + emoji);
        QCOMPARE(edit->text(), QString(49, QLatin1Char('a')) + emoji);
        // One more is refused whole, never half of it.
        commitText(edit, emoji);
        // In a full box the next emoji is refused whole, and no lone half of it is inserted.
        QCOMPARE(edit->text(), QString(49, QLatin1Char('a')) + emoji);
        // A paste that runs past the end keeps what fits.
        edit->clear();
        commitText(edit, QString(48, QLatin1Char('b')));
        // 48 letters plus three emoji: two fit to reach 50 characters, and the third is dropped
        // whole.
        commitText(edit, emoji + emoji + emoji);
        QCOMPARE(edit->text(), QString(48, QLatin1Char('b')) + emoji + emoji);
        edit->clear();
        commitText(edit, QString(49, QLatin1Char('c')));
        // 49 letters plus two emoji: one fits.
        commitText(edit, emoji + emoji);
        QCOMPARE(edit->text(), QString(49, QLatin1Char('c')) + emoji);
        // Typed in the middle, the new text gives way, not the old.
        edit->setText(QString(50, QLatin1Char('d')));
        // The cursor at position 10 of a full box: the inserted "zz" is refused, and the text
        // already there stays.
        edit->setCursorPosition(10);
        commitText(edit, QStringLiteral("zz"));
        QCOMPARE(edit->text(), QString(50, QLatin1Char('d')));
    }

    void fullWidthTextIsStoredAsTyped_data() { TestInstall::addBackendRows(); }
    void fullWidthTextIsStoredAsTyped() {
        QFETCH(QString, backend);
        Window w(backend);
        w.open();
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        // Each value is 50 characters, its last one an emoji, and each is committed in one piece
        // through an input-method event.
        const QString name = QString(49, QLatin1Char('n')) + emoji;
        const QString item = QString(49, QLatin1Char('i')) + emoji;
        const QString remark = QString(49, QLatin1Char('r')) + emoji;
        RecordEditor& editor = *child<RecordEditor>(w.form.get(), "Panel2");
        QTest::mouseClick(child<QPushButton>(w.form.get(), "BitBtn7"), Qt::LeftButton);
        commitText(child<QComboBox>(&editor, "ComboBox1")->lineEdit(), name);
        // The amount is typed key by key so that it passes the amount field's key filter.
        QTest::keyClicks(child<QLineEdit>(&editor, "Edit3"), QStringLiteral("12.5"));
        commitText(child<QComboBox>(&editor, "ComboBox3")->lineEdit(), item);
        commitText(child<QLineEdit>(&editor, "Edit5"), remark);
        BoxAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
        QCOMPARE(answerer.only().text, QStringLiteral("新增成功！"));
        // The name, item and remark are stored exactly as entered.
        QCOMPARE(w.install.scalar(QStringLiteral("select name from db")).toString(), name);
        QCOMPARE(w.install.scalar(QStringLiteral("select something from db")).toString(), item);
        QCOMPARE(w.install.scalar(QStringLiteral("select info from db")).toString(), remark);

        // The name filter finds the row by the name as typed.
        child<QAction>(w.form.get(), "N1")->trigger();
        LedgerView& bar = *child<LedgerView>(w.form.get(), "Panel1");
        // The full name is committed into the bar's name box.
        commitText(child<QComboBox>(&bar, "ComboBox2")->lineEdit(), name);
        // BitBtn6 is hidden, so it is pressed with click() rather than with the mouse; pressing it
        // runs the name search.
        child<QPushButton>(&bar, "BitBtn6")->click();
        // The expected row takes its date from the editor's picker, the date the expense was added
        // with, formatted through TextRules::dateText; the amount appears as typed.
        QCOMPARE(
            gridRows(*w.form),
            QStringList{QStringLiteral("%1|%2|12.5|%3|%4")
                            .arg(name,
                                 TextRules::dateText(
                                     child<DateTimePicker>(&editor, "DateTimePicker1")->date()),
                                 item, remark)});
    }
};

// QTEST_MAIN creates the application and runs each private slot of TestLedger, once for each row
// its _data slot adds.
QTEST_MAIN(TestLedger)
#include "test_ledger.moc"
