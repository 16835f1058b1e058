#include "platform/async.h"

#include "platform/log.h"

#include <QDebug>

#include <typeinfo>

namespace {
UncaughtErrors::Handler& handler()
{
    static UncaughtErrors::Handler h;
    return h;
}
} // namespace

void UncaughtErrors::setHandler(Handler h) { handler() = std::move(h); }

QString UncaughtErrors::messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

QString UncaughtErrors::detailsOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromLatin1(typeid(e).name());
    } catch (...) {
        return QString();
    }
}

void UncaughtErrors::report(std::exception_ptr error)
{
    if (!error)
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
