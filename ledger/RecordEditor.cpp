/*
 * Runs the panel in which one expense is added or changed, and the deletion of the grid's marked
 * expense. The panel starts hidden; startAdding or startChanging shows it and sets editorMode,
 * which confirmEditor later reads to route the typed fields to confirmAdd or confirmChange. Those
 * methods check the fields, call LedgerService, show the whole ledger again in stored order and
 * hide the panel; a row changed elsewhere or a failed delete emits showAgainNeeded instead. The
 * participants live in a member rather than a widget: the shares dialog sets them, the shares
 * button's tooltip summarizes them and typedExpense adds them to the fields.
 */
#include "ledger/RecordEditor.h"

#include "app/CharacterLimit.h"
#include "app/DBGrid.h"
#include "app/DateTimePicker.h"
#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "app/Widgets.h"
#include "ledger/ExpenseRules.h"
#include "ledger/SharesDialog.h"
#include "service/LedgerService.h"
#include "core/QuillError.h"
#include "core/TextRules.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// This only marks the text for translation; requireRow translates it with tr when it is used.
const char pickFirst[] = QT_TRANSLATE_NOOP("RecordEditor", "请先在列表中选择一条记录！");

} // namespace

RecordEditor::RecordEditor(LedgerService& ledgerService, const EventBoundary::GatedGuard& gate,
                           QWidget* parent)
    : QFrame(parent), service(ledgerService) {
    setUpPanel(this, "Panel2", QRect(325, 249, 364, 160));
    // The panel is shown only by startAdding or startChanging.
    hide();
    nameLabel = place<QLabel>(this, "Label2", QRect(12, 16, 59, 13), tr("姓名"));
    nameBox = placeEditableBox(this, "ComboBox1", QRect(56, 16, 89, 21));
    dateLabel = place<QLabel>(this, "Label3", QRect(181, 13, 39, 13), tr("日期"));
    datePicker = place<DateTimePicker>(this, "DateTimePicker1", QRect(224, 13, 113, 21));
    datePicker->setValue(QDateTime(QDate(2010, 9, 22), QTime(0, 0)));
    amountLabel = place<QLabel>(this, "Label4", QRect(14, 45, 52, 13), tr("金额"));
    amountBox = place<QLineEdit>(this, "Edit3", QRect(57, 45, 86, 21));
    CharacterLimit::applyTo(amountBox);
    itemLabel = place<QLabel>(this, "Label5", QRect(180, 46, 72, 13), tr("物品"));
    itemBox = placeEditableBox(this, "ComboBox3", QRect(226, 45, 113, 21));
    itemBox->addItems(ExpenseRules::items());
    // The items are offered but none is chosen, so the box starts empty.
    itemBox->setCurrentIndex(-1);
    remarkLabel = place<QLabel>(this, "Label6", QRect(13, 86, 60, 13), tr("备注信息"));
    remarkBox = place<QLineEdit>(this, "Edit5", QRect(82, 84, 255, 21));
    CharacterLimit::applyTo(remarkBox);
    // Read out by the names of their labels.
    nameBox->setAccessibleName(tr("姓名"));
    datePicker->setAccessibleName(tr("日期"));
    amountBox->setAccessibleName(tr("金额"));
    itemBox->setAccessibleName(tr("物品"));
    remarkBox->setAccessibleName(tr("备注信息"));
    okButton = place<QPushButton>(this, "Button1", QRect(67, 124, 60, 20), tr("确定"));
    cancelButton =
        place<QPushButton>(this, "Button2", QRect(206, 124, 61, 20), tr("取消"));
    // Right of "取消", its right edge under the remark box's.
    sharesButton = place<QPushButton>(this, "SharesButton", QRect(277, 124, 60, 20), tr("分摊…"));

    // Each button's slot is wrapped by gate, and the keys set up below click these buttons, so
    // they go through the same wrapper.
    connect(okButton, &QPushButton::clicked, this, gate(this, &RecordEditor::confirmEditor));
    connect(cancelButton, &QPushButton::clicked, this, gate(this, &RecordEditor::cancelEditor));
    connect(sharesButton, &QPushButton::clicked, this,
            gate(this, &RecordEditor::chooseParticipants));
    // amountKeyPress may replace the key with a null QChar to refuse it.
    EventBoundary::onKeyPress(amountBox, [this](QChar& key) { amountKeyPress(key); });
    // In any box, Enter confirms and Escape cancels.
    for (QWidget* box : QList<QWidget*>{nameBox, datePicker, amountBox, itemBox, remarkBox}) {
        EventBoundary::onKeyDown(box, [this](int key) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                okButton->click();
            else if (key == Qt::Key_Escape)
                cancelButton->click();
        });
    }
}

