/*
 * A dialog that edits one recurring expense, a new one when `start.id` is zero. The constructor
 * fills payer, amount, item, remark, shares, rule and date widgets from `start`, and showRule()
 * shows the day box that suits the chosen period. chooseParticipants() opens a SharesDialog whose
 * accepted result is stored through setParticipants(). accept() builds a RecurringExpense with
 * typed() and passes it to LedgerService, adding or changing it; the dialog closes only when the
 * service takes it.
 */
#include "recurring/RecurringEditor.h"

#include "app/CharacterLimit.h"
#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "app/Widgets.h"
#include "core/QuillError.h"
#include "ledger/ExpenseRules.h"
#include "ledger/SharesDialog.h"
#include "service/LedgerService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

RecurringEditor::RecurringEditor(LedgerService& ledgerService, const RecurringExpense& startWith,
                                 QWidget* parent)
    : QDialog(parent), service(ledgerService), start(startWith) {
    setObjectName(QStringLiteral("RecurringEditor"));
    // A zero id means the entry is not stored yet, so the title says it is new.
    setWindowTitle(start.id ? tr("修改固定支出 #%1").arg(start.id) : tr("新增固定支出"));
    setMinimumWidth(380);
    const Expense& expense = start.expense;

    payerBox = new QComboBox(this);
    payerBox->setObjectName(QStringLiteral("RecurringPayer"));
    QStringList payers = service.memberNames();
    // A payer no longer a member stays shown, so that keeping it is refused with the reason.
    if (!expense.name.isEmpty() && !payers.contains(expense.name))
        payers << expense.name;
    payerBox->addItems(payers);
    // Only a known payer is selected; a new entry keeps the box's first member.
    if (!expense.name.isEmpty())
        payerBox->setCurrentIndex(payerBox->findText(expense.name));
    amountBox = new QLineEdit(expense.amount, this);
    amountBox->setObjectName(QStringLiteral("RecurringAmount"));
    CharacterLimit::applyTo(amountBox);
    itemBox = placeEditableBox(this, "RecurringItem", QRect());
    itemBox->addItems(ExpenseRules::items());
    // With no index the list preselects nothing, so the stored item text shows even when it is not
    // in ExpenseRules::items().
    itemBox->setCurrentIndex(-1);
    itemBox->setCurrentText(expense.item);
    remarkBox = new QLineEdit(expense.remark, this);
    remarkBox->setObjectName(QStringLiteral("RecurringRemark"));
    CharacterLimit::applyTo(remarkBox);

    sharesLine = new QLabel(this);
    sharesLine->setObjectName(QStringLiteral("RecurringSharesLine"));
    sharesLine->setWordWrap(true);
    sharesButton = new QPushButton(tr("分摊…"), this);
    sharesButton->setObjectName(QStringLiteral("RecurringShares"));
    auto* sharesRow = new QHBoxLayout;
    sharesRow->addWidget(sharesLine, 1);
    sharesRow->addWidget(sharesButton);

    everyBox = new QComboBox(this);
    everyBox->setObjectName(QStringLiteral("RecurringEvery"));
    everyBox->addItem(tr("每月"), int(RecurrenceRule::Every::Month));
    everyBox->addItem(tr("每周"), int(RecurrenceRule::Every::Week));
    // Wide enough that the looks' padding leaves the words whole, in the list as well.
    everyBox->setMinimumContentsLength(4);
    everyBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    monthDayBox = new QSpinBox(this);
    monthDayBox->setObjectName(QStringLiteral("RecurringMonthDay"));
    monthDayBox->setRange(1, 31);
    monthDayBox->setSuffix(tr(" 日"));
    monthDayBox->setToolTip(tr("比这个日期短的月份记在当月最后一天"));
    weekdayBox = new QComboBox(this);
    weekdayBox->setObjectName(QStringLiteral("RecurringWeekday"));
    weekdayBox->addItems(
        {tr("周一"), tr("周二"), tr("周三"), tr("周四"), tr("周五"), tr("周六"), tr("周日")});
    weekdayBox->setMinimumContentsLength(4);
    weekdayBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    const QDate today = QDate::currentDate();
    // A new entry always starts monthly, on today's day of the month.
    const bool weekly = start.id && start.rule.every == RecurrenceRule::Every::Week;
    everyBox->setCurrentIndex(weekly ? 1 : 0);
    // rule.day holds the day of the month (1 to 31) for a monthly rule and the weekday (1 Monday
    // to 7 Sunday) for a weekly one. The box that is not in use gets today, so switching the
    // period offers a sensible day.
    monthDayBox->setValue(start.id && !weekly ? start.rule.day : today.day());
    // Weekday 1 to 7 maps to index 0 to 6; today's dayOfWeek() also counts Monday as 1, so a
    // Wednesday gives 3 and shows index 2.
    weekdayBox->setCurrentIndex((weekly ? start.rule.day : today.dayOfWeek()) - 1);
    auto* ruleRow = new QHBoxLayout;
    ruleRow->addWidget(everyBox);
    ruleRow->addWidget(monthDayBox);
    ruleRow->addWidget(weekdayBox);
    ruleRow->addStretch();

    firstPicker = dayPicker(this, "RecurringFirst", start.first.isValid() ? start.first : today);
    hasLastBox = new QCheckBox(tr("结束日期"), this);
    hasLastBox->setObjectName(QStringLiteral("RecurringHasLast"));
    hasLastBox->setChecked(start.last.has_value());
    // With no end date the picker offers a year from today, disabled until the box is ticked.
    lastPicker = dayPicker(this, "RecurringLast", start.last.value_or(today.addYears(1)));
    lastPicker->setEnabled(start.last.has_value());

    auto* form = new QFormLayout;
    form->addRow(tr("付款人"), payerBox);
    form->addRow(tr("金额"), amountBox);
    form->addRow(tr("项目"), itemBox);
    form->addRow(tr("备注"), remarkBox);
    form->addRow(tr("分摊"), sharesRow);
    form->addRow(tr("规则"), ruleRow);
    form->addRow(tr("开始日期"), firstPicker);
    form->addRow(hasLastBox, lastPicker);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("RecurringButtons"));
    buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this,
            [this] { EventBoundary::run([this] { accept(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(sharesButton, &QPushButton::clicked, this,
            EventBoundary::guard(this, &RecurringEditor::chooseParticipants));
    // showRule() reads the index itself, so the signal's argument is ignored.
    connect(everyBox, &QComboBox::currentIndexChanged, this, &RecurringEditor::showRule);
    connect(hasLastBox, &QCheckBox::toggled, lastPicker, &QWidget::setEnabled);
    // Fills the shares line before the first showRule() hides the day box that is not in use.
    setParticipants(expense.participants);
    showRule();
}

void RecurringEditor::showRule() {
    const bool monthly = everyBox->currentIndex() == 0;
    monthDayBox->setVisible(monthly);
    weekdayBox->setVisible(!monthly);
}

void RecurringEditor::setParticipants(const Participants& chosen) {
    participants = chosen;
    // Everyone is shown as a single word rather than as a list of names.
    sharesLine->setText(chosen.isEveryone() ? tr("全体") : ParticipantRules::summary(chosen));
}

void RecurringEditor::chooseParticipants() {
    // The current trimmed amount and choice are passed, so the shares dialog starts from what is
    // typed now.
    auto* dialog =
        new SharesDialog(service.memberNames(), amountBox->text().trimmed(), participants, this);
    // open() returns at once; the dialog deletes itself when closed, and the choice changes only
    // if it is accepted.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { setParticipants(dialog->participants()); });
    dialog->open();
}

RecurringExpense RecurringEditor::typed() const {
    // Starting from `start` keeps its id and every field not set below.
    RecurringExpense recurring = start;
    recurring.expense = {payerBox->currentText(), QString(),         amountBox->text().trimmed(),
                         itemBox->currentText(),  remarkBox->text(), participants};
    const bool monthly = everyBox->currentIndex() == 0;
    // A weekly rule turns index 0 to 6 back into 1 to 7.
    recurring.rule = {monthly ? RecurrenceRule::Every::Month : RecurrenceRule::Every::Week,
                      monthly ? monthDayBox->value() : weekdayBox->currentIndex() + 1};
    recurring.first = firstPicker->date();
    // Without the tick, the picker's date is dropped and the entry has no end.
    recurring.last =
        hasLastBox->isChecked() ? std::optional<QDate>(lastPicker->date()) : std::nullopt;
    return recurring;
}

void RecurringEditor::accept() {
    const RecurringExpense recurring = typed();
    try {
        // A non-zero id changes the stored entry; zero adds a new one.
        if (recurring.id)
            service.changeRecurring(recurring);
        else
            service.addRecurring(recurring);
    } catch (const QuillError& error) {
        // The rules' message, or why the ledger did not take it; nothing typed is lost.
        Dialogs::titled(this, tr("不能保存"), error.message(), QMessageBox::Warning);
        return;
    }
    // Reached only once the service took the entry, so a refusal leaves the dialog open.
    QDialog::accept();
}
