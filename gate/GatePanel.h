#pragma once

#include "app/GateLockout.h"

#include <QFrame>

class LedgerService;
class QLabel;
class QLineEdit;
class QPushButton;

// The authorisation panel ("Panel6"): the ledger opens only after the
// stored code has been typed, and wrong codes in a row make it wait.
class GatePanel : public QFrame {
    Q_OBJECT

public:
    GatePanel(LedgerService& service, const QString& lockoutFile, QWidget* parent);

    // Wrong codes at the gate.
    GateLockout& lockout() { return wrongCodes; }
    void focusCodeBox();
    void checkCode();

signals:
    // The right code: first the window opens everything outside the gate,
    void opening();
    // then, with the gate closed, shows the ledger.
    void opened();
    // "Cancel".
    void cancelled();

private:
    void codeBoxKeyDown(int key);

    LedgerService& service;
    GateLockout wrongCodes;
    QLabel* codeLabel = nullptr;
    QLineEdit* codeBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
