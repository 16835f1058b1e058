/*
 * Runs the forgotten-password request behind a form and shows its outcome as a dialog. submit()
 * spawns submitTask(), which validates, raises the loading flag, awaits the back-end and then
 * shows one of two messages. The flag turns away a second request, and changed() tells the view
 * about it, so it goes up before the await and comes down after the message.
 */
#include "app/controllers/forgot_password_controller.h"

#include "app/helpers/route_names.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "services/api_service.h"

#include <QPointer>

namespace {
// The close button's name is built from the dialog's: "forgetPasswordSentDialog" gives
// "forgetPasswordSentDialogCloseButton".
void showMessage(const QString& title, const QString& text, const QString& button, const QString& name)
{
    Navigator::instance().showDialog(
        DialogCard::message(title, text, button, {name, QString(), name + QStringLiteral("CloseButton")}));
}
} // namespace

ForgotPasswordController::ForgotPasswordController(QObject* parent)
    : ApplicationController(parent)
{
}

// Only an empty text is refused; one made of spaces passes.
QString ForgotPasswordController::validateEmail(const QString& email)
{
    return email.isEmpty() ? QStringLiteral("Campo obrigatório") : QString();
}

void ForgotPasswordController::submit() { spawn(submitTask()); }

QCoro::Task<void> ForgotPasswordController::submitTask()
{
    // Repeated Enter in the field arrives here too: one request at a time.
    if (isLoading())
        co_return;
    // An installed form validator replaces the check of the text, it does not add to it.
    const bool valid = m_validateForm ? m_validateForm() : validateEmail(m_email).isEmpty();
    if (!valid)
        co_return;
    // Taken before the await: it lives in the coroutine's frame and can still tell when the
    // controller is destroyed.
    LifetimeGuard self {this};
    setLoading(true);
    Q_EMIT changed();
    bool sent = false;
    try {
        // Sent as typed: the back-end decides what counts as an address.
        sent = co_await ApiService::forgetPassword(m_email);
    } catch (...) {
        Log::caught("Pedido de nova senha"); // whatever the reason, the operator reads the same refusal
        sent = false;
    }
    if (self.gone())
        co_return; // the screen was left meanwhile
    if (sent)
        showSent();
    else
        showRefused();
    setLoading(false);
    Q_EMIT changed();
}

void ForgotPasswordController::goToLogin() { Navigator::instance().replaceNamed(Routes::login); }

void ForgotPasswordController::showSent()
{
    showMessage(QStringLiteral("Email enviado"),
        QStringLiteral("Você receberá no seu email as instruções para gerar uma nova senha"), QStringLiteral("Ok"),
        QStringLiteral("forgetPasswordSentDialog"));
}

void ForgotPasswordController::showRefused()
{
    showMessage(QStringLiteral("Email inválido"), QStringLiteral("Email não encontrado na nossa base de dados"),
        QStringLiteral("Fechar"), QStringLiteral("forgetPasswordRefusedDialog"));
}
