#include "platform/connectivity.h"

#include <QCoreApplication>
#include <QTimer>

Connectivity& Connectivity::instance()
{
    static Connectivity connectivity;
    connectivity.scheduleLoad();
    return connectivity;
}

void Connectivity::scheduleLoad()
{
    // Loading the platform backend talks to system services and can take a moment: do it once the
    // event loop runs, never inside start-up. Until then the network counts as up.
    if (m_loadScheduled || !QCoreApplication::instance())
        return;
    m_loadScheduled = true;
    QTimer::singleShot(0, this, &Connectivity::loadBackend);
}

bool Connectivity::isUp() const { return m_override.value_or(m_platformUp); }

void Connectivity::setOverrideForTests(std::optional<bool> up)
{
    const bool before = isUp();
    m_override = up;
    if (isUp() != before)
        Q_EMIT changed(isUp());
}

bool Connectivity::upFrom(std::optional<QNetworkInformation::TransportMedium> medium,
    std::optional<QNetworkInformation::Reachability> reachability)
{
    using Medium = QNetworkInformation::TransportMedium;
    if (medium == Medium::WiFi || medium == Medium::Ethernet)
        return true;
    if (medium && *medium != Medium::Unknown)
        return false; // cellular, Bluetooth
    // The medium is not known: only a report of no connection at all counts as down.
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

void Connectivity::loadBackend()
{
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return; // nothing can tell: stay up
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        return;
    connect(info, &QNetworkInformation::transportMediumChanged, this, &Connectivity::update);
    connect(info, &QNetworkInformation::reachabilityChanged, this, &Connectivity::update);
    update();
}

void Connectivity::update()
{
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        return;
    std::optional<QNetworkInformation::TransportMedium> medium;
    std::optional<QNetworkInformation::Reachability> reachability;
    if (info->supports(QNetworkInformation::Feature::TransportMedium))
        medium = info->transportMedium();
    if (info->supports(QNetworkInformation::Feature::Reachability))
        reachability = info->reachability();
    setPlatformUp(upFrom(medium, reachability));
}

void Connectivity::setPlatformUp(bool up)
{
    const bool before = isUp();
    m_platformUp = up;
    if (isUp() != before)
        Q_EMIT changed(isUp());
}
