/*
 * Shows the outcome of a stock write: a failure or an unconfirmed result as a dialog with a close
 * button, a success as a card that closes itself after the given time.
 */
#include "app/controllers/stock_cards.h"

#include "app/services/success_card.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"

#include <QPointer>
#include <QTimer>

void StockCards::showError()
{
    Navigator::instance().showDialog(DialogCard::message(QStringLiteral("Erro"),
        QStringLiteral("Não foi possivel realizar o cadastro"), QStringLiteral("Fechar"),
        {QStringLiteral("stockErrorDialog"), QStringLiteral("stockErrorMessageLabel"),
            QStringLiteral("stockErrorCloseButton")}));
}

// Passes the same three identifiers as showError, so only the title and text tell the two dialogs
// apart.
void StockCards::showUnconfirmed(const QString& text)
{
    Navigator::instance().showDialog(
        DialogCard::message(QStringLiteral("Não confirmado"), text, QStringLiteral("Fechar"),
            {QStringLiteral("stockErrorDialog"), QStringLiteral("stockErrorMessageLabel"),
                QStringLiteral("stockErrorCloseButton")}));
}

void StockCards::showSuccess(const QString& text, std::chrono::milliseconds closeAfter)
{
    // Held weakly: if the card is destroyed before the timer fires, the pointer is null and the
    // callback does nothing.
    QPointer<OverlayLayer> card = SuccessCard::show(text);
    QTimer::singleShot(closeAfter, &Navigator::instance(), [card] {
        if (card)
            card->close();
    });
}
