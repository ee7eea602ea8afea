#include "exchange/ExpenseCsv.h"

#include "ledger/ExpenseColumns.h"
#include "ledger/ExpenseRules.h"
#include "ledger/Participants.h"
#include "core/AtomicFile.h"
#include "core/QuillError.h"
#include "core/TextRules.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace ExpenseCsv {

namespace {

const QByteArray byteOrderMark("\xEF\xBB\xBF");

// The participants column, after the expense columns.
const char participantsTitle[] = QT_TRANSLATE_NOOP("ExpenseCsv", "分摊");

// Appends one field's UTF-8 bytes as field() writes it. The characters that
// decide the guard and the quotes are ASCII, which UTF-8 never uses inside a
// character, so the bytes tell as much as the text would.
void appendField(QByteArray& out, QByteArrayView utf8) {
    bool guard = false;
    if (!utf8.isEmpty()) {
        switch (utf8.front()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
        case '\'':
            guard = true;
            break;
        default:
            break;
        }
    }
    const bool quoted = std::any_of(utf8.begin(), utf8.end(), [](char c) {
        return c == ',' || c == '"' || c == '\r' || c == '\n';
    });
    if (!quoted) {
        if (guard)
            out += '\'';
        out += utf8;
        return;
    }
    out += '"';
    if (guard)
        out += '\'';
    for (qsizetype from = 0;;) {
        const qsizetype quote = utf8.indexOf('"', from);
        if (quote < 0) {
            out += utf8.sliced(from);
            break;
        }
        out += utf8.sliced(from, quote + 1 - from);
        out += '"';
        from = quote + 1;
    }
    out += '"';
}

// A stored text as a field: its bytes as they are when they are UTF-8, as
// decoding them and writing the text again gives the same bytes; otherwise
// (bytes that are not UTF-8, or a leading byte order mark, which decoding
// drops) what that decoding makes of them, as for any text.
void appendStoredField(QByteArray& out, std::string_view stored) {
    const QByteArrayView utf8(stored.data(), qsizetype(stored.size()));
    if (utf8.isValidUtf8() && !utf8.startsWith(byteOrderMark))
        appendField(out, utf8);
    else
        appendField(out, QString::fromUtf8(utf8).toUtf8());
}

void appendParticipants(QByteArray& out, const Participants& participants) {
    out += ',';
    if (!participants.isEveryone())
        appendField(out, ParticipantRules::text(participants).toUtf8());
}

void appendRow(QByteArray& out, const RecordedExpense& row) {
    out += QByteArray::number(row.id);
    for (const QString* text : {&row.expense.name, &row.expense.dateTime, &row.expense.amount,
                                &row.expense.item, &row.expense.remark}) {
        out += ',';
        appendField(out, text->toUtf8());
    }
    appendParticipants(out, row.expense.participants);
    out += "\r\n";
}

// The same row from the texts as stored, without decoding them.
void appendRow(QByteArray& out, const StoredExpense& row) {
    out += QByteArray::number(row.id);
    for (std::string_view text : {row.name, row.dateTime, row.amount, row.item, row.remark}) {
        out += ',';
        appendStoredField(out, text);
    }
    appendParticipants(out, row.participants);
    out += "\r\n";
}

QByteArray headerLine() {
    return header().join(QLatin1Char(',')).toUtf8() + "\r\n";
}

} // namespace

QStringList header() {
    return ExpenseColumns::sourceTitles() << QString::fromUtf8(participantsTitle);
}

QByteArray field(const QString& text) {
    QByteArray out;
    appendField(out, text.toUtf8());
    return out;
}

QByteArray text(const QList<RecordedExpense>& rows) {
    QByteArray out = byteOrderMark + headerLine();
    for (const RecordedExpense& row : rows)
        appendRow(out, row);
    return out;
}

