/*
 * Fills a presenter with two callbacks and hands it to the sales counter; the vectors that reach
 * the position callback are moved on into the dialog, not copied again.
 */
#include "app/views/cashier/cashier_screens.h"

#include "app/controllers/sales_counter.h"
#include "app/views/cashier/cashier_position_dialog.h"
#include "app/views/cashier/open_cashier_dialog.h"

#include <utility>

void CashierScreens::installPresenter()
{
    SalesCounter::CashierPresenter presenter;
    presenter.openCashier = [] { OpenCashierDialog::show(); };
    presenter.showPosition = [](std::vector<CashierPosition> position, std::vector<CashierCheck> check) {
        CashierPositionDialog::show(std::move(position), std::move(check));
    };
    SalesCounter::setCashierPresenter(std::move(presenter));
}
