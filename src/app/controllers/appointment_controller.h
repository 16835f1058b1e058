#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class OverlayLayer;

// Sends new and changed appointments and tells the operator how it went: a card that closes itself after
// 2 s, or the error dialog. Registered once at start-up; the appointment screens find it in the registry.
class AppointmentController : public QObject {
    Q_OBJECT

public:
    AppointmentController() = default;

    // The registered instance, registered first when there is none.
    static AppointmentController& shared();

    // True once the back-end took it and the card shows; false once the error dialog shows. Callers await the
    // outcome, so a form closes only after its request answered.
    QCoro::Task<bool> create(std::optional<qint64> professionalId, QString note, std::optional<qint64> customerId,
        std::optional<qint64> serviceId, QDateTime start, QDateTime end);
    // `status`: "SCHEDULED", "CONFIRMED" or "CANCELED". A missing note goes out as null, not as an empty text.
    QCoro::Task<bool> updateAppointment(QString appointmentId, std::optional<qint64> professionalId,
        std::optional<QString> note, std::optional<qint64> customerId, QString status, std::optional<qint64> serviceId,
        QDateTime start, QDateTime end);

    // Removes a block of the schedule; a failure goes on up.
    static QCoro::Task<void> removeBlock(qint64 blockId);

    // Each closes itself by its own handle after the success card's time.
    static OverlayLayer* showSuccessDialog();
    static OverlayLayer* showCanceledDialog();
    static OverlayLayer* showErrorDialog();

    bool isBusy() const { return m_running > 0; }

Q_SIGNALS:
    void changed();

private:
    int m_running = 0;
};
