#pragma once

#include "ledger/Expense.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <functional>

// Expenses as a CSV file a spreadsheet opens: UTF-8 with a byte order mark
// (so a Chinese spreadsheet shows Chinese), CR LF line ends, fields quoted as
// RFC 4180 says, the grid's column titles and "分摊" as the header, texts as
// stored.
namespace ExpenseCsv {

// 序号, 姓名, 日期, 金额, 购买物品, 备注信息, 分摊: the expense columns'
// titles as written in the source, untranslated, so a file reads the same
// whatever the language of the program that wrote it, and the participants
// column, each row's participants as ParticipantRules::text writes them
// (empty for everyone).
QStringList header();

// The names a "分摊" value may name: the ledger's members. Nothing: the
// names are not looked up, only the written form, the values and the sum of
// exact amounts are checked.
using Members = std::optional<QStringList>;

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
// The texts go out as stored, decoded only where they are not UTF-8, so the
// bytes are those text() writes for the same rows read as texts.
std::optional<Exported> exportBytes(const StoredExpenseSource& expenses,
                                    const Progress& progress = {});
// Writes them to `path` in one step. Returns how many rows were written;
// nothing when cancelled, and then no file is left. Throws QuillError
// (FileWriteError for the file).
std::optional<qlonglong> exportTo(const StoredExpenseSource& expenses, const QString& path,
                                  const Progress& progress = {});

// A line of an import file that cannot be stored, and why.
struct BadLine {
    qlonglong line = 0; // 1 is the header
    QString reason;
};

// What an import file holds, checked line by line by the record editor's
// rules. The file is read as a stream: only the counts and the first bad
// lines are kept, however large it is.
struct Preview {
    static constexpr qsizetype keptBadLines = 1000;

    qlonglong good = 0;     // lines that can be stored
    qlonglong badCount = 0; // lines that cannot
    // The first keptBadLines of them, in the file's order.
    QList<BadLine> bad;
    // The whole file is refused (empty, wrong header, an encoding neither
    // UTF-8 nor GB18030, a quote never closed): the reason.
    QString fileProblem;

    qlonglong goodCount() const { return good; }
    bool acceptable() const { return fileProblem.isEmpty() && badCount == 0 && good > 0; }
};

// Reads the export's format one line at a time: with or without the 序号
// column, with or without the 分摊 column; UTF-8 (a byte order mark, or a
// header that is UTF-8) or GB18030 (a header that is GB18030). A byte the
// file's encoding does not allow, a control character other than tab, a
// quote followed by more text, an amount that is not plain digits and a
// "分摊" value that ParticipantRules::fromText cannot read or
// ParticipantRules::problem refuses for the line's amount make a bad line;
// nothing is replaced.
class Reader {
public:
    // `device` is open for reading and outlives the reader.
    explicit Reader(QIODevice& device, const Members& members = std::nullopt);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Fills in the next good line's expense, noting the bad lines on the
    // way; false at the end of the file or when the whole file is refused.
    bool next(Expense& expense);
    // What was read so far; the whole file once next() returned false.
    const Preview& preview() const;
    // For a progress bar: bytes read, and the file's size (0 when unknown).
    qint64 bytesRead() const;
    qint64 bytesInAll() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

// Checks the bytes, or a file ("-": standard input), without storing
// anything; a file that cannot be read is a file problem. Nothing when
// cancelled. Give the ledger's members for the same verdict as the import's.
Preview read(const QByteArray& bytes, const Members& members = std::nullopt);
std::optional<Preview> readFile(const QString& path, const Progress& progress = {},
                                const Members& members = std::nullopt);

// What an import did: the file as it was read on the way in, and how many
// rows were stored. Rows are stored only when the whole file is acceptable,
// all of them in one transaction; otherwise, or when cancelled, none.
struct Imported {
    Preview checked;
    bool cancelled = false;
    qlonglong added = 0;
};
// A "分摊" value must name members of `members`. Throws QuillError, storing
// nothing, when a write fails.
Imported importFrom(const ExpenseSink& store, QIODevice& device, const QStringList& members,
                    const Progress& progress = {});
Imported importFile(const ExpenseSink& store, const QString& path, const QStringList& members,
                    const Progress& progress = {});

// "第 7 行：<reason>"
QString lineText(const BadLine& bad);
// Said after the bad lines kept when there were more: "另有 N 行有错误，未一一列出".
QString moreBadLines(const Preview& preview);

} // namespace ExpenseCsv
