#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A figure of this process as the system counts it, in kB: "VmRSS:" the resident memory, "VmHWM:" its peak.
// 0 where it cannot be read.
inline qint64 residentKb(const char* field = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}
