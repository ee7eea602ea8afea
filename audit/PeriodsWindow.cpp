/*
 * A window of its own that lists the audited periods and shows the chosen period's settlement plan
 * and archived rows in tabs. The list is reloaded when the window opens and whenever the service
 * reports a change to periods or members, but only while the window is visible. Choosing a period
 * fills both tabs. The undo button returns the newest recorded audit to the ledger, and the print
 * button hands the chosen period on for a statement.
 */
#include "audit/PeriodsWindow.h"

#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "app/Widgets.h"
#include "ledger/ExpenseColumns.h"
#include "settlement/PlanView.h"
#include "core/QuillError.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A read-only table with single row selection, no row numbers and the last column stretched.
QTableWidget* table(QWidget* parent, const char* name, const QStringList& titles) {
    auto* widget = new QTableWidget(0, int(titles.size()), parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setHorizontalHeaderLabels(titles);
    widget->verticalHeader()->hide();
    widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    widget->setSelectionBehavior(QAbstractItemView::SelectRows);
    widget->setSelectionMode(QAbstractItemView::SingleSelection);
    widget->horizontalHeader()->setStretchLastSection(true);
    return widget;
}

// Columns from rightFrom on are right-aligned. With 2, the count and total in the period list are
// right-aligned; with 99, every expense column stays left-aligned.
void setRow(QTableWidget* widget, int row, const QStringList& texts, int rightFrom) {
    for (int column = 0; column < texts.size(); ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        item->setTextAlignment((column >= rightFrom ? Qt::AlignRight : Qt::AlignLeft) |
                               Qt::AlignVCenter);
        widget->setItem(row, column, item);
    }
}

} // namespace

