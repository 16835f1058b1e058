#pragma once

#include <QLoggingCategory>

#include <exception>

// The app's diagnostic lines ("brisanel"); QT_LOGGING_RULES can silence or widen them.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace Log {
// One warning line for a failure that the caller swallows and goes on from: what was being done, the
// exception's type and its text. Exceptions here never carry a token or a password, only what went wrong.
void caught(const char* doing, std::exception_ptr error = std::current_exception());
} // namespace Log
