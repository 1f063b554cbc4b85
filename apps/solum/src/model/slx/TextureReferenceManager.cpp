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

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QImage>
#include <QSettings>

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

// The whole referenced file, when it is a regular file (a link is followed
// only to one) of at most the limit: a FIFO or a device named by a project
// would block the reading thread for good. Looked at before it is opened,
// and again through the opened file, which cannot block on opening. Without
// bytes only the first look is taken.
bool readReferenceFile(const QString &path, QByteArray *bytes)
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
        while (done < bytes->size()) {
            const ssize_t got = ::read(fd, bytes->data() + done, size_t(bytes->size() - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += got;
        }
        bytes->resize(int(done));
    }
    ::close(fd);
    return read;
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
{
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &TextureReferenceManager::fileChanged);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &TextureReferenceManager::directoryChanged);
}

TextureReferenceManager::~TextureReferenceManager()
{
    delete m_watcher;
    m_textures.clear();
    m_fileStates.clear();
    m_project = ObjectPointer<Project>();
}

bool TextureReferenceManager::_watchingTexture(ObjectPointer<Texture> texture) const
{
    return texture && m_textures.contains(texture->fullFilePath());
}

void TextureReferenceManager::_updateState(const QString &path, ReferencingState state, QDateTime lastModified)
{
    m_fileStates.insert(path, FileStateAtTime(path, state, lastModified));
}

ReferencingState TextureReferenceManager::_currentStateFor(ObjectPointer<Texture> texture, bool compareContents)
{
    const QString path = texture->fullFilePath();
    const QFileInfo file(path);
    const bool compare = texture->isSaved() && compareContents;
    QByteArray current;
    if (!file.exists() || !file.isReadable() || !readReferenceFile(path, compare ? &current : nullptr)) {
        _updateState(path, kReferenceMissing, QDateTime());
        return kReferenceMissing;
    }
    const QDateTime modified = file.lastModified();
    ReferencingState state = kReferenceModified;
    if (compare) {
        ProjectFile *projectFile = m_project ? m_project->projectFile() : nullptr;
        const QByteArray stored = projectFile ? projectFile->readTexture(texture.data()) : QByteArray();
        const QByteArray storedHash = QCryptographicHash::hash(stored, QCryptographicHash::Sha1);
        const QByteArray diskHash = QCryptographicHash::hash(current, QCryptographicHash::Sha1);
        LOG4CPLUS_DEBUG(logger(), "SLX Texture Hash: " << storedHash.toHex().toStdString());
        LOG4CPLUS_DEBUG(logger(), "Dsk Texture Hash: " << diskHash.toHex().toStdString());
        state = storedHash == diskHash ? kReferenceUpToDate : kReferenceModified;
    } else if (!m_fileStates.contains(path)) {
        LOG4CPLUS_ERROR(logger(),
                        "Pre-condition violation: Could not find previous file state for: " << path.toStdString());
        return kReferenceMissing;
    }
    _updateState(path, state, modified);
    return state;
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
    const QString path = texture->fullFilePath();
    ReferencingState state = _currentStateFor(texture, true);
    if (state != kReferenceMissing) {
        m_watcher->addPath(path);
    } else {
        // Watching the folder notices the file's return.
        const QFileInfo file(path);
        if (file.absoluteDir().exists())
            m_watcher->addPath(file.absolutePath());
    }
    m_textures.insert(path, texture);
    if (state == kReferenceModified && autoReload()) {
        reloadReferenceTexture(texture);
        _updateState(path, kReferenceUpToDate, QDateTime::currentDateTimeUtc());
        emit textureReloaded(texture);
        state = kReferenceUpToDate;
    }
    setState(texture, state);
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
    QByteArray bytes;
    if (!readReferenceFile(texture->fullFilePath(), &bytes))
        return;
    const QImage image = QImage::fromData(bytes);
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
    const ObjectPointer<Texture> texture = found.value();
    ReferencingState state = _currentStateFor(texture, setting(SettingsNamesOpenGL::kTextureRefDeepCompare, false));
    if (state == kReferenceMissing) {
        m_watcher->addPath(QFileInfo(path).absolutePath());
        setState(texture, kReferenceMissing);
        return;
    }
    if (state == kReferenceModified && autoReload()) {
        reloadReferenceTexture(texture);
        emit textureReloaded(texture);
        state = kReferenceUpToDate;
    }
    setState(texture, state);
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
