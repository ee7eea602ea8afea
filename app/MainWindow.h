#pragma once

#include "app/EventBoundary.h"
#include "app/GateLockout.h"
#include "store/DataSource.h"

#include <QMainWindow>

class AuditPanel;
class Dataset;
class DatasetModel;
class GatePanel;
class HistoryWindow;
class LedgerService;
class LedgerView;
class MemberPanel;
class ChartsWindow;
class CsvTransfer;
class StatementPrinter;
class PeriodsWindow;
class PlanWindow;
class PresentationExtras;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordEditor;
class RecurringWindow;
class SettlementCentre;
class TunePlayer;

// The main window. It owns every panel and dataset for the whole run and
// starts locked behind the authorisation panel. The constructor throws
// StartupError when start-up cannot go on; it never ends the process itself.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    QWidget* clientArea() const { return client; }
    bool isUnlocked() const { return unlocked; }
    // Wraps the handlers of every control outside the gate: they run through
    // the event boundary, and only once the gate has opened.
    EventBoundary::GatedGuard behindGate() const {
        return EventBoundary::GatedGuard([this] { return unlocked; });
    }
    // Wrong codes at the gate.
    GateLockout& gateLockout();

    // Fills the three name boxes with the member table's names, in table order.
    void fillNameBoxes();

    void prepareLockedWindow();
    void firstShown();
    void cancelAtGate();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The ledger's use cases, which every panel calls.
    LedgerService* ledgerService = nullptr;

    // Panels: the command bar with the ledger grid, and the floating panels.
    LedgerView* ledger = nullptr;
    RecordEditor* recordEditor = nullptr;
    SettlementCentre* settlement = nullptr;
    TunePlayer* tunePlayer = nullptr;
    MemberPanel* memberPanel = nullptr;
    AuditPanel* auditPanel = nullptr;
    PresentationExtras* presentation = nullptr; // skins, mute entry, about box

    // The authorisation panel.
    GatePanel* gate = nullptr;

    // Shown while a statement waits for another program to release the ledger.
    QLabel* lockWaitNote = nullptr;

    void buildGate();
    // The entries later features add to the grid's pop-up menu, below a separator.
    void addFeatureEntries();
    // The only place that connects one panel's controls to another's handlers.
    void wirePanelsTogether();
    void layoutClient();
    // While the gate is shut, every control outside it is disabled as well as hidden.
    void setOutsideGateEnabled(bool enabled);
    // A statement waits for a lock: a busy cursor at once, the note after half a second.
    void showLockWait(qint64 waitedMs);
    void endLockWait();

    void showStoredOrder();
    // Windows of their own, opened from the grid's pop-up menu; made on first use.
    PlanWindow* plans();
    PeriodsWindow* periods();
    ChartsWindow* charts();
    HistoryWindow* history();
    RecurringWindow* recurring();
    // "记录还款…": a dialog of its own each time.
    void recordReimbursement();
    void switchLanguage();
    PlanWindow* planWindow = nullptr;
    PeriodsWindow* periodsWindow = nullptr;
    ChartsWindow* chartsWindow = nullptr;
    HistoryWindow* historyWindow = nullptr;
    RecurringWindow* recurringWindow = nullptr;
    CsvTransfer* csvTransfer = nullptr;
    StatementPrinter* statementPrinter = nullptr;
    QAction* planEntry = nullptr;
    QAction* periodsEntry = nullptr;
    QAction* exportEntry = nullptr;
    QAction* importEntry = nullptr;
    QAction* statementEntry = nullptr;
    QAction* chartsEntry = nullptr;
    QAction* reimbursementEntry = nullptr;
    QAction* historyEntry = nullptr;
    QAction* recurringEntry = nullptr;
    QAction* languageEntry = nullptr;

    QWidget* client = nullptr;
    bool shownBefore = false;
    bool unlocked = false;
    bool lockWaitShown = false;
    QList<QAction*> actionsShut; // menu entries the gate disabled
};
