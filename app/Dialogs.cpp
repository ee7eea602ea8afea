#include "app/Dialogs.h"

#include "app/Branding.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace Dialogs {

namespace {

// A window manager cuts a caption that does not fit beside its title bar's
// icon and buttons; a short text would otherwise make a box that narrow.
void fitCaption(QMessageBox& box) {
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + captionRoom;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

// A box with one button, labelled with the boxes' own "OK", which Qt's
// translation would otherwise turn into its own word.
void showWithOk(QMessageBox::Icon icon, const QString& caption, const QString& text,
                QWidget* owner = nullptr) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
    box.button(QMessageBox::Ok)->setText(QCoreApplication::translate("Dialogs", "OK"));
    fitCaption(box);
    box.exec();
}

} // namespace

void info(const QString& text) {
    showWithOk(QMessageBox::NoIcon, Branding::applicationTitle, text);
}

void titled(QWidget* owner, const QString& caption, const QString& text, QMessageBox::Icon icon) {
    showWithOk(icon, caption, text, owner);
}

namespace {

// "Confirm" with a question icon, "&Yes", "&No" and, when asked for,
// "Cancel", which Escape then presses (otherwise No); Yes is the default.
// True for Yes, false for No, nothing for Cancel.
std::optional<bool> question(const QString& text, bool withCancel) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("Dialogs", "Confirm"), text);
    QPushButton* yes =
        box.addButton(QCoreApplication::translate("Dialogs", "&Yes"), QMessageBox::YesRole);
    QPushButton* no =
        box.addButton(QCoreApplication::translate("Dialogs", "&No"), QMessageBox::NoRole);
    QPushButton* cancel =
        withCancel ? box.addButton(QCoreApplication::translate("Dialogs", "Cancel"),
                                   QMessageBox::RejectRole)
                   : nullptr;
    box.setDefaultButton(yes);
    box.setEscapeButton(withCancel ? cancel : no);
    fitCaption(box);
    box.exec();
    if (box.clickedButton() == yes)
        return true;
    if (withCancel && box.clickedButton() != no)
        return std::nullopt;
    return false;
}

} // namespace

bool confirm(const QString& text) {
    return question(text, false).value_or(false);
}

std::optional<bool> ask(const QString& text) {
    return question(text, true);
}

QString reportText(const QString& text) {
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

void errorReport(const QString& text) {
    showWithOk(QMessageBox::Critical, Branding::applicationTitle, reportText(text));
}

} // namespace Dialogs
