// The number and text rules on any text, one text a line: never a crash, and
// the rules agree with each other. An amount the record editor accepts must
// be one the exact sum can add, and the exact sum must not depend on the
// order of its amounts.
#include "Check.h"
#include "ledger/ExpenseRules.h"
#include "core/ExactSum.h"
#include "core/QuillError.h"
#include "core/TextRules.h"

#include <QList>
#include <cmath>
#include <optional>

namespace {

bool within(std::string_view part, std::string_view text) {
    return part.empty() ||
           (part.data() >= text.data() && part.data() + part.size() <= text.data() + text.size());
}

bool digitsOnly(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

void checkNumberRule(const QByteArray& utf8, const QString& text) {
    const std::string_view view(utf8.constData(), std::size_t(utf8.size()));
    const std::optional<TextRules::NumberParts> parts = TextRules::numberParts(view);
    if (parts) {
        check(within(parts->whole, view) && within(parts->fraction, view) &&
                  within(parts->exponent, view) && within(parts->unsignedText, view),
              "a number part lies outside the text", text);
        check(digitsOnly(parts->whole) && digitsOnly(parts->fraction),
              "a number part holds more than digits", text);
        check(!parts->whole.empty() || !parts->fraction.empty(), "a number without digits", text);
    }

    const bool number = TextRules::isNumber(text);
    std::optional<double> value;
    try {
        value = TextRules::parseNumber(text);
    } catch (const QuillError&) {
    }
    check(number == value.has_value(), "isNumber and parseNumber disagree", text);
    if (!number)
        return;
    check(parts.has_value(), "a number without number parts", text);
    const double fromUtf8 = TextRules::parseNumber(view);
    check(fromUtf8 == *value || (std::isnan(fromUtf8) && std::isnan(*value)),
          "the UTF-8 and the QString reading differ", text);

    if (!ExpenseRules::amountAccepted(text))
        return;
    ExactSum sum;
    try {
        sum.add(text);
        const qint64 fen = sum.rounded().fen();
        // The double may fall on the other side of a half fen, never further.
        check(std::abs(fen - std::llround(*value * 100)) <= 1,
              "the exact amount and the number differ by more than a fen", text);
    } catch (const QuillError& error) {
        check(false, "an accepted amount cannot be added exactly", text + QStringLiteral(": ") +
                                                                        error.message());
    }
}

void checkExactSum(const QByteArray& utf8, const QString& text) {
    const std::string_view view(utf8.constData(), std::size_t(utf8.size()));
    ExactSum sum;
    try {
        sum.add(view);
    } catch (const QuillError&) {
        return;
    }
    // The same amount with the other sign takes the sum back to zero.
    const auto parts = TextRules::numberParts(view);
    check(parts.has_value(), "the exact sum added a text that is no number", text);
    const QByteArray opposite = QByteArray(parts->negative ? "" : "-") +
                                QByteArray(parts->unsignedText.data(),
                                           qsizetype(parts->unsignedText.size()));
    try {
        sum.add(std::string_view(opposite.constData(), std::size_t(opposite.size())));
        check(sum.rounded().isZero(), "an amount and its opposite do not add up to zero", text);
    } catch (const QuillError& error) {
        check(false, "the opposite of an added amount cannot be added",
              text + QStringLiteral(": ") + error.message());
    }
}

void checkCharacters(const QString& text) {
    const qsizetype count = TextRules::characterCount(text);
    check(count <= text.size() && count * 2 >= text.size(), "a character count out of bounds",
          text);
    for (const qsizetype wanted : {qsizetype(0), qsizetype(1), count / 2, count - 1, count,
                                   count + 1}) {
        if (wanted < 0)
            continue;
        const QString left = TextRules::leftCharacters(text, wanted);
        check(text.startsWith(left), "leftCharacters is not the text's start", text);
        check(TextRules::characterCount(left) == std::min(wanted, count),
              "leftCharacters took the wrong number of characters", text);
        check(left.isEmpty() || left.size() == text.size() || !left.back().isHighSurrogate() ||
                  !text[left.size()].isLowSurrogate(),
              "leftCharacters split a surrogate pair", text);
    }
}

// Every outcome of the sum of the texts: what it rounds to, or why not.
QString sumOf(const QList<QByteArray>& texts) {
    ExactSum sum;
    for (const QByteArray& text : texts) {
        try {
            sum.add(std::string_view(text.constData(), std::size_t(text.size())));
        } catch (const QuillError&) {
        }
    }
    try {
        return sum.rounded().text();
    } catch (const QuillError& error) {
        return error.message();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A few texts are enough: far too few to overflow the exact sum's sides,
    // so no text is refused for what came before it.
    const QList<QByteArray> texts = bytesOf(data, size).split('\n').mid(0, 8);
    for (const QByteArray& utf8 : texts) {
        const QString text = QString::fromUtf8(utf8);
        checkNumberRule(utf8, text);
        checkExactSum(utf8, text);
        checkCharacters(text);
    }
    QList<QByteArray> reversed(texts.crbegin(), texts.crend());
    check(sumOf(texts) == sumOf(reversed), "the exact sum depends on the order of its amounts",
          QString::fromUtf8(bytesOf(data, size)));
    return 0;
}
