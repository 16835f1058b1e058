#include "app/views/appointments/schedule_confirm_card.h"

#include "platform/ui/dialog_card.h"
#include "platform/ui/theme.h"

DialogCard* ScheduleConfirmCard::build(const Look& look, QPushButton* dismiss, QPushButton* confirm)
{
    constexpr int radius = 16;
    DialogCardSetup setup;
    setup.objectName = look.cardName;
    setup.background = QColor(Qt::white);
    setup.radius = radius;
    setup.fixedWidth = 380;
    setup.margins = QMargins(0, 0, 0, 16);
    setup.spacing = -1;
    setup.head = DialogCardSetup::Head {Theme::confirmRedTint, AppIcons::icon(look.icon, look.red, 22).pixmap(22, 22),
        AppIcons::icon(AppIcons::Icon::Close, look.red, 20), look.closeName};
    setup.title = DialogCardSetup::Text(look.title)
                      .styled(QStringLiteral("color: %1; font-weight: bold; font-size: 16px;").arg(look.red.name()))
                      .unwrapped()
                      .aligned({});
    setup.text = DialogCardSetup::Text(look.text).aligned({}).spaced(QMargins(18, 12, 18, 12));
    setup.buttonRow = DialogCardSetup::ButtonRow::Trailing;
    setup.buttonSpacing = -1;
    setup.buttonMargins = QMargins(18, 0, 18, 0);
    setup.buttons = {{dismiss, true}, {confirm, false}};
    return new DialogCard(setup);
}
