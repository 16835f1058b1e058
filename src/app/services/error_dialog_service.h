#pragma once

#include "platform/ui/theme.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

// The error card laid over the whole window, above every screen and dialog; cards stack.
class ErrorDialogService {
public:
    // What one error card shows and how its parts are named. The global error dialog and the password
    // form's alert are this card too, with their own title, button, names and details.
    struct Card {
        enum class Look {
            Card, // red icon and title in a row, the button at the end
            Dialog, // the navigator's default dialog: title and button centred, no icon
        };
        QString title;
        QString message;
        QString details; // blank shows no details
        QString button = QStringLiteral("Fechar");
        QString name = QStringLiteral("errorCard"); // the card's objectName
        QString partPrefix = QStringLiteral("errorCard"); // its parts: prefix + "TitleLabel", "MessageLabel", ...
        QString buttonName = QStringLiteral("errorCardCloseButton");
        // A second button before the close button, when given a text: it closes the card, then runs the action.
        QString actionButton;
        QString actionButtonName;
        std::function<void()> action;
        Look look = Look::Card;
        QColor iconColor = Theme::error;
        // The details behind a "Detalhes técnicos" toggle, closed at first, instead of an open box.
        bool expandableDetails = false;
        int radius = 12;
        int maxWidth = 600;
        int maxHeight = QWIDGETSIZE_MAX;
    };

    // Does nothing when there is no root window yet. Blank details show no details box.
    static void show(const QString& message, const QString& title, const QString& details = QString());
    static void show(const Card& card);
    // The card alone; its button closes the layer it is put in.
    static QWidget* build(const Card& card);

    // Makes "Não foi possível ler o login guardado" the answer to every request whose sign-in token the protected
    // storage will not give back: nothing was sent, and the operator may unlock the keychain and try again or
    // sign in again.
    static void installUnreadableLoginCard();
};
