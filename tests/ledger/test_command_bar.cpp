// The command bar's lower row of feature buttons, its keys, and what a
// screen reader and the Tab key find in the window.
#include "../settlement/SettlementWindow.h"

#include "app/DBGrid.h"
#include "app/MainWindow.h"
#include "history/LedgerChanges.h"
#include "ledger/ChangeNotice.h"
#include "ledger/FeatureRow.h"
#include "ledger/LedgerView.h"
#include "ledger/RecordEditor.h"
#include "statement/StatementPrinter.h"
#include "store/Dataset.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The feature buttons in their order.
const QList<const char*> featureButtons{"PlanButton",      "PeriodsButton",  "ChartsButton",
                                        "RecurringButton", "HistoryButton",  "ExportCsvButton",
                                        "ImportCsvButton", "StatementButton"};

// A settlement result as long as the centre writes them.
const QString longResult = QStringLiteral("张三 在 2026-03-01 00:00:00  至   2026-03-31 00:00:00 "
                                          "的总金额为: 402 元 ，张三 应得到  134元");

// The unlocked window, active as it is for a person at the keyboard.
struct Window : SettlementWindow {
    Window() : SettlementWindow(QStringLiteral("sqlite")) {}
    void open() {
        SettlementWindow::open();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    DBGrid* grid() { return find<DBGrid>("DBGrid2"); }
};

// The parts of the bar's lower row that show: the feature buttons, the notice
// and "更多…".
QList<QWidget*> lowerRow(LedgerView& bar) {
    QList<QWidget*> shown;
    for (QWidget* widget : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (widget->isVisible() && (qobject_cast<QToolButton*>(widget) ||
                                    widget->objectName() == QLatin1String("LedgerChangedNotice")))
            shown << widget;
    }
    return shown;
}

// Where the result line's text ends.
int resultTextEnd(LedgerView& bar) {
    auto* result = child<QLabel>(&bar, "Label9");
    return result->text().isEmpty()
               ? result->x()
               : result->x() + result->fontMetrics().horizontalAdvance(result->text());
}

// The lower row as it shows: every part inside the bar and whole, none over
// another or over the result line's text; empty when all is well.
QStringList rowProblems(LedgerView& bar) {
    QStringList problems;
    const QList<QWidget*> row = lowerRow(bar);
    const int textEnd = resultTextEnd(bar);
    for (QWidget* part : row) {
        const QRect at = part->geometry();
        if (!QRect(FeatureRow::margin, 0, bar.width() - 2 * FeatureRow::margin, bar.height())
                 .contains(at))
            problems << part->objectName() + QStringLiteral(" leaves the bar");
        if (at.right() >= FeatureRow::resultLeft && at.left() < textEnd)
            problems << part->objectName() + QStringLiteral(" covers the result line's text");
        if (auto* button = qobject_cast<QToolButton*>(part);
            button && at.width() < button->sizeHint().width())
            problems << part->objectName() + QStringLiteral(" is cut short");
        for (QWidget* other : row) {
            if (other != part && other->geometry().intersects(at))
                problems << part->objectName() + QStringLiteral(" covers ") + other->objectName();
        }
    }
    return problems;
}

// Answers the next file dialog by cancelling it; returns its title through `title`.
void cancelFileDialog(QString& title) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &title] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            dialog->reject();
            timer->deleteLater();
        }
    });
    timer->start();
    QTimer::singleShot(5000, timer, &QObject::deleteLater);
}

// The controls a person reaches in `root`: shown, and taking the focus by
// Tab or pressed; the parts inside a box, a picker or a grid belong to it.
QList<QWidget*> controls(QWidget* root) {
    QList<QWidget*> found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->window() != root->window())
            continue;
        bool inner = false;
        for (QWidget* up = widget->parentWidget(); up && up != root; up = up->parentWidget()) {
            if (qobject_cast<QComboBox*>(up) || qobject_cast<QAbstractSpinBox*>(up) ||
                qobject_cast<QAbstractScrollArea*>(up))
                inner = true;
        }
        if (!inner &&
            ((widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton*>(widget)))
            found << widget;
    }
    return found;
}

QString spokenName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

} // namespace

