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

// What tells one version of a regular file from another: a write changes its
// modification time (in nanoseconds) or its size, and a replacement through a
// rename its inode. Not valid for a folder or a file whose status cannot be
// read.
struct FileStamp
{
    qint64 modifiedNs = 0;
    qint64 size = -1;
    quint64 inode = 0;
    quint64 device = 0;
    bool valid = false;

    bool operator==(const FileStamp &other) const
    {
        return valid == other.valid && modifiedNs == other.modifiedNs && size == other.size && inode == other.inode
               && device == other.device;
    }
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};

FileStamp readFileStamp(const QString &path);

} // namespace Brookhold
} // namespace Hueloom
