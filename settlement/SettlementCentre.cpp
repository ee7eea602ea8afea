/*
 * A hidden settlement panel that lets the user pick a member and a date range, save the head
 * count, total a member's expenses, split the ledger equally and show a member's balance. Every
 * button handler is wrapped by the gate, and each one reads the member box and the two pickers and
 * asks LedgerService for the figures. Results go out as resultLine texts or as info dialogs. The
 * settle button stays disabled until splitEqually runs, and closeCentre disables it again. Audit
 * requests and focus leaving the query button are passed on as signals for the owner to handle.
 */
#include "settlement/SettlementCentre.h"

#include "app/Branding.h"
#include "app/DateTimePicker.h"
#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "app/Widgets.h"
#include "ledger/ExpenseRules.h"
#include "settlement/Calculator.h"
#include "settlement/SettlementRules.h"
#include "core/FileWriteError.h"
#include "service/LedgerService.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

SettlementCentre::SettlementCentre(LedgerService& ledgerService, const EventBoundary::GatedGuard& gate,
                                   QWidget* parent)
    : QFrame(parent), service(ledgerService) {
    // The panel starts hidden and appears only through openCentre.
    setUpPanel(this, "Panel3", QRect(280, 344, 521, 89));
    hide();
    nameLabel = place<QLabel>(this, "Label10", QRect(16, 24, 36, 13), tr("姓名："));
    memberBox = placeEditableBox(this, "ComboBox4", QRect(54, 23, 81, 21));
    dateLabel = place<QLabel>(this, "Label11", QRect(152, 26, 33, 13), tr("日期"));
    fromPicker = place<DateTimePicker>(this, "DateTimePicker4", QRect(184, 24, 89, 21));
    // The range starts at these fixed values; setLastDay can later move only the end date.
    fromPicker->setValue(QDateTime(QDate(2010, 1, 1), QTime(15, 10, 42, 971)));
    toLabel = place<QLabel>(this, "Label14", QRect(282, 25, 12, 13), tr("至"));
    toPicker = place<DateTimePicker>(this, "DateTimePicker5", QRect(304, 24, 89, 21));
    toPicker->setValue(QDateTime(QDate(2020, 12, 30), QTime(15, 11, 0, 606)));
    headCountBox = place<QLineEdit>(this, "Edit4", QRect(416, 24, 28, 21));
    memberBox->setAccessibleName(tr("姓名"));
    fromPicker->setAccessibleName(tr("开始日期"));
    toPicker->setAccessibleName(tr("结束日期"));
    headCountBox->setAccessibleName(tr("人数"));
    saveHeadCountButton =
        place<QPushButton>(this, "Button18", QRect(447, 20, 67, 25), tr("设置人数"));
    queryButton = place<QPushButton>(this, "BitBtn5", QRect(16, 63, 76, 20), tr("开始查询"));
    setPicture(queryButton, QStringLiteral(":/ledger/images/search.png"));
    totalButton = place<QPushButton>(this, "Button4", QRect(114, 59, 49, 25), tr("计算"));
    splitButton = place<QPushButton>(this, "Button16", QRect(185, 58, 33, 25), tr("A A"));
    settleButton = place<QPushButton>(this, "Button17", QRect(239, 57, 49, 25), tr("结算"));
    // Settling needs a share, so the button stays off until a split has run.
    settleButton->setEnabled(false);
    auditButton = place<QPushButton>(this, "Button12", QRect(309, 56, 49, 25), tr("审核"));
    calculatorButton = place<QPushButton>(this, "Button11", QRect(375, 56, 57, 25), tr("计算器"));
    cancelButton = place<QPushButton>(this, "Button5", QRect(455, 56, 49, 25), tr("取消"));

    connect(cancelButton, &QPushButton::clicked, this, gate(this, &SettlementCentre::closeCentre));
    connect(saveHeadCountButton, &QPushButton::clicked, this,
            gate(this, &SettlementCentre::saveHeadCount));
    connect(queryButton, &QPushButton::clicked, this,
            gate(this, &SettlementCentre::showMemberRows));
    connect(totalButton, &QPushButton::clicked, this,
            gate(this, &SettlementCentre::showMemberTotal));
    connect(splitButton, &QPushButton::clicked, this, gate(this, &SettlementCentre::splitEqually));
    connect(settleButton, &QPushButton::clicked, this, gate(this, &SettlementCentre::settleMember));
    connect(calculatorButton, &QPushButton::clicked, this,
            gate(this, &SettlementCentre::startCalculator));
    connect(auditButton, &QPushButton::clicked, this, gate(this, &SettlementCentre::openAudit));
    // Sends the query button's events through eventFilter below, which is where its focus-out is
    // seen.
    queryButton->installEventFilter(this);
}

