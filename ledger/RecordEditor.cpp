#include "ledger/RecordEditor.h"

#include "app/CharacterLimit.h"
#include "app/DBGrid.h"
#include "app/DateTimePicker.h"
#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "app/MainWindow.h"
#include "app/Widgets.h"
#include "ledger/ExpenseRules.h"
#include "ledger/LedgerView.h"
#include "store/Dataset.h"
#include "store/LedgerStore.h"
#include "store/QuillError.h"
#include "store/TextRules.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString pickFirst = QStringLiteral("请先在列表中选择一条记录！");

} // namespace

RecordEditor::RecordEditor(MainWindow& owner) : QObject(&owner), form(owner) {
    setObjectName(QStringLiteral("RecordEditor"));
    Panel2 = placePanel(form.clientArea(), "Panel2", QRect(325, 249, 364, 160));
    Panel2->hide();
    Label2 = place<QLabel>(Panel2, "Label2", QRect(12, 16, 59, 13), QStringLiteral("姓名"));
    ComboBox1 = placeEditableBox(Panel2, "ComboBox1", QRect(56, 16, 89, 21));
    Label3 = place<QLabel>(Panel2, "Label3", QRect(181, 13, 39, 13), QStringLiteral("日期"));
    DateTimePicker1 = place<DateTimePicker>(Panel2, "DateTimePicker1", QRect(224, 13, 113, 21));
    DateTimePicker1->setValue(QDateTime(QDate(2010, 9, 22), QTime(0, 0)));
    Label4 = place<QLabel>(Panel2, "Label4", QRect(14, 45, 52, 13), QStringLiteral("金额"));
    Edit3 = place<QLineEdit>(Panel2, "Edit3", QRect(57, 45, 86, 21));
    CharacterLimit::applyTo(Edit3);
    Label5 = place<QLabel>(Panel2, "Label5", QRect(180, 46, 72, 13), QStringLiteral("物品"));
    ComboBox3 = placeEditableBox(Panel2, "ComboBox3", QRect(226, 45, 113, 21));
    ComboBox3->addItems({QStringLiteral("买菜"), QStringLiteral("买米和菜"),
                         QStringLiteral("交房租"), QStringLiteral("交网费"),
                         QStringLiteral("充电话费"), QStringLiteral("买生活用品"),
                         QStringLiteral("其他")});
    ComboBox3->setCurrentIndex(-1);
    Label6 = place<QLabel>(Panel2, "Label6", QRect(13, 86, 60, 13), QStringLiteral("备注信息"));
    Edit5 = place<QLineEdit>(Panel2, "Edit5", QRect(82, 84, 255, 21));
    CharacterLimit::applyTo(Edit5);
    Button1 = place<QPushButton>(Panel2, "Button1", QRect(67, 124, 60, 20), QStringLiteral("确定"));
    Button2 =
        place<QPushButton>(Panel2, "Button2", QRect(206, 124, 61, 20), QStringLiteral("取消"));
}

void RecordEditor::wire() {
    const auto guard = form.behindGate();
    connect(Button1, &QPushButton::clicked, this, guard(this, &RecordEditor::confirmEditor));
    connect(Button2, &QPushButton::clicked, this, guard(this, &RecordEditor::cancelEditor));
    EventBoundary::onKeyPress(Edit3, [this](QChar& key) { amountKeyPress(key); });
    // In any box, Enter confirms and Escape cancels.
    for (QWidget* box : QList<QWidget*>{ComboBox1, DateTimePicker1, Edit3, ComboBox3, Edit5}) {
        EventBoundary::onKeyDown(box, [this](int key) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                Button1->click();
            else if (key == Qt::Key_Escape)
                Button2->click();
        });
    }
    Panel2->installEventFilter(this);
}

bool RecordEditor::eventFilter(QObject* watched, QEvent* event) {
    // Closing the editor gives the focus back to the button that opened it.
    if (watched == Panel2 && event->type() == QEvent::Hide &&
        Panel2->isAncestorOf(QApplication::focusWidget())) {
        QPushButton* opener = editorMode == Adding ? form.ledger->BitBtn7 : form.ledger->BitBtn8;
        if (opener->isVisible())
            opener->setFocus(Qt::OtherFocusReason);
    }
    return QObject::eventFilter(watched, event);
}

std::optional<Statements::LoadedExpense> RecordEditor::requireCurrentRow() {
    auto current = form.ledgerStore->currentExpense();
    if (!current)
        Dialogs::info(pickFirst);
    return current;
}

Expense RecordEditor::typedExpense() const {
    return {ComboBox1->currentText(), TextRules::dateTimeText(DateTimePicker1->value()),
            Edit3->text(), ComboBox3->currentText(), Edit5->text()};
}

