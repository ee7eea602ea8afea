#include "core/ExactSum.h"

#include "core/QuillError.h"
#include "core/TextRules.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

constexpr int unitsPerFenDigits = ExactSum::maxDecimals - 2;
// An amount may be as large as Money's range, 10^16 yuan: 10^34 units.
constexpr int limitDigits = 16;

__int128 powerOfTen(int exponent) {
    __int128 value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// The exponent's text as a number, held at a bound far beyond any exponent
// that could still give an amount in range.
qint64 exponentOf(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    qint64 value = 0;
    for (const char digit : text)
        value = std::min<qint64>(value * 10 + (digit - '0'), 1'000'000'000);
    return negative ? -value : value;
}

// `pattern` is marked with QT_TRANSLATE_NOOP("ExactSum", ...).
QString errorText(const char* pattern, const QString& text) {
    return QCoreApplication::translate("ExactSum", pattern).arg(text);
}

} // namespace

void ExactSum::add(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    add(std::string_view(utf8.constData(), std::size_t(utf8.size())), text);
}

void ExactSum::add(std::string_view utf8) {
    add(utf8, QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

void ExactSum::add(std::string_view utf8, const QString& text) {
    const auto parts = TextRules::numberParts(utf8);
    if (!parts)
        throw QuillError(errorText(
            QT_TRANSLATE_NOOP("ExactSum", "'%1' is not a valid floating point value"), text));

    // value = digits * 10^scale, digits without leading or trailing zeros.
    std::string_view whole = parts->whole;
    std::string_view fraction = parts->fraction;
    qint64 scale = exponentOf(parts->exponent) - qint64(fraction.size());
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.remove_suffix(1);
        ++scale;
    }
    if (fraction.empty()) {
        while (!whole.empty() && whole.back() == '0') {
            whole.remove_suffix(1);
            ++scale;
        }
    }
    while (!whole.empty() && whole.front() == '0')
        whole.remove_prefix(1);
    if (whole.empty()) {
        while (!fraction.empty() && fraction.front() == '0')
            fraction.remove_prefix(1);
    }
    const qint64 digitCount = qint64(whole.size() + fraction.size());
    if (digitCount == 0)
        return; // zero, whatever its exponent

    // Made only when thrown: a sum over a million rows would format it for each.
    const auto tooLarge = [&] {
        return QuillError(errorText(
            QT_TRANSLATE_NOOP("ExactSum", "'%1' is too large for an exact amount"), text));
    };
    if (digitCount + scale > limitDigits + 1) // 10^17 or more
        throw tooLarge();
    if (scale < -maxDecimals)
        throw QuillError(
            errorText(QT_TRANSLATE_NOOP(
                          "ExactSum", "'%1' has more decimal places than an exact amount can keep"),
                      text));

    // At most 35 digits after the checks above: less than 2^117.
    __int128 units = 0;
    for (const char digit : whole)
        units = units * 10 + (digit - '0');
    for (const char digit : fraction)
        units = units * 10 + (digit - '0');
    units *= powerOfTen(int(scale + maxDecimals));
    if (units > powerOfTen(limitDigits + maxDecimals))
        throw tooLarge();

    __int128& side = parts->negative ? negative : positive;
    __int128 result;
    if (__builtin_add_overflow(side, units, &result))
        throw QuillError(Money::outOfRangeMessage());
    side = result;
}

void ExactSum::add(const ExactSum& other) {
    __int128 morePositive;
    __int128 moreNegative;
    if (__builtin_add_overflow(positive, other.positive, &morePositive) ||
        __builtin_add_overflow(negative, other.negative, &moreNegative))
        throw QuillError(Money::outOfRangeMessage());
    positive = morePositive;
    negative = moreNegative;
}

Money ExactSum::rounded() const {
    const __int128 difference = positive - negative;
    const bool below = difference < 0;
    const __int128 magnitude = below ? -difference : difference;
    const __int128 unitsPerFen = powerOfTen(unitsPerFenDigits);
    __int128 fen = magnitude / unitsPerFen;
    if ((magnitude % unitsPerFen) * 2 >= unitsPerFen)
        ++fen;
    if (fen > Money::limitFen)
        throw QuillError(Money::outOfRangeMessage());
    return Money::fromFen(below ? -qint64(fen) : qint64(fen));
}
