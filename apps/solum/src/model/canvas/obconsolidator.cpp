/*
 * Copies a project, then brings the resources it uses from outside into the copy and redirects the
 * references to them. The stages share one Run object and depend on their order: used handles are
 * classified, copied according to the mode, replaced originals are removed, outward links are
 * turned into copies, and the result is saved and, if asked, compressed. Names that are refused on
 * the way do not stop the run; they are gathered and reported after saving, as a warning beside
 * the returned path.
 */
#include "model/canvas/obconsolidator.h"

#include "base/IProgressListener.h"
#include "model/base/AssetHelpers.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/brookhold/TemporaryRepository.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obproject.h"

#include "Compression.h"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSharedPointer>

namespace Hueloom {
namespace Canvas {

namespace {

using Brookhold::ResourceHandle;
using Brookhold::ResourceSP;
using Brookhold::ResourceTypeInfo;

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Canvas.Consolidator");
    return instance;
}

void trace(const QString &text)
{
    if (logger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL))
        LOG4CPLUS_TRACE(logger(), text.toStdString());
}

void traceList(const char *title, const QList<ResourceHandle> &handles)
{
    // Returning here spares the loop from building an identifier string for each handle when
    // tracing is off.
    if (!logger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL))
        return;
    trace(QString::fromLatin1(title));
    for (const ResourceHandle &handle : handles)
        trace(QStringLiteral("  ") + handle.stringIdentifier());
}

// A resource name becomes a file or folder name inside the consolidated
// project: one that could point elsewhere (a path, "..", an absolute name)
// is refused.
bool isSafeName(const QString &name)
{
    // Both separators are refused on every platform, so a name with a backslash fails even where
    // the file system would allow it.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Empty parts are skipped, so a//b passes as a and b, while a/../b fails at its second part.
// Backslashes are caught by the check of each part.
bool isSafeRelativePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!isSafeName(part))
            return false;
    }
    return true;
}

// An outward link and the resource it finally leads to. The replacement stays null when the link
// is filtered out by type, has no parent or cannot be copied, and such a link is left in place.
struct LinkRecord
{
    ResourceSP link;
    ResourceSP target;
    ResourceSP replacement;
};

// One call's state.
struct Run
{
    ResourceSP projectDirectory;
    ResourceSP repositoriesDirectory;
    // Copied whole by copyRepositories; in copyUsedResources they serve only as the roots by which
    // single files are grouped. Being a set, it holds a resource reached through several equal
    // handles once.
    QSet<ResourceHandle> repositoriesInUse;
    QSet<ResourceHandle> externalInUse;
    // Filled while copying but acted on only afterwards, because the copy loops still resolve
    // these handles and read their children.
    QSet<ResourceHandle> toRemove;
    QList<QSharedPointer<LinkRecord>> links;
    // Maps a source group to the folder made for it, so files of the same group end up in one
    // import folder.
    QMap<ResourceHandle, ResourceSP> importFolders;
    QStringList refused;

    // Follows a handle to its final target and files it as a repository or folder, or as a single
    // external resource. Targets held directly by the project copy are not imported but searched
    // for children that lead outside.
    void classify(const ResourceHandle &handle)
    {
        ResourceSP resource = handle.resource();
        if (!resource)
            return;
        ResourceSP target = resource->referenceFinalTarget();
        if (!target || target == projectDirectory)
            return;
        // Something inside an embedded repository is represented by its outermost embedded holder.
        // With A in embedded B, and B in embedded C, the loop ends at C.
        while (target->repository() && target->repository()->isEmbeddedRepository())
            target = target->repository();
        const int type = target->resourceType();
        // A repository is listed even when it lies in the project copy, since it is to be replaced
        // by a plain folder. That is why copyRepositories later checks where it is stored.
        if (type == Brookhold::ResourceType_Repository || target->repository() != projectDirectory) {
            if (type == Brookhold::ResourceType_Repository || type == Brookhold::ResourceType_Directory)
                repositoriesInUse.insert(ResourceHandle(target));
            else
                externalInUse.insert(ResourceHandle(target));
            return;
        }
        if (target->isEmbeddedRepository())
            return;
        for (const ResourceSP &child : target->childResources())
            classify(ResourceHandle(child));
    }

