/*
 * Puts a new orders page in a side panel and finishes only once that panel has closed;
 * installPresenter registers this coroutine with SalesCounter as its opener for the panel.
 */
#include "app/views/orders/orders_side_panel.h"

#include "app/controllers/sales_counter.h"
#include "app/views/orders/orders_page.h"
#include "platform/ui/navigator.h"

#include <QWidget>

namespace {
constexpr double ordersPanelWidth = 0.6;
} // namespace

QCoro::Task<void> OrdersSidePanel::show()
{
    QWidget* page = new OrdersPage;
    page->setAutoFillBackground(true);
    OverlayLayer* panel = Navigator::instance().showSidePanel(page, ordersPanelWidth);
    co_await Navigator::closedResult(panel);
}

void OrdersSidePanel::installPresenter() { SalesCounter::setTabsPanelOpener(&OrdersSidePanel::show); }