std::optional<Exported> exportBytes(const StoredExpenseSource& expenses, const Progress& progress) {
    Exported out{byteOrderMark + headerLine(), 0};
    const bool finished = expenses([&](const StoredExpense& row) {
        appendRow(out.bytes, row);
        ++out.rows;
        return !progress || (out.rows % 4096 != 0) || progress(out.rows, 0);
    });
    if (!finished)
        return std::nullopt;
    return out;
}

std::optional<qlonglong> exportTo(const StoredExpenseSource& expenses, const QString& path,
                                  const Progress& progress) {
    const std::optional<Exported> out = exportBytes(expenses, progress);
    if (!out)
        return std::nullopt;
    AtomicFile::write(path, out->bytes);
    return out->rows;
}

namespace {

// A field longer than this is refused whatever its column (a text column
// holds 50 characters, an amount 15 digits): only its start is kept, so a
// quote that is never closed cannot take the whole file into memory.
constexpr qsizetype keptFieldBytes = 4096;
// Likewise the fields of a line beyond the seven a line may have are counted, not kept.
constexpr qsizetype keptFields = 8;
constexpr qint64 chunkBytes = 1 << 16;

// The device's bytes, a chunk at a time.
class ByteSource {
public:
    explicit ByteSource(QIODevice& from) : device(from) {}

    int get() {
        if (at == buffer.size() && !refill())
            return -1;
        return uchar(buffer[at++]);
    }
    int peek() {
        if (at == buffer.size() && !refill())
            return -1;
        return uchar(buffer[at]);
    }
    // Takes the bytes up to the next one `stop` picks (or to the end of what is
    // buffered, at least one byte when there is one) and gives them; valid
    // until the next call. Empty at the end or at a stop.
    template <typename Stop> QByteArrayView takeUntil(Stop stop) {
        if (at == buffer.size() && !refill())
            return {};
        const char* from = buffer.constData() + at;
        const char* end = buffer.constData() + buffer.size();
        const char* to = std::find_if(from, end, stop);
        at += to - from;
        return {from, to - from};
    }
    // Takes `prefix` off the start when the bytes begin with it.
    bool skip(const QByteArray& prefix) {
        while (buffer.size() - at < prefix.size() && more()) {
        }
        if (!QByteArrayView(buffer).sliced(at).startsWith(prefix))
            return false;
        at += prefix.size();
        return true;
    }
    qint64 consumed() const { return total - (buffer.size() - at); }
    const QString& failure() const { return readError; }

private:
    bool refill() {
        buffer.clear();
        at = 0;
        return more();
    }
    // Appends the next chunk; false at the end or on an error.
    bool more() {
        if (ended)
            return false;
        const qsizetype kept = buffer.size();
        buffer.resize(kept + chunkBytes);
        const qint64 n = device.read(buffer.data() + kept, chunkBytes);
        buffer.resize(kept + std::max<qint64>(n, 0));
        if (n < 0)
            readError = device.errorString();
        if (n <= 0) {
            ended = true;
            return false;
        }
        total += n;
        return true;
    }

    QIODevice& device;
    QByteArray buffer;
    qsizetype at = 0;
    qint64 total = 0;
    bool ended = false;
    QString readError;
};

// A record as the file holds it, undecoded.
struct RawRecord {
    // The first keptFields, fieldCount of them at most (the rest are left
    // from earlier records).
    QList<QByteArray> fields;
    QList<bool> cut;          // a kept field's bytes beyond keptFieldBytes were dropped
    qsizetype fieldCount = 0;
    qlonglong line = 0;       // where it starts
    bool textAfterQuote = false;
};

// Splits the bytes into records by RFC 4180: "" inside quotes is a quote,
// a line end (CR LF, LF or CR) outside quotes ends the record, an empty line
// is no record. The delimiters are ASCII, which neither UTF-8 nor GB18030
// uses inside a character, so the bytes are split before they are decoded.
class RecordSplitter {
public:
    explicit RecordSplitter(ByteSource& from) : bytes(from) {}

