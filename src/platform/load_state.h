#pragma once

#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/off_thread.h"
#include "platform/supersession.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// How a screen's list is coming along: loading, failed or shown. Each request takes a ticket, and only the
// newest ticket may answer: a reply to an older request would show what the screen no longer asks for.
class LoadState : public QObject {
    Q_OBJECT

public:
    enum class Phase { Loading, Failed, Shown };
    Q_ENUM(Phase)

    class Ticket {
    public:
        Ticket() = default;
        // Its state is still there and no request began after it.
        bool isNewest() const;
        // Its state is still there and a newer request began; a ticket whose state is gone is not stale.
        bool isStale() const;
        // Superseded once a newer request begins (not when the state goes): handed to a request that can stop.
        std::shared_ptr<const Supersession> supersession() const { return m_supersession; }

    private:
        friend class LoadState;
        Ticket(LoadState* state, quint64 number, std::shared_ptr<const Supersession> supersession)
            : m_state(state)
            , m_number(number)
            , m_supersession(std::move(supersession))
        {
        }
        LifetimeGuard<LoadState> m_state;
        quint64 m_number = 0;
        std::shared_ptr<const Supersession> m_supersession;
    };

    explicit LoadState(Phase initial = Phase::Loading, QObject* parent = nullptr);

    Phase phase() const { return m_phase; }
    // A new request: every earlier ticket goes stale, its supersession told, and the state is loading.
    Ticket begin();
    // The request of `ticket` is shown, or failed; false, and nothing changes, unless it is the newest.
    bool show(const Ticket& ticket);
    bool fail(const Ticket& ticket);

    // Awaits `request` for `ticket`: its result while the ticket is the newest, none once it is not (or its state
    // is gone); a result no longer wanted is freed on a worker. A failure of the newest request marks the state failed
    // and goes on up, to the uncaught-error handler; so does one whose state is gone. A stale failure is only logged,
    // under `staleFailure`.
    template <class T>
    static QCoro::Task<std::optional<T>> answer(Ticket ticket, QCoro::Task<T> request, const char* staleFailure);

Q_SIGNALS:
    // Once a change: a phase set again to what it is says nothing.
    void phaseChanged(LoadState::Phase phase);

private:
    void setPhase(Phase phase);

    Phase m_phase;
    quint64 m_newest = 0;
    std::shared_ptr<Supersession> m_newestSupersession;
};

template <class T>
QCoro::Task<std::optional<T>> LoadState::answer(Ticket ticket, QCoro::Task<T> request, const char* staleFailure)
{
    std::optional<T> result;
    try {
        result = co_await std::move(request);
    } catch (...) {
        if (ticket.isStale()) {
            Log::caught(staleFailure);
            co_return std::nullopt;
        }
        if (!ticket.m_state.gone())
            ticket.m_state->fail(ticket);
        throw;
    }
    if (!ticket.isNewest()) {
        // A superseded list of 100,000 records takes the GUI thread a good while to free.
        OffThread::dispose(std::move(*result));
        co_return std::nullopt;
    }
    co_return result;
}
