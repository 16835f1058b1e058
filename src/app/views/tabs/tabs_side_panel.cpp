/*
 * Shows a new tabs page as a side panel and suspends until it closes; the sales counter opens it
 * through the same function.
 */
#include "app/views/tabs/tabs_side_panel.h"

#include "app/controllers/sales_counter.h"
#include "app/views/tabs/tabs_page.h"
#include "platform/ui/navigator.h"

#include <QWidget>

namespace {
constexpr double tabsPanelWidth = 0.6;
} // namespace

QCoro::Task<void> TabsSidePanel::show()
{
    QWidget* page = new TabsPage;
    // Child widgets paint no background by default.
    page->setAutoFillBackground(true);
    OverlayLayer* panel = Navigator::instance().showSidePanel(page, tabsPanelWidth);
    co_await Navigator::closedResult(panel);
}

void TabsSidePanel::installPresenter() { SalesCounter::setTabsPanelOpener(&TabsSidePanel::show); }
