#pragma once

#include "app/widgets/app_icons.h"

#include <QColor>
#include <QString>

class DialogCard;
class QPushButton;

// The schedule's confirmation card: a pale red head with an icon, the title and a close button, the question,
// and the two buttons the caller styles. The close button and the dismissing one close the card; the caller
// shows it and wires the confirming one.
namespace ScheduleConfirmCard {
struct Look {
    QString cardName;
    QString closeName;
    AppIcons::Icon icon;
    QColor red;
    QString title;
    QString text;
};

DialogCard* build(const Look& look, QPushButton* dismiss, QPushButton* confirm);
} // namespace ScheduleConfirmCard
