#include "app/views/orders/orders_side_panel.h"

#include "app/views/home/home_sections.h"
#include "platform/ui/navigator.h"

#include <QWidget>

namespace {
constexpr int ordersSection = 10;
constexpr double ordersPanelWidth = 0.6;
} // namespace

QCoro::Task<void> showOrdersOffcanvas()
{
    QWidget* page = HomeSections::build(ordersSection);
    page->setAutoFillBackground(true);
    OverlayLayer* panel = Navigator::instance().showSidePanel(page, ordersPanelWidth);
    co_await Navigator::closedResult(panel);
}
