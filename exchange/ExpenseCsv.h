#pragma once

#include "store/LedgerStore.h"
#include "store/RowStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// Expenses as a CSV file a spreadsheet opens: UTF-8 with a byte order mark
// (so a Chinese spreadsheet shows Chinese), CR LF line ends, fields quoted as
// RFC 4180 says, the grid's column titles as the header, texts as stored.
namespace ExpenseCsv {

// 序号, 姓名, 日期, 金额, 购买物品, 备注信息
QStringList header();

// Told how many rows are done and how many there are (0 when not known);
// returning false cancels.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// One field as written: quoted when it holds a comma, a quote or a line
// end; a text that a spreadsheet would run as a formula (it starts with =,
// +, -, @, a tab or a carriage return), or that starts with "'", gets a
// leading "'", which reading takes off again.
QByteArray field(const QString& text);
// The header and the rows, in the given order.
QByteArray text(const QList<RecordedExpense>& rows);

// The file's bytes for the selected expenses, and how many rows they hold;
// nothing when cancelled. Throws QuillError.
struct Exported {
    QByteArray bytes;
    qlonglong rows = 0;
};
std::optional<Exported> exportBytes(LedgerStore& store, const ExpenseSelection& selection,
                                    const Progress& progress = {});
// Writes them to `path` in one step. Returns how many rows were written;
// nothing when cancelled, and then no file is left. Throws QuillError
// (FileWriteError for the file).
std::optional<qlonglong> exportTo(LedgerStore& store, const ExpenseSelection& selection,
                                  const QString& path, const Progress& progress = {});

// A line of an import file that cannot be stored, and why.
struct BadLine {
    qlonglong line = 0; // 1 is the header
    QString reason;
};

// What an import file holds, checked line by line by the record editor's
// rules; nothing is stored by reading it.
struct Preview {
    // The good lines, packed as UTF-8: a million lines take about the
    // memory of their text.
    RowStore good{5};
    QList<BadLine> bad;
    // The whole file is refused (empty, wrong header, a quote never closed): the reason.
    QString fileProblem;

    qlonglong goodCount() const { return good.size(); }
    Expense expense(int index) const;
    bool acceptable() const { return fileProblem.isEmpty() && bad.isEmpty() && !good.empty(); }
};

// Reads the export's format, with or without the 序号 column; UTF-8 with or
// without a byte order mark, or GB18030 when the bytes are not UTF-8.
Preview read(const QByteArray& bytes);
// The same for a file ("-": standard input); a file that cannot be read is
// a file problem.
Preview readFile(const QString& path);

// Adds every good line of an acceptable preview as new expenses, in one
// transaction. Returns how many; nothing when cancelled, and then nothing is
// stored. Throws QuillError, storing nothing, when the preview is not
// acceptable or a write fails.
std::optional<qlonglong> importInto(LedgerStore& store, const Preview& preview,
                                    const Progress& progress = {});

// "第 7 行：<reason>"
QString lineText(const BadLine& bad);

} // namespace ExpenseCsv