    // False at the end, or at a quote that is never closed (unclosedQuoteLine).
    // The record's kept fields are filled in place, so that their memory
    // serves the next record too.
    bool next(RawRecord& record) {
        record.fieldCount = 0;
        record.textAfterQuote = false;
        for (int c = bytes.peek(); c == '\r' || c == '\n'; c = bytes.peek())
            lineEnd(bytes.get());
        if (bytes.peek() < 0)
            return false;
        record.line = line;
        enum class At { FieldStart, Unquoted, Quoted, AfterQuote } at = At::FieldStart;
        // The field being read: a kept one, or none beyond keptFields.
        QByteArray* field = nullptr;
        bool* cut = nullptr;
        QByteArray dropped;
        bool droppedCut = false;
        const auto startField = [&] {
            if (record.fieldCount < keptFields) {
                if (record.fields.size() <= record.fieldCount) {
                    record.fields.resize(record.fieldCount + 1);
                    record.cut.resize(record.fieldCount + 1);
                }
                field = &record.fields[record.fieldCount];
                cut = &record.cut[record.fieldCount];
            } else {
                field = &dropped;
                cut = &droppedCut;
            }
            field->resize(0);
            *cut = false;
        };
        const auto endField = [&] {
            ++record.fieldCount;
            startField();
        };
        const auto append = [&](QByteArrayView text) {
            const qsizetype room = keptFieldBytes - field->size();
            if (text.size() > room) {
                *cut = true;
                text = text.first(std::max<qsizetype>(room, 0));
            }
            field->append(text);
        };
        const auto appendByte = [&](int c) {
            const char byte = char(c);
            append(QByteArrayView(&byte, 1));
        };
        startField();
        qlonglong quoteLine = 0;
        for (;;) {
            // Runs of ordinary bytes are taken whole.
            if (at == At::Unquoted) {
                append(bytes.takeUntil([](char c) { return c == ',' || c == '\r' || c == '\n'; }));
            } else if (at == At::Quoted) {
                append(bytes.takeUntil([](char c) { return c == '"' || c == '\r' || c == '\n'; }));
            }
            const int c = bytes.get();
            if (c < 0) {
                if (at == At::Quoted) {
                    unclosedQuoteLine = quoteLine;
                    return false;
                }
                ++record.fieldCount;
                return true;
            }
            if (at == At::Quoted) {
                if (c != '"') {
                    if (c == '\n' || (c == '\r' && bytes.peek() != '\n'))
                        ++line;
                    appendByte(c);
                } else if (bytes.peek() == '"') {
                    appendByte(bytes.get());
                } else {
                    at = At::AfterQuote;
                }
            } else if (c == ',') {
                endField();
                at = At::FieldStart;
            } else if (c == '\r' || c == '\n') {
                lineEnd(c);
                ++record.fieldCount;
                return true;
            } else if (c == '"' && at == At::FieldStart) {
                at = At::Quoted;
                quoteLine = line;
            } else {
                if (at == At::AfterQuote)
                    record.textAfterQuote = true;
                else
                    at = At::Unquoted;
                appendByte(c);
            }
        }
    }

    qlonglong unclosedQuoteLine = 0;

private:
    void lineEnd(int c) {
        if (c == '\r' && bytes.peek() == '\n')
            bytes.get();
        ++line;
    }

    ByteSource& bytes;
    qlonglong line = 1;
};

enum class Encoding { Utf8, Gb18030 };

QString encodingName(Encoding encoding) {
    return encoding == Encoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("GB18030");
}

// Decodes one field, refusing what the encoding does not allow.
class FieldDecoder {
public:
    explicit FieldDecoder(Encoding chosen)
        : encoding(chosen),
          decoder(chosen == Encoding::Utf8 ? QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)
                                           : QStringDecoder("GB18030", QStringDecoder::Flag::Stateless)) {}

    std::optional<QString> operator()(const QByteArray& bytes) {
        if (bytes.isEmpty())
            return QString();
        if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; }))
            return QString::fromLatin1(bytes);
        if (!decoder.isValid())
            return std::nullopt;
        decoder.resetState();
        QString text = decoder(bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    // For a message about a field that was cut: what its start says.
    QString lossy(const QByteArray& bytes) {
        decoder.resetState();
        return decoder(bytes);
    }

    const Encoding encoding;

private:
    QStringDecoder decoder;
};

