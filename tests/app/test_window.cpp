/*
 * Runs MainWindow through its real construction against a fresh TestInstall, many tests once for
 * each backend in TestInstall::backends. The tests cover the code gate and its delays, what stays
 * shut while locked, the reasons start-up ends, layout, placement and stacking, keyboard handling,
 * captions and error texts. Widgets are found by their object names. A BoxAnswerer collects the
 * message boxes, which the tests compare by text, title, icon and width. build turns a
 * StartupError from the constructor into a null window, so failing start-ups can be checked.
 */
#include "BoxAnswerer.h"
#include "TestInstall.h"
#include "Unlock.h"

#include "Find.h"
#include "app/Application.h"
#include "app/Branding.h"
#include "app/DBGrid.h"
#include "app/DateTimePicker.h"
#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "app/StartupError.h"
#include "app/WindowPlacement.h"
#include "ledger/LedgerView.h"
#include "ledger/RecordEditor.h"
#include "settlement/SettlementCentre.h"
#include "store/DataSource.h"
#include "store/Dataset.h"
#include "core/InstallFolder.h"
#include "core/PasswordHash.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Presses a button every way a program can besides the mouse: click(), the
// signal itself, and the accessibility press an assistive tool would use.
void pressFromCode(QPushButton* button) {
    // click() does nothing on a disabled button. Emitting clicked reaches the connected handlers
    // anyway, so they must refuse on their own.
    button->click();
    emit button->clicked(false);
    // With no accessible interface for the button, only the first two presses are tried.
    if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button)) {
        if (QAccessibleActionInterface* actions = accessible->actionInterface())
            actions->doAction(QAccessibleActionInterface::pressAction());
    }
}

// A clock for the gate's delays that moves only when the test moves it.
struct GateClock {
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    void attach(MainWindow& form) {
        // The lockout belongs to one window, so a rebuilt window needs the clock attached again.
        form.gateLockout().setClock([this] { return now; });
    }
};

// Builds the window; returns the start-up error instead when there is one.
std::unique_ptr<MainWindow> build(std::optional<StartupError>* failure = nullptr) {
    try {
        return std::make_unique<MainWindow>();
    } catch (const StartupError& error) {
        // Only a StartupError is caught; the error is copied out when the caller asks for it. Any
        // other exception goes on to the test.
        if (failure)
            failure->emplace(error);
    }
    return nullptr;
}

