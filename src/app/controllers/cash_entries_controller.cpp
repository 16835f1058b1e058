/*
 * Posts and deletes cash entries and tells the operator the outcome. create and cancelEntry only
 * spawn the matching task and return, while the task forms can be awaited for the result. Both
 * tasks emit changed, await the request, show one of three cards (done, unknown, failed) and emit
 * changed again if the controller still exists. An unknown outcome also emits unconfirmed, just
 * before that last changed.
 */
#include "app/controllers/cash_entries_controller.h"

#include "app/controllers/cashier_cards.h"
#include "app/services/success_card.h"
#include "platform/async.h"
#include "platform/controller_registry.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "services/api_service.h"
#include "services/write_outcome.h"

#include <QPointer>
#include <QTimer>

namespace {

void succeedAndClose(const QString& text)
{
    QPointer<OverlayLayer> card = SuccessCard::show(text);
    // The navigator is the timer's context, so leaving the screen does not cancel the close. The
    // QPointer turns null if the card is destroyed before the time is up.
    QTimer::singleShot(timings().successCard, &Navigator::instance(), [card] {
        if (card)
            card->close();
    });
}

} // namespace

CashEntriesController& CashEntriesController::instance()
{
    // Looked up first, so that callers share one instance and listeners hear the signals of the
    // object that does the work.
    ControllerRegistry& registry = ControllerRegistry::instance();
    if (auto* held = registry.find<CashEntriesController>())
        return *held;
    return registry.put(std::make_unique<CashEntriesController>());
}

void CashEntriesController::create(qint64 categoryId, QString note, qint64 cashierId, QString operation, double amount)
{
    // The task's bool is dropped here: callers of this form learn the outcome from the card and
    // the signals.
    spawn(createTask(categoryId, std::move(note), cashierId, std::move(operation), amount));
}

void CashEntriesController::cancelEntry(qint64 entryId) { spawn(cancelEntryTask(entryId)); }

QCoro::Task<bool> CashEntriesController::createTask(
    qint64 categoryId, QString note, qint64 cashierId, QString operation, double amount)
{
    // Taken before the first suspension. The controller may be destroyed while the request runs,
    // so after the await its members are reached only through this guard.
    LifetimeGuard self {this};
    Q_EMIT changed();
    bool ok = false;
    bool unknown = false;
    try {
        ok = co_await ApiService::postEntries(categoryId, std::move(note), cashierId, std::move(operation), amount);
    } catch (...) {
        // Must be read inside the handler, where the exception is still current. ok stays false,
        // so this flag alone separates an unknown outcome from a failed one; an answer of false
        // without a throw counts as failed.
        unknown = WriteOutcome::unknown(std::current_exception());
        Log::caught("Lançar no caixa");
    }
    if (ok)
        succeedAndClose(QStringLiteral("Realizado com sucesso!"));
    else if (unknown)
        CashierCards::showUnconfirmed(QStringLiteral("Não foi possível confirmar o lançamento: o servidor não "
                                                     "confirmou o resultado. Confira os lançamentos do caixa antes "
                                                     "de lançá-lo novamente."));
    else
        CashierCards::showError(QStringLiteral("Não foi possivel realizar! Tente novamente!"));
    // The cards above need no controller, so the operator sees the outcome even when it is gone;
    // only the signals depend on it.
    if (!self.gone()) {
        if (unknown)
            Q_EMIT self->unconfirmed();
        Q_EMIT self->changed();
    }
    co_return ok;
}

// Runs the same steps as createTask with the texts for a deletion; a change to the order or the
// guard in one belongs in the other.
QCoro::Task<bool> CashEntriesController::cancelEntryTask(qint64 entryId)
{
    LifetimeGuard self {this};
    Q_EMIT changed();
    bool ok = false;
    bool unknown = false;
    try {
        ok = co_await ApiService::cancelEntry(entryId);
    } catch (...) {
        unknown = WriteOutcome::unknown(std::current_exception());
        Log::caught("Excluir o lançamento do caixa");
    }
    if (ok)
        succeedAndClose(QStringLiteral("Deletado com sucesso!"));
    else if (unknown)
        CashierCards::showUnconfirmed(QStringLiteral("Não foi possível confirmar a exclusão: o servidor não "
                                                     "confirmou o resultado. Confira os lançamentos do caixa antes "
                                                     "de excluí-lo novamente."));
    else
        CashierCards::showError(QStringLiteral("Não foi possivel deletar!"));
    if (!self.gone()) {
        if (unknown)
            Q_EMIT self->unconfirmed();
        Q_EMIT self->changed();
    }
    co_return ok;
}