class TestCommandBar : public QObject {
    Q_OBJECT

private slots:
    // The row's layout from widths alone, at the window's real widths.
    void rowLayout_data() {
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("resultText");
        QTest::addColumn<int>("notice");
        QTest::addColumn<int>("folded");
        QTest::addColumn<int>("leftPart"); // buttons left of the result line
        QTest::addColumn<bool>("noticeWhole");
        QTest::newRow("no result line") << 1018 << 0 << 0 << 0 << 3 << true;
        QTest::newRow("a short result line") << 1018 << 60 << 0 << 0 << 3 << true;
        QTest::newRow("a long result line") << 1018 << 500 << 0 << 2 << 3 << true;
        QTest::newRow("the notice") << 1018 << 0 << 300 << 0 << 3 << true;
        QTest::newRow("a long notice, cut short") << 1018 << 0 << 900 << 0 << 3 << false;
        // Buttons fold before the notice is cut short.
        QTest::newRow("a result line and the notice, whole")
            << 1018 << 300 << 300 << 3 << 3 << true;
        QTest::newRow("a long result line and the notice") << 1018 << 500 << 300 << 3 << 3 << false;
        QTest::newRow("a result line past the bar's end") << 1018 << 1600 << 0 << 5 << 3 << true;
        QTest::newRow("... and the notice") << 1018 << 1600 << 300 << 8 << 0 << false;
        QTest::newRow("a narrow window") << 600 << 0 << 0 << 0 << 3 << true;
        QTest::newRow("a narrower one with the notice") << 480 << 0 << 300 << 4 << 3 << false;
        QTest::newRow("a window narrower than the left part") << 150 << 0 << 0 << 6 << 2 << true;
        QTest::newRow("... with the notice") << 150 << 0 << 300 << 8 << 0 << false;
    }
    void rowLayout() {
        QFETCH(int, bar);
        QFETCH(int, resultText);
        QFETCH(int, notice);
        QFETCH(int, folded);
        QFETCH(int, leftPart);
        QFETCH(bool, noticeWhole);
        // The texts' widths in the window's 12-pixel font.
        const QList<int> buttons{56, 32, 44, 56, 56, 66, 66, 80};
        const int more = 40;
        const FeatureRow::Placement placed =
            FeatureRow::arrange({bar, resultText, buttons, notice, more});
        QCOMPARE(placed.buttons.size(), buttons.size());

        QList<std::pair<QString, QRect>> parts;
        int foldedCount = 0;
        int leftCount = 0;
        for (int i = 0; i < buttons.size(); ++i) {
            const QRect at = placed.buttons[i];
            if (at.isEmpty()) {
                ++foldedCount;
                continue;
            }
            QVERIFY2(foldedCount == 0, "only the last buttons fold");
            QCOMPARE(at.width(), buttons[i]); // whole
            parts.append({QStringLiteral("button %1").arg(i), at});
            if (at.left() < FeatureRow::resultLeft)
                ++leftCount;
        }
        QCOMPARE(foldedCount, folded);
        QCOMPARE(leftCount, leftPart);
        QCOMPARE(!placed.more.isEmpty(), folded > 0);
        if (!placed.more.isEmpty()) {
            QCOMPARE(placed.more.width(), more);
            parts.append({QStringLiteral("更多…"), placed.more});
        }
        QCOMPARE(!placed.notice.isEmpty(), notice > 0);
        if (notice > 0) {
            QVERIFY(placed.notice.width() <= notice);
            QCOMPARE(placed.notice.width() == notice, noticeWhole);
            // Cut shorter only where the bar is narrower than its left part.
            if (bar > FeatureRow::resultLeft)
                QVERIFY(placed.notice.width() >= std::min(notice, FeatureRow::noticeLeast));
            parts.append({QStringLiteral("notice"), placed.notice});
        }

        // In order left to right: the left part's buttons, the notice, the
        // right part's buttons, "更多…" at the end; none over another or the
        // result line's text, all inside the bar.
        const int textEnd = FeatureRow::resultLeft + resultText;
        for (int i = 0; i < parts.size(); ++i) {
            const auto& [name, at] = parts[i];
            QVERIFY2(at.left() >= FeatureRow::margin && at.right() < bar - FeatureRow::margin,
                     qPrintable(name));
            QCOMPARE(at.top(), 42);
            QCOMPARE(at.height(), 20);
            QVERIFY2(at.right() < FeatureRow::resultLeft || at.left() >= textEnd,
                     qPrintable(name + QStringLiteral(" covers the result line's text")));
            for (int j = 0; j < parts.size(); ++j) {
                if (i != j)
                    QVERIFY2(!at.intersects(parts[j].second),
                             qPrintable(name + QStringLiteral(" covers ") + parts[j].first));
            }
        }
        QList<int> lefts;
        for (int i = 0; i < buttons.size(); ++i) {
            if (!placed.buttons[i].isEmpty())
                lefts << placed.buttons[i].left();
        }
        QVERIFY(std::is_sorted(lefts.begin(), lefts.end()));
        if (!placed.notice.isEmpty()) {
            for (int i = 0; i < buttons.size(); ++i) {
                const QRect at = placed.buttons[i];
                if (!at.isEmpty())
                    QVERIFY(i < leftCount ? at.right() < placed.notice.left()
                                          : at.left() > placed.notice.right());
            }
        }
        if (!placed.more.isEmpty()) {
            for (const auto& [name, at] : parts)
                QVERIFY2(at.right() <= placed.more.right(), qPrintable(name));
        }
        // The right part ends at the bar's right end.
        if (folded == 0 && leftPart < buttons.size())
            QCOMPARE(placed.buttons.back().right(), bar - FeatureRow::margin - 1);
    }

