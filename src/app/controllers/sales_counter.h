#pragma once

#include "app/controllers/sales_counter_link.h"
#include "app/models/cashier_check.h"
#include "app/models/cashier_position.h"
#include "app/models/tab_import.h"
#include "platform/json.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class SalesCounterSession;

// The counter's class-level entry points; each may be called whether or not a counter is shown.
class SalesCounter {
public:
    SalesCounter() = delete;

    // Queues a tab import for the next counter, replacing an earlier one. The source tab becomes its tab:
    // stored when present, removed from the store when not, so an older tab is never closed by it.
    static void queueImport(TabImport import);
    // Adds a row to the shown counter's sale; nothing without one.
    static void addRow(Json row);
    // Empties the shown counter's sale and forgets the source tab; nothing without a counter.
    static void startNewSale();
    // The queued source tab, else the shown counter's, else the stored one (an integer or a numeric text).
    static std::optional<qint64> peekSourceTabId();
    // Forgets the source tab everywhere, with any import still queued for it.
    static void clearSourceTabId();

    // The register's dialogs the counter opens, installed at start-up by the cashier screens. A state whose
    // presenter leaves one empty uses these; with neither, nothing shows.
    struct CashierPresenter {
        std::function<void()> openCashier;
        std::function<void(std::vector<CashierPosition> position, std::vector<CashierCheck> check)> showPosition;
    };
    static void setCashierPresenter(CashierPresenter presenter);
    static const CashierPresenter& cashierPresenter();
    // The tabs side panel, installed at start-up by the tabs screens; the task completes when the panel closes.
    static void setTabsPanelOpener(std::function<QCoro::Task<void>()> opener);
    // Opens it and returns; nothing when none is installed.
    static void openTabsPanel();

    // For the counter screen.
    static void attach(SalesCounterLink* counter);
    static void detach(SalesCounterLink* counter);
    static SalesCounterLink* liveCounter();
    static bool hasPendingImport();
    // Hands the queued import to the shown counter. Call only once its register is known to be open: until
    // then the import and its source tab stay queued.
    static std::optional<TabImport> takeImport();
    // Puts a taken import back for the next counter (its items could not be read or checked), unless a newer
    // one is queued meanwhile.
    static void requeueImport(TabImport import);
    // The counter's sale now holds the rows of the import it took; any reset releases them.
    static void markImportHeld(SalesCounterLink* counter);
    static void releaseImport(SalesCounterLink* counter);
    // Whether the shown sale holds the rows of the import it took; only then may posting close the tab.
    static bool saleHoldsImport();
    // The tab a posted sale closes: the source tab while the sale holds its rows, else none.
    static std::optional<qint64> sourceTabToClose();

private:
    static SalesCounterSession& session();
    // Not in the session: the links are installed once, and the registry may be emptied meanwhile.
    static CashierPresenter& installedCashierPresenter();
    static std::function<QCoro::Task<void>()>& installedTabsPanelOpener();
};