    // The prefix must end with a slash. With /tmp/p/ a target at /tmp/p2/x counts as outside,
    // whereas /tmp/p would wrongly match it.
    void findLinks(const ResourceSP &parent, const QString &prefix)
    {
        for (const ResourceSP &child : parent->childResources()) {
            // Repositories nested in the project are not entered, so links inside them are not
            // collected.
            if (child->isRepository())
                continue;
            if (child->resourceType() == Brookhold::ResourceType_Link) {
                const ResourceSP target = child->referenceFinalTarget();
                if (target && !target->absoluteStringId().startsWith(prefix)) {
                    // Links are only recorded here. The caller replaces them once the walk is
                    // over, so the tree does not change under the recursion.
                    links.append(QSharedPointer<LinkRecord>::create(LinkRecord{child, target, ResourceSP()}));
                    trace(QStringLiteral("Found link to import: ") + child->stringIdentifier()
                          + QStringLiteral(" target: ") + target->stringIdentifier());
                }
            }
            findLinks(child, prefix);
        }
    }

    ResourceSP createCopy(const ResourceSP &parent, const ResourceSP &source, const QString &givenName)
    {
        // A loose file is named by its whole path: its copy takes the file's
        // own name. Anything else that could lead outside is refused.
        const QString name = givenName.section(QLatin1Char('/'), -1);
        // For /a/b/c.png the name is c.png. A name that ends in a slash leaves an empty last
        // section and is refused; the full given name is what gets reported.
        if (!isSafeName(name)) {
            refused << givenName;
            return ResourceSP();
        }
        const AssetSP asset = source->asset();
        // A source without an asset still gets its resource, with a null asset. The clone is made
        // without an owning resource, as the new resource does not exist yet.
        Asset *clone = asset ? asset->clone(nullptr) : nullptr;
        return ResourceTypeInfo::createResource(ObjectPointer<Object>(parent.data()), source->resourceType(), clone,
                                                name, true, true, -1, false);
    }

    // Turns each used repository or folder into a plain directory of the project copy, then passes
    // the files that lie in none of them on to copyUsedResources.
    void copyRepositories()
    {
        for (const ResourceHandle &handle : repositoriesInUse) {
            const ResourceSP repository = handle.resource();
            if (!repository)
                continue;
            // The result is dropped on purpose: asset() may have to load the repository, and that
            // should be done before its name and children are read.
            repository->asset();
            if (!isSafeName(repository->name())) {
                refused << repository->name();
                continue;
            }
            const ResourceSP folder = ResourceTypeInfo::createResource(
                ObjectPointer<Object>(repositoriesDirectory.data()), Brookhold::ResourceType_Directory, nullptr,
                repository->name(), true, true, -1, false);
            if (!folder)
                continue;
            folder->markModified();
            folder->cloneChildrenFrom(repository.data(), false, true);
            // References are redirected at once, while the removal of the original waits until all
            // copying is done.
            projectDirectory->replaceResource(handle, ResourceHandle(folder));
            // Only a repository stored inside the project copy is marked, because the new folder
            // stands in for it. One elsewhere belongs to the source side and must not be removed.
            if (repository->resourceType() == Brookhold::ResourceType_Repository
                && Brookhold::isStringIdentifierParentOf(projectDirectory->stringIdentifier(),
                                                         repository->stringIdentifier()))
                toRemove.insert(handle);
        }
        // A file inside a copied repository came along with it and would be duplicated by a second
        // copy. With repository R and the externals R/a.png and S/b.png, only S/b.png is passed
        // on.
        QList<ResourceHandle> left;
        for (const ResourceHandle &external : externalInUse) {
            bool inside = false;
            for (const ResourceHandle &repository : repositoriesInUse)
                inside = inside
                         || Brookhold::isStringIdentifierParentOf(repository.stringIdentifier(),
                                                                  external.stringIdentifier());
            if (!inside)
                left << external;
        }
        copyUsedResources(left);
    }

