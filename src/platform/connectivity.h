#pragma once

#include <QNetworkInformation>
#include <QObject>

#include <optional>

// Whether the network is up, and a signal when that changes. The network counts as up when the platform
// reports Wi-Fi or Ethernet; where it cannot report the medium, its reachability decides; until the first
// report, and when nothing can tell, it is up.
class Connectivity : public QObject {
    Q_OBJECT

public:
    static Connectivity& instance();

    bool isUp() const;

    // Tests only: a fixed answer in place of the platform's (nullopt gives the platform's back).
    void setOverrideForTests(std::optional<bool> up);
    // Tests only: asks the named platform backend at once; false, with a console line, when it cannot load.
    bool loadForTests(const QString& backendName) { return load(backendName); }

    // The rule for one platform report; what the platform cannot report is nullopt.
    static bool upFrom(std::optional<QNetworkInformation::TransportMedium> medium,
        std::optional<QNetworkInformation::Reachability> reachability);

Q_SIGNALS:
    void changed(bool up);

private:
    Connectivity() = default;
    void scheduleLoad();
    void loadBackend();
    bool load(const QString& backendName);
    void update();
    void setPlatformUp(bool up);

    bool m_platformUp = true;
    std::optional<bool> m_override;
    bool m_loadScheduled = false;
};
