/*
 * Asks for the reason a sale is being cancelled and passes it to the sales list controller, which
 * decides whether the cancellation goes ahead. The controller's beginCancel comes first and can
 * stop the dialog from opening. Confirming hands over the sale, the typed text and the card. A
 * close without a true result gives the claim back through dropCancel.
 */
#include "app/views/sales/sale_cancel_dialog.h"

#include "app/controllers/sales_list_controller.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/cancel_card.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QPlainTextEdit>
#include <QPushButton>

void SaleCancelDialog::show(const Sale& sale, SalesListController* list)
{
    // A sale with no id goes on as 0, so the prompt would read "#0" and the begin and drop calls
    // would both get 0.
    const qint64 saleId = sale.id.value_or(0);
    // Runs before any widget is created, so a refusal leaves nothing to delete or drop.
    if (!list->beginCancel(saleId))
        return;
    auto* close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("cancelSaleCloseButton"));
    close->setFlat(true);
    auto* confirm = new QPushButton(AppIcons::icon(AppIcons::Icon::Check, Qt::white, 16), QStringLiteral("Confirmar"));
    confirm->setObjectName(QStringLiteral("cancelSaleConfirmButton"));
    confirm->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::formError, Theme::Radius::medium,
        QStringLiteral("8px 16px"), QStringLiteral("600")));
    DialogCardSetup setup
        = CancelCard::setup({QStringLiteral("cancelSaleDialog"), QStringLiteral("cancelSaleCloseIcon"),
            QStringLiteral("Cancelar Venda"), 480, AppIcons::Icon::Cancel, Theme::dangerTint});
    setup.text = DialogCardSetup::Text(QStringLiteral("Informe o motivo do cancelamento da venda #%1:").arg(saleId))
                     .aligned({})
                     .spaced(QMargins(16, 0, 16, 0));
    setup.buttons = {{close, true}, {confirm, false}};
    auto* card = new DialogCard(setup);
    const CancelCard::Reason reason = CancelCard::addReason(card,
        {QStringLiteral("Ex: Erro no lançamento..."), QStringLiteral("cancelReasonEdit"),
            QStringLiteral("Insira um motivo de cancelamento."), QStringLiteral("cancelReasonError")});

    // The card can outlive the list, so the handlers test this guard before using the pointer.
    LifetimeGuard owner {list};
    // The sale is captured by value because the click comes after show has returned and the
    // caller's reference may be gone.
    QObject::connect(confirm, &QPushButton::clicked, card, [owner, sale, reason, card] {
        if (!owner.gone() && !owner->confirmCancel(sale, reason.field->toPlainText(), card))
            reason.error->show();
    });
    OverlayLayer* layer = Navigator::instance().showDialog(card);
    // Closed without a confirmation: the sale may be asked for again.
    QObject::connect(layer, &OverlayLayer::closed, list, [owner, saleId](const QVariant& confirmed) {
        // An empty QVariant reads as false, so closing with no result also drops the claim.
        if (!owner.gone() && !confirmed.toBool())
            owner->dropCancel(saleId);
    });
    reason.field->setFocus();
}
