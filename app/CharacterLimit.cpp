/*
 * Limits text to a count of code points rather than UTF-16 units, trimming what was just typed or
 * pasted so that no surrogate pair is ever split. applyTo gives a box the column limit from
 * TextRules.
 */
#include "app/CharacterLimit.h"

#include "core/TextRules.h"

#include <QLineEdit>
#include <algorithm>

CharacterLimit::CharacterLimit(qsizetype maximum, QObject* parent)
    : QValidator(parent), limit(maximum) {}

QValidator::State CharacterLimit::validate(QString& input, int& pos) const {
    qsizetype excess = TextRules::characterCount(input) - limit;
    if (excess <= 0)
        return Acceptable;
    // What was typed or pasted last ends at the cursor: drop its tail.
    qsizetype cut = std::clamp<qsizetype>(pos, 0, input.size());
    const qsizetype end = cut;
    while (excess > 0 && cut > 0) {
        --cut;
        if (cut > 0 && input[cut].isLowSurrogate() && input[cut - 1].isHighSurrogate())
            --cut;
        --excess;
    }
    input.remove(cut, end - cut);
    pos = int(cut);
    // The excess lies beyond the cursor, so the whole text is cut to the limit instead.
    if (excess > 0) {
        input = TextRules::leftCharacters(input, limit);
        pos = std::min(pos, int(input.size()));
    }
    // The text now fits, so it is always accepted.
    return Acceptable;
}

void CharacterLimit::applyTo(QLineEdit* box) {
    box->setValidator(new CharacterLimit(TextRules::columnCharacters, box));
}
