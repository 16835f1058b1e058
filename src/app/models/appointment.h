#pragma once

#include "platform/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// An appointment, and also one entry of an appointment's change history.
struct Appointment {
    std::optional<qint64> id;
    std::optional<qint64> customerId;
    std::optional<qint64> professionalId;
    std::optional<qint64> serviceId;
    std::optional<qint64> createdById;
    std::optional<qint64> updatedById;
    std::optional<QString> note;
    std::optional<QString> status; // "SCHEDULED", "CONFIRMED", "CANCELED"
    std::optional<QString> startedAt; // ISO-8601 texts, held as sent
    std::optional<QString> endedAt;
    std::optional<QString> deletedAt;
    std::optional<QString> customerFederalTaxId;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> customerEmail;
    std::optional<QString> userName; // author of a history entry
    std::optional<QString> changesToText; // what a history entry changed (an HTML fragment)
    std::optional<QDateTime> createdAt; // always present when read; none for a record built in code

    static Appointment fromJson(const Json& j);
    // A record built in code, without customer and service (the schedule edits a block through it).
    static Appointment build(std::optional<qint64> id, std::optional<qint64> professionalId,
        std::optional<QString> note, std::optional<QString> status, std::optional<QString> startedAt,
        std::optional<QString> endedAt);
    Json toJson() const;
};

std::vector<Appointment> appointmentsFromJsonArray(const Json& list);
