#pragma once

#include "app/EventBoundary.h"
#include "service/LedgerService.h"

#include <QFrame>
#include <QPointer>
#include <optional>

class DateTimePicker;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The floating record editor ("Panel2") that adds an expense or changes the
// current one, and the command bar's delete.
class RecordEditor : public QFrame {
    Q_OBJECT

public:
    enum Mode { Adding = 0, Changing = 1 };

    // `gate` keeps its controls from acting while the window is locked.
    RecordEditor(LedgerService& service, const EventBoundary::GatedGuard& gate, QWidget* parent);

    Mode mode() const { return editorMode; }
    // The names its name box offers; what the user typed there stays.
    void setMemberNames(const QStringList& names);
    // The day a new expense starts with.
    void setDay(const QDate& day);
    // The buttons that open the editor to add and to change: closing it
    // gives the focus back to the one that opened it.
    void setOpeners(QWidget* adding, QWidget* changing);

    void startAdding();
    // "修改" and "删除" of the expense the ledger grid marks, if any.
    void startChanging(const std::optional<LoadedExpense>& shown);
    void deleteExpense(const std::optional<LoadedExpense>& shown);
    void confirmEditor();
    void cancelEditor();

signals:
    // An expense was added: the ledger grid repaints.
    void ledgerChanged();
    // A change or delete met a row another computer changed: the ledger
    // grid shows its rows again.
    void showAgainNeeded();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void amountKeyPress(QChar& key);
    // Asks the user to pick a row when the grid marks none.
    bool requireRow(const std::optional<LoadedExpense>& shown);
    // The expense as the editor's boxes hold it.
    Expense typedExpense() const;
    // Shows the problem, if there is one; true when there is none.
    bool accepted(const std::optional<QString>& problem);
    void confirmChange();
    void confirmAdd();
    // "分摊…": who the expense is for, chosen in a dialog.
    void chooseParticipants();
    void setParticipants(const Participants& participants);

    LedgerService& service;
    Mode editorMode = Adding;
    LoadedExpense loaded; // the row "修改" loaded
    Participants participants; // who the expense is for; everyone unless chosen
    QPointer<QWidget> addOpener;
    QPointer<QWidget> changeOpener;
    QLabel* nameLabel = nullptr;
    QComboBox* nameBox = nullptr;
    QLabel* dateLabel = nullptr;
    DateTimePicker* datePicker = nullptr;
    QLabel* amountLabel = nullptr;
    QLineEdit* amountBox = nullptr;
    QLabel* itemLabel = nullptr;
    QComboBox* itemBox = nullptr;
    QLabel* remarkLabel = nullptr;
    QLineEdit* remarkBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* sharesButton = nullptr;
};
