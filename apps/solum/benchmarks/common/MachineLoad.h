#pragma once

// The machine's 1-minute load average, printed beside each figure since the
// figures depend on how busy the machine was; -1 where it cannot be read.

#include <QFile>

inline double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1.0;
    return file.readAll().split(' ').value(0).toDouble();
}
