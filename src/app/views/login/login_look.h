#pragma once

#include "platform/ui/text_style.h"

// A text of the login screen: its size, weight and colour, on a transparent background.
inline TextStyle::Style loginTextStyle(int pixelSize, bool bold, const QColor& colour)
{
    return {.pixelSize = pixelSize,
        .weight = TextStyle::weightOf(bold),
        .colour = colour,
        .css = QStringLiteral("background: transparent;")};
}
