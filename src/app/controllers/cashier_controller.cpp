#include "app/controllers/cashier_controller.h"

#include "app/controllers/cashier_cards.h"
#include "app/helpers/route_names.h"
#include "app/services/success_card.h"
#include "platform/async.h"
#include "platform/controller_registry.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "services/api_service.h"
#include "services/write_outcome.h"

#include <QPointer>
#include <QTimer>

namespace {

// The card, then after the delay a fresh home page at the section, which also takes the card away. The timer
// lives with the navigator, not with any screen: it fires even if the user moved on.
void succeedToHome(const QString& text, int section)
{
    SuccessCard::show(text);
    // Bound to the window: one closed meanwhile takes the pending move with it.
    if (RootWindow* window = Navigator::instance().root())
        QTimer::singleShot(
            timings().successCard, window, [section] { Navigator::instance().replaceAllNamed(Routes::home, section); });
}

// The register operation's outcome is unknown: a fresh home page at the counter reads the register check again, and
// the card tells the operator to look before doing it again.
void unconfirmedToHome(const QString& text)
{
    Navigator::instance().replaceAllNamed(Routes::home, 0);
    CashierCards::showUnconfirmed(text);
}

} // namespace

CashierController& CashierController::instance()
{
    ControllerRegistry& registry = ControllerRegistry::instance();
    if (auto* held = registry.find<CashierController>())
        return *held;
    return registry.put(std::make_unique<CashierController>());
}

void CashierController::create(double startAmount) { spawn(createTask(startAmount)); }

void CashierController::newStartAmount(qint64 cashierId, double startAmount)
{
    spawn(newStartAmountTask(cashierId, startAmount));
}

void CashierController::closeCashier(qint64 cashierId, QString note, double deposit)
{
    spawn(closeCashierTask(cashierId, std::move(note), deposit));
}

QCoro::Task<bool> CashierController::createTask(double startAmount)
{
    LifetimeGuard self {this};
    Q_EMIT changed();
    bool ok = false;
    bool unknown = false;
    try {
        ok = co_await ApiService::postNewCashier(startAmount);
    } catch (...) {
        unknown = WriteOutcome::unknown(std::current_exception());
        Log::caught("Abrir o caixa");
    }
    if (ok)
        succeedToHome(QStringLiteral("Caixa aberto com sucesso!"), 0);
    else if (unknown)
        unconfirmedToHome(QStringLiteral("Não foi possível confirmar a abertura do caixa: o servidor não confirmou o "
                                         "resultado. Confira o caixa antes de abri-lo novamente."));
    else
        CashierCards::showError(QStringLiteral("Não foi possivel abrir o caixa! Tente novamente!"));
    if (!self.gone())
        Q_EMIT self->changed();
    co_return ok;
}

QCoro::Task<bool> CashierController::newStartAmountTask(qint64 cashierId, double startAmount)
{
    LifetimeGuard self {this};
    Q_EMIT changed();
    bool ok = false;
    bool unknown = false;
    try {
        ok = co_await ApiService::postNewStartAmount(cashierId, startAmount);
    } catch (...) {
        unknown = WriteOutcome::unknown(std::current_exception());
        Log::caught("Alterar o valor de abertura do caixa");
    }
    if (ok)
        succeedToHome(QStringLiteral("Valor de abertura alterado com sucesso!"), 0);
    else if (unknown)
        unconfirmedToHome(QStringLiteral("Não foi possível confirmar a alteração do valor de abertura: o servidor não "
                                         "confirmou o resultado. Confira o caixa antes de alterá-lo novamente."));
    else
        CashierCards::showError(QStringLiteral("Não foi possivel alterar o valor de abertura! Tente novamente!"));
    if (!self.gone())
        Q_EMIT self->changed();
    co_return ok;
}

QCoro::Task<bool> CashierController::closeCashierTask(qint64 cashierId, QString note, double deposit)
{
    LifetimeGuard self {this};
    Q_EMIT changed();
    bool ok = false;
    bool unknown = false;
    try {
        ok = co_await ApiService::postCloseCashier(cashierId, std::move(note), deposit);
    } catch (...) {
        unknown = WriteOutcome::unknown(std::current_exception());
        Log::caught("Fechar o caixa");
    }
    // After a close the counter would at once ask for a new register: the sales list instead.
    if (ok)
        succeedToHome(QStringLiteral("Caixa fechado com sucesso!"), 1);
    else if (unknown)
        unconfirmedToHome(QStringLiteral("Não foi possível confirmar o fechamento do caixa: o servidor não confirmou o "
                                         "resultado. Confira o caixa antes de fechá-lo novamente."));
    else
        CashierCards::showError(QStringLiteral("Não foi possivel fechar o caixa! Tente novamente!"));
    if (!self.gone())
        Q_EMIT self->changed();
    co_return ok;
}

QCoro::Task<void> CashierController::reopen(qint64 cashierId)
{
    co_await ApiService::postReopenCashier(cashierId);
    Navigator::instance().replaceAllNamed(Routes::home, 0);
}
