#include "settlement/PlanView.h"

#include "settlement/PlanText.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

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

    members = new QTableWidget(0, 4, this);
    members->setObjectName(QStringLiteral("PlanMembers"));
    members->setHorizontalHeaderLabels(PlanText::headings());
    members->verticalHeader()->hide();
    members->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    members->setEditTriggers(QAbstractItemView::NoEditTriggers);
    members->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* transfersTitle = new QLabel(tr("转账"), this);
    transfers = new QListWidget(this);
    transfers->setObjectName(QStringLiteral("PlanTransfers"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(summary);
    layout->addWidget(note);
    layout->addWidget(members, 3);
    layout->addWidget(transfersTitle);
    layout->addWidget(transfers, 2);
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

    members->setRowCount(int(plan.members().size()));
    const Qt::Alignment right = Qt::AlignRight;
    for (int i = 0; i < plan.members().size(); ++i) {
        const SettlementPlan::Member& member = plan.members()[i];
        members->setItem(i, 0, cell(PlanText::shownName(member.name), Qt::AlignLeft));
        members->setItem(i, 1, cell(member.paid.text(), right));
        members->setItem(i, 2, cell(member.share.text(), right));
        members->setItem(i, 3, cell(PlanText::balanceText(member.balance), right));
    }
    transfers->clear();
    for (const SettlementPlan::Transfer& transfer : plan.transfers())
        transfers->addItem(PlanText::transferLine(transfer));
    if (plan.transfers().isEmpty())
        transfers->addItem(tr("无需转账"));
}

void PlanView::showProblem(const QString& text) {
    summary->setText(tr("无法计算结算方案：%1").arg(text));
    note->hide();
    members->setRowCount(0);
    transfers->clear();
}
