/*
 * Declares the methods through which QML reads and edits the canvas model. The class has no
 * fields, so const on a method speaks for the adapter alone: the move, copy and import methods
 * hand over model objects that may change. Model classes passed as pointers are just forward
 * declared. Parameter types carry their full namespace, since moc records them as spelled and QML
 * looks them up by that name.
 */
#pragma once

#include "model/brookhold/ResourceHandle.h"

#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

namespace Hueloom {
class Asset;
class Object;
namespace Brookhold {
class Resource;
}
namespace Canvas {
class BaseItem;
class ColorAssignment;
class Document;
class LinkedItemsGroup;
class LiveMaterial;
class MultiPartItem;
class ObjectWithState;
class Project;
class SheetItem;
class SlxItemState;
class Variation;

namespace UI {

// The canvas model's editing and query operations for QML: pointers are
// checked, types converted, and single objects returned are never owned by
// the QML engine.
class OperationsAdapter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Tests the type, not the content: a group without children is still no leaf.
    Q_INVOKABLE bool isLeaf(Hueloom::Canvas::BaseItem *item) const;
    Q_INVOKABLE bool isGroup(Hueloom::Canvas::BaseItem *item) const;
    // Gives an empty list for a null root, in step with the count of 0 from countAllItems().
    Q_INVOKABLE QList<QObject *> getAllItems(Hueloom::Canvas::BaseItem *root) const;
    Q_INVOKABLE int countAllItems(Hueloom::Canvas::BaseItem *root) const;

    // ignoreLocked may be left out and is then false, here and in the other select methods;
    // canSelect() has no such choice.
    Q_INVOKABLE Hueloom::Canvas::BaseItem *select(const QMatrix4x4 &camera, Hueloom::Canvas::BaseItem *root,
                                                  QPointF selectionPoint, bool shouldCheckAlpha,
                                                  bool ignoreLocked = false) const;
    Q_INVOKABLE Hueloom::Canvas::BaseItem *selectRect(Hueloom::Canvas::BaseItem *root, QRectF selectionRect,
                                                      bool ignoreLocked = false) const;
    Q_INVOKABLE QList<QObject *> selectMultiple(const QMatrix4x4 &camera, Hueloom::Canvas::BaseItem *root,
                                                QPointF selectionPoint, bool shouldCheckAlpha,
                                                bool ignoreLocked = false) const;
    Q_INVOKABLE QList<QObject *> selectRectMultiple(Hueloom::Canvas::BaseItem *root, QRectF selectionRect,
                                                    bool ignoreLocked = false) const;
    Q_INVOKABLE bool canSelect(const QMatrix4x4 &camera, Hueloom::Canvas::SheetItem *sheet, QPointF selectionPoint,
                               bool shouldCheckAlpha) const;

    Q_INVOKABLE Hueloom::Canvas::BaseItem *findRoot(Hueloom::Canvas::BaseItem *item) const;
    // The two forms differ in what is searched, a root item or a document; a null one gives null.
    Q_INVOKABLE Hueloom::Canvas::BaseItem *findItemWithId(Hueloom::Canvas::BaseItem *root, int id) const;
    Q_INVOKABLE Hueloom::Canvas::BaseItem *findItemWithId(Hueloom::Canvas::Document *document, int id) const;
    Q_INVOKABLE Hueloom::Canvas::LinkedItemsGroup *
    findLinkedItemsGroupForItem(Hueloom::Canvas::MultiPartItem *item) const;
    // A null document gives null without a search.
    Q_INVOKABLE Hueloom::Canvas::LinkedItemsGroup *
    findLinkedItemsGroupForMaterial(Hueloom::Canvas::Document *document, Hueloom::Canvas::LiveMaterial *material) const;

