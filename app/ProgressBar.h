#pragma once

#include <QProgressDialog>
#include <functional>

class QWidget;

// A progress bar over the window, shown once the work has taken half a
// second; its cancel button asks the work to stop.
class ProgressBar {
public:
    ProgressBar(QWidget* owner, const char* objectName, const QString& label);

    // Moves the bar (a busy bar while the total is unknown) and lets the
    // window repaint; false once cancel has been pressed.
    bool advance(qint64 done, qint64 total);
    // advance() as the progress callback the work takes.
    std::function<bool(qint64 done, qint64 total)> callback() {
        return [this](qint64 done, qint64 total) { return advance(done, total); };
    }

private:
    QProgressDialog dialog;
};
