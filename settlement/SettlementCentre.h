#pragma once

#include "app/EventBoundary.h"

#include <QFrame>
#include <optional>

class DateTimePicker;
class LedgerService;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The settlement centre ("Panel3"): head count, member totals, the equal
// split and each member's balance.
class SettlementCentre : public QFrame {
    Q_OBJECT

public:
    // `gate` keeps its controls from acting while the window is locked.
    SettlementCentre(LedgerService& service, const EventBoundary::GatedGuard& gate, QWidget* parent);

    // The per-head share of the last equal split in this run, if any.
    std::optional<double> share() const;
    // The names its member box offers; what the user typed there stays.
    void setMemberNames(const QStringList& names);
    // The last day of its range.
    void setLastDay(const QDate& day);

    void openCentre();
    void closeCentre();
    void saveHeadCount();
    void showMemberRows();
    void showMemberTotal();
    void splitEqually();
    void settleMember();
    // "计算金额": the amount over whatever the ledger shows, for the member
    // the command bar's name box holds.
    void totalShownRows(const QString& shownMember);
    void startCalculator();
    void openAudit();

signals:
    // "审核": the audit panel is wanted.
    void auditRequested();
    // A text for the command bar's result line.
    void resultLine(const QString& text);
    // The focus left the query button for another control of the window.
    void queryButtonLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readHeadCount();
    // Tells the user when the range runs backwards.
    bool rangeInOrder();
    double memberSum();

    LedgerService& service;
    QLabel* nameLabel = nullptr;
    QComboBox* memberBox = nullptr;
    QLabel* dateLabel = nullptr;
    DateTimePicker* fromPicker = nullptr;
    QLabel* toLabel = nullptr;
    DateTimePicker* toPicker = nullptr;
    QLineEdit* headCountBox = nullptr;
    QPushButton* saveHeadCountButton = nullptr;
    QPushButton* queryButton = nullptr;
    QPushButton* totalButton = nullptr;
    QPushButton* splitButton = nullptr;
    QPushButton* settleButton = nullptr;
    QPushButton* auditButton = nullptr;
    QPushButton* calculatorButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
