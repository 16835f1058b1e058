/*
 * Reformats a line edit's text after each user edit and restores the cursor by counting digits,
 * not characters.
 */
#include "platform/ui/masked_input.h"

#include <QLineEdit>

void MaskedInput::attach(QLineEdit* edit, const InputMask& mask)
{
    edit->setInputMethodHints(edit->inputMethodHints() | Qt::ImhDigitsOnly);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, mask](const QString& text) {
        const QString formatted = mask.format(text);
        if (formatted == text)
            return;
        // Counted before setText(), which moves the cursor to the end but emits no textEdited, so
        // nothing recurses.
        const int digitsBefore = InputMask::digitCount(text, edit->cursorPosition());
        edit->setText(formatted);
        edit->setCursorPosition(mask.cursorAfterDigits(formatted, digitsBefore));
    });
}
