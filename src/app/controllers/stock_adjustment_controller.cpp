#include "app/controllers/stock_adjustment_controller.h"

#include "app/controllers/stock_cards.h"
#include "platform/async.h"
#include "platform/controller_registry.h"
#include "platform/lifetime_guard.h"
#include "platform/timings.h"
#include "services/api_service.h"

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
    try {
        ok = co_await ApiService::postAdjusts(
            itemId, std::move(itemType), std::move(reason), std::move(operation), QString::number(quantity));
    } catch (...) {
        ok = false;
    }
    if (ok)
        StockCards::showSuccess(QStringLiteral("Ajuste concluído com sucesso!"), timings().successCard);
    else
        StockCards::showError();
    if (!self.gone())
        Q_EMIT self->changed();
    co_return ok;
}
