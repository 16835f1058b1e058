#pragma once

#include "fake_backend.h"
#include "platform/local_store.h"
#include "platform/secure_store.h"
#include "services/api_core.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QtTest>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace detail {
template <typename T>
QCoro::Task<void> settle(QCoro::Task<T> task, std::optional<T>* result, std::exception_ptr* error, bool* done, QEventLoop* loop)
{
    try {
        result->emplace(co_await std::move(task));
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

inline QCoro::Task<void> settleVoid(QCoro::Task<void> task, std::exception_ptr* error, bool* done, QEventLoop* loop)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}
} // namespace detail

// Runs a task to completion on a nested event loop and rethrows what it threw
// (QCoro::waitFor swallows exceptions and then never returns).
template <typename T>
T await(QCoro::Task<T>&& task)
{
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto runner = detail::settle<T>(std::move(task), &result, &error, &done, &loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void await(QCoro::Task<void>&& task)
{
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto runner = detail::settleVoid(std::move(task), &error, &done, &loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

// The ApiError a task raised, or nullopt when it completed.
template <typename T>
std::optional<ApiError> awaitError(QCoro::Task<T>&& task)
{
    try {
        await(std::move(task));
    } catch (const ApiError& e) {
        return e;
    }
    return std::nullopt;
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

    std::optional<QString> token() { return await(SecureStore::read(QString::fromLatin1(SecureStore::tokenKey))); }
    void setToken(const QString& t) { await(SecureStore::write(QString::fromLatin1(SecureStore::tokenKey), t)); }
    // What the authorized calls send: the token and the stored unit id.
    void signIn(const QString& t, qint64 unitId)
    {
        setToken(t);
        LocalStore::instance().set(QStringLiteral("unitId"), unitId);
    }

    QTemporaryDir dir;
    QString storePath;
    FakeBackend backend;
};