// The header's fields in the encoding, when they are valid there.
std::optional<QStringList> headerIn(Encoding encoding, const RawRecord& record) {
    FieldDecoder decode(encoding);
    QStringList fields;
    for (qsizetype i = 0; i < std::min(record.fieldCount, record.fields.size()); ++i) {
        const std::optional<QString> text = decode(record.fields[i]);
        if (!text)
            return std::nullopt;
        fields << *text;
    }
    return fields;
}

// Which columns a header names, when it is one the reader takes.
struct Layout {
    bool hasId = true;
    bool hasParticipants = true;
};

std::optional<Layout> layoutOf(const QStringList& fields) {
    for (const bool hasId : {true, false}) {
        for (const bool hasParticipants : {true, false}) {
            QStringList expected = header();
            if (!hasParticipants)
                expected.removeLast();
            if (!hasId)
                expected.removeFirst();
            if (fields == expected)
                return Layout{hasId, hasParticipants};
        }
    }
    return std::nullopt;
}

bool isHeader(const QStringList& fields) {
    return layoutOf(fields).has_value();
}

QString unguarded(const QString& text) {
    return text.startsWith(QLatin1Char('\'')) ? text.mid(1) : text;
}

enum class DateForm { Good, Malformed, OutOfRange };

// A date the record editor's picker gives: yyyy-MM-dd, with " HH:mm:ss" or
// without, from the picker's first day on.
DateForm dateForm(const QString& text) {
    if (text.size() != 10 && text.size() != 19)
        return DateForm::Malformed;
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
        text[7] != QLatin1Char('-') || !digits(8, 2, day) || !QDate::isValid(year, month, day))
        return DateForm::Malformed;
    if (text.size() == 19) {
        int hour, minute, second;
        if (text[10] != QLatin1Char(' ') || !digits(11, 2, hour) || text[13] != QLatin1Char(':') ||
            !digits(14, 2, minute) || text[16] != QLatin1Char(':') || !digits(17, 2, second) ||
            hour >= 24 || minute >= 60 || second >= 60)
            return DateForm::Malformed;
    }
    return year < 1900 ? DateForm::OutOfRange : DateForm::Good;
}

// The first control character of the text other than tab, if any.
std::optional<char16_t> controlIn(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t') || (u >= 0x7F && u <= 0x9F))
            return u;
    }
    return std::nullopt;
}

QString malformedDate(const QString& text) {
    return QCoreApplication::translate("ExpenseCsv",
                                       "日期“%1”无效，应为 yyyy-MM-dd 或 yyyy-MM-dd HH:mm:ss")
        .arg(TextRules::shortened(text));
}

QString unclosedQuote(qlonglong line) {
    return QCoreApplication::translate("ExpenseCsv", "第 %1 行：引号没有结束，文件可能不完整")
        .arg(line);
}

// Whether a field of a line is the 分摊 column, the one after 备注信息.
bool isParticipants(qsizetype field, bool hasId) {
    return (hasId ? field : field + 1) > ExpenseColumns::Remark;
}

// The expense column a field of a line holds, with or without the 序号
// column; not for the 分摊 column.
ExpenseColumns::Column columnOf(qsizetype field, bool hasId) {
    return ExpenseColumns::Column(hasId ? field : field + 1);
}

// The column as the messages name it: the title the grid shows.
QString titleOf(qsizetype field, bool hasId) {
    if (isParticipants(field, hasId))
        return QCoreApplication::translate("ExpenseCsv", participantsTitle);
    return ExpenseColumns::title(columnOf(field, hasId));
}

