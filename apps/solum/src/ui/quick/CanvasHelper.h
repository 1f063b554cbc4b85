#pragma once

#include "model/canvas/obvariation.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace Hueloom {
class Object;
namespace Brookhold {
class Resource;
}
namespace Canvas {
class BaseItem;
class BaseItemReference;
class BaseItemState;
class Document;
class GroupItem;
class LinkedItemsGroup;
class LiveMaterialReference;
class ObjectState;
class ObjectWithState;
class Project;
class SheetItem;

namespace Quick {

// The QML singleton "CanvasHelper": structural edits of canvas documents that
// need more than a property assignment, copy and paste of items and of part
// materials, linked item groups, references and state look-ups. It keeps no
// state; model objects it returns are owned by the model, not by QML. Bad
// arguments (null, wrong class, unknown ids) give a warning on the
// "UI.QML.CanvasHelper" logger and a neutral answer.
class Helper : public QObject
{
    Q_OBJECT

public:
    explicit Helper(QObject *parent = nullptr);
    ~Helper() override;

    // Documents, sheets, variations and items.
    Q_INVOKABLE Hueloom::Canvas::Document *createDocument(Hueloom::Canvas::Project *project);
    Q_INVOKABLE Hueloom::Canvas::Variation *createNewVariation(Hueloom::Canvas::SheetItem *sheet);
    Q_INVOKABLE Hueloom::Canvas::SheetItem *createNewSheet(Hueloom::Canvas::Document *document, int width, int height,
                                                           const QString &sheetName);
    Q_INVOKABLE Hueloom::Canvas::SheetItem *createNewSheet(Hueloom::Canvas::Document *document, int width, int height);
    Q_INVOKABLE Hueloom::Canvas::SheetItem *duplicateSheet(Hueloom::Canvas::SheetItem *sheet);
    Q_INVOKABLE Hueloom::Canvas::BaseItem *createNewDanglingItem(const QString &itemType,
                                                                 Hueloom::Canvas::Document *document,
                                                                 Hueloom::Canvas::SheetItem *targetSheet);
    Q_INVOKABLE Hueloom::Canvas::BaseItem *createNewItem(const QString &itemType, Hueloom::Canvas::BaseItem *parent);
    Q_INVOKABLE Hueloom::Canvas::BaseItem *duplicateItem(Hueloom::Canvas::BaseItem *source);
    Q_INVOKABLE void removeItem(Hueloom::Canvas::BaseItem *item);
    Q_INVOKABLE Hueloom::Object *createColorAssignmentGroup();
    // A colour of an item's colour point (tint, font, border) in its sheet's
    // working colours, as the property tabs set it: a colour becomes a new
    // swatch of exactly that colour; a swatch, a palette's reference among
    // them, is stored as the working colours store it. False without sheet.
    Q_INVOKABLE bool setWorkingColor(Hueloom::Canvas::BaseItem *item, int point, const QVariant &colorOrSwatch);
    // Any object is accepted, so QML may ask about parts and plain objects too.
    Q_INVOKABLE bool isBaseItem(QObject *item) const;
    Q_INVOKABLE Hueloom::Canvas::BaseItem *groupItems(const QList<QObject *> &itemsObj,
                                                      Hueloom::Canvas::BaseItem *parent);
    Q_INVOKABLE void ungroupItems(Hueloom::Canvas::GroupItem *groupItem);
    Q_INVOKABLE void renameItem(Hueloom::Canvas::BaseItem *item, const QString &newName);
    Q_INVOKABLE bool canAddAnchorsFromItem(Hueloom::Canvas::BaseItem *item) const;

    // Copy and paste of items.
    Q_INVOKABLE QVariant copyItems(const QList<QObject *> &itemObjs);
    Q_INVOKABLE QList<QObject *> pasteItems(Hueloom::Canvas::SheetItem *targetSheet, const QVariant &copiedItems,
                                            int offsetMultiplier);

