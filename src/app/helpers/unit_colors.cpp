/*
 * Turns a unit's colour text into a QColor by a lenient number parser or a strict pattern, each
 * with its own fallback. The icon colour is then chosen from the luminance of whatever background
 * it will sit on.
 */
#include "app/helpers/unit_colors.h"

#include "platform/ui/theme.h"

#include <QRegularExpression>

#include <cmath>

namespace {

double linear(double channel)
{
    // Undoes the sRGB gamma of a 0 to 1 channel, since luminance weights apply to linear light.
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
} // namespace

QColor UnitColors::appBar(const QString& primaryColor)
{
    QString t = primaryColor;
    // Supplies the opaque alpha too: "#FF8800" becomes "0xffFF8800".
    t.replace(QLatin1Char('#'), QStringLiteral("0xff"));
    t = t.trimmed();
    if (t.isEmpty())
        return Theme::unitFallback;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    bool ok = false;
    quint64 value = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = t.mid(2);
        // Sixteen hex digits fill the 64 bits of the value exactly.
        if (digits.isEmpty() || digits.size() > 16)
            return Theme::unitFallback;
        value = digits.toULongLong(&ok, 16);
    } else {
        value = t.toULongLong(&ok, 10);
    }
    if (!ok)
        return Theme::unitFallback;
    // "-1" becomes all ones, so its low 32 bits are opaque white.
    if (negative)
        value = ~value + 1; // two's complement, like the low bits of a negative integer
    return QColor::fromRgba(QRgb(quint32(value & 0xFFFFFFFFu)));
}

QColor UnitColors::card(const std::optional<QString>& primaryColor)
{
    static const QRegularExpression pattern(QStringLiteral("^#([0-9A-Fa-f]{6})$"));
    if (primaryColor) {
        const QRegularExpressionMatch match = pattern.match(primaryColor->trimmed());
        if (match.hasMatch())
            return QColor::fromRgba(0xFF000000u | match.captured(1).toUInt(nullptr, 16));
    }
    return Theme::primary;
}

QColor UnitColors::iconColorOn(const QColor& background)
{
    const double luminance = 0.2126 * linear(background.redF()) + 0.7152 * linear(background.greenF())
        + 0.0722 * linear(background.blueF());
    // At about 0.179 black and white contrast equally: 0.229 / 0.05 and 1.05 / 0.229 are both near
    // 4.6.
    return luminance > 0.179 ? QColor(Qt::black) : QColor(Qt::white);
}
