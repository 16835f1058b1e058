/*
 * Gives finance confirmations their shared card measures and filled buttons. The card's width is
 * taken from the root window at the moment of the call and does not follow a later resize. A
 * button comes without parent or click handler, so the caller places it and connects it.
 */
#include "app/views/finance/finance_confirm_card.h"

#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "platform/ui/theme_shapes.h"

#include <QPushButton>

namespace {
constexpr double financeConfirmWidthShare = 0.3;
constexpr int financeConfirmMinWidth = 360;
} // namespace

DialogCardSetup FinanceConfirmCard::setup(const QString& objectName)
{
    DialogCardSetup setup;
    setup.objectName = objectName;
    setup.background = QColor(Qt::white);
    setup.radius = 12;
    // The minimum stands when there is no root window. A window 1000 wide gives 300, so 360 wins;
    // one 1600 wide gives 480.
    int width = financeConfirmMinWidth;
    if (RootWindow* window = Navigator::instance().root())
        width = qMax(width, int(window->width() * financeConfirmWidthShare));
    setup.fixedWidth = width;
    setup.margins = QMargins(24, 24, 24, 24);
    setup.spacing = 16;
    setup.buttonSpacing = 16;
    return setup;
}

QPushButton* FinanceConfirmCard::button(const QString& text, const QString& objectName, const QColor& fill)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    // The selector must carry the name set above, or neither the normal nor the disabled rule
    // reaches the button.
    const QString selector = QStringLiteral("QPushButton#") + objectName;
    button->setStyleSheet(Theme::filledButton(selector, fill, Theme::Radius::small, QStringLiteral("8px 20px"))
        + Theme::rule(selector + QStringLiteral(":disabled"), {.background = fill.lighter(140)}));
    return button;
}
