/*
 * Finds the executable through Linux's /proc and derives the resource folder from its location.
 * Both answers are kept in function-level statics, where an empty string means "not known yet", so
 * a failed lookup is not remembered and an override is simply a write to the cache.
 */
#include "core/EnginePaths.h"

#include "core/Assert.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <vector>

namespace Oberline {
namespace Zel {

namespace {

// Process-wide caches, first used from the thread that initialises the engine.
QString &executablePathCache()
{
    static QString path;
    return path;
}

QString &resourcesPathCache()
{
    static QString path;
    return path;
}

} // namespace

QString executablePath()
{
    QString &cache = executablePathCache();
    if (!cache.isEmpty())
        return cache;

    const size_t bufferSize = 65535;
    std::vector<char> buffer(bufferSize, '\0');
    // readlink does not terminate what it writes, so one byte is held back for the '\0' set below.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), bufferSize - 1);
    if (length < 0) {
        // Left empty so that the next call asks again.
        ZEL_LOG_CRITICAL("%s", "Could not obtain executablePath");
        return QString();
    }
    buffer[size_t(length)] = '\0';
    cache = QString::fromUtf8(buffer.data());
    return cache;
}

QString resourcesPath()
{
    QString &cache = resourcesPathCache();
    if (!cache.isEmpty())
        return cache;

    const QString exe = executablePath();
    if (exe.isEmpty())
        return QString();
    // The canonical path has symbolic links resolved: an executable in "/opt/zel/bin" gives
    // "/opt/zel/bin/Resources".
    const QString folder = QFileInfo(exe).absoluteDir().canonicalPath();
    cache = folder + QStringLiteral("/Resources");
    return cache;
}

void setResourcesPath(const QString &path)
{
    // An empty path makes the next resourcesPath call work out the default again.
    resourcesPathCache() = path;
}

} // namespace Zel
} // namespace Oberline
