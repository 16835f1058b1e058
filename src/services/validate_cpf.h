#pragma once

#include <QString>

class CPFUtils {
public:
    // Whether the text holds a valid CPF: eleven digits (separators ignored), not all the same, both check
    // digits right.
    static bool validarCPF(const QString& text);
};
