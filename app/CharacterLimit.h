#pragma once

#include <QValidator>

class QLineEdit;

// Keeps a box's text within a number of characters as a person counts them
// (code points). QLineEdit's own maximum counts UTF-16 units: it takes 25
// emoji for 50 and cuts a pair in half at the edge. Typing or pasting past
// the limit keeps as much of the new text as fits, never half a character.
class CharacterLimit : public QValidator {
    Q_OBJECT

public:
    CharacterLimit(qsizetype limit, QObject* parent);

    State validate(QString& input, int& pos) const override;

    // Limits the box to what a text column holds.
    static void applyTo(QLineEdit* box);

private:
    qsizetype limit;
};
