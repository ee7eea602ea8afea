#include "app/Application.h"

#include "app/Branding.h"
#include "core/Language.h"
#include "desktop/AppIcon.h"

#include <QApplication>

void prepareApplication(QApplication& application) {
    // Only the name: a display name would make the window system append
    // " — Quillmere" to every caption that does not already end in it.
    application.setApplicationName(Branding::applicationTitle);
    application.setWindowIcon(AppIcon::icon());
    // Ties the window to the menu entry quillmere.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmere"));
    // Before any text is made: every widget takes its text when it is built.
    Language::apply(Language::configured());
}
