/*
 * Decides whether a guarded project's documents may read a given path. A registry maps each
 * guarded project to its folder, its permission and its refusals; mayResolve and mayRead turn an
 * identifier or a resource into a path and pass it to judge, which compares canonical paths with
 * the permitted roots. Refused objects are queued until allow tells them to look again. One mutex
 * guards the registry and the chosen paths, and it is released before signals, logging and disk
 * lookups.
 */
#include "model/canvas/oboutsidereads.h"

#include "base/Logging.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/brookhold/TemporaryRepository.h"
#include "model/canvas/obproject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>

#include <mutex>

namespace Hueloom {
namespace Canvas {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Canvas.OutsideReads");
    return instance;
}

// State of one guarded project. A project without an entry counts as allowed.
struct Entry
{
    QString root; // canonical
    bool allowed = false;
    // Set at the first refusal, so that firstRefusal is emitted once.
    bool told = false;
    QStringList refused;
    // Weak pointers: an object deleted while waiting turns null and is skipped by allow.
    QList<QPointer<QObject>> waiting;
};

// Kept for the whole run: projects leave the registry as they go, also
// those that go after static objects are destroyed at exit.
std::mutex &registryMutex()
{
    static auto *instance = new std::mutex;
    return *instance;
}

QHash<const Project *, Entry> &registry()
{
    static auto *instance = new QHash<const Project *, Entry>;
    return *instance;
}

// What the user chose in the window, canonical; guarded by registryMutex.
QStringList &chosenPaths()
{
    static auto *instance = new QStringList;
    return *instance;
}

bool isSameOrBelow(const QString &path, const QString &root)
{
    if (root.isEmpty())
        return false;
    // The general test below fails for this root: in "/etc" the character at index 1 is "e", not a
    // slash.
    if (root == QLatin1String("/"))
        return true;
    // The slash test keeps siblings with a common prefix apart: for root "/a/proj", "/a/project/x"
    // has "e" at index 7 and fails, while "/a/proj/x" passes. A path that starts with root without
    // equalling it is longer, so the index is in range.
    return path == root || (path.startsWith(root) && path.at(root.size()) == QLatin1Char('/'));
}

// The folders of the repositories the user set up; a project's own
// repository files and folders opened by path are no part of them.
QStringList userRepositoryRoots()
{
    QStringList roots;
    Brookhold::Manager *manager = Brookhold::Manager::InstancePtr();
    if (!manager)
        return roots;
    const Brookhold::Resource *temporary = manager->temporaryRepositoryPtr();
    for (const Brookhold::RepositorySP &repository : manager->safeRepositories()) {
        if (!repository || repository.data() == temporary)
            continue;
        const Brookhold::ResourceProviderSP provider = repository->resourceProvider();
        if (auto *disk = qobject_cast<Brookhold::DiskRepository *>(provider.data())) {
            // Canonical like the paths compared with it, so links do not hide a match; a folder
            // that does not exist gives an empty string and is left out.
            const QString root = QFileInfo(disk->directoryPath()).canonicalFilePath();
            if (!root.isEmpty())
                roots.append(root);
        }
    }
    return roots;
}

// Where the resource's file is on disk; empty when it keeps none there.
QString pathOnDisk(const Brookhold::ResourceSP &resource)
{
    // Climbs from the resource towards the top until something tells where the file lies.
    for (Brookhold::ResourceSP current = resource; current; current = current->parentResource()) {
        const Brookhold::ResourceSP parent = current->parentResource();
        if (parent && qobject_cast<Brookhold::TemporaryRepository *>(parent.data())) {
            // The temporary repository names what it holds by full path.
            if (current == resource)
                return current->identifier() == 0 ? QString() : current->name();
        }
        // The resource itself is not taken as the repository, since its path is built from one
        // above it.
        auto *repository = current == resource ? nullptr : qobject_cast<Brookhold::Repository *>(current.data());
        if (!repository)
            continue;
        const Brookhold::ResourceProviderSP provider = repository->resourceProvider();
        if (auto *disk = qobject_cast<Brookhold::DiskRepository *>(provider.data()))
            return disk->directoryPath() + QLatin1Char('/') + resource->repositoryStringId();
    }
    return QString();
}

// Whether the project may read path; refusals are remembered, with the
// object to tell when the project is allowed.
bool judge(const Project *project, const QString &path, QObject *refused)
{
    // Only the root is copied under the lock; the disk lookups and the walk over the repositories
    // then run without holding up other threads.
    QString root;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        const auto found = registry().constFind(project);
        if (found == registry().constEnd() || found->allowed)
            return true;
        root = found->root;
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // Nothing there: nothing is read.
    if (canonical.isEmpty() || isSameOrBelow(canonical, root))
        return true;
    for (const QString &repository : userRepositoryRoots()) {
        if (isSameOrBelow(canonical, repository))
            return true;
    }
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        for (const QString &chosen : chosenPaths()) {
            if (isSameOrBelow(canonical, chosen))
                return true;
        }
    }
    bool first = false;
    bool added = false;
    QString named;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        // Looked up again because the project may have been removed or allowed while the lock was
        // free.
        const auto found = registry().find(project);
        if (found == registry().end())
            return true;
        if (found->allowed)
            return true;
        // A link is named with what it points at.
        named = canonical == QDir::cleanPath(path) ? path : path + QStringLiteral(" -> ") + canonical;
        // Repeated reads of one path are listed and logged once. A link is listed as, for example,
        // "/p/a.png -> /data/a.png".
        if (!found->refused.contains(named)) {
            found->refused.append(named);
            added = true;
        }
        // Queued even if the path was refused before, since another object may be asking for it.
        if (refused && !found->waiting.contains(refused))
            found->waiting.append(refused);
        first = !found->told;
        found->told = true;
    }
    if (added)
        LOG4CPLUS_WARN(logger(), OutsideReads::refusal(named));
    // Emitted after the lock is released: a directly connected slot may call allow, which takes
    // the same non-recursive mutex.
    if (first)
        emit OutsideReads::instance().firstRefusal(project);
    return false;
}

} // namespace

