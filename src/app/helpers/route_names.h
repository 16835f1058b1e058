#pragma once

#include <QString>

// The names of the routes of the app's route table (app_pages). Controllers and views navigate by these
// names through the navigator, so none of them needs to know the view a route builds.
namespace Routes {
// The login screen; the first route.
inline const QString login = QStringLiteral("/");
// The home page; the argument is the section index (0 when none is given).
inline const QString home = QStringLiteral("/home");
inline const QString forgotPassword = QStringLiteral("/forget-password");
} // namespace Routes