// The caption a window manager shows for a title. Qt's window-system plugins
// append " — " and the application's display name to every title that does
// not already end in it, whenever the program has set a display name; unset,
// the display name follows the application name.
QString shownCaption(const QString& title) {
    // The display name can't be read directly as "set or unset": unset, it follows the application
    // name. So the name is changed for a moment. If the display name changes with it, it was never
    // set.
    const QString name = QGuiApplication::applicationName();
    QGuiApplication::setApplicationName(name + QStringLiteral("-probe"));
    const QString displayName = QGuiApplication::applicationDisplayName();
    const bool displayNameSet = displayName != QGuiApplication::applicationName();
    // The real name is restored before either return, so the probe leaves no trace.
    QGuiApplication::setApplicationName(name);
    if (!displayNameSet || title.endsWith(displayName))
        return title;
    // For example, with a display name "D" set, a title "T" is shown as "T — D", and a title
    // already ending in "D" is shown unchanged.
    return title + QStringLiteral(" \u2014 ") + displayName;
}

} // namespace

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    // Every row runs once per backend. "code with a blank" shows that a trailing space is not
    // trimmed, and typing text shaped like a stored hash opens nothing. An empty box text means no
    // box is expected.
    void gate_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("opens");
        for (const QString& backend : TestInstall::backends()) {
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(
                           qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                       << backend;
            };
            row("empty code") << QString() << QStringLiteral("请输入授权码！") << false;
            row("wrong code") << QStringLiteral("4321") << QStringLiteral("授权码错误！") << false;
            row("code with a blank")
                << QStringLiteral("1234 ") << QStringLiteral("授权码错误！") << false;
            row("the hash itself")
                << QStringLiteral("$argon2id$") << QStringLiteral("授权码错误！") << false;
            row("right code") << QStringLiteral("1234") << QString() << true;
        }
    }
    void gate() {
        QFETCH(QString, backend);
        QFETCH(QString, typed);
        QFETCH(QString, box);
        QFETCH(bool, opens);
        TestInstall install(backend);
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-12-01"),
                           QStringLiteral("5"));
        // The window is built and shown before the answerer exists; only the attempt is checked.
        auto form = build();
        QVERIFY(form);
        form->show();
        // The grid and the command bar stay hidden until the code is right.
        QVERIFY(child<DBGrid>(form.get(), "DBGrid2")->isHidden());
        QVERIFY(child<QFrame>(form.get(), "Panel1")->isHidden());
        BoxAnswerer answerer;
        typeCodeAndConfirm(*form, typed);
        QCOMPARE(form->isUnlocked(), opens);
        QCOMPARE(child<DBGrid>(form.get(), "DBGrid2")->isVisible(), opens);
        QCOMPARE(child<QFrame>(form.get(), "Panel1")->isVisible(), opens);
        if (opens) {
            QVERIFY(answerer.boxes().isEmpty());
            QVERIFY(child<QPushButton>(form.get(), "BitBtn8")->isVisible());
            QVERIFY(child<QPushButton>(form.get(), "BitBtn9")->isVisible());
            // The code box is emptied after a right code.
            QVERIFY(child<QLineEdit>(form.get(), "Edit6")->text().isEmpty());
        } else {
            const BoxAnswerer::Box seen = answerer.only();
            QCOMPARE(seen.text, box);
            QCOMPARE(seen.title, QStringLiteral("Quillmere"));
            QCOMPARE(seen.icon, QMessageBox::NoIcon);
            QCOMPARE(child<QLineEdit>(form.get(), "Edit6")->text(), typed); // kept for another try
        }
        // The stored code never reaches the screen.
        QVERIFY(child<QLineEdit>(form.get(), "Edit2")->text().isEmpty());
    }

    // Return in the code box confirms like OK. "12" is wrong and stays in the box, so typing "34"
    // after it makes "1234", the right code, which keypad Enter confirms. The one box seen is the
    // first attempt's.
    void enterActsAsOk() {
        TestInstall install;
        auto form = build();
        form->show();
        BoxAnswerer answerer;
        QTest::keyClicks(child<QLineEdit>(form.get(), "Edit6"), QStringLiteral("12"));
        QTest::keyClick(child<QLineEdit>(form.get(), "Edit6"), Qt::Key_Return);
        QCOMPARE(answerer.only().text, QStringLiteral("授权码错误！"));
        QTest::keyClicks(child<QLineEdit>(form.get(), "Edit6"), QStringLiteral("34"));
        QTest::keyClick(child<QLineEdit>(form.get(), "Edit6"), Qt::Key_Enter);
        QVERIFY(form->isUnlocked());
        QCOMPARE(answerer.boxes().size(), 1);
    }

    void everyAttemptRereadsTheStoredCode_data() { TestInstall::addBackendRows(); }
    // After "5678" fails, the stored hash is changed underneath the open window. OK then accepts
    // the same kept text, so the stored code is read again on every attempt.
    void everyAttemptRereadsTheStoredCode() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        auto form = build();
        BoxAnswerer answerer;
        typeCodeAndConfirm(*form, QStringLiteral("5678"));
        QVERIFY(!form->isUnlocked());
        install.exec(QStringLiteral("update mima set mima = ?"),
                     {PasswordHash::hash(QStringLiteral("5678"))});
        QTest::mouseClick(child<QPushButton>(form.get(), "Button22"), Qt::LeftButton);
        QVERIFY(form->isUnlocked());
    }

    // A stored code that is no hash is compared as typed: the whole code opens the gate, but one
    // digit short does not.
    void storedCodes_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        for (const QString& backend : TestInstall::backends()) {
            QTest::newRow(qPrintable(backend + QStringLiteral(": plain code of an older ledger")))
                << backend << QVariant(QStringLiteral("2468")) << QStringLiteral("2468") << true;
            QTest::newRow(qPrintable(backend + QStringLiteral(": plain code, wrong")))
                << backend << QVariant(QStringLiteral("2468")) << QStringLiteral("246") << false;
            // A ledger without the password row does not start: see
            // incompleteLedgerEndsStartUp.
        }
    }
    void storedCodes() {
        QFETCH(QString, backend);
        QFETCH(QVariant, stored);
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        TestInstall install(backend);
        // A new ledger keeps a hash, never the code itself.
        QVERIFY(PasswordHash::isHash(
            install.scalar(QStringLiteral("select mima from mima")).toString()));
        // Replaces the fresh install's hash with the row's stored value.
        install.exec(QStringLiteral("update mima set mima = ?"), {stored});
        auto form = build();
        BoxAnswerer answerer;
        typeCodeAndConfirm(*form, typed);
        QCOMPARE(form->isUnlocked(), opens);
        if (!opens)
            QCOMPARE(answerer.only().text, QStringLiteral("授权码错误！"));
    }

    void unlockedLedgerListsNewestFirst_data() { TestInstall::addBackendRows(); }
    // Three expenses added in order get rising ids. Row 0 must hold the last id and row 2 the
    // first, with the name in column 1 and row 0 current.
    void unlockedLedgerListsNewestFirst() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        const qlonglong first = install.addExpense(
            QStringLiteral("张三"), QStringLiteral("2026-12-01"), QStringLiteral("5"));
        install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-12-02"),
                           QStringLiteral("6"));
        const qlonglong last = install.addExpense(
            QStringLiteral("王五"), QStringLiteral("2026-12-03"), QStringLiteral("7"));
        auto form = build();
        form->show();
        unlock(*form);
        // Panel6 holds the code gate and is hidden once the gate opens.
        QVERIFY(child<QFrame>(form.get(), "Panel6")->isHidden());
        QAbstractItemModel* model = child<DBGrid>(form.get(), "DBGrid2")->model();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->data(model->index(0, 0)).toLongLong(), last);
        QCOMPARE(model->data(model->index(2, 0)).toLongLong(), first);
        QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("王五"));
        QCOMPARE(child<DBGrid>(form.get(), "DBGrid2")->currentIndex().row(), 0);
    }

    // Behind the gate nothing can be reached: every control outside it is
    // disabled, and its handlers refuse to act however they are invoked.
    // No ledger row is read before the code.
    void lockedGateShutsEverythingOutsideIt_data() { TestInstall::addBackendRows(); }
    void lockedGateShutsEverythingOutsideIt() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-12-01"),
                           QStringLiteral("5"));
        auto form = build();
        QVERIFY(form);
        form->show();
        BoxAnswerer answerer;
        // ADOQuery1 is the ledger's dataset: not even opened before the code.
        QVERIFY(!child<Dataset>(form.get(), "ADOQuery1")->isOpen());
        QCOMPARE(child<Dataset>(form.get(), "ADOQuery1")->fetchedRowCount(), 0);

        // Every enabled widget outside the gate panel is named, so a failure lists exactly which
        // controls were left open.
        QStringList enabled;
        for (QWidget* widget : form->centralWidget()->findChildren<QWidget*>()) {
            if (widget != child<QFrame>(form.get(), "Panel6") &&
                !child<QFrame>(form.get(), "Panel6")->isAncestorOf(widget) && widget->isEnabled())
                enabled << widget->objectName();
        }
        QCOMPARE(enabled, QStringList());
        for (QAction* action : child<QMenu>(form.get(), "PopupMenu1")->actions())
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));

        LedgerView& bar = *child<LedgerView>(form.get(), "Panel1");
        QFrame& members = *child<QFrame>(form.get(), "Panel4");
        // The member fields are filled so that any handler that did run would have input to write.
        child<QLineEdit>(&members, "Edit1")->setText(QStringLiteral("闯入者"));
        child<QLineEdit>(&members, "Edit2")->setText(QStringLiteral("9999"));
        // Each command button of the bar, the form and the member panel is pressed every way
        // pressFromCode knows, including the direct signal that disabling does not stop.
        for (QPushButton* button :
             {child<QPushButton>(&bar, "BitBtn7"), child<QPushButton>(&bar, "BitBtn8"),
              child<QPushButton>(&bar, "BitBtn9"), child<QPushButton>(&bar, "BitBtn6"),
              child<QPushButton>(&bar, "BitBtn4"), child<QPushButton>(&bar, "Button3"),
              child<QPushButton>(&bar, "Button6"), child<QPushButton>(&bar, "Button7"),
              child<QPushButton>(form.get(), "Button12"),
              child<QPushButton>(form.get(), "Button14"),
              child<QPushButton>(form.get(), "Button15"), child<QPushButton>(&members, "Button8"),
              child<QPushButton>(&members, "Button9"), child<QPushButton>(&members, "Button21")})
            pressFromCode(button);
        for (QAction* action : child<QMenu>(bar.window(), "PopupMenu1")->actions())
            action->trigger();

        // Proof that no handler acted: the panels are hidden, both datasets closed, no box shown,
        // and the tables hold what the install made (one ledger row, an empty archive, three
        // members, the code "1234").
        QVERIFY(child<QFrame>(form.get(), "Panel2")->isHidden());
        QVERIFY(child<QFrame>(form.get(), "Panel3")->isHidden());
        QVERIFY(members.isHidden());
        QVERIFY(child<QFrame>(form.get(), "Panel5")->isHidden());
        QVERIFY(!child<Dataset>(form.get(), "ADOQuery1")->isOpen());
        QVERIFY(!child<Dataset>(form.get(), "ADOQuery2")->isOpen());
        QCOMPARE(answerer.texts(), QStringList());
        QCOMPARE(install.ledgerCount(), 1);
        QCOMPARE(install.archiveCount(), 0);
        QCOMPARE(install.scalar(QStringLiteral("select count(*) from xmb")).toInt(), 3);
        QVERIFY(PasswordHash::matches(
            install.scalar(QStringLiteral("select mima from mima")).toString(),
            QStringLiteral("1234")));

        // Once open, everything answers again; a control its panel disabled
        // for its own reasons stays disabled.
        unlock(*form);
        // Unlocking enables again what locking disabled, but Button17 keeps the disabled state its
        // own panel gave it.
        QVERIFY(child<QPushButton>(&bar, "Button7")->isEnabled());
        QVERIFY(child<QFrame>(form.get(), "Panel2")->isEnabled());
        QVERIFY(
            !child<QPushButton>(form.get(), "Button17")->isEnabled()); // "结算" waits for a split
        for (QAction* action : child<QMenu>(bar.window(), "PopupMenu1")->actions())
            QVERIFY2(action->isEnabled(), qPrintable(action->text()));
        // Opening the member panel reads the ledger, so ADOQuery1 now holds its one row.
        child<QPushButton>(&bar, "Button7")->click();
        QVERIFY(members.isVisible());
        QCOMPARE(child<Dataset>(form.get(), "ADOQuery1")->fetchedRowCount(), 1);
    }

    // After three wrong codes in a row the gate checks no code for a while,
    // the right one included, and a restart does not clear the count.
    void wrongCodesDelayTheGate() {
        // Three wrong codes give three boxes. The right code then meets a 1 s wait, is not checked
        // and stays in the box. After 1000 ms, "4444" is the fourth wrong code and earns 2 s, so
        // "1234" straight after meets a 2 s wait. That gives the six box texts below in order.
        TestInstall install;
        GateClock clock;
        auto form = build();
        clock.attach(*form);
        form->show();
        BoxAnswerer answerer;
        const QString wrong = QStringLiteral("授权码错误！");
        for (const char* code : {"1111", "2222", "3333"})
            typeCodeAndConfirm(*form, QString::fromLatin1(code));
        typeCodeAndConfirm(*form, QStringLiteral("1234"));
        QVERIFY(!form->isUnlocked());
        QCOMPARE(child<QLineEdit>(form.get(), "Edit6")->text(),
                 QStringLiteral("1234")); // kept for another try
        clock.now = clock.now.addMSecs(1000);
        typeCodeAndConfirm(*form, QStringLiteral("4444"));
        typeCodeAndConfirm(*form, QStringLiteral("1234"));
        QCOMPARE(answerer.texts(),
                 (QStringList{wrong, wrong, wrong, QStringLiteral("请等待1秒后再试"), wrong,
                              QStringLiteral("请等待2秒后再试")}));
        // The state file is kept in the install folder and must be the owner's alone.
        const QString stateFile = InstallFolder::lockoutFile();
        QCOMPARE(QFile::permissions(stateFile) & QFile::Permissions(0x7077),
                 QFile::ReadOwner | QFile::WriteOwner);

        // Destroying the window stands for a restart. The new one reads a count of four from the
        // file and its clock still reads the same instant, so the right code meets the same 2 s
        // wait.
        form.reset();
        answerer.clear();
        form = build();
        clock.attach(*form);
        form->show();
        typeCodeAndConfirm(*form, QStringLiteral("1234"));
        QCOMPARE(answerer.texts(), QStringList{QStringLiteral("请等待2秒后再试")});
        // Once 2000 ms have passed the code is checked and accepted, and the count and the file
        // are cleared.
        clock.now = clock.now.addMSecs(2000);
        unlock(*form);
        QCOMPARE(form->gateLockout().wrongInARow(), 0);
        QFile state(stateFile);
        QVERIFY(state.open(QIODevice::ReadOnly));
        QCOMPARE(state.readAll(), QByteArray("wrong=0\n"));
    }

    // All three name boxes are filled from the member table's three names in order, with none
    // chosen.
    void nameBoxesAreFilledAtStart() {
        TestInstall install;
        auto form = build();
        for (QComboBox* box :
             {child<QComboBox>(form.get(), "ComboBox2"), child<QComboBox>(form.get(), "ComboBox1"),
              child<QComboBox>(form.get(), "ComboBox4")}) {
            QCOMPARE(box->count(), 3);
            QCOMPARE(box->itemText(0), QStringLiteral("张三"));
            QCOMPARE(box->itemText(2), QStringLiteral("王五"));
            QVERIFY(box->currentText().isEmpty());
        }
    }

    // Before the first show, DateTimePicker5 still holds its designed date. Showing moves pickers
    // 1, 3 and 5 to today with their own times of day (5 keeps 15:11:00.606), while picker 2 keeps
    // its designed value.
    void firstShowSetsPickersToTodayKeepingTheirTime() {
        TestInstall install;
        auto form = build();
        QCOMPARE(child<DateTimePicker>(form.get(), "DateTimePicker5")->value().date(),
                 QDate(2020, 12, 30));
        form->show();
        const QDate today = QDate::currentDate();
        QCOMPARE(child<DateTimePicker>(form.get(), "DateTimePicker1")->value(),
                 QDateTime(today, QTime(0, 0)));
        QCOMPARE(child<DateTimePicker>(form.get(), "DateTimePicker3")->value(),
                 QDateTime(today, QTime(0, 0)));
        QCOMPARE(child<DateTimePicker>(form.get(), "DateTimePicker5")->value(),
                 QDateTime(today, QTime(15, 11, 0, 606)));
        QCOMPARE(child<DateTimePicker>(form.get(), "DateTimePicker2")->value(),
                 QDateTime(QDate(2010, 1, 1), QTime(0, 0)));
    }

    // The install-folder variable is pointed at a folder that does not exist. Construction then
    // throws after showing one warning box itself, marked alreadyShown.
    void missingInstallFolderStopsBeforeAnythingOpens() {
        TestInstall install;
        qputenv("FERNCASK_HOME", QByteArray("/nonexistent/ferncask-for-test"));
        BoxAnswerer answerer;
        std::optional<StartupError> failure;
        auto form = build(&failure);
        QVERIFY(!form);
        QVERIFY(failure.has_value());
        QVERIFY(failure->alreadyShown());
        const BoxAnswerer::Box box = answerer.only();
        QCOMPARE(box.title, QStringLiteral("警告!!!"));
        QCOMPARE(box.text,
                 QStringLiteral("警告:本软件安装目录必须是c:"
                                "\\ferncask\\目录下，否则不能正常运行！请重新安装本软件！"));
        QCOMPARE(box.icon, QMessageBox::Warning);
    }

    // A ledger that lacks what the window needs ends start-up with a message
    // that names the remedy, before any row of it is read.
    void incompleteLedgerEndsStartUp_data() {
        // %1 in each message is filled with DataSource::resolve().describe(). The two rows about
        // the file itself exist only for SQLite, whose ledger is a file.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message"); // %1: the data source's description
        for (const QString& backend : TestInstall::backends()) {
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(
                           qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                       << backend;
            };
            row("no ledger table")
                << QStringLiteral("drop table db")
                << QStringLiteral("%1: table db is missing; run quillmere-setup to add it");
            row("no password table")
                << QStringLiteral("drop table mima")
                << QStringLiteral("%1: table mima is missing; run quillmere-setup to add it");
            row("no password row") << QStringLiteral("delete from mima")
                                   << QStringLiteral("%1: the password table holds no row; run "
                                                     "quillmere-setup to add one");
        }
        QTest::newRow("sqlite: empty ledger file")
            << QStringLiteral("sqlite") << QStringLiteral("empty file")
            << QStringLiteral("%1 is empty (0 bytes) and holds no ledger; run quillmere-setup to "
                              "make it");
        QTest::newRow("sqlite: no ledger file")
            << QStringLiteral("sqlite") << QStringLiteral("no file")
            << QStringLiteral("%1 does not exist; run quillmere-setup to make it");
    }
    void incompleteLedgerEndsStartUp() {
        QFETCH(QString, backend);
        QFETCH(QString, damage);
        QFETCH(QString, message);
        TestInstall install(backend);
        const QString file = InstallFolder::ledgerFile();
        // For file damage the ledger file is removed, and for "empty file" made again with zero
        // bytes.
        if (damage == QLatin1String("empty file") || damage == QLatin1String("no file")) {
            install.reconnect();
            QVERIFY(QFile::remove(file));
            if (damage == QLatin1String("empty file"))
                QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        } else {
            // Any other damage is a statement run on the ledger: a dropped table or the password
            // row deleted.
            install.exec(damage);
        }
        BoxAnswerer answerer;
        std::optional<StartupError> failure;
        QVERIFY(!build(&failure));
        QVERIFY(failure.has_value());
        QVERIFY(!failure->alreadyShown());
        QCOMPARE(failure->message(), message.arg(DataSource::resolve().describe()));
        QVERIFY(answerer.boxes().isEmpty()); // the program entry shows it
        // Nothing was written into the file in place of a ledger.
        if (damage == QLatin1String("empty file"))
            QCOMPARE(QFileInfo(file).size(), 0);
        if (damage == QLatin1String("no file"))
            QVERIFY(!QFile::exists(file));
    }

    void failingMemberTableLeavesTheWindowLocked_data() { TestInstall::addBackendRows(); }
    // A member table that can't be read does not end start-up. It shows one critical box naming
    // xmb and leaves the window locked, with the grid hidden.
    void failingMemberTableLeavesTheWindowLocked() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        install.exec(QStringLiteral("drop table xmb"));
        BoxAnswerer answerer;
        auto form = build();
        QVERIFY(form);
        const BoxAnswerer::Box box = answerer.only();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, QStringLiteral("Quillmere"));
        QVERIFY(box.text.contains(QStringLiteral("xmb")));
        QVERIFY(!form->isUnlocked());
        QVERIFY(child<DBGrid>(form.get(), "DBGrid2")->isHidden());
    }

    // Geometries are relative to each widget's parent: Label17, Edit6 and both buttons sit inside
    // Panel6. Before unlocking, only the gate panel and its contents are visible.
    void windowLayout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("shown");
        QTest::newRow("command bar") << "Panel1" << QRect(0, 449, 1018, 68) << false;
        QTest::newRow("ledger grid") << "DBGrid2" << QRect(0, 0, 1018, 449) << false;
        QTest::newRow("record editor") << "Panel2" << QRect(325, 249, 364, 160) << false;
        QTest::newRow("settlement centre") << "Panel3" << QRect(280, 344, 521, 89) << false;
        QTest::newRow("music player") << "MediaPlayer1" << QRect(16, 392, 253, 30) << false;
        QTest::newRow("member panel") << "Panel4" << QRect(761, 104, 187, 241) << false;
        QTest::newRow("audit panel") << "Panel5" << QRect(192, 56, 681, 289) << false;
        QTest::newRow("authorisation panel") << "Panel6" << QRect(368, 152, 241, 113) << true;
        QTest::newRow("code label") << "Label17" << QRect(16, 32, 65, 17) << true;
        QTest::newRow("code box") << "Edit6" << QRect(80, 29, 122, 21) << true;
        QTest::newRow("OK") << "Button22" << QRect(40, 72, 75, 25) << true;
        QTest::newRow("Cancel") << "Button20" << QRect(136, 72, 75, 25) << true;
    }
    void windowLayout() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(bool, shown);
        TestInstall install;
        auto form = build();
        form->show();
        QCOMPARE(form->windowTitle().left(11), QStringLiteral("Quillmere ["));
        QVERIFY(form->windowTitle().contains(QStringLiteral("ver: 1.5")));
        // The central area is 1018 x 517: the grid's 449 rows of pixels above the command bar's
        // 68.
        QCOMPARE(form->centralWidget()->size(), QSize(1018, 517));
        auto* widget = form->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
        QCOMPARE(widget->isVisible(), shown);
    }

    // The window keeps its designed place (179, 93), outer size 1026 x 551,
    // where the screen's free area holds it, and otherwise moves only as far
    // as it must to lie wholly on that area.
    void placementOnTheScreen_data() {
        // The designed window ends at x 179 + 1026 = 1205 and y 93 + 551 = 644, so 1205 x 644 just
        // holds it, and one pixel less width moves it left by one, to 178. With 600 rows the top
        // becomes 600 - 551 = 49. An area narrower than 1026 pins the window to its left edge, and
        // one smaller both ways pins it to the top-left corner, here (0, 24).
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("large screen") << QRect(0, 0, 1400, 900) << QPoint(179, 93);
        QTest::newRow("just large enough") << QRect(0, 0, 1205, 644) << QPoint(179, 93);
        QTest::newRow("a panel above") << QRect(0, 30, 1920, 1050) << QPoint(179, 93);
        QTest::newRow("one pixel too narrow") << QRect(0, 0, 1204, 900) << QPoint(178, 93);
        QTest::newRow("1280 x 600") << QRect(0, 0, 1280, 600) << QPoint(179, 49);
        QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768) << QPoint(0, 93);
        QTest::newRow("1024 x 768 with a panel above") << QRect(0, 28, 1024, 740) << QPoint(0, 93);
        QTest::newRow("a panel on the left") << QRect(200, 0, 1720, 1080) << QPoint(200, 93);
        QTest::newRow("second screen") << QRect(1920, 0, 1280, 1024) << QPoint(1920, 93);
        QTest::newRow("smaller than the window") << QRect(0, 24, 800, 500) << QPoint(0, 24);
    }
    void placementOnTheScreen() {
        QFETCH(QRect, available);
        QFETCH(QPoint, topLeft);
        const QRect designed(179, 93, 1026, 551);
        QCOMPARE(WindowPlacement::onScreen(designed, available), topLeft);
        // Containment is checked only where the area can hold the whole window.
        if (available.width() >= designed.width() && available.height() >= designed.height())
            QVERIFY(available.contains(QRect(topLeft, designed.size())));
    }

    // The window itself, on the test screen, which is smaller than the window.
    void windowLiesOnTheScreen() {
        TestInstall install;
        auto form = build();
        const QRect available = form->screen()->availableGeometry();
        // The screen must be too small for the designed place, so that the window really moves.
        QVERIFY2(available.width() < 179 + 1026, "the test screen is large");
        QCOMPARE(form->pos(), WindowPlacement::onScreen(QRect(179, 93, 1026, 551), available));
        QCOMPARE(form->pos().x(), available.left());
    }

    void creationOrderStacksLaterPanelsOnTop() {
        TestInstall install;
        auto form = build();
        QStringList order;
        // children() lists widgets in creation order, and Qt paints later siblings above earlier
        // ones, so Panel6, made last, lies above every other panel.
        for (QObject* child : form->centralWidget()->children()) {
            if (child->isWidgetType())
                order << child->objectName();
        }
        QCOMPARE(order, (QStringList{"Panel1", "DBGrid2", "Panel2", "Panel3", "MediaPlayer1",
                                     "Panel4", "Panel5", "Panel6"}));
        // The code box shows no typed character.
        QCOMPARE(child<QLineEdit>(form.get(), "Edit6")->echoMode(), QLineEdit::Password);
    }

    void cancelClosesTheWindow() {
        TestInstall install;
        auto form = build();
        form->show();
        // Cancel on the gate closes the window.
        QTest::mouseClick(child<QPushButton>(form.get(), "Button20"), Qt::LeftButton);
        QVERIFY(!form->isVisible());
    }

    // Keys that type no visible character edit the amount and new-code boxes
    // silently. Each key carries the text X11 gives it (Delete carries U+007F).
    void editingKeysPassTheKeyFilters_data() {
        // The caret sits after "1" of "123". Delete removes "2" (giving "13") and Backspace
        // removes "1" (giving "23"). Left or Home moves to 0, so Delete removes "1". Right moves
        // to 2, so Delete removes "3", and End then Backspace does the same.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("left");
        const QList<std::pair<const char*, const char*>> boxes{{"amount", "Edit3"},
                                                               {"new code", "Edit2"}};
        for (const auto& [label, box] : boxes) {
            // Copies, not the bindings themselves: clang before 16 cannot capture those.
            auto row = [label = label, box = box](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(
                           QStringLiteral("%1: %2").arg(QLatin1String(label), QLatin1String(name))))
                       << QString::fromLatin1(box);
            };
            // The caret starts between "1" and "23".
            row("Delete") << QList<int>{Qt::Key_Delete} << QStringLiteral("13");
            row("Backspace") << QList<int>{Qt::Key_Backspace} << QStringLiteral("23");
            row("Left, Delete") << QList<int>{Qt::Key_Left, Qt::Key_Delete} << QStringLiteral("23");
            row("Right, Delete") << QList<int>{Qt::Key_Right, Qt::Key_Delete}
                                 << QStringLiteral("12");
            row("Home, Delete") << QList<int>{Qt::Key_Home, Qt::Key_Delete} << QStringLiteral("23");
            row("End, Backspace") << QList<int>{Qt::Key_End, Qt::Key_Backspace}
                                  << QStringLiteral("12");
        }
    }
    void editingKeysPassTheKeyFilters() {
        QFETCH(QString, box);
        QFETCH(QList<int>, keys);
        QFETCH(QString, left);
        TestInstall install;
        auto form = build();
        form->show();
        unlock(*form);
        // BitBtn7 opens the record editor with the amount box Edit3; Button7 opens the member
        // panel with the new-code box Edit2.
        QTest::mouseClick(child<QPushButton>(form.get(), "BitBtn7"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(form.get(), "Button7"), Qt::LeftButton);
        auto* entry = form->findChild<QLineEdit*>(box);
        QVERIFY(entry && entry->isVisible());
        entry->setFocus();
        QTest::keyClicks(entry, QStringLiteral("123"));
        entry->setCursorPosition(1);
        BoxAnswerer answerer;
        for (int key : keys) {
            QString text;
            // The control characters X11 puts in a key's text reach the box's key filter, which
            // must let them edit without showing a box.
            if (key == Qt::Key_Delete)
                text = QChar(0x7F);
            else if (key == Qt::Key_Backspace)
                text = QChar(8);
            QTest::sendKeyEvent(QTest::Click, entry, Qt::Key(key), text, Qt::NoModifier);
        }
        // Gives any box the filter raised a chance to appear before the check.
        QTest::qWait(50);
        QVERIFY2(answerer.boxes().isEmpty(), qPrintable(answerer.texts().join(u'|')));
        QCOMPARE(entry->text(), left);
    }

    // Enter on a focused button presses it, as Space does, and a panel it
    // opens takes the keyboard focus.
    void keyboardOpensPanels_data() {
        // Each row names the button, the key pressed on it, the panel that must open and the
        // widget that must then hold the focus.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("focus");
        QTest::newRow("结算中心, Return") << "Button6" << int(Qt::Key_Return) << "Panel3"
                                          << "ComboBox4";
        QTest::newRow("设置成员, Enter") << "Button7" << int(Qt::Key_Enter) << "Panel4"
                                         << "Edit1";
        QTest::newRow("增加, Space") << "BitBtn7" << int(Qt::Key_Space) << "Panel2"
                                     << "ComboBox1";
    }
    void keyboardOpensPanels() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(QString, panel);
        QFETCH(QString, focus);
        TestInstall install;
        auto form = build();
        form->show();
        unlock(*form);
        // The application has no focus widget until the window is active.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto* pressed = form->findChild<QPushButton*>(button);
        pressed->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pressed, Qt::Key(key));
        QVERIFY(form->findChild<QWidget*>(panel)->isVisible());
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // Through the program's own start-up: every caption is exactly the text it was given.
    void captionsAreExact_data() { TestInstall::addBackendRows(); }
    void captionsAreExact() {
        QFETCH(QString, backend);
        // The same preparation start-up uses, so captions are compared under the real application
        // and display names.
        prepareApplication(*qApp);
        QCOMPARE(QGuiApplication::applicationName(), QStringLiteral("Quillmere"));
        QStringList titles;
        {
            TestInstall install(backend);
            install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-12-01"),
                               QStringLiteral("5"));
            install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-12-02"),
                               QStringLiteral("6"));
            auto form = build();
            QVERIFY(form);
            form->show();
            QCOMPARE(form->windowTitle(), Branding::windowCaption());
            titles << form->windowTitle();
            BoxAnswerer answerer;
            // A wrong code first gives the gate's error box, then the right one opens the window.
            typeCodeAndConfirm(*form, QStringLiteral("9"));
            unlock(*form);
            // Answers the next question box with its Yes button, so the steps below go on without
            // waiting.
            answerer.answerNext(QStringLiteral("&Yes"));
            QTest::mouseClick(child<QPushButton>(form.get(), "BitBtn9"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(form.get(), "Button6"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(form.get(), "Button12"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(form.get(), "Button14"), Qt::LeftButton);
            for (const BoxAnswerer::Box& box : answerer.boxes()) {
                titles << box.title;
                // Wide enough that the title bar shows the caption whole.
                QFont titleFont = QApplication::font("QMessageBox");
                titleFont.setBold(true);
                QVERIFY2(box.width >= QFontMetrics(titleFont).horizontalAdvance(box.title) +
                                          Dialogs::captionRoom,
                         qPrintable(box.title + QStringLiteral(": %1").arg(box.width)));
            }
            // In order: the window, the wrong-code box, then one box each from the four buttons
            // pressed.
            QCOMPARE(titles, (QStringList{Branding::windowCaption(), "Quillmere", "Confirm", "删除",
                                          "审核"}));
        }
        {
            TestInstall install(backend);
            // A missing install folder adds the start-up warning's title to the list.
            qputenv("FERNCASK_HOME", QByteArray("/nonexistent/ferncask-for-test"));
            BoxAnswerer answerer;
            QVERIFY(!build());
            titles << answerer.only().title;
            QCOMPARE(titles.back(), QStringLiteral("警告!!!"));
        }
        // Each title must come out of shownCaption unchanged, so no window system appends a
        // display name to it.
        for (const QString& title : titles)
            QCOMPARE(shownCaption(title), title);
    }

    // reportText adds a full stop to text that ends in neither "." nor "!". Chinese text gets the
    // stop too, and empty text stays empty.
    void errorReportText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "File not found"
                                << "File not found.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("bang sorts before the stop") << "Oops!"
                                                    << "Oops!";
        QTest::newRow("Chinese") << "失败"
                                 << "失败.";
        QTest::newRow("empty") << ""
                               << "";
    }
    void errorReportText() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(Dialogs::reportText(text), shown);
    }
};

// QTEST_MAIN makes the QApplication the widgets need.
QTEST_MAIN(TestWindow)
#include "test_window.moc"
