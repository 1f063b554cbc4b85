#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace TestSupport {

// A small file system of its own (tmpfs) on a private folder for as long as it
// lives, so that a test sees what a full disk really answers ("No space left
// on device"), which a file size limit does not. Mounting needs root: where it
// cannot be made, isValid() is false and reason() says why.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes = 1024 * 1024)
    {
        if (!m_folder.isValid()) {
            m_reason = QStringLiteral("no temporary folder to mount on");
            return;
        }
        const QByteArray target = QFile::encodeName(m_folder.path());
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
            m_reason = QStringLiteral("cannot mount a small file system (%1); it needs root")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isValid() const { return m_mounted; }
    QString reason() const { return m_reason; }
    QString path() const { return m_folder.path(); }

    // Takes every free block with one file; true once the disk answers a
    // write with ENOSPC.
    bool fill()
    {
        const QByteArray filler = QFile::encodeName(fillerPath());
        const int handle = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (handle < 0)
            return false;
        const QByteArray block(4096, 'f');
        int code = 0;
        for (;;) {
            if (::write(handle, block.constData(), size_t(block.size())) < 0) {
                code = errno;
                break;
            }
        }
        // The last partial block too.
        while (code == ENOSPC && ::write(handle, block.constData(), 1) == 1) { }
        ::close(handle);
        return code == ENOSPC;
    }
    // Gives the space back.
    void release() { QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return m_folder.path() + QStringLiteral("/.filler"); }

    QTemporaryDir m_folder;
    bool m_mounted = false;
    QString m_reason;
};

} // namespace TestSupport
