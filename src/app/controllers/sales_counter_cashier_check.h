#pragma once

#include "app/controllers/sales_counter_state.h"
#include "app/models/cashier_check.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <vector>

// The counter's open-register check: asked when the counter starts, asked again when it failed, and read for the
// register's position. The state owns it and passes its signals on.
class SalesCounterCashierCheck : public QObject {
    Q_OBJECT

public:
    // The presenter is the owning state's; it outlives this check.
    explicit SalesCounterCashierCheck(const SalesCounterState::Presenter& presenter, QObject* parent = nullptr);

    const std::vector<CashierCheck>& check() const { return m_cashierCheck; }
    QCoro::Task<void> checkCashier();
    // The start-up check again when it failed; false (its card shown) when it fails again. A check still on its
    // way is awaited, not sent again.
    QCoro::Task<bool> ensureCashierCheck();
    // "POSIÇÃO DO CAIXA": a fresh check, then the position of the start-up check's register. Throws on failure.
    QCoro::Task<void> cashierPosition();

Q_SIGNALS:
    void changed();
    // The register is open: a queued tab import may be taken over.
    void importReady();
    // A check answered or failed.
    void settled();

private:
    // Applies a reply of the register check.
    void applyCashierCheck(std::vector<CashierCheck> check);
    void showError(const QString& message, const QString& title, const QString& details);

    const SalesCounterState::Presenter& m_presenter;
    std::vector<CashierCheck> m_cashierCheck;
    bool m_checkingCashier = false;
};
