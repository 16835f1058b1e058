/*
 * Loads the list of tabs under a filter, turns the JSON into Tab values and runs the changes made
 * to them. A load fetches the reply, fills the item and professional lookups, maps the tabs with
 * them and then replaces the list and its search index together. Missing customer names are looked
 * up afterwards and put on the list in batches. Changes made through runTabChange, and
 * cancellations, end with a reload under the last filters. Nearly every method waits on the
 * network, so each checks after a wait that the controller still exists before touching its
 * members.
 */
#include "app/controllers/tabs_controller.h"

#include "app/controllers/sales_counter.h"
#include "app/helpers/item_rules.h"
#include "app/helpers/route_names.h"
#include "app/models/date_read.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/controller_registry.h"
#include "platform/format.h"
#include "platform/freed_heap.h"
#include "platform/log.h"
#include "platform/off_thread.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"
#include "services/write_outcome.h"

#include <QSet>
#include <QTimer>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// The text form of a member; none when missing or null.
std::optional<QString> tabText(const Json& object, const char* key) { return json::optAnyText(object, key); }

// The whole text must be an integer: "12" gives 12, "12.0" gives none. The "-" that mapTabObject
// sets for a missing id also gives none, so cancelTab and openTabDetails send no request for such
// a tab.
std::optional<qint64> tabIntegerOfText(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// An integer as it is; anything else through its text form ("12" gives 12, 12.0 and "12.0" give none).
std::optional<qint64> tabInteger(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    if (!value)
        return std::nullopt;
    // The JSON library parses non-negative integers as unsigned, so a plain 12 goes through the
    // text path below. A value beyond the qint64 range then fails to convert and gives none, where
    // a direct get would wrap.
    if (value->is_number_integer() && !value->is_number_unsigned())
        return value->get<qint64>();
    return tabIntegerOfText(json::textForm(*value));
}

std::optional<double> tabReal(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_number()) {
        const double real = value->get<double>();
        // NaN and infinity count as absent, so mapTabItem can fall back to the catalogue price
        // instead of carrying them into totals.
        return std::isfinite(real) ? std::optional<double>(real) : std::nullopt;
    }
    return json::parseDecimal(json::textForm(*value));
}

// A number cut toward zero; else its text as a decimal integer; 1 when absent or unreadable.
qint64 tabQuantity(const Json& item)
{
    const Json* value = json::find(item, "quantity");
    if (!value)
        return 1;
    if (value->is_number_integer() && !value->is_number_unsigned())
        return value->get<qint64>();
    if (value->is_number()) {
        // 2.9 becomes 2 and -2.9 becomes -2. The limit of 9.2e18 lies just under the qint64
        // maximum of about 9.22e18, so the cast below stays in range.
        const double real = std::trunc(value->get<double>());
        // Beyond what a count can hold is no quantity anyone entered.
        if (!std::isfinite(real) || std::fabs(real) >= 9.2e18)
            return 1;
        return qint64(real);
    }
    return tabIntegerOfText(json::textForm(*value)).value_or(1);
}

bool tabNonEmpty(const std::optional<QString>& text) { return text && !text->isEmpty(); }

std::optional<double> tabCatalogPrice(const CatalogueItem& item)
{
    return item.amount ? Format::readPrice(*item.amount) : std::nullopt;
}

// Null when the tab has neither member, which maps to a tab without lines. A member that is not a
// list throws, and mapListTabs does not catch it, so one malformed tab ends the reading of the
// whole list.
const Json* tabItemList(const Json& tab)
{
    const Json* items = json::find(tab, "tab_items");
    if (!items)
        items = json::find(tab, "tab_items_attributes");
    if (items && !items->is_array())
        throw JsonTypeError("comanda: \"tab_items\" deveria ser uma lista");
    return items;
}

// List turns the status to upper case and names a nameless line "Item #7". Detail keeps the status
// as sent and builds the name from the item type, also when the name sent is empty.
enum class TabMapper { List, Detail };

} // namespace

// The tabs of a list reply as the list shows them, and the customers whose names they lack.
namespace tabs_controller_detail {
// The index answers with positions in orders, so both must be taken over together and orders must
// not be reordered without a rebuild.
struct ListTabs {
    std::vector<Tab> orders;
    std::vector<qint64> unnamedCustomers;
    TabSearchIndex searchIndex; // of orders
};
} // namespace tabs_controller_detail
using tabs_controller_detail::ListTabs;

