/*
 * Pairs route names with lambdas that build a new page each time they are called, and installs the
 * presenters through which features open each other's screens. The home route reads its argument
 * as a section index; the login and password routes ignore theirs.
 */
#include "app/routes/app_pages.h"

#include "app/helpers/route_names.h"
#include "app/views/cashier/cashier_screens.h"
#include "app/views/customer/customer_form.h"
#include "app/views/home/home_page.h"
#include "app/views/login/forgot_password_page.h"
#include "app/views/login/login_page.h"
#include "app/views/sales/sale_details_dialog.h"
#include "app/views/tabs/tab_details_dialog.h"
#include "app/views/tabs/tabs_side_panel.h"

// An argument that holds no number, an empty QVariant included, makes toInt() give 0, so home then
// opens with index 0.
std::vector<Navigator::Route> AppPages::routes()
{
    // Pages are built in the navigator's page parent, so they are styled once.
    return {
        {Routes::login, [](const QVariant&) { return new LoginPage(Navigator::instance().pageParent()); }},
        {Routes::home,
            [](const QVariant& index) { return new HomePage(index.toInt(), Navigator::instance().pageParent()); }},
        {Routes::forgotPassword,
            [](const QVariant&) { return new ForgotPasswordPage(Navigator::instance().pageParent()); }},
    };
}

void AppPages::installScreenLinks()
{
    SaleDetailsDialog::installPresenter();
    CashierScreens::installPresenter();
    TabsSidePanel::installPresenter();
    CustomerForm::installAsPickerForm();
    TabDetailsDialog::installPresenter();
}
