/*
 * Helpers that build the window's controls. Each control gets its design name as objectName and a
 * fixed geometry, raised panels share one frame style, and editable name boxes cap their typed
 * text. Windows of their own are centred over their parent the first time they are shown.
 */
#include "app/Widgets.h"

#include "app/WindowPlacement.h"

#include <QScreen>

#include "app/CharacterLimit.h"

#include <QLineEdit>

void focusFirstControl(QWidget* panel) {
    // The walk starts just after the panel and stops when the focus chain returns to the panel or
    // ends.
    for (QWidget* widget = panel->nextInFocusChain(); widget && widget != panel;
         widget = widget->nextInFocusChain()) {
        // Widgets outside the panel are skipped, and so are widgets with a focus proxy, since
        // focusing them would move focus to the proxy.
        if (panel->isAncestorOf(widget) && widget->isVisible() && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy()) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

QFrame* placePanel(QWidget* parent, const char* name, QRect geometry) {
    auto* panel = new QFrame(parent);
    setUpPanel(panel, name, geometry);
    return panel;
}

void setUpPanel(QFrame* panel, const char* name, QRect geometry) {
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(geometry);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
}

QComboBox* placeEditableBox(QWidget* parent, const char* name, QRect geometry) {
    auto* box = place<QComboBox>(parent, name, geometry);
    box->setEditable(true);
    // NoInsert keeps Enter from adding the typed name to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    CharacterLimit::applyTo(box->lineEdit());
    return box;
}

void refillNames(QComboBox* box, const QStringList& names) {
    // The text is read before clear(), which also empties an editable box's text, and is written
    // back afterwards.
    const QString typed = box->currentText();
    box->clear();
    box->addItems(names);
    box->setCurrentText(typed);
}

void setPicture(QPushButton* button, const QString& path) {
    button->setIcon(QIcon(path));
    button->setIconSize(QSize(14, 14));
    button->setProperty(picturePathProperty, path);
}

QAction* addEntry(QMenu* menu, const char* name, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void showOverParent(QWidget* window) {
    // The placedOnce property marks a window that has been centred once, so later shows keep the
    // position the user left it at.
    if (!window->isVisible() && !window->property("placedOnce").toBool()) {
        window->setProperty("placedOnce", true);
        if (QWidget* parent = window->parentWidget()) {
            // Example: a 400 by 300 window over a parent centred at (800, 450) starts with its top
            // left near (600, 300), and onScreen then pulls it inside the available area.
            QRect frame(QPoint(), window->size());
            frame.moveCenter(parent->window()->frameGeometry().center());
            window->move(WindowPlacement::onScreen(frame, parent->screen()->availableGeometry()));
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
}

QDateEdit* dayPicker(QWidget* parent, const char* name, const QDate& day) {
    auto* picker = new QDateEdit(day, parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    picker->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    return picker;
}
