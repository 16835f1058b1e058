#pragma once

#include "app/models/catalogue_item.h"
#include "app/models/tab.h"
#include "app/models/tab_import.h"
#include "platform/json.h"
#include "platform/load_state.h"
#include "services/api_service.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// The tabs ("comandas") the orders screens show, the filters of their last load, a search over them, the
// lookups that give names and prices to the bare ids of the back-end, and every operation on a tab.
// One instance for the whole application, held in the controller registry.
class TabsController : public QObject {
    Q_OBJECT

public:
    // The registered instance, registering a new one when none is held.
    static TabsController& instance();
    // The registered instance; throws std::logic_error when none is held.
    static TabsController& to();

    TabsController();

    const std::vector<Tab>& orders() const { return m_tabs; }
    // While the newest load of the list, or any changing operation, is on its way.
    bool isLoading() const { return m_loading; }
    const LoadState& listLoad() const { return m_load; }

    // Loads the tabs. With reuseLastIfNull a filter left out repeats the last one; without, it clears it.
    // Never fails to the caller: a failure shows the "Erro" snackbar and keeps the list. Of overlapping loads
    // only the one started last decides the list and its failure message.
    QCoro::Task<void> fetchTabs(TabsFilter filter = {}, bool reuseLastIfNull = false);
    const TabsFilter& lastFilters() const { return m_lastFilters; }

    QString setFilter(const QString& text);
    QString filter() const { return m_search; }
    // The loaded tabs matching the search text (all of them while it is empty), in list order: pointers into
    // orders(), good until the list changes. Not copies: a keystroke over 100,000 tabs copies none.
    std::vector<const Tab*> filteredTabs() const;

    // Fill the lookups while they are empty; failures leave them empty for the next call.
    QCoro::Task<void> ensureItemsIndex();
    QCoro::Task<void> ensureProfessionalsIndex();
    const QHash<qint64, CatalogueItem>& itemsIndex() const { return m_items; }
    const QHash<qint64, QString>& professionalsIndex() const { return m_professionals; }
    const QHash<qint64, QString>& customersIndex() const { return m_customers; }

    // A tab of a list reply (the "tab" member unwrapped), and a tab read alone. Throw JsonTypeError for an
    // element that is not an object, or an item list that is not a list.
    Tab mapListTab(const Json& element);
    Tab mapDetailTab(const Json& tab) const;

    // The changing operations: loading flag, the request, a reload with the last filters on success, the
    // "Erro" snackbar on failure.
    QCoro::Task<std::optional<Json>> createTab(std::optional<qint64> customerId, std::optional<QString> note,
        std::optional<qint64> professionalId, std::optional<std::vector<Json>> items);
    QCoro::Task<bool> addItemToTab(qint64 tabId, qint64 itemId, QString itemType, double price);
    // The same, giving the back-end's new tab item (its "id" is what later changes name); absent on failure.
    QCoro::Task<std::optional<Json>> addedTabItem(qint64 tabId, qint64 itemId, QString itemType, double price);
    QCoro::Task<bool> updateItemInTab(qint64 tabItemId, qint64 quantity);
    QCoro::Task<bool> removeItemFromTab(qint64 tabItemId);
    QCoro::Task<bool> cancelTab(Tab order, std::optional<QString> reason = std::nullopt);
    // The tab's customer, professional or note, as the dialogs that edit them send it: no flag, no reload and no
    // snackbar (each dialog tells its own way); a failure goes on up.
    static QCoro::Task<void> changeTab(qint64 tabId, TabChanges changes);

    // After a new tab: the open tabs of today. The professional and the search text stay when the list was
    // already on "OPEN"; otherwise both are cleared. The screens rebuild their filter controls from the last
    // filters and the search text when controlsReset tells them the new generation.
    QCoro::Task<void> showOpenTabsOfToday();
    quint64 controlGeneration() const { return m_controlGeneration; }

    // Reads the tab again and hands the mapped tab to the details presenter; on any failure the list's tab.
    QCoro::Task<Tab> openTabDetails(Tab order);
    using DetailsPresenter = std::function<void(const Tab&)>;
    void setDetailsPresenter(DetailsPresenter presenter) { m_showDetails = std::move(presenter); }
    // The presenter of every instance that has none of its own, installed at start-up by the tab details dialog.
    // Held by the class, so that installing it registers no instance.
    static void setDefaultDetailsPresenter(DetailsPresenter presenter);

    // The tab import of an order, as the sales counter takes it.
    TabImport importFor(const Tab& order) const;
    // Closes the open dialogs, queues the tab's import for the counter and replaces all routes by it.
    QCoro::Task<void> sendToCounter(Tab order);

Q_SIGNALS:
    void tabsChanged();
    void loadingChanged(bool loading);
    void filterChanged(const QString& text);
    void controlsReset(quint64 generation);

private:
    // A changing operation on its way holds the loading flag, whichever way it ends.
    class ChangeInFlight {
    public:
        explicit ChangeInFlight(TabsController* owner);
        ~ChangeInFlight();
        ChangeInFlight(const ChangeInFlight&) = delete;
        ChangeInFlight& operator=(const ChangeInFlight&) = delete;

    private:
        LifetimeGuard<TabsController> m_owner;
    };

    static DetailsPresenter& defaultDetailsPresenter();
    void refreshLoading();
    void showFailure(const QString& text) const;
    // Queues a lookup of the customer's name unless it is known or already asked; a few travel at a time, so a
    // page of thousands of unnamed customers neither floods the back-end nor holds every read connection.
    void askCustomerName(qint64 customerId);
    void sendQueuedNameLookups();
    QCoro::Task<void> fetchCustomerName(qint64 customerId);
    // Puts the customer names found since the last time on the tabs that lack them, in one pass.
    void applyCustomerNames();
    // The list reply, once the lookups that name its ids are filled.
    QCoro::Task<Json> tabsWithLookups(TabsFilter filter);
    // A changing operation: the loading flag, the request (true when it took), then the reload with the last
    // filters, or the "Erro" snackbar with the reply's message and the flag off. The request runs while this
    // waits, so it may hold references to its caller's frame.
    QCoro::Task<bool> runTabChange(std::function<QCoro::Task<bool>()> request);

    std::vector<Tab> m_tabs;
    // Of m_tabs; made again on the next search once names were put on the tabs.
    mutable TabSearchIndex m_searchIndex;
    mutable bool m_searchIndexStale = false;
    LoadState m_load {LoadState::Phase::Shown};
    int m_changes = 0;
    bool m_loading = false;
    QString m_search;
    QHash<qint64, CatalogueItem> m_items;
    QHash<qint64, QString> m_professionals;
    QHash<qint64, QString> m_customers;
    bool m_namesPending = false;
    std::deque<qint64> m_namesQueued;
    QSet<qint64> m_namesAsked; // queued or on their way
    int m_namesInFlight = 0;
    TabsFilter m_lastFilters;
    quint64 m_controlGeneration = 0;
    DetailsPresenter m_showDetails;
};
