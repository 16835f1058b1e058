#pragma once

class QWidget;

// Builders of the screens that several features navigate to; the navigator owns what they return.
namespace Pages {
QWidget* login();
// Section index 0 to 10; any other index shows the change-password view.
QWidget* home(int index);
QWidget* forgetPassword();
} // namespace Pages
