/*
 * Turns a CSV table into a tree of link resources below a collection, and writes such a tree back
 * as a table. Loading reads the header, then makes or updates one link per accepted row, and at
 * the end hands the accepted names to the resource so that it can drop other children. Saving
 * first decides whether targets can stay relative to the written file or must become absolute,
 * then walks the tree with the prefixes that follow from that choice. The two directions mirror
 * each other: the "../" steps added to a relative target on load are taken off again on save.
 */
#include "io/brookhold/CollectionLoader.h"

#include "base/Logging.h"
#include "io/parsers/CSVFileParser.h"
#include "io/writers/CSVFileWriter.h"
#include "model/base/Collection.h"
#include "model/base/Link.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/brookhold/TemporaryRepository.h"

#include <QCoreApplication>
#include <QDir>
#include <QIODevice>
#include <QSet>

#include <algorithm>

namespace Hueloom {
namespace Brookhold {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Hueloom::Brookhold::CollectionLoader", text);
}

// The function-local static is created on the first call, so it does not depend on the
// initialisation order of other globals.
log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("IO.Loader.Collection");
    return instance;
}

// Entry names become folders and resources below the collection: each
// segment is a plain name, never a step out of it.
bool isPlainEntryName(const QString &name)
{
    // The split keeps empty parts, so "a//b" is tested as three segments with an empty one in the
    // middle.
    const QStringList segments = name.split(QLatin1Char('/'));
    return std::all_of(segments.cbegin(), segments.cend(), isPlainStringIdentifier);
}

// Both the identifier and the type must match: a folder that shares the link's name is not
// returned, and its asset is therefore not overwritten. The result is null when there is no such
// link.
ResourceSP childLinkByStringId(Resource *folder, const QString &id)
{
    const QList<ResourceSP> children = folder->childResources();
    for (const ResourceSP &child : children) {
        if (child->stringIdentifier() == id && child->resourceType() == ResourceType_Link)
            return child;
    }
    return ResourceSP();
}

} // namespace

AssetLoader::EErrors CollectionLoader::loadResource(Resource *resource, QIODevice &device, const QString &path,
                                                    ObjectPointer<Asset> &asset, QString &error, bool,
                                                    IProgressListener *)
{
    if (!device.isReadable()) {
        error = tr("Target is not readable:\n    '%1'").arg(path);
        return ReadError;
    }
    if (!hasExtensionOrNone(path, "hgr")) {
        error = tr("Cannot load collection - unsupported target file extension\n    %1").arg(path);
        return WrongExtension;
    }
    return loadAsCSV(resource, device, asset, error);
}

AssetLoader::EErrors CollectionLoader::loadAsCSV(Resource *resource, QIODevice &device, ObjectPointer<Asset> &asset,
                                                 QString &error)
{
    // Tested here and not only in loadResource, because this function is public and static and can
    // be called directly.
    if (!resource) {
        error = tr("Cannot load null resource.");
        return WrongAssetType;
    }
    const ObjectPointer<Collection> collection(new Collection());

    Parsers::CSVFileParser parser(&device, QLatin1Char(','), QLatin1Char('"'), QStringLiteral("\n"), QLatin1Char('#'));
    // The header that saveAsCSV writes starts with "#", the parser's comment character, so it is
    // looked for as a comment row first. A table with a plain header line falls back to the first
    // data row.
    QStringList header = parser.readRow(Parsers::CSVFileParser::CommentRow);
    if (header.isEmpty())
        header = parser.readRow(Parsers::CSVFileParser::DataRow);
    const int nameColumn = header.indexOf(QStringLiteral("name"));
    const int pathColumn = header.indexOf(QStringLiteral("filePath"));
    // A missing column gives index -1 and a row may be shorter than the header; both cases yield
    // an empty string instead of an invalid access.
    auto cell = [](const QStringList &row, int column) { return column >= 0 ? row.value(column) : QString(); };

    // Collects the names of rows that pass every check below. Skipped rows are left out, so they
    // do not count as present when the children are compared with this set.
    QSet<QString> names;
    for (;;) {
        bool ok = false;
        const QStringList row = parser.readRow(Parsers::CSVFileParser::DataRow, &ok);
        // Only a failed read ends the loop; a row without a target is passed over and reading goes
        // on.
        if (!ok)
            break;
        QString filePath = cell(row, pathColumn);
        if (filePath.isEmpty())
            continue;
        const QString name = cell(row, nameColumn);
        if (!isPlainEntryName(name))
            continue;
        // Relative targets are stored from the link's own place: one level
        // for the collection, one per sub-folder. Repository-relative ones
        // ("@") are resolved from the repository and stay as they are.
        if (!filePath.startsWith(QLatin1Char('/')) && !filePath.startsWith(QLatin1Char('@')))
            filePath = QStringLiteral("../").repeated(name.count(QLatin1Char('/')) + 1) + filePath;

        // For "wood/oak" with the target "lib/oak.png", the single slash gives two steps up, and
        // the stored target is "../../lib/oak.png". The parent part is "wood" and the leaf is
        // "oak".
        const QString parentPart = getParentResourceStringIdentifier(name);
        // The limit applies to the folders alone, without the leaf, and is tested before
        // createSubDirectory so that a row that is too deep leaves no folders behind.
        if (stringIdentifierDepth(parentPart) > kMaxStoredFolderDepth) {
            LOG4CPLUS_WARN(logger(), "Collection entry skipped: its folder path is deeper than "
                                         << kMaxStoredFolderDepth << " levels");
            continue;
        }
        const QString leaf = getLeafResourceStringIdentifier(name);
        const ResourceSP folder
            = parentPart.isEmpty() ? ResourceSP(resource) : resource->createSubDirectory(parentPart, false);
        // A name without a folder part goes directly below the collection. The folder can be null
        // when it could not be created, and then no link is made.
        if (!leaf.isEmpty() && folder) {
            const LinkSP link(new Link());
            link->setLinkTarget(filePath);
            // Loading the file again updates its links instead of adding
            // a second one of the same name.
            if (const ResourceSP existing = childLinkByStringId(folder.data(), leaf))
                existing->setAsset(link.data(), false);
            else
                ResourceTypeInfo::createLoadedResource(ResourceType_Link, link.data(), leaf, leaf, folder.data(), -1);
        }
        names.insert(name);
    }
    // Has to follow the loop, when the set is complete; called earlier, it would treat entries not
    // yet read as gone.
    resource->removeChildrenNotInSet(QString(), names);
    asset = collection;
    return Success;
}

