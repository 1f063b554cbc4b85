#pragma once

#include "model/base/Object.h"
#include "model/base/Swatch.h"
#include "model/canvas/items/obsheetitem.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

namespace Hueloom {
namespace Canvas {

class BaseItem;
class ColorAssignment;
class LiveMaterial;
class LiveMaterialState;
class MultiPartItem;
class Variation;

// Keeps a derived sheet in step with the sheet it references: colour
// assignments, their tree, variations and the selection are mirrored both
// ways, and items that belong together on the two sheets (same name, or one
// linked item group) share colours, states and live materials. Mirroring
// re-enters through direct connections and ends because every setter emits
// only on a real change.
class LinkedSheets : public Object
{
    Q_OBJECT
    Q_PROPERTY(int referencedSheetId READ referencedSheetId WRITE setReferencedSheetId NOTIFY referencedSheetChanged)
    Q_PROPERTY(Hueloom::Canvas::SheetItem *referencedSheet READ referencedSheetPtr WRITE setReferencedSheet NOTIFY
                   referencedSheetChanged)
    Q_PROPERTY(Hueloom::Canvas::SheetItem *derivedSheet READ derivedSheetPtr CONSTANT)

public:
    // Items of the two sheets that belong together: src lies on the
    // referenced sheet, dst on the derived one.
    struct ItemLink
    {
        QSet<BaseItem *> src;
        QSet<BaseItem *> dst;
    };

    explicit LinkedSheets(SheetItem *derivedSheet);
    ~LinkedSheets() override;

    bool enabled() const;
    bool active() const;
    int referencedSheetId() const;
    SheetItemSP referencedSheet() const;
    SheetItem *referencedSheetPtr() const;
    SheetItemSP derivedSheet() const;
    SheetItem *derivedSheetPtr() const;

    void setEnabled(bool enabled);
    void setReferencedSheetId(int id);
    void setReferencedSheet(SheetItem *sheet);

    // The item links, in creation order (a snapshot).
    QList<ItemLink> itemLinks() const;

    Q_INVOKABLE Hueloom::Canvas::SheetItemSP finalReferencedSheet() const;
    Q_INVOKABLE Hueloom::ObjectSP getReferencedObject(Hueloom::Object *object, bool matchByName = true) const;
    Q_INVOKABLE Hueloom::ObjectSP getReferencedObjectFinal(Hueloom::Object *object, bool matchByName = true) const;
    Q_INVOKABLE bool isObjectLinked(Hueloom::Object *object, Hueloom::Canvas::SheetItem &toSheet) const;
    Q_INVOKABLE bool isObjectDerived(Hueloom::Object *object) const;

signals:
    void referencedSheetChanged();

private slots:
    void onDocumentObjectMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex,
                               Hueloom::Object *newParent, int newIndex);
    void onColorAssignmentAdded(Hueloom::Canvas::SheetItem *sheet, Hueloom::Canvas::ColorAssignment *assignment,
                                int index);
    void onColorAssignmentRemoved(Hueloom::Canvas::SheetItem *sheet, Hueloom::Canvas::ColorAssignment *assignment,
                                  int index);
    void onVariationAdded(Hueloom::Canvas::Variation *variation, int index);
    void onVariationRemoved(Hueloom::Canvas::Variation *variation, int index);
    void onMaterialChanged(Hueloom::Canvas::MultiPartItem *mpItem, const QString &partId,
                           Hueloom::Canvas::LiveMaterial *oldMaterial, Hueloom::Canvas::LiveMaterial *newMaterial);
    void onItemLinkedChanged(Hueloom::Canvas::MultiPartItem *mpItem);

private:
    // Which sheet of the pair a change came from.
    enum class Direction
    {
        FromReferenced,
        FromDerived
    };
    // The sheet a change came from and the one it is repeated on; false while
    // either is missing.
    bool sheetsFor(Direction direction, SheetItem *&from, SheetItem *&to) const;
    void onObjectChanged(Direction direction, Object *object, const QString &property);
    void onColorAssignmentChanged(Direction direction, ColorAssignment *colorAssignment, Object *object,
                                  uint assignmentPoint, const SwatchSP &newSwatch);
    void onColorAssignmentTreeMoved(Direction direction, Object *object, Object *oldParent, int oldIndex,
                                    Object *newParent, int newIndex);
    void onColorAssignmentTreeChanged(Direction direction, Object *otherObject, const QString &property);

    void connectSignals();
    void connectToReferencedSheet();
    void disconnectFromReferencedSheet();
    void mimicObjectChange(Object *object, const QString &property, SheetItem &fromSheet, SheetItem &toSheet);
    // The other sheet of the pair, null for a sheet outside it.
    SheetItem *otherSheet(const SheetItem *sheet) const;
    bool isDocumentBeingDestroyed() const;

    // Item links.
    void getLinkedItemsFromGroup(BaseItem *item, QSet<BaseItem *> &src, QSet<BaseItem *> &dst) const;
    void collectLinkedItems(BaseItem *item, QSet<BaseItem *> &src, QSet<BaseItem *> &dst) const;
    void updateLinkedItems(const QSet<BaseItem *> &src, const QSet<BaseItem *> &dst, BaseItem *item);
    void updateLinkedItems(BaseItem *item, bool added);
    void insertItemsTree(SheetItem *sheet, BaseItem *item);
    void removeItemsTree(SheetItem *sheet, BaseItem *item);
    void onDocumentObjectAdded(Object *object, Object *parent, int index);
    void onDocumentObjectRemoved(Object *object, Object *parent, int index);
    void linkInitially();
    void unlinkItems();
    void copyAssignmentsForItem(SheetItem *fromSheet, BaseItem *fromItem, SheetItem *toSheet, BaseItem *toItem);
    void copyAssignmentsForItem(BaseItem *fromItem, BaseItem *toItem);

    bool m_enabled = false;
    bool m_active = false;
    int m_referencedSheetId = -1;
    SheetItemSP m_referencedSheet;
    QPointer<SheetItem> m_derivedSheet;
    QPointer<QObject> m_document;
    QList<ItemLink *> m_itemLinks;
};

using LinkedSheetsSP = ObjectPointer<LinkedSheets>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::LinkedSheetsSP)
