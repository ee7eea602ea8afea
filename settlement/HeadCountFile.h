#pragma once

#include <QString>

class QFile;
#include <optional>

// The head-count file, number.ini in the install folder: its first line is
// the number of people who share the costs.
class HeadCountFile {
public:
    HeadCountFile();
    explicit HeadCountFile(QString path);

    const QString& path() const { return file; }

    // The first line, whole, without its line end. Throws QuillError naming
    // the file when it is missing or cannot be read.
    QString read() const;
    // The head count the file holds: its first line, blanks and a byte order
    // mark around it aside, a whole number from 1 to 99. Throws QuillError
    // naming the file's full path when the file is missing, unreadable or
    // holds anything else; the message quotes at most a few dozen characters
    // of the file, however long its line.
    int count() const;
    // The head count when the file holds one; nothing when it is missing,
    // unreadable or holds anything else.
    std::optional<int> known() const;
    // Replaces the file with the text and a CR LF line end in one step: a
    // write that fails leaves the old file as it was. Throws QuillError.
    void write(const QString& text) const;

    // The head count a person may set: a whole number from 1 to 99, digits only.
    static std::optional<int> acceptable(const QString& text);
    // The head count a first line, as read(), stands for: a whole number of 0
    // or more by the number text rule (so " 3 " and "3.0" count as 3), or
    // nothing for any other line.
    static std::optional<int> countOf(const QString& firstLine);

private:
    // Opens the file, or says why it cannot.
    void openForReading(QFile& in) const;

    QString file;
};
