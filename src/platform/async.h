#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

// Where errors nobody caught end up: the app installs the global error dialog here.
namespace UncaughtErrors {
using Handler = std::function<void(const QString& message, const QString& details)>;
void setHandler(Handler handler);
// Reports the exception in flight (call from a catch block) or the given pointer.
void report(std::exception_ptr error);
void report(const QString& message, const QString& details = QString());
// The text and the details of any exception, for presenting.
QString messageOf(std::exception_ptr error);
QString detailsOf(std::exception_ptr error);
// A failure whose own card is already up (a stored login the keychain will not give back): a screen that catches
// it shows nothing more, and the uncaught-error dialog does not open for it.
bool alreadyTold(std::exception_ptr error);
} // namespace UncaughtErrors

// Runs a task without waiting for it; anything it throws goes to the uncaught-error handler.
void spawn(QCoro::Task<void> task);

namespace detail {
template <typename T> QCoro::Task<void> discardResult(QCoro::Task<T> task) { co_await std::move(task); }
} // namespace detail

// The same for a task whose result nobody needs.
template <typename T> void spawn(QCoro::Task<T> task) { spawn(detail::discardResult(std::move(task))); }

// Runs its action when it goes out of scope, however a coroutine ends. The action is type-erased: a lambda held
// in a coroutine frame trips -Wsubobject-linkage in the unity build, as qScopeGuard's would.
class OnScopeExit {
public:
    explicit OnScopeExit(std::function<void()> action)
        : m_action(std::move(action))
    {
    }
    ~OnScopeExit()
    {
        if (m_action)
            m_action();
    }
    OnScopeExit(const OnScopeExit&) = delete;
    OnScopeExit& operator=(const OnScopeExit&) = delete;

private:
    std::function<void()> m_action;
};