    // Part materials, linked item groups and references.
    Q_INVOKABLE QVariantList copyMaterialsPerParts(const QList<QObject *> &selectedItems);
    Q_INVOKABLE void pasteMaterialsPerParts(const QList<QObject *> &selectedItems, const QVariantList &copiedData);
    Q_INVOKABLE Hueloom::Canvas::LinkedItemsGroup *createLinkedItemsGroup(Hueloom::Canvas::Document *document,
                                                                          const QList<QObject *> &itemsObj);
    Q_INVOKABLE void removeLinkedItemsGroup(Hueloom::Canvas::LinkedItemsGroup *linkedItemsGroup);
    Q_INVOKABLE void addItemsToLinkedItemsGroup(Hueloom::Canvas::LinkedItemsGroup *linkedItemsGroup,
                                                const QList<QObject *> &itemsObj);
    Q_INVOKABLE Hueloom::Canvas::BaseItemReference *createBaseItemReference(Hueloom::Canvas::Document *document,
                                                                            int itemId, const QString &property);
    Q_INVOKABLE Hueloom::Canvas::BaseItemReference *createBaseItemReference(Hueloom::Canvas::Document *document,
                                                                            int itemId);
    Q_INVOKABLE Hueloom::Canvas::BaseItemReference *createBaseItemReference(Hueloom::Canvas::Document *document);
    Q_INVOKABLE Hueloom::Canvas::BaseItemReference *createBaseItemReference();
    Q_INVOKABLE Hueloom::Canvas::LiveMaterialReference *
    createLiveMaterialReference(Hueloom::Canvas::Document *document, int itemId, int partId, const QString &property);
    Q_INVOKABLE Hueloom::Canvas::LiveMaterialReference *createLiveMaterialReference(Hueloom::Canvas::Document *document,
                                                                                    int itemId, int partId);
    Q_INVOKABLE Hueloom::Canvas::LiveMaterialReference *createLiveMaterialReference(Hueloom::Canvas::Document *document,
                                                                                    int itemId);
    Q_INVOKABLE Hueloom::Canvas::LiveMaterialReference *
    createLiveMaterialReference(Hueloom::Canvas::Document *document);
    Q_INVOKABLE Hueloom::Canvas::LiveMaterialReference *createLiveMaterialReference();

    // States, trackable properties and preloading.
    Q_INVOKABLE Hueloom::Canvas::Variation *getVariation(const Hueloom::Canvas::VariationSP &objectSP);
    Q_INVOKABLE Hueloom::Canvas::VariationSP getVariationSP(Hueloom::Canvas::Variation *object);
    Q_INVOKABLE QList<QObject *> statesSetToList(const QSet<Hueloom::Canvas::ObjectState *> &states);
    Q_INVOKABLE Hueloom::Canvas::ObjectState *findOwnerStateInSet(const QSet<Hueloom::Canvas::ObjectState *> &states,
                                                                  Hueloom::Canvas::ObjectWithState *owner);
    Q_INVOKABLE QVariantList getTrackablePropertyList(QObject *object);
    Q_INVOKABLE bool isItemStateValid(Hueloom::Canvas::BaseItemState *itemState);
    Q_INVOKABLE void preloadAssetsFor(Hueloom::Canvas::BaseItemState *itemState);
    Q_INVOKABLE Hueloom::Canvas::ObjectState *getWorkingStatePtrForItem(Hueloom::Canvas::BaseItem *baseItem);
    Q_INVOKABLE Hueloom::Canvas::ObjectState *getStatePtrFor(Hueloom::Canvas::Variation *variation,
                                                             Hueloom::Canvas::ObjectWithState *object,
                                                             bool falbackToWorking);
    Q_INVOKABLE Hueloom::Canvas::ObjectState *getStatePtrFor(Hueloom::Canvas::Variation *variation,
                                                             Hueloom::Canvas::ObjectWithState *object);

    // The resources preloadAssetsFor hands on, previous then next: the
    // neighbours of the state's current variant among its source's accepted
    // resources. Empty when the state shows no image variant.
    static QList<ObjectPointer<Brookhold::Resource>> preloadNeighbours(BaseItemState *itemState);
    // The default display name of an item's class, the base of new names.
    static QString defaultItemName(const BaseItem *item);
};

} // namespace Quick
} // namespace Canvas
} // namespace Hueloom
