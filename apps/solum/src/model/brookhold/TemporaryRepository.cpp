/*
 * Holds loose files, folders opened by path and never-saved resources as children. The child's
 * identifier tells them apart: 0 means it has no file yet, 1 means its name is the full path of a
 * watched file or folder. Loading, saving and path lookup all rest on that pair, and the first
 * successful save turns a 0 into a 1. A change reported by the watcher is matched to a child by
 * path and passed on if the file differs from the recorded stamp. A child that leaves takes its
 * watch with it.
 */
#include "model/brookhold/TemporaryRepository.h"

#include "base/FileSystemWatcher.h"
#include "base/Logging.h"
#include "model/base/AssetHelpers.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/FileTimes.h"
#include "model/brookhold/ResourceTypeInfo.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace Hueloom {
namespace Brookhold {

namespace {

// The file-system watcher's limit of folders below one root.
const int kMaxFoldersOpenedByPath = 4096;

log4cplus::Logger logger()
{
    // Created on first use, so it does not depend on the order in which static objects are
    // initialised.
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Brookhold.TemporaryRepository");
    return instance;
}

QString askWithDialog(const QString &caption, const QString &filter)
{
    // A file dialog is a widget and needs a QApplication. Under a plain QCoreApplication the empty
    // answer makes saveAsset report a cancelled save.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return QString();
    QString selected = filter;
    return QFileDialog::getSaveFileName(nullptr, caption, QString(), filter, &selected);
}

TemporaryRepository::SaveLocationAsker &saveLocationAsker()
{
    // Returned by reference, so setSaveLocationAsker replaces the one asker shared by the whole
    // process.
    static TemporaryRepository::SaveLocationAsker asker = askWithDialog;
    return asker;
}

// A path continues below base when it starts with base and a "/" follows.
bool isSameOrBelow(const QString &path, const QString &base, QString &rest)
{
    // rest keeps its leading slash: path "/a/b/c" with base "/a/b" gives "/c". "/a/bc" is refused
    // because no slash follows the base. On failure rest is left as it was.
    if (base.isEmpty() || !path.startsWith(base))
        return false;
    if (path.length() == base.length()) {
        rest.clear();
        return true;
    }
    if (path.at(base.length()) != QLatin1Char('/'))
        return false;
    rest = path.mid(base.length());
    return true;
}

} // namespace

const QString TemporaryRepository::defaultName = QStringLiteral("Temporary Resources");

TemporaryRepository::TemporaryRepository()
    : Repository(nullptr, ResourceType_Repository)
    , m_watcher(new FileSystemWatcher())
{
    setName(defaultName);
    setStringIdentifier(QStringLiteral("temp"));
    connect(m_watcher.get(), &FileSystemWatcher::fileChanged, this, &TemporaryRepository::onFileChanged);
    // A direct connection runs the slot inside the emitting call, so the watch is dropped before
    // the move goes on.
    connect(this, &Object::objectChildMoved, this, &TemporaryRepository::onChildMoved, Qt::DirectConnection);
}

TemporaryRepository::~TemporaryRepository()
{
    // Children still held elsewhere leave in the base class's destructor,
    // after the watcher has gone.
    disconnect(this, &Object::objectChildMoved, this, &TemporaryRepository::onChildMoved);
    // onChildMoved uses the watcher without testing it, which is why the disconnect has to come
    // before this reset.
    m_watcher.reset();
}

void TemporaryRepository::setSaveLocationAsker(const SaveLocationAsker &asker)
{
    saveLocationAsker() = asker ? asker : SaveLocationAsker(askWithDialog);
}

ResourceSP TemporaryRepository::openTemporaryResource(const QString &path)
{
    // Makes a new resource on every call, also for a path that is already open; callers who want
    // the existing one ask findResourceByPath first.
    ObjectMutexLocker locker(mutex());
    if (isBeingDestroyed() || path.isEmpty())
        return ResourceSP();
    const QFileInfo info(path);
    if (!info.exists())
        return ResourceSP();
    // Path lookups compare text, so the name must be absolute and free of "." and "..", or the
    // same file spelled differently would not be matched.
    const QString fullPath = QDir::cleanPath(info.absoluteFilePath());
    ResourceSP resource;
    if (info.isDir()) {
        auto *provider = new DiskRepository();
        resource = ResourceTypeInfo::createResource(ObjectSP(), ResourceType_Repository, provider, info.fileName(),
                                                    false, true, -1, false);
        // Any folder can be opened this way, "/" included: its listing is
        // bounded as the watcher bounds its watches below one root.
        provider->setFolderLimit(kMaxFoldersOpenedByPath);
        provider->setDirectoryPath(fullPath, true);
        provider->setEnabled(true);
    } else {
        resource
            = ResourceTypeInfo::createResource(ObjectSP(), ResourceTypeInfo::getResourceTypeByFileExtension(fullPath),
                                               nullptr, info.fileName(), false, true, -1, false);
    }
    // From here the name is the full path and no longer the bare file name, and identifier 1 says
    // that this path can be read, written and watched.
    resource->setName(fullPath);
    resource->setIdentifier(1);
    // The lock is still held, so a change reported on another thread waits in onFileChanged until
    // the child is inserted and can be found.
    m_watcher->addPath(fullPath, true);
    // Files of one name in different folders (every project file is named
    // alike) each need their own identifier: a handle made for one of them
    // is resolved by it. The name is chosen and the child inserted under our
    // hold, so that two openings cannot pick the same one.
    LockOrder::Exception exception("a loose file is named and inserted under the repository's lock");
    const QString identifier = resource->stringIdentifier();
    const QStringList taken = AssetHelpers::childStringIdentifiers(this);
    if (taken.contains(identifier)) {
        // Splits at the last dot so that the extension can be kept: "a.tar.gz" becomes "a.tar" and
        // ".gz". A name without a suffix passes an empty one, not a lone dot.
        const QFileInfo named(identifier);
        const QString suffix = named.suffix().isEmpty() ? QString() : QLatin1Char('.') + named.suffix();
        resource->setStringIdentifier(AssetHelpers::uniqueFileName(taken, named.completeBaseName(), suffix));
    }
    // If the resource does not end up below this repository, the locker keeps its hold and gives
    // it up on return.
    resource->insertToParent(this, -1, true);
    // The insertion let go of the hold once the child is in.
    if (resource->parentObject().data() == this)
        locker.release();
    return resource;
}

ResourceSP TemporaryRepository::createNewResource(const QString &name, int type, Asset *asset)
{
    ResourceSP resource = ResourceTypeInfo::createDetachedResource(type, this);
    // Identifier 0 makes path lookups skip this resource, loadAsset answer FileNotFound while it
    // is not loaded, and saveAsset ask for a location.
    resource->setIdentifier(0);
    resource->setStringIdentifier(AssetHelpers::uniqueImportName(AssetHelpers::childStringIdentifiers(this), name));
    resource->setAsset(asset, false);
    // Marked as modified because nothing of it has been written to a file yet.
    resource->markModified(true);
    resource->insertToParent(this, -1, false);
    return resource;
}

ResourceSP TemporaryRepository::findResourceByPath(const QString &path)
{
    for (const ResourceSP &child : childResources()) {
        if (!child)
            continue;
        // A folder opened by path is a repository of its own, so it is asked before the child's
        // name is compared.
        if (auto *repository = qobject_cast<Repository *>(child.data())) {
            if (ResourceSP found = repository->findResourceByPath(path))
                return found;
        }
        if (child->identifier() == 0)
            continue;
        QString rest;
        if (!isSameOrBelow(path, child->name(), rest))
            continue;
        if (rest.isEmpty())
            return child;
        // The first child whose path matches decides the result, even when that is null; later
        // children are not tried. mid(1) drops the slash: path "/a/b" below child "/a" looks up
        // "b".
        return child->findResourceByStringId(rest.mid(1));
    }
    return ResourceSP();
}

QString TemporaryRepository::getStringIdForPath(const QString &path)
{
    for (const ResourceSP &child : childResources()) {
        // A resource that was never saved has no path to match.
        if (!child || child->identifier() == 0)
            continue;
        QString rest;
        // The remainder is appended as text, so the result does not prove that a resource exists
        // there: for child "/a/b", path "/a/b/c.png" gives the child's identifier plus "/c.png".
        if (isSameOrBelow(path, child->name(), rest))
            return child->repositoryStringId() + rest;
    }
    return QString();
}

AssetLoader::EErrors TemporaryRepository::loadAsset(Resource &resource, AssetSP &asset, QString &error,
                                                    bool interactive, IProgressListener *listener)
{
    ObjectMutexLocker locker(mutex());
    // A loaded resource answers with its stored asset, message and code, and the file is not read
    // again. For a directory the caller's asset is left untouched.
    if (resource.isLoaded()) {
        if (resource.resourceType() != ResourceType_Directory)
            asset = resource.asset();
        error = resource.assetErrorMessage();
        const AssetLoader::EErrors code = resource.assetErrorCode();
        return code;
    }
    // Success without an asset is a possible answer, here and for an opened folder below, so
    // callers must test the asset as well as the code.
    if (isBeingDestroyed())
        return AssetLoader::Success;
    const ResourceTypeInfo &info = ResourceTypeInfo::getResourceTypeInfo(resource.resourceType());
    if (!info.loader) {
        error = tr("No asset IO defined for resource type %1").arg(info.name);
        return AssetLoader::WrongAssetType;
    }
    // A resource that was never saved has a name but no file: never read
    // whatever happens to carry that name in the working folder.
    const QString path = resource.name();
    const QFileInfo file(path);
    if (resource.identifier() != 0 && file.isDir())
        return AssetLoader::Success;
    if (resource.identifier() == 0 || !file.exists()) {
        error = tr("File not found:\n    %1").arg(path);
        return AssetLoader::FileNotFound;
    }
    // The stamp is recorded only when an asset came out; onFileChanged later relies on it to tell
    // whether the file has changed.
    const AssetLoader::EErrors result = info.loader->loadResource(&resource, path, asset, error, interactive, listener);
    if (asset)
        resource.recordFileStamp(path);
    return result;
}

AssetLoader::EErrors TemporaryRepository::saveAsset(Resource &resource, QString &error, bool interactive,
                                                    IProgressListener *listener)
{
    ObjectMutexLocker locker(mutex());
    const ResourceTypeInfo &info = ResourceTypeInfo::getResourceTypeInfo(resource.resourceType());
    if (!info.loader) {
        error = tr("No asset IO defined for resource type %1").arg(info.name);
        return AssetLoader::WrongAssetType;
    }
    // Remembered now because the steps after a successful save set the identifier to 1.
    const bool neverSaved = resource.identifier() == 0;
    QString target;
    if (!neverSaved) {
        target = resource.name();
        // A folder opened by path is its files: they are saved as its
        // children, and there is no file of its own to write over the folder.
        if (resource.resourceType() == ResourceType_Repository && QFileInfo(target).isDir())
            return AssetLoader::Success;
    } else {
        if (!interactive) {
            error = tr("Temporary resource %1 has never been saved to a file - we do not know where to save it")
                        .arg(resource.name());
            return AssetLoader::NoTarget;
        }
        if (info.fileExtensions.isEmpty()) {
            error = tr("We cannot save %1 - it has no known file formats").arg(resource.name());
            return AssetLoader::NoFileFormat;
        }
        // For a type named "Image" with the extensions png and jpg this gives "Image files (*.png
        // *.jpg)".
        const QString filter = tr("%1 files").arg(info.name) + QStringLiteral(" (*.")
                               + QStringList(info.fileExtensions).join(QStringLiteral(" *.")) + QStringLiteral(")");
        const QString chosen = saveLocationAsker()(tr("Save %1 as").arg(resource.name()), filter);
        if (chosen.isEmpty()) {
            error = tr("Saving of temporary resource %1 has been canceled").arg(resource.name());
            return AssetLoader::NoTarget;
        }
        // A typed suffix is kept even if the type does not list it; otherwise the first extension
        // is added, so "/d/a" becomes "/d/a.png" when png comes first.
        const QFileInfo chosenInfo(chosen);
        if (!chosenInfo.suffix().isEmpty())
            target = chosenInfo.path() + QLatin1Char('/') + chosenInfo.completeBaseName() + QLatin1Char('.')
                     + chosenInfo.suffix();
        else
            target = chosen + QLatin1Char('.') + info.fileExtensions.first();
    }
    // The stamp is renewed right after a successful write, so that the watcher's report of our own
    // save is not taken for another program's change.
    const AssetLoader::EErrors result = info.loader->saveResource(&resource, target, error, interactive, listener);
    if (result == AssetLoader::Success)
        resource.recordFileStamp(target);
    // Only a successful first save ties the resource to the file. After a failure the identifier
    // stays 0, the name stays as it was, and the next interactive save asks again.
    if (result == AssetLoader::Success && neverSaved) {
        resource.setName(target);
        resource.setIdentifier(1);
        m_watcher->addPath(target, true);
    }
    return result;
}

void TemporaryRepository::onFileChanged(QString absolutePath)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::Brookhold::TemporaryRepository::onFileChanged"
                                  << "( " << absolutePath << " )");
    // Declared before the locker because locals are destroyed in reverse order: if this is the
    // last reference, the resource goes after the lock has been released.
    ResourceSP resource;
    ObjectMutexLocker locker(mutex());
    // Children are named with forward slashes, so a path reported with backslashes would not
    // match. The parameter is a copy, so replacing in place does not touch the sender's string.
    const QString path = absolutePath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    resource = findResourceByPath(path);
    if (resource) {
        if (resource->fileChangedSinceRead(path)) {
            LOG4CPLUS_TRACE(logger(), "File updated: " << path);
            resource->notifyChangedByRepository(false);
        }
    }
}

void TemporaryRepository::onChildMoved(Object *object, Object *oldParent, int, Object *newParent, int)
{
    // Moves within this repository and arrivals from outside keep their watch; only a departure
    // goes on.
    if (oldParent != this || newParent == this)
        return;
    auto *resource = qobject_cast<Resource *>(object);
    // A resource that was never saved has no watch, and its name is not a path to remove.
    if (!resource || resource->identifier() != 1)
        return;
    ObjectMutexLocker locker(mutex());
    // The watch is found by name, so the name must still be the path that was given to addPath;
    // renaming a child in between would leave the old path watched.
    m_watcher->removePath(resource->name());
}

} // namespace Brookhold
} // namespace Hueloom
