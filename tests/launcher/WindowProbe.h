#pragma once

#include <QObject>
#include <QTimer>

// Loaded into a started program (ours or the installed one) through
// QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS=quillmereprobe:<log file>, it
// acts as a person would: it writes down each message box and presses its
// default button, and once the main window shows it writes down the caption
// and the window icon's sizes and closes the window. One line per event in
// the log, fields separated by tabs, line breaks of a text written as "\n":
//   box <tab> caption <tab> icon <tab> text
//   window <tab> caption <tab> icon sizes
class WindowProbe : public QObject {
    Q_OBJECT

public:
    explicit WindowProbe(const QString& logFile);

private:
    void look();
    void note(const QStringList& fields);

    QString log;
    QTimer timer;
};
