#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <string_view>

// Fixed text forms for dates and numbers, independent of the user's locale, so
// that stored texts sort as the dates they stand for and every machine writes
// the same amounts.
namespace TextRules {

inline constexpr auto dateFormat = "yyyy-MM-dd";
inline constexpr auto timeFormat = "HH:mm:ss";

// The date, followed by the time when the time of day is not midnight.
QString dateTimeText(const QDateTime& value);
// Reads a text written by dateTimeText (date alone, or date and time).
std::optional<QDateTime> parseDateTimeText(const QString& text);
// The plain date text of a day, as stored for a day with no time.
QString dateText(const QDate& day);
// A day written exactly as dateText writes it ("2026-03-01"); nothing for
// any other form ("2026-3-1", a sign, blanks) or a day that does not exist.
std::optional<QDate> dayFromText(const QString& text);

// A text that follows the number text rule, split into its parts: optional
// blanks, optional sign, digits with at most one ".", optional exponent,
// optional blanks, with at least one digit before the exponent. The views
// point into the text that was read.
struct NumberParts {
    bool negative = false;
    std::string_view whole;        // digits before the ".", maybe none
    std::string_view fraction;     // digits after the ".", maybe none
    std::string_view exponent;     // after the "e": optional sign and digits; empty when none
    std::string_view unsignedText; // from the first digit or "." to the last character
};
// The parts, or nothing when the text does not follow the rule.
std::optional<NumberParts> numberParts(std::string_view utf8);

// Text to number; throws QuillError "'text' is not a valid floating point value".
double parseNumber(const QString& text);
// The same for UTF-8 text, as a dataset holds it.
double parseNumber(std::string_view utf8);
bool isNumber(const QString& text);
// Number to text: general format, at most 15 significant digits.
QString numberText(double value);

// What a text column holds: 50 characters, counted as a person sees them
// (code points), so a character outside the Basic Multilingual Plane counts
// once and is never split.
inline constexpr qsizetype columnCharacters = 50;
qsizetype characterCount(QStringView text);
// The first `count` characters of the text, never half of a surrogate pair.
QString leftCharacters(const QString& text, qsizetype count);
// A value as a message quotes it: its first 100 characters, and "…" when
// there were more, so a huge argument does not bury the message.
inline constexpr qsizetype quotedCharacters = 100;
QString shortened(const QString& text);

} // namespace TextRules
