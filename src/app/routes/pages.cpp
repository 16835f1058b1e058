/*
 * Creates a new page on every call, giving its constructor the navigator's page parent; the home
 * index is passed on as given.
 */
#include "app/routes/pages.h"

#include "app/views/forget_password_page.h"
#include "app/views/home_page.h"
#include "app/views/login_page.h"
#include "platform/ui/navigator.h"

QWidget* Pages::login() { return new LoginPage(Navigator::instance().pageParent()); }

QWidget* Pages::home(int index) { return new HomePage(index, Navigator::instance().pageParent()); }

QWidget* Pages::forgetPassword() { return new ForgetPasswordPage(Navigator::instance().pageParent()); }
