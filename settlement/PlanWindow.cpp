/*
 * A top-level window that shows the plan for the whole ledger or for a chosen range of days. The
 * plan is recomputed from the service whenever the range changes or the ledger's expenses or
 * members change. refresh does nothing while the window is hidden, so open shows the window first
 * and then refreshes. Copying rebuilds the plan for the clipboard, and choosing repaid on a
 * transfer records a reimbursement dated today; the service's change signal then brings back the
 * new plan.
 */
#include "settlement/PlanWindow.h"

#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "app/Widgets.h"
#include "settlement/PlanText.h"
#include "settlement/PlanView.h"
#include "service/LedgerService.h"
#include "core/QuillError.h"
#include "core/TextRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PlanWindow::PlanWindow(LedgerService& ledgerService, QWidget* parent)
    : QWidget(parent, Qt::Window), service(ledgerService) {
    setObjectName(QStringLiteral("PlanWindow"));
    setWindowTitle(tr("结算方案"));
    resize(560, 520);

    const QDate today = QDate::currentDate();
    wholeLedger = new QCheckBox(tr("整个账本"), this);
    wholeLedger->setObjectName(QStringLiteral("PlanWholeLedger"));
    wholeLedger->setChecked(true);
    // The range starts on the first of the current month and ends today, and stays disabled while
    // the whole ledger is checked.
    fromPicker = dayPicker(this, "PlanFrom", QDate(today.year(), today.month(), 1));
    toPicker = dayPicker(this, "PlanTo", today);
    fromPicker->setEnabled(false);
    toPicker->setEnabled(false);

    auto* range = new QHBoxLayout;
    range->addWidget(wholeLedger);
    range->addSpacing(12);
    range->addWidget(new QLabel(tr("从"), this));
    range->addWidget(fromPicker);
    range->addWidget(new QLabel(tr("到"), this));
    range->addWidget(toPicker);
    range->addStretch();

    view = new PlanView(this);
    view->offerRepaid();

    auto* copyButton = new QPushButton(tr("复制方案"), this);
    copyButton->setObjectName(QStringLiteral("PlanCopy"));
    auto* closeButton = new QPushButton(tr("关闭"), this);
    closeButton->setObjectName(QStringLiteral("PlanClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copyButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addWidget(view, 1);
    layout->addLayout(buttons);

    const auto refreshNow = [this] { EventBoundary::run([this] { refresh(); }); };
    connect(wholeLedger, &QCheckBox::toggled, this, [this, refreshNow](bool whole) {
        fromPicker->setEnabled(!whole);
        toPicker->setEnabled(!whole);
        refreshNow();
    });
    connect(fromPicker, &QDateEdit::dateChanged, this, refreshNow);
    connect(toPicker, &QDateEdit::dateChanged, this, refreshNow);
    // The ledger's rows and the members the plan divides them among.
    connect(&service, &LedgerService::changed, this, [refreshNow](LedgerService::Parts parts) {
        // Only changes to expenses or members matter here; changes to other parts of the ledger
        // leave the plan as it is.
        if (parts & (LedgerService::Part::Expenses | LedgerService::Part::Members))
            refreshNow();
    });
    connect(copyButton, &QPushButton::clicked, this, EventBoundary::guard(this, &PlanWindow::copyPlan));
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(view, &PlanView::repaidChosen, this, [this](const SettlementPlan::Transfer& transfer) {
        EventBoundary::run([&] { recordRepaid(transfer); });
    });
}

void PlanWindow::open() {
    showOverParent(this);
    refresh();
}

std::optional<QDate> PlanWindow::from() const {
    // No value at either end means the whole ledger.
    return wholeLedger->isChecked() ? std::nullopt : std::optional(fromPicker->date());
}

std::optional<QDate> PlanWindow::to() const {
    return wholeLedger->isChecked() ? std::nullopt : std::optional(toPicker->date());
}

void PlanWindow::refresh() {
    if (!isVisible())
        return;
    // from() and to() both depend only on the checkbox, so when from() has a value to() has one
    // too; a reversed range never reaches the service.
    if (from() && *from() > *to()) {
        view->showProblem(tr("开始日期晚于结束日期"));
        return;
    }
    try {
        view->showPlan(service.plan(from(), to()).plan);
    } catch (const QuillError& error) {
        // A stored amount the plan cannot add: said here, not in a box on every change.
        view->showProblem(error.message());
    }
}

void PlanWindow::copyPlan() {
    // The plan is computed again rather than taken from the view, and a QuillError is not caught
    // in this method but left to the button's guard.
    const PlanOfRange planned = service.plan(from(), to());
    QApplication::clipboard()->setText(PlanText::clipboardText(planned.plan, planned.range));
}

void PlanWindow::recordRepaid(const SettlementPlan::Transfer& transfer) {
    const QDate today = QDate::currentDate();
    // Outside the days shown the plan would not count it, and the transfer
    // would stay to be recorded twice.
    if ((from() && *from() > today) || (to() && *to() < today)) {
        Dialogs::info(tr("还款记在今天（%1），不在所选的日期范围内；请选择包含今天的范围或整个账本")
                          .arg(TextRules::dateText(today)));
        return;
    }
    // The confirmation quotes the transfer as transferLine writes it; declining records nothing.
    if (!Dialogs::confirm(tr("记录 %1 为已还款？").arg(PlanText::transferLine(transfer))))
        return;
    // The plan follows the service's change and shows itself again.
    service.recordReimbursement({0, transfer.from, transfer.to, transfer.amount.text(),
                                 TextRules::dateText(today), QString()});
}
