/*
 * Holds a shared flock on a lock file for the marker's lifetime, so several processes can mark one
 * name at once and the kernel drops the mark even after a crash.
 */
#include "PresenceMarker.h"

#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Hueloom {
namespace UI {

PresenceMarker::PresenceMarker(const QString &name)
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // A name may carry a Windows namespace ("Global\"): one flat file name.
    QString fileName = name;
    // "Global\App" ends up as "Global-App.lock".
    fileName.replace(QLatin1Char('\\'), QLatin1Char('-'));
    fileName.replace(QLatin1Char('/'), QLatin1Char('-'));
    m_path = base + QLatin1Char('/') + fileName + QStringLiteral(".lock");
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(m_fd);
        // Keeps isHeld() false and stops the destructor from closing the descriptor twice.
        m_fd = -1;
    }
}

PresenceMarker::~PresenceMarker()
{
    // Closing releases the lock; the file itself stays.
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace UI
} // namespace Hueloom
