#pragma once

#include "fake_backend.h"
#include "platform/local_store.h"
#include "platform/secure_store.h"
#include "platform/timings.h"
#include "services/api_core.h"
#include "services/store_keys.h"
#include "waits.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>

namespace detail {
// Shared with the runner, which may outlive a wait that gave up.
template <typename T> struct Settled {
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    QEventLoop* loop = nullptr;
};
struct SettledVoid {
    std::exception_ptr error;
    bool done = false;
    QEventLoop* loop = nullptr;
};

template <typename T> QCoro::Task<void> settle(QCoro::Task<T> task, std::shared_ptr<Settled<T>> state)
{
    try {
        state->result.emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

inline QCoro::Task<void> settleVoid(QCoro::Task<void> task, std::shared_ptr<SettledVoid> state)
{
    try {
        co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

// What a test that waited too long stops with, once the failure is recorded.
struct AwaitTimedOut : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <typename State>
void runUntilDone(State& state, std::chrono::milliseconds deadline, const std::source_location& where)
{
    if (state.done)
        return;
    QEventLoop loop;
    state.loop = &loop;
    QTimer::singleShot(deadline, &loop, &QEventLoop::quit);
    loop.exec();
    state.loop = nullptr;
    if (state.done)
        return;
    const QByteArray message = QByteArray("the task awaited at ") + where.file_name() + ':'
        + QByteArray::number(where.line()) + " (" + where.function_name() + ") did not complete within "
        + QByteArray::number(qint64(deadline.count())) + " ms";
    QTest::qFail(message.constData(), where.file_name(), int(where.line()));
    throw AwaitTimedOut(message.toStdString());
}

inline constexpr std::chrono::milliseconds awaitDeadline {20000};
} // namespace detail

// Runs a task to completion on a nested event loop and rethrows what it threw
// (QCoro::waitFor swallows exceptions and then never returns). A task that has not completed by the deadline
// fails the test with the place it was awaited at.
template <typename T> T await(QCoro::Task<T>&& task, std::source_location where = std::source_location::current())
{
    auto state = std::make_shared<detail::Settled<T>>();
    auto runner = detail::settle<T>(std::move(task), state);
    detail::runUntilDone(*state, detail::awaitDeadline, where);
    if (state->error)
        std::rethrow_exception(state->error);
    return std::move(*state->result);
}

inline void await(QCoro::Task<void>&& task, std::source_location where = std::source_location::current())
{
    auto state = std::make_shared<detail::SettledVoid>();
    auto runner = detail::settleVoid(std::move(task), state);
    detail::runUntilDone(*state, detail::awaitDeadline, where);
    if (state->error)
        std::rethrow_exception(state->error);
}

// The ApiError a task raised, or nullopt when it completed.
template <typename T>
std::optional<ApiError> awaitError(QCoro::Task<T>&& task, std::source_location where = std::source_location::current())
{
    try {
        await(std::move(task), where);
    } catch (const ApiError& e) {
        return e;
    }
    return std::nullopt;
}

// Every pause the app makes (success cards, reloads after a change, close delays) set to `length`, so that a test
// waits on what follows a pause instead of on the clock. A test that checks what shows during a pause sets that one
// pause long again.
inline void shortenTimings(std::chrono::milliseconds length = std::chrono::milliseconds(10))
{
    Timings& t = timings();
    for (Timings::ms* pause :
        {&t.successCard, &t.newSupplyCard, &t.stockAdjustmentClose, &t.blockSaveClose, &t.entriesReload,
            &t.productsReload, &t.suppliesReload, &t.salesListRefresh, &t.newCustomerSettle, &t.scheduleSecond})
        *pause = length;
}

// Runs the event loop until a pause of that length, started now, is over: a timer of the app as long and started
// before it has fired by then.
inline void outlastPause(std::chrono::milliseconds length)
{
    QTimer pause;
    pause.setSingleShot(true);
    pause.setTimerType(Qt::PreciseTimer);
    QSignalSpy over(&pause, &QTimer::timeout);
    pause.start(length);
    QTRY_COMPARE(over.size(), 1);
}

// Collects what the code under test writes to the console while it lives.
class ConsoleCapture {
public:
    ConsoleCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(record);
    }
    ~ConsoleCapture() { qInstallMessageHandler(m_previous); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }
    QString all() const { return lines().join(QLatin1Char('\n')); }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& message) { lines() << message; }
    QtMessageHandler m_previous = nullptr;
};

// A fresh fake back-end, an empty store file in a temporary folder and an empty token store.
class BackendFixture {
public:
    BackendFixture()
    {
        QStandardPaths::setTestModeEnabled(true);
        backend.start();
        ApiCore::api = backend.apiUrl();
        storePath = dir.filePath(QStringLiteral("store.json"));
        LocalStore::instance().resetForTests(storePath);
        SecureStore::clearMemoryForTests();
    }

    QString storeFileText() const
    {
        QFile f(storePath);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // A request of the test's own to the fake back-end, there and back, on a connection of its own. It tells nothing
    // of replies to the client's requests, which travel on other connections and may still be on their way: wait on
    // their effect, or on waitForHandled().
    void roundTrip()
    {
        (void)await(ApiCore::sendTo(backend.rootUrl(), ApiRequest::get(FakeBackend::roundTripPath()), {}));
    }

    // Replies the client has finished handling since the fixture began or since the last markHandled(); the test's
    // own round trips count too. Unlike the back-end's count of replies sent, this cannot run ahead of the client.
    int handled() const { return ApiCore::repliesHandled() - m_handledMark; }
    // A reply whose code has already run is counted by a call posted to the application; deliver those first, or
    // a reply handled before the mark would count after it (and a wait for the next reply would end too soon).
    void markHandled()
    {
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        m_handledMark = ApiCore::repliesHandled();
    }
    // Runs the event loop until handled() reaches `count`; false when the deadline passes first.
    bool waitForHandled(int count, int timeoutMs = TestWaits::limitMs)
    {
        return QTest::qWaitFor([&] { return handled() >= count; }, timeoutMs);
    }

    std::optional<QString> token() { return await(SecureStore::read(StoreKey::authToken)); }
    void setToken(const QString& t) { await(SecureStore::write(StoreKey::authToken, t)); }
    // What the authorized calls send: the token and the stored unit id.
    void signIn(const QString& t, qint64 unitId)
    {
        setToken(t);
        LocalStore::instance().set(StoreKey::unitId, unitId);
    }

    QTemporaryDir dir;
    QString storePath;
    FakeBackend backend;

private:
    int m_handledMark = ApiCore::repliesHandled();
};
