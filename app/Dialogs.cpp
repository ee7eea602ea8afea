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

// The boxes' own "OK", which Qt's translation would otherwise turn into
// its own word.
void labelOk(QMessageBox& box) {
    box.button(QMessageBox::Ok)->setText(QCoreApplication::translate("Dialogs", "OK"));
}

} // namespace

void info(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, Branding::applicationTitle, text, QMessageBox::Ok);
    labelOk(box);
    fitCaption(box);
    box.exec();
}

void titled(QWidget* owner, const QString& caption, const QString& text, QMessageBox::Icon icon) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
    labelOk(box);
    fitCaption(box);
    box.exec();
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
    QMessageBox box(QMessageBox::Critical, Branding::applicationTitle, reportText(text),
                    QMessageBox::Ok);
    labelOk(box);
    fitCaption(box);
    box.exec();
}

} // namespace Dialogs
