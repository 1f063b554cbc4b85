#pragma once

#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/Variant.h"
#include "model/canvas/oblivematerial.h"
#include "model/canvas/obobjectstate.h"

#include <QList>
#include <QMatrix4x4>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace Hueloom {
namespace Solum {
class Look;
}
namespace Canvas {

class BaseItem;
class Document;
class ObjectWithState;
class ColorAssignment;
class Variation;
class SheetItem;
class MultiPartItem;
class LinkedItemsGroup;
class RenderedItem;
class RenderedItemState;
class SlxItemState;
class Project;
using ProjectSP = ObjectPointer<Project>;

// Static editing and query operations on the canvas model.
class Operations
{
public:
    // The canvas project the handle names. A loose project file (in the
    // temporary repository) gets its folder wrapped in a new repository.
    // repositoryHandle receives the folder holding the project file; error
    // may hold a warning of the loader even when a project is returned.
    static ProjectSP openProject(const Brookhold::ResourceHandle &handle, Brookhold::ResourceHandle &repositoryHandle,
                                 QString &error);
    // The project whose folder holds the resource at any depth.
    static ProjectSP getOwningProject(Brookhold::Resource *resource);

    // Follows parent items up to the item that has none.
    static BaseItem &findRoot(BaseItem &item);
    static const BaseItem &findRoot(const BaseItem &item);
    static bool isAttachedToDocument(const BaseItem &item);

    // The object's state in the sheet's working variation, then its own
    // states in the sheet's variations, in order.
    static QList<ObjectStateSP> getStatesFor(const SheetItem &sheet, const ObjectWithState *object);

    // Pre-order walks of an item tree (the item included) or of every sheet
    // of a document.
    static BaseItem *findItemWithName(BaseItem &root, const QString &name);
    static BaseItem *findItemWithName(const Document &document, const QString &name);
    static QList<BaseItem *> getAllItems(BaseItem &root);
    static QList<BaseItem *> getAllItems(const Document &document);
    static int countAllItems(BaseItem &root);
    // The objects that are items, in order.
    static QList<BaseItem *> toBaseItemList(const QList<QObject *> &objects);
    static BaseItem *findItemWithId(BaseItem &root, int id);
    static BaseItem *findItemWithId(const Document &document, int id);
    // The largest identifier of any item of the document; the smallest int
    // when the document holds no item.
    static int findMaxItemId(const Document &document);

    // Objects are named by (id, type): an item by its identifier and class
    // name, a live material by its item's identifier, a comma and its part
    // key. Any item names itself, wherever it lies.
    static bool findObjectIdAndType(const BaseItem &root, const Object *object, QString &id, QString &type);
    static bool findObjectIdAndType(const Document &document, const Object *object, QString &id, QString &type);
    static ObjectWithState *findObjectByIdAndType(const BaseItem &root, const QString &id, const QString &type);
    static ObjectWithState *findObjectByIdAndType(const Document &document, const QString &id, const QString &type);

    // Every object of the project that uses the resource, through any
    // identifier that reaches it; an object may appear more than once.
    static QList<Object *> objectsThatUseResource(Project *project, const Brookhold::ResourceHandle &resourceHandle);

    // Hit-testing of root's direct children, in world coordinates; camera
    // maps the world to the viewport. Lists are topmost first.
    static QList<BaseItem *> selectChildren(const QMatrix4x4 &camera, BaseItem &root, QPointF selectionPoint,
                                            bool shouldCheckAlpha, bool ignoreLocked);
    static BaseItem *selectChild(const QMatrix4x4 &camera, BaseItem &root, QPointF selectionPoint,
                                 bool shouldCheckAlpha, bool ignoreLocked);
    static QList<BaseItem *> selectChildren(BaseItem &root, QRectF selectionRect, bool ignoreLocked);
    // The lowest of the touched children.
    static BaseItem *selectChild(BaseItem &root, QRectF selectionRect, bool ignoreLocked);
    static bool canSelect(const QMatrix4x4 &camera, BaseItem &item, QPointF selectionPoint, bool shouldCheckAlpha);
    static bool canSelect(BaseItem &item, QRectF selectionRect);

    // Stacking among siblings by local z index.
    static BaseItem *getNextSiblingWithLowerZ(const BaseItem &item);
    static BaseItem *getNextSiblingWithHigherZ(const BaseItem &item);
    static void moveForward(BaseItem &item);
    static void moveBackward(BaseItem &item);
    static void moveToExtremity(BaseItem &item, bool front);
    // b takes a's depth and a goes directly above b's whole subtree.
    static void localZIndexSwapItems(BaseItem &a, BaseItem &b);
    // The highest local z reached inside the item's subtree, from its own z.
    static float localZIndexRangeMax(const BaseItem &item);
    // Renumber so that world z runs 1, 2, 3, ... in pre-order; both return
    // the number of items renumbered.
    static int reindexChildrenZ(BaseItem &item);
    static int reindexDocumentZ(Document &document);
    // Moves items beside targetItem (above for a positive direction, below
    // for a negative one, into a group target for 0); a descending order
    // swaps above and below.
    static void moveNextTo(QList<BaseItem *> itemsToMove, BaseItem *targetItem, int direction, Qt::SortOrder order);
    // With keepPlacement the item stays where it is drawn, the scale it
    // picks up baked into a rendered item's size.
    static void reparentItem(BaseItem &item, BaseItem &newParent, QMatrix4x4 newParentWorld, bool keepPlacement);
    static QRectF getBoundingBox(const QList<BaseItem *> &itemsObj, Variation *variation);