// Why a decoded line cannot be stored, or an empty text when it can; the
// amount is taken as stored, its blanks dropped.
QString problemOf(Expense& expense) {
    if (const std::optional<QString> problem = ExpenseRules::lengthProblem(expense))
        return *problem;
    switch (dateForm(expense.dateTime)) {
    case DateForm::Good:
        break;
    case DateForm::Malformed:
        return malformedDate(expense.dateTime);
    case DateForm::OutOfRange:
        return QCoreApplication::translate("ExpenseCsv",
                                           "日期“%1”超出范围，应在 1900-01-01 至 9999-12-31 之间")
            .arg(expense.dateTime);
    }
    if (expense.amount.isEmpty() || expense.item.isEmpty())
        return QCoreApplication::translate("ExpenseCsv", "金额和购买物品不能为空");
    const std::optional<QString> amount = ExpenseRules::importedAmount(expense.amount);
    if (!amount)
        return ExpenseRules::amountRefused(expense.amount);
    expense.amount = *amount;
    return {};
}

// Why a "分摊" value cannot be stored for the expense, or an empty text with
// the expense's participants. Without members the names are taken as they
// are; the rest is checked all the same.
QString participantsProblemOf(const QString& text, Expense& expense, const Members& members) {
    const ParticipantRules::Read read = ParticipantRules::fromText(text);
    const std::optional<QString> problem =
        read.participants
            ? ParticipantRules::problem(*read.participants, expense.amount,
                                        members ? *members : read.participants->names())
            : read.problem;
    if (problem) {
        return QCoreApplication::translate("ExpenseCsv", "分摊“%1”有误：%2")
            .arg(TextRules::shortened(text), *problem);
    }
    expense.participants = *read.participants;
    return {};
}

// Why a field cut at keptFieldBytes cannot be stored.
QString cutProblem(qsizetype field, bool hasId, const QString& start) {
    if (isParticipants(field, hasId))
        return QCoreApplication::translate("ExpenseCsv", "分摊“%1”太长")
            .arg(TextRules::shortened(start));
    switch (const ExpenseColumns::Column column = columnOf(field, hasId)) {
    case ExpenseColumns::Amount:
        return ExpenseRules::amountRefused(start);
    case ExpenseColumns::DateTime:
        return malformedDate(start);
    default:
        return ExpenseRules::tooLong(column);
    }
}

} // namespace

struct Reader::State {
    State(QIODevice& device, const Members& names)
        : bytes(device), splitter(bytes), members(names) {
        inAll = device.isSequential() ? 0 : device.size();
    }

    // Reads the header and chooses the encoding; false, with the file
    // problem, when the file cannot be read as an import file.
    bool start() {
        if (bytes.skip("\xFF\xFE") || bytes.skip("\xFE\xFF")) {
            preview.fileProblem = QCoreApplication::translate(
                "ExpenseCsv", "文件是 UTF-16 编码，不是 UTF-8 或 GB18030 编码；"
                              "请在电子表格中另存为 UTF-8 的 CSV 文件");
            return false;
        }
        const bool marked = bytes.skip(byteOrderMark);
        RawRecord head;
        if (!splitter.next(head)) {
            preview.fileProblem =
                splitter.unclosedQuoteLine > 0
                    ? unclosedQuote(splitter.unclosedQuoteLine)
                    : QCoreApplication::translate("ExpenseCsv", "文件是空的，没有表头也没有记录");
            return false;
        }
        const std::optional<QStringList> utf8 = headerIn(Encoding::Utf8, head);
        const std::optional<QStringList> gb18030 =
            marked ? std::nullopt : headerIn(Encoding::Gb18030, head);
        std::optional<QStringList> fields;
        if (utf8 && (marked || isHeader(*utf8) || !gb18030 || !isHeader(*gb18030))) {
            fields = utf8;
            decode.emplace(Encoding::Utf8);
        } else if (gb18030) {
            fields = gb18030;
            decode.emplace(Encoding::Gb18030);
        } else {
            preview.fileProblem =
                marked ? QCoreApplication::translate("ExpenseCsv",
                                                     "第 1 行：表头含有不是 UTF-8 编码的字节")
                       : QCoreApplication::translate(
                             "ExpenseCsv", "文件既不是 UTF-8 编码也不是 GB18030 编码：第 1 行的字节"
                                           "在两种编码中都无效");
            return false;
        }
        const std::optional<Layout> layout = layoutOf(*fields);
        if (!layout || head.fieldCount != fields->size()) {
            preview.fileProblem =
                QCoreApplication::translate("ExpenseCsv",
                                            "第 1 行：表头应为“%1”（“%2”列和“%3”列可以省略）")
                    .arg(header().join(QLatin1Char(',')), header().constFirst(),
                         header().constLast());
            return false;
        }
        hasId = layout->hasId;
        hasParticipants = layout->hasParticipants;
        return true;
    }

