/*
 * Builds the history window: a tab bar for all entries or the bin, filters for action, member and
 * dates, a list with one line per entry, and restore, refresh and close buttons. Every filter
 * change, the refresh button and the service's changed() signal lead to refresh(). refresh()
 * rebuilds the member choices, asks the service for the filtered entries and refills the list, so
 * that row i of the list is always entries[i]. showChosen() and restoreChosen() rely on that match
 * through chosenRow(). refresh() does nothing while the window is hidden, so open() shows the
 * window before reading.
 */
#include "history/HistoryWindow.h"

#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "app/Widgets.h"
#include "core/QuillError.h"
#include "service/LedgerService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Creates a label owned by `parent`, with an object name taken from a Latin-1 literal.
QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* widget = new QLabel(text, parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Where an entry's id is kept on its line.
constexpr int entryIdRole = Qt::UserRole;

} // namespace

// Signals are connected only after every widget has its first value. Filling the empty combo boxes
// moves their index from -1 to 0, and that must not reach refresh() yet.
HistoryWindow::HistoryWindow(LedgerService& ledgerService, QWidget* parent)
    : QWidget(parent, Qt::Window), service(ledgerService) {
    setObjectName(QStringLiteral("HistoryWindow"));
    setWindowTitle(tr("操作记录"));
    resize(900, 560);

    views = new QTabBar(this);
    views->setObjectName(QStringLiteral("HistoryViews"));
    views->addTab(tr("全部操作"));
    views->addTab(tr("回收站"));
    views->setTabToolTip(1, tr("删除后还没有恢复的记录"));
    views->setExpanding(false);

    actionBox = new QComboBox(this);
    actionBox->setObjectName(QStringLiteral("HistoryAction"));
    actionBox->addItem(tr("全部"));
    // Each item keeps the action code as its data and shows the translated name. Index 0, "全部",
    // has no data, and chosenFilter() treats it as no action filter.
    for (const QString& action : HistoryEntry::actions)
        actionBox->addItem(HistoryText::actionName(action), action);
    actionBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    memberBox = new QComboBox(this);
    memberBox->setObjectName(QStringLiteral("HistoryMember"));
    memberBox->addItem(tr("全部"));
    memberBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    memberBox->setMinimumContentsLength(6);
    const QDate today = QDate::currentDate();
    daysBox = new QCheckBox(tr("日期"), this);
    daysBox->setObjectName(QStringLiteral("HistoryDays"));
    // The date range starts from the 1st of the current month up to today. On the 28th, for
    // example, it covers the 1st to the 28th. Nothing filters by date until "日期" is ticked.
    fromPicker = dayPicker(this, "HistoryFrom", QDate(today.year(), today.month(), 1));
    toPicker = dayPicker(this, "HistoryTo", today);
    // Off until "日期" is ticked.
    fromPicker->setEnabled(false);
    toPicker->setEnabled(false);

    auto* filters = new QHBoxLayout;
    filters->addWidget(label(this, "HistoryActionLabel", tr("操作：")));
    filters->addWidget(actionBox);
    filters->addSpacing(12);
    filters->addWidget(label(this, "HistoryMemberLabel", tr("成员：")));
    filters->addWidget(memberBox);
    filters->addSpacing(12);
    filters->addWidget(daysBox);
    filters->addWidget(fromPicker);
    filters->addWidget(label(this, "HistoryToLabel", tr("到")));
    filters->addWidget(toPicker);
    filters->addStretch();

    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("HistoryList"));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setAlternatingRowColors(true);

    note = label(this, "HistoryNote", QString());
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);

    restoreButton = new QPushButton(tr("恢复"), this);
    restoreButton->setObjectName(QStringLiteral("HistoryRestore"));
    restoreButton->setToolTip(tr("撤销所选的操作，并记为一条新的操作"));
    restoreButton->setEnabled(false);
    auto* refreshButton = new QPushButton(tr("刷新"), this);
    refreshButton->setObjectName(QStringLiteral("HistoryRefresh"));
    auto* closeButton = new QPushButton(tr("关闭"), this);
    closeButton->setObjectName(QStringLiteral("HistoryClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note, 1);
    buttons->addWidget(restoreButton);
    buttons->addWidget(refreshButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(views);
    layout->addLayout(filters);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);

    // Every refresh trigger below shares this lambda, which runs refresh() through
    // EventBoundary::run.
    const auto refreshNow = [this] { EventBoundary::run([this] { refresh(); }); };
    connect(views, &QTabBar::currentChanged, this, [this, refreshNow](int view) {
        // The bin holds deletions only.
        actionBox->setEnabled(view == 0);
        refreshNow();
    });
    connect(actionBox, &QComboBox::currentIndexChanged, this, refreshNow);
    connect(memberBox, &QComboBox::currentIndexChanged, this, refreshNow);
    connect(daysBox, &QCheckBox::toggled, this, [this, refreshNow](bool days) {
        fromPicker->setEnabled(days);
        toPicker->setEnabled(days);
        refreshNow();
    });
    connect(fromPicker, &QDateEdit::dateChanged, this, refreshNow);
    connect(toPicker, &QDateEdit::dateChanged, this, refreshNow);
    connect(list, &QListWidget::itemSelectionChanged, this,
            EventBoundary::guard(this, &HistoryWindow::showChosen));
    connect(restoreButton, &QPushButton::clicked, this,
            EventBoundary::guard(this, &HistoryWindow::restoreChosen));
    connect(refreshButton, &QPushButton::clicked, this, refreshNow);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Every write through the service is an entry; the members name the filter's choices.
    connect(&service, &LedgerService::changed, this, refreshNow);
}

// The window must be visible before refresh(), which returns early while it is hidden.
void HistoryWindow::open() {
    showOverParent(this);
    refresh();
}

// Index 0 of either combo box means "any". The action counts only in the all-entries view. Both
// dates are set together, and only while the box is ticked.
HistoryFilter HistoryWindow::chosenFilter() const {
    HistoryFilter filter;
    filter.deletedOnly = views->currentIndex() == 1;
    if (!filter.deletedOnly && actionBox->currentIndex() > 0)
        filter.action = actionBox->currentData().toString();
    if (memberBox->currentIndex() > 0)
        filter.member = memberBox->currentText();
    if (daysBox->isChecked()) {
        filter.from = fromPicker->date();
        filter.to = toPicker->date();
    }
    return filter;
}

// Gives -1 when nothing is selected. With single selection, the first selected item is the only
// one.
int HistoryWindow::chosenRow() const {
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    return chosen.isEmpty() ? -1 : list->row(chosen.first());
}

void HistoryWindow::refresh() {
    if (!isVisible())
        return;
    // The chosen entry is remembered by id, not by row, because the rows are rebuilt below. The
    // bounds check gives -1 when the row has no matching entry.
    const int chosen = chosenRow();
    const qlonglong chosenId = chosen >= 0 && chosen < entries.size() ? entries[chosen].id : -1;
    entries.clear();
    {
        // Blocked so that clearing the list does not send itemSelectionChanged to showChosen()
        // while `entries` is already empty.
        const QSignalBlocker quiet(list);
        list->clear();
    }
    restoreButton->setEnabled(false);

    // A ledger without history tables leaves the list empty, disables every filter and shows how
    // to add the tables.
    const bool kept = service.recordsHistory();
    views->setEnabled(kept);
    for (QWidget* filter : {static_cast<QWidget*>(memberBox), static_cast<QWidget*>(daysBox)})
        filter->setEnabled(kept);
    actionBox->setEnabled(kept && views->currentIndex() == 0);
    if (!kept) {
        note->setText(tr("这个账本还没有操作记录：运行 quillmere-setup 即可添加，"
                         "它只添加缺少的表，不改动已有的记录。"));
        return;
    }

    // The members to choose from, the chosen one kept even once removed:
    // its entries are still there.
    const QString member = memberBox->currentIndex() > 0 ? memberBox->currentText() : QString();
    {
        // Blocked so that clear(), addItems() and setCurrentIndex() do not call refresh() again
        // from inside refresh().
        const QSignalBlocker quiet(memberBox);
        memberBox->clear();
        memberBox->addItem(tr("全部"));
        QStringList names = service.memberNames();
        if (!member.isEmpty() && !names.contains(member))
            names << member;
        memberBox->addItems(names);
        // findText() finds the name even when it was the one appended above.
        memberBox->setCurrentIndex(member.isEmpty() ? 0 : memberBox->findText(member));
    }

    // The filter is read after the member box is rebuilt, so it uses the kept name.
    const HistoryFilter filter = chosenFilter();
    // One more than is listed tells whether there are more.
    entries = service.history(filter, mostShown + 1);
    // With mostShown at 1000, getting 1001 entries means there are older ones. The extra entry is
    // dropped so that 1000 are listed.
    const bool more = entries.size() > mostShown;
    if (more)
        entries.resize(mostShown);

    // The blocker lasts through filling and reselecting, so the selection signal never fires here.
    // showChosen() is called once at the end instead.
    const QSignalBlocker quiet(list);
    int again = -1;
    for (int i = 0; i < entries.size(); ++i) {
        const QString text = HistoryText::line(entries[i]);
        auto* item = new QListWidgetItem(text, list);
        item->setData(entryIdRole, entries[i].id);
        item->setToolTip(text);
        if (entries[i].id == chosenId)
            again = i;
    }
    // If the remembered id is no longer listed, nothing is selected and the restore button stays
    // disabled.
    if (again >= 0)
        list->setCurrentRow(again);

    // The note gives one of three messages: that more entries exist, that nothing matched, or how
    // many are listed, worded differently for the bin.
    if (more)
        note->setText(tr("只列出最新的 %1 条，更早的请用上面的条件筛选。").arg(mostShown));
    else if (entries.isEmpty())
        note->setText(filter.deletedOnly ? tr("回收站是空的。") : tr("没有符合条件的操作记录。"));
    else
        note->setText(filter.deletedOnly ? tr("回收站中有 %1 条记录。").arg(entries.size())
                                         : tr("共 %1 条。").arg(entries.size()));
    // Needed because the selection signal was blocked while the list was filled.
    showChosen();
}

void HistoryWindow::showChosen() {
    const int chosen = chosenRow();
    // Enabled only when the selected row has an entry, which never happens while the list is empty
    // or history is not kept.
    restoreButton->setEnabled(chosen >= 0 && chosen < entries.size());
}

// The entry is copied, because a successful restore makes the service emit changed(), and
// refresh() then replaces `entries`.
void HistoryWindow::restoreChosen() {
    const int chosen = chosenRow();
    if (chosen < 0 || chosen >= entries.size())
        return;
    const HistoryEntry entry = entries[chosen];
    // Nothing is restored unless the confirmation returns true.
    if (!Dialogs::confirm(HistoryText::restoreQuestion(entry)))
        return;
    HistoryEntry done;
    // On a QuillError, a warning is shown and the list is read again to show the ledger as it now
    // is. restored() is not emitted.
    try {
        done = service.restore(entry.id);
    } catch (const QuillError& error) {
        Dialogs::titled(this, tr("不能恢复"), error.message(), QMessageBox::Warning);
        refresh();
        return;
    }
    // The note is set after restore, because the refresh triggered by changed() has already
    // written its own count into the note.
    emit restored();
    // The service's changed() has listed the entries again.
    note->setText(tr("已恢复：%1").arg(HistoryText::line(done)));
}
