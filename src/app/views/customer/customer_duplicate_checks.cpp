/*
 * Runs the duplicate lookups as one coroutine: the tax id first, then the phone, with a dialog for
 * whichever is taken. Both dialogs open through Navigator, and the coroutine sleeps until their
 * layer closes. Object and form can vanish during a wait, so members are used afterwards only once
 * both are known to be there. On a true answer the saving state stays on, because the caller goes
 * straight on to save.
 */
#include "app/views/customer/customer_duplicate_checks.h"

#include "app/services/error_dialog_service.h"
#include "app/views/customer/customer_form_look.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

CustomerDuplicateChecks::CustomerDuplicateChecks(
    QLineEdit* cpf, std::function<bool()> isStillShown, std::function<void(bool)> setSaving, QObject* parent)
    : QObject(parent)
    , m_cpf(cpf)
    , m_isStillShown(std::move(isStillShown))
    , m_setSaving(std::move(setSaving))
{
}

// The parameters are taken by value so that the coroutine keeps its own copies across the waits.
QCoro::Task<bool> CustomerDuplicateChecks::allowSave(
    CustomerFields values, QString loadedCpfDigits, QString loadedPhoneDigits)
{
    LifetimeGuard self {this};
    try {
        // An empty tax id is not looked up, and neither is an unchanged one, which would find the
        // customer being edited.
        if (!values.federalTaxId.isEmpty() && values.federalTaxId != loadedCpfDigits) {
            const bool taken = co_await ApiService::checkFederalTaxIdExists(values.federalTaxId);
            if (self.gone() || !m_isStillShown())
                co_return false; // closed meanwhile: the submit is abandoned
            if (taken) {
                // Saving is turned off before the notice, so nothing is left to do on this object
                // after the wait but return false.
                m_setSaving(false);
                co_await showCpfDuplicateDialog();
                co_return false;
            }
        }
        if (values.phone != loadedPhoneDigits) {
            const bool taken = co_await ApiService::checkPhoneExists(values.phone);
            if (self.gone() || !m_isStillShown())
                co_return false;
            if (taken) {
                // The saving state stays on while the question is open; only a refusal turns it
                // off.
                const bool goOn = co_await showPhoneDuplicateWarning();
                if (self.gone() || !m_isStillShown())
                    co_return false;
                if (!goOn) {
                    m_setSaving(false);
                    co_return false;
                }
            }
        }
    } catch (...) {
        // The callback is itself a member, so it may be called only while this object lives.
        if (!self.gone())
            m_setSaving(false);
        throw; // to the global error dialog
    }
    co_return true;
}

QCoro::Task<void> CustomerDuplicateChecks::showCpfDuplicateDialog()
{
    LifetimeGuard self {this};
    ErrorDialogService::Card card;
    card.title = QStringLiteral("CPF já cadastrado");
    card.message = QStringLiteral(
        "Já existe um cliente cadastrado com este CPF. Verifique se não é o mesmo cliente antes de continuar.");
    card.button = QStringLiteral("Entendi");
    card.name = QStringLiteral("customerCpfDuplicateDialog");
    card.partPrefix = QStringLiteral("customerCpfDuplicateDialog");
    card.buttonName = QStringLiteral("customerCpfDuplicateOkButton");
    card.iconColor = Theme::formError;
    card.maxWidth = 460;
    OverlayLayer* layer = Navigator::instance().showDialog(ErrorDialogService::build(card));
    co_await Navigator::closedResult(layer);
    if (self.gone() || !m_isStillShown())
        co_return;
    m_cpf->setFocus(Qt::OtherFocusReason);
    m_cpf->selectAll();
}

QCoro::Task<bool> CustomerDuplicateChecks::showPhoneDuplicateWarning()
{
    DialogCard* card = CustomerFormLook::noticeCard(
        CustomerFormLook::formIcon(CustomerFormLook::FormIcon::Warning, Theme::warning, 28),
        QStringLiteral("Telefone já cadastrado"),
        QStringLiteral("Já existe um cliente cadastrado com este telefone. Deseja continuar mesmo assim?"),
        QStringLiteral("customerPhoneDuplicateDialog"));
    QPushButton* cancel = CustomerFormLook::noticeButton(
        card, QStringLiteral("Cancelar"), QStringLiteral("customerPhoneDuplicateCancelButton"), false);
    QPushButton* goOn = CustomerFormLook::noticeButton(
        card, QStringLiteral("Continuar mesmo assim"), QStringLiteral("customerPhoneDuplicateContinueButton"), true);
    // Focus given to the card lands on the cancel button, so the keyboard does not start on the
    // choice that continues.
    card->setFocusProxy(cancel);
    OverlayLayer* layer = Navigator::instance().showDialog(card);
    if (layer) {
        connect(cancel, &QPushButton::clicked, layer, [layer] { layer->close(false); });
        connect(goOn, &QPushButton::clicked, layer, [layer] { layer->close(true); });
    }
    const QVariant answer = co_await Navigator::closedResult(layer);
    // A layer closed without either button carries no true value; an invalid QVariant reads as
    // false, the same as cancelling.
    co_return answer.toBool();
}
