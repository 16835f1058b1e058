/*
 * Draws a pill-shaped button by hand and derives its preferred size from the label. Clicks and the
 * action are left to ActionButton; the code here covers only size and painting.
 */
#include "app/widgets/flat_button.h"

#include "platform/ui/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int horizontalPadding = 22;
constexpr int naturalMinWidth = 64;
constexpr int naturalHeight = 40;
} // namespace

FlatButton::FlatButton(
    const QString& label, std::function<void()> action, std::optional<QColor> background, QWidget* parent)
    : ActionButton(label, std::move(action), parent)
    , m_background(background.value_or(Theme::lightPrimary))
{
    setObjectName(QStringLiteral("briButton"));
}

QSize FlatButton::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // A label 100 wide asks for 100 + 2 * 22 = 144 by 40; one 10 wide would need 54 and gets the
    // minimum of 64.
    return {qMax(naturalMinWidth, textWidth + 2 * horizontalPadding), naturalHeight};
}

QSize FlatButton::minimumSizeHint() const { return sizeHint(); }

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const qreal radius = box.height() / 2.0; // stadium shape
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.fillPath(shape, m_background);

    // The light state overlay on top of the unchanged fill.
    int overlayAlpha = 0;
    // Pressed wins over focused and focused over hovered; a disabled button gets no overlay, so
    // its plain fill shows.
    if (isEnabled()) {
        if (isDown())
            overlayAlpha = 26; // 10 %
        else if (hasFocus())
            overlayAlpha = 26;
        else if (underMouse())
            overlayAlpha = 20; // 8 %
    }
    if (overlayAlpha > 0)
        p.fillPath(shape, Theme::withAlpha(Theme::white, overlayAlpha));

    p.setPen(Qt::white);
    p.setFont(font());
    // The label keeps the same side padding as in sizeHint and is elided when the layout gives
    // less width than that.
    const QRect textBox = rect().adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    p.drawText(textBox, Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, qMax(0, textBox.width())));
}
