#pragma once

#include "platform/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// A span in which a professional, or every professional, takes no appointments. Read only.
struct ScheduleBlock {
    qint64 id = 0;
    QDateTime startedAt; // UTC for a text with a zone, else local time
    QDateTime endedAt;
    std::optional<qint64> professionalId; // none or 0: every professional
    QString reason;
    bool allDay = false;

    static ScheduleBlock fromJson(const Json& j);
};

// The block details' own copy of one block.
struct ScheduleBlockRecord {
    qint64 id = 0;
    std::optional<qint64> professionalId;
    QDateTime start; // local time
    QDateTime end;
    QString reason;
    bool allDay = false;

    static ScheduleBlockRecord fromBlock(const ScheduleBlock& block);
};

std::vector<ScheduleBlock> scheduleBlocksFromJsonArray(const Json& list);
