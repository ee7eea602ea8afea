#pragma once

#include "app/EventBoundary.h"

#include <QFrame>

class DBGrid;
class LedgerService;
class QPushButton;

// The audit panel ("Panel5"): moves the ledger into the archive and lists
// the archive.
class AuditPanel : public QFrame {
    Q_OBJECT

public:
    // `gate` keeps its buttons from acting while the window is locked.
    AuditPanel(LedgerService& service, const EventBoundary::GatedGuard& gate, QWidget* parent);

    void auditLedger();
    void showArchive();

private:
    LedgerService& service;
    DBGrid* archiveGrid = nullptr;
    QPushButton* auditButton = nullptr;
    QPushButton* archiveButton = nullptr;
    QPushButton* closeButton = nullptr;
};
