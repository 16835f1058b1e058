#pragma once

#include "app/models/date_read.h"
#include "services/api_core.h"

#include <QDateTime>

#include <optional>

// Small pieces the operation families share when they build requests.
namespace requestValues {

// A POST that carries no body: "Content-Type" stays plain "application/json".
inline ApiRequest postWithoutBody(QString path, Query query = {})
{
    return ApiRequest(QByteArray("POST"), std::move(path), std::move(query));
}

inline void requireValid(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        throw ApiError(ApiError::Kind::InvalidInput, QStringLiteral("Data inválida."));
}

// "2024-05-01 00:00:00.000" ("Z" for a UTC value): the query form of a date-time.
inline QString dateText(const QDateTime& dateTime)
{
    requireValid(dateTime);
    return dates::toDefaultText(dateTime);
}

// "2024-05-01T09:30:00.000" ("Z" for a UTC value): the body form of appointment and block times.
inline QString isoText(const QDateTime& dateTime)
{
    requireValid(dateTime);
    return dates::toIsoText(dateTime);
}

inline Json optionalId(const std::optional<qint64>& id) { return id ? Json(*id) : Json(nullptr); }

} // namespace requestValues
