/*
 * Reduces text to its digits and pours them into the pattern, so text that is already formatted
 * can be formatted again. digitCount() on the text before formatting gives the count that
 * cursorAfterDigits() looks for in the result, which keeps the cursor beside the same digit when
 * literals shift.
 */
#include "platform/input_mask.h"

#include <algorithm>
#include <utility>

namespace {
constexpr QChar maskDigitSlot = QLatin1Char('#');

// ASCII digits only; QChar::isDigit() would also accept those of other scripts.
bool isMaskDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
} // namespace

InputMask::InputMask(QString pattern)
    : m_pattern(std::move(pattern))
{
    m_capacity = int(m_pattern.count(maskDigitSlot));
}

QString InputMask::digitsOf(const QString& text)
{
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text) {
        if (isMaskDigit(c))
            digits.append(c);
    }
    return digits;
}

int InputMask::digitCount(const QString& text, int upTo)
{
    int count = 0;
    // A position past the end counts the whole text; a negative one counts nothing.
    const int end = std::min<int>(upTo, int(text.size()));
    for (int i = 0; i < end; ++i) {
        if (isMaskDigit(text.at(i)))
            ++count;
    }
    return count;
}

QString InputMask::format(const QString& text) const
{
    const QString digits = digitsOf(text);
    QString out;
    out.reserve(m_pattern.size());
    int next = 0;
    for (QChar slot : m_pattern) {
        if (next >= digits.size())
            break; // a literal waits for the digit that follows it
        if (slot == maskDigitSlot)
            out.append(digits.at(next++));
        else
            out.append(slot);
    }
    return out;
}

int InputMask::cursorAfterDigits(const QString& formatted, int digitsBefore) const
{
    if (digitsBefore <= 0)
        return 0;
    int seen = 0;
    for (int i = 0; i < formatted.size(); ++i) {
        // In "123.4", 3 digits before gives 3, left of the point; 4 gives 5.
        if (isMaskDigit(formatted.at(i)) && ++seen == digitsBefore)
            return i + 1;
    }
    return int(formatted.size());
}
