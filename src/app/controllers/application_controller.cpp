/*
 * Keeps the chosen unit and operator in step between the local store and per-instance caches, and
 * carries out the two changes the back-end must accept first. A getter goes to the store only
 * while its cache is empty. The coroutines hold a LifetimeGuard because the controller may be
 * destroyed while a request is pending, so after the wait they reach its members through the
 * guard.
 */
#include "app/controllers/application_controller.h"

#include "app/helpers/route_names.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"
#include "platform/local_store.h"
#include "platform/log.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "services/api_service.h"
#include "services/store_keys.h"

#include <QPointer>

namespace {

// Gives nullopt for an absent key, and also when json::int64Of yields no number.
std::optional<qint64> storedInt(QLatin1StringView key)
{
    const std::optional<Json> v = LocalStore::instance().get(key);
    return v ? json::int64Of(*v) : std::nullopt;
}

void showUnitChangeFailed()
{
    Navigator::instance().showDialog(DialogCard::message(QStringLiteral("Erro"),
        QStringLiteral("Não foi selecionar a unidade! Tente novamente!"), QStringLiteral("Fechar"),
        {QStringLiteral("unitChangeErrorDialog"), QString(), QStringLiteral("unitChangeErrorCloseButton")}));
}

} // namespace

ApplicationController::ApplicationController(QObject* parent)
    : QObject(parent)
{
}

std::optional<std::vector<Unit>> ApplicationController::getUnits()
{
    if (m_units)
        return m_units;
    const std::optional<Json> stored = LocalStore::instance().get(StoreKey::units);
    // Nothing is cached here, so a list stored later is found by the next call.
    if (!stored || stored->is_null())
        return std::nullopt;
    // Assigned only once parsing has succeeded; if it throws, the cache stays empty.
    m_units = unitsFromJsonArray(*stored);
    return m_units;
}

std::optional<qint64> ApplicationController::getUnitId()
{
    if (!m_unitId)
        m_unitId = storedInt(StoreKey::unitId);
    return m_unitId;
}

void ApplicationController::setUnitId(qint64 id)
{
    // The store comes first: if the write throws, the cache keeps the old id and still agrees with
    // it.
    LocalStore::instance().set(StoreKey::unitId, id);
    m_unitId = id;
}

std::optional<std::vector<Professional>> ApplicationController::getOperators()
{
    if (m_operators)
        return m_operators;
    const std::optional<Json> stored = LocalStore::instance().get(StoreKey::professionals);
    if (!stored || stored->is_null())
        return std::nullopt;
    m_operators = professionalsFromJsonArray(*stored);
    return m_operators;
}

std::optional<qint64> ApplicationController::getOperatorId()
{
    if (!m_operatorId)
        m_operatorId = storedInt(StoreKey::operatorId);
    return m_operatorId;
}

void ApplicationController::setOperatorId(qint64 id)
{
    LocalStore::instance().set(StoreKey::operatorId, id);
    m_operatorId = id;
}

QCoro::Task<bool> ApplicationController::switchOperator(QString username, QString password, qint64 operatorId)
{
    LifetimeGuard self {this};
    try {
        co_await ApiService::signinOperator(username, password);
    } catch (...) {
        Log::caught("Troca de operador");
        co_return false;
    }
    // Stored even when this instance is gone: the back-end already took the operator.
    ApplicationController().setOperatorId(operatorId);
    // The temporary above updated the store and its own cache only. Without this line, an instance
    // that had cached operator 4 would go on returning 4 after a switch to 7.
    if (!self.gone())
        self->m_operatorId = operatorId;
    co_return true;
}

void ApplicationController::setLoading(bool loading)
{
    // Without a flag of its own the controller ignores the call, and isLoading() stays false.
    if (!hasLoadingFlag())
        return;
    m_loading = loading;
}

void ApplicationController::changeUnit(qint64 unitId) { spawn(changeUnitTask(unitId)); }

QCoro::Task<bool> ApplicationController::changeUnitTask(qint64 unitId)
{
    LifetimeGuard self {this};
    setLoading(true);
    Q_EMIT changed();
    bool ok = false;
    try {
        // A false reply and an exception end alike, in the error dialog.
        ok = co_await ApiService::postChangeUnit(unitId);
    } catch (...) {
        Log::caught("Troca de unidade"); // the back-end's own text is not shown here
        ok = false;
    }
    if (ok)
        Navigator::instance().replaceAllNamed(Routes::home, 0);
    else
        showUnitChangeFailed();
    // Asked after the navigation too, since replacing all routes may destroy this controller.
    if (!self.gone()) {
        self->setLoading(false);
        Q_EMIT self->changed();
    }
    co_return ok;
}
