/*
 * Reads, checks and writes the head-count file named at construction. read gives the raw first
 * line, count parses it strictly and throws with a quoted excerpt, and known turns count's failure
 * into no value. write replaces the file in one step, and both readers open it through
 * openForReading first.
 */
#include "settlement/HeadCountFile.h"

#include "core/AtomicFile.h"
#include "core/InstallFolder.h"
#include "core/QuillError.h"
#include "core/TextRules.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cmath>

HeadCountFile::HeadCountFile() : file(InstallFolder::headCountFile()) {}

HeadCountFile::HeadCountFile(QString path) : file(std::move(path)) {}

namespace {

// More than a head count ever needs; a longer first line is not one.
constexpr qint64 longestLine = 1024;
// How much of a bad line a message quotes.
constexpr qsizetype quotedCharacters = 40;

// Makes a bad line fit for a message: each non-printing character becomes U+FFFD and surrogate
// halves are kept so pairs survive. The text is cut to quotedCharacters with an ellipsis when it
// is longer, or whenever cut says the line read was itself cut short.
QString quoted(const QByteArray& line, bool cut) {
    QString text = QString::fromUtf8(line);
    for (QChar& c : text) {
        if (!c.isPrint() && !c.isSurrogate())
            c = QChar::ReplacementCharacter;
    }
    if (TextRules::characterCount(text) > quotedCharacters || cut)
        text = TextRules::leftCharacters(text, quotedCharacters) + QStringLiteral("…");
    return text;
}

} // namespace

void HeadCountFile::openForReading(QFile& in) const {
    // Checking existence first gives a missing file its own message, apart from one that exists
    // but will not open.
    if (!QFileInfo::exists(file))
        throw QuillError(
            QCoreApplication::translate("HeadCountFile", "找不到人数文件 %1，请在结算中心设置人数")
                .arg(file));
    if (!in.open(QIODevice::ReadOnly))
        throw QuillError(QCoreApplication::translate("HeadCountFile", "无法读取人数文件 %1（%2）")
                             .arg(file, in.errorString()));
}

QString HeadCountFile::read() const {
    QFile in(file);
    openForReading(in);
    QByteArray line = in.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

std::optional<int> HeadCountFile::known() const {
    try {
        return count();
    } catch (const QuillError&) {
        return std::nullopt;
    }
}

int HeadCountFile::count() const {
    QFile in(file);
    openForReading(in);
    // The limit keeps a huge file from being read whole. A line stopped by it ends neither in a
    // newline nor at the file's end, so ended is false and the line is rejected whatever it holds.
    QByteArray line = in.readLine(longestLine + 1);
    const bool ended = line.endsWith('\n') || in.atEnd();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    if (in.error() != QFileDevice::NoError)
        throw QuillError(QCoreApplication::translate("HeadCountFile", "无法读取人数文件 %1（%2）")
                             .arg(file, in.errorString()));
    QByteArray value = line;
    if (value.startsWith("\xEF\xBB\xBF"))
        value.remove(0, 3);
    value = value.trimmed();
    // Latin-1 keeps one character per byte, so any non-ASCII byte fails acceptable's digit check.
    // Example: a byte order mark, then " 12 ", then CR LF leaves "12", giving 12.
    const std::optional<int> count =
        ended ? acceptable(QString::fromLatin1(value)) : std::optional<int>();
    if (!count) {
        throw QuillError(QCoreApplication::translate("HeadCountFile",
                                                     "人数文件 %1 的第一行“%2”不是1到99之间的整数，"
                                                     "请在结算中心重新设置人数")
                             .arg(file, quoted(line, !ended)));
    }
    return *count;
}

void HeadCountFile::write(const QString& text) const {
    AtomicFile::write(file, text.toUtf8() + "\r\n");
}

std::optional<int> HeadCountFile::acceptable(const QString& text) {
    // Example: "07" gives 7, "100" fails on length, "0" fails the lower bound, and "+5" or " 5"
    // fail the digit check.
    if (text.isEmpty() || text.size() > 2)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int count = text.toInt();
    if (count < 1)
        return std::nullopt;
    return count;
}

std::optional<int> HeadCountFile::countOf(const QString& firstLine) {
    if (!TextRules::isNumber(firstLine))
        return std::nullopt;
    const double count = TextRules::parseNumber(firstLine);
    if (count < 0 || count > INT_MAX || count != std::floor(count))
        return std::nullopt;
    return int(count);
}
