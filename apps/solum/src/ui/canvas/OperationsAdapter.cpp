/*
 * Turns calls from QML into calls on the functions of Operations. Where those take references, the
 * pointers are checked first, and a null gives an empty result or no action. Lists are converted
 * between QObject and model pointers on the way, and single model objects pass through
 * notOwnedByQml() before they are returned. The leaf and group tests and the vector and matrix
 * helpers are worked out here.
 */
#include "ui/canvas/OperationsAdapter.h"

#include "model/brookhold/Resource.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/oblivematerial.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obtransform.h"
#include "model/canvas/obvariation.h"

#include <QQmlEngine>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

// QML must never delete a model object it was handed.
template <typename T>
T *notOwnedByQml(T *object)
{
    // QML may take over a parentless QObject returned from an invokable method and delete it
    // during garbage collection; C++ ownership prevents that.
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

QList<QObject *> toObjects(const QList<BaseItem *> &items)
{
    // A list of BaseItem pointers does not convert to a list of QObject pointers, so each one is
    // copied across, in the same order.
    QList<QObject *> objects;
    objects.reserve(items.size());
    for (BaseItem *item : items)
        objects.append(item);
    return objects;
}

} // namespace

// Null is neither a leaf nor a group, so a false answer here does not prove a group.
bool OperationsAdapter::isLeaf(BaseItem *item) const
{
    return item && !qobject_cast<GroupItem *>(item);
}

bool OperationsAdapter::isGroup(BaseItem *item) const
{
    return item && qobject_cast<GroupItem *>(item);
}

QList<QObject *> OperationsAdapter::getAllItems(BaseItem *root) const
{
    return root ? toObjects(Operations::getAllItems(*root)) : QList<QObject *>();
}

int OperationsAdapter::countAllItems(BaseItem *root) const
{
    return root ? Operations::countAllItems(*root) : 0;
}

BaseItem *OperationsAdapter::select(const QMatrix4x4 &camera, BaseItem *root, QPointF selectionPoint,
                                    bool shouldCheckAlpha, bool ignoreLocked) const
{
    return root ? notOwnedByQml(Operations::selectChild(camera, *root, selectionPoint, shouldCheckAlpha, ignoreLocked))
                : nullptr;
}

// The rectangle forms take no camera, so the rectangle is not mapped here and must already be in
// the space Operations compares it with.
BaseItem *OperationsAdapter::selectRect(BaseItem *root, QRectF selectionRect, bool ignoreLocked) const
{
    return root ? notOwnedByQml(Operations::selectChild(*root, selectionRect, ignoreLocked)) : nullptr;
}

// A null root gives an empty list instead of null, so QML can loop over the result without a test.
QList<QObject *> OperationsAdapter::selectMultiple(const QMatrix4x4 &camera, BaseItem *root, QPointF selectionPoint,
                                                   bool shouldCheckAlpha, bool ignoreLocked) const
{
    return root ? toObjects(Operations::selectChildren(camera, *root, selectionPoint, shouldCheckAlpha, ignoreLocked))
                : QList<QObject *>();
}

QList<QObject *> OperationsAdapter::selectRectMultiple(BaseItem *root, QRectF selectionRect, bool ignoreLocked) const
{
    return root ? toObjects(Operations::selectChildren(*root, selectionRect, ignoreLocked)) : QList<QObject *>();
}

// Starts from a sheet where select() takes a root; no sheet means false.
bool OperationsAdapter::canSelect(const QMatrix4x4 &camera, SheetItem *sheet, QPointF selectionPoint,
                                  bool shouldCheckAlpha) const
{
    return sheet && Operations::canSelect(camera, *sheet, selectionPoint, shouldCheckAlpha);
}

BaseItem *OperationsAdapter::findRoot(BaseItem *item) const
{
    // Operations returns a reference here, so null comes back just for a null argument.
    return item ? notOwnedByQml(&Operations::findRoot(*item)) : nullptr;
}

BaseItem *OperationsAdapter::findItemWithId(BaseItem *root, int id) const
{
    return root ? notOwnedByQml(Operations::findItemWithId(*root, id)) : nullptr;
}

BaseItem *OperationsAdapter::findItemWithId(Document *document, int id) const
{
    return document ? notOwnedByQml(Operations::findItemWithId(*document, id)) : nullptr;
}

