/*
 * Lists the recurring expenses in a table and sends each change to them through the ledger
 * service. refresh rebuilds both the table and the listed copy, and chosen maps the selected row
 * back into that copy, so the two must stay in step. showChosen enables the buttons that fit the
 * chosen expense. Adding and changing go through a RecurringEditor. A kept edit, or a resume that
 * catches up, runs addDue, which adds what has fallen due and announces it. Steps the service may
 * refuse go through attempt, and every changed signal from the service refreshes the list.
 */
#include "recurring/RecurringWindow.h"

#include "app/Branding.h"
#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "app/Widgets.h"
#include "core/QuillError.h"
#include "core/TextRules.h"
#include "recurring/RecurringEditor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Same order as the header labels and the texts built in refresh. Columns is the count, used to
// size the table and to loop over a row's cells.
enum Column { Id, Payer, Amount, Item, Remark, Shares, Rule, First, Last, State, Next, Columns };

// The object name lets each button be looked up by name.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* widget = new QPushButton(text, parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The most missed days a question names; the count names them all.
constexpr int daysNamed = 12;

} // namespace

// Builds the table, the note and the button row, then connects each action through
// EventBoundary::guard. Any changed signal from the service reads the list again.
RecurringWindow::RecurringWindow(LedgerService& ledgerService, QWidget* parent)
    : QWidget(parent, Qt::Window), service(ledgerService) {
    setObjectName(QStringLiteral("RecurringWindow"));
    setWindowTitle(tr("固定支出"));
    resize(980, 420);

    table = new QTableWidget(0, Columns, this);
    table->setObjectName(QStringLiteral("RecurringList"));
    table->setHorizontalHeaderLabels({tr("编号"), tr("付款人"), tr("金额"), tr("项目"), tr("备注"),
                                      tr("分摊"), tr("规则"), tr("开始"), tr("结束"), tr("状态"),
                                      tr("下次")});
    table->verticalHeader()->hide();
    // Rows are read-only and chosen whole, one at a time, because chosen reads only the first
    // selected range's top row.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    // Each column as wide as its texts; the remark takes the room they leave.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(Remark, QHeaderView::Stretch);

    note = new QLabel(this);
    note->setObjectName(QStringLiteral("RecurringNote"));
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);

    addButton = button(this, "RecurringAdd", tr("新增…"));
    changeButton = button(this, "RecurringChange", tr("修改…"));
    pauseButton = button(this, "RecurringPause", tr("暂停"));
    pauseButton->setToolTip(tr("暂停期间到期的支出不记入账本"));
    resumeButton = button(this, "RecurringResume", tr("继续"));
    deleteButton = button(this, "RecurringDelete", tr("删除"));
    deleteButton->setToolTip(tr("已记入账本的支出不受影响"));
    auto* refreshButton = button(this, "RecurringRefresh", tr("刷新"));
    auto* closeButton = button(this, "RecurringClose", tr("关闭"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* one : {addButton, changeButton, pauseButton, resumeButton, deleteButton})
        buttons->addWidget(one);
    buttons->addStretch();
    buttons->addWidget(refreshButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table, 1);
    layout->addWidget(note);
    layout->addLayout(buttons);

    // The refresh button and the service's changed signal both run refresh inside
    // EventBoundary::run, the way guard wraps the member functions connected below.
    const auto refreshNow = [this] { EventBoundary::run([this] { refresh(); }); };
    connect(table, &QTableWidget::itemSelectionChanged, this,
            EventBoundary::guard(this, &RecurringWindow::showChosen));
    connect(table, &QTableWidget::cellDoubleClicked, this,
            EventBoundary::guard(this, &RecurringWindow::changeChosen));
    connect(addButton, &QPushButton::clicked, this,
            EventBoundary::guard(this, &RecurringWindow::addNew));
    connect(changeButton, &QPushButton::clicked, this,
            EventBoundary::guard(this, &RecurringWindow::changeChosen));
    connect(pauseButton, &QPushButton::clicked, this,
            EventBoundary::guard(this, &RecurringWindow::pauseChosen));
    connect(resumeButton, &QPushButton::clicked, this,
            EventBoundary::guard(this, &RecurringWindow::resumeChosen));
    connect(deleteButton, &QPushButton::clicked, this,
            EventBoundary::guard(this, &RecurringWindow::deleteChosen));
    connect(refreshButton, &QPushButton::clicked, this, refreshNow);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Any change may be one: a restore from the history brings a deleted one back.
    connect(&service, &LedgerService::changed, this, refreshNow);
}

