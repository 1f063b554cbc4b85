#pragma once

#include <QString>
#include <QtGlobal>

namespace Hueloom {
namespace Brookhold {

// Modification and creation time of a file in whole seconds since the epoch.
// The creation time is the birth time where the file system keeps one, else
// the modification time.
struct FileTimes
{
    qint64 modified = 0;
    qint64 created = 0;
};

// False when the file's status cannot be read.
bool readFileTimes(const QString &path, FileTimes &times);

// True when a file's status cannot be read or it was written or created after
// the given time: whatever was read at that time may be stale.
bool isFileNewerThan(const QString &path, qint64 seconds);

} // namespace Brookhold
} // namespace Hueloom
