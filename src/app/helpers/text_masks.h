#pragma once

#include <QString>

// Digits laid into a mask where each "#" takes the next digit; the other mask characters are copied as they are.
class TextMasks {
public:
    // "" for an empty value. Everything but 0-9 is dropped from the value first; a "#" with no digit left
    // gives nothing, and digits beyond the last "#" are dropped.
    static QString formatMask(const QString& value, const QString& mask);
    static QString formatCep(const QString& value); // "#####-###"
    static QString formatCnpj(const QString& value); // "##.###.###/####-##"
    // A whole id as the screens show it: 11 digits as a CPF ("###.###.###-##"), 14 as a CNPJ; anything else as
    // it is.
    static QString formatFederalTaxId(const QString& value);
};
