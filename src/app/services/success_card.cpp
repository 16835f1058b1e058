#include "app/services/success_card.h"

#include "app/widgets/app_icons.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"

OverlayLayer* SuccessCard::show(const QString& text)
{
    DialogCardSpec spec;
    spec.objectName = QStringLiteral("successCard");
    spec.minWidth = 0;
    spec.maxWidth = 0;
    spec.fitContent = true;
    spec.margins = QMargins(32, 28, 32, 28);
    spec.icon = AppIcons::pixmap(AppIcons::Icon::CheckCircle, Theme::green500, 64);
    spec.iconName = QStringLiteral("successCardIcon");
    spec.title = DialogCardSpec::Text(text).named(QStringLiteral("successCardLabel")).font(20, false).unwrapped();
    return Navigator::instance().showDialog(new DialogCard(spec), DialogOptions::fixed());
}
