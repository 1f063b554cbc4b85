#include "model/canvas/oboperations.h"

#include "model/base/AssetHelpers.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/ResourceLocked.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obpreorderiterator.h"
#include "model/canvas/obvariation.h"

#include <limits>

namespace Hueloom {
namespace Canvas {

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

bool Operations::isResourceHandleEditableForHandle(const Brookhold::ResourceHandle &whoWantsToEdit,
                                                   const Brookhold::ResourceHandle &toBeEdited, bool children)
{
    const Brookhold::ResourceSP owner = whoWantsToEdit.resource();
    const Brookhold::ResourceSP target = toBeEdited.resource();
    if (!owner || !target)
        return false;
    const Brookhold::ResourceSP ownerRepository = qobject_cast<Brookhold::Repository *>(owner.data()) ? owner : owner->repository();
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

bool Operations::isResourceHandleAssetEditableForHandle(const Brookhold::ResourceHandle &whoWantsToEdit,
                                                        const Brookhold::ResourceHandle &toBeEdited)
{
    const Brookhold::ResourceSP resource = toBeEdited.resource();
    if (!resource)
        return false;
    return isResourceHandleEditableForHandle(whoWantsToEdit, Brookhold::ResourceHandle(resource->referenceFinalTarget()),
                                             false);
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

bool Operations::areResourceHandleChildrenEditableForItem(const BaseItem &item,
                                                          const Brookhold::ResourceHandle &handle)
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

QList<BaseItem *> Operations::getAllItems(BaseItem &root)
{
    QList<BaseItem *> items;
    for (PreorderIterator it(root); !it.done(); it.next())
        items << &it.current();
    return items;
}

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
        if (source->identifier() == ColorAssignment::kWorkingAssignmentId)
            continue;
        if (const ColorAssignmentSP target = dstSheet.findColorAssignmentByName(source->name()))
            copyColorAssignmentsForObject(*source, *target, forObject);
    }
}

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

} // namespace Canvas
} // namespace Hueloom
