#include "app/controllers/stock_adjustment_controller.h"

#include "app/services/success_card.h"
#include "platform/async.h"
#include "platform/controller_registry.h"
#include "platform/timings.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "services/api_service.h"

#include <QPointer>
#include <QTimer>

namespace {

template <typename T> T& findOrPutStockController()
{
    ControllerRegistry& registry = ControllerRegistry::instance();
    if (auto* held = registry.find<T>())
        return *held;
    return registry.put(std::make_unique<T>());
}

void showStockError()
{
    Navigator::instance().showDialog(DialogCard::message(QStringLiteral("Erro"),
        QStringLiteral("Não foi possivel realizar o cadastro"), QStringLiteral("Fechar"),
        {QStringLiteral("stockErrorDialog"), QStringLiteral("stockErrorMessageLabel"),
            QStringLiteral("stockErrorCloseButton")}));
}

// The timer lives with the navigator: the card closes even when the screen that asked is gone.
void showStockSuccess(const QString& text, std::chrono::milliseconds closeAfter)
{
    QPointer<OverlayLayer> card = SuccessCard::show(text);
    QTimer::singleShot(closeAfter, &Navigator::instance(), [card] {
        if (card)
            card->close();
    });
}

} // namespace

StockAdjustmentController& StockAdjustmentController::instance()
{
    return findOrPutStockController<StockAdjustmentController>();
}

void StockAdjustmentController::create(
    qint64 itemId, QString itemType, QString reason, QString operation, qint64 quantity)
{
    spawn(createTask(itemId, std::move(itemType), std::move(reason), std::move(operation), quantity));
}

QCoro::Task<bool> StockAdjustmentController::createTask(
    qint64 itemId, QString itemType, QString reason, QString operation, qint64 quantity)
{
    QPointer self {this};
    Q_EMIT changed();
    bool ok = false;
    try {
        ok = co_await ApiService::postAdjusts(
            itemId, std::move(itemType), std::move(reason), std::move(operation), QString::number(quantity));
    } catch (...) {
        ok = false;
    }
    if (ok)
        showStockSuccess(QStringLiteral("Ajuste concluído com sucesso!"), timings().successCard);
    else
        showStockError();
    if (self)
        Q_EMIT self->changed();
    co_return ok;
}

SupplyController& SupplyController::instance() { return findOrPutStockController<SupplyController>(); }

void SupplyController::submit(QString name, qint64 availableQuantity, qint64 minimumQuantity)
{
    spawn(submitTask(std::move(name), availableQuantity, minimumQuantity));
}

QCoro::Task<bool> SupplyController::submitTask(QString name, qint64 availableQuantity, qint64 minimumQuantity)
{
    QPointer self {this};
    Q_EMIT changed();
    bool ok = false;
    try {
        ok = co_await ApiService::postMaterials(std::move(name), availableQuantity, minimumQuantity);
    } catch (...) {
        ok = false;
    }
    if (ok)
        showStockSuccess(QStringLiteral("Cadastro concluído com sucesso!"), timings().newSupplyCard);
    else
        showStockError();
    if (self)
        Q_EMIT self->changed();
    co_return ok;
}

void SupplyController::close() { Navigator::instance().closeDialog(); }
