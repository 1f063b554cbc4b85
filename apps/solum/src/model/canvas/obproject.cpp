/*
 * Sets up the folder of a canvas project, finds it again later and passes questions about
 * resources on to the documents in it. Setting up turns a disk folder into a repository and makes
 * the project the asset of its project file. The sub-folders, the move to another path and the
 * walk over the documents all start from projectDirectory(), which gives an empty handle while
 * there is no folder. The folder handles are mutable and filled on first use, so even const
 * getters can change them.
 */
#include "model/canvas/obproject.h"

#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/obdocument.h"

#include "model/base/ObjectMutex.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/brookhold/TemporaryRepository.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace Hueloom {
namespace Canvas {

const QString Project::kProjectFileName = QStringLiteral("Project.hulm");

Project::Project(Brookhold::Resource *resource)
    : Asset(resource)
{
}

Project::Project(const Project &other, Brookhold::Resource *resource)
    : Asset(other, resource)
{
}

// Sets up the new folder first and then saves the children of the source folder into it. For the
// path "/a/Demo" the project is named "Demo"; for an empty path it takes the source folder's name,
// and the files go to the temporary folder that initializeProject() made.
Project::Project(const Project &other, const QString &path, Brookhold::ResourceHandle &projectDirectoryHandle)
    : Asset(other, nullptr)
{
    // The new project files itself in its folder while it is being built.
    incReferences();
    const Brookhold::ResourceSP source = other.projectDirectory().resource();
    QString target = path;
    if (!path.isEmpty()) {
        projectDirectoryHandle = initializeProject(QFileInfo(path).fileName(), path);
    } else {
        projectDirectoryHandle = initializeProject(source ? source->name() : QString(), QString());
        ObjectMutexLocker locker(mutex());
        target = m_temporaryDirectory ? m_temporaryDirectory->path() : QString();
    }
    // Without a source folder or a target path nothing is copied.
    if (source && !target.isEmpty()) {
        QString error;
        source->saveAs(target, error, false, nullptr, Brookhold::Resource::SaveMode_Children);
    }
    decReferencesInConstructor();
}

Project::~Project()
{
    // The temporary folder goes from disk before the handles let go of it.
    m_temporaryDirectory.reset();
}

Project *Project::clone(Brookhold::Resource *resource) const
{
    ObjectMutexLocker locker(mutex());
    return new Project(*this, resource);
}

Brookhold::ResourceHandleWeak Project::projectDirectory() const
{
    // An empty identifier means the folder is not known yet. A project that was loaded as the
    // asset of its project file finds it as the parent of the resource that owns it. With no owner
    // or no parent the handle stays empty, and the next call tries again.
    if (m_projectDirectory.stringIdentifier().isEmpty()) {
        Brookhold::ResourceSP folder;
        {
            ObjectMutexLocker locker(mutex());
            if (Brookhold::Resource *resource = owningResource())
                folder = resource->parentResource();
        }
        if (folder)
            m_projectDirectory.copyFrom(Brookhold::ResourceHandle(folder), true);
    }
    return Brookhold::ResourceHandleWeak(m_projectDirectory);
}

Brookhold::ResourceHandle Project::subDirectory(Brookhold::ResourceHandle &handle, const QString &name) const
{
    // projectDirectory() may lock the same mutex again below, so the mutex has to allow a second
    // lock by the same thread.
    ObjectMutexLocker locker(mutex());
    // The folder is asked for only while the handle has no resource. If that fails the handle
    // stays as it was, so a later call can still succeed.
    if (!handle.resource()) {
        if (const Brookhold::ResourceSP folder = projectDirectory().resource()) {
            if (const Brookhold::ResourceSP sub = folder->createSubDirectory(name, true))
                handle.copyFrom(Brookhold::ResourceHandle(sub), false);
        }
    }
    return handle;
}

Brookhold::ResourceHandle Project::assetsDirectory() const
{
    return subDirectory(m_assetsDirectory, QStringLiteral("Assets"));
}

Brookhold::ResourceHandle Project::documentsDirectory() const
{
    return subDirectory(m_documentsDirectory, QStringLiteral("Documents"));
}

Brookhold::ResourceHandle Project::palettesDirectory() const
{
    return subDirectory(m_palettesDirectory, QStringLiteral("Palettes"));
}

Brookhold::ResourceHandle Project::backupDirectory() const
{
    return subDirectory(m_backupDirectory, QStringLiteral("Backup"));
}

Brookhold::ResourceHandle Project::repositoriesDirectory() const
{
    return subDirectory(m_repositoriesDirectory, QStringLiteral("Repositories"));
}

Brookhold::ResourceHandle Project::ruleSetDirectory() const
{
    return subDirectory(m_ruleSetDirectory, QStringLiteral("Rulesets"));
}

bool Project::isTemporary() const
{
    ObjectMutexLocker locker(mutex());
    // Owning the temporary folder is what makes a project temporary; moveTo() gives it up.
    return m_temporaryDirectory != nullptr;
}

Brookhold::ResourceHandle Project::initializeProject(const QString &name, const QString &targetDirectory)
{
    QString path = targetDirectory;
    if (path.isEmpty()) {
        // QTemporaryDir makes its folder when built and by default removes it with its files when
        // destroyed, so the project has to own the object for as long as the files are needed.
        auto temporary = std::make_unique<QTemporaryDir>();
        path = temporary->path();
        ObjectMutexLocker locker(mutex());
        m_temporaryDirectory = std::move(temporary);
    }
    Brookhold::Manager *manager = Brookhold::Manager::InstancePtr();
    if (!manager)
        return Brookhold::ResourceHandle();

    auto *repository = new Brookhold::DiskRepository();
    const Brookhold::ResourceSP folder
        = manager->temporaryRepository().createNewResource(name, Brookhold::ResourceType_Repository, repository);
    if (!folder)
        return Brookhold::ResourceHandle();
    folder->setName(name);
    {
        // The handle is stored before the project file gets its asset, so that projectDirectory()
        // already answers for anything that asks during the steps below.
        ObjectMutexLocker locker(mutex());
        m_projectDirectory.copyFrom(Brookhold::ResourceHandle(folder), true);
    }
    // The path comes first, so that the repository has its folder by the time it is enabled.
    repository->setDirectoryPath(path, true);
    repository->setEnabled(true);

    // A folder that already holds a project file keeps it and only gets this project as the asset;
    // otherwise a new resource is made under that name.
    if (const Brookhold::ResourceSP existing = folder->findResourceByStringId(kProjectFileName))
        existing->setAsset(this, true);
    else
        Brookhold::ResourceTypeInfo::createResource(ObjectPointer<Object>(folder.data()),
                                                    Brookhold::ResourceType_CanvasProject, this, kProjectFileName, true,
                                                    false, -1, false);
    // A counted handle: a folder of the temporary repository that nobody but
    // the tree holds leaves the tree.
    return Brookhold::ResourceHandle(folder);
}

void Project::moveTo(const QString &path)
{
    const Brookhold::ResourceSP resource = projectDirectory().resource();
    auto *folder = qobject_cast<Brookhold::Repository *>(resource.data());
    const AssetSP asset = folder ? folder->asset() : AssetSP();
    if (auto *repository = qobject_cast<Brookhold::DiskRepository *>(asset.data())) {
        // Our own files appear under the new path: they are not outside changes.
        Brookhold::Resource::TrackAssetChanges saved;
        {
            ObjectMutexLocker locker(folder->mutex());
            // The call hands back the former mode, which is put back once the path has changed.
            // The folder's mutex is held for the two mode changes only, not while the repository
            // switches its path.
            saved = folder->setTrackAssetChangesByRepository(Brookhold::Resource::TrackAssetChanges_OwnWrite);
        }
        repository->setDirectoryPath(path, false);
        {
            ObjectMutexLocker locker(folder->mutex());
            folder->setTrackAssetChangesByRepository(saved);
        }
    }
    std::unique_ptr<QTemporaryDir> temporary;
    {
        ObjectMutexLocker locker(mutex());
        // Taken out under the lock but deleted outside it, so that neither the disk work nor the
        // signal runs with the mutex held. This has to follow the change of path, as the old files
        // vanish here. When listeners hear the signal, isTemporary() already returns false.
        temporary = std::move(m_temporaryDirectory);
    }
    if (temporary) {
        temporary.reset();
        emit isTemporaryChanged();
    }
}

template <typename Visit>
void Project::forEachDocument(Visit visit)
{
    const Brookhold::ResourceSP folder = projectDirectory().resource();
    if (!folder)
        return;
    // The list is complete before the first visit, so a visitor that changes resources does not
    // disturb the search. Handles without a resource and assets that are not documents are passed
    // over.
    QList<Brookhold::ResourceHandle> handles;
    folder->getFilteredResources(Brookhold::ResourceFilter(Brookhold::ResourceType_CanvasDocument, true), handles);
    for (const Brookhold::ResourceHandle &handle : handles) {
        const Brookhold::ResourceSP resource = handle.resource();
        if (!resource)
            continue;
        const AssetSP asset = resource->finalAsset();
        if (auto *document = qobject_cast<Document *>(asset.data()))
            visit(*document);
    }
}

void Project::collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle,
                                                  QList<Hueloom::Object *> &objects)
{
    ObjectMutexLocker locker(mutex());
    // The folders' identifiers are made from the project folder's, so that a
    // question makes no folder.
    const QString directory = projectDirectory().stringIdentifier();
    // A list that already holds this project does not get it twice; the documents are asked in
    // either case.
    if (!directory.isEmpty() && !handle.stringIdentifier().isEmpty() && !objects.contains(this)) {
        // These names have to match the ones the sub-folder getters use, or a folder would not
        // count here.
        static const char *const kFolders[] = {"Palettes", "Documents", "Assets", "Backup", "Repositories", "Rulesets"};
        for (const char *name : kFolders) {
            const QString folder = Brookhold::joinResourceStringIdentifiers(directory, QString::fromLatin1(name));
            // The asked handle is the parent in this test: the project uses a resource when one of
            // its fixed folders lies below it. One hit is enough.
            if (Brookhold::isStringIdentifierParentOf(handle.stringIdentifier(), folder)) {
                objects.append(this);
                break;
            }
        }
    }
    forEachDocument([&](Document &document) { document.collectObjectsThatUseResourceHandle(handle, objects); });
}

