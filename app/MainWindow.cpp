#include "app/MainWindow.h"

#include "app/Branding.h"
#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "app/StartupError.h"
#include "app/Widgets.h"
#include "app/WindowPlacement.h"
#include "audit/AuditPanel.h"
#include "audit/PeriodsWindow.h"
#include "charts/ChartsWindow.h"
#include "exchange/CsvTransfer.h"
#include "gate/GatePanel.h"
#include "history/HistoryWindow.h"
#include "ledger/LedgerView.h"
#include "ledger/RecordEditor.h"
#include "ledger/ReimbursementDialog.h"
#include "members/MemberPanel.h"
#include "presentation/PresentationExtras.h"
#include "presentation/TunePlayer.h"
#include "recurring/RecurringWindow.h"
#include "settlement/PlanWindow.h"
#include "statement/StatementPrinter.h"
#include "settlement/SettlementCentre.h"
#include "core/InstallFolder.h"
#include "core/Language.h"
#include "service/LedgerService.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>

namespace {

const char folderWarning[] = QT_TRANSLATE_NOOP(
    "MainWindow",
    "警告:本软件安装目录必须是c:\\ferncask\\目录下，否则不能正常运行！请重新安装本软件！");

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Branding::windowCaption());

    // The install folder comes first: without it nothing is opened, and the
    // ledger never shows without the code.
    if (!InstallFolder::exists()) {
        Dialogs::titled(this, tr("警告!!!"), tr(folderWarning), QMessageBox::Warning);
        throw StartupError(tr(folderWarning), true);
    }

    ledgerService = new LedgerService(this);
    // On a server, the connection the gate reads through is made while the
    // widgets are built.
    ledgerService->prepareReads();

    client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);
    client->installEventFilter(this);

    // Children in creation order: a later one lies above an earlier one.
    const auto gated = behindGate();
    ledger = new LedgerView(*ledgerService, gated, client);
    recordEditor = new RecordEditor(*ledgerService, gated, client);
    settlement = new SettlementCentre(*ledgerService, gated, client);
    tunePlayer = new TunePlayer(client);
    memberPanel = new MemberPanel(*ledgerService, gated, client);
    auditPanel = new AuditPanel(*ledgerService, gated, client);
    presentation =
        new PresentationExtras(*this, *ledger->popupMenu(), ledger->lookEntries(), gated, this);
    addFeatureEntries();
    buildGate();

    wirePanelsTogether();

    // The designed place, moved only as far as it takes to lie wholly on the
    // screen's free area; the frame is taken at its designed outer size.
    move(WindowPlacement::onScreen(QRect(179, 93, 1026, 551), screen()->availableGeometry()));
    resize(1018, 517);
    layoutClient();
    setOutsideGateEnabled(false);

    // The ledger's rows are read only once the code has been accepted.
    try {
        ledgerService->requireWindowParts();
        tunePlayer->openTune();
    } catch (const StartupError&) {
        throw;
    } catch (const QuillError& error) {
        throw StartupError(error.message());
    }

    lockWaitNote = new QLabel(tr("Quillmere 正在等待其他程序释放账本，请稍候……"), this);
    lockWaitNote->setObjectName(QStringLiteral("LockWaitNote"));
    lockWaitNote->setAlignment(Qt::AlignCenter);
    lockWaitNote->setStyleSheet(QStringLiteral(
        "background-color: #FFFFE1; color: #000000; border: 1px solid #808080; padding: 4px;"));
    lockWaitNote->setGeometry(259, 8, 500, 30);
    lockWaitNote->hide();
    connect(ledgerService, &LedgerService::waitingForLock, this,
            [this](qint64 waited) { EventBoundary::run([&] { showLockWait(waited); }); });

    EventBoundary::run([this] { prepareLockedWindow(); });
}

MainWindow::~MainWindow() {
    if (lockWaitShown)
        QApplication::restoreOverrideCursor();
}

