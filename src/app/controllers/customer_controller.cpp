#include "app/controllers/customer_controller.h"

#include "app/services/error_dialog_service.h"
#include "app/services/success_card.h"
#include "platform/controller_registry.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/timings.h"
#include "services/api_error.h"
#include "services/api_service.h"

#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <memory>

namespace {

const QString defaultSaveError = QStringLiteral("Não foi possível realizar o cadastro!");

QString itemText(const Json& item) { return json::textForm(item); }

} // namespace

CustomerController::CustomerController(QObject* parent)
    : QObject(parent)
{
}

CustomerController& CustomerController::shared()
{
    ControllerRegistry& registry = ControllerRegistry::instance();
    if (CustomerController* registered = registry.find<CustomerController>())
        return *registered;
    return registry.put(std::make_unique<CustomerController>());
}

QCoro::Task<std::optional<Json>> CustomerController::create(CustomerFields customer)
{
    co_return co_await save(std::nullopt, std::move(customer));
}

QCoro::Task<std::optional<Json>> CustomerController::updateCustomer(QString id, CustomerFields customer)
{
    co_return co_await save(std::move(id), std::move(customer));
}

QCoro::Task<std::optional<Json>> CustomerController::save(std::optional<QString> id, CustomerFields customer)
{
    LifetimeGuard self {this};
    m_saving = true;
    Q_EMIT changed();
    std::optional<Json> saved;
    std::exception_ptr error;
    try {
        if (id)
            saved = co_await ApiService::updateCustomers(*id, std::move(customer));
        else
            saved = co_await ApiService::postCustomers(std::move(customer));
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        showErrorDialog(error);
    } else {
        QPointer<OverlayLayer> card = showSuccessDialog();
        co_await QCoro::sleepFor(timings().successCard);
        if (card)
            card->close();
    }
    if (!self.gone()) {
        m_saving = false;
        Q_EMIT changed();
    }
    co_return error ? std::nullopt : saved;
}

OverlayLayer* CustomerController::showSuccessDialog()
{
    return SuccessCard::show(QStringLiteral("Cadastro concluído com sucesso!"));
}

void CustomerController::showErrorDialog(std::exception_ptr error)
{
    ErrorDialogService::show(extractErrorMessage(error), QStringLiteral("Erro"));
}

QString CustomerController::extractErrorMessage(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiError& apiError) {
        if (apiError.kind() == ApiError::Kind::BackendValue)
            return extractErrorMessage(apiError.value());
        Log::caught("Gravação do cliente"); // the back-end named no field: the operator reads the general text
    } catch (...) {
        Log::caught("Gravação do cliente");
    }
    return defaultSaveError;
}

QString CustomerController::extractErrorMessage(const Json& value)
{
    QStringList lines;
    if (value.is_string()) {
        lines << json::textForm(value);
    } else if (value.is_array()) {
        for (const Json& item : value)
            lines << itemText(item);
    } else if (value.is_object()) {
        for (const Json& entry : value) { // the values, in the map's order
            if (entry.is_array()) {
                for (const Json& item : entry)
                    lines << itemText(item);
            } else {
                lines << itemText(entry);
            }
        }
    }
    const QString text = lines.join(QLatin1Char('\n'));
    return text.trimmed().isEmpty() ? defaultSaveError : text;
}