    // This move and the next three take one item and do nothing for null.
    Q_INVOKABLE void moveForward(Hueloom::Canvas::BaseItem *item) const;
    Q_INVOKABLE void moveBackward(Hueloom::Canvas::BaseItem *item) const;
    Q_INVOKABLE void moveToFront(Hueloom::Canvas::BaseItem *item) const;
    Q_INVOKABLE void moveToBack(Hueloom::Canvas::BaseItem *item) const;
    // Takes a list, so several items can be moved in one call.
    Q_INVOKABLE void moveNextTo(const QList<QObject *> &itemsToMove, Hueloom::Canvas::BaseItem *targetItem,
                                int direction, Qt::SortOrder order) const;
    // Give w as 1 for a point and 0 for a direction, which a translation must not shift.
    Q_INVOKABLE QVector4D transformVectorToWorld(Hueloom::Canvas::BaseItem *item, const QVector4D &vector) const;

    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle
    addUniqueVariant(const Hueloom::Brookhold::ResourceHandle &parentHandle,
                     const QString &referenceStringIdentifier) const;
    // Three overloads share this name: with a string, with an asset, and with the item alone,
    // which acts as the asset form with null.
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle addBrookholdVariant(Hueloom::Canvas::BaseItem *item,
                                                                       const QString &referenceStringIdentifier) const;
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle addBrookholdVariant(Hueloom::Canvas::BaseItem *item,
                                                                       Hueloom::Asset *asset) const;
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle addBrookholdVariant(Hueloom::Canvas::BaseItem *item) const;
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle
    addEmbeddedSourceVariant(Hueloom::Canvas::BaseItem *item, const QString &referenceStringIdentifier) const;

    // The one who wants to edit may be given as a resource or as a handle; each has a method name
    // of its own, so QML needs no overload choice.
    Q_INVOKABLE bool isResourceHandleEditableForResource(Hueloom::Brookhold::Resource *whoWantsToEdit,
                                                         const Hueloom::Brookhold::ResourceHandle &toBeEdited) const;
    Q_INVOKABLE bool isResourceHandleEditableForHandle(const Hueloom::Brookhold::ResourceHandle &whoWantsToEdit,
                                                       const Hueloom::Brookhold::ResourceHandle &toBeEdited) const;
    Q_INVOKABLE bool
    isResourceHandleAssetEditableForResource(Hueloom::Brookhold::Resource *whoWantsToEdit,
                                             const Hueloom::Brookhold::ResourceHandle &toBeEdited) const;
    Q_INVOKABLE bool isResourceHandleAssetEditableForHandle(const Hueloom::Brookhold::ResourceHandle &whoWantsToEdit,
                                                            const Hueloom::Brookhold::ResourceHandle &toBeEdited) const;
    // Returns QObject pointers, so one list can hold users of different model classes.
    Q_INVOKABLE QList<QObject *> objectsThatUseResource(Hueloom::Canvas::Project *object,
                                                        const Hueloom::Brookhold::ResourceHandle &resourceHandle) const;

    // The source comes before the destination in this and the other copy methods; swapping them
    // would overwrite the wrong side.
    Q_INVOKABLE void copyColorAssignmentsForObjectBySheet(Hueloom::Canvas::SheetItem *srcSheet,
                                                          Hueloom::Canvas::SheetItem *dstSheet,
                                                          Hueloom::Object *forObject) const;
    Q_INVOKABLE void copyColorAssignmentsForObject(Hueloom::Canvas::ColorAssignment *srcColors,
                                                   Hueloom::Canvas::ColorAssignment *dstColors,
                                                   Hueloom::Object *forObject) const;
    // States are copied for an ObjectWithState, where colour assignments accept an Object; both
    // ends are named by sheet here and by variation in the next method.
    Q_INVOKABLE void copyStatesForObjectBySheet(Hueloom::Canvas::SheetItem *srcSheet,
                                                Hueloom::Canvas::SheetItem *dstSheet,
                                                Hueloom::Canvas::ObjectWithState *forObject) const;
    Q_INVOKABLE void copyStatesForObjectByVariation(Hueloom::Canvas::Variation *srcVariation,
                                                    Hueloom::Canvas::Variation *dstVariation,
                                                    Hueloom::Canvas::ObjectWithState *forObject) const;

    // Both imports start from the item's state, not from the item, and skip a null one.
    Q_INVOKABLE void importVariationsFromSlxProject(Hueloom::Canvas::SlxItemState *slxItemState) const;
    Q_INVOKABLE void importMaterialsFromOriginalSlxLook(Hueloom::Canvas::SlxItemState *slxItemState) const;

    // Entries arrive as QObject pointers and are converted to items before measuring.
    Q_INVOKABLE QRectF getBoundingBox(const QList<QObject *> &itemsObj, Hueloom::Canvas::Variation *variation) const;
    // Static, as it needs no model. Rotation is in degrees about the z axis, and the pivot is
    // given in the item's own units, before scaling.
    Q_INVOKABLE static QMatrix4x4 constructMatrix(const QVector2D &position, float rotation, const QVector3D &scale,
                                                  const QVector2D &pivot);
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