void MainWindow::showLockWait(qint64 waitedMs) {
    if (!lockWaitShown) {
        lockWaitShown = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The wait is over once control is back in the event loop.
        QMetaObject::invokeMethod(
            this, [this] { EventBoundary::run([this] { endLockWait(); }); }, Qt::QueuedConnection);
    }
    if (waitedMs >= 500 && lockWaitNote->isHidden()) {
        lockWaitNote->show();
        lockWaitNote->raise();
        // The event loop is not running while the statement waits: paint now.
        lockWaitNote->repaint();
    }
}

void MainWindow::endLockWait() {
    if (!lockWaitShown)
        return;
    lockWaitShown = false;
    lockWaitNote->hide();
    QApplication::restoreOverrideCursor();
}

void MainWindow::buildGate() {
    gate = new GatePanel(*ledgerService, InstallFolder::lockoutFile(), client);
    connect(gate, &GatePanel::opening, this, [this] {
        unlocked = true;
        setOutsideGateEnabled(true);
        ledger->setLocked(false);
    });
    connect(gate, &GatePanel::opened, this, [this] {
        ledger->focusGrid();
        // Other programs' changes are announced from the first show on.
        ledgerService->watchForChanges();
        // What fell due meanwhile is in the ledger before it is shown; an
        // error is reported and the ledger shown all the same.
        QList<AddedOccurrence> added;
        EventBoundary::run([&] { added = ledgerService->addDueOccurrences(); });
        ledgerService->showLedger(LedgerFilter::all(LedgerFilter::Order::NewestFirst));
        if (!added.isEmpty())
            Dialogs::titled(this, Branding::applicationTitle, RecurringRules::addedText(added),
                            QMessageBox::Information);
    });
    connect(gate, &GatePanel::cancelled, this,
            EventBoundary::guard(this, &MainWindow::cancelAtGate));
}

void MainWindow::addFeatureEntries() {
    csvTransfer = new CsvTransfer(*ledgerService, this);
    statementPrinter = new StatementPrinter(*ledgerService, this);
    QMenu* menu = ledger->popupMenu();
    menu->addSeparator();
    const auto entry = [menu](const char* name, const QString& text) {
        return addEntry(menu, name, text);
    };
    planEntry = entry("PlanEntry", tr("结算方案"));
    periodsEntry = entry("PeriodsEntry", tr("账期"));
    exportEntry = entry("ExportCsvEntry", tr("导出CSV…"));
    importEntry = entry("ImportCsvEntry", tr("导入CSV…"));
    statementEntry = entry("StatementEntry", tr("打印结算单…"));
    chartsEntry = entry("ChartsEntry", tr("统计图"));
    reimbursementEntry = entry("ReimbursementEntry", tr("记录还款…"));
    historyEntry = entry("HistoryEntry", tr("操作记录"));
    recurringEntry = entry("RecurringEntry", tr("固定支出"));
    statementEntry->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // The command bar's lower row offers the most used of them as buttons.
    ledger->addFeatureButtons({{planEntry, "PlanButton"},
                               {periodsEntry, "PeriodsButton"},
                               {chartsEntry, "ChartsButton"},
                               {recurringEntry, "RecurringButton"},
                               {historyEntry, "HistoryButton"},
                               {exportEntry, "ExportCsvButton"},
                               {importEntry, "ImportCsvButton"},
                               {statementEntry, "StatementButton"}});
    menu->addSeparator();
    // The other language, named in its own words, so whoever reads it finds it.
    languageEntry = entry("LanguageEntry", Language::current() == Language::Choice::English
                                               ? QStringLiteral("中文")
                                               : QStringLiteral("English"));
}

