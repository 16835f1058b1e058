/*
 * Turns a reported error into a dialog on the window. The installed handler calls show, which
 * posts the work to the application object's event loop; there the navigator's open snackbar and
 * dialog are closed and the error card takes their place. Both stages catch their own exceptions
 * and only log them, so a failure while reporting does not become another report.
 */
#include "app/services/global_error_dialog.h"

#include "app/services/error_dialog_service.h"
#include "platform/async.h"
#include "platform/log.h"
#include "platform/ui/navigator.h"

#include <QCoreApplication>
#include <QDebug>

namespace {
ErrorDialogService::Card dialogCard(const QString& message, const QString& stack)
{
    ErrorDialogService::Card card;
    card.look = ErrorDialogService::Card::Look::Dialog;
    card.title = QStringLiteral("Erro");
    card.message = message;
    card.details = stack;
    card.expandableDetails = true;
    card.button = QStringLiteral("OK");
    card.name = QStringLiteral("globalErrorDialog");
    card.partPrefix = QStringLiteral("error");
    card.buttonName = QStringLiteral("errorOkButton");
    card.maxHeight = 400;
    return card;
}

void present(const QString& message, const QString& stack)
{
    Navigator& navigator = Navigator::instance();
    // Tested when the queued call runs, so a window that appeared after the error was reported
    // still gets the dialog.
    if (!navigator.hasRoot())
        return;
    navigator.closeSnackbarAndDialog();
    navigator.showDialog(ErrorDialogService::build(dialogCard(message, stack)), DialogOptions {});
}
} // namespace

void GlobalErrorDialog::show(const QString& message, const QString& stack)
{
    try {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        // The call runs on the application object's thread, so show may be used from another one.
        // The lambda copies both strings because the caller's may be gone by then.
        QMetaObject::invokeMethod(
            app,
            [message, stack] {
                try {
                    present(message, stack);
                } catch (...) {
                    // Reporting this again would loop; the log is all that is left.
                    qCWarning(lcApp).noquote() << "Não foi possível mostrar o erro:" << message;
                    Log::caught("Diálogo de erro");
                }
            },
            Qt::QueuedConnection);
    } catch (...) {
        Log::caught("Diálogo de erro não agendado");
    }
}

void GlobalErrorDialog::install()
{
    UncaughtErrors::setHandler([](const QString& message, const QString& details) { show(message, details); });
}