PeriodsWindow::PeriodsWindow(LedgerService& ledgerService, QWidget* parent)
    : QWidget(parent, Qt::Window), service(ledgerService) {
    setObjectName(QStringLiteral("PeriodsWindow"));
    setWindowTitle(tr("账期"));
    resize(1000, 560);

    periodTable =
        table(this, "PeriodList", {tr("审核时间"), tr("日期范围"), tr("笔数"), tr("总额")});
    rowTable = table(this, "PeriodRows", ExpenseColumns::titles());
    planView = new PlanView(this);
    planView->setObjectName(QStringLiteral("PeriodPlan"));
    auto* tabs = new QTabWidget(this);
    tabs->addTab(planView, tr("结算方案"));
    tabs->addTab(rowTable, tr("记录"));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(periodTable);
    splitter->addWidget(tabs);
    splitter->setSizes({430, 570});

    undoButton = new QPushButton(tr("撤销审核"), this);
    undoButton->setObjectName(QStringLiteral("PeriodsUndo"));
    undoButton->setEnabled(false);
    undoButton->setToolTip(tr("把最近一次审核的记录移回账本"));
    printButton = new QPushButton(tr("打印结算单…"), this);
    printButton->setObjectName(QStringLiteral("PeriodsPrint"));
    printButton->setEnabled(false);
    auto* closeButton = new QPushButton(tr("关闭"), this);
    closeButton->setObjectName(QStringLiteral("PeriodsClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(undoButton);
    buttons->addWidget(printButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    connect(periodTable, &QTableWidget::itemSelectionChanged, this,
            EventBoundary::guard(this, &PeriodsWindow::showChosenPeriod));
    connect(undoButton, &QPushButton::clicked, this,
            EventBoundary::guard(this, &PeriodsWindow::undoNewestAudit));
    // Nothing is printed here; the chosen period is passed on through statementRequested, and a
    // click with no valid row does nothing.
    connect(printButton, &QPushButton::clicked, this, [this] {
        const int chosen = chosenRow();
        if (chosen >= 0 && chosen < periods.size())
            emit statementRequested(periods[chosen]);
    });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // The periods, and the older records' plan over today's members.
    connect(&service, &LedgerService::changed, this, [this](LedgerService::Parts parts) {
        // A change touching neither part is ignored, and the refresh runs inside the event
        // boundary.
        if (parts & (LedgerService::Part::Periods | LedgerService::Part::Members))
            EventBoundary::run([this] { refresh(); });
    });
}

// The window is shown first, because refresh() does nothing while it is hidden.
void PeriodsWindow::open() {
    showOverParent(this);
    refresh();
}

int PeriodsWindow::chosenRow() const {
    const QList<QTableWidgetSelectionRange> ranges = periodTable->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void PeriodsWindow::refresh() {
    if (!isVisible())
        return;
    // The chosen period is kept by id, not by row, so the same period is chosen again after the
    // reload even if rows moved. If that period is gone, or nothing was chosen, the first row is
    // chosen.
    const int chosen = chosenRow();
    const qlonglong chosenId = chosen >= 0 && chosen < periods.size() ? periods[chosen].id : -1;
    periods = service.periods();
    // Signals stay blocked while the rows are rebuilt, so showChosenPeriod runs once at the end
    // instead of on every selection change.
    const QSignalBlocker quiet(periodTable);
    periodTable->clearSelection();
    periodTable->setRowCount(int(periods.size()));
    int again = periods.isEmpty() ? -1 : 0;
    for (int i = 0; i < periods.size(); ++i) {
        const PeriodSummary& period = periods[i];
        setRow(periodTable, i,
               {period.isOlderRecords() ? period.title() : period.auditedAt,
                tr("%1 至 %2").arg(period.from, period.to), QString::number(period.rows),
                period.total.text()},
               2);
        if (period.id == chosenId)
            again = i;
    }
    periodTable->resizeColumnsToContents();
    if (again >= 0)
        periodTable->selectRow(again);
    showChosenPeriod();
}

void PeriodsWindow::showChosenPeriod() {
    const int chosen = chosenRow();
    // Only the newest recorded audit can be undone, so the ledger's ids stay
    // in the order they were audited.
    undoButton->setEnabled(chosen == 0 && !periods.isEmpty() && !periods[0].isOlderRecords());
    printButton->setEnabled(chosen >= 0 && chosen < periods.size());
    // With no valid period chosen, the row table is emptied and the plan tab shows a notice in
    // place of a plan.
    if (chosen < 0 || chosen >= periods.size()) {
        rowTable->setRowCount(0);
        planView->showProblem(tr("没有已审核的账期"));
        return;
    }
    const PeriodSummary& period = periods[chosen];
    const QList<RecordedExpense> rows = service.periodRows(period.id);
    rowTable->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const Expense& expense = rows[i].expense;
        setRow(rowTable, i,
               {QString::number(rows[i].id), expense.name, expense.dateTime, expense.amount,
                expense.item, expense.remark},
               99);
    }
    rowTable->resizeColumnsToContents();
    // A plan that cannot be worked out shows its error in the plan tab instead of escaping the
    // handler.
    try {
        planView->showPlan(service.periodPlan(period).plan);
    } catch (const QuillError& error) {
        planView->showProblem(error.message());
    }
}

void PeriodsWindow::undoNewestAudit() {
    // This is checked again here, not left to the button's enabled state, so nothing happens
    // unless the chosen row is the newest recorded period.
    if (periods.isEmpty() || periods[0].isOlderRecords() || chosenRow() != 0)
        return;
    // Taken by value, so the title and id stay valid even if periods is reloaded while undoAudit
    // runs.
    const PeriodSummary period = periods[0];
    // Example: for a period of 12 rows, the question names the period by its title and says that
    // 12 records go back to the ledger.
    if (!Dialogs::confirm(tr("确定要撤销账期“%1”的审核吗？该账期的 %2 条记录将移回账本。")
                              .arg(period.title())
                              .arg(period.rows)))
        return;
    service.undoAudit(period.id);
    // auditUndone is emitted only after the service has moved the rows back.
    emit auditUndone();
    Dialogs::info(tr("撤销审核成功！"));
}
