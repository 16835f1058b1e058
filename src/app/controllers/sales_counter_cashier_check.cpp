/*
 * Asks the back-end about the register, keeps the last reply and acts on its first entry: an id of
 * -1 opens the open-register dialog, another id lets a queued import in. checkCashier sends the
 * request and hands the reply to applyCashierCheck, while ensureCashierCheck and cashierPosition
 * build on the kept reply. An empty list means no usable check, whether the request failed or
 * answered with nothing. The requests are coroutines, so after each wait the LifetimeGuard is
 * asked before a member is touched.
 */
#include "app/controllers/sales_counter_cashier_check.h"

#include "app/controllers/sales_counter.h"

#include "platform/async.h"
#include "platform/lifetime_guard.h"
#include "platform/local_store.h"
#include "services/api_service.h"
#include "services/store_keys.h"

#include <qcoro/qcorosignal.h>

#include <exception>

SalesCounterCashierCheck::SalesCounterCashierCheck(const SalesCounterState::Presenter& presenter, QObject* parent)
    : QObject(parent)
    , m_presenter(presenter)
{
}

void SalesCounterCashierCheck::showError(const QString& message, const QString& title, const QString& details)
{
    if (m_presenter.showError)
        m_presenter.showError(message, title, details);
}

QCoro::Task<void> SalesCounterCashierCheck::checkCashier()
{
    LifetimeGuard self {this};
    // Raised before the request goes out, so that ensureCashierCheck waits for this one. It falls
    // before settled is emitted, on failure too.
    m_checkingCashier = true;
    std::vector<CashierCheck> check;
    try {
        check = co_await ApiService::checkCashier();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self.gone())
            co_return;
        self->m_checkingCashier = false;
        // An older good reply goes as well, so the next ensureCashierCheck asks again.
        self->m_cashierCheck.clear();
        if (!UncaughtErrors::alreadyTold(error))
            self->showError(QStringLiteral("Não foi possível verificar o status do caixa."),
                QStringLiteral("Erro ao verificar caixa"), UncaughtErrors::messageOf(error));
        Q_EMIT self->settled();
        co_return;
    }
    if (self.gone())
        co_return;
    self->m_checkingCashier = false;
    self->applyCashierCheck(std::move(check));
    Q_EMIT self->settled();
}

void SalesCounterCashierCheck::applyCashierCheck(std::vector<CashierCheck> check)
{
    m_cashierCheck = std::move(check);
    Q_EMIT changed();
    if (m_cashierCheck.empty())
        return;
    // An optional without a value is not equal to -1: a missing id neither opens the dialog nor
    // emits importReady, though it is still written to the store.
    const std::optional<qint64> cashier = m_cashierCheck.front().cashier;
    const std::function<void()>& openCashier
        = m_presenter.openCashier ? m_presenter.openCashier : SalesCounter::cashierPresenter().openCashier;
    if (cashier == -1 && openCashier)
        openCashier();
    LocalStore::instance().set(QString(StoreKey::cashierId), json::opt(cashier));
    if (cashier && *cashier != -1)
        Q_EMIT importReady();
}

QCoro::Task<bool> SalesCounterCashierCheck::ensureCashierCheck()
{
    LifetimeGuard self {this};
    if (m_checkingCashier) {
        // A second check would answer twice: two open-register dialogs for one missing register.
        co_await qCoro(this, &SalesCounterCashierCheck::settled);
        co_return !self.gone() && !self->m_cashierCheck.empty();
    }
    if (!m_cashierCheck.empty())
        co_return true;
    // A failed request is reported inside checkCashier and not thrown on, so the outcome is read
    // from whether the list was filled.
    co_await checkCashier();
    co_return !self.gone() && !self->m_cashierCheck.empty();
}

QCoro::Task<void> SalesCounterCashierCheck::cashierPosition()
{
    LifetimeGuard self {this};
    const bool checked = co_await ensureCashierCheck();
    if (self.gone() || !checked)
        co_return;
    std::vector<CashierCheck> fresh = co_await ApiService::checkCashier();
    if (self.gone())
        co_return;
    const qint64 cashier = self->m_cashierCheck.front().cashier.value_or(-1);
    std::vector<CashierPosition> position = co_await ApiService::getCashierPosition(cashier);
    if (self.gone())
        co_return;
    const auto& showPosition = self->m_presenter.showPosition ? self->m_presenter.showPosition
                                                              : SalesCounter::cashierPresenter().showPosition;
    if (showPosition)
        showPosition(std::move(position), std::move(fresh));
}
