/*
 * Converts dates and numbers to and from fixed texts, and counts characters by code point. The
 * date functions all use dateFormat and timeFormat. numberParts checks a text against the number
 * rule; readNumber converts only what passes it, using std::from_chars, which ignores the locale.
 * parseNumber and isNumber wrap readNumber, and numberText writes numbers in a matching form.
 * characterCount, leftCharacters and shortened count a surrogate pair as one character and never
 * split one.
 */
#include "core/TextRules.h"

#include "core/QuillError.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace TextRules {

QString dateTimeText(const QDateTime& value) {
    QString text = value.date().toString(dateFormat);
    const QTime t = value.time();
    // Milliseconds are ignored: 2026-03-01 00:00:00 gives "2026-03-01", while 2026-03-01 09:05:00
    // gives "2026-03-01 09:05:00".
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0)
        text += QLatin1Char(' ') + t.toString(timeFormat);
    return text;
}

QString dateText(const QDate& day) {
    return day.toString(dateFormat);
}

std::optional<QDate> dayFromText(const QString& text) {
    // QDate alone would take "2026-3-1" or a sign; scripts should get one form.
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // The pattern checks only the shape, so QDate is still needed to refuse a day that does not
    // exist, such as "2026-02-30".
    const QDate day = QDate::fromString(text, QString::fromLatin1(dateFormat));
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

std::optional<QDateTime> parseDateTimeText(const QString& text) {
    const QString trimmed = text.trimmed();
    // The full date and time is tried first; a text that is a date alone is then read as that day
    // at midnight. Blanks around the text are trimmed here, unlike in dayFromText.
    QDateTime value = QDateTime::fromString(trimmed, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!value.isValid()) {
        const QDate day = QDate::fromString(trimmed, QString::fromLatin1(dateFormat));
        if (!day.isValid())
            return std::nullopt;
        value = QDateTime(day, QTime(0, 0));
    }
    return value;
}

std::optional<NumberParts> numberParts(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    // Only spaces are trimmed; a tab at either end is left in place and makes the text fail the
    // rule.
    while (p < end && *p == ' ')
        ++p;
    while (end > p && end[-1] == ' ')
        --end;
    NumberParts parts;
    if (p < end && (*p == '+' || *p == '-')) {
        parts.negative = *p == '-';
        ++p;
    }
    const char* body = p;
    // The whole part may be empty, as in ".5"; at least one digit is still required on one side of
    // the ".".
    while (p < end && *p >= '0' && *p <= '9')
        ++p;
    parts.whole = std::string_view(body, std::size_t(p - body));
    if (p < end && *p == '.') {
        const char* fraction = ++p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        parts.fraction = std::string_view(fraction, std::size_t(p - fraction));
    }
    // Refuses texts with no digits at all, such as "", "-" or ".".
    if (parts.whole.empty() && parts.fraction.empty())
        return std::nullopt;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* exponent = ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        const char* expDigits = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        // An "e" with no digits after it ("1e", "1e+") refuses the whole text.
        if (p == expDigits)
            return std::nullopt;
        parts.exponent = std::string_view(exponent, std::size_t(p - exponent));
    }
    if (p != end)
        return std::nullopt;
    // The unsigned text starts after the sign and runs to the trimmed end: "  -1.5e3 " gives
    // negative, whole "1", fraction "5", exponent "3" and unsignedText "1.5e3".
    parts.unsignedText = std::string_view(body, std::size_t(end - body));
    return parts;
}

namespace {

std::optional<double> readNumber(std::string_view text) {
    const auto parts = numberParts(text);
    if (!parts)
        return std::nullopt;
    const char* body = parts->unsignedText.data();
    const char* end = body + parts->unsignedText.size();
    // from_chars reads neither a sign nor a leading ".": hand it the unsigned body.
    double value = 0;
    std::from_chars_result result;
    // A view cannot be extended, so the digits are copied into a string to take a leading '0':
    // ".5" becomes "0.5".
    if (*body == '.') {
        std::string number(body, end);
        number.insert(number.begin(), '0');
        result = std::from_chars(number.data(), number.data() + number.size(), value);
        // Requiring ptr to reach the end refuses any unread remainder, and a value too large for a
        // double ("1e999") reports result_out_of_range and is refused as well.
        if (result.ec != std::errc() || result.ptr != number.data() + number.size())
            return std::nullopt;
    } else {
        result = std::from_chars(body, end, value);
        if (result.ec != std::errc() || result.ptr != end)
            return std::nullopt;
    }
    return parts->negative ? -value : value;
}

} // namespace

bool isNumber(const QString& text) {
    // toStdString gives UTF-8, so a non-ASCII character never passes the rule.
    return readNumber(text.toStdString()).has_value();
}

double parseNumber(const QString& text) {
    if (const auto value = readNumber(text.toStdString()))
        return *value;
    throw QuillError(
        QCoreApplication::translate("TextRules", "'%1' is not a valid floating point value")
            .arg(text));
}

double parseNumber(std::string_view utf8) {
    if (const auto value = readNumber(utf8))
        return *value;
    throw QuillError(
        QCoreApplication::translate("TextRules", "'%1' is not a valid floating point value")
            .arg(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))));
}

QString numberText(double value) {
    // NaN and the infinities get fixed words.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // -0.0 compares equal to 0, so "-0" is never written.
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    // Fifteen significant digits round away binary noise: 0.1 + 0.2 is written as "0.3".
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    QString text = QString::fromLatin1(buf, int(result.ptr - buf));
    // "1.5e-07" -> "1.5E-7", "1e+20" -> "1E20"
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        const bool minus = exponent.startsWith(QLatin1Char('-'));
        if (exponent.startsWith(QLatin1Char('+')) || minus)
            exponent.remove(0, 1);
        // Leading zeros of the exponent are dropped but one digit is kept: "1.5e-07" has exponent
        // "-07", which becomes "7" after the sign is removed, giving "1.5E-7".
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = mantissa + QLatin1Char('E') + (minus ? QStringLiteral("-") : QString()) + exponent;
    }
    return text;
}

qsizetype characterCount(QStringView text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair counts once; a lone surrogate counts as one character by itself.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

QString leftCharacters(const QString& text, qsizetype count) {
    qsizetype i = 0;
    // Each pass takes one character, two UTF-16 units for a pair, so a count of zero or less gives
    // an empty text.
    for (qsizetype taken = 0; i < text.size() && taken < count; ++taken) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++i;
    }
    return text.left(i);
}

QString shortened(const QString& text) {
    // At most quotedCharacters UTF-16 units means at most that many characters.
    if (text.size() <= quotedCharacters)
        return text;
    const QString start = leftCharacters(text, quotedCharacters);
    // A text longer in units but not in characters (because of surrogate pairs) comes back whole,
    // so "…" is added only when something was actually left out.
    return start.size() == text.size() ? text : start + QChar(0x2026);
}

} // namespace TextRules