    // Copies single resources into one import folder per group and keeps their folders below the
    // group. For the group /lib and the file /lib/wood/oak.png, the parent leaves wood as the
    // relative path, and the copy becomes oak.png in the folder wood of the import folder.
    void copyUsedResources(const QList<ResourceHandle> &externals)
    {
        const ResourceSP temporaryRepository(Brookhold::Manager::Instance().temporaryRepositoryPtr());
        for (const ResourceHandle &handle : externals) {
            const ResourceSP external = handle.resource();
            if (!external)
                continue;
            const ResourceSP parent = external->parentResource();
            ResourceHandle group = parent ? ResourceHandle(parent) : ResourceHandle();
            // The group starts as the file's direct parent. A used repository that contains the
            // file takes its place, so files from different folders of that repository share one
            // import folder.
            for (const ResourceHandle &repository : repositoriesInUse) {
                if (Brookhold::isStringIdentifierParentOf(repository.stringIdentifier(), handle.stringIdentifier())) {
                    group = repository;
                    break;
                }
            }
            const QString externalId = external->stringIdentifier();
            QString groupPath;
            // Cuts from the end of the file's path as many characters as its absolute id is longer
            // than the group's id. With an absolute id of 9 and a group id of 3 characters, six
            // go, and /home/u/lib/a.png leaves /home/u/lib.
            if (Brookhold::isStringIdentifierAFilesystemPath(externalId))
                groupPath = externalId.left(externalId.size() + group.stringIdentifier().size()
                                            - external->absoluteStringId().size());
            ResourceSP importFolder = importFolders.value(group);
            if (!importFolder) {
                // The children are listed afresh for each new group, so folders made earlier in
                // this loop are passed to the naming as well. The name is built from the type of
                // the first file met in the group.
                QStringList existing;
                for (const ResourceSP &child : repositoriesDirectory->childResources())
                    existing << child->stringIdentifier();
                const QString name = AssetHelpers::uniqueImportName(
                    existing, ResourceTypeInfo::getResourceTypeInfo(external->resourceType()).name);
                importFolder = repositoriesDirectory->createSubDirectory(name, true);
                if (!importFolder)
                    continue;
                importFolder->markModified();
                importFolders.insert(group, importFolder);
            }
            ResourceSP place = importFolder;
            if (parent && Brookhold::isStringIdentifierParentOf(group.stringIdentifier(), parent->stringIdentifier())) {
                const QString rest = parent->stringIdentifier().mid(group.stringIdentifier().size());
                // The leading slash has to go, because isSafeRelativePath refuses a path that
                // starts with one. If the parent is the group itself nothing is left, and the file
                // goes straight into the import folder.
                const QString relative = rest.startsWith(QLatin1Char('/')) ? rest.mid(1) : rest;
                if (!relative.isEmpty()) {
                    if (!isSafeRelativePath(relative)) {
                        // The file is skipped as a whole rather than put somewhere else, and its
                        // folder path appears in the final warning.
                        refused << relative;
                        continue;
                    }
                    place = importFolder->createSubDirectory(relative, true);
                    if (!place)
                        continue;
                    place->markModified();
                }
            }
            const ResourceSP copy = createCopy(place, external, external->name());
            if (!copy)
                continue;
            copy->markModified();
            const bool parentInside = parent
                                      && Brookhold::isStringIdentifierParentOf(projectDirectory->stringIdentifier(),
                                                                               parent->stringIdentifier());
            // For a file directly in the temporary repository only its own reference is
            // redirected. Redirecting the group would send the whole temporary repository to this
            // one import folder.
            if (!parentInside && parent && parent == temporaryRepository) {
                projectDirectory->replaceResource(handle, ResourceHandle(copy));
            } else {
                // The group as a whole is redirected, by its identifier and, when one was worked
                // out above, also by its filesystem path, so references written in either form are
                // covered.
                projectDirectory->replaceResource(group, ResourceHandle(importFolder));
                if (!groupPath.isEmpty())
                    projectDirectory->replaceResource(ResourceHandle(groupPath), ResourceHandle(importFolder));
                // The files of this group already lay in the project copy and now exist a second
                // time in the import folder, so the original group is queued for removal.
                if (parentInside)
                    toRemove.insert(group);
            }
        }
        // Runs even when the list of externals is empty, so both copying modes reach it. The
        // folders that copyRepositories makes are of the directory type, and the type test
        // therefore spares them.
        for (const ResourceSP &child : repositoriesDirectory->childResources()) {
            if (child->resourceType() == Brookhold::ResourceType_Repository)
                toRemove.insert(ResourceHandle(child));
        }
    }
};

} // namespace

