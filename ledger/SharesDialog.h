#pragma once

#include "ledger/Participants.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// "分摊…": who an expense is for. A check box per member, each with a box
// for a share or an amount, the way it is divided, and a line that shows
// each one's part of the amount as it is chosen. Nothing checked: shared by
// everyone. OK refuses participants that cannot be stored, saying why.
class SharesDialog : public QDialog {
    Q_OBJECT

public:
    // `members` in table order; names `start` holds that are no longer
    // members follow them, checked, so that keeping them loses nothing.
    SharesDialog(const QStringList& members, const QString& amount, const Participants& start,
                 QWidget* parent);

    // The participants as chosen.
    Participants participants() const;

    void accept() override;

private:
    Participants::Mode mode() const;
    void showChoice();

    QStringList memberNames;
    QStringList names; // one per row: the members, then former members
    QString amount;
    Participants start;
    QComboBox* modeBox = nullptr;
    QList<QCheckBox*> checks;
    QList<QLineEdit*> values;
    QLabel* line = nullptr;
};
