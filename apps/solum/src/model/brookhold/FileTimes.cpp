/*
 * Reads file status through statx so that callers can tell whether what they read earlier is
 * stale, either by whole seconds or by a finer stamp. A failed status call gives false or a stamp
 * that is not valid.
 */
#include "model/brookhold/FileTimes.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace Hueloom {
namespace Brookhold {

bool readFileTimes(const QString &path, FileTimes &times)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct statx status;
    if (::statx(AT_FDCWD, encoded.constData(), 0, STATX_MTIME | STATX_BTIME, &status) != 0)
        return false;
    times.modified = qint64(status.stx_mtime.tv_sec);
    times.created = (status.stx_mask & STATX_BTIME) ? qint64(status.stx_btime.tv_sec) : times.modified;
    return true;
}

bool isFileNewerThan(const QString &path, qint64 seconds)
{
    FileTimes times;
    if (!readFileTimes(path, times))
        return true;
    // Strict comparison: for seconds 100, a file modified at 100 is not newer, one modified at 101
    // is.
    return seconds < times.modified || seconds < times.created;
}

FileStamp readFileStamp(const QString &path)
{
    FileStamp stamp;
    if (path.isEmpty())
        return stamp;
    const QByteArray encoded = QFile::encodeName(path);
    struct statx status;
    if (::statx(AT_FDCWD, encoded.constData(), 0, STATX_TYPE | STATX_MTIME | STATX_SIZE | STATX_INO, &status) != 0
        || !S_ISREG(status.stx_mode))
        return stamp;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = qint64(status.stx_mtime.tv_sec) * 1000000000 + qint64(status.stx_mtime.tv_nsec);
    stamp.size = qint64(status.stx_size);
    stamp.inode = quint64(status.stx_ino);
    // Major number in the upper 32 bits, minor in the lower.
    stamp.device = (quint64(status.stx_dev_major) << 32) | quint64(status.stx_dev_minor);
    stamp.valid = true;
    return stamp;
}

} // namespace Brookhold
} // namespace Hueloom
