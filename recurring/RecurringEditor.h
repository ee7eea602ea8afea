#pragma once

#include "recurring/RecurringExpense.h"

#include <QDialog>

class LedgerService;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Adds a recurring expense, or changes one: the payer, amount, item, remark
// and participants each occurrence adds, when it falls due, and from which
// day until which. "确定" keeps it; one the rules refuse is refused with
// their message, and what was typed stays for another try.
class RecurringEditor : public QDialog {
    Q_OBJECT

public:
    // A new recurring expense when `start` has no id, else a change of it.
    RecurringEditor(LedgerService& service, const RecurringExpense& start, QWidget* parent);

    // The recurring expense as the boxes hold it.
    RecurringExpense typed() const;

    void accept() override;

private:
    void chooseParticipants();
    void setParticipants(const Participants& chosen);
    void showRule();

    LedgerService& service;
    RecurringExpense start;
    Participants participants;
    QComboBox* payerBox = nullptr;
    QLineEdit* amountBox = nullptr;
    QComboBox* itemBox = nullptr;
    QLineEdit* remarkBox = nullptr;
    QLabel* sharesLine = nullptr;
    QPushButton* sharesButton = nullptr;
    QComboBox* everyBox = nullptr;
    QSpinBox* monthDayBox = nullptr;
    QComboBox* weekdayBox = nullptr;
    QDateEdit* firstPicker = nullptr;
    QCheckBox* hasLastBox = nullptr;
    QDateEdit* lastPicker = nullptr;
};
