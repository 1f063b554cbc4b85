#include "FileSave.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Oberline {
namespace Base {

namespace {

// A save marks its temporary file and holds a lock on it while it writes, so
// that a later save can tell a temporary left by a killed save (marked, not
// held) from a live one and from a user's file that happens to have a name
// of the same shape ("Sample.hdm.backup").
const char *const kSavingMark = "user.hueloom.saving";

bool holdLock(int handle)
{
    return handle >= 0 && ::flock(handle, LOCK_EX | LOCK_NB) == 0;
}

void markSaving(int handle)
{
    if (handle >= 0)
        ::fsetxattr(handle, kSavingMark, "1", 1, 0);
}

// The finished file carries no mark.
void unmarkSaving(int handle)
{
    if (handle >= 0)
        ::fremovexattr(handle, kSavingMark);
}

bool isMarkedSaving(int handle)
{
    char value = 0;
    return ::fgetxattr(handle, kSavingMark, &value, 1) == 1;
}

// Removes the temporary files that earlier saves of `path` left when they were
// cut off. Where the file system keeps no marks, nothing is removed.
void removeStaleTemporaries(const QString &path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QRegularExpression own(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(target.fileName())));
    const QStringList candidates
        = folder.entryList({target.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : candidates) {
        if (!own.match(name).hasMatch())
            continue;
        const QByteArray candidate = QFile::encodeName(folder.filePath(name));
        const int handle = ::open(candidate.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (handle < 0)
            continue;
        struct stat status;
        if (::fstat(handle, &status) == 0 && S_ISREG(status.st_mode) && isMarkedSaving(handle) && holdLock(handle))
            ::unlink(candidate.constData());
        ::close(handle);
    }
}

} // namespace

bool SaveFile(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error,
              QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    const auto fail = [&]() {
        // A short write sets no device error and Qt's text may stay "Unknown
        // error": the system's own reason is the better answer then.
        const int code = errno;
        if (error) {
            if (file.error() != QFileDevice::NoError && file.errorString() != QLatin1String("Unknown error"))
                *error = file.errorString();
            else if (code != 0)
                *error = qt_error_string(code);
        }
        file.cancelWriting();
        return false;
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    // Our own temporary is held before the sweep, so the sweep passes it by.
    holdLock(file.handle());
    markSaving(file.handle());
    removeStaleTemporaries(path);
    if (permissions && !file.setPermissions(permissions))
        return fail();
    errno = 0;
    if (!write(file))
        return fail();
    // QSaveFile::commit() ignores a failed flush of buffered data (a write that
    // came up short at the file size limit is committed cut), so flush first.
    if (file.error() != QFileDevice::NoError || !file.flush())
        return fail();
    unmarkSaving(file.handle());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace Base
} // namespace Oberline