bool SettlementCentre::eventFilter(QObject* watched, QEvent* event) {
    // Focus moving from the query button to another control runs the command
    // bar's date filter. A box or another window taking the focus does not.
    if (watched == queryButton && event->type() == QEvent::FocusOut) {
        // A FocusOut event is a QFocusEvent, so the cast gives access to the reason.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            EventBoundary::run([this] { emit queryButtonLeft(); });
    }
    // The base filter still runs, so the button gets the event as usual.
    return QFrame::eventFilter(watched, event);
}

std::optional<double> SettlementCentre::share() const {
    return service.equalShare();
}

void SettlementCentre::readHeadCount() {
    // Replaces whatever the user typed with the count the service holds.
    headCountBox->setText(QString::number(service.headCount()));
}

bool SettlementCentre::rangeInOrder() {
    // An empty optional means the range is in order; otherwise it holds the message shown to the
    // user.
    const auto problem = ExpenseRules::rangeProblem(fromPicker->date(), toPicker->date());
    if (problem)
        Dialogs::info(*problem);
    return !problem;
}

double SettlementCentre::memberSum() {
    return service.memberTotal(memberBox->currentText(), fromPicker->date(), toPicker->date());
}

void SettlementCentre::setMemberNames(const QStringList& names) {
    refillNames(memberBox, names);
}

void SettlementCentre::setLastDay(const QDate& day) {
    toPicker->setDate(day);
}

void SettlementCentre::openCentre() {
    show();
    focusFirstControl(this);
    // Each opening starts with no member chosen and no typed name, and the head count is reread.
    memberBox->setCurrentIndex(-1);
    memberBox->clearEditText();
    readHeadCount();
}

void SettlementCentre::closeCentre() {
    hide();
    // After closing, a new split is needed before settling is possible again.
    settleButton->setEnabled(false);
}

void SettlementCentre::saveHeadCount() {
    std::optional<int> count;
    try {
        // The service reads the typed text; an empty result means it refused the text.
        count = service.setHeadCount(headCountBox->text());
    } catch (const FileWriteError& error) {
        Dialogs::titled(nullptr, Branding::applicationTitle,
                        SettlementRules::headCountNotSaved(error.path(), error.reasonInChinese()),
                        QMessageBox::Warning);
        return;
    }
    if (!count) {
        Dialogs::info(tr("请输入参与记账的人数：1到99之间的整数！"));
        return;
    }
    Dialogs::info(SettlementRules::headCountSet(QString::number(*count)));
    // After a save, the box shows the count as the service stored it.
    readHeadCount();
}

void SettlementCentre::showMemberRows() {
    if (!rangeInOrder())
        return;
    memberSum();
}

void SettlementCentre::showMemberTotal() {
    if (!rangeInOrder())
        return;
    const double sum = memberSum();
    Dialogs::info(SettlementRules::memberTotal(memberBox->currentText(), fromPicker->value(),
                                               toPicker->value(), sum));
}

void SettlementCentre::splitEqually() {
    // Settling needs a share: a first split that fails leaves "结算" disabled.
    if (service.equalShare())
        settleButton->setEnabled(true);
    const double total = service.ledgerTotal();
    // Reloading the box first means the split uses the saved head count, not unsaved text in the
    // box.
    readHeadCount();
    const double share = service.splitEqually(total, headCountBox->text());
    // This line is reached only when splitEqually returns rather than throws.
    settleButton->setEnabled(true);
    emit resultLine(
        SettlementRules::splitLine(fromPicker->value(), toPicker->value(), total, share));
}

void SettlementCentre::settleMember() {
    if (!service.equalShare()) // disabled until a split has given a share
        return;
    if (!rangeInOrder())
        return;
    const double sum = memberSum();
    const QString name = memberBox->currentText();
    emit resultLine(SettlementRules::balanceLine(name, fromPicker->value(), toPicker->value(), sum,
                                                 *service.balanceOf(sum)));
}

void SettlementCentre::totalShownRows(const QString& shownMember) {
    // The sum covers the rows the ledger currently shows; the pickers only label the line and do
    // not filter the rows.
    const double sum = service.sumOfShownRows();
    emit resultLine(
        SettlementRules::amountLine(shownMember, fromPicker->value(), toPicker->value(), sum));
}

void SettlementCentre::startCalculator() {
    // An empty result means no calculator program was found.
    const QString calculator = Calculator::find();
    if (calculator.isEmpty()) {
        Dialogs::info(tr("没有找到计算器程序。请安装 gnome-calculator、kcalc、"
                         "galculator、mate-calc 或 xcalc 中的一个。"));
        return;
    }
    // The calculator is started detached, with no arguments, so it keeps running on its own; false
    // means it could not be started.
    if (!QProcess::startDetached(calculator, {}))
        Dialogs::info(tr("无法启动计算器：%1").arg(calculator));
}

void SettlementCentre::openAudit() {
    // Unlike closeCentre, this leaves the settle button as it was.
    emit auditRequested();
    hide();
}
