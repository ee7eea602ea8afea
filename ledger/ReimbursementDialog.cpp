/*
 * Builds the reimbursement dialog from the ledger's member names and records what is typed when OK
 * is pressed. The constructor fills both name boxes from one list, read once, so members added
 * while the dialog is open do not appear in it. accept gathers the boxes into a Reimbursement and
 * hands it to the service. The dialog closes only when the service takes it; otherwise it stays
 * open with its boxes as they were.
 */
#include "ledger/ReimbursementDialog.h"

#include "app/CharacterLimit.h"
#include "app/Dialogs.h"
#include "core/QuillError.h"
#include "core/TextRules.h"
#include "ledger/Reimbursement.h"
#include "service/LedgerService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

ReimbursementDialog::ReimbursementDialog(LedgerService& ledgerService, QWidget* parent)
    : QDialog(parent), service(ledgerService) {
    setObjectName(QStringLiteral("ReimbursementDialog"));
    setWindowTitle(tr("记录还款"));
    setMinimumWidth(300);
    const QStringList members = service.memberNames();
    fromBox = new QComboBox(this);
    fromBox->setObjectName(QStringLiteral("ReimbursementFrom"));
    fromBox->addItems(members);
    toBox = new QComboBox(this);
    toBox->setObjectName(QStringLiteral("ReimbursementTo"));
    toBox->addItems(members);
    // Two different members to start with, as a reimbursement needs.
    toBox->setCurrentIndex(members.size() > 1 ? 1 : 0);
    amountBox = new QLineEdit(this);
    amountBox->setObjectName(QStringLiteral("ReimbursementAmount"));
    CharacterLimit::applyTo(amountBox);
    dayPicker = new QDateEdit(QDate::currentDate(), this);
    dayPicker->setObjectName(QStringLiteral("ReimbursementDate"));
    dayPicker->setDisplayFormat(QString::fromLatin1(TextRules::dateFormat));
    dayPicker->setCalendarPopup(true);
    infoBox = new QLineEdit(this);
    infoBox->setObjectName(QStringLiteral("ReimbursementInfo"));
    CharacterLimit::applyTo(infoBox);

    auto* form = new QFormLayout;
    form->addRow(tr("付款人"), fromBox);
    form->addRow(tr("收款人"), toBox);
    form->addRow(tr("金额"), amountBox);
    form->addRow(tr("日期"), dayPicker);
    form->addRow(tr("备注"), infoBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("ReimbursementButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void ReimbursementDialog::accept() {
    // Id 0 marks a reimbursement not yet stored. The amount is trimmed so blanks around it do not
    // fail the amount rule, while the remark is kept exactly as typed.
    const Reimbursement typed{0,
                              fromBox->currentText(),
                              toBox->currentText(),
                              amountBox->text().trimmed(),
                              TextRules::dateText(dayPicker->date()),
                              infoBox->text()};
    try {
        service.recordReimbursement(typed);
    } catch (const QuillError& error) {
        // The rules' message, or why the ledger did not take it; nothing typed is lost.
        Dialogs::info(error.message());
        // Returning before QDialog::accept keeps the dialog open for another try.
        return;
    }
    // The dialog is hidden before the confirmation message appears.
    QDialog::accept();
    Dialogs::info(tr("还款已记录！"));
}