void MainWindow::wirePanelsTogether() {
    const auto guard = behindGate();
    // The command bar opens the floating panels and starts what they do.
    connect(ledger, &LedgerView::addRequested, recordEditor,
            guard(recordEditor, &RecordEditor::startAdding));
    connect(ledger, &LedgerView::changeRequested, recordEditor,
            guard([this] { recordEditor->startChanging(ledger->currentExpense()); }));
    connect(ledger, &LedgerView::deleteRequested, recordEditor,
            guard([this] { recordEditor->deleteExpense(ledger->currentExpense()); }));
    connect(recordEditor, &RecordEditor::showAgainNeeded, ledger, &LedgerView::showAgain);
    recordEditor->setOpeners(ledger->addOpener(), ledger->changeOpener());
    connect(recordEditor, &RecordEditor::ledgerChanged, ledger, &LedgerView::repaintGrid);
    connect(ledger, &LedgerView::settlementRequested, settlement,
            guard(settlement, &SettlementCentre::openCentre));
    connect(ledger, &LedgerView::amountRequested, settlement,
            guard([this] { settlement->totalShownRows(ledger->memberFilterText()); }));
    connect(settlement, &SettlementCentre::resultLine, ledger, &LedgerView::showResult);
    connect(settlement, &SettlementCentre::queryButtonLeft, ledger, &LedgerView::filterByDays);
    connect(settlement, &SettlementCentre::auditRequested, auditPanel, &QWidget::show);
    connect(ledger, &LedgerView::membersRequested, memberPanel,
            guard(memberPanel, &MemberPanel::openPanel));
    // An error while refilling reaches the handler that changed the members.
    connect(memberPanel, &MemberPanel::membersChanged, this, &MainWindow::fillNameBoxes);
    connect(ledger, &LedgerView::memberNamesStale, this, &MainWindow::fillNameBoxes);
    // The grid's pop-up menu: the looks and the about box.
    const QList<QAction*> lookEntries = ledger->lookEntries();
    for (int i = 0; i < lookEntries.size(); ++i) {
        connect(lookEntries[i], &QAction::triggered, presentation,
                guard([this, i] { presentation->chooseSkin(i); }));
    }
    connect(presentation, &PresentationExtras::muteChosen, tunePlayer, &TunePlayer::setMuted);
    connect(ledger, &LedgerView::aboutRequested, presentation,
            guard(presentation, &PresentationExtras::showAbout));
    connect(planEntry, &QAction::triggered, this, guard([this] { plans()->open(); }));
    connect(periodsEntry, &QAction::triggered, this, guard([this] { periods()->open(); }));
    connect(chartsEntry, &QAction::triggered, this, guard([this] { charts()->open(); }));
    connect(reimbursementEntry, &QAction::triggered, this,
            guard(this, &MainWindow::recordReimbursement));
    connect(historyEntry, &QAction::triggered, this, guard([this] { history()->open(); }));
    connect(recurringEntry, &QAction::triggered, this, guard([this] { recurring()->open(); }));
    connect(exportEntry, &QAction::triggered, csvTransfer,
            guard(csvTransfer, &CsvTransfer::exportShownRows));
    connect(importEntry, &QAction::triggered, csvTransfer,
            guard(csvTransfer, &CsvTransfer::importRows));
    // The statement of the days the date filter shows, or of a chosen period.
    connect(statementEntry, &QAction::triggered, statementPrinter, guard([this] {
                statementPrinter->printDays(ledger->filterFrom(), ledger->filterTo());
            }));
    connect(csvTransfer, &CsvTransfer::imported, ledger, [this] { showStoredOrder(); });
    connect(languageEntry, &QAction::triggered, this, guard(this, &MainWindow::switchLanguage));
}

void MainWindow::switchLanguage() {
    using Language::Choice;
    const Choice before = Language::current();
    const Choice chosen = before == Choice::English ? Choice::Chinese : Choice::English;
    Language::save(chosen);
    // The window keeps the words it was built with; the question already
    // speaks the language chosen.
    Language::apply(chosen);
    const bool restart = Dialogs::confirm(
        tr("下次启动 Quillmere 时使用所选的语言。现在重新启动吗？需要再次输入授权码。"));
    if (restart && QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                           QCoreApplication::arguments().mid(1))) {
        close();
        return;
    }
    Language::apply(before);
    if (restart)
        Dialogs::info(tr("无法重新启动 Quillmere：请关闭后再打开它。"));
}