namespace {
// A list of up to this many tabs costs less mapped on the spot than handed to a worker.
constexpr size_t tabsReadOnTheSpot = 500;
// How long customer names found for unnamed tabs wait to be put on the list together.
constexpr int namesAppliedEvery = 50;
// Name lookups on their way at once: fewer than the reads' connections to the back-end, so a reload still gets one.
constexpr int namesInFlightAtMost = 4;

ListTabs mapListTabs(const Json& tabs, const QHash<qint64, CatalogueItem>& items,
    const QHash<qint64, QString>& professionals, const QHash<qint64, QString>& customers);
QCoro::Task<ListTabs> readListTabs(Json tabs, QHash<qint64, CatalogueItem> items, QHash<qint64, QString> professionals,
    QHash<qint64, QString> customers);
} // namespace

TabsController& TabsController::instance()
{
    ControllerRegistry& registry = ControllerRegistry::instance();
    if (auto* held = registry.find<TabsController>())
        return *held;
    return registry.put(std::make_unique<TabsController>());
}

// Shared by all controllers and empty until one is set. Being a local static, it is built on first
// use, whatever the order in which other statics start.
TabsController::DetailsPresenter& TabsController::defaultDetailsPresenter()
{
    static DetailsPresenter installed;
    return installed;
}

void TabsController::setDefaultDetailsPresenter(DetailsPresenter presenter)
{
    defaultDetailsPresenter() = std::move(presenter);
}

// Unlike instance(), this never registers a controller: calling it before one is registered
// throws.
TabsController& TabsController::to()
{
    auto* held = ControllerRegistry::instance().find<TabsController>();
    if (!held)
        throw std::logic_error("TabsController não está registrado");
    return *held;
}

TabsController::TabsController() { connect(&m_load, &LoadState::phaseChanged, this, &TabsController::refreshLoading); }

// Counts a change for as long as the object lives. Kept as a local of a coroutine, it is released
// on every way out, exceptions included. Two overlapping changes bring the count to 2, and loading
// ends only when both are done.
TabsController::ChangeInFlight::ChangeInFlight(TabsController* owner)
    : m_owner(owner)
{
    ++owner->m_changes;
    owner->refreshLoading();
}

TabsController::ChangeInFlight::~ChangeInFlight()
{
    // The coroutine holding this can outlive the controller, whose counter must then be left
    // alone.
    if (m_owner.gone())
        return;
    --m_owner->m_changes;
    m_owner->refreshLoading();
}

// Loading joins two sources, the list load and the changes in flight, and is signalled only when
// the joined value flips. A change still held while its reload runs therefore shows as one
// unbroken loading period.
void TabsController::refreshLoading()
{
    const bool loading = m_load.phase() == LoadState::Phase::Loading || m_changes > 0;
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged(loading);
}

void TabsController::showFailure(const QString& text) const
{
    Navigator::instance().showSnackbar(QStringLiteral("Erro"), text);
}

QString TabsController::setFilter(const QString& text)
{
    if (m_search != text) {
        m_search = text;
        Q_EMIT filterChanged(text);
    }
    return m_search;
}

// The pointers lead into m_tabs, so they hold only until the next load replaces the list; do not
// keep them across a wait or a tabsChanged. An empty search skips the index, and a stale index is
// rebuilt here, on the first search that needs it.
std::vector<const Tab*> TabsController::filteredTabs() const
{
    std::vector<const Tab*> matching;
    if (m_search.isEmpty()) {
        matching.reserve(m_tabs.size());
        for (const Tab& order : m_tabs)
            matching.push_back(&order);
        return matching;
    }
    if (m_searchIndexStale) {
        m_searchIndex.rebuild(m_tabs);
        m_searchIndexStale = false;
    }
    // The tabs were folded when they were mapped or renamed; only the typed text is folded here.
    const std::vector<size_t> found = m_searchIndex.matching(m_tabs, TabSearchNeedle(m_search));
    matching.reserve(found.size());
    for (size_t i : found)
        matching.push_back(&m_tabs[i]);
    return matching;
}

