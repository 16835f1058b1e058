#pragma once

#include <QFuture>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

class QThreadPool;

// Work moved off the GUI thread: run on a pool of workers, awaited by a coroutine on the thread that asked.
namespace OffThread {

// Thrown on the awaiting side when the pool dropped the work unrun (only while the program quits).
class Dropped : public std::runtime_error {
public:
    Dropped();
};

// The workers' own pool. Qt's raster engine splits a large fill across the global pool and the GUI thread waits
// for it there: a long read of ours in that pool would hold the window's painting until it ended.
QThreadPool& pool();

// Queues `work`; the future finishes once it has run, or once the pool dropped it unrun.
QFuture<void> queue(std::function<void()> work);

// Work queued and not yet handed back to its awaiting side.
int inFlight();

namespace detail {
void startUnawaited(std::function<void()> work);
} // namespace detail

// Frees `value` on a worker: a long list's destructor would hold the GUI thread. Nothing awaits it, so it does not
// count as in flight.
template <typename T> void dispose(T value)
{
    detail::startUnawaited([held = std::make_shared<T>(std::move(value))]() mutable { held.reset(); });
}

namespace detail {
template <typename T> struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
};

void handedBack();

template <typename T> QCoro::Task<T> await(std::shared_ptr<Outcome<T>> outcome, QFuture<void> done)
{
    co_await done;
    handedBack();
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if (!outcome->value)
        throw Dropped();
    co_return std::move(*outcome->value);
}
} // namespace detail

// Runs `work` on a worker and hands its result to the awaiting coroutine; what it throws is rethrown there. `work`
// must own all it reads (captured by value): the awaiting thread may destroy anything else meanwhile. Not a
// coroutine itself, so no frame holds the lambda's type.
template <typename F> QCoro::Task<std::invoke_result_t<F&>> run(F work)
{
    using T = std::invoke_result_t<F&>;
    auto outcome = std::make_shared<detail::Outcome<T>>();
    auto job = std::make_shared<F>(std::move(work));
    QFuture<void> done = queue([outcome, job]() mutable {
        try {
            outcome->value.emplace((*job)());
        } catch (...) {
            outcome->error = std::current_exception();
        }
        // What the work held (a parsed reply, say) is freed here, not on the awaiting thread.
        job.reset();
    });
    return detail::await<T>(std::move(outcome), std::move(done));
}

} // namespace OffThread