LinkedItemsGroup *OperationsAdapter::findLinkedItemsGroupForItem(MultiPartItem *item) const
{
    return item ? notOwnedByQml(Operations::findLinkedItemsGroupForItem(*item)) : nullptr;
}

LinkedItemsGroup *OperationsAdapter::findLinkedItemsGroupForMaterial(Document *document, LiveMaterial *material) const
{
    return document ? notOwnedByQml(Operations::findLinkedItemsGroupForMaterial(*document, LiveMaterialSP(material)))
                    : nullptr;
}

void OperationsAdapter::moveForward(BaseItem *item) const
{
    if (item)
        Operations::moveForward(*item);
}

void OperationsAdapter::moveBackward(BaseItem *item) const
{
    if (item)
        Operations::moveBackward(*item);
}

void OperationsAdapter::moveToFront(BaseItem *item) const
{
    // The flag picks the end: true is the front, and moveToBack() passes false for the back.
    if (item)
        Operations::moveToExtremity(*item, true);
}

void OperationsAdapter::moveToBack(BaseItem *item) const
{
    if (item)
        Operations::moveToExtremity(*item, false);
}

void OperationsAdapter::moveNextTo(const QList<QObject *> &itemsToMove, BaseItem *targetItem, int direction,
                                   Qt::SortOrder order) const
{
    // The list from QML is turned into BaseItem pointers first; target, direction and order go on
    // unchanged.
    Operations::moveNextTo(Operations::toBaseItemList(itemsToMove), targetItem, direction, order);
}

// Multiplies by the world transform the item has in its sheet's working variation. The w component
// matters: under a move by (10, 5), the point (1, 2, 0, 1) becomes (11, 7, 0, 1), while the
// direction (1, 2, 0, 0) stays as it is. No division by w follows. Without an item, sheet, working
// variation or state the result is the zero vector.
QVector4D OperationsAdapter::transformVectorToWorld(BaseItem *item, const QVector4D &vector) const
{
    if (!item)
        return QVector4D();
    SheetItem *sheet = item->owningSheetPtr();
    Variation *variation = sheet ? sheet->workingVariation() : nullptr;
    const ObjectPointer<BaseItemState> state
        = variation ? variation->getStateFor<BaseItemState>(item, false) : ObjectPointer<BaseItemState>();
    if (!state)
        return QVector4D();
    return state->worldTransform()->transform() * vector;
}

Brookhold::ResourceHandle OperationsAdapter::addUniqueVariant(const Brookhold::ResourceHandle &parentHandle,
                                                              const QString &referenceStringIdentifier) const
{
    return Operations::addUniqueVariant(parentHandle, referenceStringIdentifier);
}

// A default-constructed handle is the answer to a null item in this group of methods.
Brookhold::ResourceHandle OperationsAdapter::addBrookholdVariant(BaseItem *item,
                                                                 const QString &referenceStringIdentifier) const
{
    return item ? Operations::addBrookholdVariant(*item, referenceStringIdentifier) : Brookhold::ResourceHandle();
}

Brookhold::ResourceHandle OperationsAdapter::addBrookholdVariant(BaseItem *item, Asset *asset) const
{
    return item ? Operations::addBrookholdVariant(*item, asset) : Brookhold::ResourceHandle();
}

Brookhold::ResourceHandle OperationsAdapter::addBrookholdVariant(BaseItem *item) const
{
    // The typed null selects the overload that takes an asset, which also checks the item.
    return addBrookholdVariant(item, static_cast<Asset *>(nullptr));
}

Brookhold::ResourceHandle OperationsAdapter::addEmbeddedSourceVariant(BaseItem *item,
                                                                      const QString &referenceStringIdentifier) const
{
    return item ? Operations::addEmbeddedSourceVariant(*item, referenceStringIdentifier) : Brookhold::ResourceHandle();
}

bool OperationsAdapter::isResourceHandleEditableForResource(Brookhold::Resource *whoWantsToEdit,
                                                            const Brookhold::ResourceHandle &toBeEdited) const
{
    // The last argument is fixed to false here and in the handle form, so QML cannot choose it;
    // the asset tests below have no such argument.
    return Operations::isResourceHandleEditableForResource(whoWantsToEdit, toBeEdited, false);
}

