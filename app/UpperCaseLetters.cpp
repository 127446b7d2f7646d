/*
 * Both the validator and the event filter go through one routine. It drops CR and LF and turns a
 * to z into A to Z. Every other character, letters of other scripts included, is left as it is.
 */
#include "UpperCaseLetters.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>

namespace {

// The cursor keeps its place among the characters that stay.
void normalise(QString& input, int& cursor) {
    QString result;
    result.reserve(input.size());
    int removedBeforeCursor = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c == u'\r' || c == u'\n') {
            // Only breaks before the cursor move it: "ab\ncd" with the cursor at 5 becomes "ABCD"
            // with the cursor at 4.
            if (i < cursor) ++removedBeforeCursor;
            continue;
        }
        result.append(c >= u'a' && c <= u'z' ? QChar(c.unicode() - u'a' + u'A') : c);
    }
    input = result;
    cursor -= removedBeforeCursor;
}

bool hasSmallLetter(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'a' && c <= u'z'; });
}

QString capitals(QString text) {
    int cursor = 0;
    normalise(text, cursor);
    return text;
}

}  // namespace

QValidator::State UpperCaseLetters::validate(QString& input, int& cursor) const {
    normalise(input, cursor);
    // The text is changed in place and then always accepted, so no input is refused.
    return Acceptable;
}

void UpperCaseLetters::fixup(QString& input) const { input = capitals(input); }

bool UpperCaseLetters::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (hasSmallLetter(key->text())) {
            QKeyEvent capital(key->type(), key->key(), key->modifiers(), capitals(key->text()),
                              key->isAutoRepeat(), static_cast<ushort>(key->count()));
            // The capitalised copy goes to the same object, and with no small letter in it this
            // filter lets it through; returning true swallows the original.
            QCoreApplication::sendEvent(watched, &capital);
            return true;
        }
    } else if (event->type() == QEvent::InputMethod) {
        auto* input = static_cast<QInputMethodEvent*>(event);
        if (hasSmallLetter(input->commitString())) {
            // The preedit text and its attributes are kept as they are; only the committed text is
            // changed to capitals, with its replacement range carried over.
            QInputMethodEvent capital(input->preeditString(), input->attributes());
            capital.setCommitString(capitals(input->commitString()), input->replacementStart(),
                                    input->replacementLength());
            QCoreApplication::sendEvent(watched, &capital);
            return true;
        }
    }
    return QValidator::eventFilter(watched, event);
}
