/*
 * Reads schedule blocks from JSON and turns one into the record the details use. ScheduleBlock
 * keeps the times as they were parsed; the move to local time happens only in fromBlock. A block
 * needs an id and both times.
 */
#include "app/models/schedule_block.h"

#include "app/models/date_read.h"

ScheduleBlock ScheduleBlock::fromJson(const Json& j)
{
    json::requireObject(j, "bloqueio");
    ScheduleBlock b;
    b.id = json::reqInt(j, "id");
    b.startedAt = json::required(dates::optIso(j, "started_at"), "started_at");
    b.endedAt = json::required(dates::optIso(j, "ended_at"), "ended_at");
    b.professionalId = json::optInt(j, "professional_id");
    b.reason = json::optString(j, "reason").value_or(QString());
    b.allDay = json::optBool(j, "all_day").value_or(false);
    return b;
}

ScheduleBlockRecord ScheduleBlockRecord::fromBlock(const ScheduleBlock& block)
{
    // The values are matched to the members by position. Start and end share a type, so swapping
    // them would still compile.
    return ScheduleBlockRecord {block.id, block.professionalId, block.startedAt.toLocalTime(),
        block.endedAt.toLocalTime(), block.reason, block.allDay};
}

std::vector<ScheduleBlock> scheduleBlocksFromJsonArray(const Json& list)
{
    return json::readList(list, &ScheduleBlock::fromJson);
}
