#include "app/controllers/login_controller.h"

#include "app/controllers/application_controller.h"
#include "app/controllers/pending_sale.h"
#include "app/helpers/route_names.h"
#include "app/services/error_dialog_service.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/secure_store.h"
#include "platform/ui/navigator.h"
#include "services/api_service.h"

#include <QPointer>

#include <optional>

namespace {

// "Email e/ou senha inválido", with the cause under it: a refused certificate, a server that does not answer or the
// server's own error must not pass for a wrong password. A missing server address, which no password fixes, is
// shown open.
void showSignInFailure(const std::optional<ApiError>& error)
{
    ErrorDialogService::Card card;
    card.title = QStringLiteral("Login inválido");
    card.message = QStringLiteral("Email e/ou senha inválido");
    if (error) {
        card.details = error->displayText();
        card.expandableDetails = error->kind() != ApiError::Kind::NotConfigured;
    }
    ErrorDialogService::show(card);
}

// The password was right, but the session could not be kept: the card must not say otherwise.
void showKeepFailure(const QString& message, const QString& details)
{
    ErrorDialogService::Card card;
    card.title = QStringLiteral("Não foi possível manter o login");
    card.message = message;
    card.details = details;
    card.expandableDetails = true;
    ErrorDialogService::show(card);
}

// Outside the coroutine: the logging macro's local would sit in its frame, which the unity build warns about.
void logStorageFailure(const SecureStoreError& error)
{
    qCWarning(lcApp).noquote() << "Login: o token não pôde ser guardado no armazenamento protegido:"
                               << error.systemText();
}

// No new password can fix the keychain.
void showStorageFailure(const SecureStoreError& error)
{
    QString details = error.reason();
    if (!error.systemText().trimmed().isEmpty())
        details += QStringLiteral("\n\nMensagem do sistema: ") + error.systemText();
    showKeepFailure(QStringLiteral("O usuário e a senha foram aceitos, mas o login não pôde ser guardado no "
                                   "armazenamento protegido deste computador. Verifique o chaveiro do sistema e "
                                   "tente novamente."),
        details);
}

// Nor a full disk or a data folder that cannot be written.
void showLocalStoreFailure(const ApiError& error)
{
    showKeepFailure(QStringLiteral("O usuário e a senha foram aceitos, mas o login não pôde ser gravado nos dados "
                                   "deste computador. Verifique se há espaço livre no disco e permissão de escrita "
                                   "na pasta de dados e tente novamente."),
        error.displayText());
}

// A failed submit must not leave a half-signed-in state behind: no token, whoever wrote it.
QCoro::Task<void> dropSession(bool storageFailed)
{
    try {
        co_await ApiService::signout();
    } catch (...) {
        Log::caught("Saída após o login recusado");
    }
    try {
        co_await ApiService::removeSessionToken();
    } catch (const SecureStoreError&) {
        // The same keychain refusing again: already told once.
        if (!storageFailed)
            Log::caught("O token da sessão não pôde ser removido após a falha do login");
    } catch (...) {
        Log::caught("O token da sessão não pôde ser removido após a falha do login");
    }
}

} // namespace

LoginController::LoginController(QObject* parent)
    : QObject(parent)
{
}

bool LoginController::validate()
{
    m_userError = m_user.isEmpty() ? QStringLiteral("Informe o usuário") : QString();
    m_passwordError = m_password.isEmpty() ? QStringLiteral("Informe a senha") : QString();
    Q_EMIT validated();
    return m_userError.isEmpty() && m_passwordError.isEmpty();
}

void LoginController::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged(loading);
}

void LoginController::submit() { spawn(submitTask()); }

QCoro::Task<bool> LoginController::submitTask()
{
    // Enter in the password field arrives here too: one sign-in at a time.
    if (m_loading || !validate())
        co_return false;
    LifetimeGuard self {this};
    setLoading(true);
    const QString user = m_user;
    const QString password = m_password;

    bool ok = false;
    std::optional<ApiError> failure;
    std::optional<SecureStoreError> storageFailure;
    try {
        co_await ApiService::signin(user, password);
        ok = true;
    } catch (const ApiError& e) {
        failure = e;
    } catch (const SecureStoreError& e) {
        storageFailure = e;
        logStorageFailure(e);
    } catch (...) {
        Log::caught("Login");
    }

    // The outcome belongs to the login screen. Gone, nobody would reach the home page with this session,
    // so it ends as a failed submit does, without the card.
    if (ok && self.gone())
        ok = false;
    if (ok) {
        try {
            ApplicationController application;
            const std::vector<Unit> units = application.getUnits().value_or(std::vector<Unit>());
            if (units.size() < 2)
                Navigator::instance().replaceAllNamed(Routes::home, 0);
            else if (self->m_chooseUnit)
                self->m_chooseUnit(units);
        } catch (...) {
            Log::caught("Leitura das unidades após o login");
            ok = false;
        }
    }
    if (!ok) {
        if (!self.gone() && storageFailure)
            showStorageFailure(*storageFailure);
        else if (!self.gone() && failure && failure->kind() == ApiError::Kind::Storage)
            showLocalStoreFailure(*failure);
        else if (!self.gone())
            showSignInFailure(failure);
        co_await dropSession(storageFailure.has_value());
    }
    if (!self.gone())
        self->setLoading(false);
    co_return true;
}

void LoginController::goToForgetPassword()
{
    // Leaving mid-sign-in would strand its outcome.
    if (m_loading)
        return;
    Navigator::instance().replaceNamed(Routes::forgotPassword);
}

QCoro::Task<void> LoginController::signOut()
{
    co_await ApiService::removeSessionToken();
    PendingSale::clear();
}

QCoro::Task<bool> LoginController::changePassword(QString currentPassword, QString newPassword)
{
    ApiService api;
    co_return co_await api.changePassword(std::move(currentPassword), std::move(newPassword));
}
