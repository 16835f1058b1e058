#include "app/views/home/home_sections.h"

#include "app/views/appointments/schedule_screen.h"
#include "app/views/customer/customers_screen.h"
#include "app/views/finance/cashiers_screen.h"
#include "app/views/finance/entries_screen.h"
#include "app/views/finance/items_by_professional_report.h"
#include "app/views/finance/sales_by_professional_report.h"
#include "app/views/sales/sales_counter_screen.h"
#include "app/views/sales/sales_list_screen.h"
#include "app/views/stock/products_screen.h"
#include "app/views/stock/supplies_screen.h"
#include "app/views/tabs/tabs_page.h"

// Each feature that fills a section adds its include and one line here.
// Section 0 is the sales counter. A section without a line shows its placeholder.
void HomeSections::plugScreens()
{
    plug(0, [] { return new SalesCounterScreen; });
    plug(1, [] { return new SalesListScreen; });
    plug(2, [] { return new CustomersScreen; });
    plug(3, [] { return new ScheduleScreen; });
    plug(4, [] { return new EntriesScreen; });
    plug(5, [] { return new CashiersScreen; });
    plug(6, [] { return new SuppliesScreen; });
    plug(7, [] { return new ProductsScreen; });
    plug(8, [] { return new SalesByProfessionalReport; });
    plug(9, [] { return new ItemsByProfessionalReport; });
    plug(10, [] { return new TabsPage; });
}
