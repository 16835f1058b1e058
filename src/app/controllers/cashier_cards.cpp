/*
 * Shows the register's failure and unknown-outcome dialogs through the navigator, each a message
 * card with one "Fechar" button.
 */
#include "app/controllers/cashier_cards.h"

#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"

void CashierCards::showError(const QString& text)
{
    Navigator::instance().showDialog(DialogCard::message(QStringLiteral("Erro"), text, QStringLiteral("Fechar"),
        {QStringLiteral("cashierErrorDialog"), QStringLiteral("cashierErrorMessageLabel"),
            QStringLiteral("cashierErrorCloseButton")}));
}

// Passes the same three identifiers as showError, so only the title and the text tell the two
// dialogs apart.
void CashierCards::showUnconfirmed(const QString& text)
{
    Navigator::instance().showDialog(
        DialogCard::message(QStringLiteral("Não confirmado"), text, QStringLiteral("Fechar"),
            {QStringLiteral("cashierErrorDialog"), QStringLiteral("cashierErrorMessageLabel"),
                QStringLiteral("cashierErrorCloseButton")}));
}
