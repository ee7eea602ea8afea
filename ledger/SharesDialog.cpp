/*
 * Lets the user choose who shares an expense and how, and shows each person's part as the choice
 * changes. The constructor builds one check box and one value box for each name in `names`: the
 * members, followed by any former members that the starting participants hold. `checks`, `values`
 * and `names` share one index. Every toggle, edit or mode change calls showChoice, which reads the
 * rows back through participants() and previews them. accept checks that same reading against the
 * rules, unless it equals the start.
 */
#include "ledger/SharesDialog.h"

#include "app/CharacterLimit.h"
#include "app/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

SharesDialog::SharesDialog(const QStringList& members, const QString& expenseAmount,
                           const Participants& startWith, QWidget* parent)
    : QDialog(parent), memberNames(members), names(members), amount(expenseAmount),
      start(startWith) {
    setObjectName(QStringLiteral("SharesDialog"));
    setWindowTitle(tr("分摊"));
    // Room for the live line of three or four parts without wrapping.
    setMinimumWidth(360);
    // Former members are appended after all members, in the order start holds them; for example,
    // members A and B with a start holding B and C give the rows A, B, C.
    for (const QString& name : start.names()) {
        if (!names.contains(name))
            names << name;
    }

    modeBox = new QComboBox(this);
    modeBox->setObjectName(QStringLiteral("SharesMode"));
    modeBox->addItem(tr("平均"), int(Participants::Mode::Evenly));
    modeBox->addItem(tr("按份数"), int(Participants::Mode::Shares));
    modeBox->addItem(tr("按金额"), int(Participants::Mode::Amounts));
    // A start of everyone leaves the mode box on its first entry, 平均.
    if (!start.isEveryone())
        modeBox->setCurrentIndex(modeBox->findData(int(start.mode)));
    auto* modeRow = new QFormLayout;
    modeRow->addRow(tr("分摊方式"), modeBox);

    auto* rows = new QGridLayout;
    for (int i = 0; i < names.size(); ++i) {
        auto* check = new QCheckBox(names[i], this);
        check->setObjectName(QStringLiteral("SharesMember%1").arg(i + 1));
        auto* value = new QLineEdit(this);
        value->setObjectName(QStringLiteral("SharesValue%1").arg(i + 1));
        CharacterLimit::applyTo(value);
        // This indexes start.parts with a position taken from start.names(), treating the two as
        // being in step. A row that start does not hold begins unchecked and empty.
        const qsizetype at = start.names().indexOf(names[i]);
        check->setChecked(at >= 0);
        if (at >= 0)
            value->setText(start.parts[at].value);
        if (!memberNames.contains(names[i]))
            check->setToolTip(tr("已不在成员表中"));
        rows->addWidget(check, i, 0);
        rows->addWidget(value, i, 1);
        checks << check;
        values << value;
        connect(check, &QCheckBox::toggled, this, &SharesDialog::showChoice);
        connect(value, &QLineEdit::textChanged, this, &SharesDialog::showChoice);
    }
    connect(modeBox, &QComboBox::currentIndexChanged, this, &SharesDialog::showChoice);

    line = new QLabel(this);
    line->setObjectName(QStringLiteral("SharesLine"));
    line->setWordWrap(true);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("SharesButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(modeRow);
    layout->addLayout(rows);
    layout->addWidget(line);
    layout->addWidget(buttons);
    // No signal has fired yet, so this call sets each value box's enabled state and the first
    // preview.
    showChoice();
}

Participants::Mode SharesDialog::mode() const {
    return Participants::Mode(modeBox->currentData().toInt());
}

Participants SharesDialog::participants() const {
    // Starts from the chosen mode and an empty list, then adds each checked row in row order; in
    // Evenly mode each value is stored empty, whatever its box holds.
    Participants chosen{mode(), {}};
    for (int i = 0; i < names.size(); ++i) {
        if (checks[i]->isChecked()) {
            chosen.parts.append({names[i], chosen.mode == Participants::Mode::Evenly
                                               ? QString()
                                               : values[i]->text().trimmed()});
        }
    }
    // With nothing checked, the result is everyone whatever mode the box shows, so it can compare
    // equal to a start of everyone.
    if (chosen.parts.isEmpty())
        chosen.mode = Participants::Mode::Everyone;
    return chosen;
}

void SharesDialog::showChoice() {
    const QString placeholder = mode() == Participants::Mode::Amounts ? tr("金额") : tr("份数");
    for (int i = 0; i < names.size(); ++i) {
        // A value box is editable only on a checked row and only in a mode that uses values;
        // Evenly greys every one of them.
        values[i]->setEnabled(checks[i]->isChecked() && mode() != Participants::Mode::Evenly);
        values[i]->setPlaceholderText(mode() == Participants::Mode::Evenly ? QString()
                                                                           : placeholder);
    }
    // Former members are named only while the choice keeps them as they were.
    const Participants chosen = participants();
    line->setText(ParticipantRules::preview(chosen, amount, chosen == start ? names : memberNames));
}

void SharesDialog::accept() {
    const Participants chosen = participants();
    // Participants kept as they were need not suit today's members.
    if (chosen != start) {
        // A changed choice is checked against today's members only.
        if (const auto problem = ParticipantRules::problem(chosen, amount, memberNames)) {
            Dialogs::info(*problem);
            return;
        }
    }
    QDialog::accept();
}
