#include "FileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Oberline {
namespace Base {

namespace Internal {
// Reached through a call: a program that links this library twice (directly
// and through a shared library) would otherwise hold two of it.
std::function<void(const QString &)> &beforeTakingStaleTemporary()
{
    static std::function<void(const QString &)> hook;
    return hook;
}
void markSaving(int handle);
} // namespace Internal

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

// The mark names the temporary it was made for, by its file name and inode:
// a temporary moved or copied away ("Sample.hdm.backup", `cp -a`) still
// carries a mark, but one that names another file.
QByteArray markFor(const QString &fileName, const struct stat &status)
{
    return QFile::encodeName(fileName) + '\n' + QByteArray::number(qulonglong(status.st_ino));
}

// QSaveFile does not tell its temporary's name; the descriptor does.
QString openedFileName(int handle)
{
    char link[PATH_MAX];
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(handle);
    const ssize_t length = ::readlink(proc.constData(), link, sizeof link - 1);
    if (length <= 0)
        return QString();
    return QFileInfo(QFile::decodeName(QByteArray(link, int(length)))).fileName();
}

// The finished file carries no mark.
void unmarkSaving(int handle)
{
    if (handle >= 0)
        ::fremovexattr(handle, kSavingMark);
}

bool isMarkedAs(int handle, const QByteArray &expected)
{
    QByteArray value(expected.size() + 1, '\0');
    const ssize_t length = ::fgetxattr(handle, kSavingMark, value.data(), size_t(value.size()));
    return length == expected.size() && value.left(int(length)) == expected;
}

// Takes the file at `candidate` only when it is still the one `handle` was
// judged on: it is first renamed to a name of our own, and that name's inode
// is checked, so a file renamed in meanwhile is put back, not removed.
void removeIfStill(const QDir &folder, const QString &name, int handle, const struct stat &judged)
{
    const QByteArray candidate = QFile::encodeName(folder.filePath(name));
    const QByteArray taken
        = QFile::encodeName(folder.filePath(QStringLiteral(".%1.removing-%2").arg(name).arg(qint64(::getpid()))));
    if (::renameat2(AT_FDCWD, candidate.constData(), AT_FDCWD, taken.constData(), RENAME_NOREPLACE) != 0)
        return;
    struct stat status;
    if (::lstat(taken.constData(), &status) == 0 && status.st_dev == judged.st_dev && status.st_ino == judged.st_ino
        && ::fstat(handle, &status) == 0 && status.st_ino == judged.st_ino) {
        ::unlink(taken.constData());
        return;
    }
    // Not ours: back under its name, or kept under ours if that name was
    // taken meanwhile.
    ::renameat2(AT_FDCWD, taken.constData(), AT_FDCWD, candidate.constData(), RENAME_NOREPLACE);
}

// Removes the temporary files that earlier saves of `path` left when they were
// cut off. Where the file system keeps no marks, nothing is removed.
void removeStaleTemporaries(const QString &path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    // QSaveFile names its temporary as QTemporaryFile does: the target's
    // name, a point and six letters or digits ("Sample.hdm.a1B2c3").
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
        if (::fstat(handle, &status) == 0 && S_ISREG(status.st_mode) && isMarkedAs(handle, markFor(name, status))
            && holdLock(handle)) {
            if (Internal::beforeTakingStaleTemporary())
                Internal::beforeTakingStaleTemporary()(folder.filePath(name));
            removeIfStill(folder, name, handle, status);
        }
        ::close(handle);
    }
}

} // namespace

void Internal::markSaving(int handle)
{
    struct stat status;
    const QString name = handle >= 0 ? openedFileName(handle) : QString();
    if (name.isEmpty() || ::fstat(handle, &status) != 0)
        return;
    const QByteArray mark = markFor(name, status);
    ::fsetxattr(handle, kSavingMark, mark.constData(), size_t(mark.size()), 0);
}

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
    Internal::markSaving(file.handle());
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
