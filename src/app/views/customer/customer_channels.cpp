/*
 * Fills the combo box with the acquisition channels once the back-end answers, then calls the form
 * back so it can choose its channel again, since rebuilding the items loses the earlier selection.
 */
#include "app/views/customer/customer_channels.h"

#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "services/api_service.h"

#include <QComboBox>
#include <QPointer>

#include <optional>

CustomerChannels::CustomerChannels(
    QComboBox* box, std::function<bool()> isStillShown, std::function<void()> applied, QObject* parent)
    : QObject(parent)
    , m_channel(box)
    , m_isStillShown(std::move(isStillShown))
    , m_applied(std::move(applied))
{
}

void CustomerChannels::applyChannels(const std::vector<Channel>& channels)
{
    m_channels = channels;
    m_channel->clear();
    for (const Channel& channel : m_channels)
        m_channel->addItem(channel.name.value_or(QString()), channel.id ? QString::number(*channel.id) : QString());
    m_applied();
}

QCoro::Task<void> CustomerChannels::fetchChannels()
{
    LifetimeGuard self {this};
    std::optional<std::vector<Channel>> channels;
    try {
        channels = co_await ApiService::getChannels();
    } catch (...) {
        Log::caught("Leitura dos canais de aquisição"); // the list stays empty; the rest works without it
    }
    // self is tested first: the object may have been destroyed during the wait, and then no member
    // may be read, m_isStillShown included.
    if (self.gone() || !channels || !m_isStillShown())
        co_return;
    applyChannels(*channels);
}
