#pragma once

#include <QObject>

class DBGrid;
class DateTimePicker;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class MainWindow;

// The ledger grid and the command bar below it, with the name and date
// filters and the grid's pop-up menu.
class LedgerView : public QObject {
    Q_OBJECT

public:
    explicit LedgerView(MainWindow& form);
    void wire();
    // Grid on top, command bar filling the rest of the client area.
    void layout(int width, int height);

    QFrame* Panel1 = nullptr;
    DBGrid* DBGrid2 = nullptr;

    QPushButton* BitBtn7 = nullptr;
    QPushButton* BitBtn8 = nullptr;
    QPushButton* BitBtn9 = nullptr;
    QLabel* Label12 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QLabel* Label13 = nullptr;
    DateTimePicker* DateTimePicker2 = nullptr;
    QLabel* Label7 = nullptr;
    DateTimePicker* DateTimePicker3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QLabel* Label9 = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* N3 = nullptr;
    QAction* N1 = nullptr;
    QAction* N11 = nullptr;
    QAction* N21 = nullptr;
    QAction* N31 = nullptr;
    QAction* N41 = nullptr;
    QAction* N2 = nullptr;

    void filterByMember();
    void filterByDays();
    void refreshLedger();
    void copyCell();

private:
    void buildGrid();
    void buildCommandBar();
    void buildMenu();

    MainWindow& form;
};