    // Each button is its menu entry's twin, and opens what the entry opens.
    void buttonsOpenWhatTheirEntriesOpen_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("opens"); // a window, "file: <title>" or "box: <title>"
        const auto row = [](const char* button, const char* entry, const char* opens) {
            QTest::newRow(button) << QString::fromLatin1(button) << QString::fromLatin1(entry)
                                  << QString::fromUtf8(opens);
        };
        row("PlanButton", "PlanEntry", "PlanWindow");
        row("PeriodsButton", "PeriodsEntry", "PeriodsWindow");
        row("ChartsButton", "ChartsEntry", "ChartsWindow");
        row("RecurringButton", "RecurringEntry", "RecurringWindow");
        row("HistoryButton", "HistoryEntry", "HistoryWindow");
        row("ExportCsvButton", "ExportCsvEntry", "file: 导出CSV");
        row("ImportCsvButton", "ImportCsvEntry", "file: 导入CSV");
        row("StatementButton", "StatementEntry", "box: 打印结算单");
    }
    void buttonsOpenWhatTheirEntriesOpen() {
        QFETCH(QString, button);
        QFETCH(QString, entry);
        QFETCH(QString, opens);
        Window w;
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-03-02"),
                             QStringLiteral("30"));
        w.open();
        auto* pressed = w.form->findChild<QToolButton*>(button);
        QVERIFY(pressed && pressed->isVisible());
        QAction* twin = pressed->defaultAction();
        QVERIFY(twin);
        QCOMPARE(twin->objectName(), entry);
        QVERIFY(child<QMenu>(w.form.get(), "PopupMenu1")->actions().contains(twin));
        QCOMPARE(pressed->text(), twin->text());

        BoxAnswerer answerer;
        answerer.answerNext(QStringLiteral("取消"));
        QString fileTitle;
        if (opens.startsWith(QLatin1String("file: ")))
            cancelFileDialog(fileTitle);
        QTest::mouseClick(pressed, Qt::LeftButton);
        if (opens.startsWith(QLatin1String("file: "))) {
            QTRY_COMPARE(fileTitle, opens.mid(6));
            QCOMPARE(answerer.texts(), QStringList()); // cancelled: nothing else asked
        } else if (opens.startsWith(QLatin1String("box: "))) {
            QTRY_COMPARE(answerer.boxes().size(), 1);
            QCOMPARE(answerer.only().title, opens.mid(5));
        } else {
            auto* window = w.form->findChild<QWidget*>(opens);
            QVERIFY(window && window->isVisible() && window->isWindow());
        }
        QCOMPARE(w.install.ledgerCount(), 1);
    }

    // A long result line, the notice, longer texts: the buttons without room
    // fold into "更多…", whose menu offers their entries; nothing in the row
    // covers another or the result line's text, and the bar's own
    // components stay where they are.
    void rowMakesRoom() {
        Window w;
        w.open();
        LedgerView& bar = w.bar();
        auto* more = child<QToolButton>(&bar, "MoreFeaturesButton");
        auto* result = child<QLabel>(&bar, "Label9");
        auto* notice = child<ChangeNotice>(&bar, "LedgerChangedNotice");
        QList<QToolButton*> buttons;
        for (const char* name : featureButtons)
            buttons << child<QToolButton>(&bar, name);
        const auto folded = [&] {
            QList<QAction*> entries;
            for (QToolButton* button : buttons) {
                if (!button->isVisible())
                    entries << button->defaultAction();
            }
            return entries;
        };

        // An empty result line leaves room for all of them.
        QCOMPARE(folded(), QList<QAction*>());
        QVERIFY(!more->isVisible());
        QCOMPARE(rowProblems(bar), QStringList());
        QVERIFY(buttons[0]->x() < FeatureRow::resultLeft);
        QCOMPARE(buttons.back()->geometry().right(), bar.width() - FeatureRow::margin - 1);
        // With room, the notice shows all it says, just left of the right part's buttons.
        LedgerChanges changes;
        changes.add({1, QStringLiteral("add"), QStringLiteral("lisi@laptop")});
        changes.add({2, QStringLiteral("change"), QStringLiteral("lisi@laptop")});
        notice->showChanges(changes);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("lisi@laptop 新增 1 条、修改 1 条 — 点击刷新"));
        QCOMPARE(notice->geometry().right() + 1 + FeatureRow::spacing, buttons[3]->x());
        QCOMPARE(folded(), QList<QAction*>());
        QCOMPARE(rowProblems(bar), QStringList());
        notice->clearChanges();
        QVERIFY(!notice->isVisible());

        bar.showResult(longResult);
        QVERIFY(!folded().isEmpty());
        QVERIFY(more->isVisible());
        QCOMPARE(more->menu()->actions(), folded());
        QCOMPARE(rowProblems(bar), QStringList());

        notice->showLost(QStringLiteral("服务器没有回答"));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->accessibleName(), QStringLiteral("无法连接账本，正在重试…"));
        QCOMPARE(more->menu()->actions(), folded());
        QCOMPARE(rowProblems(bar), QStringList());

        // The menu of "更多…" offers the folded entries.
        QString opened;
        QTimer::singleShot(100, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            opened = menu->actions().back()->objectName();
            menu->close();
        });
        QTest::mouseClick(more, Qt::LeftButton);
        QTRY_COMPARE(opened, folded().back()->objectName());

        // The result line's text set by itself, and longer texts, as another
        // language has: placed anew once the events are through.
        result->setText(QString());
        QTRY_COMPARE(folded(), QList<QAction*>());
        for (QToolButton* button : buttons)
            button->defaultAction()->setText(button->defaultAction()->text() +
                                             QStringLiteral(" (longer in English)"));
        QTRY_VERIFY(!folded().isEmpty());
        QCOMPARE(rowProblems(bar), QStringList());
        // A larger font.
        const qsizetype foldedBefore = folded().size();
        bar.setStyleSheet(QStringLiteral("QToolButton { font-size: 18px; }"));
        QTRY_VERIFY(folded().size() > foldedBefore);
        QCOMPARE(rowProblems(bar), QStringList());
        notice->showBack();
        QVERIFY(!notice->isVisible());
        QCOMPARE(rowProblems(bar), QStringList());

        // A narrow window.
        w.form->resize(560, 517);
        QTRY_COMPARE(bar.width(), 560);
        QCOMPARE(rowProblems(bar), QStringList());
        QVERIFY(more->isVisible());

        // The bar's own components did not move.
        QCOMPARE(result->geometry(), QRect(208, 40, 1608, 17));
        QCOMPARE(child<QWidget>(&bar, "BitBtn7")->geometry(), QRect(16, 12, 65, 20));
        QCOMPARE(child<QWidget>(&bar, "BitBtn4")->geometry(), QRect(942, 11, 57, 20));
    }

    // F5 shows the rows again, as 刷新 does: a row added behind the grid's back appears.
    void f5Refreshes() {
        Window w;
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-03-02"),
                             QStringLiteral("30"));
        w.open();
        QCOMPARE(w.grid()->model()->rowCount(), 1);
        QCOMPARE(child<QAction>(w.form.get(), "N1")->shortcut(), QKeySequence(Qt::Key_F5));
        w.install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-03-03"),
                             QStringLiteral("12"));
        QCOMPARE(w.grid()->model()->rowCount(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(w.grid()->model()->rowCount(), 2);
    }

    // Ctrl+N opens the editor to add, as "增加" does; Ctrl+F takes the keyboard
    // to the name filter, its text selected to type over; Ctrl+P prints the
    // statement of the filter's days, as "打印结算单…" does.
    void ctrlKeys() {
        Window w;
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-03-02"),
                             QStringLiteral("30"));
        w.open();
        LedgerView& bar = w.bar();
        auto* editor = child<RecordEditor>(w.form.get(), "Panel2");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->mode(), RecordEditor::Adding);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ComboBox1"));
        QTest::mouseClick(child<QPushButton>(editor, "Button2"), Qt::LeftButton);

        auto* names = child<QComboBox>(&bar, "ComboBox2");
        names->setCurrentText(QStringLiteral("张三"));
        w.grid()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), names);
        QCOMPARE(names->lineEdit()->selectedText(), QStringLiteral("张三"));

        auto* printer = child<StatementPrinter>(w.form.get(), "StatementPrinter");
        QStringList printed;
        printer->output = [&](const PrintedStatement& statement) { printed << statement.range; };
        QCOMPARE(child<QAction>(w.form.get(), "StatementEntry")->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_P));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(printed.size(), 1);
        QVERIFY2(printed[0].startsWith(QStringLiteral("2010-01-01 至 ")), qPrintable(printed[0]));
    }

    // Delete on the grid asks what "删除" asks, and does what the answer
    // says; on another control it deletes no record.
    void deleteKeyAsksAsTheButtonDoes_data() {
        QTest::addColumn<QString>("pressed"); // a button clicked, or where Delete is pressed
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("left");
        const QString question = QStringLiteral("你确定要删除李四的记录吗？");
        const QString done = QStringLiteral("删除记录成功!");
        QTest::newRow("删除, No") << "BitBtn9"
                                  << "&No" << QStringList{question} << 2;
        QTest::newRow("Delete, No") << "DBGrid2"
                                    << "&No" << QStringList{question} << 2;
        QTest::newRow("删除, Yes") << "BitBtn9"
                                   << "&Yes" << QStringList{question, done} << 1;
        QTest::newRow("Delete, Yes") << "DBGrid2"
                                     << "&Yes" << QStringList{question, done} << 1;
        QTest::newRow("Delete on 增加") << "BitBtn7"
                                        << "&Yes" << QStringList() << 2;
        QTest::newRow("Delete on the member list") << "DBGrid1"
                                                   << "&Yes" << QStringList() << 2;
    }
    void deleteKeyAsksAsTheButtonDoes() {
        QFETCH(QString, pressed);
        QFETCH(QString, answer);
        QFETCH(QStringList, boxes);
        QFETCH(int, left);
        Window w;
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-03-02"),
                             QStringLiteral("30"));
        w.install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-03-03"),
                             QStringLiteral("12"));
        w.open();
        DBGrid* grid = w.grid();
        // The newest first: 李四's row on top.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 1)).center());
        QCOMPARE(QApplication::focusWidget(), grid);
        if (pressed == QLatin1String("DBGrid1"))
            child<QPushButton>(w.form.get(), "Button7")->click(); // 设置成员 shows it
        auto* target = w.form->findChild<QWidget*>(pressed);
        BoxAnswerer answerer;
        answerer.answerNext(answer);
        if (pressed == QLatin1String("BitBtn9")) {
            QTest::mouseClick(target, Qt::LeftButton);
        } else {
            target->setFocus();
            QCOMPARE(QApplication::focusWidget(), target);
            QTest::keyClick(target, Qt::Key_Delete);
        }
        QCOMPARE(answerer.texts(), boxes);
        if (!boxes.isEmpty()) {
            const BoxAnswerer::Box asked = answerer.boxes().front();
            QCOMPARE(asked.title, QStringLiteral("Confirm"));
            QCOMPARE(asked.icon, QMessageBox::Question);
        }
        QCOMPARE(w.install.ledgerCount(), left);
        QCOMPARE(w.grid()->model()->rowCount(), left);
        QCOMPARE(w.install.scalar(QStringLiteral("select count(*) from xmb")).toInt(), 3);
    }

    // Behind the gate no key does anything: nothing read, opened, asked,
    // printed, or given the focus.
    void keysDoNothingBeforeTheGate_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+N") << int(Qt::Key_N) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << int(Qt::ControlModifier);
        QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier);
    }
    void keysDoNothingBeforeTheGate() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TestInstall install;
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-03-02"),
                           QStringLiteral("30"));
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* printer = child<StatementPrinter>(&form, "StatementPrinter");
        int printed = 0;
        printer->output = [&](const PrintedStatement&) { ++printed; };
        BoxAnswerer answerer;
        auto* codeBox = child<QLineEdit>(&form, "Edit6");
        QCOMPARE(QApplication::focusWidget(), codeBox);
        QTest::keyClick(codeBox, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::qWait(200);
        QCOMPARE(QApplication::focusWidget(), codeBox);
        QVERIFY(!child<Dataset>(&form, "ADOQuery1")->isOpen());
        QVERIFY(child<QFrame>(&form, "Panel2")->isHidden());
        QCOMPARE(printed, 0);
        QCOMPARE(answerer.texts(), QStringList());
        QCOMPARE(install.ledgerCount(), 1);
        QVERIFY(!form.isUnlocked());
    }

    // Every control a person reaches has a name a screen reader says: its
    // text, or what it is for where it shows none.
    void everyControlHasAName_data() {
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("at the gate") << false;
        QTest::newRow("unlocked, every panel open") << true;
    }
    void everyControlHasAName() {
        QFETCH(bool, unlocked);
        Window w;
        w.form = std::make_unique<MainWindow>();
        w.form->show();
        if (unlocked) {
            unlock(*w.form);
            for (const char* panel : {"Panel2", "Panel3", "Panel4", "Panel5"})
                child<QWidget>(w.form.get(), panel)->show();
            w.bar().showResult(longResult); // "更多…" shows
            child<ChangeNotice>(w.form.get(), "LedgerChangedNotice")
                ->showLost(QStringLiteral("服务器没有回答"));
        }
        const QList<QWidget*> found = controls(w.form.get());
        // The gate's three, or every panel's (the walk misses none of them).
        QVERIFY(found.size() >= (unlocked ? 45 : 3));
        QStringList unnamed;
        for (QWidget* control : found) {
            if (spokenName(control).trimmed().isEmpty())
                unnamed << control->objectName();
        }
        QCOMPARE(unnamed, QStringList());
        if (!unlocked) {
            QCOMPARE(spokenName(child<QWidget>(w.form.get(), "Edit6")), QStringLiteral("授权密码"));
            return;
        }
        const QList<std::pair<const char*, QString>> names{
            {"ComboBox2", QStringLiteral("姓名")},
            {"DateTimePicker2", QStringLiteral("开始日期")},
            {"DateTimePicker3", QStringLiteral("结束日期")},
            {"DBGrid2", QStringLiteral("账本")},
            {"BitBtn7", QStringLiteral("增加")},
            {"PlanButton", QStringLiteral("结算方案")},
            {"ExportCsvButton", QStringLiteral("导出CSV…")},
            {"MoreFeaturesButton", QStringLiteral("更多…")},
            {"LedgerChangedNotice", QStringLiteral("无法连接账本，正在重试…")},
            {"Edit3", QStringLiteral("金额")},
        };
        for (const auto& [name, spoken] : names)
            QCOMPARE(spokenName(child<QWidget>(w.form.get(), name)), spoken);
    }

    // Tab goes from the grid through the bar's upper row, left to right, and
    // then through its lower row, left to right, whatever the row shows.
    void tabFollowsTheLayout_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("notice");
        QTest::newRow("every button") << QString() << false;
        QTest::newRow("the notice and 更多…") << longResult << true;
    }
    void tabFollowsTheLayout() {
        QFETCH(QString, result);
        QFETCH(bool, notice);
        Window w;
        w.open();
        LedgerView& bar = w.bar();
        bar.showResult(result);
        if (notice)
            child<ChangeNotice>(&bar, "LedgerChangedNotice")->showLost(QStringLiteral("断开"));
        QList<QWidget*> shown = controls(&bar);
        std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) {
            const bool lowerA = a->y() > 36;
            const bool lowerB = b->y() > 36;
            return lowerA != lowerB ? lowerB : a->x() < b->x();
        });
        QStringList expected{QStringLiteral("DBGrid2")};
        for (QWidget* control : shown)
            expected << control->objectName();
        QVERIFY(expected.contains(QStringLiteral("LedgerChangedNotice")) == notice);

        w.grid()->setFocus(Qt::TabFocusReason);
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (int i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
    }
};

QTEST_MAIN(TestCommandBar)
#include "test_command_bar.moc"
