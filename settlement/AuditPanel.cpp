/*
 * Builds the audit panel, hidden, inside the main window's client area: a grid over the store's
 * archive rows with three buttons beneath it. wire must be called once the panel exists, because
 * clicks reach the handlers only through the form's gate. The handlers audit the ledger, ask the
 * store to show the archive, or hide the panel again.
 */
#include "settlement/AuditPanel.h"

#include "app/DBGrid.h"
#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "app/MainWindow.h"
#include "app/Widgets.h"
#include "store/LedgerStore.h"

#include <QPushButton>

AuditPanel::AuditPanel(MainWindow& owner) : QObject(&owner), form(owner) {
    setObjectName(QStringLiteral("AuditPanel"));
    Panel5 = placePanel(form.clientArea(), "Panel5", QRect(192, 56, 681, 289));
    Panel5->hide();
    // Each column gives the row field it shows, then its heading, width and alignment; only the
    // first entry's final flag differs from the rest.
    const QList<GridColumn> columns{
        {QStringLiteral("idon"), QStringLiteral("编号"), 64, Qt::AlignCenter, false},
        {QStringLiteral("name"), QStringLiteral("姓名"), 61, Qt::AlignCenter, true},
        {QStringLiteral("datetime"), QStringLiteral("日期"), 144, Qt::AlignCenter, true},
        {QStringLiteral("money"), QStringLiteral("金额"), 83, Qt::AlignCenter, true},
        {QStringLiteral("something"), QStringLiteral("物品"), 139, Qt::AlignCenter, true},
        {QStringLiteral("info"), QStringLiteral("备注"), 224, Qt::AlignLeft, true},
    };
    DBGrid4 = new DBGrid(form.ledgerStore->archiveRows(), columns, Panel5);
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    DBGrid4->datasetModel()->setObjectName(QStringLiteral("DataSource5"));
    DBGrid4->setGeometry(7, 4, 668, 243);
    Button14 =
        place<QPushButton>(Panel5, "Button14", QRect(464, 256, 49, 25), QStringLiteral("审核"));
    Button15 =
        place<QPushButton>(Panel5, "Button15", QRect(528, 256, 65, 25), QStringLiteral("已审核"));
    Button13 =
        place<QPushButton>(Panel5, "Button13", QRect(616, 256, 45, 25), QStringLiteral("关闭"));
    Button13->setCursor(Qt::PointingHandCursor);
}

void AuditPanel::wire() {
    const auto guard = form.behindGate();
    connect(Button14, &QPushButton::clicked, this, guard(this, &AuditPanel::auditLedger));
    connect(Button15, &QPushButton::clicked, this, guard(this, &AuditPanel::showArchive));
    connect(Button13, &QPushButton::clicked, this, guard(this, &AuditPanel::closeAudit));
}

void AuditPanel::auditLedger() {
    // If audit throws, the lines after it do not run: the button stays enabled and no success box
    // appears. Nothing in this file enables the button again after a successful audit.
    form.ledgerStore->audit();
    Button14->setEnabled(false);
    Dialogs::titled(nullptr, QStringLiteral("审核"), QStringLiteral("审核成功!"));
}

void AuditPanel::showArchive() {
    form.ledgerStore->showArchive();
}

void AuditPanel::closeAudit() {
    Panel5->hide();
}
