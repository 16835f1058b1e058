/*
 * Sends one stock adjustment to the server and tells the operator how it ended. create starts
 * createTask and returns; the task emits changed, waits for the reply, sorts it into success,
 * unknown outcome or failure, and shows the matching card. The closing signals follow the card.
 */
#include "app/controllers/stock_adjustment_controller.h"

#include "app/controllers/stock_cards.h"
#include "platform/async.h"
#include "platform/controller_registry.h"
#include "platform/lifetime_guard.h"
#include "platform/timings.h"
#include "services/api_service.h"
#include "services/write_outcome.h"

#include <QPointer>

StockAdjustmentController& StockAdjustmentController::instance()
{
    ControllerRegistry& registry = ControllerRegistry::instance();
    if (auto* held = registry.find<StockAdjustmentController>())
        return *held;
    return registry.put(std::make_unique<StockAdjustmentController>());
}

void StockAdjustmentController::create(
    qint64 itemId, QString itemType, QString reason, QString operation, qint64 quantity)
{
    spawn(createTask(itemId, std::move(itemType), std::move(reason), std::move(operation), quantity));
}

QCoro::Task<bool> StockAdjustmentController::createTask(
    qint64 itemId, QString itemType, QString reason, QString operation, qint64 quantity)
{
    LifetimeGuard self {this};
    Q_EMIT changed();
    bool ok = false;
    bool unknown = false;
    try {
        ok = co_await ApiService::postAdjusts(
            itemId, std::move(itemType), std::move(reason), std::move(operation), QString::number(quantity));
    } catch (...) {
        // An exception need not mean that nothing was stored: when the outcome is unknown,
        // repeating the adjustment could move the stock twice, so it gets its own message.
        unknown = WriteOutcome::unknown(std::current_exception());
        ok = false;
    }
    if (ok)
        StockCards::showSuccess(QStringLiteral("Ajuste concluído com sucesso!"), timings().successCard);
    else if (unknown)
        StockCards::showUnconfirmed(QStringLiteral("Não foi possível confirmar o ajuste de estoque: o servidor não "
                                                   "confirmou o resultado. Confira a quantidade do item antes de "
                                                   "ajustá-lo novamente."));
    else
        StockCards::showError();
    // The cards need no controller and show even when this one was destroyed during the wait; the
    // signals do need it.
    if (!self.gone()) {
        if (unknown)
            Q_EMIT self->unconfirmed();
        Q_EMIT self->changed();
    }
    co_return ok;
}
