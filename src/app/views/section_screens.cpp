#include "app/views/home_sections.h"

#include "app/views/appointments/schedule_screen.h"
#include "app/views/customer/customer_show.h"
#include "app/views/finance/cashiers_page.h"
#include "app/views/finance/entries_page.h"
#include "app/views/finance/items_report.h"
#include "app/views/finance/sales_report.h"
#include "app/views/orders/orders_page.h"
#include "app/views/sales/sales_page_view.h"
#include "app/views/sales/sales_show.h"
#include "app/views/stock/mymaterials.h"
#include "app/views/stock/products.h"

// Each feature that fills a section adds its include and one line here.
// Section 0 is the sales counter. A section without a line shows its placeholder.
void HomeSections::plugScreens()
{
    plug(0, [] { return new SalesPageView; });
    plug(1, [] { return new SalesShow; });
    plug(2, [] { return new CustomerShow; });
    plug(3, [] { return new ScheduleScreen; });
    plug(4, [] { return new Entry; });
    plug(5, [] { return new Cashiers; });
    plug(6, [] { return new Mymaterials; });
    plug(7, [] { return new Products; });
    plug(8, [] { return new Sales; });
    plug(9, [] { return new Item; });
    plug(10, [] { return new OrdersPage; });
}