void RecurringWindow::open() {
    // The window is shown before refresh runs, because refresh does nothing while the window is
    // hidden.
    showOverParent(this);
    refresh();
}

std::optional<LedgerService::ListedRecurring> RecurringWindow::chosen() const {
    const QList<QTableWidgetSelectionRange> ranges = table->selectedRanges();
    // Only the top row of the first selected range counts. A row with no matching entry in listed
    // gives nothing.
    const int row = ranges.isEmpty() ? -1 : ranges.first().topRow();
    if (row < 0 || row >= listed.size())
        return std::nullopt;
    return listed[row];
}

void RecurringWindow::refresh() {
    // A hidden window does not read from the service on each ledger change; open reads it once the
    // window is shown.
    if (!isVisible())
        return;
    // The chosen id is taken before listed is cleared, because chosen reads listed. -1 marks that
    // nothing was chosen.
    const auto was = chosen();
    const qlonglong chosenId = was ? was->recurring.id : -1;
    listed.clear();
    // Blocks itemSelectionChanged while rows are cleared and refilled, when listed and the table
    // may disagree. showChosen is called once at the end instead.
    const QSignalBlocker quiet(table);
    table->clearSelection();
    table->setRowCount(0);

    // Without the recurring tables nothing can be added, so the add button is disabled and the
    // table stays empty. showChosen then disables the other buttons, since no row is chosen.
    const bool kept = service.recordsRecurring();
    addButton->setEnabled(kept);
    if (!kept) {
        note->setText(tr("这个账本还没有固定支出的表：运行 quillmere-setup 即可添加，"
                         "它只添加缺少的表，不改动已有的记录。"));
        showChosen();
        return;
    }
    listed = service.recurringExpenses();
    table->setRowCount(int(listed.size()));
    int again = -1;
    for (int row = 0; row < listed.size(); ++row) {
        const RecurringExpense& recurring = listed[row].recurring;
        const Expense& expense = recurring.expense;
        // One text per Column, in the same order. An open-ended last day leaves its cell empty,
        // and an expense with no next occurrence shows a dash.
        const QStringList texts{
            QString::number(recurring.id),
            expense.name,
            expense.amount,
            expense.item,
            expense.remark,
            expense.participants.isEveryone() ? tr("全体")
                                              : ParticipantRules::summary(expense.participants),
            RecurringRules::ruleText(recurring.rule),
            TextRules::dateText(recurring.first),
            recurring.last ? TextRules::dateText(*recurring.last) : QString(),
            recurring.paused ? tr("暂停", "status") : tr("启用", "status"),
            listed[row].next ? TextRules::dateText(*listed[row].next) : tr("—")};
        for (int column = 0; column < Columns; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            // Id and amount are right-aligned so their digits line up.
            const bool right = column == Id || column == Amount;
            item->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
        // Remembers the row that holds the previously chosen id. It is selected again below, still
        // under the blocker, so a refresh keeps the choice while that expense is listed.
        if (recurring.id == chosenId)
            again = row;
    }
    if (again >= 0)
        table->selectRow(again);
    note->setText(
        listed.isEmpty()
            ? tr("还没有固定支出。房租、网费这类按月或按周的支出，新增后到期时自动记入账本。")
            : tr("共 %1 项。到期的支出在程序打开时自动记入账本。").arg(listed.size()));
    showChosen();
}

void RecurringWindow::showChosen() {
    const auto one = chosen();
    changeButton->setEnabled(one.has_value());
    deleteButton->setEnabled(one.has_value());
    // Pause is offered only for an active expense and resume only for a paused one, matching the
    // checks in pauseChosen and resumeChosen.
    pauseButton->setEnabled(one && !one->recurring.paused);
    resumeButton->setEnabled(one && one->recurring.paused);
}

void RecurringWindow::edit(const RecurringExpense& start) {
    // The editor deletes itself on close, and QDialog::open shows it window-modal without
    // blocking. Only its accepted signal runs addDue, so a cancelled editor adds nothing.
    auto* editor = new RecurringEditor(service, start, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &QDialog::accepted, this, EventBoundary::guard(this, &RecurringWindow::addDue));
    editor->open();
}

void RecurringWindow::addNew() {
    edit({});
}

void RecurringWindow::changeChosen() {
    // Nothing chosen, nothing to change. The edit then starts from a fresh read by id, not from
    // the listed copy.
    const auto one = chosen();
    if (!one)
        return;
    // As it is stored now, should another program have changed it.
    attempt([&] { edit(service.recurringExpense(one->recurring.id)); });
}

// Only QuillError is caught here. Its message is shown and the list is read again, so it shows the
// stored state after a refused step.
void RecurringWindow::attempt(const std::function<void()>& change) {
    try {
        change();
    } catch (const QuillError& error) {
        Dialogs::titled(this, tr("固定支出"), error.message(), QMessageBox::Warning);
        refresh();
    }
}

void RecurringWindow::pauseChosen() {
    // The paused check repeats the button's state, so a stale click does nothing.
    const auto one = chosen();
    if (one && !one->recurring.paused)
        attempt([&] { service.pauseRecurring(one->recurring.id); });
}

void RecurringWindow::resumeChosen() {
    const auto one = chosen();
    if (!one || !one->recurring.paused)
        return;
    const qlonglong id = one->recurring.id;
    attempt([&] {
        // The missed days are those due through today that are not yet handled. When there are
        // none, the expense is resumed with catch-up and no question is asked.
        const QList<QDate> missed = service.missedOccurrences(id);
        if (missed.isEmpty()) {
            service.resumeRecurring(id, true);
            return;
        }
        QStringList days;
        // At most daysNamed (12) days are named, with an ellipsis when more were missed. 15 missed
        // days name 12 days, and the count says 15.
        for (const QDate& day : missed.first(std::min<qsizetype>(missed.size(), daysNamed)))
            days << TextRules::dateText(day);
        if (missed.size() > daysNamed)
            days << tr("……");
        const std::optional<bool> catchUp =
            Dialogs::ask(tr("固定支出 #%1 暂停期间有 %2 笔到期：%3。要补记这些支出吗？")
                             .arg(id)
                             .arg(missed.size())
                             .arg(days.join(tr("、"))));
        // ask gives nothing when the question is dismissed, and the expense then stays paused. Yes
        // resumes with catch-up and adds what is due. No resumes and passes over the missed days.
        if (!catchUp)
            return;
        service.resumeRecurring(id, *catchUp);
        if (*catchUp)
            addDue();
    });
}

void RecurringWindow::deleteChosen() {
    const auto one = chosen();
    if (!one)
        return;
    // The reference points into the copy held by one, which lives until the function returns, so
    // the lambda below may capture it by reference.
    const RecurringExpense& recurring = one->recurring;
    // Nothing is deleted unless the user confirms. The question names the id, payer, amount and
    // item so the right expense is checked.
    if (!Dialogs::confirm(
            tr("删除固定支出 #%1 %2 %3 %4？已记入账本的支出不受影响。")
                .arg(recurring.id)
                .arg(recurring.expense.name, recurring.expense.amount, recurring.expense.item)))
        return;
    attempt([&] { service.deleteRecurring(recurring.id); });
}

void RecurringWindow::addDue() {
    const QList<AddedOccurrence> added = service.addDueOccurrences();
    // Nothing added means no signal and no box.
    if (added.isEmpty())
        return;
    // The signal goes out before the box is shown.
    emit occurrencesAdded();
    Dialogs::titled(this, Branding::applicationTitle, RecurringRules::addedText(added),
                    QMessageBox::Information);
}