bool OperationsAdapter::isResourceHandleEditableForHandle(const Brookhold::ResourceHandle &whoWantsToEdit,
                                                          const Brookhold::ResourceHandle &toBeEdited) const
{
    return Operations::isResourceHandleEditableForHandle(whoWantsToEdit, toBeEdited, false);
}

bool OperationsAdapter::isResourceHandleAssetEditableForResource(Brookhold::Resource *whoWantsToEdit,
                                                                 const Brookhold::ResourceHandle &toBeEdited) const
{
    return Operations::isResourceHandleAssetEditableForResource(whoWantsToEdit, toBeEdited);
}

bool OperationsAdapter::isResourceHandleAssetEditableForHandle(const Brookhold::ResourceHandle &whoWantsToEdit,
                                                               const Brookhold::ResourceHandle &toBeEdited) const
{
    return Operations::isResourceHandleAssetEditableForHandle(whoWantsToEdit, toBeEdited);
}

QList<QObject *> OperationsAdapter::objectsThatUseResource(Project *object,
                                                           const Brookhold::ResourceHandle &resourceHandle) const
{
    // Copied one by one because the element type differs: each Object is stored as its QObject
    // base.
    QList<QObject *> objects;
    for (Object *user : Operations::objectsThatUseResource(object, resourceHandle))
        objects.append(user);
    return objects;
}

// All three pointers must be set, since Operations takes references; if one is null, nothing is
// copied and the caller is not told. The three copy methods below follow the same rule.
void OperationsAdapter::copyColorAssignmentsForObjectBySheet(SheetItem *srcSheet, SheetItem *dstSheet,
                                                             Object *forObject) const
{
    if (srcSheet && dstSheet && forObject)
        Operations::copyColorAssignmentsForObject(*srcSheet, *dstSheet, *forObject);
}

void OperationsAdapter::copyColorAssignmentsForObject(ColorAssignment *srcColors, ColorAssignment *dstColors,
                                                      Object *forObject) const
{
    if (srcColors && dstColors && forObject)
        Operations::copyColorAssignmentsForObject(*srcColors, *dstColors, *forObject);
}

void OperationsAdapter::copyStatesForObjectBySheet(SheetItem *srcSheet, SheetItem *dstSheet,
                                                   ObjectWithState *forObject) const
{
    if (srcSheet && dstSheet && forObject)
        Operations::copyStatesForObject(*srcSheet, *dstSheet, *forObject);
}

void OperationsAdapter::copyStatesForObjectByVariation(Variation *srcVariation, Variation *dstVariation,
                                                       ObjectWithState *forObject) const
{
    if (srcVariation && dstVariation && forObject)
        Operations::copyStatesForObject(*srcVariation, *dstVariation, *forObject);
}

void OperationsAdapter::importVariationsFromSlxProject(SlxItemState *slxItemState) const
{
    if (slxItemState)
        Operations::importVariationsFromSlxProject(*slxItemState);
}

void OperationsAdapter::importMaterialsFromOriginalSlxLook(SlxItemState *slxItemState) const
{
    if (slxItemState)
        Operations::importMaterialsFromOriginalSlxLook(*slxItemState);
}

QRectF OperationsAdapter::getBoundingBox(const QList<QObject *> &itemsObj, Variation *variation) const
{
    // Only the list is converted; the variation is passed on as given.
    return Operations::getBoundingBox(Operations::toBaseItemList(itemsObj), variation);
}

// Scales and rotates about the pivot, then moves by position. The calls stand in the reverse of
// the order in which they act on a point. With position (100, 0), pivot (10, 10), scale 2 and
// rotation 90, the point (20, 10) becomes (10, 0), then (20, 0), (0, 20), (10, 30) and finally
// (110, 30). The pivot itself lands at position plus pivot, here (110, 10).
QMatrix4x4 OperationsAdapter::constructMatrix(const QVector2D &position, float rotation, const QVector3D &scale,
                                              const QVector2D &pivot)
{
    QMatrix4x4 matrix;
    matrix.translate(position.x(), position.y(), 0.0f);
    matrix.translate(pivot.x(), pivot.y(), 0.0f);
    matrix.rotate(rotation, 0.0f, 0.0f, 1.0f);
    matrix.scale(scale);
    // Acts first and brings the pivot to the origin; without it the item would scale and turn
    // about the wrong point.
    matrix.translate(-pivot.x(), -pivot.y(), 0.0f);
    return matrix;
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
