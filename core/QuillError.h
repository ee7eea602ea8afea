#pragma once

#include <QCoreApplication>
#include <QString>
#include <stdexcept>

// Every failure the program reports to the user travels as a QuillError: its
// message is the text shown in the default error report.
class QuillError : public std::runtime_error {
public:
    explicit QuillError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    const QString& message() const { return text; }

    // What is said when memory ran out: the work stopped, and what it was
    // writing (one transaction, one file written in one step) was not kept.
    static QString outOfMemory() {
        return QCoreApplication::translate("QuillError", "内存不足，操作没有完成");
    }

private:
    QString text;
};
