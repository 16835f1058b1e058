#pragma once

#include <QString>

// A text mask in which "#" stands for one digit and every other character is put in by the mask. Digits
// fill the "#" in order; a literal is written only once a digit follows it, so a partial value reads as
// far as it was typed ("123.4" under "###.###.###-##"). Anything that is not a digit is dropped, and so are
// digits beyond the last "#".
class InputMask {
public:
    explicit InputMask(QString pattern);

    const QString& pattern() const { return m_pattern; }
    // How many digits the mask holds.
    int capacity() const { return m_capacity; }

    QString format(const QString& text) const;
    // Where a cursor that had `digitsBefore` digits to its left goes in the formatted text.
    int cursorAfterDigits(const QString& formatted, int digitsBefore) const;

    static QString digitsOf(const QString& text);
    static int digitCount(const QString& text, int upTo);

private:
    QString m_pattern;
    int m_capacity = 0;
};
