/*
 * Reads and writes a project's files through a container picked from the first four bytes on disk.
 * The pass and texture calls only build an archive path and go through readFile or writeFile,
 * which take m_lock shared or exclusive. A save runs as beginSave, any number of writeFile calls,
 * then endSave, which commits or rolls back. The reason for a failed write or save step is kept in
 * m_lastWriteError under the same lock, for lastWriteError to return.
 */
#include "io/slx/SqlProjectFile.h"

#include "io/slx/LooksFile.h"
#include "io/slx/QuarnFile.h"
#include "io/slx/ShowdeckLooksFile.h"
#include "io/slx/SolumtintFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace Hueloom {
namespace Solum {

namespace {

// The container's message for a failed write, a full disk said as the
// system says it.
QString systemReason(const std::string &message)
{
    const QString text = QString::fromStdString(message);
    // Matched by its English text whatever the case, since only the message string arrives here,
    // not a result code.
    if (text.contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive))
        return QString::fromLocal8Bit(std::strerror(ENOSPC));
    return text;
}

// Returns four bytes or none: a file that is missing, unreadable or shorter than four bytes gives
// an empty array, so callers never see a partial magic.
QByteArray firstFourBytes(const QString &path)
{
    // Unbuffered: a buffered QFile allocates its 16 KB buffer for these four
    // bytes, and that allocation makes the heap consolidate after a large free.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QByteArray();
    const QByteArray bytes = file.read(4);
    return bytes.size() == 4 ? bytes : QByteArray();
}

std::unique_ptr<SolumtintIO> containerFor(const QString &path)
{
    const QByteArray magic = firstFourBytes(path);
    const std::string utf8 = path.toStdString();
    if (magic == "SQRN")
        return std::make_unique<QuarnFile>(utf8);
    if (magic == "QVPL")
        return std::make_unique<ShowdeckLooksFile>(utf8);
    if (magic == "QVLK")
        return std::make_unique<LooksFile>(utf8);
    // Everything else lands here, including a path with no file yet, so the result is never null.
    return std::make_unique<SolumtintFile>(utf8);
}

QString frameText(int frame)
{
    // Pads to at least four digits: 7 becomes "0007", while 12345 stays "12345". Stored pass names
    // depend on this form.
    return QStringLiteral("%1").arg(frame, 4, 10, QLatin1Char('0'));
}

} // namespace

SqlProjectFile::SqlProjectFile(const QString &path, QObject *parent)
    : ProjectFile(parent)
    , m_container(containerFor(path))
{
}

// Defined here because the header only forward declares SolumtintIO, and unique_ptr needs the
// complete type to delete it.
SqlProjectFile::~SqlProjectFile() = default;

bool SqlProjectFile::open(QString *error, bool readOnly)
{
    std::string message;
    const bool opened = m_container->open(message, readOnly);
    if (!opened && error)
        *error = QString::fromStdString(message);
    return opened;
}

QString SqlProjectFile::path() const
{
    return QString::fromStdString(m_container->path());
}

// A closed container, a failed read, a missing file and a stored file of zero bytes all give the
// same null array.
QByteArray SqlProjectFile::readFile(const QString &archivePath) const
{
    if (!m_container->isOpen())
        return QByteArray();
    QReadLocker locker(&m_lock);
    QByteArray bytes;
    std::string message;
    if (!m_container->readWholeFile(message, archivePath.toStdString(), bytes) || bytes.isEmpty())
        return QByteArray();
    return bytes;
}

bool SqlProjectFile::writeFile(const QString &archivePath, const QByteArray &data)
{
    if (!m_container->isOpen())
        return false;
    QWriteLocker locker(&m_lock);
    const std::string name = archivePath.toStdString();
    std::string message;
    bool written;
    // The database's own reason comes before the container's step message.
    std::string reason;
    // Null and empty differ: a null array removes the stored file, while an empty but non-null one
    // is stored with size 0.
    if (data.isNull()) {
        written = m_container->removeFile(message, name);
        reason = m_container->lastFailure();
    } else {
        // Each call looks the path up once: replace, else add.
        written = m_container->updateFile(message, name, data.constData(), data.size());
        if (!written) {
            // Fetched before addFile runs, so that the reason for the failed update is kept; the
            // add's own reason is used only when the update left none.
            reason = m_container->lastFailure();
            written = m_container->addFile(message, name, data.constData(), data.size());
            if (reason.empty())
                reason = m_container->lastFailure();
        }
    }
    // A later successful write does not clear the text, so an early failure can still be read at
    // the end of a save.
    if (!written)
        m_lastWriteError = systemReason(reason.empty() ? message : reason);
    return written;
}

