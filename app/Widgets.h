#pragma once

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QMenu>
#include <QFrame>
#include <QPushButton>
#include <QRect>
#include <QString>

// Builds a component with its design name (its objectName) at a fixed place.
template <class W> W* place(QWidget* parent, const char* name, QRect geometry) {
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    // Enter on a focused button presses it, as Space does.
    if constexpr (std::is_base_of_v<QPushButton, W>)
        widget->setAutoDefault(true);
    return widget;
}

template <class W>
W* place(QWidget* parent, const char* name, QRect geometry, const QString& text) {
    W* widget = place<W>(parent, name, geometry);
    widget->setText(text);
    return widget;
}

// Moves the keyboard focus to the first control of a panel that takes it by
// Tab: one that is shown and enabled.
void focusFirstControl(QWidget* panel);

// A raised panel, as the floating panels and the command bar are drawn.
QFrame* placePanel(QWidget* parent, const char* name, QRect geometry);
// Draws a panel widget of its own class as placePanel does.
void setUpPanel(QFrame* panel, const char* name, QRect geometry);

// A day chooser of the feature windows: "yyyy-MM-dd", a calendar pop-up,
// any day from 1900 to 9999.
QDateEdit* dayPicker(QWidget* parent, const char* name, const QDate& day);

// An editable drop-down list whose typed text fits a text column (50 characters) and
// never adds itself to the list.
QComboBox* placeEditableBox(QWidget* parent, const char* name, QRect geometry);

// Replaces the names a name box offers; the text the user typed or picked stays.
void refillNames(QComboBox* box, const QStringList& names);

// The property under which a button keeps the path of its picture, so that
// each look can draw the picture in its own colour.
inline constexpr char picturePathProperty[] = "picturePath";

// Gives a button its picture (a resource path), drawn 14 pixels square.
void setPicture(QPushButton* button, const QString& path);

// Adds a menu entry with its design name (its objectName).
QAction* addEntry(QMenu* menu, const char* name, const QString& text);

// Shows a window of its own centred over its parent window, wholly on the
// screen, the first time; later it stays where the user left it. Raised.
void showOverParent(QWidget* window);
