#pragma once

#include <QObject>

class DBGrid;
class QFrame;
class QPushButton;
class MainWindow;

// The audit panel: moves the ledger into the archive and lists the archive.
class AuditPanel : public QObject {
    Q_OBJECT

public:
    explicit AuditPanel(MainWindow& form);
    void wire();

    QFrame* Panel5 = nullptr;
    DBGrid* DBGrid4 = nullptr;
    QPushButton* Button14 = nullptr;
    QPushButton* Button15 = nullptr;
    QPushButton* Button13 = nullptr;

    void auditLedger();
    void showArchive();
    void closeAudit();

private:
    MainWindow& form;
};
