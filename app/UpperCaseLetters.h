#pragma once
// Turns what the user types, pastes or composes into a data box into capitals
// (a to z only, so the hex check sees A to F), and drops line breaks, which a
// paste could bring into a one-line box and which would split the line of the
// configuration file that stores the text.
//
// As a validator it covers every way text gets in, but a line edit forgets
// its undo history whenever a validator changes the text; so, installed as an
// event filter too, it turns keys and composed text into capitals before they
// arrive, and the validator has nothing left to change for them.

#include <QValidator>

class UpperCaseLetters : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& cursor) const override;
    void fixup(QString& input) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
