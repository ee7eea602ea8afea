#include "exchange/ExpenseCsv.h"

#include "ledger/ExpenseRules.h"
#include "store/AtomicFile.h"
#include "store/QuillError.h"
#include "store/TextRules.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace ExpenseCsv {

namespace {

const QByteArray byteOrderMark("\xEF\xBB\xBF");

bool needsGuard(const QString& text) {
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
    case '\'':
        return true;
    default:
        return false;
    }
}

void appendRow(QByteArray& out, const RecordedExpense& row) {
    out += QByteArray::number(row.id);
    for (const QString* text : {&row.expense.name, &row.expense.dateTime, &row.expense.amount,
                                &row.expense.item, &row.expense.remark}) {
        out += ',';
        out += field(*text);
    }
    out += "\r\n";
}

QByteArray headerLine() {
    return header().join(QLatin1Char(',')).toUtf8() + "\r\n";
}

// A record of the file: its fields and the line it starts on.
struct Record {
    QStringList fields;
    qlonglong line = 0;
};

// Splits the text into records by RFC 4180: "" inside quotes is a quote,
// a line end (CR LF, LF or CR) outside quotes ends the record. An empty line
// is no record. Sets `problem` for a quote that is never closed.
QList<Record> records(const QString& text, QString& problem) {
    QList<Record> out;
    Record record;
    QString current;
    bool quoted = false;      // inside quotes
    bool wasQuoted = false;   // the field began with a quote
    bool fieldStarted = false;
    qlonglong line = 1;
    qlonglong quoteLine = 0;
    record.line = 1;
    const auto endField = [&] {
        record.fields << current;
        current.clear();
        wasQuoted = false;
        fieldStarted = false;
    };
    const auto endRecord = [&] {
        endField();
        out << record;
        record = Record();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    current += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n') ||
                    (c == QLatin1Char('\r') && !(i + 1 < n && text[i + 1] == QLatin1Char('\n'))))
                    ++line;
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char(',')) {
            endField();
            fieldStarted = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            if (fieldStarted || !record.fields.isEmpty() || !current.isEmpty())
                endRecord();
            else
                record = Record();
            ++line;
            record.line = line;
        } else if (c == QLatin1Char('"') && current.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
            fieldStarted = true;
            quoteLine = line;
        } else {
            current += c;
            fieldStarted = true;
        }
    }
    if (quoted) {
        problem = QStringLiteral("第 %1 行：引号没有结束，文件可能不完整").arg(quoteLine);
        return {};
    }
    if (fieldStarted || !record.fields.isEmpty() || !current.isEmpty())
        endRecord();
    return out;
}

