/*
 * Shows one settlement plan at a time in a summary label, an optional note, a member table and two
 * lists. showPlan rebuilds everything from the plan and keeps the plan's transfers in
 * shownTransfers, index for index with the lines of the transfers list; the repaid action depends
 * on that match. showProblem empties the same widgets and puts the reason in the summary.
 */
#include "settlement/PlanView.h"

#include "settlement/PlanText.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Items are selectable but not editable, and vertical centring is added to whatever horizontal
// alignment the caller gives.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

PlanView::PlanView(QWidget* parent) : QWidget(parent) {
    summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("PlanSummary"));
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    note = new QLabel(this);
    note->setObjectName(QStringLiteral("PlanNote"));
    note->setWordWrap(true);
    note->hide();

    // Four columns match headings() with its default of no reimbursements; showPlan resets the
    // count for each plan.
    members = new QTableWidget(0, 4, this);
    members->setObjectName(QStringLiteral("PlanMembers"));
    members->setHorizontalHeaderLabels(PlanText::headings());
    members->verticalHeader()->hide();
    members->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    members->setEditTriggers(QAbstractItemView::NoEditTriggers);
    members->setSelectionBehavior(QAbstractItemView::SelectRows);

    // Shown only when the plan counts reimbursements.
    reimbursementsTitle = new QLabel(tr("还款"), this);
    reimbursements = new QListWidget(this);
    reimbursements->setObjectName(QStringLiteral("PlanReimbursements"));
    reimbursementsTitle->hide();
    reimbursements->hide();

    auto* transfersTitle = new QLabel(tr("转账"), this);
    transfers = new QListWidget(this);
    transfers->setObjectName(QStringLiteral("PlanTransfers"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(summary);
    layout->addWidget(note);
    // Stretch factors 3, 1 and 2 share the spare height among the table, the reimbursements and
    // the transfers.
    layout->addWidget(members, 3);
    layout->addWidget(reimbursementsTitle);
    layout->addWidget(reimbursements, 1);
    layout->addWidget(transfersTitle);
    layout->addWidget(transfers, 2);
}

void PlanView::offerRepaid() {
    auto* repaid = new QAction(tr("已还"), transfers);
    repaid->setObjectName(QStringLiteral("PlanRepaid"));
    transfers->addAction(repaid);
    transfers->setContextMenuPolicy(Qt::ActionsContextMenu);
    transfers->setToolTip(tr("在转账上点右键，可记录为已还款"));
    // The line under the pointer, or the chosen one when from the keyboard.
    connect(repaid, &QAction::triggered, this, [this] {
        const int line = transfers->currentRow();
        // The bounds check skips the placeholder line shown when there are no transfers: that line
        // is row 0 while shownTransfers is empty, so no signal is sent.
        if (line >= 0 && line < shownTransfers.size())
            emit repaidChosen(shownTransfers[line]);
    });
}

void PlanView::showPlan(const SettlementPlan& plan) {
    summary->setText(
        tr("总金额 %1 元    参与人数 %2 人    人数设置 %3")
            .arg(plan.total().text())
            .arg(plan.people())
            .arg(plan.headCount() ? tr("%1 人").arg(*plan.headCount()) : tr("未设置")));
    const QString headCountNote = plan.headCountNote();
    note->setText(headCountNote);
    note->setVisible(!headCountNote.isEmpty());

    const bool reimbursed = !plan.reimbursements().isEmpty();
    const QStringList headings = PlanText::headings(reimbursed);
    // The column count follows the headings, four or six, before any row is filled, so no cell
    // falls outside the table.
    members->setColumnCount(int(headings.size()));
    members->setHorizontalHeaderLabels(headings);
    members->setRowCount(int(plan.members().size()));
    for (int i = 0; i < plan.members().size(); ++i) {
        const QStringList cells = PlanText::memberCells(plan.members()[i], reimbursed);
        for (int column = 0; column < cells.size(); ++column)
            members->setItem(i, column,
                             cell(cells[column], column == 0 ? Qt::AlignLeft : Qt::AlignRight));
    }
    reimbursements->clear();
    for (const Reimbursement& reimbursement : plan.reimbursements())
        reimbursements->addItem(PlanText::reimbursementLine(reimbursement));
    reimbursementsTitle->setVisible(reimbursed);
    reimbursements->setVisible(reimbursed);
    transfers->clear();
    // Filled in the same order as the lines are added, so row i of the list is shownTransfers[i].
    shownTransfers = plan.transfers();
    for (const SettlementPlan::Transfer& transfer : plan.transfers())
        transfers->addItem(PlanText::transferLine(transfer));
    if (plan.transfers().isEmpty())
        transfers->addItem(tr("无需转账"));
}

void PlanView::showProblem(const QString& text) {
    summary->setText(tr("无法计算结算方案：%1").arg(text));
    note->hide();
    // Zero rows empties the table but keeps the columns of the last plan shown.
    members->setRowCount(0);
    reimbursements->clear();
    reimbursementsTitle->hide();
    reimbursements->hide();
    transfers->clear();
    shownTransfers.clear();
}
