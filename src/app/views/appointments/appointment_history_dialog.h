#pragma once

#include "app/models/appointment.h"
#include "app/widgets/brand_card.h"

#include <QString>

#include <vector>

// The change history of one appointment, newest as the back-end orders it; its texts sanitised.
class AppointmentHistoryDialog : public BrandCard {
    Q_OBJECT

public:
    explicit AppointmentHistoryDialog(std::vector<Appointment> records, QWidget* parent = nullptr);

    // "1 registro", "3 registros".
    static QString countText(int count);

    static constexpr int maxWidth = 560;
    static constexpr double heightFraction = 0.78;
};
