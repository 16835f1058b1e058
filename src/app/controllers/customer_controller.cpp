/*
 * Saves a customer and settles what the operator is told. create and updateCustomer both run save,
 * where a given id selects the update request. save raises the saving flag, sends the request and
 * sorts the outcome: stored, failed, or unknown, in which case a new customer is searched for
 * through findStored. The flag falls and changed is emitted again once the dialog is up or the
 * success card's time has passed. The extractErrorMessage pair turns a failure into the dialog's
 * text.
 */
#include "app/controllers/customer_controller.h"

#include "app/services/error_dialog_service.h"
#include "app/services/success_card.h"
#include "platform/async.h"
#include "platform/controller_registry.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/timings.h"
#include "services/api_error.h"
#include "services/api_service.h"
#include "services/write_outcome.h"

#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <memory>

namespace {

// Used whenever a failure carries no text fit to show.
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
    // Set before the signal, so a listener that asks isSaving() already reads true.
    m_saving = true;
    Q_EMIT changed();
    std::optional<Json> saved;
    std::exception_ptr error;
    // Taken now because the customer is moved into the request below, and the search after an
    // unknown outcome still needs both.
    const QString taxId = digitsOf(customer.federalTaxId);
    const QString phone = digitsOf(customer.phone);
    try {
        if (id)
            saved = co_await ApiService::updateCustomers(*id, std::move(customer));
        else
            saved = co_await ApiService::postCustomers(std::move(customer));
    } catch (...) {
        // Kept for later, since a coroutine can't co_await inside a catch handler and the search
        // below has to.
        error = std::current_exception();
    }
    if (error && WriteOutcome::unknown(error)) {
        // It may have been stored: a new customer is looked for by what was typed before the form is sent again.
        std::optional<Json> found;
        // An update is not looked for: its customer existed before, so finding it would not show
        // whether the change was stored.
        if (!id)
            found = co_await findStored(taxId, phone);
        // With the controller destroyed during the search, the save ends without a dialog and
        // without touching its members.
        if (self.gone())
            co_return std::nullopt;
        if (found) {
            saved = std::move(found);
            // A customer found counts as saved: with the error cleared, the code below shows the
            // success card and returns the record found.
            error = nullptr;
        } else {
            // The second argument is true only when there was something to search by: a new
            // customer with digits in the CPF or the phone. It picks the text that says the search
            // found nothing.
            showUnconfirmedDialog(error, !id && (!taxId.isEmpty() || !phone.isEmpty()));
            m_saving = false;
            Q_EMIT changed();
            co_return std::nullopt;
        }
    }
    if (error) {
        showErrorDialog(error);
    } else {
        QPointer<OverlayLayer> card = showSuccessDialog();
        // The caller gets its result only after this wait. The card may be closed meanwhile, hence
        // the QPointer.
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

// Keeps digits only, so that differently punctuated numbers compare equal: "12.3-4" gives "1234".
QString CustomerController::digitsOf(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}

QCoro::Task<std::optional<Json>> CustomerController::findStored(QString taxId, QString phone)
{
    // The CPF names one customer; a phone is only looked for when no CPF was typed.
    const QString search = !taxId.isEmpty() ? taxId : phone;
    // With nothing typed to match, no request is sent.
    if (search.isEmpty())
        co_return std::nullopt;
    try {
        const std::vector<Customer> customers = co_await ApiService::getCustomers(search);
        for (const Customer& listed : customers) {
            // Each listed customer is compared in full on the digits, so a partial match is not
            // taken. One without the field gives an empty text, which can't equal the non-empty
            // search.
            const bool same = !taxId.isEmpty() ? digitsOf(listed.federalTaxId.value_or(QString())) == taxId
                                               : digitsOf(listed.phone.value_or(QString())) == phone;
            // The full record is awaited inside the try, so a failure to read it is also caught
            // and ends as not found.
            if (same && listed.id)
                co_return co_await ApiService::getCustomerById(*listed.id);
        }
    } catch (...) {
        // A failed search must not replace the first error: it is logged, and the caller goes on
        // as if nothing was found.
        Log::caught("Busca do cliente cujo cadastro não foi confirmado");
    }
    co_return std::nullopt;
}

void CustomerController::showUnconfirmedDialog(std::exception_ptr error, bool searched)
{
    ErrorDialogService::show(searched
            ? QStringLiteral("Não foi possível confirmar o cadastro: o servidor não confirmou o resultado, e o cliente "
                             "não foi encontrado pelo CPF ou telefone digitado. Confira a lista de clientes antes de "
                             "cadastrá-lo novamente.")
            : QStringLiteral("Não foi possível confirmar o cadastro: o servidor não confirmou o resultado. Confira a "
                             "lista de clientes antes de enviá-lo novamente."),
        QStringLiteral("Cadastro não confirmado"), UncaughtErrors::messageOf(error));
}

OverlayLayer* CustomerController::showSuccessDialog()
{
    return SuccessCard::show(QStringLiteral("Cadastro concluído com sucesso!"));
}

void CustomerController::showErrorDialog(std::exception_ptr error)
{
    ErrorDialogService::show(extractErrorMessage(error), QStringLiteral("Erro"));
}

// Rethrows the error to sort it by type. Only a back-end value is turned into its own text; other
// errors are logged and give the general text. A null error gives that text with no log line.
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

// Flattens a text, a list or a map into lines and drops the map's keys: {"a": ["x", "y"], "b":
// "z"} gives x, y and z on three lines. Other kinds, such as null or a number, add no line and end
// as the general text.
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
    // Trimmed only for the test, so messages of nothing but blanks fall back too; a real text is
    // returned as joined.
    return text.trimmed().isEmpty() ? defaultSaveError : text;
}
