/*
 * Finds the running executable, first through the kernel and then from argv0, and remembers the
 * answer. ApplicationDirPath() builds on ApplicationFilePath(), so both share one cache held in
 * two unlocked globals.
 */
#include "Library.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace Oberline {
namespace UI {

namespace {
// Written on the first call only, on the main thread before other threads exist.
QString gApplicationFilePath;
// Cleared by the first call, so a failed system query is not repeated.
bool gAskSystem = true;

QString systemExecutablePath()
{
    // The kernel's link to the running image; empty when /proc is missing.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}
} // namespace

void Initialise()
{
}

// With "/opt" as current folder, "bin/tool" becomes "/opt/bin/tool", while plain "tool" is tried
// in each PATH entry in order, skipping folders of that name. A null or empty argv0 gives an empty
// string. Symbolic links are resolved at the end.
QString Detail::ResolveExecutable(const char *argv0)
{
    const QString name = argv0 ? QFile::decodeName(argv0) : QString();
    QString path;
    if (!name.isEmpty() && name.startsWith(QLatin1Char('/'))) {
        path = name;
    } else if (name.contains(QLatin1Char('/'))) {
        path = QDir::current().absoluteFilePath(name);
    } else if (!name.isEmpty()) {
        const QString search = QFile::decodeName(qgetenv("PATH"));
        const QStringList entries = search.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        for (const QString &entry : entries) {
            const QString candidate = QDir::current().absoluteFilePath(entry + QLatin1Char('/') + name);
            const QFileInfo info(candidate);
            if (info.exists() && !info.isDir()) {
                path = candidate;
                break;
            }
        }
    }
    if (path.isEmpty())
        return QString();
    const QFileInfo info(QDir::cleanPath(path));
    return info.exists() ? info.canonicalFilePath() : QString();
}

QString ApplicationFilePath(const char *argv0)
{
    if (gAskSystem) {
        gAskSystem = false;
        gApplicationFilePath = systemExecutablePath();
    }
    if (!gApplicationFilePath.isEmpty())
        return gApplicationFilePath;
    // An empty result is not final: the next call tries again with its own argv0.
    gApplicationFilePath = Detail::ResolveExecutable(argv0);
    return gApplicationFilePath;
}

QString ApplicationDirPath(const char *argv0)
{
    const QString file = ApplicationFilePath(argv0);
    return file.isEmpty() ? QString() : QFileInfo(file).path();
}

} // namespace UI
} // namespace Oberline
