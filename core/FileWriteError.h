#pragma once

#include "core/QuillError.h"

// A file that could not be written: its message is "Cannot write <path>:
// <system reason>"; the window says the same in Chinese.
class FileWriteError : public QuillError {
public:
    FileWriteError(const QString& path, int systemError);

    const QString& path() const { return file; }
    int systemError() const { return code; }
    // Why, in the window's words: a full disk, no permission, ...
    QString reasonInChinese() const;

private:
    QString file;
    int code;
};
