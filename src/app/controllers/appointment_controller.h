#pragma once

#include <QObject>

// The appointments controller, registered once at start-up; the appointment screens find it in the registry.
class AppointmentController : public QObject {
    Q_OBJECT

public:
    AppointmentController() = default;
};
