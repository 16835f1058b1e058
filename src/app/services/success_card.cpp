/*
 * Fills a card setup and shows it through the navigator, returning the layer because the card has
 * no button and its caller needs that handle to close it.
 */
#include "app/services/success_card.h"

#include "app/widgets/app_icons.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"

OverlayLayer* SuccessCard::show(const QString& text)
{
    DialogCardSetup setup;
    setup.objectName = QStringLiteral("successCard");
    setup.minWidth = 0;
    setup.maxWidth = 0;
    setup.fitContent = true;
    setup.margins = QMargins(32, 28, 32, 28);
    setup.icon = AppIcons::pixmap(AppIcons::Icon::CheckCircle, Theme::green500, 64);
    setup.iconName = QStringLiteral("successCardIcon");
    // The text stays on one line, so callers should keep it short.
    setup.title = DialogCardSetup::Text(text).named(QStringLiteral("successCardLabel")).font(20, false).unwrapped();
    return Navigator::instance().showDialog(new DialogCard(setup), DialogOptions::fixed());
}
