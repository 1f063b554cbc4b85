#pragma once

#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/canvas/oblivematerial.h"
#include "model/canvas/obobjectstate.h"

#include <QList>
#include <QString>

namespace Hueloom {
namespace Canvas {

class BaseItem;
class Document;
class ObjectWithState;
class ColorAssignment;
class Variation;
class SheetItem;
class MultiPartItem;
class LinkedItemsGroup;

// Static editing and query operations on the canvas model.
class Operations
{
public:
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
    static QList<BaseItem *> getAllItems(BaseItem &root);
    static BaseItem *findItemWithId(BaseItem &root, int id);
    static BaseItem *findItemWithId(const Document &document, int id);
    // The largest identifier of any item of the document; the smallest int
    // when the document holds no item.
    static int findMaxItemId(const Document &document);

    // Linked item groups of the item's document (defined beside the groups).
    static LinkedItemsGroup *findLinkedItemsGroupForItem(const MultiPartItem &item);
    static LinkedItemsGroup *findLinkedItemsGroupForMaterial(const Document &document,
                                                             const LiveMaterialSP &material);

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

    static bool isResourceHandleEditableForHandle(const Brookhold::ResourceHandle &whoWantsToEdit,
                                                  const Brookhold::ResourceHandle &toBeEdited, bool children);
    static bool isResourceHandleAssetEditableForHandle(const Brookhold::ResourceHandle &whoWantsToEdit,
                                                       const Brookhold::ResourceHandle &toBeEdited);
    static bool isResourceHandleEditableForItem(const BaseItem &item, const Brookhold::ResourceHandle &handle);
    static bool isResourceHandleAssetEditableForItem(const BaseItem &item, const Brookhold::ResourceHandle &handle);
    static bool areResourceHandleChildrenEditableForItem(const BaseItem &item,
                                                         const Brookhold::ResourceHandle &handle);

private:
    static Brookhold::ResourceHandle projectDirectoryOf(const BaseItem &item);
    static bool isAssetEditable(const BaseItem &item, const Brookhold::ResourceHandle &handle, bool children);
};

} // namespace Canvas
} // namespace Hueloom