void Project::collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles)
{
    ObjectMutexLocker locker(mutex());
    forEachDocument([&](Document &document) { document.collectResourcesUsedByObject(handles); });
}

void Project::collectVariants(QList<Brookhold::VariantOwnership> &variants, bool flag)
{
    ObjectMutexLocker locker(mutex());
    forEachDocument([&](Document &document) { document.collectVariants(variants, flag); });
}

void Project::replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                              const Brookhold::ResourceHandle &newResourceHandle)
{
    ObjectMutexLocker locker(mutex());
    // Only the documents take the new handle; the project's own folder handles are left alone.
    forEachDocument([&](Document &document) { document.replaceResource(oldResourceHandle, newResourceHandle); });
}

Document *Project::createDocument(const QString &name)
{
    auto *document = new Document(this);
    // Holds the document through the set-up, so that a counted pointer let go on the way cannot
    // delete it.
    const ObjectPointer<Document> keep(document);
    document->setName(name);
    const Brookhold::ResourceHandle folder = documentsDirectory();
    if (const Brookhold::ResourceSP parent = folder.resource())
        Brookhold::ResourceTypeInfo::createResource(ObjectPointer<Object>(parent.data()),
                                                    Brookhold::ResourceType_CanvasDocument, document, name, true, true,
                                                    -1, false);
    // The resource holds the document from here on; without a folder the
    // caller takes the only reference.
    if (!document->owningResource())
        document->incReferences();
    return document;
}

} // namespace Canvas
} // namespace Hueloom
