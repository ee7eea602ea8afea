/*
 * Sums and differences go through fromFen, so its single range check keeps every result within
 * ±limitFen, and negation stays inside because that range is symmetric. Parsing hands the text to
 * ExactSum and takes its rounded value; text() writes the fen count as yuan with two decimals.
 */
#include "core/Money.h"

#include "core/ExactSum.h"
#include "core/QuillError.h"

#include <QCoreApplication>

Money Money::fromFen(qint64 fen) {
    if (fen > limitFen || fen < -limitFen)
        throw QuillError(outOfRangeMessage());
    return Money(fen);
}

Money Money::parse(const QString& text) {
    ExactSum sum;
    sum.add(text);
    return sum.rounded();
}

Money Money::parse(std::string_view utf8) {
    ExactSum sum;
    sum.add(utf8);
    return sum.rounded();
}

QString Money::text() const {
    // Working on the magnitude keeps the division and remainder non-negative: -5 fen gives 5 / 100
    // = 0 and 5 % 100 = 5, padded to "05", so the result is "-0.05". Negating count cannot
    // overflow, as its magnitude is at most limitFen.
    const qint64 magnitude = count < 0 ? -count : count;
    return QStringLiteral("%1%2.%3")
        .arg(count < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// Both operands lie within the range, so the plain sum cannot overflow.
Money Money::operator+(Money other) const {
    return fromFen(count + other.count);
}

Money Money::operator-(Money other) const {
    return fromFen(count - other.count);
}

QString Money::outOfRangeMessage() {
    return QCoreApplication::translate("Money",
                                       "The amounts add up to more than an exact amount can hold");
}
