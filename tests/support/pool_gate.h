#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <thread>

// Holds every thread of a pool until released, so what is queued there meanwhile waits. Given a time, it opens on
// its own once that time has passed unreleased: a wait that needed the pool then ends, and the test can tell.
class PoolGate {
public:
    explicit PoolGate(QThreadPool& pool, int opensAfterMs = -1)
        : m_pool(pool)
        , m_threads(pool.maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i) {
            m_pool.start([this] {
                m_entered.release();
                m_open.acquire();
            });
        }
        m_entered.acquire(m_threads);
        if (opensAfterMs >= 0) {
            m_watch = std::thread([this, opensAfterMs] {
                if (!m_stopWatch.tryAcquire(1, opensAfterMs)) {
                    m_openedOnItsOwn = true;
                    release();
                }
            });
        }
    }
    ~PoolGate()
    {
        if (m_watch.joinable()) {
            m_stopWatch.release();
            m_watch.join();
        }
        release();
        m_pool.waitForDone();
    }
    PoolGate(const PoolGate&) = delete;
    PoolGate& operator=(const PoolGate&) = delete;

    void release()
    {
        if (!m_released.exchange(true))
            m_open.release(m_threads);
    }
    bool openedOnItsOwn() const { return m_openedOnItsOwn; }

private:
    QThreadPool& m_pool;
    const int m_threads;
    QSemaphore m_entered;
    QSemaphore m_open;
    QSemaphore m_stopWatch;
    std::atomic<bool> m_released {false};
    std::atomic<bool> m_openedOnItsOwn {false};
    std::thread m_watch;
};
