#include "app/helpers/access_rights.h"

#include "platform/local_store.h"
#include "services/store_keys.h"

#include <optional>

namespace {

struct AccessCache {
    std::optional<Json> accesses;
    bool listening = false;
    std::function<void()> stopListening;
};

AccessCache& cache()
{
    static AccessCache c;
    return c;
}

void ensureListening()
{
    AccessCache& c = cache();
    if (c.listening)
        return;
    c.listening = true;
    // A new "accesses" (sign-in, operator switch, unit change) takes effect at the next check.
    c.stopListening
        = LocalStore::instance().listen(StoreKey::accesses, &LocalStore::instance(), [] { cache().accesses.reset(); });
}

const Json& loadAccesses()
{
    static const Json none = Json::object();
    AccessCache& c = cache();
    if (c.accesses)
        return *c.accesses;
    const std::optional<Json> stored = LocalStore::instance().get(StoreKey::accesses);
    if (!stored || !stored->is_object())
        return none; // nothing cached: the next check reads the store again
    c.accesses = *stored;
    return *c.accesses;
}

} // namespace

bool AccessRights::hasAccess(const QString& right)
{
    ensureListening();
    const Json& accesses = loadAccesses();
    auto it = accesses.find(right.toStdString());
    return it != accesses.end() && it->is_boolean() && it->get<bool>();
}

std::function<void()> AccessRights::listen(QObject* context, std::function<void()> callback)
{
    // Listeners are called in the order they were added: each forgets the cached map itself, so none reads the
    // map that was just replaced.
    return LocalStore::instance().listen(StoreKey::accesses, context, [callback = std::move(callback)] {
        cache().accesses.reset();
        callback();
    });
}

void AccessRights::resetForTests()
{
    AccessCache& c = cache();
    if (c.stopListening)
        c.stopListening();
    c = AccessCache {};
}
