/*
 * Saves appointments through ApiService and tells the user the outcome, with a card that closes
 * itself or an error dialog. Creating and updating take the same path: count the request in
 * m_running, emit changed, await the reply, show the outcome, then count down and emit again if
 * the controller still exists. Their request errors are logged and become a false result, whereas
 * removeBlock lets its errors reach whoever awaits it.
 */
#include "app/controllers/appointment_controller.h"

#include "app/services/success_card.h"
#include "platform/controller_registry.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/timings.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "services/api_service.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace {
// Outside the coroutines: a logging macro's local type may not sit in a coroutine frame.
void appointmentStatusLine(const QString& status) { qCInfo(lcApp).noquote() << "Status do agendamento:" << status; }

// Shows the card and starts its closing timer, or returns null with no timer when there is no
// layer. The layer is also the timer's context object, so destroying it early cancels the
// callback.
OverlayLayer* appointmentCardClosingItself(const QString& text)
{
    OverlayLayer* layer = SuccessCard::show(text);
    QPointer<OverlayLayer> handle(layer);
    if (layer) {
        // Its own handle: a blind "go back" would close whatever lies on top by then.
        QTimer::singleShot(timings().successCard, layer, [handle] {
            if (handle)
                handle->close();
        });
    }
    return layer;
}
} // namespace

// Creates the controller on first use and gives it to the registry, which owns it; later calls
// find that same instance while it stays registered.
AppointmentController& AppointmentController::shared()
{
    ControllerRegistry& registry = ControllerRegistry::instance();
    if (AppointmentController* registered = registry.find<AppointmentController>())
        return *registered;
    return registry.put(std::make_unique<AppointmentController>());
}

QCoro::Task<bool> AppointmentController::create(std::optional<qint64> professionalId, QString note,
    std::optional<qint64> customerId, std::optional<qint64> serviceId, QDateTime start, QDateTime end)
{
    LifetimeGuard self {this};
    // A counter, not a flag, because requests may overlap: with two running, the first to finish
    // leaves 1, so the controller still counts as busy.
    ++m_running;
    Q_EMIT changed();
    bool saved = false;
    try {
        co_await ApiService::postAppointment(
            professionalId, std::move(note), customerId, serviceId, std::move(start), std::move(end));
        // Reached only when the awaited call did not throw.
        saved = true;
    } catch (...) {
        Log::caught("Criar agendamento");
    }
    if (saved)
        showSuccessDialog();
    else
        showErrorDialog();
    if (!self.gone()) {
        --self->m_running;
        Q_EMIT self->changed();
    }
    co_return saved;
}

QCoro::Task<bool> AppointmentController::updateAppointment(QString appointmentId, std::optional<qint64> professionalId,
    std::optional<QString> note, std::optional<qint64> customerId, QString status, std::optional<qint64> serviceId,
    QDateTime start, QDateTime end)
{
    LifetimeGuard self {this};
    ++m_running;
    Q_EMIT changed();
    bool saved = false;
    try {
        // status is passed without std::move because it is read again after the wait to choose the
        // card; the moved arguments are not used again.
        co_await ApiService::updateAppointment(std::move(appointmentId), professionalId, std::move(note), customerId,
            status, serviceId, std::move(start), std::move(end));
        saved = true;
    } catch (...) {
        Log::caught("Alterar agendamento");
    }
    if (saved) {
        appointmentStatusLine(status);
        // An exact, case-sensitive match; every other status that was saved gets the general
        // success card.
        if (status == QLatin1String("CANCELED"))
            showCanceledDialog();
        else
            showSuccessDialog();
    } else {
        showErrorDialog();
    }
    // The count is touched only if the controller outlived the request; the result is returned
    // either way.
    if (!self.gone()) {
        --self->m_running;
        Q_EMIT self->changed();
    }
    co_return saved;
}

OverlayLayer* AppointmentController::showSuccessDialog()
{
    return appointmentCardClosingItself(QStringLiteral("Agendamento concluído com sucesso!"));
}

OverlayLayer* AppointmentController::showCanceledDialog()
{
    return appointmentCardClosingItself(QStringLiteral("Agendamento cancelado com sucesso!"));
}

OverlayLayer* AppointmentController::showErrorDialog()
{
    DialogCard* card = DialogCard::message(QStringLiteral("Erro"),
        QStringLiteral("Não foi possível realizar o cadastro!"), QStringLiteral("Fechar"),
        {QStringLiteral("appointmentErrorDialog"), QStringLiteral("appointmentErrorText"),
            QStringLiteral("appointmentErrorCloseButton")});
    return Navigator::instance().showDialog(card);
}

QCoro::Task<void> AppointmentController::removeBlock(qint64 blockId)
{
    // No catch and no count in m_running: the caller handles a failure, and changed is not
    // emitted.
    co_await ApiService::deleteBlock(QString::number(blockId));
}
