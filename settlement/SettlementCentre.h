#pragma once

#include "settlement/EqualSplit.h"

#include <QObject>
#include <optional>

class DateTimePicker;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class MainWindow;

// The settlement centre: head count, member totals, the equal split and each
// member's balance.
class SettlementCentre : public QObject {
    Q_OBJECT

public:
    explicit SettlementCentre(MainWindow& form);
    void wire();

    QFrame* Panel3 = nullptr;
    QLabel* Label10 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QLabel* Label11 = nullptr;
    DateTimePicker* DateTimePicker4 = nullptr;
    QLabel* Label14 = nullptr;
    DateTimePicker* DateTimePicker5 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* Button18 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button16 = nullptr;
    QPushButton* Button17 = nullptr;
    QPushButton* Button12 = nullptr;
    QPushButton* Button11 = nullptr;
    QPushButton* Button5 = nullptr;

    // The per-head share of the last equal split in this run, if any.
    std::optional<double> share() const { return split.share(); }

    void openCentre();
    void closeCentre();
    void saveHeadCount();
    void showMemberRows();
    void showMemberTotal();
    void splitEqually();
    void settleMember();
    void totalShownRows();
    void startCalculator();
    void openAudit();

signals:
    // "审核": the audit panel is wanted.
    void auditRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readHeadCount();
    // Tells the user when the range runs backwards.
    bool rangeInOrder();
    double memberSum();

    MainWindow& form;
    EqualSplit split;
};
