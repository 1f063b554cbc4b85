#include "model/slx/TextureReferenceManager.h"

#include "base/Settings.h"
#include "base/SettingsNames.h"
#include "io/slx/ProjectFile.h"
#include "model/base/ObjectMutex.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/Texture.h"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QRunnable>
#include <QSettings>
#include <QThreadPool>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Hueloom {
namespace Solum {

namespace {

log4cplus::Logger &logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("UI.Solum.TextureReferenceManager");
    return instance;
}

bool setting(const char *key, bool fallback)
{
    return QSettings().value(QString::fromLatin1(key), fallback).toBool();
}

bool autoReload()
{
    return setting(SettingsNamesOpenGL::kTextureRefAutoReload, true);
}

constexpr qint64 kReadChunk = 4ll * 1024 * 1024;

// The whole referenced file, when it is a regular file (a link is followed
// only to one) of at most the limit: a FIFO or a device named by a project
// would block the reading thread for good. Looked at before it is opened,
// and again through the opened file, which cannot block on opening. Without
// bytes only the first look is taken. Read in chunks, so that a manager
// going away does not wait for the rest of a huge file.
bool readReferenceFile(const QString &path, QByteArray *bytes, const std::atomic<bool> &stop)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0)
        return false;
    if (S_ISLNK(info.st_mode) && ::stat(name.constData(), &info) != 0)
        return false;
    if (!S_ISREG(info.st_mode) || info.st_size > TextureReferenceManager::kMaxReferenceBytes)
        return false;
    if (!bytes)
        return true;
    bytes->clear();
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
                && info.st_size <= TextureReferenceManager::kMaxReferenceBytes;
    if (read) {
        bytes->resize(int(info.st_size));
        qint64 done = 0;
        while (done < bytes->size() && !stop) {
            const size_t wanted = size_t(qMin<qint64>(kReadChunk, bytes->size() - done));
            const ssize_t got = ::read(fd, bytes->data() + done, wanted);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += got;
        }
        read = !stop;
        bytes->resize(int(done));
    }
    ::close(fd);
    return read;
}

QByteArray sha1(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

bool isInside(const QString &path, const QString &folder)
{
    QString prefix = QDir::cleanPath(folder);
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(prefix);
}

// Where a path really leads: a link inside a folder may point out of it.
QString resolvedPath(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

// The picture in `bytes`, decoded only when the size it declares is within
// the limits; a picture that declares no size is not decoded either.
QImage decodeWithinLimits(const QString &path, const QByteArray &bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize declared = reader.size();
    if (!declared.isValid() || !ImageUtils::pictureSizeAllowed(declared)) {
        LOG4CPLUS_WARN(logger(), "Not loading " << path.toStdString() << ": the picture declares " << declared.width()
                                                << " x " << declared.height()
                                                << " pixels, more than a texture may hold (at most "
                                                << TextureReferenceManager::kMaxReferenceSide << " a side and "
                                                << TextureReferenceManager::kMaxReferencePixels << " pixels).");
        return QImage();
    }
    return reader.read();
}

} // namespace

FileStateAtTime::FileStateAtTime(const QString &path, ReferencingState state, QDateTime &lastModified)
    : m_recordedAt(QDateTime::currentDateTimeUtc())
    , m_filePath(path)
    , m_referencingState(state)
    , m_lastModified(lastModified)
{
}

TextureReferenceManager::TextureReferenceManager(ObjectPointer<Project> project, QObject *parent)
    : QObject(parent)
    , m_project(std::move(project))
    , m_watcher(new QFileSystemWatcher())
    , m_worker(new QThreadPool())
    , m_stopping(std::make_shared<std::atomic<bool>>(false))
{
    // One file after another: results come back in the order they were asked.
    m_worker->setMaxThreadCount(1);
    const std::shared_ptr<std::atomic<bool>> stop = m_stopping;
    m_reader = [stop](const QString &path, QByteArray *bytes) { return readReferenceFile(path, bytes, *stop); };
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &TextureReferenceManager::fileChanged);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &TextureReferenceManager::directoryChanged);
}

TextureReferenceManager::~TextureReferenceManager()
{
    // Reads not yet begun are dropped, one under way stops at its next chunk.
    *m_stopping = true;
    m_worker->clear();
    m_worker->waitForDone();
    delete m_worker;
    delete m_watcher;
    m_textures.clear();
    m_fileStates.clear();
    m_project = ObjectPointer<Project>();
}

void TextureReferenceManager::setOutsideLoadQuestion(OutsideLoadQuestion question)
{
    m_question = std::move(question);
}

void TextureReferenceManager::setFileReader(FileReader reader)
{
    m_reader = std::move(reader);
}

bool TextureReferenceManager::isBusy() const
{
    return m_readsInFlight > 0 || !m_awaited.isEmpty() || m_asking;
}

bool TextureReferenceManager::_watchingTexture(ObjectPointer<Texture> texture) const
{
    return texture && m_textures.contains(texture->fullFilePath());
}