void RecordEditor::setMemberNames(const QStringList& names) {
    refillNames(nameBox, names);
}

void RecordEditor::setDay(const QDate& day) {
    datePicker->setDate(day);
}

void RecordEditor::setOpeners(QWidget* adding, QWidget* changing) {
    addOpener = adding;
    changeOpener = changing;
}

void RecordEditor::hideEvent(QHideEvent* event) {
    // Closing the editor gives the focus back to the button that opened it.
    if (isAncestorOf(QApplication::focusWidget())) {
        // The opener is chosen by the mode of the last start; none is focused when setOpeners was
        // not called or the opener is hidden.
        QWidget* opener = editorMode == Adding ? addOpener : changeOpener;
        if (opener && opener->isVisible())
            opener->setFocus(Qt::OtherFocusReason);
    }
    QFrame::hideEvent(event);
}

bool RecordEditor::requireRow(const std::optional<LoadedExpense>& shown) {
    if (!shown)
        Dialogs::info(tr(pickFirst));
    // Returns true when there is a row; otherwise the user is first told to pick one.
    return shown.has_value();
}

Expense RecordEditor::typedExpense() const {
    // The date goes in as text from TextRules, and the participants come from the member that
    // setParticipants keeps, not from a field.
    return {nameBox->currentText(), TextRules::dateTimeText(datePicker->value()),
            amountBox->text(),      itemBox->currentText(),
            remarkBox->text(),      participants};
}

void RecordEditor::setParticipants(const Participants& chosen) {
    participants = chosen;
    sharesButton->setToolTip(ParticipantRules::summary(chosen));
}

void RecordEditor::chooseParticipants() {
    // The dialog gets the current members, the amount as typed and the participants chosen so far.
    // It is deleted on close, and only an accepted dialog replaces the participants, so cancelling
    // keeps them.
    auto* dialog = new SharesDialog(service.memberNames(), amountBox->text(), participants, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { setParticipants(dialog->participants()); });
    dialog->open();
}

bool RecordEditor::accepted(const std::optional<QString>& problem) {
    if (problem)
        Dialogs::info(*problem);
    // Returns true when there is no problem; a problem is shown to the user first.
    return !problem;
}

void RecordEditor::startAdding() {
    // The mode is set before showing, so hideEvent and confirmEditor see Adding; the date picker
    // is left as it is, keeping the day from setDay or from the last edit.
    editorMode = Adding;
    show();
    raise();
    nameBox->setEnabled(true);
    // "修改" disables the amount box; a new expense needs it.
    amountBox->setEnabled(true);
    amountBox->clear();
    itemBox->setCurrentText(QString());
    remarkBox->clear();
    nameBox->setCurrentText(QString());
    setParticipants({});
    focusFirstControl(this);
}

