#include "platform/off_thread.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThreadPool>

#include <atomic>

namespace {
std::atomic<int> queued {0};
} // namespace

QThreadPool& OffThread::pool()
{
    static QThreadPool* const workers = [] {
        static QThreadPool threads;
        threads.setObjectName(QStringLiteral("offThreadWorkers"));
        // Done before the application goes: what a worker hands back still finds its event loop.
        qAddPostRoutine([] { threads.waitForDone(); });
        return &threads;
    }();
    return *workers;
}

OffThread::Dropped::Dropped()
    : std::runtime_error("trabalho descartado antes de rodar")
{
}

QFuture<void> OffThread::queue(std::function<void()> work)
{
    // Shared, so the pool's copy of the function can hold it; dropped unrun, its destructor finishes the future.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    ++queued;
    pool().start([promise, work = std::move(work)] {
        work();
        promise->finish();
    });
    return future;
}

void OffThread::detail::startUnawaited(std::function<void()> work) { pool().start(std::move(work)); }

int OffThread::inFlight() { return queued.load(); }

void OffThread::detail::handedBack() { --queued; }
