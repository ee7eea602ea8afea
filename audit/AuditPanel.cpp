/*
 * A hidden floating panel holding the archive grid and three buttons. The audit button calls the
 * service's audit and then stays disabled, the archive button asks the service to list the
 * archive, and close hides the panel. Every handler goes through the gate guard, so none of them
 * runs while the window is locked.
 */
#include "audit/AuditPanel.h"


#include "app/DBGrid.h"
#include "app/Dialogs.h"
#include "app/Widgets.h"
#include "ledger/ExpenseColumns.h"
#include "service/LedgerService.h"

#include <QPushButton>

AuditPanel::AuditPanel(LedgerService& ledgerService, const EventBoundary::GatedGuard& gate,
                       QWidget* parent)
    : QFrame(parent), service(ledgerService) {
    setUpPanel(this, "Panel5", QRect(192, 56, 681, 289));
    hide();
    QList<GridColumn> columns;
    // The grid's columns come from the shared expense column list, using the archive's titles,
    // widths and visibility.
    for (const ExpenseColumns::Description& column : ExpenseColumns::all())
        columns.append({ExpenseColumns::field(column), ExpenseColumns::archiveTitle(column),
                        column.archiveWidth, column.gridAlignment, column.archiveVisible});
    archiveGrid = new DBGrid(service.archiveModel(), columns, this);
    archiveGrid->setObjectName(QStringLiteral("DBGrid4"));
    archiveGrid->datasetModel()->setObjectName(QStringLiteral("DataSource5"));
    archiveGrid->setGeometry(7, 4, 668, 243);
    archiveGrid->setAccessibleName(tr("审核记录"));
    auditButton =
        place<QPushButton>(this, "Button14", QRect(464, 256, 49, 25), tr("审核"));
    archiveButton =
        place<QPushButton>(this, "Button15", QRect(528, 256, 65, 25), tr("已审核"));
    closeButton =
        place<QPushButton>(this, "Button13", QRect(616, 256, 45, 25), tr("关闭"));
    closeButton->setCursor(Qt::PointingHandCursor);

    connect(auditButton, &QPushButton::clicked, this, gate(this, &AuditPanel::auditLedger));
    connect(archiveButton, &QPushButton::clicked, this, gate(this, &AuditPanel::showArchive));
    connect(closeButton, &QPushButton::clicked, this, gate([this] { hide(); }));
}

void AuditPanel::auditLedger() {
    service.audit();
    // No code in this panel enables the button again after an audit.
    auditButton->setEnabled(false);
    Dialogs::titled(nullptr, tr("审核"), tr("审核成功!"));
}

void AuditPanel::showArchive() {
    service.showArchive();
}
