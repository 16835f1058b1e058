/*
 * Copies a Style onto a QLabel, skipping each member left at its default so the label keeps what
 * it had; only the plain-text format is set regardless.
 */
#include "platform/ui/text_style.h"

#include <QLabel>

void TextStyle::apply(QLabel* label, const Style& style)
{
    label->setTextFormat(Qt::PlainText);
    if (style.wrap)
        label->setWordWrap(true);
    if (style.alignment != Qt::Alignment())
        label->setAlignment(style.alignment);
    if (style.fixedWidth > 0)
        label->setFixedWidth(style.fixedWidth);
    if (!style.margins.isNull())
        label->setContentsMargins(style.margins);
    // The font is set only where the style changes it: a label given its own font no longer follows its parent's.
    if (style.pixelSize > 0 || style.weight || !style.family.isEmpty()) {
        // Starting from the label's current font lets a weight-only style keep its family and
        // size.
        QFont font = label->font();
        if (!style.family.isEmpty())
            font.setFamily(style.family);
        if (style.pixelSize > 0)
            font.setPixelSize(style.pixelSize);
        if (style.weight)
            font.setWeight(*style.weight);
        label->setFont(font);
    }
    QString sheet;
    if (style.colour.isValid())
        sheet = QStringLiteral("color: %1;").arg(Theme::css(style.colour));
    // Coming last, css can override the colour: opaque red with "padding: 2px" gives "color:
    // #ff0000; padding: 2px".
    if (!style.css.isEmpty())
        sheet += (sheet.isEmpty() ? QString() : QStringLiteral(" ")) + style.css;
    // setStyleSheet replaces the whole sheet, so an empty one must not reach it.
    if (!sheet.isEmpty())
        label->setStyleSheet(sheet);
}

QLabel* TextStyle::label(const QString& text, const Style& style, QWidget* parent, const QString& objectName)
{
    // Without a parent, the caller owns the label.
    auto* made = new QLabel(text, parent);
    if (!objectName.isEmpty())
        made->setObjectName(objectName);
    apply(made, style);
    return made;
}
