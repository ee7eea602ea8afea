/*
 * Wraps a window-modal QProgressDialog that appears only after half a second of work. advance()
 * moves it, processes events so repaints and cancel clicks get through, and reports whether the
 * work may go on.
 */
#include "app/ProgressBar.h"

#include <QApplication>

ProgressBar::ProgressBar(QWidget* owner, const char* objectName, const QString& label)
    : dialog(label, QCoreApplication::translate("ProgressBar", "取消"), 0, 0, owner) {
    dialog.setObjectName(QString::fromLatin1(objectName));
    dialog.setWindowTitle(QStringLiteral("Quillmere"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(500);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
}

bool ProgressBar::advance(qint64 done, qint64 total) {
    if (total > 0 && dialog.maximum() != int(total))
        dialog.setMaximum(int(total));
    // Until a positive total arrives the range stays 0 to 0, which QProgressDialog draws as a busy
    // bar.
    dialog.setValue(total > 0 ? int(done) : 0);
    QApplication::processEvents();
    return !dialog.wasCanceled();
}
