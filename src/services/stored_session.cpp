/*
 * Reads the stored session back and turns it into typed values. The register and the unit come
 * from the local store at once, and unusable data there counts as none. The token comes from the
 * protected storage through a coroutine, and a failure there is passed on. One handler, shared by
 * the whole process, hears of such a failure before the caller does.
 */
#include "services/stored_session.h"

#include "platform/local_store.h"
#include "platform/log.h"
#include "platform/secure_store.h"
#include "services/store_keys.h"

#include <QString>

#include <exception>
#include <limits>

namespace {

std::optional<qint64> storedCashierNumber(const Json& stored)
{
    // Tested first because is_number_integer() holds for unsigned numbers too, and reading those
    // as qint64 would wrap: 2^64-1 would come out as -1.
    if (stored.is_number_unsigned()) {
        const auto value = stored.get<quint64>();
        if (value > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value);
    }
    if (stored.is_number_integer())
        return stored.get<qint64>();
    if (stored.is_string()) {
        bool ok = false;
        // ok turns false for text that is not a number as a whole, such as "12a", and for one
        // beyond qint64. The text "-1" is read as -1, which openCashierId() then takes for none.
        const qint64 value = QString::fromStdString(stored.get<std::string>()).toLongLong(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<qint64> StoredSession::openCashierId()
{
    const std::optional<Json> stored = LocalStore::instance().get(QString(StoreKey::cashierId));
    const std::optional<qint64> id = stored ? storedCashierNumber(*stored) : std::nullopt;
    // The register check stores -1 when the back-end has none open.
    if (id == -1)
        return std::nullopt;
    return id;
}

std::optional<Unit> StoredSession::unit()
{
    const std::optional<Json> stored = LocalStore::instance().get(QString(StoreKey::unit));
    if (!stored || !stored->is_object())
        return std::nullopt;
    try {
        return Unit::fromJson(*stored);
    } catch (const std::exception&) {
        Log::caught("Leitura da unidade guardada");
        return std::nullopt;
    }
}

namespace {
StoredSession::UnreadableTokenHandler& unreadableTokenHandler()
{
    // Built at the first call and empty until a handler is set, which is why requestToken() tests
    // it before calling.
    static StoredSession::UnreadableTokenHandler handler;
    return handler;
}
} // namespace

void StoredSession::setUnreadableTokenHandler(UnreadableTokenHandler handler)
{
    unreadableTokenHandler() = std::move(handler);
}

QCoro::Task<std::optional<QString>> StoredSession::requestToken()
{
    std::optional<QString> token;
    try {
        token = co_await SecureStore::read(StoreKey::authToken);
    } catch (SecureStoreError& error) {
        if (unreadableTokenHandler()) {
            unreadableTokenHandler()(error);
            // The error is caught by reference and rethrown with a bare throw, so the caller gets
            // the object that carries this mark. Without a handler it stays unmarked.
            error.markTold();
        }
        throw;
    }
    co_return token;
}
