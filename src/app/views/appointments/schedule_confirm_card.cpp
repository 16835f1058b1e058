/*
 * Adapts the card that CancelCard::setup() describes to the schedule: the look goes in, a few
 * fields are replaced, and a DialogCard is built from the result.
 */
#include "app/views/appointments/schedule_confirm_card.h"

#include "app/widgets/cancel_card.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/theme.h"

DialogCard* ScheduleConfirmCard::build(const Look& look, QPushButton* dismiss, QPushButton* confirm)
{
    // The assignments below overwrite parts of this result, so they must follow it.
    DialogCardSetup setup = CancelCard::setup(
        {look.cardName, look.closeName, look.title, 380, look.icon, Theme::confirmRedTint, look.red});
    // The schedule's own spacing and head row, from the style.
    setup.spacing = -1;
    setup.head->margins.reset();
    setup.text = DialogCardSetup::Text(look.text).aligned({}).spaced(QMargins(18, 12, 18, 12));
    setup.buttonMargins = QMargins(18, 0, 18, 0);
    setup.buttons = {{dismiss, true}, {confirm, false}};
    return new DialogCard(setup);
}