    // Linked item groups of the item's document (defined beside the groups).
    static LinkedItemsGroup *findLinkedItemsGroupForItem(const MultiPartItem &item);
    static LinkedItemsGroup *findLinkedItemsGroupForMaterial(const Document &document, const LiveMaterialSP &material);

    // Carry an object's swatches and states from one sheet to another:
    // working to working, then stored ones by name. Swatches are always
    // overwritten; states the destination has are kept.
    static void copyColorAssignmentsForObject(SheetItem &srcSheet, SheetItem &dstSheet, Object &forObject);
    static void copyColorAssignmentsForObject(ColorAssignment &srcColors, ColorAssignment &dstColors,
                                              Object &forObject);
    static void copyStatesForObject(SheetItem &srcSheet, SheetItem &dstSheet, ObjectWithState &forObject);
    static void copyStatesForObject(Variation &srcVariation, Variation &dstVariation, ObjectWithState &forObject);

    // A new folder for an object's embedded resources in the project's
    // assets directory, named uniquely from name.
    static Brookhold::ResourceSP createEmbeddedResource(const Document &document, const QString &name);

    // Variants: a link to another resource (its target stored relative to
    // the parent), or a new sample asset, named uniquely under the parent.
    static Brookhold::ResourceSP createVariant(const Brookhold::ResourceSP &parent,
                                               const QString &referenceStringIdentifier);
    static Brookhold::ResourceSP createVariant(const Brookhold::ResourceSP &parent, int type, Asset *asset);
    // Reuses a link under the parent that already names the identifier,
    // stored absolutely or relatively.
    static Brookhold::ResourceHandle addUniqueVariant(const Brookhold::ResourceHandle &parentHandle,
                                                      const QString &referenceStringIdentifier);
    // An empty identifier makes a sample of the item's first accepted type.
    static Brookhold::ResourceHandle addBrookholdVariant(BaseItem &item, const QString &referenceStringIdentifier);
    static Brookhold::ResourceHandle addBrookholdVariant(BaseItem &item, Asset *asset = nullptr);
    static Brookhold::ResourceHandle addEmbeddedSourceVariant(BaseItem &item, const QString &referenceStringIdentifier);

    // A copy of the variation with its own copy of the palette (in the
    // project's palettes folder) and of its colour assignment, named name and
    // numbered anew; not yet added to the sheet. Null without a palette.
    static ObjectPointer<Variation> deepCloneVariation(const Variation &variation, const QString &name);
    static bool addVariationToItsSheetIfNotDuplicate(Variation &variation);
    static void destroyVariationPalettes(Variation &variation);

    // A 3D look's materials carried into the state's variation: live
    // materials per part, their colours added to the variation's palette and
    // assigned, their textures and decals linked as variants.
    static void importMaterialsFromSlxLook(Solum::Look &look, SlxItemState &state);
    static void importMaterialsFromOriginalSlxLook(SlxItemState &state);
    // One new variation of the sheet per look of the state's 3D project.
    static void importVariationsFromSlxProject(SlxItemState &state);
    static void generateClosestFilteredVariationByCurrentSource(Document &document,
                                                                ObjectPointer<Brookhold::Variant> variant);

    static bool isResourceHandleEditableForHandle(const Brookhold::ResourceHandle &whoWantsToEdit,
                                                  const Brookhold::ResourceHandle &toBeEdited, bool children);
    static bool isResourceHandleEditableForResource(Brookhold::Resource *whoWantsToEdit,
                                                    const Brookhold::ResourceHandle &toBeEdited, bool children);
    static bool isResourceHandleAssetEditableForHandle(const Brookhold::ResourceHandle &whoWantsToEdit,
                                                       const Brookhold::ResourceHandle &toBeEdited);
    static bool isResourceHandleAssetEditableForResource(Brookhold::Resource *whoWantsToEdit,
                                                         const Brookhold::ResourceHandle &toBeEdited);
    static bool isResourceHandleEditableForItem(const BaseItem &item, const Brookhold::ResourceHandle &handle);
    static bool isResourceHandleAssetEditableForItem(const BaseItem &item, const Brookhold::ResourceHandle &handle);
    static bool areResourceHandleChildrenEditableForItem(const BaseItem &item, const Brookhold::ResourceHandle &handle);

private:
    static bool canSelect(const QMatrix4x4 &camera, RenderedItem &item, RenderedItemState &state, QPointF localPoint);
    static Brookhold::ResourceHandle projectDirectoryOf(const BaseItem &item);
    static bool isAssetEditable(const BaseItem &item, const Brookhold::ResourceHandle &handle, bool children);
};

} // namespace Canvas
} // namespace Hueloom