void RecordEditor::startChanging(const std::optional<LoadedExpense>& current) {
    // Without a marked row the panel is not shown and nothing changes.
    if (!requireRow(current))
        return;
    show();
    raise();
    // Only the date, item, remark and participants can be changed here; the name and amount are
    // shown but locked.
    nameBox->setEnabled(false);
    amountBox->setEnabled(false);
    editorMode = Changing;
    // The row as it was loaded is kept and later passed, together with the typed one, to
    // changeExpense.
    loaded = *current;
    const auto text = [](const QVariant& stored) { return stored.toString(); };
    nameBox->setCurrentText(text(loaded.name));
    amountBox->setText(text(loaded.money));
    itemBox->setCurrentText(text(loaded.item));
    remarkBox->setText(text(loaded.remark));
    setParticipants(loaded.participants);
    // The row keeps its date unless the user picks another.
    if (const auto stored = TextRules::parseDateTimeText(text(loaded.dateTime)))
        datePicker->setValue(*stored);
    focusFirstControl(this);
}

void RecordEditor::cancelEditor() {
    hide();
    // This undoes the lock that startChanging put on the amount box.
    amountBox->setEnabled(true);
}

void RecordEditor::confirmEditor() {
    // The box is enabled again before either path; a row changed elsewhere locks it again below.
    amountBox->setEnabled(true);
    if (editorMode == Changing)
        confirmChange();
    else
        confirmAdd();
}

void RecordEditor::confirmChange() {
    const Expense typed = typedExpense();
    if (!accepted(ExpenseRules::changeProblem(typed)))
        return;
    // Made and Gone both show the whole ledger in stored order and hide the panel;
    // ChangedElsewhere keeps the panel and its fields open and asks for the rows to be shown
    // again.
    switch (service.changeExpense(loaded, typed)) {
    case LedgerService::Change::Made:
        setParticipants({});
        service.showLedger(LedgerFilter::all(LedgerFilter::Order::Stored));
        hide();
        Dialogs::info(tr("修改成功！"));
        return;
    case LedgerService::Change::ChangedElsewhere:
        // Nothing is written over the other change; the editor stays as it was.
        amountBox->setEnabled(false);
        emit showAgainNeeded();
        Dialogs::info(tr("这条记录已被其他人修改，请刷新后再试！"));
        return;
    case LedgerService::Change::Gone:
        service.showLedger(LedgerFilter::all(LedgerFilter::Order::Stored));
        hide();
        Dialogs::info(tr("修改失败！这条记录已被删除或已审核。"));
        return;
    }
}

void RecordEditor::confirmAdd() {
    const Expense typed = typedExpense();
    // || stops at the first refusal, so at most one message is shown and participantProblem runs
    // only when addProblem found nothing.
    if (!accepted(ExpenseRules::addProblem(typed)) || !accepted(service.participantProblem(typed)))
        return;
    service.addExpense(typed);
    // The participants are cleared so that the next add starts with everyone.
    setParticipants({});
    service.showLedger(LedgerFilter::all(LedgerFilter::Order::Stored));
    emit ledgerChanged();
    hide();
    Dialogs::info(tr("新增成功！"));
}

void RecordEditor::amountKeyPress(QChar& key) {
    if (ExpenseRules::isAmountKey(key))
        return;
    Dialogs::info(ExpenseRules::amountKeyRefused());
    // A null QChar refuses the key after the user has been told why.
    key = QChar();
}

void RecordEditor::deleteExpense(const std::optional<LoadedExpense>& current) {
    if (!requireRow(current))
        return;
    // The name goes into the question and, together with the id, tells deleteExpense which row to
    // remove.
    const QString name = current->name.toString();
    if (!Dialogs::confirm(tr("你确定要删除%1的记录吗？").arg(name)))
        return;
    // After a failed delete the grid shows what the ledger holds now.
    bool removed = false;
    try {
        removed = service.deleteExpense(name, current->id);
    } catch (const QuillError&) {
    }
    if (!removed) {
        Dialogs::info(tr("删除失败！"));
        emit showAgainNeeded();
        return;
    }
    // The message has no parent widget and is shown before the ledger is shown again.
    Dialogs::titled(nullptr, tr("删除"), tr("删除记录成功!"));
    service.showLedger(LedgerFilter::all(LedgerFilter::Order::Stored));
}