OutsideReads &OutsideReads::instance()
{
    static OutsideReads *reads = new OutsideReads();
    return *reads;
}

void OutsideReads::guard(const Project *project, const QString &folder)
{
    if (!project)
        return;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        // Guarding a project again starts over: permission, refusals and waiting objects are all
        // reset.
        Entry &entry = registry()[project];
        entry = Entry();
        // A folder that does not exist has no canonical path, so its absolute path stands in.
        entry.root = canonical.isEmpty() ? QFileInfo(folder).absoluteFilePath() : canonical;
    }
    // The direct connection removes the entry during destruction, in the destroying thread, before
    // a new project can get the same address and inherit it. The pointer serves only as a key and
    // is not dereferenced.
    connect(
        project, &QObject::destroyed, &instance(),
        [project] {
            std::lock_guard<std::mutex> lock(registryMutex());
            registry().remove(project);
        },
        Qt::DirectConnection);
}

void OutsideReads::allow(const Project *project, bool allowed)
{
    QList<QPointer<QObject>> waiting;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        const auto found = registry().find(project);
        if (found == registry().end())
            return;
        // Withdrawing permission keeps the lists, and as told is not reset, firstRefusal is not
        // emitted again.
        found->allowed = allowed;
        if (allowed) {
            waiting = found->waiting;
            found->waiting.clear();
            found->refused.clear();
        }
    }
    // Runs on the list taken out under the lock. The queued call reaches each object in its own
    // thread, and its new reads can take the mutex.
    for (const QPointer<QObject> &object : waiting) {
        if (object)
            QMetaObject::invokeMethod(object.data(), "notifyVariantChanged", Qt::QueuedConnection);
    }
}

void OutsideReads::permitChosen(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(registryMutex());
    if (!chosenPaths().contains(canonical))
        chosenPaths().append(canonical);
}

bool OutsideReads::isAllowed(const Project *project)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    const auto found = registry().constFind(project);
    return found == registry().constEnd() || found->allowed;
}

bool OutsideReads::mayResolve(const Project *project, const QString &identifier, QObject *refused)
{
    // Identifiers that are not file paths pass here; their resource can still be judged by
    // mayRead.
    if (!project || !Brookhold::isStringIdentifierAFilesystemPath(identifier))
        return true;
    return judge(project, Brookhold::stringIdentifierToFilesystemPath(identifier), refused);
}

bool OutsideReads::mayRead(const Project *project, const Brookhold::ResourceSP &resource, QObject *refused)
{
    // Asking isAllowed first spares unguarded and allowed projects the climb through the parents.
    if (!project || !resource || isAllowed(project))
        return true;
    const QString path = pathOnDisk(resource);
    // A resource without a file on disk has no path to judge and passes.
    return path.isEmpty() || judge(project, path, refused);
}

QStringList OutsideReads::refusedPaths(const Project *project)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    // An unknown project yields a default entry and so an empty list, without being added to the
    // registry.
    return registry().value(project).refused;
}

QString OutsideReads::refusal(const QString &path)
{
    return QCoreApplication::translate("Hueloom::Canvas::OutsideReads",
                                       "Outside the project, not read (open it with allowOutsideReads=True to "
                                       "read it):\n    %1")
        .arg(path);
}

} // namespace Canvas
} // namespace Hueloom
