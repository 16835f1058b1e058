/*
 * Strips a text down to its ASCII digits and lays them into a fixed pattern. The formatters with
 * one pattern pass the raw value straight on, while the tax id one counts digits first to choose a
 * pattern.
 */
#include "app/helpers/text_masks.h"

QString TextMasks::formatMask(const QString& value, const QString& mask)
{
    if (value.isEmpty())
        return QString();
    QString digits;
    for (QChar c : value) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    QString out;
    out.reserve(mask.size());
    qsizetype next = 0;
    // Literals are copied even after the digits run out: "12345" in "#####-###" gives "12345-".
    for (QChar m : mask) {
        if (m != QLatin1Char('#'))
            out += m;
        else if (next < digits.size())
            out += digits[next++];
    }
    return out;
}

QString TextMasks::formatCep(const QString& value) { return formatMask(value, QStringLiteral("#####-###")); }

QString TextMasks::formatCnpj(const QString& value) { return formatMask(value, QStringLiteral("##.###.###/####-##")); }

QString TextMasks::formatFederalTaxId(const QString& value)
{
    // Counting only digits lets an already punctuated value such as "123.456.789-01" count 11 and
    // come out unchanged.
    qsizetype digits = 0;
    for (QChar c : value) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
    }
    if (digits == 11)
        return formatMask(value, QStringLiteral("###.###.###-##"));
    if (digits == 14)
        return formatCnpj(value);
    return value;
}
