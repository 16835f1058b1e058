#pragma once

#include "platform/json.h"

#include <QString>
#include <QStringList>

// Whether a record reader accepted its input (false when it raised a kind error).
template <typename Read> bool reads(Read read)
{
    try {
        read();
        return true;
    } catch (const JsonTypeError&) {
        return false;
    }
}

// The keys of an object in their written order.
inline QStringList keysOf(const Json& object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}
