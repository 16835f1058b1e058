/*
 * Fills one DialogCardSpec from the look and the two given buttons, then builds the card from it.
 */
#include "app/views/appointments/red_confirm_card.h"

#include "platform/ui/dialog_card.h"
#include "platform/ui/theme.h"

DialogCard* RedConfirmCard::build(const Look& look, QPushButton* dismiss, QPushButton* confirm)
{
    constexpr int radius = 16;
    DialogCardSpec spec;
    spec.objectName = look.cardName;
    spec.background = QColor(Qt::white);
    spec.radius = radius;
    spec.fixedWidth = 380;
    spec.margins = QMargins(0, 0, 0, 16);
    spec.spacing = -1;
    // The same look.red colours the head's icon, the close icon and the title below, while the
    // tint behind them is fixed.
    spec.head = DialogCardSpec::Head {Theme::confirmRedTint, AppIcons::icon(look.icon, look.red, 22).pixmap(22, 22),
        AppIcons::icon(AppIcons::Icon::Close, look.red, 20), look.closeName};
    // name() writes the colour as #rrggbb, so an alpha in look.red does not reach the title.
    spec.title = DialogCardSpec::Text(look.title)
                     .styled(QStringLiteral("color: %1; font-weight: bold; font-size: 16px;").arg(look.red.name()))
                     .unwrapped()
                     .aligned({});
    spec.text = DialogCardSpec::Text(look.text).aligned({}).spaced(QMargins(18, 12, 18, 12));
    spec.buttonRow = DialogCardSpec::ButtonRow::Trailing;
    spec.buttonSpacing = -1;
    spec.buttonMargins = QMargins(18, 0, 18, 0);
    spec.buttons = {{dismiss, true}, {confirm, false}};
    return new DialogCard(spec);
}
