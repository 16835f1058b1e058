/*
 * Keeps the hand-over of a tab import to the sale screen in one shared session, so an import can
 * be queued before a counter is attached. An import moves from queued to taken, and taking it
 * records the live counter as its holder. The source tab id is tracked separately and outlives the
 * hand-over. It is offered for closing only while the holder is still the live counter.
 */
#include "app/controllers/sales_counter.h"

#include "app/controllers/sales_counter_session.h"
#include "platform/async.h"
#include "platform/controller_registry.h"
#include "platform/local_store.h"
#include "services/store_keys.h"

namespace {

// Text must parse in full as a base 10 number: "42" gives 42, while "42a" or an empty text gives
// none, as does any other JSON type.
std::optional<qint64> storedTabId()
{
    const std::optional<Json> stored = LocalStore::instance().get(QString(StoreKey::salesSourceTabId));
    if (!stored)
        return std::nullopt;
    if (stored->is_number_integer())
        return json::int64Of(*stored);
    if (stored->is_string()) {
        bool ok = false;
        const qint64 id = QString::fromStdString(stored->get<std::string>()).toLongLong(&ok, 10);
        if (ok)
            return id;
    }
    return std::nullopt;
}

} // namespace

SalesCounterSession& SalesCounter::session()
{
    ControllerRegistry& registry = ControllerRegistry::instance();
    if (auto* held = registry.find<SalesCounterSession>())
        return *held;
    return registry.put(std::make_unique<SalesCounterSession>());
}

SalesCounter::CashierPresenter& SalesCounter::installedCashierPresenter()
{
    // Built on first use, so a presenter can be installed at any point of start-up.
    static CashierPresenter installed;
    return installed;
}

std::function<QCoro::Task<void>()>& SalesCounter::installedTabsPanelOpener()
{
    static std::function<QCoro::Task<void>()> installed;
    return installed;
}

void SalesCounter::setCashierPresenter(CashierPresenter presenter)
{
    installedCashierPresenter() = std::move(presenter);
}

const SalesCounter::CashierPresenter& SalesCounter::cashierPresenter() { return installedCashierPresenter(); }

void SalesCounter::setTabsPanelOpener(std::function<QCoro::Task<void>()> opener)
{
    installedTabsPanelOpener() = std::move(opener);
}

void SalesCounter::openTabsPanel()
{
    if (const auto& open = installedTabsPanelOpener())
        spawn(open());
}

void SalesCounter::queueImport(TabImport import)
{
    SalesCounterSession& s = session();
    // Copied first because import is moved from on the next line.
    const std::optional<qint64> tabId = import.tabId;
    s.pendingImport = std::move(import);
    s.sourceTabId = tabId;
    // A new import is not in any sale yet.
    s.importHolder = nullptr;
    if (tabId)
        LocalStore::instance().set(QString(StoreKey::salesSourceTabId), *tabId);
    else
        LocalStore::instance().remove(QString(StoreKey::salesSourceTabId));
}

void SalesCounter::addRow(Json row)
{
    if (SalesCounterLink* counter = liveCounter())
        counter->addRow(std::move(row));
}

void SalesCounter::startNewSale()
{
    SalesCounterLink* counter = liveCounter();
    if (!counter)
        return;
    counter->resetSale();
    // This also drops an import that is still queued.
    clearSourceTabId();
}

std::optional<qint64> SalesCounter::peekSourceTabId()
{
    SalesCounterSession& s = session();
    if (s.sourceTabId)
        return s.sourceTabId;
    if (s.live) {
        if (auto id = s.live->tabId())
            return id;
    }
    return storedTabId();
}

void SalesCounter::clearSourceTabId()
{
    SalesCounterSession& s = session();
    s.sourceTabId.reset();
    s.pendingImport.reset();
    s.importHolder = nullptr;
    // peekSourceTabId falls back from the session to the counter and then to the store, so an id
    // left in any of them would resurface.
    if (s.live)
        s.live->forgetSourceTab();
    LocalStore::instance().remove(QString(StoreKey::salesSourceTabId));
}

void SalesCounter::attach(SalesCounterLink* counter) { session().live = counter; }

void SalesCounter::detach(SalesCounterLink* counter)
{
    SalesCounterSession& s = session();
    // A screen already replaced by a newer one leaves the newer one alone.
    if (s.live == counter)
        s.live = nullptr;
}

SalesCounterLink* SalesCounter::liveCounter() { return session().live.data(); }

bool SalesCounter::hasPendingImport() { return session().pendingImport.has_value(); }

std::optional<TabImport> SalesCounter::takeImport()
{
    SalesCounterSession& s = session();
    if (!s.pendingImport || !s.live)
        return std::nullopt;
    // The exchange empties the optional. A plain move would leave it engaged, and hasPendingImport
    // would still answer true.
    std::optional<TabImport> taken = std::exchange(s.pendingImport, std::nullopt);
    s.importHolder = s.live;
    return taken;
}

void SalesCounter::requeueImport(TabImport import)
{
    SalesCounterSession& s = session();
    if (s.pendingImport)
        return;
    // The source tab id stays, but with no holder sourceTabToClose yields none.
    s.importHolder = nullptr;
    s.pendingImport = std::move(import);
}

void SalesCounter::markImportHeld(SalesCounterLink* counter)
{
    SalesCounterSession& s = session();
    if (counter && s.live == counter)
        s.importHolder = counter;
}

void SalesCounter::releaseImport(SalesCounterLink* counter)
{
    SalesCounterSession& s = session();
    // A late release from a replaced counter must not undo the hold of the current one.
    if (s.importHolder == counter)
        s.importHolder = nullptr;
}

bool SalesCounter::saleHoldsImport()
{
    const SalesCounterSession& s = session();
    // The null test matters: with no holder and no counter, both sides would compare equal.
    return s.importHolder && s.importHolder == s.live;
}

// With tab 7 imported and held this gives 7; after releaseImport it gives none, though
// peekSourceTabId may still return 7.
std::optional<qint64> SalesCounter::sourceTabToClose() { return saleHoldsImport() ? peekSourceTabId() : std::nullopt; }