    // Why the line cannot be stored, or an empty text with its expense.
    QString problemOf(const RawRecord& record, Expense& expense) {
        const qsizetype columns = (hasId ? 6 : 5) + (hasParticipants ? 1 : 0);
        if (record.fieldCount != columns)
            return QCoreApplication::translate("ExpenseCsv", "有 %1 个字段，应为 %2 个")
                .arg(record.fieldCount)
                .arg(columns);
        if (record.textAfterQuote)
            return QCoreApplication::translate(
                "ExpenseCsv", "引号后面还有文字：一个字段加了引号，就应整个放在引号中");
        QString texts[7];
        for (qsizetype i = 0; i < columns; ++i) {
            if (record.cut[i])
                return cutProblem(i, hasId, decode->lossy(record.fields[i].left(400)));
            const std::optional<QString> text = (*decode)(record.fields[i]);
            if (!text) {
                return QCoreApplication::translate("ExpenseCsv", "%1含有不是 %2 编码的字节")
                    .arg(titleOf(i, hasId), encodingName(decode->encoding));
            }
            if (const std::optional<char16_t> control = controlIn(*text)) {
                return QCoreApplication::translate("ExpenseCsv", "%1含有控制字符 U+%2")
                    .arg(titleOf(i, hasId))
                    .arg(uint(*control), 4, 16, QLatin1Char('0'));
            }
            texts[i] = unguarded(*text);
        }
        const qsizetype first = hasId ? 1 : 0;
        expense = {texts[first], texts[first + 1], texts[first + 2], texts[first + 3],
                   texts[first + 4]};
        if (QString problem = ExpenseCsv::problemOf(expense);
            !problem.isEmpty() || !hasParticipants)
            return problem;
        return participantsProblemOf(texts[columns - 1], expense, members);
    }

    bool next(Expense& expense) {
        if (finished)
            return false;
        if (!started) {
            started = true;
            if (!start()) {
                finished = true;
                return false;
            }
        }
        while (splitter.next(record)) {
            const QString reason = problemOf(record, expense);
            if (reason.isEmpty()) {
                ++preview.good;
                return true;
            }
            ++preview.badCount;
            if (preview.bad.size() < Preview::keptBadLines)
                preview.bad << BadLine{record.line, reason};
        }
        finished = true;
        if (splitter.unclosedQuoteLine > 0)
            preview.fileProblem = unclosedQuote(splitter.unclosedQuoteLine);
        else if (!bytes.failure().isEmpty())
            preview.fileProblem = QCoreApplication::translate("ExpenseCsv", "读取文件时出错：%1")
                                      .arg(bytes.failure());
        else if (preview.good == 0 && preview.badCount == 0)
            preview.fileProblem =
                QCoreApplication::translate("ExpenseCsv", "文件只有表头，没有记录");
        return false;
    }

    ByteSource bytes;
    RecordSplitter splitter;
    RawRecord record;
    std::optional<FieldDecoder> decode;
    const Members members;
    Preview preview;
    qint64 inAll = 0;
    bool hasId = false;
    bool hasParticipants = false;
    bool started = false;
    bool finished = false;
};

Reader::Reader(QIODevice& device, const Members& members)
    : state(std::make_unique<State>(device, members)) {}
Reader::~Reader() = default;

