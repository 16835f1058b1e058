#pragma once

#include "app/widgets/app_icons.h"

#include <QColor>
#include <QString>

class QFrame;
class QPushButton;
class QToolButton;

// The schedule's confirmation card: a pale red head with an icon, the title and a close button, the question,
// and the two buttons the caller styles. The caller shows the card and wires the buttons.
struct RedConfirmCard {
    struct Look {
        QString cardName;
        QString closeName;
        AppIcons::Icon icon;
        QColor red;
        QString title;
        QString text;
    };

    // Takes the two buttons into the card, dismissing one first.
    static RedConfirmCard build(const Look& look, QPushButton* dismiss, QPushButton* confirm);

    QFrame* card = nullptr;
    QToolButton* close = nullptr;
};