void TextureReferenceManager::_updateState(const QString &path, ReferencingState state, QDateTime lastModified)
{
    m_fileStates.insert(path, FileStateAtTime(path, state, lastModified));
}

void TextureReferenceManager::check(Origin origin, const ObjectPointer<Texture> &texture, bool compareContents,
                                    bool decode)
{
    const QString path = texture->fullFilePath();
    const bool compare = compareContents && texture->isSaved();
    // The stored copy comes from the project's own container, read here
    // where the project file is used; only the referenced file is read on
    // the worker.
    QByteArray stored;
    if (compare) {
        ProjectFile *projectFile = m_project ? m_project->projectFile() : nullptr;
        stored = projectFile ? projectFile->readTexture(texture.data()) : QByteArray();
    }
    // The texture stays on this thread; the worker sees only the path.
    const quint64 ticket = ++m_lastTicket;
    m_reading.insert(ticket, texture);
    ++m_readsInFlight;
    const FileReader reader = m_reader;
    const std::shared_ptr<std::atomic<bool>> stop = m_stopping;
    // A file from outside the project's folder is decoded only once the user
    // has let it in: a refused file costs no decoding. A reload the user asked
    // for is their own answer.
    const bool mayDecode
        = decode && (origin == Origin::Reload || !outsideProjectFolder(path) || m_allowedOutside.contains(path));
    TextureReferenceManager *manager = this;
    m_worker->start(QRunnable::create([=]() {
        Reading reading;
        reading.reload = decode;
        const QFileInfo file(path);
        QByteArray bytes;
        if (!*stop && file.exists() && file.isReadable() && reader(path, compare || mayDecode ? &bytes : nullptr)) {
            reading.present = true;
            reading.modified = file.lastModified();
            if (compare) {
                const QByteArray storedHash = sha1(stored);
                const QByteArray diskHash = sha1(bytes);
                LOG4CPLUS_DEBUG(logger(), "SLX Texture Hash: " << storedHash.toHex().toStdString());
                LOG4CPLUS_DEBUG(logger(), "Dsk Texture Hash: " << diskHash.toHex().toStdString());
                reading.sameAsStored = storedHash == diskHash;
            }
            if (mayDecode && !reading.sameAsStored && !*stop) {
                reading.image = decodeWithinLimits(path, bytes);
                reading.decoded = true;
            }
        }
        if (*stop)
            return;
        // The manager waits for this worker before it goes, so it still
        // exists here; the queued call goes with it.
        QMetaObject::invokeMethod(
            manager, [=]() { manager->checked(origin, ticket, path, compare, reading); }, Qt::QueuedConnection);
    }));
}

ReferencingState TextureReferenceManager::_currentStateFor(const QString &path, bool compared, const Reading &reading)
{
    if (!reading.present) {
        _updateState(path, kReferenceMissing, QDateTime());
        return kReferenceMissing;
    }
    ReferencingState state = kReferenceModified;
    if (compared) {
        state = reading.sameAsStored ? kReferenceUpToDate : kReferenceModified;
    } else if (!m_fileStates.contains(path)) {
        LOG4CPLUS_ERROR(logger(),
                        "Pre-condition violation: Could not find previous file state for: " << path.toStdString());
        return kReferenceMissing;
    }
    _updateState(path, state, reading.modified);
    return state;
}

void TextureReferenceManager::checked(Origin origin, quint64 ticket, const QString &path, bool compared,
                                      const Reading &reading)
{
    --m_readsInFlight;
    const ObjectPointer<Texture> texture = m_reading.take(ticket);
    if (origin == Origin::Reload) {
        if (texture && reading.present)
            applyReload(texture, reading.image);
    } else if (texture && m_textures.value(path) == texture && texture->fullFilePath() == path) {
        // Otherwise the texture stopped being watched (or moved) meanwhile.
        const ReferencingState state = _currentStateFor(path, compared, reading);
        if (origin == Origin::Added) {
            if (state != kReferenceMissing) {
                m_watcher->addPath(path);
            } else {
                // Watching the folder notices the file's return.
                const QFileInfo file(path);
                if (file.absoluteDir().exists())
                    m_watcher->addPath(file.absolutePath());
            }
        } else if (state == kReferenceMissing) {
            m_watcher->addPath(QFileInfo(path).absolutePath());
        }
        if (state == kReferenceModified && reading.reload) {
            if (!outsideProjectFolder(path) || m_allowedOutside.contains(path)) {
                finishModified(origin, path, texture, reading.image, true);
            } else if (m_refusedOutside.contains(path)) {
                finishModified(origin, path, texture, reading.image, false);
            } else {
                m_awaited.append(AwaitedLoad{origin, path, texture, reading.image, reading.decoded});
            }
        } else {
            setState(texture, state);
        }
    }
    // Asked once the reads asked for together are all in.
    if (m_readsInFlight == 0 && !m_awaited.isEmpty())
        askAwaited();
    if (!isBusy())
        emit idle();
}

