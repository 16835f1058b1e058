/*
 * Draws a flat, wide button whose look follows whether it has an action. setAction() stores the
 * action, derives the enabled state from it and repaints; the constructor goes through the same
 * path. paintEvent() layers shadow, face, press or hover tint and label, in that order.
 */
#include "app/widgets/submit_button.h"

#include "platform/ui/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int buttonMaxWidth = 600;
constexpr int buttonHeight = 35;
constexpr qreal radius = 2.0;
// Room below the face for the elevation shadow.
constexpr int shadowDepth = 2;
} // namespace

SubmitButton::SubmitButton(std::function<void()> action, const QString& label, const QColor& fill,
    const QColor& disabledFill, const QColor& textColor, QWidget* parent)
    : ActionButton(label, nullptr, parent)
    , m_fill(fill)
    , m_disabledFill(disabledFill)
    , m_textColor(textColor)
{
    setObjectName(QStringLiteral("brisanelSubmitButton"));
    setMaximumSize(buttonMaxWidth, buttonHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAction(std::move(action));
}

void SubmitButton::setAction(std::function<void()> action)
{
    // Must come before setEnabled(), which asks hasAction() about the new action.
    replaceAction(std::move(action));
    setEnabled(hasAction());
    update();
}

QSize SubmitButton::sizeHint() const { return {buttonMaxWidth, buttonHeight}; }

QSize SubmitButton::minimumSizeHint() const
{
    // The extra 16 is the 8 pixels that paintEvent() leaves free on each side of the label. The
    // cap keeps the minimum from exceeding the maximum width.
    return {qMin(buttonMaxWidth, fontMetrics().horizontalAdvance(text()) + 16), buttonHeight};
}

void SubmitButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled() && hasAction();
    // While enabled, the face gives up 2 pixels at the bottom for the shadow: 33 of 35. Disabled,
    // it fills the full height.
    const QRectF face = QRectF(rect()).adjusted(0, 0, 0, enabled ? -shadowDepth : 0);

    if (enabled) {
        // Elevation 2: a soft shadow under the bottom edge; none while disabled.
        for (int i = shadowDepth; i >= 1; --i) {
            // The farther layer is drawn first: offset 2 with alpha 30, then offset 1 with alpha
            // 45, so the shadow darkens towards the face.
            QPainterPath shadow;
            shadow.addRoundedRect(face.translated(0, i), radius, radius);
            p.fillPath(shadow, Theme::withAlpha(Theme::black, 30 + 15 * (shadowDepth - i)));
        }
    }

    QPainterPath shape;
    shape.addRoundedRect(face, radius, radius);
    p.fillPath(shape, enabled ? m_fill : m_disabledFill);
    // A press wins over hover and focus, so only one tint is laid on the face.
    if (enabled && isDown())
        p.fillPath(shape, Theme::blackAlpha31);
    else if (enabled && (underMouse() || hasFocus()))
        p.fillPath(shape, Theme::blackAlpha15);

    // Black stays black while disabled: the label never greys out.
    p.setPen(m_textColor);
    p.setFont(font());
    // A label too long for this box is cut with an ellipsis; qMax keeps the width from going
    // negative on a tiny button.
    const QRect textBox = face.toRect().adjusted(8, 0, -8, 0);
    p.drawText(textBox, Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, qMax(0, textBox.width())));
}
