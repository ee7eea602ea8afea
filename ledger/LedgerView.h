#pragma once

#include "app/EventBoundary.h"
#include "ledger/Expense.h"

#include <QFrame>
#include <QList>

class ChangeNotice;
class DBGrid;
class DateTimePicker;
class LedgerService;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

// The command bar ("Panel1") with the name and date filters, and the ledger
// grid above it ("DBGrid2", a sibling in the same parent) with its pop-up menu.
// The bar's lower row holds the result line, the change notice and flat
// buttons for the pop-up menu's features.
class LedgerView : public QFrame {
    Q_OBJECT

public:
    // `gate` keeps its filters from acting while the window is locked.
    LedgerView(LedgerService& service, const EventBoundary::GatedGuard& gate, QWidget* parent);

    // Grid on top, command bar filling the rest of the client area.
    void layout(int width, int height);
    // Locked, neither the grid nor the command bar shows.
    void setLocked(bool locked);
    // The names its name box offers; what the user typed there stays.
    void setMemberNames(const QStringList& names);
    QString memberFilterText() const;
    // The days of the date filter ("日期查询" to "到"), as the pickers hold them.
    QDate filterFrom() const;
    QDate filterTo() const;
    void setLastDay(const QDate& day);
    void showResult(const QString& text);
    void focusGrid();
    void repaintGrid();
    QMenu* popupMenu() const;
    // The buttons that open the record editor to add and to change.
    QWidget* addOpener() const;
    QWidget* changeOpener() const;
    // "风格1" to "风格4".
    QList<QAction*> lookEntries() const;
    // The lower row's flat buttons, in this order, each the twin of its menu
    // entry (its name the button's object name); those without room fold
    // into "更多…". The entries' keys work wherever the bar shows.
    void addFeatureButtons(const QList<std::pair<QAction*, const char*>>& entries);

    // The expense on the grid's marked line, as an editor loads it.
    std::optional<LoadedExpense> currentExpense() const;
    // Reads the shown rows again; the mark stays on its line where there still is one.
    void showAgain();

    void filterByMember();
    void filterByDays();
    void refreshLedger();
    void copyCell();
    // The change notice's click: the grid's rows read again, its filter and
    // order kept, the mark on the record it was on where that is still shown.
    void showChangesMadeElsewhere();

signals:
    void addRequested();
    void changeRequested();
    void deleteRequested();
    void amountRequested();
    void settlementRequested();
    void membersRequested();
    void aboutRequested();
    // The notice's changes touched the members: the name boxes are stale.
    void memberNamesStale();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildGrid();
    void buildCommandBar();
    void buildMenu();
    // Gives the grid's model the participants of the rows it now shows.
    void readParticipants();
    void addKeys(const EventBoundary::GatedGuard& gate);
    // Places the lower row's buttons and the change notice where the result
    // line's text leaves room (FeatureRow), and the Tab order to match.
    void placeLowerRow();
    void placeLowerRowLater();

    LedgerService& service;
    DBGrid* grid = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* changeButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QLabel* nameLabel = nullptr;
    QComboBox* memberBox = nullptr;
    QPushButton* memberSearchButton = nullptr;
    QPushButton* amountButton = nullptr;
    QPushButton* settlementButton = nullptr;
    QPushButton* membersButton = nullptr;
    QLabel* dateLabel = nullptr;
    DateTimePicker* fromPicker = nullptr;
    QLabel* toLabel = nullptr;
    DateTimePicker* toPicker = nullptr;
    QPushButton* dayFilterButton = nullptr;
    QLabel* resultLabel = nullptr;
    ChangeNotice* changeNotice = nullptr;
    QMenu* menu = nullptr;
    QAction* copyEntry = nullptr;
    QAction* refreshEntry = nullptr;
    QAction* look1Entry = nullptr;
    QAction* look2Entry = nullptr;
    QAction* look3Entry = nullptr;
    QAction* look4Entry = nullptr;
    QAction* aboutEntry = nullptr;
    QList<QToolButton*> featureButtons;
    QToolButton* moreButton = nullptr;
    QMenu* moreMenu = nullptr;
};
