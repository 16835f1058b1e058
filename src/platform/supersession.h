#pragma once

#include <QObject>

// Told once the request it was handed to is no longer wanted, because a newer one replaced it: the request stops
// on its way (its network reply aborted) instead of running to an answer nobody applies.
class Supersession : public QObject {
    Q_OBJECT

public:
    bool isSuperseded() const { return m_superseded; }
    void supersede()
    {
        if (m_superseded)
            return;
        m_superseded = true;
        Q_EMIT superseded();
    }

Q_SIGNALS:
    void superseded();

private:
    bool m_superseded = false;
};
