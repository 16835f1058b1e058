/*
 * Gives the exceptions of tasks nobody waits for a place to end up. spawn() wraps the task in
 * guarded(), whose catch block passes the exception to UncaughtErrors::report. That drops a null
 * pointer or a failure already shown, and otherwise reads the message and details by rethrowing
 * the exception. Both go to the single handler set by setHandler, or the message alone to the log
 * while there is none.
 */
#include "platform/async.h"

#include "platform/log.h"
#include "platform/secure_store.h"

#include <QDebug>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace {
UncaughtErrors::Handler& handler()
{
    // Built on first use, so it exists even when another file's static initializer sets the
    // handler.
    static UncaughtErrors::Handler h;
    return h;
}
} // namespace

void UncaughtErrors::setHandler(Handler h) { handler() = std::move(h); }

QString UncaughtErrors::messageOf(std::exception_ptr error)
{
    try {
        // An exception_ptr can only be looked into by rethrowing it. It must not be null here;
        // report() checks that first.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

namespace {
// The type as written in the source ("std::runtime_error"), not the compiler's mangled symbol.
QString typeNameOf(const std::type_info& type)
{
#if defined(__GNUG__)
    int status = -1;
    // The demangled name is allocated with malloc, so it must be released with std::free, not
    // delete.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status == 0 && readable)
        return QString::fromLatin1(readable.get());
    // An empty name makes detailsOf fall back to the exception's text alone.
    return QString();
#else
    return QString::fromLatin1(type.name());
#endif
}
} // namespace

QString UncaughtErrors::detailsOf(std::exception_ptr error)
{
    // A thrown exception carries no stack here: its type and text are what can be told.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // typeid on the reference gives the type actually thrown, not std::exception.
        const QString type = typeNameOf(typeid(e));
        const QString what = QString::fromUtf8(e.what()).trimmed();
        if (type.isEmpty())
            return what;
        return what.isEmpty() ? type : type + QStringLiteral(": ") + what;
    } catch (...) {
        return QString();
    }
}

bool UncaughtErrors::alreadyTold(std::exception_ptr error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const SecureStoreError& e) {
        // Only this type records whether it was shown; everything else counts as untold.
        return e.told();
    } catch (...) {
        return false;
    }
}

void UncaughtErrors::report(std::exception_ptr error)
{
    if (!error || alreadyTold(error))
        return;
    report(messageOf(error), detailsOf(error));
}

void UncaughtErrors::report(const QString& message, const QString& details)
{
    if (handler())
        handler()(message, details);
    else
        qCWarning(lcApp).noquote() << "Erro não tratado:" << message;
}

namespace {
QCoro::Task<void> guarded(QCoro::Task<void> task)
{
    try {
        // Awaited inside the try block because the task's exception is rethrown at this point.
        co_await std::move(task);
    } catch (...) {
        UncaughtErrors::report(std::current_exception());
    }
}
} // namespace

void spawn(QCoro::Task<void> task)
{
    // The wrapper owns the task's frame; it runs on by itself once the caller drops it.
    auto running = guarded(std::move(task));
    Q_UNUSED(running);
}
