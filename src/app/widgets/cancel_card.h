#pragma once

#include "app/widgets/app_icons.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/theme.h"

#include <QColor>
#include <QString>

class QLabel;
class QPlainTextEdit;

// The pale red card of a cancellation or a removal: a head with the icon, the title in red and a close button
// that dismisses the card, what the caller puts in the body, and the caller's buttons at the right.
namespace CancelCard {
struct Look {
    QString cardName;
    QString closeName;
    QString title;
    int width = 420;
    AppIcons::Icon icon = AppIcons::Icon::Cancel;
    QColor head = Theme::dangerTintStrong;
    QColor red = Theme::formError;
};

DialogCardSetup setup(const Look& look);

// A reason to type, three lines high, and under it the check's text, hidden until the caller's check shows it.
struct Reason {
    QPlainTextEdit* field = nullptr;
    QLabel* error = nullptr;
};
struct ReasonLook {
    QString hint;
    QString fieldName;
    QString errorText {}; // empty: no check
    QString errorName {};
};
Reason addReason(DialogCard* card, const ReasonLook& look);
} // namespace CancelCard
