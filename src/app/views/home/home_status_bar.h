#pragma once

#include <QFrame>

class QLabel;
class QTimer;

// The status bar at the foot of the home page: operator, unit, network state, version and clock on one line.
// It reads the stored sign-in state again every second, so an operator switch or a unit change shows at the next tick.
class HomeStatusBar : public QFrame {
    Q_OBJECT

public:
    explicit HomeStatusBar(QWidget* parent = nullptr);

    bool isConnected() const { return m_connected; }

private:
    void refresh();
    void setConnected(bool up);

    QTimer* m_timer;
    bool m_connected = true;
    QString m_version;
    QString m_lastReadError;

    QLabel* m_operator;
    QLabel* m_unit;
    QWidget* m_networkIcon;
    QLabel* m_network;
    QLabel* m_versionLabel;
    QLabel* m_clock;
};