AssetLoader::EErrors CollectionLoader::saveResource(Resource *resource, QIODevice &device, const QString &path,
                                                    QString &error, bool, IProgressListener *)
{
    if (!device.isWritable()) {
        error = tr("Target is not writeable:\n    '%1'").arg(path);
        return WriteError;
    }
    if (!hasExtensionOrNone(path, "hgr")) {
        error = tr("Cannot save collection - unsupported target file extension\n    %1").arg(path);
        return WrongExtension;
    }
    if (!resource) {
        error = tr("Cannot save null resource.");
        return WrongAssetType;
    }
    return saveAsCSV(resource, device, path, error);
}

// Works out the prefixes for the tree walk and runs it. The resource must not be null, as it is
// dereferenced without a test; saveResource checks this beforehand.
AssetLoader::EErrors CollectionLoader::saveAsCSV(Resource *resource, QIODevice &device, const QString &path,
                                                 QString &error)
{
    Writers::CSVFileWriter writer(&device, QLatin1Char(','), QLatin1Char('"'), QStringLiteral("\n"));
    writer.writeField(QStringLiteral("#name"));
    writer.writeField(QStringLiteral("filePath"));
    writer.endRow();

    // Absolute is the starting assumption. A resource without a parent keeps it with both prefixes
    // empty, so the walk then accepts only targets that start with "/".
    bool absoluteMode = true;
    QString repositoryPrefix;
    QString parentPrefix;
    const ResourceSP parent = resource->parentResource();
    if (parent) {
        const ResourceSP ownRepository = resource->repository();
        Manager *manager = Manager::InstancePtr();
        RepositorySP repository;
        const bool brookholdPath = path.startsWith(kFileProtocol_Brookhold);
        QString inside; // the target's identifier inside its repository
        if (brookholdPath) {
            // After the protocol prefix, "/main/props/set.hgr" gives the repository "main" and the
            // inside part "props/set.hgr". Without a second slash the inside part stays empty,
            // which leads back to absolute mode below.
            QString rest = path.mid(kFileProtocol_Brookhold.size());
            if (rest.startsWith(QLatin1Char('/')))
                rest = rest.mid(1);
            const int slash = rest.indexOf(QLatin1Char('/'));
            const QString repositoryName = slash < 0 ? rest : rest.left(slash);
            inside = slash < 0 ? QString() : rest.mid(slash + 1);
            if (manager)
                repository = manager->findRepository(repositoryName);
        } else if (manager) {
            repository = manager->findRepositoryByPath(path);
        }

        // Relative targets hold only if the file lands in the repository the collection already
        // belongs to, and that is not the temporary one. If any part of this is unknown, the
        // targets are written in absolute form.
        absoluteMode = !(repository && ownRepository && repository.data() == ownRepository.data() && manager
                         && static_cast<Resource *>(repository.data())
                                != static_cast<Resource *>(manager->temporaryRepositoryPtr()));
        if (!absoluteMode) {
            if (!brookholdPath)
                inside = repository->getStringIdForPath(path);
            if (inside.isEmpty()) {
                absoluteMode = true;
            } else {
                // Targets are relative to the collection's own folder, but will be read from the
                // folder of the written file. Saving from "a/c" into "a/b" gives the prefix
                // "../c/", so "lib/oak.png" becomes "../c/lib/oak.png". The leading slashes make
                // both paths absolute, which keeps the working directory out of the result. For
                // the same folder the prefix stays empty.
                const QString targetFolder = getParentResourceStringIdentifier(inside);
                const QString ownFolder = getParentResourceStringIdentifier(resource->repositoryStringId());
                if (targetFolder != ownFolder) {
                    parentPrefix = QDir(QLatin1Char('/') + targetFolder).relativeFilePath(QLatin1Char('/') + ownFolder);
                    if (!parentPrefix.isEmpty() && !parentPrefix.endsWith(QLatin1Char('/')))
                        parentPrefix += QLatin1Char('/');
                }
            }
        }
        if (absoluteMode) {
            parentPrefix = parent->absoluteStringId() + QLatin1Char('/');
            repositoryPrefix = ownRepository ? ownRepository->absoluteStringId() + QLatin1Char('/') : QString();
        }
    }

    const EErrors result = saveAsCSV_Directory(resource, QString(), absoluteMode, repositoryPrefix, parentPrefix,
                                               QStringLiteral("../"), error, writer);
    // Flushed even after a failed walk, and before the failure flag is read, so that errors on
    // buffered output are seen too. An error from the walk takes precedence over a write error.
    writer.flush();
    if (result == Success && writer.hasWriteFailed()) {
        error = tr("Target is not writeable:\n    '%1'").arg(path);
        return WriteError;
    }
    return result;
}

