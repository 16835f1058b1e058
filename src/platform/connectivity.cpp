#include "platform/connectivity.h"

#include <QCoreApplication>
#include <QDebug>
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
    // Where the medium is reported it decides alone: only Wi-Fi and Ethernet are up (a VPN or an unknown
    // medium is not).
    if (medium)
        return *medium == Medium::WiFi || *medium == Medium::Ethernet;
    // No medium can be reported: only a report of no connection at all counts as down.
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

void Connectivity::loadBackend() { load(QString()); }

bool Connectivity::load(const QString& backendName)
{
    if (!QNetworkInformation::instance()) {
        const bool loaded = backendName.isEmpty() ? QNetworkInformation::loadDefaultBackend()
                || QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)
                                                  : QNetworkInformation::loadBackendByName(backendName);
        if (!loaded) {
            // Nothing can tell: the flag stays as it is.
            const QStringList available = QNetworkInformation::availableBackends();
            qWarning().noquote() << QStringLiteral("Couldn't check connectivity status: no network information backend"
                                                   " could be loaded (available: %1)")
                                        .arg(available.isEmpty() ? QStringLiteral("none")
                                                                 : available.join(QStringLiteral(", ")));
            return false;
        }
    }
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        return false;
    connect(info, &QNetworkInformation::transportMediumChanged, this, &Connectivity::update, Qt::UniqueConnection);
    connect(info, &QNetworkInformation::reachabilityChanged, this, &Connectivity::update, Qt::UniqueConnection);
    update();
    return true;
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