Consolidator::Consolidator(QObject *parent)
    : QObject(parent)
{
}

Consolidator::~Consolidator() = default;

QString Consolidator::consolidate(const Project *sourceProject, const QString &targetPath, bool compress,
                                  const QList<int> &resourceTypesToConsolidate, Mode mode, QString &errorMessage)
{
    return consolidate(sourceProject, targetPath, compress, resourceTypesToConsolidate, mode, errorMessage, nullptr,
                       nullptr);
}

QString Consolidator::consolidate(const Project *sourceProject, const QString &targetPath, bool compress,
                                  const QList<int> &resourceTypesToConsolidate, Mode mode, QString &errorMessage,
                                  const Document *onlyThisDocument)
{
    return consolidate(sourceProject, targetPath, compress, resourceTypesToConsolidate, mode, errorMessage,
                       onlyThisDocument, nullptr);
}

QString Consolidator::consolidate(const Project *sourceProject, const QString &targetPath, bool compress,
                                  const QList<int> &resourceTypesToConsolidate, Mode mode, QString &errorMessage,
                                  const Document *onlyThisDocument, IProgressListener *listener)
{
    if (!sourceProject || targetPath.isNull())
        return QString();

    // A target inside the project's own folder would be copied into itself.
    if (const ResourceSP sourceFolder = sourceProject->projectDirectory().resource()) {
        if (auto *disk = qobject_cast<Brookhold::DiskRepository *>(sourceFolder->asset().data())) {
            const QString source = QDir::cleanPath(QFileInfo(disk->directoryPath()).absoluteFilePath());
            const QString target = QDir::cleanPath(QFileInfo(targetPath).absoluteFilePath());
            // The added slash keeps siblings apart: for the source /p/art the target /p/art/out is
            // refused, while /p/art2 is accepted.
            if (!source.isEmpty() && (target == source || target.startsWith(source + QLatin1Char('/')))) {
                errorMessage = tr("The consolidated project cannot be placed inside the project's own folder.");
                return QString();
            }
        }
    }

    if (listener) {
        // The later steps of 3, 1, 2 and 4 add up to this maximum. A step that is added or changed
        // has to keep that sum.
        listener->setMaximum(10);
        listener->advance(0);
    }
    ResourceHandle directoryHandle;
    // When compressing, the target path names the archive, so the project gets a null path here
    // and the archive is later packed from the folder the copy really has. The constructor fills
    // in directoryHandle, which the run is built on.
    ProjectSP project(new Project(*sourceProject, compress ? QString() : targetPath, directoryHandle));
    QCoreApplication::processEvents();
    Run run;
    run.projectDirectory = directoryHandle.resource();
    if (!run.projectDirectory) {
        errorMessage = tr("Unknown error");
        return QString();
    }
    auto *folder = qobject_cast<Brookhold::DiskRepository *>(run.projectDirectory->asset().data());
    // One pass of the event loop does not always bring the watcher's notices
    // of the copied files; without them the copy's documents are missed.
    if (folder)
        folder->synchronise();

    // This comes before the used resources are collected, so that whatever only the dropped
    // documents use is not imported.
    if (onlyThisDocument) {
        const Brookhold::Resource *own = onlyThisDocument->owningResource();
        const QString keep = own ? own->repositoryStringId() : QString();
        if (const ResourceSP documents = project->documentsDirectory().resource()) {
            for (const ResourceSP &child : documents->childResources()) {
                // The given document belongs to the source project, so its resource cannot be
                // compared by pointer with those of the copy. The id within the repository is what
                // both have in common.
                if (child->repositoryStringId() != keep)
                    child->removeFromParent();
            }
        }
    }
    IProgressListener::CheckAndProgress(listener, 3);

    QList<ResourceHandle> inUse;
    project->collectResourcesUsedByObject(inUse);
    // The palettes folder is added by hand, so palettes that lead outside are classified even if
    // no object reports using them.
    inUse.append(project->palettesDirectory());
    traceList("Resources in use:", inUse);
    for (const ResourceHandle &handle : inUse)
        run.classify(handle);
    traceList("Repositories in use:", run.repositoriesInUse.values());
    traceList("External resources in use:", run.externalInUse.values());

    run.repositoriesDirectory = project->repositoriesDirectory().resource();
    // ConsolidateOnlyLinks takes neither branch: nothing is imported or marked for removal, and
    // only the link stage below has work to do.
    if (run.repositoriesDirectory) {
        if (mode == ConsolidateRepositories)
            run.copyRepositories();
        else if (mode == ConsolidateUsedVariants)
            run.copyUsedResources(run.externalInUse.values());
    }
    traceList("Resources to remove:", run.toRemove.values());
    for (const ResourceHandle &handle : run.toRemove) {
        if (const ResourceSP resource = handle.resource())
            resource->removeFromParent();
    }
    IProgressListener::CheckAndProgress(listener, 1);

    // Links are searched after the removal, so none is recorded that belongs to a resource about
    // to disappear, and the walk sees the tree with its imported folders.
    run.findLinks(run.projectDirectory, run.projectDirectory->absoluteStringId() + QLatin1Char('/'));
    trace(QStringLiteral("Found %1 links to import").arg(run.links.size()));
    for (const QSharedPointer<LinkRecord> &record : run.links) {
        // An empty type list means that all types are consolidated. The filter looks at the type
        // of the target, as the link itself has the type of a link.
        if (!resourceTypesToConsolidate.isEmpty()
            && !resourceTypesToConsolidate.contains(record->target->resourceType()))
            continue;
        const ResourceSP parent = record->link->parentResource();
        if (!parent)
            continue;
        // The copy takes the link's parent and name, so it appears where the link was. The link
        // stays beside it until the loop below.
        record->replacement = run.createCopy(parent, record->target, record->link->name());
        if (!record->replacement)
            continue;
        record->replacement->cloneChildrenFrom(record->target.data(), false, true);
        run.projectDirectory->replaceResource(ResourceHandle(record->link), ResourceHandle(record->replacement));
        // Both the link and its target are redirected, as a reference may go through the link or
        // straight to the target.
        run.projectDirectory->replaceResource(ResourceHandle(record->target), ResourceHandle(record->replacement));
    }
    // Only links that got a copy are removed. A filtered or refused one stays, and still leads
    // outside the project.
    for (const QSharedPointer<LinkRecord> &record : run.links) {
        if (record->replacement)
            record->link->removeFromParent();
    }
    IProgressListener::CheckAndProgress(listener, 2);

    const int saved = run.projectDirectory->save(errorMessage, true, nullptr, Brookhold::Resource::SaveMode_Children);
    if (saved != 0) {
        if (errorMessage.isEmpty())
            errorMessage = tr("Unknown error");
        // A missing location is the one save error that does not end the run. Its message is kept
        // and goes back to the caller as a warning along with the path.
        if (saved != Brookhold::AssetLoader::kErrorNoLocation)
            return QString();
    }
    if (!run.refused.isEmpty()) {
        // A message left by saving is kept, and the refused names follow on a line of their own.
        if (!errorMessage.isEmpty())
            errorMessage += QLatin1Char('\n');
        errorMessage += tr("These names could lead outside the consolidated project and were not copied: %1")
                            .arg(run.refused.join(QStringLiteral(", ")));
    }
    if (compress && folder) {
        // Packing comes after saving, because the archive is made from the files in the copy's
        // folder.
        Compression::compressPath(targetPath, folder->directoryPath(), QStringLiteral("Consolidated Hueloom Project"),
                                  QFileInfo(targetPath).completeBaseName());
    }
    IProgressListener::CheckAndProgress(listener, 4);
    return compress ? targetPath : targetPath + QLatin1Char('/') + Project::kProjectFileName;
}

} // namespace Canvas
} // namespace Hueloom
