/*
 * Polls the top-level windows every 50 ms from the timer started in the constructor. On each tick,
 * the first visible window that is a message box or is named Form1 is handled. A box is logged and
 * answered with its default button, or with its first button if it has no default. Form1 is logged
 * with its caption and icon widths, then the timer stops and the window closes.
 */
#include "WindowProbe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

QString iconName(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Information:
        return QStringLiteral("information");
    case QMessageBox::Warning:
        return QStringLiteral("warning");
    case QMessageBox::Critical:
        return QStringLiteral("critical");
    case QMessageBox::Question:
        return QStringLiteral("question");
    // NoIcon is written as none.
    case QMessageBox::NoIcon:
        break;
    }
    return QStringLiteral("none");
}

} // namespace

WindowProbe::WindowProbe(const QString& logFile) : log(logFile) {
    connect(&timer, &QTimer::timeout, this, &WindowProbe::look);
    timer.start(50);
}

void WindowProbe::look() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (!window->isVisible())
            continue;
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            note({QStringLiteral("box"), box->windowTitle(), iconName(box->icon()), box->text()});
            QAbstractButton* button = box->defaultButton();
            if (button == nullptr && !box->buttons().isEmpty())
                button = box->buttons().constFirst();
            if (button != nullptr)
                button->click();
            return;
        }
        if (window->objectName() == QLatin1String("Form1")) {
            QStringList sizes;
            // Only widths are written, so a 16x16 size gives 16.
            for (const QSize& size : window->windowIcon().availableSizes())
                sizes << QString::number(size.width());
            note({QStringLiteral("window"), window->windowTitle(), sizes.join(QLatin1Char(','))});
            timer.stop();
            window->close();
            return;
        }
    }
}

void WindowProbe::note(const QStringList& fields) {
    QStringList escaped;
    for (const QString& field : fields)
        escaped << QString(field).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    // The file is opened for append and closed on every call, so each line is written before the
    // program can exit.
    QFile file(log);
    if (file.open(QIODevice::Append))
        file.write(escaped.join(QLatin1Char('\t')).toUtf8() + '\n');
}
