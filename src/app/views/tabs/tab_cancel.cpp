/*
 * Asks for an optional reason in a card, cancels the tab through the controller, and closes the
 * details dialog if the controller reports success. cancelTab starts the coroutine and returns the
 * layer it left in m_reasonLayer, so that member has to be set before the first co_await. After
 * each wait the guard is checked before the dialog is touched.
 */
#include "app/views/tabs/tab_cancel.h"

#include "app/controllers/tabs_controller.h"
#include "app/views/tabs/tab_details_dialog.h"
#include "app/views/tabs/tab_details_look.h"
#include "app/widgets/cancel_card.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

TabCancel::TabCancel(TabDetailsDialog* dialog)
    : QObject(dialog)
    , m_dialog(dialog)
{
}

OverlayLayer* TabCancel::cancelTab()
{
    if (!m_dialog->isOpenTab() || m_dialog->isBusy())
        return nullptr;
    // The reason dialog opens before the task first waits.
    spawn(cancelTask());
    return m_reasonLayer;
}

QCoro::Task<void> TabCancel::cancelTask()
{
    // Watches the dialog, not this object: as the dialog's child, this object goes with it, so one
    // check covers both.
    LifetimeGuard self {m_dialog};
    QPushButton* back = tabDetailsButton(
        QStringLiteral("Voltar"), QStringLiteral("cancelTabBackButton"), Theme::coolGrey600, false, {}, nullptr);
    QPushButton* confirm = tabDetailsButton(QStringLiteral("Confirmar"), QStringLiteral("cancelTabConfirmButton"),
        Theme::formError, true, AppIcons::icon(AppIcons::Icon::Check, Qt::white, 16), nullptr);
    DialogCardSetup setup = CancelCard::setup({QStringLiteral("cancelTabDialog"),
        QStringLiteral("cancelTabCloseButton"), QStringLiteral("Cancelar Comanda"), 420});
    setup.buttons = {{back, true}, {confirm, false}};
    auto* card = new DialogCard(setup);
    card->closeButton()->setToolTip(QStringLiteral("Fechar"));
    QPlainTextEdit* reason
        = CancelCard::addReason(card, {QStringLiteral("Motivo (opcional)"), QStringLiteral("cancelReasonEdit")}).field;
    connect(confirm, &QPushButton::clicked, card, [card, reason] {
        // Read before the card goes: the answer carries the reason.
        OverlayLayer::closeContaining(card, reason->toPlainText());
    });
    OverlayLayer* layer = Navigator::instance().showDialog(card);
    m_reasonLayer = layer;
    const QVariant answer = co_await Navigator::closedResult(layer);
    // Only "Confirmar" answers with text (maybe empty); the rest answer no or nothing.
    if (self.gone() || answer.typeId() != QMetaType::QString)
        co_return;
    // A reason of spaces trims to empty and is sent as no reason; " desistiu " is sent as
    // "desistiu".
    const QString typed = answer.toString().trimmed();
    const std::optional<QString> why = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
    // Without a controller nothing is canceled and the details dialog stays open.
    QPointer<TabsController> ctrl = m_dialog->controller();
    if (!ctrl)
        co_return;
    const bool canceled = co_await ctrl->cancelTab(m_dialog->order(), why);
    // On a false answer the details dialog stays open with the tab as it was.
    if (!self.gone() && canceled)
        self->closeCard();
}