void MainWindow::showStoredOrder() {
    // Rows an undone audit or an import brings are shown as an add shows its row.
    EventBoundary::run(
        [this] { ledgerService->showLedger(LedgerFilter::all(LedgerFilter::Order::Stored)); });
}

// The menu's windows are made when first opened: building them, the charts
// above all, would otherwise lengthen every start.
PlanWindow* MainWindow::plans() {
    if (!planWindow)
        planWindow = new PlanWindow(*ledgerService, this);
    return planWindow;
}

PeriodsWindow* MainWindow::periods() {
    if (!periodsWindow) {
        periodsWindow = new PeriodsWindow(*ledgerService, this);
        connect(periodsWindow, &PeriodsWindow::statementRequested, statementPrinter,
                [this](const PeriodSummary& period) {
                    EventBoundary::run([&] { statementPrinter->printPeriod(period); });
                });
        connect(periodsWindow, &PeriodsWindow::auditUndone, ledger, [this] { showStoredOrder(); });
    }
    return periodsWindow;
}

ChartsWindow* MainWindow::charts() {
    if (!chartsWindow)
        chartsWindow = new ChartsWindow(*ledgerService, this);
    return chartsWindow;
}

HistoryWindow* MainWindow::history() {
    if (!historyWindow) {
        historyWindow = new HistoryWindow(*ledgerService, this);
        // A restore may bring back or take away rows and members.
        connect(historyWindow, &HistoryWindow::restored, ledger, [this] {
            EventBoundary::run([this] {
                ledger->showAgain();
                ledgerService->showMembers();
                fillNameBoxes();
            });
        });
    }
    return historyWindow;
}

RecurringWindow* MainWindow::recurring() {
    if (!recurringWindow) {
        recurringWindow = new RecurringWindow(*ledgerService, this);
        connect(recurringWindow, &RecurringWindow::occurrencesAdded, ledger,
                [this] { EventBoundary::run([this] { ledger->showAgain(); }); });
    }
    return recurringWindow;
}

void MainWindow::recordReimbursement() {
    auto* dialog = new ReimbursementDialog(*ledgerService, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client && event->type() == QEvent::Resize)
        layoutClient();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::layoutClient() {
    if (!ledger)
        return;
    ledger->layout(client->width(), client->height());
}

void MainWindow::setOutsideGateEnabled(bool enabled) {
    for (QObject* child : client->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget != gate)
            widget->setEnabled(enabled);
    }
    // Menu entries are not widgets; those disabled for their own reasons stay so.
    if (!enabled) {
        for (QAction* action : ledger->popupMenu()->actions()) {
            if (action->isEnabled()) {
                action->setEnabled(false);
                actionsShut << action;
            }
        }
    } else {
        for (QAction* action : std::as_const(actionsShut))
            action->setEnabled(true);
        actionsShut.clear();
    }
}

void MainWindow::fillNameBoxes() {
    const QStringList names = ledgerService->memberNames();
    ledger->setMemberNames(names);
    recordEditor->setMemberNames(names);
    settlement->setMemberNames(names);
}

void MainWindow::prepareLockedWindow() {
    ledger->setLocked(true);
    tunePlayer->startLooping();
    ledgerService->showMembers();
    fillNameBoxes();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownBefore)
        return;
    shownBefore = true;
    EventBoundary::run([this] { firstShown(); });
}

void MainWindow::firstShown() {
    const QDate today = QDate::currentDate();
    recordEditor->setDay(today);
    ledger->setLastDay(today);
    settlement->setLastDay(today);
    if (!isUnlocked())
        gate->focusCodeBox();
}

GateLockout& MainWindow::gateLockout() {
    return gate->lockout();
}

void MainWindow::cancelAtGate() {
    close();
}
