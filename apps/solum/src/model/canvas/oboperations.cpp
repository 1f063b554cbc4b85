/*
 * Provides the canvas model's shared operations: opening projects, making variants, deciding what
 * may be edited, searching the item tree, copying colours and states, hit testing and depth
 * ordering. Nothing is kept between calls; the functions work on the objects they are given.
 * Searches walk the item trees in preorder, and geometry outside a given variation comes from the
 * sheet's working variation through workingState. Reordering works on local z indices, which
 * moveNextTo first renumbers, then rearranges as one flat list and finally writes back.
 */
#include "model/canvas/oboperations.h"

#include "model/base/AssetHelpers.h"
#include "model/base/Link.h"
#include "model/base/Palette.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceLocked.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/brookhold/TemporaryRepository.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obcomparisons.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oboutsidereads.h"
#include "model/canvas/obpreorderiterator.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obvariation.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <QVector3D>
#include <QVector4D>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace Hueloom {
namespace Canvas {

// Null is returned with error filled in, and repositoryHandle may be set even then. A resource
// directly below the temporary repository is a loose file and gets a repository made for its
// folder; any other resource keeps the parent it has.
ProjectSP Operations::openProject(const Brookhold::ResourceHandle &handle, Brookhold::ResourceHandle &repositoryHandle,
                                  QString &error)
{
    Brookhold::ResourceSP resource = handle.resource();
    if (!resource) {
        error = QCoreApplication::translate("Hueloom::Brookhold::ResourceHandle", "Invalid handle:\n    %1")
                    .arg(handle.stringIdentifier(), 0, QLatin1Char(' '));
        return ProjectSP();
    }
    Brookhold::Manager *manager = Brookhold::Manager::InstancePtr();
    Brookhold::TemporaryRepository *temporary = manager ? manager->temporaryRepositoryPtr() : nullptr;
    QString shown = resource->stringIdentifier();
    QString guardedFolder;
    if (temporary && resource->parentObject().data() == temporary) {
        // The temporary repository names a loose file by its full path.
        const QString path = resource->name();
        const QString canonical = QFileInfo(path).canonicalFilePath();
        shown = canonical.isEmpty() ? path : canonical;
        // For "/work/Demo/a.job" the new repository is named "Demo" and reads "/work/Demo"; the
        // file is then looked up in it as "a.job".
        const QFileInfo file(path);
        const QFileInfo folder(file.absolutePath());
        guardedFolder = folder.absoluteFilePath();
        auto *disk = new Brookhold::DiskRepository();
        const Brookhold::ResourceSP wrapper
            = temporary->createNewResource(folder.fileName(), Brookhold::ResourceType_Repository, disk);
        // Handed out before the lookup, so the caller can reach the folder even when the file
        // turns out to be no project.
        repositoryHandle.copyFrom(Brookhold::ResourceHandle(wrapper), false);
        wrapper->setName(folder.fileName());
        disk->setDirectoryPath(file.absolutePath(), true);
        disk->setEnabled(true);
        // Last: naming and connecting the folder count as edits, yet the
        // wrapper holds nothing to save.
        wrapper->markModified(false);
        resource = wrapper->findResourceByStringId(file.fileName());
        // A file there that its folder does not list is of a kind no project is.
        if (!resource && file.exists()) {
            error = QCoreApplication::translate("Hueloom::Canvas::Operations", "Not a canvas project:\n    %1")
                        .arg(shown, 0, QLatin1Char(' '));
            return ProjectSP();
        }
        if (!resource) {
            error = QCoreApplication::translate("Hueloom::Brookhold::ResourceHandle", "File not found:\n    %1")
                        .arg(folder.fileName() + QLatin1Char('/') + path, 0, QLatin1Char(' '));
            return ProjectSP();
        }
    } else {
        repositoryHandle.copyFrom(Brookhold::ResourceHandle(resource->parentResource()), false);
    }
    const AssetSP asset = resource->finalAsset(error, true, nullptr);
    ProjectSP project(qobject_cast<Project *>(asset.data()));
    // A project opened by path may come from anyone: its documents read
    // outside its folder only when the caller allows it.
    if (project && temporary && !guardedFolder.isEmpty())
        OutsideReads::guard(project.data(), guardedFolder);
    // A file that loads as something else is no failure of its loader, yet
    // the caller gets no project: say why.
    if (!project && error.isEmpty())
        error = QCoreApplication::translate("Hueloom::Canvas::Operations", "Not a canvas project:\n    %1")
                    .arg(shown, 0, QLatin1Char(' '));
    return project;
}

// Climbs from the parent folder upwards and stops at the first folder with a project file, so the
// innermost of nested projects is found. If that file holds no Project the result is null; folders
// further up are not tried.
ProjectSP Operations::getOwningProject(Brookhold::Resource *resource)
{
    if (!resource)
        return ProjectSP();
    for (Brookhold::ResourceSP folder = resource->parentResource(); folder; folder = folder->parentResource()) {
        if (const Brookhold::ResourceSP marker = folder->findResourceByStringId(Project::kProjectFileName)) {
            const AssetSP asset = marker->asset();
            return ProjectSP(qobject_cast<Project *>(asset.data()));
        }
    }
    return ProjectSP();
}

BaseItem &Operations::findRoot(BaseItem &item)
{
    // The item itself is not counted: it may still be under construction.
    BaseItem *current = &item;
    BaseItemSP parent = current->parentItem();
    while (parent) {
        current = parent.data();
        parent = current->parentItem();
    }
    return *current;
}

const BaseItem &Operations::findRoot(const BaseItem &item)
{
    return findRoot(const_cast<BaseItem &>(item));
}

bool Operations::isAttachedToDocument(const BaseItem &item)
{
    return !findRoot(item).parentObject().isNull();
}

// The working variation's state comes first, then those of the variations in sheet order. A
// variation without a state for the object adds nothing, so positions in the list need not match
// those of the variations.
QList<ObjectStateSP> Operations::getStatesFor(const SheetItem &sheet, const ObjectWithState *object)
{
    QList<ObjectStateSP> states;
    if (Variation *working = sheet.workingVariation()) {
        if (const ObjectStateSP state = working->getStateFor(object, false))
            states.append(state);
    }
    for (const VariationSP &variation : sheet.variations()) {
        if (const ObjectStateSP state = variation->getStateFor(object, false))
            states.append(state);
    }
    return states;
}

// The name is made unique among the folder's children before the directory is created. Null is
// returned when the document has no project or its assets directory cannot be reached.
Brookhold::ResourceSP Operations::createEmbeddedResource(const Document &document, const QString &name)
{
    Project *project = document.owningProject();
    if (!project)
        return Brookhold::ResourceSP();
    const Brookhold::ResourceHandle folderHandle = project->assetsDirectory();
    const Brookhold::ResourceLocked folder = folderHandle.resourceLocked();
    if (folder.isNull())
        return Brookhold::ResourceSP();
    const QString unique = AssetHelpers::uniqueImportName(AssetHelpers::childStringIdentifiers(folder.data()), name);
    return folder.data()->createSubDirectory(unique, true);
}

// Makes a link below parent with its target stored relative to parent, named after the last path
// segment: "lib/Leather.mat" gives "Leather.mat". Only a null identifier is refused here; an empty
// one passes.
Brookhold::ResourceSP Operations::createVariant(const Brookhold::ResourceSP &parent,
                                                const QString &referenceStringIdentifier)
{
    if (referenceStringIdentifier.isNull() || !parent)
        return Brookhold::ResourceSP();
    auto *link = new Link();
    link->setLinkTarget(Brookhold::getRelativeStringIdentifier(referenceStringIdentifier, parent));
    return Brookhold::ResourceTypeInfo::createResource(ObjectSP(parent), Brookhold::ResourceType_Link, link,
                                                       QFileInfo(referenceStringIdentifier).fileName(), true, true, -1,
                                                       false);
}

Brookhold::ResourceSP Operations::createVariant(const Brookhold::ResourceSP &parent, int type, Asset *asset)
{
    if (!asset || !parent)
        return Brookhold::ResourceSP();
    return Brookhold::ResourceTypeInfo::createResource(ObjectSP(parent), type, asset, QStringLiteral("Variant (1)"),
                                                       true, true, -1, false);
}

// Returns the link that already points to the reference instead of adding a second one. A stored
// target may be the full identifier or the one relative to parent, so both spellings count as a
// match.
Brookhold::ResourceHandle Operations::addUniqueVariant(const Brookhold::ResourceHandle &parentHandle,
                                                       const QString &referenceStringIdentifier)
{
    const Brookhold::ResourceSP parent = parentHandle.resource();
    if (!parent)
        return Brookhold::ResourceHandle(false);
    const QString relative = Brookhold::getRelativeStringIdentifier(referenceStringIdentifier, parent);
    for (const Brookhold::ResourceSP &child : parent->childResources()) {
        if (child->resourceType() != Brookhold::ResourceType_Link)
            continue;
        const AssetSP asset = child->asset();
        const auto *link = qobject_cast<const Link *>(asset.data());
        if (!link)
            continue;
        const QString target = link->linkTarget();
        if (target == referenceStringIdentifier || target == relative)
            return Brookhold::ResourceHandle(child);
    }
    const Brookhold::ResourceSP created = createVariant(parent, referenceStringIdentifier);
    return created ? Brookhold::ResourceHandle(created) : Brookhold::ResourceHandle(false);
}

namespace {

// Without an asset the item makes its own sample. The first resource type of the item's filter
// becomes the type of the variant; a filter with no types gives an empty handle.
Brookhold::ResourceHandle sampleVariant(const BaseItem &item, const Brookhold::ResourceHandle &parent, AssetSP asset)
{
    if (!asset)
        asset = item.createSampleAsset();
    const QList<int> types = item.filter().resourceTypes();
    if (types.isEmpty())
        return Brookhold::ResourceHandle(false);
    const Brookhold::ResourceSP created = Operations::createVariant(parent.resource(), types.first(), asset.data());
    return created ? Brookhold::ResourceHandle(created) : Brookhold::ResourceHandle(false);
}

} // namespace

// The item's mutex is held over check and change, so the variant is added under the same lock as
// the edit test. An empty identifier asks for a sample asset instead of a link.
Brookhold::ResourceHandle Operations::addBrookholdVariant(BaseItem &item, const QString &referenceStringIdentifier)
{
    ObjectMutexLocker locker(item.mutex());
    if (!item.isBrookholdEditable())
        return Brookhold::ResourceHandle(false);
    if (!referenceStringIdentifier.isEmpty())
        return addUniqueVariant(item.brookhold(), referenceStringIdentifier);
    return sampleVariant(item, item.brookhold(), AssetSP());
}

Brookhold::ResourceHandle Operations::addBrookholdVariant(BaseItem &item, Asset *asset)
{
    ObjectMutexLocker locker(item.mutex());
    if (!item.isBrookholdEditable())
        return Brookhold::ResourceHandle(false);
    return sampleVariant(item, item.brookhold(), AssetSP(asset));
}

// Works on the embedded folder, which is created first if need be, and does not ask
// isBrookholdEditable.
Brookhold::ResourceHandle Operations::addEmbeddedSourceVariant(BaseItem &item, const QString &referenceStringIdentifier)
{
    ObjectMutexLocker locker(item.mutex());
    const Brookhold::ResourceHandle folder = item.embeddedSourceEnsureExists();
    if (!referenceStringIdentifier.isEmpty())
        return addUniqueVariant(folder, referenceStringIdentifier);
    return sampleVariant(item, folder, AssetSP());
}

// Copies the variation together with its palette and colour assignment, so that the clone has its
// own of both. The clone is returned without being added to the sheet here; null means that the
// palette, the palettes folder or the copy of the palette was missing.
VariationSP Operations::deepCloneVariation(const Variation &variation, const QString &name)
{
    SheetItem *sheet = variation.owningSheet();
    Document *document = sheet ? sheet->owningDocument() : nullptr;
    Project *project = document ? document->owningProject() : nullptr;
    const Brookhold::ResourceSP palettes = project ? project->palettesDirectory().resource() : Brookhold::ResourceSP();
    Brookhold::ResourceSP source = variation.selectedPalette().resource();
    if (!source)
        return VariationSP();
    // The selected palette may be a link. Copying the link would leave both variations on one
    // palette, so its final target is copied instead.
    if (const Brookhold::ResourceSP target = source->referenceFinalTarget())
        source = target;
    // Without a project there is no folder to hold the copy.
    if (!palettes)
        return VariationSP();

    const ColorAssignmentSP original = variation.colorAssignment();
    const ColorAssignmentSP colors(original ? new ColorAssignment(*original, nullptr) : new ColorAssignment());
    colors->setName(name);

    const Brookhold::ResourceSP copy(source->clone());
    if (!copy)
        return VariationSP();
    const AssetSP asset = copy->asset();
    // The clone needs a Palette asset whatever the source held, so a new one is put in when the
    // copy has none.
    if (!qobject_cast<Palette *>(asset.data()))
        copy->setAsset(new Palette(), false);
    const QString id = AssetHelpers::uniqueFileName(AssetHelpers::childStringIdentifiers(palettes.data()), name,
                                                    QStringLiteral(".jpl"));
    copy->setStringIdentifier(id);
    copy->setName(id);
    copy->insertToParent(palettes.data(), -1, false);
    // A palette's swatches are its child resources, which the resource copy
    // leaves behind: without them the clone would show no colours.
    if (copy->childResources().isEmpty())
        copy->cloneChildrenFrom(source.data(), false, true);

    const VariationSP clone(variation.clone(nullptr));
    clone->setName(name);
    clone->setSelectedPalette(Brookhold::ResourceHandle(copy));
    clone->setColorAssignment(colors);
    // Identifiers in use on the sheet are gathered so that the clone gets one that none of its
    // variations has. Without a sheet the set stays empty.
    QSet<int> used;
    if (SheetItem *target = clone->owningSheet()) {
        for (const VariationSP &existing : target->variations())
            used.insert(existing->identifier());
    }
    clone->setIdentifier(AssetHelpers::uniqueIdentifier(used));
    return clone;
}

// Needs the variation's owning sheet to be set already. False means that there is no sheet or that
// one of its variations equals this one; in both cases nothing is added.
bool Operations::addVariationToItsSheetIfNotDuplicate(Variation &variation)
{
    SheetItem *sheet = variation.owningSheet();
    if (!sheet)
        return false;
    for (const VariationSP &existing : sheet->variations()) {
        if (variation.variationEquals(existing.data()))
            return false;
    }
    sheet->addVariation(VariationSP(&variation), -1);
    return true;
}

void Operations::destroyVariationPalettes(Variation &variation)
{
    if (const Brookhold::ResourceSP palette = variation.selectedPalette().resource())
        palette->removeFromParent();
    variation.removeBackupPalette();
}

void Operations::generateClosestFilteredVariationByCurrentSource(Document &, ObjectPointer<Brookhold::Variant> variant)
{
    variant.reset();
}

// Climbs from the target's repository to the owner's through embedded repositories. With E
// embedded in the owner's repository R, a target in E is editable: E is not R but is embedded, and
// its own repository is R. Reaching a repository that is neither R nor embedded gives false.
bool Operations::isResourceHandleEditableForHandle(const Brookhold::ResourceHandle &whoWantsToEdit,
                                                   const Brookhold::ResourceHandle &toBeEdited, bool children)
{
    const Brookhold::ResourceSP owner = whoWantsToEdit.resource();
    const Brookhold::ResourceSP target = toBeEdited.resource();
    if (!owner || !target)
        return false;
    const Brookhold::ResourceSP ownerRepository
        = qobject_cast<Brookhold::Repository *>(owner.data()) ? owner : owner->repository();
    // The children of a repository live inside it, while the repository itself belongs to the one
    // around it, so the climb starts one level lower when children are meant.
    Brookhold::ResourceSP repository = (children && target->isRepository()) ? target : target->repository();
    while (repository) {
        if (repository == ownerRepository)
            return true;
        if (!repository->isEmbeddedRepository())
            return false;
        repository = repository->repository();
    }
    return false;
}

bool Operations::isResourceHandleEditableForResource(Brookhold::Resource *whoWantsToEdit,
                                                     const Brookhold::ResourceHandle &toBeEdited, bool children)
{
    return isResourceHandleEditableForHandle(Brookhold::ResourceHandle(whoWantsToEdit), toBeEdited, children);
}

bool Operations::isResourceHandleAssetEditableForResource(Brookhold::Resource *whoWantsToEdit,
                                                          const Brookhold::ResourceHandle &toBeEdited)
{
    return isResourceHandleAssetEditableForHandle(Brookhold::ResourceHandle(whoWantsToEdit), toBeEdited);
}

// Judges the resource at the end of a chain of links, since the asset lives there and not in the
// link.
bool Operations::isResourceHandleAssetEditableForHandle(const Brookhold::ResourceHandle &whoWantsToEdit,
                                                        const Brookhold::ResourceHandle &toBeEdited)
{
    const Brookhold::ResourceSP resource = toBeEdited.resource();
    if (!resource)
        return false;
    return isResourceHandleEditableForHandle(whoWantsToEdit,
                                             Brookhold::ResourceHandle(resource->referenceFinalTarget()), false);
}

Brookhold::ResourceHandle Operations::projectDirectoryOf(const BaseItem &item)
{
    Document *document = item.owningDocument();
    Project *project = document ? document->owningProject() : nullptr;
    return project ? Brookhold::ResourceHandle(project->projectDirectory()) : Brookhold::ResourceHandle(false);
}

bool Operations::isResourceHandleEditableForItem(const BaseItem &item, const Brookhold::ResourceHandle &handle)
{
    ObjectMutexLocker locker(item.mutex());
    return isResourceHandleEditableForHandle(projectDirectoryOf(item), handle, false);
}

bool Operations::isAssetEditable(const BaseItem &item, const Brookhold::ResourceHandle &handle, bool children)
{
    ObjectMutexLocker locker(item.mutex());
    const Brookhold::ResourceSP resource = handle.resource();
    if (!resource)
        return false;
    return isResourceHandleEditableForHandle(projectDirectoryOf(item),
                                             Brookhold::ResourceHandle(resource->referenceFinalTarget()), children);
}

bool Operations::isResourceHandleAssetEditableForItem(const BaseItem &item, const Brookhold::ResourceHandle &handle)
{
    return isAssetEditable(item, handle, false);
}

bool Operations::areResourceHandleChildrenEditableForItem(const BaseItem &item, const Brookhold::ResourceHandle &handle)
{
    return isAssetEditable(item, handle, true);
}

namespace {

// The object itself and, for a multi-part item, each of its materials once.
QList<Object *> objectAndMaterials(Object &object)
{
    QList<Object *> objects;
    objects << &object;
    if (auto *multiPart = qobject_cast<MultiPartItem *>(&object)) {
        for (const LiveMaterialSP &material : multiPart->materials()) {
            if (material && !objects.contains(material.data()))
                objects << material.data();
        }
    }
    return objects;
}

} // namespace

// The root comes first and each parent directly before its subtree. The pointers hold no count, so
// the list is good only while the tree keeps its items.
QList<BaseItem *> Operations::getAllItems(BaseItem &root)
{
    QList<BaseItem *> items;
    for (PreorderIterator it(root); !it.done(); it.next())
        items << &it.current();
    return items;
}

QList<BaseItem *> Operations::getAllItems(const Document &document)
{
    QList<BaseItem *> items;
    for (const SheetItemSP &sheet : document.sheets()) {
        if (sheet)
            items << getAllItems(*sheet);
    }
    return items;
}

// Counts the root as well, so an item without children gives 1. moveNextTo uses this as the length
// of an item's run in its flat list.
int Operations::countAllItems(BaseItem &root)
{
    int count = 0;
    for (PreorderIterator it(root); !it.done(); it.next())
        ++count;
    return count;
}

QList<BaseItem *> Operations::toBaseItemList(const QList<QObject *> &objects)
{
    QList<BaseItem *> items;
    for (QObject *object : objects) {
        if (auto *item = qobject_cast<BaseItem *>(object))
            items << item;
    }
    return items;
}

BaseItem *Operations::findItemWithName(const Document &document, const QString &name)
{
    for (const SheetItemSP &sheet : document.sheets()) {
        if (!sheet)
            continue;
        if (BaseItem *found = findItemWithName(*sheet, name))
            return found;
    }
    return nullptr;
}

// Nothing here requires names to be unique: the first match in preorder wins, starting with the
// root itself.
BaseItem *Operations::findItemWithName(BaseItem &root, const QString &name)
{
    for (PreorderIterator it(root); !it.done(); it.next()) {
        if (it.current().name() == name)
            return &it.current();
    }
    return nullptr;
}

BaseItem *Operations::findItemWithId(BaseItem &root, int id)
{
    for (PreorderIterator it(root); !it.done(); it.next()) {
        if (it.current().identifier() == id)
            return &it.current();
    }
    return nullptr;
}

BaseItem *Operations::findItemWithId(const Document &document, int id)
{
    // Goes through the document's child objects, not its sheets, so an item directly below the
    // document is searched whatever its kind.
    for (const ObjectSP &child : document.childObjects()) {
        if (auto *item = qobject_cast<BaseItem *>(child.data())) {
            if (BaseItem *found = findItemWithId(*item, id))
                return found;
        }
    }
    return nullptr;
}

int Operations::findMaxItemId(const Document &document)
{
    // Items 4, 9 and 7 give 9. A document without items returns the smallest int, which a caller
    // that calculates with the result must allow for.
    int maximum = std::numeric_limits<int>::min();
    for (const ObjectSP &child : document.childObjects()) {
        if (auto *item = qobject_cast<BaseItem *>(child.data())) {
            for (PreorderIterator it(*item); !it.done(); it.next())
                maximum = std::max(maximum, it.current().identifier());
        }
    }
    return maximum;
}

void Operations::copyColorAssignmentsForObject(ColorAssignment &srcColors, ColorAssignment &dstColors,
                                               Object &forObject)
{
    if (&srcColors == &dstColors)
        return;
    for (Object *object : objectAndMaterials(forObject))
        dstColors.setObjectSwatches(object, srcColors.getObjectSwatches(object));
}

void Operations::copyColorAssignmentsForObject(SheetItem &srcSheet, SheetItem &dstSheet, Object &forObject)
{
    if (srcSheet.workingColors() && dstSheet.workingColors())
        copyColorAssignmentsForObject(*srcSheet.workingColors(), *dstSheet.workingColors(), forObject);
    for (const ColorAssignmentSP &source : srcSheet.colorAssignments()) {
        // The working assignments were handled as a pair above. The others are matched by name,
        // and a source without a namesake in the target sheet is left out.
        if (source->identifier() == ColorAssignment::kWorkingAssignmentId)
            continue;
        if (const ColorAssignmentSP target = dstSheet.findColorAssignmentByName(source->name()))
            copyColorAssignmentsForObject(*source, *target, forObject);
    }
}

// States the target variation already has are kept, not overwritten. The others are cloned for the
// same object and the target variation, since a state's owner and variation cannot be changed
// later.
void Operations::copyStatesForObject(Variation &srcVariation, Variation &dstVariation, ObjectWithState &forObject)
{
    QSet<ObjectStateSP> states;
    for (Object *object : objectAndMaterials(forObject)) {
        auto *withState = qobject_cast<ObjectWithState *>(object);
        if (!withState || dstVariation.containsObject(withState))
            continue;
        if (const ObjectStateSP state = srcVariation.getStateFor(withState, false))
            states << ObjectStateSP(state->clone(withState, &dstVariation));
    }
    dstVariation.addStates(states);
}

void Operations::copyStatesForObject(SheetItem &srcSheet, SheetItem &dstSheet, ObjectWithState &forObject)
{
    if (srcSheet.workingVariation() && dstSheet.workingVariation())
        copyStatesForObject(*srcSheet.workingVariation(), *dstSheet.workingVariation(), forObject);
    for (const VariationSP &source : srcSheet.variations()) {
        if (const VariationSP target = dstSheet.findVariationByName(source->name()))
            copyStatesForObject(*source, *target, forObject);
    }
}

namespace {

// Geometry outside a particular variation comes from the working variation
// of the item's own sheet.
ObjectPointer<BaseItemState> workingState(const BaseItem &item)
{
    // The result is null when the item is on no sheet, the sheet has no working variation or that
    // has no state for the item, so callers must test it.
    const SheetItemSP sheet = item.owningSheet();
    Variation *working = sheet ? sheet->workingVariation() : nullptr;
    return working ? working->getStateFor<BaseItemState>(&item, false) : ObjectPointer<BaseItemState>();
}

QList<BaseItem *> sheetRoots(const Document &document)
{
    QList<BaseItem *> roots;
    for (const SheetItemSP &sheet : document.sheets()) {
        if (sheet)
            roots << sheet.data();
    }
    return roots;
}

// Writes the identity that findObjectByIdAndTypeIn reads back: "12" for item 12, "12,leather" for
// that item's material under the key leather. An item is answered without searching the roots. On
// false, id and type are left untouched.
bool findObjectIdAndTypeIn(const QList<BaseItem *> &roots, const Object *object, QString &id, QString &type)
{
    if (const auto *item = qobject_cast<const BaseItem *>(object)) {
        id = QString::number(item->identifier());
        type = item->objectType();
        return true;
    }
    if (!object)
        return false;
    for (BaseItem *root : roots) {
        for (PreorderIterator it(*root); !it.done(); it.next()) {
            auto *multiPart = qobject_cast<MultiPartItem *>(&it.current());
            if (!multiPart)
                continue;
            const MultiPartItem::MaterialMap materials = multiPart->materials();
            for (auto entry = materials.cbegin(); entry != materials.cend(); ++entry) {
                if (entry.value().data() != object)
                    continue;
                id = QString::number(multiPart->identifier()) + QLatin1Char(',') + entry.key();
                type = object->objectType();
                return true;
            }
        }
    }
    return false;
}

// "12,leather" splits at the first comma into number 12 and key leather, so a key may hold further
// commas. If the part before the comma is no decimal number, the result is null.
ObjectWithState *findObjectByIdAndTypeIn(const QList<BaseItem *> &roots, const QString &id, const QString &type)
{
    if (id.isEmpty())
        return nullptr;
    const int comma = id.indexOf(QLatin1Char(','));
    bool valid = false;
    const int number = (comma < 0 ? id : id.left(comma)).toInt(&valid, 10);
    if (!valid)
        return nullptr;
    const QString key = comma < 0 ? QString() : id.mid(comma + 1);
    for (BaseItem *root : roots) {
        for (PreorderIterator it(*root); !it.done(); it.next()) {
            BaseItem &item = it.current();
            if (item.identifier() != number)
                continue;
            // An item with the right number but another type does not end the search: its
            // materials are tried next, and then the walk goes on.
            if (item.objectType() == type)
                return &item;
            if (auto *multiPart = qobject_cast<MultiPartItem *>(&item)) {
                const LiveMaterialSP material = multiPart->materials().value(key);
                if (material && material->objectType() == type)
                    return material.data();
            }
        }
    }
    return nullptr;
}

// Projects answer for themselves once they can; until then their documents
// are asked directly.
template <typename P>
auto collectFromProject(int, P &project, const Brookhold::ResourceHandle &handle, QList<Object *> &objects)
    -> decltype(project.collectObjectsThatUseResourceHandle(handle, objects), void())
{
    project.collectObjectsThatUseResourceHandle(handle, objects);
}

// Chosen only when the overload above drops out because P has no such method: the argument 0 fits
// int exactly but needs a conversion for long.
template <typename P>
void collectFromProject(long, P &project, const Brookhold::ResourceHandle &handle, QList<Object *> &objects)
{
    const Brookhold::ResourceSP folder = project.projectDirectory().resource();
    if (!folder)
        return;
    QList<Brookhold::ResourceHandle> documents;
    folder->getFilteredResources(Brookhold::ResourceFilter(Brookhold::ResourceType_CanvasDocument, true), documents);
    for (const Brookhold::ResourceHandle &documentHandle : documents) {
        const Brookhold::ResourceSP resource = documentHandle.resource();
        const AssetSP asset = resource ? resource->finalAsset() : AssetSP();
        if (auto *document = qobject_cast<Document *>(asset.data()))
            document->collectObjectsThatUseResourceHandle(handle, objects);
    }
}

void sortTopmostFirst(QList<BaseItem *> &items)
{
    std::sort(items.begin(), items.end(), &Comparisons::compareByWorldZIndexDesc);
}

} // namespace

// The walks change nothing; they hand back items of the tree as the tree
// holds them.
bool Operations::findObjectIdAndType(const BaseItem &root, const Object *object, QString &id, QString &type)
{
    return findObjectIdAndTypeIn(QList<BaseItem *>() << const_cast<BaseItem *>(&root), object, id, type);
}

bool Operations::findObjectIdAndType(const Document &document, const Object *object, QString &id, QString &type)
{
    return findObjectIdAndTypeIn(sheetRoots(document), object, id, type);
}

ObjectWithState *Operations::findObjectByIdAndType(const BaseItem &root, const QString &id, const QString &type)
{
    return findObjectByIdAndTypeIn(QList<BaseItem *>() << const_cast<BaseItem *>(&root), id, type);
}

ObjectWithState *Operations::findObjectByIdAndType(const Document &document, const QString &id, const QString &type)
{
    return findObjectByIdAndTypeIn(sheetRoots(document), id, type);
}

QList<Object *> Operations::objectsThatUseResource(Project *project, const Brookhold::ResourceHandle &resourceHandle)
{
    QList<Object *> objects;
    const Brookhold::ResourceSP resource = resourceHandle.resource();
    if (!resource || !project)
        return objects;
    // A resource may be known under several identifiers, and an object may have stored any of
    // them, so the project is asked once for each. The same list goes through all rounds, which
    // lets collectors skip objects already in it, as ObjectWithState does.
    QList<QString> identifiers;
    Brookhold::getValidStringIdentifiersToResource(resource, identifiers, QString());
    for (const QString &identifier : identifiers)
        collectFromProject(0, *project, Brookhold::ResourceHandle(identifier, resource, false), objects);
    return objects;
}

// Tests direct children only and returns the hits topmost first. Hidden children are passed over
// in any case, locked ones when ignoreLocked is set.
QList<BaseItem *> Operations::selectChildren(const QMatrix4x4 &camera, BaseItem &root, QPointF selectionPoint,
                                             bool shouldCheckAlpha, bool ignoreLocked)
{
    QList<BaseItem *> hits;
    for (const BaseItemSP &child : root.childrenItems()) {
        if ((ignoreLocked && child->isLocked()) || child->isHidden())
            continue;
        if (canSelect(camera, *child, selectionPoint, shouldCheckAlpha))
            hits << child.data();
    }
    sortTopmostFirst(hits);
    return hits;
}

BaseItem *Operations::selectChild(const QMatrix4x4 &camera, BaseItem &root, QPointF selectionPoint,
                                  bool shouldCheckAlpha, bool ignoreLocked)
{
    const QList<BaseItem *> hits = selectChildren(camera, root, selectionPoint, shouldCheckAlpha, ignoreLocked);
    return hits.isEmpty() ? nullptr : hits.first();
}

QList<BaseItem *> Operations::selectChildren(BaseItem &root, QRectF selectionRect, bool ignoreLocked)
{
    QList<BaseItem *> hits;
    for (const BaseItemSP &child : root.childrenItems()) {
        if ((ignoreLocked && child->isLocked()) || child->isHidden())
            continue;
        if (canSelect(*child, selectionRect))
            hits << child.data();
    }
    sortTopmostFirst(hits);
    return hits;
}

BaseItem *Operations::selectChild(BaseItem &root, QRectF selectionRect, bool ignoreLocked)
{
    const QList<BaseItem *> hits = selectChildren(root, selectionRect, ignoreLocked);
    return hits.isEmpty() ? nullptr : hits.last();
}

// Runs the simple tests first: hidden, then bounding box, and the pixels only with
// shouldCheckAlpha. The point is in world coordinates; an item without a state in the working
// variation cannot be hit.
bool Operations::canSelect(const QMatrix4x4 &camera, BaseItem &item, QPointF selectionPoint, bool shouldCheckAlpha)
{
    if (item.isHidden())
        return false;
    const ObjectPointer<BaseItemState> state = workingState(item);
    if (!state)
        return false;
    // The inverse world transform brings the point into the item's own space, where the box is
    // upright even if the item is turned. An item moved by (10, 10) tests the point (12, 15) as
    // (2, 5).
    const QPointF local = state->worldTransform()->invertedTransform().map(selectionPoint);
    if (!state->localBoundingBox().contains(local))
        return false;
    if (!shouldCheckAlpha)
        return true;
    if (qobject_cast<GroupItem *>(&item)) {
        // A group is hit only where one of its members is.
        for (const BaseItemSP &child : item.childrenItems()) {
            // Members get the original point, not local, because each maps it through its own
            // world transform. Groups inside groups are followed the same way.
            if (canSelect(camera, *child, selectionPoint, true))
                return true;
        }
        return false;
    }
    if (auto *rendered = qobject_cast<RenderedItem *>(&item)) {
        if (auto *renderedState = qobject_cast<RenderedItemState *>(state.data()))
            return canSelect(camera, *rendered, *renderedState, local);
    }
    return true;
}

// Expects localPoint in item coordinates and already inside the bounding box, as the calling
// overload has tested. With content present, the alpha of the texture at that point decides.
bool Operations::canSelect(const QMatrix4x4 &camera, RenderedItem &item, RenderedItemState &state, QPointF localPoint)
{
    const qreal x = localPoint.x();
    const qreal y = localPoint.y();
    if (!state.isItemValid()) {
        // Without content only the frame and its diagonals can be grabbed,
        // within five viewport units.
        const float t = camera.inverted().mapVector(QVector3D(5.f, 0.f, 0.f)).length();
        const QSizeF size = state.size();
        const qreal w = size.width();
        const qreal h = size.height();
        // The diagonals are y = r * x and y = h - r * x. For a 200 by 100 frame r is 0.5: with t
        // at 5, (100, 50) lies on both and hits, while (100, 20) is 30 off each and at least 20
        // from the edges, so it misses.
        const qreal r = h / w;
        return t > x || t > y || t > std::abs(w - x) || t > std::abs(h - y) || t > std::abs(y - r * x)
               || t > std::abs(h - y - r * x);
    }
    const QSize texSize = state.localTextureSize();
    const QMatrix4x4 toItem = state.calculateTextureToItemMatrix(texSize, item.alignMode());
    const QPointF texel = toItem.inverted().map(localPoint);
    if (texel.x() < 0 || texel.x() >= texSize.width() || texel.y() < 0 || texel.y() >= texSize.height())
        return false;
    // While content is loading there are no final pixels to judge, so a point within the texture's
    // area is enough.
    if (state.isLoading())
        return true;
    const QSizeF target = state.calculateTargetSize(item.fillMode(), item.displayMode(), texSize);
    const QMatrix4x4 align = state.calculateAlignmentMatrix(target, item.alignMode());
    // Applied from right to left: alignment within the item, then the item's world transform, then
    // the camera.
    const QMatrix4x4 matrix = camera * state.worldTransform()->transform() * align;
    QMatrix4x4 textureMatrix;
    const OpenGL::Texture texture = state.texture(matrix, textureMatrix, OutputQualityDisplay);
    if (texture.isNull())
        return false;
    // The texture handed out need not have the size localTextureSize gave, so the point is mapped
    // again with the size it really has.
    const QPointF pixel = state.calculateTextureToItemMatrix(texture.size()).inverted().map(localPoint);
    const QColor color = texture.samplePixel(int(pixel.x()), int(pixel.y()), state.isPremultipliedByAlpha());
    return color.alpha() != 0;
}

// Selects by overlap of box and rectangle, not by containment, and looks at no pixels. Hidden and
// locked items are not sorted out here; selectChildren does that before calling.
bool Operations::canSelect(BaseItem &item, QRectF selectionRect)
{
    const ObjectPointer<BaseItemState> state = workingState(item);
    if (!state)
        return false;
    const QMatrix4x4 inverse = state->worldTransform()->invertedTransform();
    // Two opposite corners only: under rotation this is not the exact image
    // of the rectangle.
    const QVector4D a = inverse * QVector4D(float(selectionRect.x()), float(selectionRect.y()), 0.f, 1.f);
    const QVector4D b = inverse
                        * QVector4D(float(selectionRect.x() + selectionRect.width()),
                                    float(selectionRect.y() + selectionRect.height()), 0.f, 1.f);
    const QRectF local(QPointF(a.x(), a.y()), QPointF(b.x(), b.y()));
    // QRectF copes with the negative extents that a mirrored item's swapped corners give, but a
    // rectangle without width or height intersects nothing.
    return state->localBoundingBox().intersects(local);
}

namespace {

// The sibling whose z is nearest to the item's on one side of it.
BaseItem *nearestSiblingByZ(const BaseItem &item, bool below)
{
    const BaseItemSP parent = item.parentItem();
    if (!parent)
        return nullptr;
    const float z = item.localTransform()->zIndex();
    BaseItem *kept = nullptr;
    float keptZ = 0.f;
    for (const BaseItemSP &child : parent->childrenItems()) {
        const float childZ = child->localTransform()->zIndex();
        // The strict comparison leaves out the item itself and siblings at its own depth. With
        // depths 1, 2, 4 and 7 and the item at 4, the search below keeps 2 and the one above keeps
        // 7.
        if (below ? !(childZ < z) : !(childZ > z))
            continue;
        if (!kept || (below ? childZ > keptZ : childZ < keptZ)) {
            kept = child.data();
            keptZ = childZ;
        }
    }
    return kept;
}

} // namespace

BaseItem *Operations::getNextSiblingWithLowerZ(const BaseItem &item)
{
    return nearestSiblingByZ(item, true);
}

BaseItem *Operations::getNextSiblingWithHigherZ(const BaseItem &item)
{
    return nearestSiblingByZ(item, false);
}

// Expects a to be the lower one and puts it above b and b's whole subtree. With a at 1 and b at 4
// holding a range of 2, b goes to 1 and a to 1 + 2 + 1 = 4. The second line reads the depth b was
// just given, so the order matters.
void Operations::localZIndexSwapItems(BaseItem &a, BaseItem &b)
{
    b.localTransform()->setZIndex(a.localTransform()->zIndex());
    a.localTransform()->setZIndex(b.localTransform()->zIndex() + localZIndexRangeMax(b) + 1.f);
}

void Operations::moveForward(BaseItem &item)
{
    if (BaseItem *next = getNextSiblingWithHigherZ(item))
        localZIndexSwapItems(item, *next);
}

void Operations::moveBackward(BaseItem &item)
{
    if (BaseItem *next = getNextSiblingWithLowerZ(item))
        localZIndexSwapItems(*next, item);
}

// Rewrites the depths of all siblings, starting at 0 from the back. Childless A, B and C at 5, 3
// and 1, with C sent to the front, end up as B 0, A 1 and C 2.
void Operations::moveToExtremity(BaseItem &item, bool front)
{
    const BaseItemSP parent = item.parentItem();
    if (!parent)
        return;
    QList<BaseItemSP> siblings = parent->childrenItems();
    std::sort(siblings.begin(), siblings.end(), &Comparisons::compareByLocalZIndexDesc);
    for (int i = 0; i < siblings.size(); ++i) {
        if (siblings.at(i).data() != &item)
            continue;
        const BaseItemSP moved = siblings.takeAt(i);
        if (front)
            siblings.prepend(moved);
        else
            siblings.append(moved);
        break;
    }
    float f = 0.f;
    for (int i = siblings.size() - 1; i >= 0; --i) {
        siblings.at(i)->localTransform()->setZIndex(f);
        // Leaves room for the sibling's subtree: one at 1 with a range of 2 pushes the next to 1 +
        // 2 + 1 = 4.
        f += localZIndexRangeMax(*siblings.at(i)) + 1.f;
    }
}

// Local depths add up down the tree, so the range is the largest such sum below the item: a child
// at 2 with a child of its own at 3 gives 5. An item without children gives 0.
float Operations::localZIndexRangeMax(const BaseItem &item)
{
    float range = 0.f;
    for (const BaseItemSP &child : item.childrenItems())
        range = std::max(range, child->localTransform()->zIndex() + localZIndexRangeMax(*child));
    return range;
}

// Numbers the children so that local depths, added up down the tree, count the descendants in
// preorder. With child A holding two children, and then B, A gets 1, its children 1 and 2, and B
// gets 4, which adds up to 1, 2, 3, 4. Returns the number of descendants, here 4.
int Operations::reindexChildrenZ(BaseItem &item)
{
    // Each depth read once; siblings of one depth keep their child order.
    std::vector<std::pair<float, BaseItemSP>> children;
    for (const BaseItemSP &child : item.childrenItems())
        children.emplace_back(child->localTransform()->zIndex(), child);
    std::stable_sort(children.begin(), children.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    int n = 0;
    for (const auto &child : children) {
        child.second->localTransform()->setZIndex(float(n + 1));
        n += reindexChildrenZ(*child.second) + 1;
    }
    return n;
}

// Continues one count over the sheets, each taking a number itself: a first sheet with three
// descendants gets 1 and the next one 5. Returns the number of items counted.
int Operations::reindexDocumentZ(Document &document)
{
    int n = 0;
    for (const SheetItemSP &sheet : document.sheets()) {
        if (!sheet)
            continue;
        sheet->localTransform()->setZIndex(float(n + 1));
        n += reindexChildrenZ(*sheet) + 1;
    }
    return n;
}

namespace {

// Numbers the siblings starting at position as reindexChildrenZ numbers
// their order; returns the size of what it numbered.
int renumberLevel(const QList<BaseItem *> &items, int &position)
{
    // Works only on a list in which each item is followed directly by its subtree, since a level
    // is recognised from neighbouring entries alone.
    int n = 0;
    while (position < items.size()) {
        BaseItem *current = items.at(position);
        current->localTransform()->setZIndex(float(n + 1));
        ++n;
        ++position;
        // A next entry that is a child of current starts its subtree; the recursion moves the
        // shared position past it and returns its size.
        if (position < items.size() && items.at(position)->parentItem().data() == current)
            n += renumberLevel(items, position);
        // An entry with another parent ends this level, and the caller one level up goes on with
        // it. Sheets have no parent item, so the top level runs on from sheet to sheet.
        if (position >= items.size() || items.at(position)->parentItem() != current->parentItem())
            break;
    }
    return n;
}

} // namespace

// Moves the items within a flat list ordered by depth and writes the depths back from it at the
// end. Direction 0 puts them into the target if that is a group, else next to it; above 0 means
// over the target and below 0 under it, swapped for descending order.
void Operations::moveNextTo(QList<BaseItem *> itemsToMove, BaseItem *targetItem, int direction, Qt::SortOrder order)
{
    if (!targetItem)
        return;
    BaseItemSP container
        = (qobject_cast<GroupItem *>(targetItem) && direction == 0) ? BaseItemSP(targetItem) : targetItem->parentItem();
    Document *document = targetItem->owningDocument();
    // A sheet has no parent to be placed beside in.
    if (!container || !document)
        return;
    // Taken before anything moves and used for all items reparented below. Without a state the
    // container counts as untransformed.
    const ObjectPointer<BaseItemState> containerState = workingState(*container);
    const QMatrix4x4 containerWorld = containerState ? containerState->worldTransform()->transform() : QMatrix4x4();

    // Equal or overlapping depths would let the sort tear a subtree apart. After the renumbering,
    // order by world depth matches preorder, so an item's subtree follows it directly in the list.
    reindexDocumentZ(*document);
    QList<BaseItem *> all = getAllItems(*document);
    std::sort(all.begin(), all.end(), &Comparisons::compareByWorldZIndexAsc);
    itemsToMove.removeAll(nullptr);
    std::sort(itemsToMove.begin(), itemsToMove.end(), &Comparisons::compareByWorldZIndexAsc);

    if (order == Qt::DescendingOrder)
        direction = -direction;
    const int t = all.indexOf(targetItem);
    int at = t;
    if (direction == 0) {
        // Index t + 1 is just above the target, or the first place inside it when it is the
        // container; index t is just below it.
        at = (container.data() == targetItem || order == Qt::AscendingOrder) ? t + 1 : t;
    } else if (direction > 0) {
        at = t + 1;
        // Steps over the target's own subtree up to the next child of the container. In C, T, t1,
        // t2, U with T as target, at goes from 2 to 4, so the items land before U and not among
        // T's children.
        while (at >= 0 && at < all.size() && all.at(at)->isChildOfRecurent(container.data())
               && all.at(at)->parentItem() != container)
            ++at;
    }

    for (BaseItem *moved : itemsToMove) {
        // An item cannot be placed beside itself or into its own subtree, and locked items stay
        // where they are.
        if (moved == targetItem || moved->isLocked() || targetItem->isChildOfRecurent(moved))
            continue;
        const int from = all.indexOf(moved);
        // An item of another document has no place in this order.
        if (from < 0)
            continue;
        const int count = countAllItems(*moved);
        const QList<BaseItem *> block = all.mid(from, count);
        all.erase(all.begin() + from, all.begin() + from + block.size());
        // Taking out a run in front of the insertion place shifts that place down: with from 1, a
        // run of 2 and at 5, the place is now 3.
        if (from < at)
            at -= block.size();
        at = qBound(0, at, all.size());
        // Leaves at behind the run, so the next item is placed above this one and the moved items
        // keep their order.
        for (BaseItem *entry : block)
            all.insert(at++, entry);
        if (moved->parentItem() != container)
            reparentItem(*moved, *container, containerWorld, true);
    }

    // Moved items still carry depths from their old place. The list now has the wanted order, so
    // all depths are set from it.
    int position = 0;
    renumberLevel(all, position);
}

// With keepPlacement the item's local transform is changed to make up for the difference between
// the two parents. newParentWorld has to be the new parent's current world transform.
void Operations::reparentItem(BaseItem &item, BaseItem &newParent, QMatrix4x4 newParentWorld, bool keepPlacement)
{
    QMatrix4x4 placement;
    if (keepPlacement) {
        if (const ObjectPointer<BaseItemState> state = workingState(item)) {
            // World is parent times local, so world times the inverse of local is the old parent's
            // transform. With the old parent at x 10 and the new one at x 4, placement shifts by
            // 6: an item at local 1, world 11, goes to local 7, which is world 11 again.
            const QMatrix4x4 oldParentWorld
                = state->worldTransform()->transform() * state->localTransform()->invertedTransform();
            placement = newParentWorld.inverted() * oldParentWorld;
        }
    }
    // Holds a count over the move, so the item survives even if its old parent held the last one.
    const BaseItemSP keep(&item);
    item.insertToParent(&newParent, -1, false);
    // A move refused by the tree (into the item's own subtree) must not
    // shift the item either.
    if (!keepPlacement || item.parentItem().data() != &newParent)
        return;
    // The item's own transform is what every state of it mirrors.
    item.localTransform()->applyTransform(placement);
    // A rendered item takes its scale into its size: 100 by 50 at scale 2 becomes 200 by 100 at
    // scale 1. The scaled size is worked out before the scale is reset, or the factor would be
    // lost.
    if (auto *rendered = qobject_cast<RenderedItem *>(&item)) {
        const QSizeF size = rendered->size();
        const QVector2D scale = item.localTransform()->scale();
        const QSizeF scaled(size.width() * scale.x(), size.height() * scale.y());
        item.localTransform()->setScalePreserveWorldPosition(QVector2D(1.f, 1.f));
        rendered->setSize(scaled);
    }
}

// Without a variation each item is measured in the working variation of its own sheet. Null items
// and items without a state are skipped, and an empty list gives a null rectangle.
QRectF Operations::getBoundingBox(const QList<BaseItem *> &itemsObj, Variation *variation)
{
    QRectF box;
    for (BaseItem *item : itemsObj) {
        if (!item)
            continue;
        ObjectPointer<BaseItemState> state
            = variation ? variation->getStateFor<BaseItemState>(item, true) : workingState(*item);
        // Uniting with a null QRectF returns the other one, so the first box is taken as it is and
        // the origin is not drawn in.
        if (state)
            box = box | state->worldBoundingBox();
    }
    return box;
}

} // namespace Canvas
} // namespace Hueloom
