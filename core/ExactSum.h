#pragma once

#include "core/Money.h"

#include <QString>
#include <string_view>

// Adds stored amount texts exactly and rounds only the result to the fen, so
// that "3.333" three times comes to 10.00, not 9.99. Each text is read by the
// number text rule and kept as a whole number of 10^-18 yuan; the positive
// and the negative amounts are added apart, so neither the result nor an
// overflow depends on the order of the texts.
class ExactSum {
public:
    // The finest decimal place an amount may use with a digit other than 0.
    static constexpr int maxDecimals = 18;

    // Adds one amount text. Throws QuillError, leaving the sum unchanged:
    // - "'<text>' is not a valid floating point value" when the text does not
    //   follow the number text rule;
    // - "'<text>' is too large for an exact amount" when its magnitude is
    //   above 10^16, Money's range;
    // - "'<text>' has more decimal places than an exact amount can keep" when
    //   a digit other than 0 lies beyond the 18th decimal place;
    // - Money::outOfRangeMessage() when the positive or the negative amounts
    //   together pass about 1.7 * 10^20.
    void add(const QString& text);
    void add(std::string_view utf8);
    // Adds another sum, exactly. Throws QuillError with
    // Money::outOfRangeMessage(), leaving this sum unchanged, as above.
    void add(const ExactSum& other);

    // The exact sum rounded half away from zero to the fen. Throws QuillError
    // with Money::outOfRangeMessage() when that is beyond Money::limitFen.
    Money rounded() const;

private:
    void add(std::string_view utf8, const QString& text);

    __int128 positive = 0;
    __int128 negative = 0; // magnitude of the negative amounts
};
