/*
 * Looks up the address of a postal code and writes it into the form's fields. lookupCep checks
 * that no lookup runs and the code is complete, then starts lookupCepTask, which waits for the
 * reply, makes sure that the object and the form are still there, and fills the fields.
 * m_lookingUp, the spinner and the button change together through setLookingUp.
 */
#include "app/views/customer/cep_address_lookup.h"

#include "app/services/error_dialog_service.h"
#include "app/views/customer/customer_form_look.h"
#include "app/views/customer/customer_form_values.h"
#include "platform/async.h"
#include "platform/json.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "services/api_error.h"
#include "services/cep_lookup.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
// The operator learns why nothing was filled in, and whoever installs the app where the address is set.
void reportUnusableCepHost(const QString& message)
{
    ErrorDialogService::show(message, QStringLiteral("Busca de CEP indisponível"),
        QStringLiteral("Endereço do serviço de CEP: opção --cep-host, variável BRISANEL_CEP_HOST ou chave cepHost do "
                       "settings.ini."));
}
} // namespace

CepAddressLookup::CepAddressLookup(QLineEdit* cep, QPushButton* button, CustomerFormButtonSpinner* spinner,
    AddressFields fields, std::function<bool()> isStillShown, QObject* parent)
    : QObject(parent)
    , m_cep(cep)
    , m_button(button)
    , m_spinner(spinner)
    , m_fields(fields)
    , m_isStillShown(std::move(isStillShown))
{
}

// The disabled button stops clicks; the flag, which lookupCep tests, stops calls that come another
// way.
void CepAddressLookup::setLookingUp(bool lookingUp)
{
    m_lookingUp = lookingUp;
    m_spinner->setSpinning(lookingUp);
    m_button->setEnabled(!lookingUp);
}

void CepAddressLookup::lookupCep()
{
    if (m_lookingUp)
        return;
    const QString digits = InputMask::digitsOf(m_cep->text());
    // An incomplete code is passed over in silence. With a capacity of 8, 12345-678 is looked up
    // and 12345-67 is not.
    if (digits.size() != CustomerFormValues::cepMask().capacity())
        return;
    spawn(lookupCepTask(digits));
}

// Takes the code by value, since the coroutine can run on after lookupCep and its local string are
// gone.
QCoro::Task<void> CepAddressLookup::lookupCepTask(QString cep)
{
    LifetimeGuard self {this};
    setLookingUp(true);
    std::optional<Json> address;
    std::optional<QString> unusableHost;
    try {
        address = co_await lookUpCep(std::move(cep));
    } catch (const ApiError& e) {
        // A setting no retry can fix is told; any other failure is not, and what is typed stays.
        if (e.kind() == ApiError::Kind::NotConfigured)
            unusableHost = e.displayText();
        else
            Log::caught("Busca do CEP");
    } catch (...) {
        Log::caught("Busca do CEP");
    }
    // gone() comes first, because m_isStillShown is itself a member and cannot be read once the
    // object is destroyed.
    if (self.gone() || !m_isStillShown())
        co_return;
    if (unusableHost)
        reportUnusableCepHost(*unusableHost);
    if (address) {
        try {
            // The four values are read before a field is written, so a wrong type in the last one
            // leaves the form as typed. A value that is absent becomes empty text and replaces
            // what was there.
            const QString street = json::optString(*address, "logradouro").value_or(QString());
            const QString district = json::optString(*address, "bairro").value_or(QString());
            const QString city = json::optString(*address, "localidade").value_or(QString());
            const QString state = json::optString(*address, "uf").value_or(QString());
            m_fields.address->setText(street);
            m_fields.neighborhood->setText(district);
            m_fields.city->setText(city);
            m_fields.state->setText(state);
            m_fields.number->setFocus(Qt::OtherFocusReason);
        } catch (const JsonTypeError&) {
            Log::caught("Leitura da resposta da busca de CEP"); // ignored like a failed lookup
        }
    }
    setLookingUp(false);
}
