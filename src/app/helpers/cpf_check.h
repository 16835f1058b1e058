#pragma once

#include <QString>

class CpfCheck {
public:
    // Whether the text holds a valid CPF: eleven digits (separators ignored), not all the same, both check
    // digits right.
    static bool isValid(const QString& text);
};
