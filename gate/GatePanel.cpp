#include "gate/GatePanel.h"

#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "app/Widgets.h"
#include "service/LedgerService.h"
#include "core/PasswordHash.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

bool isInside(const QWidget* widget, const QWidget* container) {
    return widget && (widget == container || container->isAncestorOf(widget));
}

} // namespace

GatePanel::GatePanel(LedgerService& ledgerService, const QString& lockoutFile, QWidget* parent)
    : QFrame(parent), service(ledgerService), wrongCodes(lockoutFile) {
    setUpPanel(this, "Panel6", QRect(368, 152, 241, 113));
    QPalette teal = palette();
    teal.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
    setPalette(teal);
    codeLabel = place<QLabel>(this, "Label17", QRect(16, 32, 65, 17), tr("授权密码"));
    codeBox = place<QLineEdit>(this, "Edit6", QRect(80, 29, 122, 21));
    codeBox->setEchoMode(QLineEdit::Password);
    codeBox->setAccessibleName(tr("授权密码"));
    codeBox->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    okButton = place<QPushButton>(this, "Button22", QRect(40, 72, 75, 25), tr("OK"));
    cancelButton = place<QPushButton>(this, "Button20", QRect(136, 72, 75, 25), tr("Cancel"));

    connect(okButton, &QPushButton::clicked, this,
            EventBoundary::guard(this, &GatePanel::checkCode));
    connect(cancelButton, &QPushButton::clicked, this, &GatePanel::cancelled);
    EventBoundary::onKeyDown(codeBox, [this](int key) { codeBoxKeyDown(key); });
    // Whatever part of the panel takes the focus hands it to the code box.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (isInside(now, this) && !isInside(old, this))
            EventBoundary::run([this] { focusCodeBox(); });
    });
}

void GatePanel::focusCodeBox() {
    codeBox->setFocus();
}

void GatePanel::codeBoxKeyDown(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        okButton->click();
}

void GatePanel::checkCode() {
    const std::optional<QString> stored = service.storedCode();

    if (codeBox->text().isEmpty()) {
        Dialogs::info(tr("请输入授权码！"));
        return;
    }
    // During a delay no code is checked, the right one included.
    if (const int wait = wrongCodes.secondsToWait(); wait > 0) {
        Dialogs::info(tr("请等待%1秒后再试").arg(wait));
        return;
    }
    if (!stored || !PasswordHash::matches(*stored, codeBox->text())) {
        // Counted before the box, so that ending the program at the box does not undo it.
        wrongCodes.recordWrong();
        Dialogs::info(tr("授权码错误！"));
        return;
    }
    emit opening();
    hide();
    codeBox->clear();
    // A count that cannot be cleared is reported; it does not keep the ledger shut.
    EventBoundary::run([this] { wrongCodes.recordRight(); });
    emit opened();
}
