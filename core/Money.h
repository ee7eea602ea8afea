#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>
#include <string_view>

// An amount of money as a whole number of fen, the smallest unit, so that
// totals, shares and balances add up exactly. Its magnitude never exceeds
// Money::limitFen; arithmetic that would leave that range throws.
class Money {
public:
    // 10^16 yuan: far above any ledger, and two amounts within it still add
    // up inside a 64-bit integer before the range is checked.
    static constexpr qint64 limitFen = 1'000'000'000'000'000'000;

    constexpr Money() = default;
    // Throws QuillError when |fen| exceeds limitFen.
    static Money fromFen(qint64 fen);
    // A stored amount text, read exactly by the number text rule and rounded
    // half away from zero to the fen ("3.335" -> 3.34, "-0.005" -> -0.01).
    // Throws QuillError as ExactSum::add does.
    static Money parse(const QString& text);
    static Money parse(std::string_view utf8);

    qint64 fen() const { return count; }
    bool isZero() const { return count == 0; }
    // Two decimals, "." as separator, "-" before a negative amount:
    // "27.17", "-0.05", "0.00".
    QString text() const;

    Money operator-() const { return Money(-count); }
    // Throw QuillError when the result leaves the range.
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money& operator+=(Money other) { return *this = *this + other; }
    Money& operator-=(Money other) { return *this = *this - other; }
    friend auto operator<=>(Money, Money) = default;

    // The error of a result beyond the range.
    static QString outOfRangeMessage();

private:
    explicit constexpr Money(qint64 fen) : count(fen) {}
    qint64 count = 0;
};
