#include "app/routes/pages.h"

#include "app/views/forget_password_page.h"
#include "app/views/home_page.h"
#include "app/views/login_page.h"

QWidget* Pages::login() { return new LoginPage; }

QWidget* Pages::home(int index) { return new HomePage(index); }

QWidget* Pages::forgetPassword() { return new ForgetPasswordPage; }
