/*
 * Builds style-sheet text for the shared widget shapes. Each named shape fills a Shape with its
 * own fixed choices and the caller's values, then hands it to rule(), which alone turns it into
 * text. No state is kept, so the calls may come in any order.
 */
#include "platform/ui/theme_shapes.h"

#include "platform/ui/theme.h"

#include <QStringList>

QString Theme::rule(const QString& selector, const Shape& shape)
{
    // A field left at its default adds nothing: an invalid colour, a radius of -1 or an empty
    // string is skipped, so a default Shape gives no declarations.
    QStringList said;
    if (shape.background.isValid())
        said << QStringLiteral("background: ") + css(shape.background) + u';';
    if (shape.text.isValid())
        said << QStringLiteral("color: ") + css(shape.text) + u';';
    // borderless wins over a border colour. With neither set, no border is mentioned at all, which
    // is not the same as "none".
    if (shape.borderless)
        said << QStringLiteral("border: none;");
    else if (shape.border.isValid())
        said << QStringLiteral("border: 1px solid ") + css(shape.border) + u';';
    // 0 is a real radius and is written out, giving square corners; only a negative one is
    // skipped.
    if (shape.radius >= 0)
        said << QStringLiteral("border-radius: %1px;").arg(shape.radius);
    if (!shape.padding.isEmpty())
        said << QStringLiteral("padding: ") + shape.padding + u';';
    if (!shape.weight.isEmpty())
        said << QStringLiteral("font-weight: ") + shape.weight + u';';
    // Goes in as it stands, so it must bring its own semicolons, unlike padding and weight.
    if (!shape.more.isEmpty())
        said << shape.more;
    const QString declarations = said.join(u' ');
    // Radius 4 and padding "2px 6px" alone give "border-radius: 4px; padding: 2px 6px;", and the
    // selector QLabel puts "QLabel { " before that and " }" after it.
    return selector.isEmpty() ? declarations : selector + QStringLiteral(" { ") + declarations + QStringLiteral(" }");
}

QString Theme::filledButton(const QString& selector, const QColor& fill, int radius, const QString& padding,
    const QString& weight, const QString& more)
{
    return rule(selector,
        {.background = fill,
            .text = Qt::white,
            .borderless = true,
            .radius = radius,
            .padding = padding,
            .weight = weight,
            .more = more});
}

QString Theme::outlinedButton(const QString& selector, const QColor& colour, int radius, const QString& padding,
    const QString& weight, const QString& more)
{
    return rule(selector,
        {.background = Qt::white,
            .text = colour,
            .border = colour,
            .radius = radius,
            .padding = padding,
            .weight = weight,
            .more = more});
}

QString Theme::quietButton(const QString& selector, const QColor& border, int radius, const QString& padding)
{
    return rule(
        selector, {.background = Qt::white, .text = grey800, .border = border, .radius = radius, .padding = padding});
}

QString Theme::field(
    const QString& selector, const QColor& border, int radius, const QString& padding, const QString& more)
{
    return rule(
        selector, {.background = Qt::white, .border = border, .radius = radius, .padding = padding, .more = more});
}

QString Theme::chip(const QColor& background, const QColor& text, int radius, const QString& padding)
{
    return rule({}, {.background = background, .text = text, .radius = radius, .padding = padding});
}

QString Theme::card(const QString& selector, const QColor& background, const QColor& border, int radius)
{
    return rule(selector, {.background = background, .border = border, .radius = radius});
}