// For frame 7 the path is "Views/<view>/Materials/<part>/<pass>_0007.png", with the assets' string
// identifiers in it.
QByteArray SqlProjectFile::readPartPass(ObjectPointer<Asset> part, ObjectPointer<Asset> view, int frame,
                                        const QString &pass) const
{
    if (!part || !view)
        return QByteArray();
    return readFile(QStringLiteral("Views/") + view->stringIdentifier() + QStringLiteral("/Materials/")
                    + part->stringIdentifier() + QLatin1Char('/') + pass + QLatin1Char('_') + frameText(frame)
                    + QStringLiteral(".png"));
}

QByteArray SqlProjectFile::readLightPass(ObjectPointer<Asset> light, ObjectPointer<Asset> view, int frame,
                                         const QString &pass) const
{
    if (!light || !view)
        return QByteArray();
    return readFile(QStringLiteral("Views/") + view->stringIdentifier() + QStringLiteral("/Lights/")
                    + light->stringIdentifier() + QLatin1Char('/') + pass + QLatin1Char('_') + frameText(frame)
                    + QStringLiteral(".png"));
}

QByteArray SqlProjectFile::readProjectPass(ObjectPointer<Asset> view, int frame, const QString &pass) const
{
    if (!view)
        return QByteArray();
    return readFile(QStringLiteral("Views/") + view->stringIdentifier() + QStringLiteral("/ProjectPasses/") + pass
                    + QLatin1Char('_') + frameText(frame) + QStringLiteral(".png"));
}

QByteArray SqlProjectFile::readTexture(const Object *texture) const
{
    if (!texture)
        return QByteArray();
    return readFile(QStringLiteral("Textures/") + QString::number(texture->identifier()));
}

// Uses the same path as readTexture, and a null array removes the texture as in writeFile.
bool SqlProjectFile::writeTexture(ObjectPointer<Object> texture, const QByteArray &data)
{
    if (!texture)
        return false;
    return writeFile(QStringLiteral("Textures/") + QString::number(texture->identifier()), data);
}

// Reads the disk anew, so the container need not be open; 0 means that no four bytes could be
// read. The bytes keep the machine's order: "SQRN" gives 0x4E525153 on a little-endian one.
quint32 SqlProjectFile::readMagic() const
{
    const QByteArray bytes = firstFourBytes(path());
    if (bytes.size() != 4)
        return 0;
    quint32 magic;
    std::memcpy(&magic, bytes.constData(), 4);
    return magic;
}

qint32 SqlProjectFile::version() const
{
    return qint32(m_container->version());
}
qint32 SqlProjectFile::currentVersion() const
{
    return 5;
}
bool SqlProjectFile::isReadOnly() const
{
    return m_container->isReadOnly();
}
bool SqlProjectFile::isOpen() const
{
    return m_container && m_container->isOpen();
}
bool SqlProjectFile::convert(const QString &, int)
{
    return false;
}

// On success the transaction stays open until endSave, but the lock is released on return. Holding
// it longer would deadlock writeFile, because a default QReadWriteLock is not recursive.
bool SqlProjectFile::beginSave()
{
    if (!m_container->isOpen() || m_container->isReadOnly())
        return false;
    QWriteLocker locker(&m_lock);
    std::string message;
    m_lastWriteError.clear();
    if (m_container->beginTransaction(message))
        return true;
    m_lastWriteError = systemReason(message);
    return false;
}

// True only when the changes were committed; a requested rollback also returns false, and leaves
// m_lastWriteError with the reason of the earlier failed write.
bool SqlProjectFile::endSave(bool keep)
{
    if (!m_container->isOpen())
        return false;
    // Taken exclusively, so no read of another thread is still running.
    QWriteLocker locker(&m_lock);
    if (!keep) {
        m_container->rollbackTransaction();
        return false;
    }
    std::string message;
    if (m_container->commitTransaction(message))
        return true;
    m_lastWriteError = systemReason(message);
    return false;
}

QString SqlProjectFile::lastWriteError() const
{
    QReadLocker locker(&m_lock);
    return m_lastWriteError;
}

// Applies only to a SolumtintFile container; for other kinds it returns false with error untouched
// and the container still as it was. Otherwise the container is closed before its upgrade starts.
bool SqlProjectFile::upgrade(std::string &error, const std::string &targetPath)
{
    if (!dynamic_cast<SolumtintFile *>(m_container.get()))
        return false;
    m_container->close();
    return m_container->upgrade(error, targetPath);
}

} // namespace Solum
} // namespace Hueloom