// The text as the file holds it: UTF-8 (a byte order mark taken off), or
// GB18030 when the bytes are not UTF-8.
QString decoded(const QByteArray& bytes) {
    if (bytes.startsWith(byteOrderMark))
        return QString::fromUtf8(bytes.mid(byteOrderMark.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb18030("GB18030");
    if (!gb18030.isValid())
        return text; // no converter: the replacement characters show what went wrong
    return gb18030(bytes);
}

QString unguarded(const QString& text) {
    return text.startsWith(QLatin1Char('\'')) ? text.mid(1) : text;
}

// A date the record editor's picker gives: yyyy-MM-dd, with " HH:mm:ss" or without.
bool isDateText(const QString& text) {
    if (text.size() != 10 && text.size() != 19)
        return false;
    const auto digits = [&](int from, int count, int& value) {
        value = 0;
        for (int i = from; i < from + count; ++i) {
            if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
                return false;
            value = value * 10 + (text[i].unicode() - '0');
        }
        return true;
    };
    int year, month, day;
    if (!digits(0, 4, year) || text[4] != QLatin1Char('-') || !digits(5, 2, month) ||
        text[7] != QLatin1Char('-') || !digits(8, 2, day) || !QDate::isValid(year, month, day) ||
        year < 1900)
        return false;
    if (text.size() == 10)
        return true;
    int hour, minute, second;
    return text[10] == QLatin1Char(' ') && digits(11, 2, hour) && text[13] == QLatin1Char(':') &&
           digits(14, 2, minute) && text[16] == QLatin1Char(':') && digits(17, 2, second) &&
           hour < 24 && minute < 60 && second < 60;
}

// Why a line cannot be stored, or an empty text when it can.
QString problemOf(const Expense& expense) {
    const struct {
        const QString* text;
        const char16_t* title;
    } texts[] = {{&expense.name, u"姓名"},
                 {&expense.item, u"购买物品"},
                 {&expense.remark, u"备注信息"}};
    for (const auto& column : texts) {
        if (TextRules::characterCount(*column.text) > TextRules::columnCharacters) {
            return QStringLiteral("%1超过 %2 个字符")
                .arg(QString::fromUtf16(column.title))
                .arg(TextRules::columnCharacters);
        }
    }
    if (!isDateText(expense.dateTime))
        return QStringLiteral("日期“%1”无效，应为 yyyy-MM-dd 或 yyyy-MM-dd HH:mm:ss")
            .arg(expense.dateTime);
    if (expense.amount.isEmpty() || expense.item.isEmpty())
        return QStringLiteral("金额和购买物品不能为空");
    if (!ExpenseRules::amountAccepted(expense.amount))
        return ExpenseRules::amountRefused(expense.amount);
    return {};
}

void addGood(RowStore& rows, const Expense& expense) {
    rows.beginRow();
    for (const QString* text :
         {&expense.name, &expense.dateTime, &expense.amount, &expense.item, &expense.remark}) {
        const QByteArray utf8 = text->toUtf8();
        rows.addCell(utf8.constData(), std::size_t(utf8.size()));
    }
    rows.endRow();
}

QString cellText(const RowStore& rows, int row, int column) {
    const std::string_view text = rows.text(row, column);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

QStringList header() {
    return {QStringLiteral("序号"),     QStringLiteral("姓名"),     QStringLiteral("日期"),
            QStringLiteral("金额"),     QStringLiteral("购买物品"), QStringLiteral("备注信息")};
}

QByteArray field(const QString& text) {
    const QString guarded = needsGuard(text) ? QLatin1Char('\'') + text : text;
    QByteArray utf8 = guarded.toUtf8();
    if (utf8.contains(',') || utf8.contains('"') || utf8.contains('\r') || utf8.contains('\n')) {
        utf8.replace("\"", "\"\"");
        return '"' + utf8 + '"';
    }
    return utf8;
}

QByteArray text(const QList<RecordedExpense>& rows) {
    QByteArray out = byteOrderMark + headerLine();
    for (const RecordedExpense& row : rows)
        appendRow(out, row);
    return out;
}

std::optional<Exported> exportBytes(LedgerStore& store, const ExpenseSelection& selection,
                                    const Progress& progress) {
    Exported out{byteOrderMark + headerLine(), 0};
    const bool finished = store.forEachExpense(selection, [&](const RecordedExpense& row) {
        appendRow(out.bytes, row);
        ++out.rows;
        return !progress || (out.rows % 4096 != 0) || progress(out.rows, 0);
    });
    if (!finished)
        return std::nullopt;
    return out;
}

std::optional<qlonglong> exportTo(LedgerStore& store, const ExpenseSelection& selection,
                                  const QString& path, const Progress& progress) {
    const std::optional<Exported> out = exportBytes(store, selection, progress);
    if (!out)
        return std::nullopt;
    AtomicFile::write(path, out->bytes);
    return out->rows;
}

Expense Preview::expense(int index) const {
    return {cellText(good, index, 0), cellText(good, index, 1), cellText(good, index, 2),
            cellText(good, index, 3), cellText(good, index, 4)};
}

Preview read(const QByteArray& bytes) {
    Preview preview;
    QString problem;
    const QList<Record> all = records(decoded(bytes), problem);
    if (!problem.isEmpty()) {
        preview.fileProblem = problem;
        return preview;
    }
    if (all.isEmpty()) {
        preview.fileProblem = QStringLiteral("文件是空的，没有表头也没有记录");
        return preview;
    }
    const QStringList withId = header();
    const QStringList withoutId = withId.mid(1);
    const bool hasId = all[0].fields == withId;
    if (!hasId && all[0].fields != withoutId) {
        preview.fileProblem = QStringLiteral("第 1 行：表头应为“%1”或“%2”")
                                  .arg(withId.join(QLatin1Char(',')),
                                       withoutId.join(QLatin1Char(',')));
        return preview;
    }
    const qsizetype columns = hasId ? 6 : 5;
    for (qsizetype i = 1; i < all.size(); ++i) {
        const Record& record = all[i];
        if (record.fields.size() != columns) {
            preview.bad << BadLine{record.line, QStringLiteral("有 %1 个字段，应为 %2 个")
                                                    .arg(record.fields.size())
                                                    .arg(columns)};
            continue;
        }
        const qsizetype first = hasId ? 1 : 0;
        const Expense expense{unguarded(record.fields[first]), unguarded(record.fields[first + 1]),
                              unguarded(record.fields[first + 2]),
                              unguarded(record.fields[first + 3]),
                              unguarded(record.fields[first + 4])};
        const QString reason = problemOf(expense);
        if (reason.isEmpty())
            addGood(preview.good, expense);
        else
            preview.bad << BadLine{record.line, reason};
    }
    if (preview.good.empty() && preview.bad.isEmpty())
        preview.fileProblem = QStringLiteral("文件只有表头，没有记录");
    return preview;
}

namespace {

// Why a file could not be opened for reading, in the window's words.
QString unreadable(const QString& path, const QFile& file) {
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("文件不存在");
    if (info.isDir())
        return QStringLiteral("这是一个文件夹，不是文件");
    if (!info.isReadable())
        return QStringLiteral("没有读取权限");
    return file.errorString();
}

} // namespace

Preview readFile(const QString& path) {
    QFile file;
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path),
                                                      file.open(QIODevice::ReadOnly));
    if (!opened) {
        Preview preview;
        preview.fileProblem =
            QStringLiteral("无法读取文件 %1：%2").arg(path, unreadable(path, file));
        return preview;
    }
    return read(file.readAll());
}

std::optional<qlonglong> importInto(LedgerStore& store, const Preview& preview,
                                    const Progress& progress) {
    if (!preview.acceptable())
        throw QuillError(QStringLiteral("导入文件有错误，没有导入任何记录"));
    struct Cancelled {};
    int next = 0;
    const qlonglong total = preview.goodCount();
    try {
        return store.addExpenses([&](Expense& expense) {
            if (next >= preview.good.size())
                return false;
            if (progress && next % 4096 == 0 && !progress(next, total))
                throw Cancelled{};
            expense = preview.expense(next++);
            return true;
        });
    } catch (const Cancelled&) {
        return std::nullopt;
    }
}

QString lineText(const BadLine& bad) {
    return QStringLiteral("第 %1 行：%2").arg(bad.line).arg(bad.reason);
}

} // namespace ExpenseCsv