bool Reader::next(Expense& expense) {
    return state->next(expense);
}

const Preview& Reader::preview() const {
    return state->preview;
}

qint64 Reader::bytesRead() const {
    return state->bytes.consumed();
}

qint64 Reader::bytesInAll() const {
    return state->inAll;
}

namespace {

// Tells the progress in KiB, so that a file of several GB stays in range.
bool reportProgress(const Progress& progress, const Reader& reader) {
    return !progress || progress(reader.bytesRead() / 1024, reader.bytesInAll() / 1024);
}

// Reads to the end; false when cancelled.
bool readToEnd(Reader& reader, const Progress& progress) {
    Expense expense;
    for (qlonglong lines = 0; reader.next(expense); ++lines) {
        if (lines % 4096 == 0 && !reportProgress(progress, reader))
            return false;
    }
    return true;
}

// Why a file could not be opened for reading, in the window's words.
QString unreadable(const QString& path, const QFile& file) {
    const QFileInfo info(path);
    if (!info.exists())
        return QCoreApplication::translate("ExpenseCsv", "文件不存在");
    if (info.isDir())
        return QCoreApplication::translate("ExpenseCsv", "这是一个文件夹，不是文件");
    if (!info.isReadable())
        return QCoreApplication::translate("ExpenseCsv", "没有读取权限");
    return file.errorString();
}

// Opens the file ("-": standard input); the file problem when it cannot be.
QString open(QFile& file, const QString& path) {
    const bool opened = path == QLatin1String("-")
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (opened && !QFileInfo(path).isDir())
        return {};
    return QCoreApplication::translate("ExpenseCsv", "无法读取文件 %1：%2")
        .arg(TextRules::shortened(path), unreadable(path, file));
}

} // namespace

Preview read(const QByteArray& bytes, const Members& members) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Reader reader(buffer, members);
    readToEnd(reader, {});
    return reader.preview();
}

std::optional<Preview> readFile(const QString& path, const Progress& progress,
                                const Members& members) {
    QFile file;
    if (const QString problem = open(file, path); !problem.isEmpty()) {
        Preview preview;
        preview.fileProblem = problem;
        return preview;
    }
    Reader reader(file, members);
    if (!readToEnd(reader, progress))
        return std::nullopt;
    return reader.preview();
}

Imported importFrom(const ExpenseSink& store, QIODevice& device, const QStringList& members,
                    const Progress& progress) {
    Reader reader(device, members);
    Imported result;
    struct Refused {};
    struct Cancelled {};
    qlonglong lines = 0;
    try {
        result.added = store([&](Expense& expense) {
            if (lines++ % 4096 == 0 && !reportProgress(progress, reader))
                throw Cancelled{};
            const bool more = reader.next(expense);
            const Preview& so = reader.preview();
            if (so.badCount == 0 && so.fileProblem.isEmpty())
                return more;
            // Nothing will be stored; the rest is read only to name every bad line.
            if (!readToEnd(reader, progress))
                throw Cancelled{};
            throw Refused{};
        });
    } catch (const Refused&) {
        result.added = 0;
    } catch (const Cancelled&) {
        result.cancelled = true;
        result.added = 0;
    }
    result.checked = reader.preview();
    return result;
}

Imported importFile(const ExpenseSink& store, const QString& path, const QStringList& members,
                    const Progress& progress) {
    QFile file;
    if (const QString problem = open(file, path); !problem.isEmpty()) {
        Imported refused;
        refused.checked.fileProblem = problem;
        return refused;
    }
    return importFrom(store, file, members, progress);
}

QString lineText(const BadLine& bad) {
    return QCoreApplication::translate("ExpenseCsv", "第 %1 行：%2").arg(bad.line).arg(bad.reason);
}

QString moreBadLines(const Preview& preview) {
    return QCoreApplication::translate("ExpenseCsv", "另有 %1 行有错误，未一一列出")
        .arg(preview.badCount - preview.bad.size());
}

} // namespace ExpenseCsv
