#pragma once

#include "store/LedgerStore.h"
#include "store/Statements.h"

#include <optional>

#include <QObject>

class DateTimePicker;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class MainWindow;
struct Statement;

// The floating editor that adds an expense or changes the current one, and
// the command bar's delete.
class RecordEditor : public QObject {
    Q_OBJECT

public:
    enum Mode { Adding = 0, Changing = 1 };

    explicit RecordEditor(MainWindow& form);
    void wire();

    Mode mode() const { return editorMode; }

    QFrame* Panel2 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label3 = nullptr;
    DateTimePicker* DateTimePicker1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    void startAdding();
    void startChanging();
    void deleteCurrentExpense();
    void confirmEditor();
    void cancelEditor();
    void amountKeyPress(QChar& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The ledger's current row; asks the user to pick one when there is none.
    std::optional<Statements::LoadedExpense> requireCurrentRow();
    // The expense as the editor's boxes hold it.
    Expense typedExpense() const;
    // Refuses, with a message, an amount the ledger may not hold.
    bool amountAccepted(const QString& amount);
    void confirmChange();
    void confirmAdd();
    // After a failed delete: reopens what the ledger showed, then says so.
    void deleteFailed(const Statement& shown, int mark);

    MainWindow& form;
    Mode editorMode = Adding;
    Statements::LoadedExpense loaded; // the row "修改" loaded
};