bool RecordEditor::amountAccepted(const QString& amount) {
    if (ExpenseRules::amountAccepted(amount))
        return true;
    Dialogs::info(ExpenseRules::amountRefused(amount));
    return false;
}

void RecordEditor::startAdding() {
    editorMode = Adding;
    Panel2->show();
    Panel2->raise();
    ComboBox1->setEnabled(true);
    // "修改" disables the amount box; a new expense needs it.
    Edit3->setEnabled(true);
    Edit3->clear();
    ComboBox3->setCurrentText(QString());
    Edit5->clear();
    ComboBox1->setCurrentText(QString());
    focusFirstControl(Panel2);
}

void RecordEditor::startChanging() {
    const auto current = requireCurrentRow();
    if (!current)
        return;
    Panel2->show();
    Panel2->raise();
    ComboBox1->setEnabled(false);
    Edit3->setEnabled(false);
    editorMode = Changing;
    loaded = *current;
    const auto text = [](const QVariant& stored) { return stored.toString(); };
    ComboBox1->setCurrentText(text(loaded.name));
    Edit3->setText(text(loaded.money));
    ComboBox3->setCurrentText(text(loaded.item));
    Edit5->setText(text(loaded.remark));
    // The row keeps its date unless the user picks another.
    if (const auto stored = TextRules::parseDateTimeText(text(loaded.dateTime)))
        DateTimePicker1->setValue(*stored);
    focusFirstControl(Panel2);
}

void RecordEditor::cancelEditor() {
    Panel2->hide();
    Edit3->setEnabled(true);
}

void RecordEditor::confirmEditor() {
    Edit3->setEnabled(true);
    if (editorMode == Changing)
        confirmChange();
    else
        confirmAdd();
}

void RecordEditor::confirmChange() {
    if (!amountAccepted(Edit3->text()))
        return;
    switch (form.ledgerStore->changeExpense(loaded, typedExpense())) {
    case LedgerStore::Change::Made:
        Panel2->hide();
        Dialogs::info(QStringLiteral("修改成功！"));
        return;
    case LedgerStore::Change::ChangedElsewhere:
        // Nothing is written over the other change; the editor stays as it was.
        Edit3->setEnabled(false);
        Dialogs::info(QStringLiteral("这条记录已被其他人修改，请刷新后再试！"));
        return;
    case LedgerStore::Change::Gone:
        Panel2->hide();
        Dialogs::info(QStringLiteral("修改失败！这条记录已被删除或已审核。"));
        return;
    }
}

void RecordEditor::confirmAdd() {
    if (Edit3->text().isEmpty() || ComboBox3->currentText().isEmpty()) {
        Dialogs::info(QStringLiteral("sorry ~ you must be  input the name and money!"));
        return;
    }
    if (!amountAccepted(Edit3->text()))
        return;
    form.ledgerStore->addExpense(typedExpense());
    form.ledger->DBGrid2->viewport()->update();
    Panel2->hide();
    Dialogs::info(QStringLiteral("新增成功！"));
}

void RecordEditor::amountKeyPress(QChar& key) {
    if (ExpenseRules::isAmountKey(key))
        return;
    Dialogs::info(ExpenseRules::amountKeyRefused());
    key = QChar();
}

void RecordEditor::deleteFailed(const Statement& shown, int mark) {
    // The grid shows again the rows it showed, so nothing looks lost; a
    // ledger that cannot be reopened is reported after the failure itself.
    QString reopenError;
    try {
        form.ledgerStore->showLedger(shown);
        form.ledgerStore->ledgerRows().setCurrentRow(mark);
    } catch (const QuillError& error) {
        reopenError = error.message();
    }
    Dialogs::info(QStringLiteral("删除失败！"));
    if (!reopenError.isEmpty())
        throw QuillError(reopenError);
}

void RecordEditor::deleteCurrentExpense() {
    const auto current = requireCurrentRow();
    if (!current)
        return;
    const QString name = current->name.toString();
    if (!Dialogs::confirm(QStringLiteral("你确定要删除") + name + QStringLiteral("的记录吗？")))
        return;
    LedgerStore& store = *form.ledgerStore;
    const Statement shown = store.shownStatement();
    const int mark = store.ledgerRows().currentRow();
    try {
        if (!store.removeExpense(name, current->id))
            throw QuillError(QStringLiteral("no row was deleted"));
        Dialogs::titled(nullptr, QStringLiteral("删除"), QStringLiteral("删除记录成功!"));
    } catch (const QuillError&) {
        deleteFailed(shown, mark);
        return;
    }
    store.showLedger(LedgerFilter::all(LedgerFilter::Order::Stored));
}
