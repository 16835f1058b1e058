#pragma once

#include "app/models/appointment.h"
#include "app/models/professional.h"

#include <QColor>
#include <QDateTime>
#include <QFrame>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class OverlayLayer;
class QLabel;
class QStackedLayout;
class QVBoxLayout;

// One appointment: status, customer, professional, time, service, note and creation; the actions its status
// allows. Status changes await the back-end: success reloads the calendar, failure shows the error dialog.
class AppointmentDetails : public QFrame {
    Q_OBJECT

public:
    using Changed = std::function<void()>;

    AppointmentDetails(qint64 appointmentId, Changed onChanged, QWidget* parent = nullptr);

    static OverlayLayer* show(qint64 appointmentId, Changed onChanged);

    // "Confirmado", "Atrasado" or "Agendado", by the status and the local end against now.
    static QString statusLabel(const Appointment& appointment, const QDateTime& end, const QDateTime& now);
    static QColor statusColor(const Appointment& appointment, const QDateTime& end, const QDateTime& now);

    bool isLoading() const { return m_loading; }
    const std::optional<Appointment>& appointment() const { return m_appointment; }
    // The footer's buttons, by objectName, left to right.
    QStringList actionNames() const;

    void setStatus(const QString& status);
    OverlayLayer* confirmCancel();
    void edit();
    void newSale();
    void showHistory();

    static constexpr int maxWidth = 520;
    static constexpr double heightFraction = 0.85;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> loadService(qint64 serviceId);
    QCoro::Task<void> changeStatus(QString status, QPointer<OverlayLayer> confirmation);
    QCoro::Task<void> historyTask();
    void fill();
    QString professionalName(const std::optional<qint64>& id) const;

    qint64 m_appointmentId;
    Changed m_onChanged;
    std::optional<Appointment> m_appointment;
    std::optional<std::vector<Professional>> m_professionals;
    bool m_loading = true;
    bool m_started = false;
    bool m_busy = false;
    QStackedLayout* m_pages;
    QWidget* m_card = nullptr;
    QLabel* m_serviceLabel = nullptr;
    QStringList m_actions;
};
