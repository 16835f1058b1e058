#pragma once

#include "platform/ui/calendar_item.h"

// The schedule's data source: the views read the items as they are, it adds nothing.
class AppointmentDataSource : public ScheduleModel {
    Q_OBJECT

public:
    using ScheduleModel::ScheduleModel;
};
