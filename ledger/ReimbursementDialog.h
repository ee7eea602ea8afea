#pragma once

#include <QDialog>

class LedgerService;
class QComboBox;
class QDateEdit;
class QLineEdit;

// "记录还款…": money one member paid another back. OK records it; a
// reimbursement the rules refuse is refused with their message, and what
// was typed stays for another try.
class ReimbursementDialog : public QDialog {
    Q_OBJECT

public:
    ReimbursementDialog(LedgerService& service, QWidget* parent);

    void accept() override;

private:
    LedgerService& service;
    QComboBox* fromBox = nullptr;
    QComboBox* toBox = nullptr;
    QLineEdit* amountBox = nullptr;
    QDateEdit* dayPicker = nullptr;
    QLineEdit* infoBox = nullptr;
};
