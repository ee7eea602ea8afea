/*
 * Answers modal QMessageBoxes during tests: a 10 ms timer started in the constructor looks for the
 * active modal message box, records its title, text, icon, button texts and width, then clicks a
 * button. The queue filled by answerNext picks the button by text; otherwise the box's default
 * button, or failing that its first, is pressed. Each box is handled once, marked by an "answered"
 * property.
 */
#include "BoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>

BoxAnswerer::BoxAnswerer() {
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, &BoxAnswerer::poll);
    timer.start();
}

BoxAnswerer::~BoxAnswerer() {
    timer.stop();
}

QStringList BoxAnswerer::texts() const {
    QStringList result;
    for (const Box& box : seen)
        result << box.text;
    return result;
}

BoxAnswerer::Box BoxAnswerer::only() const {
    if (seen.size() != 1) {
        // qFail only records the failure; the method then returns a default Box, so the caller
        // carries on.
        QTest::qFail(qPrintable(QStringLiteral("expected one box, saw %1: %2")
                                    .arg(seen.size())
                                    .arg(texts().join(QStringLiteral(" | ")))),
                     __FILE__, __LINE__);
        return {};
    }
    return seen.front();
}

void BoxAnswerer::poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The marker stops a box that is still on screen at the next tick from being recorded or
    // clicked a second time.
    if (!box || !box->isVisible() || box->property("answered").toBool())
        return;
    box->setProperty("answered", true);
    Box noted{box->windowTitle(), box->text(), box->icon(), {}, box->width()};
    for (QAbstractButton* button : box->buttons())
        noted.buttons << button->text();
    seen << noted;

    QAbstractButton* press = box->defaultButton();
    if (!answers.isEmpty()) {
        // The queued answer is used up even when no button has that text, in which case the
        // default button is pressed.
        const QString wanted = answers.takeFirst();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == wanted)
                press = button;
        }
    }
    if (!press && !box->buttons().isEmpty())
        press = box->buttons().front();
    if (press)
        QMetaObject::invokeMethod(press, &QAbstractButton::click, Qt::QueuedConnection);
}
