/*
 * Numbers the requests so that only the newest can end the loading phase. begin() issues a ticket,
 * and show() or fail() takes it while its number still equals m_newest.
 */
#include "platform/load_state.h"

bool LoadState::Ticket::isNewest() const { return !m_state.gone() && m_state->m_newest == m_number; }

bool LoadState::Ticket::isStale() const { return !m_state.gone() && m_state->m_newest != m_number; }

LoadState::LoadState(Phase initial, QObject* parent)
    : QObject(parent)
    , m_phase(initial)
{
}

LoadState::Ticket LoadState::begin()
{
    setPhase(Phase::Loading);
    if (m_newestSupersession)
        m_newestSupersession->supersede();
    m_newestSupersession = std::make_shared<Supersession>();
    return Ticket(this, ++m_newest, m_newestSupersession);
}

bool LoadState::show(const Ticket& ticket)
{
    // Numbers repeat between LoadState objects, so the ticket must also belong to this one.
    if (!ticket.isNewest() || ticket.m_state.get() != this)
        return false;
    setPhase(Phase::Shown);
    return true;
}

bool LoadState::fail(const Ticket& ticket)
{
    if (!ticket.isNewest() || ticket.m_state.get() != this)
        return false;
    setPhase(Phase::Failed);
    return true;
}

void LoadState::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    // Stored before the signal, so a slot that reads phase() sees the new value.
    m_phase = phase;
    Q_EMIT phaseChanged(phase);
}