// Walks depth first. Each level extends the entry name by the folder's name and the up prefix by
// one "../", while the mode and the other two prefixes stay the same throughout. The first error
// ends the whole walk, though rows before it have already gone to the writer.
AssetLoader::EErrors CollectionLoader::saveAsCSV_Directory(Resource *directory, const QString &namePrefix,
                                                           bool absoluteMode, const QString &repositoryPrefix,
                                                           const QString &parentPrefix, const QString &upPrefix,
                                                           QString &error, Writers::CSVFileWriter &writer)
{
    const QList<ResourceSP> children = directory->childResources();
    for (const ResourceSP &child : children) {
        const QString entryName = namePrefix + child->stringIdentifier();
        if (child->resourceType() == ResourceType_Link) {
            const AssetSP asset = child->asset();
            const Link *link = qobject_cast<const Link *>(asset.data());
            // A link child whose asset is null or of another type gets no row and does not fail
            // the save.
            if (!link)
                continue;
            QString target = link->linkTarget();
            if (!target.startsWith(QLatin1Char('/'))) {
                // With no repository there is nothing to resolve a relative or "@" target against,
                // so the save stops here.
                if (absoluteMode && repositoryPrefix.isEmpty()) {
                    error = tr("Only absolute paths are allowed within Collections that do not belong to any "
                               "repository");
                    return WrongAssetType;
                }
                // Undoes the steps added on load: inside "wood" the up prefix is "../../", so
                // "../../lib/oak.png" becomes "lib/oak.png", now relative to the collection's
                // folder.
                if (target.startsWith(upPrefix))
                    target = target.mid(upPrefix.size());
                // An "@" target is left alone in relative mode, since it does not depend on where
                // the file lies. In absolute mode the repository prefix replaces the "@".
                if (!target.startsWith(QLatin1Char('@')))
                    target = parentPrefix + target;
                else if (absoluteMode)
                    target = repositoryPrefix + target.mid(1);
            }
            writer.writeField(entryName);
            // Joining prefix and target can leave detours: "../c/" with "../lib/oak.png" is
            // written as "../lib/oak.png".
            writer.writeField(QDir::cleanPath(target));
            writer.endRow();
            continue;
        }
        // Any child that is not a link is treated as a folder. One with no links below it adds no
        // row, so empty folders are not recorded in the table.
        const EErrors result
            = saveAsCSV_Directory(child.data(), entryName + QLatin1Char('/'), absoluteMode, repositoryPrefix,
                                  parentPrefix, upPrefix + QStringLiteral("../"), error, writer);
        if (result != Success)
            return result;
    }
    return Success;
}

} // namespace Brookhold
} // namespace Hueloom
