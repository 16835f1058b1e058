/*
 * Creates a supply from a form's values and reports the result. submit starts submitTask without
 * waiting; the task emits changed before the request and again after the success card or error
 * dialog is shown.
 */
#include "app/controllers/supply_controller.h"

#include "app/controllers/stock_cards.h"
#include "platform/async.h"
#include "platform/controller_registry.h"
#include "platform/lifetime_guard.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "services/api_service.h"

#include <QPointer>

SupplyController& SupplyController::instance()
{
    ControllerRegistry& registry = ControllerRegistry::instance();
    if (auto* held = registry.find<SupplyController>())
        return *held;
    return registry.put(std::make_unique<SupplyController>());
}

void SupplyController::submit(QString name, qint64 availableQuantity, qint64 minimumQuantity)
{
    spawn(submitTask(std::move(name), availableQuantity, minimumQuantity));
}

QCoro::Task<bool> SupplyController::submitTask(QString name, qint64 availableQuantity, qint64 minimumQuantity)
{
    LifetimeGuard self {this};
    Q_EMIT changed();
    bool ok = false;
    try {
        ok = co_await ApiService::postSupply(std::move(name), availableQuantity, minimumQuantity);
    } catch (...) {
        // An exception and a false reply end alike: the error dialog for the operator and false
        // for the caller.
        ok = false;
    }
    if (ok)
        StockCards::showSuccess(QStringLiteral("Cadastro concluído com sucesso!"), timings().newSupplyCard);
    else
        StockCards::showError();
    // The controller may have been destroyed during the request, so it is reached through the
    // guard and not through this.
    if (!self.gone())
        Q_EMIT self->changed();
    co_return ok;
}

void SupplyController::close() { Navigator::instance().closeDialog(); }
