#include "app/helpers/cpf_check.h"

#include <array>

namespace {

// 11 minus the remainder of the weighted sum, or 0 when that is above 9; weights run down from count + 1 to 2.
int checkDigit(const std::array<int, 11>& digits, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digits[i] * (count + 1 - i);
    const int digit = 11 - sum % 11;
    return digit > 9 ? 0 : digit;
}

} // namespace

bool CpfCheck::isValid(const QString& text)
{
    std::array<int, 11> digits {};
    int count = 0;
    for (const QChar c : text) {
        // ASCII digits only: other scripts' digits are not part of a CPF.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        if (count == 11)
            return false;
        digits[count++] = c.unicode() - '0';
    }
    if (count != 11)
        return false;

    bool allSame = true;
    for (int d : digits)
        allSame = allSame && d == digits[0];
    if (allSame)
        return false;

    return checkDigit(digits, 9) == digits[9] && checkDigit(digits, 10) == digits[10];
}