QCoro::Task<void> TabsController::fetchTabs(TabsFilter filter, bool reuseLastIfNull)
{
    // Taken before the first wait, so that of two overlapping loads the later call holds the
    // newest ticket, whichever reply arrives first.
    const LoadState::Ticket ticket = m_load.begin();
    LifetimeGuard self {this};
    // Fills only the fields the caller left unset. After a load for status OPEN and professional
    // 7, fetchTabs({}, true) asks for both again, while fetchTabs({}, false) asks without them and
    // stores the empty filter as the last one. With reuse on, a field can be replaced but not
    // cleared.
    if (reuseLastIfNull) {
        if (!filter.status)
            filter.status = m_lastFilters.status;
        if (!filter.startDate)
            filter.startDate = m_lastFilters.startDate;
        if (!filter.endDate)
            filter.endDate = m_lastFilters.endDate;
        if (!filter.professionalId)
            filter.professionalId = m_lastFilters.professionalId;
    }
    // Kept before asking, so a reload after a failed load still repeats them.
    m_lastFilters = filter;

    std::optional<QString> failure;
    ListTabs listed;
    try {
        std::optional<Json> tabs = co_await LoadState::answer(
            ticket, tabsWithLookups(std::move(filter)), "Comandas de um filtro já trocado");
        // No answer to show: the list and the failure message are left alone.
        if (!tabs)
            co_return;
        // 499 tabs are mapped right here, 500 go to the worker. On both paths the lookups are
        // already filled, because tabsWithLookups waits for them before it returns.
        if (json::requireArray(*tabs, "comandas").size() < tabsReadOnTheSpot)
            listed = mapListTabs(*tabs, m_items, m_professionals, m_customers);
        else
            listed = co_await readListTabs(std::move(*tabs), m_items, m_professionals, m_customers);
    } catch (const ApiError& e) {
        // Only noted here: the controller may be gone by now, so its members and the message wait
        // for the check below.
        failure = e.displayText();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (self.gone())
        co_return;
    // Read on a worker, the list may answer a request that is no longer the newest.
    if (!failure && !ticket.isNewest())
        co_return;
    if (failure) {
        // A reply that could not be read fails here; one that never came is failed already.
        m_load.fail(ticket);
        showFailure(*failure);
        co_return;
    }
    // The list replaced is freed on a worker: a long one would hold the GUI thread.
    if (m_tabs.size() >= tabsReadOnTheSpot)
        OffThread::queue([replaced = std::make_shared<std::vector<Tab>>(std::move(m_tabs))] {});
    // The list and its index are replaced with no wait in between, so a search never pairs old
    // positions with new tabs.
    m_tabs = std::move(listed.orders);
    m_searchIndex = std::move(listed.searchIndex);
    m_searchIndexStale = false;
    // The lookups still waiting were for the tabs just replaced.
    for (qint64 customerId : m_namesQueued)
        m_namesAsked.remove(customerId);
    // Queued ids were also taken out of m_namesAsked, or askCustomerName would skip them as
    // already asked and they would never be sent. Ids already on their way stay marked, so the new
    // list does not request them twice.
    m_namesQueued.clear();
    for (qint64 customerId : listed.unnamedCustomers)
        askCustomerName(customerId);
    // Announced before the load is marked as shown, so whoever reacts to the end of loading
    // already reads the new tabs.
    Q_EMIT tabsChanged();
    m_load.show(ticket);
}

// Fetches the tabs first and then the lookups their mapping needs. Only a failure of the tabs
// request reaches the caller; a failed lookup is logged and leaves prices or names to the
// fallbacks.
QCoro::Task<Json> TabsController::tabsWithLookups(TabsFilter filter)
{
    LifetimeGuard self {this};
    Json tabs = co_await ApiService::getTabs(std::move(filter));
    if (self.gone())
        co_return tabs;
    co_await ensureItemsIndex();
    if (self.gone())
        co_return tabs;
    co_await ensureProfessionalsIndex();
    co_return tabs;
}

// A non-empty index counts as loaded and is not asked for again. After a failure or an empty reply
// it stays empty, so the next caller asks once more. Items without an id are left out, since
// nothing could look them up.
QCoro::Task<void> TabsController::ensureItemsIndex()
{
    if (!m_items.isEmpty())
        co_return;
    LifetimeGuard self {this};
    try {
        const std::vector<CatalogueItem> items = co_await ApiService::getItems();
        if (self.gone())
            co_return;
        for (const CatalogueItem& item : items) {
            if (item.id)
                m_items.insert(*item.id, item);
        }
    } catch (...) {
        // Mapped without catalogue data; the next load asks again.
        Log::caught("Leitura do catálogo de itens para as comandas");
    }
}

// Works like ensureItemsIndex, with an empty index meaning not loaded. A professional without a
// name is stored as "Profissional #7", so the lookup still gives the tabs something to show.
QCoro::Task<void> TabsController::ensureProfessionalsIndex()
{
    if (!m_professionals.isEmpty())
        co_return;
    LifetimeGuard self {this};
    try {
        const std::vector<Professional> people = co_await ApiService::getProfessionals();
        if (self.gone())
            co_return;
        for (const Professional& person : people) {
            if (person.id)
                m_professionals.insert(
                    *person.id, person.name.value_or(QStringLiteral("Profissional #%1").arg(*person.id)));
        }
    } catch (...) {
        Log::caught("Leitura dos profissionais para as comandas");
    }
}

namespace {

TabItem mapTabItem(const Json& element, TabMapper mapper, const QHash<qint64, CatalogueItem>& items)
{
    const Json& item = json::requireObject(element, "item da comanda");
    TabItem line;
    // The line's own id, under either of two keys. The second is read only when "id" is absent; an
    // "id" that is no integer gives none.
    line.id = json::find(item, "id") ? tabInteger(item, "id") : tabInteger(item, "tab_item_id");
    line.itemId = tabInteger(item, "item_id");
    const QString idText = tabText(item, "item_id").value_or(QStringLiteral("?"));
    const Json* catalogItem = json::find(item, "item");
    const bool named = catalogItem && catalogItem->is_object() && json::find(*catalogItem, "name");
    if (mapper == TabMapper::List) {
        line.name = named ? json::textForm(catalogItem->at("name")) : QStringLiteral("Item #") + idText;
    } else {
        line.name = named ? json::textForm(catalogItem->at("name")) : QString();
        if (line.name.isEmpty())
            line.name = tabText(item, "item_type").value_or(QStringLiteral("Item")) + QStringLiteral(" #") + idText;
    }
    line.quantity = tabQuantity(item);
    line.price = tabReal(item, "price");
    // A price on the line wins, even 0.0. The catalogue is asked only when the line has none, and
    // if it has no readable price either, the price stays absent for importFor to deal with.
    if (!line.price && line.itemId) {
        auto it = items.constFind(*line.itemId);
        if (it != items.constEnd())
            line.price = tabCatalogPrice(*it);
    }
    line.itemType = tabText(item, "item_type");
    return line;
}

// Works only on its arguments and no controller state, which lets readListTabs run it on a worker.
// Missing members get defaults such as "-" for the id and 0.0 for the total, so an incomplete tab
// is still listed.
Tab mapTabObject(const Json& tab, TabMapper mapper, const QHash<qint64, CatalogueItem>& items,
    const QHash<qint64, QString>& professionals, const QHash<qint64, QString>& customers)
{
    Tab order;
    order.id = tabText(tab, "id").value_or(QStringLiteral("-"));
    order.dailyNumber = tabText(tab, "daily_number").value_or(QStringLiteral("-"));
    order.note = tabText(tab, "note").value_or(QString());
    order.status = tabText(tab, "status").value_or(QString());
    if (mapper == TabMapper::List)
        order.status = order.status.toUpper();
    order.total = tabReal(tab, "total").value_or(0.0);
    const std::optional<QString> updated = tabText(tab, "updated_at");
    const std::optional<QDateTime> parsed = updated ? dates::parseIso(*updated) : std::nullopt;
    // A missing or unreadable date becomes the current time, so updatedAt is always set but does
    // not prove that the server sent one.
    order.updatedAt = parsed ? *parsed : QDateTime::currentDateTime();
    order.customerId = tabInteger(tab, "customer_id");
    order.professionalId = tabInteger(tab, "professional_id");
    order.saleId = tabInteger(tab, "sale_id");

    order.customerName = tabText(tab, "customer_name");
    // An empty name counts as missing. With a customer id it is replaced by the known name, or by
    // none, which marks the tab for a lookup in mapListTabs.
    if (!tabNonEmpty(order.customerName) && order.customerId) {
        auto it = customers.constFind(*order.customerId);
        order.customerName = it != customers.constEnd() ? std::optional<QString>(*it) : std::nullopt;
    }
    order.professionalName = tabText(tab, "professional_name");
    if (!tabNonEmpty(order.professionalName) && order.professionalId) {
        auto it = professionals.constFind(*order.professionalId);
        order.professionalName = it != professionals.constEnd() ? std::optional<QString>(*it) : std::nullopt;
    }
    if (const Json* lines = tabItemList(tab)) {
        order.items.reserve(lines->size());
        for (const Json& line : *lines)
            order.items.push_back(mapTabItem(line, mapper, items));
    }
    // Must come after the names and lines are set, because the search works on the text folded
    // here. applyCustomerNames folds again for the same reason.
    order.foldSearchText();
    return order;
}

// Accepts a tab either bare or wrapped, as in {"tab": {...}}. If "tab" is not an object, the outer
// object is read as the tab.
Tab mapListElement(const Json& element, const QHash<qint64, CatalogueItem>& items,
    const QHash<qint64, QString>& professionals, const QHash<qint64, QString>& customers)
{
    const Json& object = json::requireObject(element, "comanda");
    const Json* inner = json::find(object, "tab");
    const Json& tab = inner && inner->is_object() ? *inner : object;
    return mapTabObject(tab, TabMapper::List, items, professionals, customers);
}

// The tabs of a list reply, the customers whose names are still to be looked up, and the tabs' search index.
ListTabs mapListTabs(const Json& tabs, const QHash<qint64, CatalogueItem>& items,
    const QHash<qint64, QString>& professionals, const QHash<qint64, QString>& customers)
{
    ListTabs out;
    out.orders.reserve(tabs.size());
    QSet<qint64> asked;
    for (const Json& element : tabs) {
        out.orders.push_back(mapListElement(element, items, professionals, customers));
        const Tab& order = out.orders.back();
        // One lookup a customer, however many of its tabs lack the name.
        if (!tabNonEmpty(order.customerName) && order.customerId && !customers.contains(*order.customerId)
            && !asked.contains(*order.customerId)) {
            asked.insert(*order.customerId);
            out.unnamedCustomers.push_back(*order.customerId);
        }
    }
    out.searchIndex.rebuild(out.orders);
    return out;
}

// On a worker, over its own copies of the lookups (shared, not copied, until the GUI thread changes its own); the
// reply's JSON is freed there too.
QCoro::Task<ListTabs> readListTabs(Json tabs, QHash<qint64, CatalogueItem> items, QHash<qint64, QString> professionals,
    QHash<qint64, QString> customers)
{
    // The lookups are taken by value because the GUI thread may add entries to its own while the
    // worker reads these.
    return OffThread::run([tabs = std::move(tabs), items = std::move(items), professionals = std::move(professionals),
                              customers = std::move(customers)]() mutable {
        ListTabs out = mapListTabs(tabs, items, professionals, customers);
        // Emptied before giveBack is called, so the reply's memory is already free when that call
        // runs.
        tabs = Json();
        FreedHeap::giveBack();
        return out;
    });
}

} // namespace

// Starts the name lookup but does not wait for it. The name later reaches the tabs held in m_tabs,
// not the copy returned here.
Tab TabsController::mapListTab(const Json& element)
{
    Tab order = mapListElement(element, m_items, m_professionals, m_customers);
    if (!tabNonEmpty(order.customerName) && order.customerId)
        askCustomerName(*order.customerId);
    return order;
}

Tab TabsController::mapDetailTab(const Json& tab) const
{
    return mapTabObject(json::requireObject(tab, "comanda"), TabMapper::Detail, m_items, m_professionals, m_customers);
}

// An id is in m_namesAsked from the moment it is queued until its reply is handled, so a customer
// shared by several tabs is requested once. Known names need no request.
void TabsController::askCustomerName(qint64 customerId)
{
    if (m_customers.contains(customerId) || m_namesAsked.contains(customerId))
        return;
    m_namesAsked.insert(customerId);
    m_namesQueued.push_back(customerId);
    sendQueuedNameLookups();
}

// With ten ids waiting, four are sent and six stay queued; each finished lookup calls this again
// and starts the next. The id is removed and the count raised before spawn, because the coroutine
// starts running inside that call.
void TabsController::sendQueuedNameLookups()
{
    while (m_namesInFlight < namesInFlightAtMost && !m_namesQueued.empty()) {
        const qint64 customerId = m_namesQueued.front();
        m_namesQueued.pop_front();
        ++m_namesInFlight;
        spawn(fetchCustomerName(customerId));
    }
}

QCoro::Task<void> TabsController::fetchCustomerName(qint64 customerId)
{
    LifetimeGuard self {this};
    std::optional<QString> name;
    try {
        const Json customer = co_await ApiService::getCustomerById(customerId);
        name = customer.is_object() ? tabText(customer, "name") : std::nullopt;
    } catch (...) {
        Log::caught("Leitura do nome do cliente da comanda");
    }
    if (self.gone())
        co_return;
    // Done after failures too: otherwise four failed lookups would use up every slot and the queue
    // would stand still.
    --m_namesInFlight;
    // Not kept as asked: a failure, or a customer without a name, is asked again at the next load.
    m_namesAsked.remove(customerId);
    sendQueuedNameLookups();
    if (!tabNonEmpty(name))
        co_return;
    m_customers.insert(customerId, *name);
    // A list of many unnamed customers gets its names one reply at a time: they are put on the tabs together, or
    // each reply would go over the whole list and rebuild the page.
    if (m_namesPending)
        co_return;
    // The first name starts the 50 ms wait and names arriving during it join the same batch. The
    // timer is bound to this controller and does not fire once it is destroyed.
    m_namesPending = true;
    QTimer::singleShot(namesAppliedEvery, this, &TabsController::applyCustomerNames);
}

void TabsController::applyCustomerNames()
{
    // Cleared first, so a name that arrives after this pass starts a new wait.
    m_namesPending = false;
    bool named = false;
    for (Tab& order : m_tabs) {
        if (tabNonEmpty(order.customerName) || !order.customerId)
            continue;
        const auto found = m_customers.constFind(*order.customerId);
        if (found != m_customers.constEnd() && !found->isEmpty()) {
            order.customerName = *found;
            order.foldSearchText();
            named = true;
        }
    }
    if (!named)
        return;
    // Made again only for a search: while names come in one batch after another, most often nobody is searching.
    m_searchIndexStale = true;
    Q_EMIT tabsChanged();
}

// Runs a write and, when it succeeds, reloads the list under the last filters. Only ApiError is
// handled; any other exception passes to the caller. The result speaks for the write alone: true
// is returned even if the reload fails, since fetchTabs reports its own failure.
QCoro::Task<bool> TabsController::runTabChange(std::function<QCoro::Task<bool>()> request)
{
    LifetimeGuard self {this};
    // Held until the reload below has finished, so loading covers the write and the new list
    // together.
    const ChangeInFlight change(this);
    QString failure;
    bool ok = false;
    bool unknown = false;
    try {
        ok = co_await request();
    } catch (const ApiError& e) {
        failure = e.displayText();
        unknown = WriteOutcome::unknown(e);
    }
    if (self.gone())
        co_return ok;
    if (!ok && unknown) {
        // It may have been stored: the list read again shows whether it was, before the operator repeats it.
        Navigator::instance().showSnackbar(QStringLiteral("Não confirmado"),
            QStringLiteral("Não foi possível confirmar a alteração da comanda: o servidor não confirmou o resultado. "
                           "Confira a lista de comandas antes de repeti-la."));
        co_await fetchTabs({}, true);
        co_return false;
    }
    if (!ok) {
        showFailure(failure);
        co_return false;
    }
    co_await fetchTabs({}, true);
    co_return true;
}

// Each request is held in a named std::function: a lambda temporary kept across the wait would sit in the
// coroutine frame and trip -Wsubobject-linkage in the unity build.
QCoro::Task<std::optional<Json>> TabsController::createTab(std::optional<qint64> customerId,
    std::optional<QString> note, std::optional<qint64> professionalId, std::optional<std::vector<Json>> items)
{
    std::optional<Json> created;
    // Capturing by reference works because this coroutine waits for runTabChange, which keeps the
    // captured variables alive. The arguments are moved out in the call, so the request can run
    // only once.
    const std::function<QCoro::Task<bool>()> request = [&]() -> QCoro::Task<bool> {
        created = co_await ApiService::createTab(customerId, std::move(note), professionalId, std::move(items));
        co_return created.has_value();
    };
    co_await runTabChange(request);
    co_return created;
}

QCoro::Task<bool> TabsController::addItemToTab(qint64 tabId, qint64 itemId, QString itemType, double price)
{
    const std::optional<Json> added = co_await addedTabItem(tabId, itemId, std::move(itemType), price);
    co_return added.has_value();
}

// Hands back the server's reply for the new line, for callers that need more than addItemToTab's
// yes or no. It is empty when the request failed.
QCoro::Task<std::optional<Json>> TabsController::addedTabItem(
    qint64 tabId, qint64 itemId, QString itemType, double price)
{
    std::optional<Json> added;
    const std::function<QCoro::Task<bool>()> request = [&]() -> QCoro::Task<bool> {
        added = co_await ApiService::addTabItem(tabId, itemId, std::move(itemType), price);
        co_return added.has_value();
    };
    co_await runTabChange(request);
    co_return added;
}

// Sends the change and nothing more: no loading state, message or reload, and exceptions go to the
// caller, who has to deal with them.
QCoro::Task<void> TabsController::changeTab(qint64 tabId, TabChanges changes)
{
    co_await ApiService::updateTab(tabId, std::move(changes));
}

QCoro::Task<bool> TabsController::updateItemInTab(qint64 tabItemId, qint64 quantity)
{
    const std::function<QCoro::Task<bool>()> request = [tabItemId, quantity]() -> QCoro::Task<bool> {
        // The call gives no result to test, so returning without an exception counts as success.
        co_await ApiService::updateTabItem(tabItemId, quantity);
        co_return true;
    };
    co_return co_await runTabChange(request);
}

QCoro::Task<bool> TabsController::removeItemFromTab(qint64 tabItemId)
{
    const std::function<QCoro::Task<bool>()> request
        = [tabItemId]() -> QCoro::Task<bool> { co_return co_await ApiService::removeTabItem(tabItemId); };
    co_return co_await runTabChange(request);
}

// An id that is not a number gives false at once, without a request or a message. The confirmation
// appears only after the reload, when the list has been asked for again.
QCoro::Task<bool> TabsController::cancelTab(Tab order, std::optional<QString> reason)
{
    LifetimeGuard self {this};
    const ChangeInFlight change(this);
    const std::optional<qint64> tabId = tabIntegerOfText(order.id);
    if (!tabId)
        co_return false;
    QString failure;
    bool ok = false;
    try {
        ok = co_await ApiService::cancelTab(*tabId, std::move(reason));
    } catch (const ApiError& e) {
        failure = e.displayText();
    }
    if (self.gone())
        co_return ok;
    if (!ok) {
        showFailure(failure);
        co_return false;
    }
    co_await fetchTabs({}, true);
    if (self.gone())
        co_return true;
    SnackbarStyle style;
    style.position = SnackbarStyle::Position::Top;
    style.color = Theme::grey200;
    style.textColor = Qt::black;
    Navigator::instance().showSnackbar(QStringLiteral("Cancelado com sucesso!"), QString(), style);
    co_return true;
}

QCoro::Task<void> TabsController::showOpenTabsOfToday()
{
    const QString open = QStringLiteral("OPEN");
    const QDateTime today(Clock::now().date(), QTime(0, 0));
    TabsFilter filter;
    filter.status = open;
    filter.startDate = today;
    filter.endDate = today;
    // Has to be read before fetchTabs overwrites the last filters. If the list was already showing
    // open tabs, the chosen professional and the search text stay; coming from another status,
    // both are dropped.
    if (m_lastFilters.status == open)
        filter.professionalId = m_lastFilters.professionalId;
    else
        setFilter(QString());
    // The load stores its filters before its first wait, so the controls rebuilt here already read them.
    QCoro::Task<void> load = fetchTabs(std::move(filter));
    ++m_controlGeneration;
    Q_EMIT controlsReset(m_controlGeneration);
    co_await std::move(load);
}

// Shows the tab as the server has it now, or the list's copy when the id is no number or any step
// fails. The lookups are filled before the tab is requested, because mapDetailTab takes prices and
// professional names from them.
QCoro::Task<Tab> TabsController::openTabDetails(Tab order)
{
    LifetimeGuard self {this};
    Tab shown = order;
    if (const std::optional<qint64> tabId = tabIntegerOfText(order.id)) {
        try {
            co_await ensureItemsIndex();
            if (self.gone())
                co_return shown;
            co_await ensureProfessionalsIndex();
            if (self.gone())
                co_return shown;
            const Json reply = co_await ApiService::getTab(*tabId);
            if (self.gone())
                co_return shown;
            // The reply may be the tab itself or an object holding it under "tab".
            const Json* inner = reply.is_object() ? json::find(reply, "tab") : nullptr;
            shown = mapDetailTab(inner && inner->is_object() ? *inner : reply);
        } catch (...) {
            Log::caught("Leitura dos detalhes da comanda");
            shown = order; // the list's tab, without a message
        }
    }
    if (!self.gone()) {
        // The controller's own presenter goes before the shared default. With neither set nothing
        // is shown, but the caller still gets the tab.
        const DetailsPresenter& present = m_showDetails ? m_showDetails : defaultDetailsPresenter();
        if (present)
            present(shown);
    }
    co_return shown;
}

// Builds the counter's lines from the tab, filling gaps from the catalogue. It reads m_items as it
// stands and loads nothing, so ensureItemsIndex has to run first, as sendToCounter does.
TabImport TabsController::importFor(const Tab& order) const
{
    TabImport import;
    for (const TabItem& tabLine : order.items) {
        const CatalogueItem* catalog = nullptr;
        if (tabLine.itemId) {
            auto it = m_items.constFind(*tabLine.itemId);
            if (it != m_items.constEnd())
                catalog = &*it;
        }
        std::optional<double> price = tabLine.price;
        // Set only when the catalogue had to supply the price. It lets a line whose price is 0.0
        // because the text could not be read be told from one that really costs nothing.
        bool priceUnreadable = false;
        if (!price && catalog) {
            priceUnreadable = ItemRules::priceUnreadable(*catalog);
            price = tabCatalogPrice(*catalog);
        }
        TabImport::Line line;
        line.priceUnreadable = priceUnreadable;
        line.name = tabLine.name;
        line.quantity = tabLine.quantity;
        line.price = price.value_or(0.0);
        // The catalogue item's id if known, else the id of the tab line, else 0.
        line.id = tabLine.itemId.value_or(tabLine.id.value_or(0));
        QString type = tabLine.itemType.value_or(QString());
        // Only a missing type is replaced, by the catalogue's or else by "Product"; an empty one
        // is kept as sent.
        if (!tabLine.itemType)
            type = catalog && catalog->itemType ? *catalog->itemType : QStringLiteral("Product");
        line.type = type;
        line.point = 0;
        line.courtesy = catalog && catalog->courtesyId ? *catalog->courtesyId : 0;
        line.discountReason = QString();
        line.available = catalog && catalog->available ? *catalog->available : 0.0;
        if (catalog && catalog->items)
            line.items = *catalog->items;
        import.lines.push_back(std::move(line));
    }
    import.customerId = order.customerId;
    import.customerName = order.customerName;
    import.professionalId = order.professionalId;
    import.professionalName = order.professionalName;
    import.tabId = tabIntegerOfText(order.id);
    import.dailyNumber = order.dailyNumber;
    return import;
}

QCoro::Task<void> TabsController::sendToCounter(Tab order)
{
    LifetimeGuard self {this};
    Navigator& navigator = Navigator::instance();
    // Dialogs shown without a view (the tab details); the side panel goes with the routes below.
    for (qsizetype left = navigator.layers().size(); navigator.isDialogOpen() && left > 0; --left)
        navigator.closeDialog();
    co_await ensureItemsIndex();
    if (self.gone())
        co_return;
    // Queued before the routes are replaced, so the import is already waiting when the home page
    // opens.
    SalesCounter::queueImport(importFor(order));
    navigator.replaceAllNamed(Routes::home, 0);
}