void TextureReferenceManager::finishModified(Origin origin, const QString &path, const ObjectPointer<Texture> &texture,
                                             const QImage &image, bool load)
{
    // Refused, or a picture that did not decode (or declared too much): the
    // texture keeps what it had and stays marked as differing from its file.
    if (!load || image.isNull()) {
        setState(texture, kReferenceModified);
        return;
    }
    applyReload(texture, image);
    if (origin == Origin::Added)
        _updateState(path, kReferenceUpToDate, QDateTime::currentDateTimeUtc());
    emit textureReloaded(texture);
    setState(texture, kReferenceUpToDate);
}

bool TextureReferenceManager::outsideProjectFolder(const QString &path) const
{
    const QString projectFile = m_project ? m_project->projectFilePath() : QString();
    if (projectFile.isEmpty())
        return true;
    return !isInside(resolvedPath(path), resolvedPath(QFileInfo(projectFile).absolutePath()));
}

void TextureReferenceManager::askAwaited()
{
    if (m_asking)
        return;
    m_asking = true;
    QPointer<TextureReferenceManager> self(this);
    while (!m_awaited.isEmpty()) {
        const QVector<AwaitedLoad> awaited = m_awaited;
        m_awaited.clear();
        QStringList paths;
        for (const AwaitedLoad &load : awaited)
            if (!paths.contains(load.path))
                paths << load.path;
        bool allowed = false;
        if (m_question) {
            // A question box runs its own event loop: more answers may be
            // awaited when it closes, or the manager may be gone.
            allowed = m_question(paths);
            if (!self)
                return;
        } else {
            for (const QString &path : paths)
                LOG4CPLUS_WARN(logger(), "Not loading "
                                             << path.toStdString()
                                             << " into the project: the file lies outside the project's "
                                                "folder and there is no one to ask whether it may be loaded.");
        }
        for (const QString &path : paths)
            (allowed ? m_allowedOutside : m_refusedOutside).insert(path);
        for (const AwaitedLoad &load : awaited) {
            if (m_textures.value(load.path) != load.texture || load.texture->fullFilePath() != load.path)
                continue;
            // Let in: read again, now to be decoded.
            if (allowed && !load.decoded)
                check(load.origin, load.texture, false, true);
            else
                finishModified(load.origin, load.path, load.texture, load.image, allowed);
        }
    }
    m_asking = false;
}

void TextureReferenceManager::setState(const ObjectPointer<Texture> &texture, ReferencingState state)
{
    texture->setReferencingState(state);
    emit textureReferenceStateChanged(texture, state);
}

void TextureReferenceManager::addTexture(ObjectPointer<Texture> texture)
{
    if (!texture || _watchingTexture(texture))
        return;
    // Entered at once: a second add while the file is read is ignored.
    m_textures.insert(texture->fullFilePath(), texture);
    check(Origin::Added, texture, true, autoReload());
}

void TextureReferenceManager::removeTexture(ObjectPointer<Texture> texture)
{
    if (!_watchingTexture(texture))
        return;
    const QString path = texture->fullFilePath();
    m_watcher->removePath(path);
    m_textures.remove(path);
    m_fileStates.remove(path);
}

void TextureReferenceManager::reloadReferenceTexture(ObjectPointer<Texture> texture)
{
    if (!texture)
        return;
    check(Origin::Reload, texture, false, true);
}

void TextureReferenceManager::applyReload(const ObjectPointer<Texture> &texture, const QImage &image)
{
    if (image.isNull())
        return;
    OpenGL::Texture gpu;
    {
        // The thread's own context of the shared group: whatever else is
        // current here (or nothing) would give the texture a name the
        // renderers and the mipmap worker do not share.
        OpenGL::ScopedGLContext context;
        if (!OpenGL::glFunctions())
            return;
        gpu = OpenGL::Texture(texture->name(), image, true);
        // Marked scheduled under the texture's lock, so no one starts a
        // second generation of it while the worker makes the levels.
        if (OpenGL::TextureDataSP data = gpu.textureData())
            data->scheduleMipmapGeneration();
    }
    texture->setSaved(false);
    texture->setTexture(gpu);
    texture->setThumbnailHash(Oberline::Base::Hash());
    setState(texture, kReferenceUpToDate);
}

void TextureReferenceManager::fileChanged(const QString &path)
{
    const auto found = m_textures.constFind(path);
    if (found == m_textures.constEnd())
        return;
    check(Origin::Changed, found.value(), setting(SettingsNamesOpenGL::kTextureRefDeepCompare, false), autoReload());
}

void TextureReferenceManager::directoryChanged(const QString &path)
{
    const QString folder = QDir(path).absolutePath();
    const QMap<QString, ObjectPointer<Texture>> watched = m_textures;
    for (auto it = watched.constBegin(); it != watched.constEnd(); ++it) {
        const ObjectPointer<Texture> &texture = it.value();
        if (texture->referenceState() != kReferenceMissing)
            continue;
        const QFileInfo file(it.key());
        if (file.exists() && file.absolutePath() == folder) {
            fileChanged(it.key());
            m_watcher->addPath(it.key());
        }
    }
}

} // namespace Solum
} // namespace Hueloom
