/*
 * Declares the root item of a canvas tree and the state it has under one variation. The sheet
 * holds two lists, colour assignments and variations, and beside the second one working variation
 * that stands for what is being edited. Edits come in through add, remove, move and select
 * methods, and go out as signals that views and QML properties listen to. Private slots and
 * connect helpers link the sheet to the objects in its lists, so what enters a list and what is
 * connected have to change together.
 */
#pragma once

#include "model/brookhold/ResourceHandle.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obvariation.h"

#include <QList>
#include <QSet>

namespace Hueloom {
namespace Canvas {

class MultiPartItem;
class LiveMaterial;
// These three classes are only declared, which is enough for pointers and template arguments. A
// source file that calls into one of them has to include that class's own header.
class LinkedSheets;

// A sheet: the top of an item tree, owning its colour assignments (the
// working colours first) and its variations with the working variation.
// Selecting a variation copies it into the working variation.
class SheetItem : public GroupItem
{
    Q_OBJECT
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent NOTIFY transparentChanged)
    Q_PROPERTY(
        QList<Hueloom::Canvas::ColorAssignmentSP> colorAssignments READ colorAssignments NOTIFY colorAssignmentsChanged)
    Q_PROPERTY(QList<QObject *> colorAssignmentsObj READ colorAssignmentsObj NOTIFY colorAssignmentsChanged)
    Q_PROPERTY(Hueloom::ObjectSP colorAssignmentsRoot READ colorAssignmentsRoot CONSTANT)
    Q_PROPERTY(Hueloom::Object *colorAssignmentsRootObj READ colorAssignmentsRootObj CONSTANT)
    Q_PROPERTY(Hueloom::Canvas::ColorAssignment *workingColors READ workingColors CONSTANT)
    Q_PROPERTY(QList<Hueloom::Canvas::VariationSP> variations READ variations NOTIFY variationsChanged)
    Q_PROPERTY(QList<QObject *> variationsObj READ variationsObj NOTIFY variationsChanged)
    Q_PROPERTY(Hueloom::Canvas::Variation *workingVariation READ workingVariation CONSTANT)
    Q_PROPERTY(Hueloom::Canvas::VariationSP selectedVariation READ selectedVariation WRITE selectVariation NOTIFY
                   selectedVariationChanged)
    Q_PROPERTY(Hueloom::Canvas::Variation *selectedVariationPtr READ selectedVariationPtr WRITE selectVariationPtr
                   NOTIFY selectedVariationChanged)
    Q_PROPERTY(int selectedVariationIndex READ selectedVariationIndex WRITE selectVariationByIndex NOTIFY
                   selectedVariationChanged)
    Q_PROPERTY(
        int selectedVariationId READ selectedVariationId WRITE selectVariationById NOTIFY selectedVariationChanged)
    Q_PROPERTY(
        Hueloom::Canvas::LinkedSheets *linkedSheet READ linkedSheetPtr WRITE setLinkedSheet NOTIFY linkedSheetChanged)
    Q_CLASSINFO("ownLockOnly", "transparent")

public:
    explicit SheetItem(Document *document);
    ~SheetItem() override;

    // The return type is narrowed to SheetItem, so a caller holding a sheet needs no cast. The
    // document for the copy is an argument, so nothing here ties the copy to the document of this
    // sheet.
    SheetItem *clone(Document *owningDocument, SheetItem *targetSheet) const override;
    ObjectState *createState(Variation *owningVariation) override;
    void collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle,
                                             QList<Object *> &objects) override;
    void collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles) override;
    void replaceResource(const Brookhold::ResourceHandle &oldHandle,
                         const Brookhold::ResourceHandle &newHandle) override;
    void collectVariants(QList<Brookhold::VariantOwnership> &variants, bool onlyBroken) override;

    bool transparent() const;
    void setTransparent(bool transparent);
    bool areThumbnailsDirty() const;
    void setThumbnailsDirty(bool dirty);
    bool isSelectingVariation() const;

    QList<ColorAssignmentSP> colorAssignments() const;
    // Both list forms are returned by value, so a loop over one runs on its own list even when its
    // body adds or removes assignments. This form holds plain QObject pointers, which do not keep
    // the assignments alive; use the typed form to hold on to one.
    QList<QObject *> colorAssignmentsObj() const;
    ColorAssignment *workingColors() const;
    ObjectSP colorAssignmentsRoot() const { return m_colorAssignmentsRoot; }
    // Hands out a borrowed pointer: the reference that keeps the root alive is
    // m_colorAssignmentsRoot. The property is CONSTANT, so QML reads it once and the root must
    // stay the same object as long as the sheet lives.
    Object *colorAssignmentsRootObj() const { return m_colorAssignmentsRoot.data(); }
    QList<VariationSP> variations() const;
    QList<QObject *> variationsObj() const;
    // Declared as a CONSTANT property without a notify signal. Selecting another variation must
    // therefore change the contents of this object and not replace it, or bindings would go on
    // showing the old one.
    Variation *workingVariation() const;
    VariationSP selectedVariation() const;
    Variation *selectedVariationPtr() const;
    int selectedVariationIndex() const;
    // The selection can be read as shared pointer, raw pointer, index or id. All four properties
    // name selectedVariationChanged as their notify signal, so one emit refreshes every binding,
    // whichever form it uses.
    int selectedVariationId() const;

    Q_INVOKABLE Hueloom::Canvas::ColorAssignmentSP findColorAssignmentById(int id) const;
    Q_INVOKABLE Hueloom::Canvas::ColorAssignmentSP findColorAssignmentByName(const QString &name) const;
    Q_INVOKABLE Hueloom::Canvas::VariationSP findVariationById(int id) const;
    Q_INVOKABLE Hueloom::Canvas::VariationSP findVariationByName(const QString &name) const;

    ColorAssignmentSP addColorAssignment(ColorAssignment *assignment, int index, bool addToTree);
    void addColorAssignmentUnconstrained(ColorAssignment *assignment, int index, bool addToTree);
    // SlxItemState::setColorForPartId calls this when the swatch it is about to set differs from
    // the present one, and goes on with the assignment returned. A caller has to write to that
    // result and not to the assignment it held before.
    ColorAssignmentSP ownColorAssignment(Variation *variation);
    Q_INVOKABLE void removeColorAssignment(Hueloom::Canvas::ColorAssignment *assignment);
    void removeColorAssignmentByIndex(int index, bool removeVariations);
    Q_INVOKABLE void moveColorAssignment(Hueloom::Canvas::ColorAssignment *assignment, int index);
    Q_INVOKABLE void selectColorAssignment(Hueloom::Canvas::ColorAssignment *assignment);

    Variation *createAndAddVariation();
    Q_INVOKABLE void addVariation(const Hueloom::Canvas::VariationSP &variation, int index);
    // A second invokable overload in place of a default argument; it passes -1 as the index, so
    // addVariation must accept -1 as well as real list positions.
    Q_INVOKABLE void addVariation(const Hueloom::Canvas::VariationSP &variation) { addVariation(variation, -1); }
    Q_INVOKABLE void removeVariation(const Hueloom::Canvas::VariationSP &variation);
    Q_INVOKABLE void moveVariation(const Hueloom::Canvas::VariationSP &variation, int index);
    Q_INVOKABLE Hueloom::Canvas::VariationSP updateVariation(const Hueloom::Canvas::VariationSP &variation);
    // Whether a stored variation uses that palette position: recolouring
    // the position could change it.
    Q_INVOKABLE bool isSwatchIndexStored(int index) const;
    void selectVariation(const VariationSP &variation);
    // Wraps the raw pointer and goes through selectVariation, so QML writing selectedVariationPtr
    // and C++ passing a shared pointer take the same path. A null pointer is passed on as an empty
    // VariationSP.
    void selectVariationPtr(Variation *variation) { selectVariation(VariationSP(variation)); }
    void selectVariationById(int id);
    void selectVariationByIndex(int index);

    // A sheet may reference another only when the chain of references
    // starting there never comes back to this sheet.
    Q_INVOKABLE bool canReferenceSheet(Hueloom::Canvas::SheetItem *other) const;
    // The sheet this one follows, null when it mirrors none.
    virtual SheetItem *referencedSheet() const;

    // The record that keeps this sheet in step with the one it references.
    ObjectPointer<LinkedSheets> linkedSheet() const;
    // Raw twin of linkedSheet(), needed because the linkedSheet property is typed as a plain
    // pointer. It does not share ownership with the caller.
    LinkedSheets *linkedSheetPtr() const;
    void setLinkedSheet(LinkedSheets *linkedSheet);
    Q_INVOKABLE void prepareLinkedSheet();
    Q_INVOKABLE void destroyLinkedSheet();

signals:
    void redrawNeeded();
    void transparentChanged();
    void areThumbnailsDirtyChanged();
    void itemLinked(Hueloom::Canvas::MultiPartItem *item);
    void itemUnlinked(Hueloom::Canvas::MultiPartItem *item);
    void linkedSheetChanged();
    // Types in signals are written with their full namespace because the meta-object system
    // matches them by text. A shortened name would still compile, yet could fail to match in
    // string-based connections and in QML.
    void colorAssignmentAdded(Hueloom::Canvas::SheetItem *sheet, Hueloom::Canvas::ColorAssignment *assignment,
                              int index);
    void colorAssignmentRemoved(Hueloom::Canvas::SheetItem *sheet, Hueloom::Canvas::ColorAssignment *assignment,
                                int index);
    // Carries both the old and the new swatch as shared pointers, so a listener can compare or
    // undo without asking the assignment, which may have moved on by then.
    void colorAssignmentChanged(Hueloom::Canvas::ColorAssignment *colorAssignment, Hueloom::Object *object,
                                uint assignmentPoint, Hueloom::SwatchSP oldSwatch, Hueloom::SwatchSP newSwatch);
    void materialChanged(Hueloom::Canvas::MultiPartItem *item, QString partId,
                         Hueloom::Canvas::LiveMaterial *oldMaterial, Hueloom::Canvas::LiveMaterial *newMaterial);
    void colorAssignmentsChanged();
    void variationAdded(Hueloom::Canvas::Variation *variation, int index);
    void variationRemoved(Hueloom::Canvas::Variation *variation, int index);
    void variationsChanged();
    void selectedVariationChanged();
    // Passing a set lets one notice cover several states. SlxItemState::onStatesAdded takes the
    // same kind of set and looks for itself in it.
    void statesAdded(const QSet<Hueloom::Canvas::ObjectState *> &states);
    void statesRemoved(const QSet<Hueloom::Canvas::ObjectState *> &states);

protected:
    // Open to derived classes only. While this constructor runs, a virtual call such as
    // createState reaches SheetItem's version and not an override further down, which matters to a
    // class that needs its own kind of state.
    SheetItem(Document *document, bool addOwnState);
    // Copying takes a document as well, as QObject has no copy constructor and the new sheet must
    // be told where it lives. It is protected so that outside code copies through clone.
    SheetItem(const SheetItem &other, Document *document);

private slots:
    void onStoredSwatchEdited(Hueloom::Canvas::ColorAssignment *colorAssignment, Hueloom::Swatch *swatch);
    void onSelectedPaletteChanged();
    void onWorkingColorAssignmentChanged();
    void notifyColorAssignmentHierarchyChanged();
    void onWorkingVariantChanged(Hueloom::Object *object, const QString &property);
    void onSelectedVariationNameChanged();
    // Old and new parent come with both indices, enough to tell a move within one parent from a
    // move to another.
    void onChildMoved(Hueloom::Object *child, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                      int newIndex);
    void onObjectChanged(Hueloom::Object *object, const QString &property);

private:
    void createWorkingObjects(bool addOwnState);
    void registerDependentProperties();
    void connectSignals();
    void connectToVariation(Variation *variation);
    // Must undo every connection that connectToVariation makes. Qt keeps a connection until it is
    // cut or one side is destroyed, so a removed variation that is still referenced elsewhere
    // would go on calling this sheet.
    void disconnectFromVariation(Variation *variation);
    void connectToColorAssignment(ColorAssignment *assignment);
    void disconnectFromColorAssignment(ColorAssignment *assignment);
    Variation *createVariationImpl();
    bool isInsideSheet(Object *object) const;
    void onChildAdded(Object *child);
    void onChildRemoved(Object *child);

    bool m_transparent = false;
    ObjectSP m_colorAssignmentsRoot;
    // Typed list of the assignments, held beside the root object above; code that changes one has
    // to keep the other in step.
    QList<ColorAssignmentSP> m_colorAssignments;
    VariationSP m_workingVariation;
    VariationSP m_selectedVariation;
    QList<VariationSP> m_variations;
    bool m_isSelectingVariation = false;
    bool m_isCopyingToWorking = false;
    // Starts true, so a new sheet counts as needing thumbnails until setThumbnailsDirty is first
    // called with false.
    bool m_areThumbnailsDirty = true;
    ObjectPointer<LinkedSheets> m_linkedSheet;
};

// State of a sheet under one variation: both constructors take an item and a variation. The
// selected palette is asked of the state and not of the sheet, so the answer is given per
// variation.
class SheetItemState : public GroupItemState
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle selectedPalette READ selectedPalette NOTIFY selectedPaletteChanged)

public:
    SheetItemState(SheetItem *item, Variation *variation);
    SheetItemState(const SheetItemState &other, SheetItem *item, Variation *variation);
    ~SheetItemState() override;

    // Narrows the return type as SheetItem::clone does. Item and variation are passed in, since
    // the copy may serve another owner than this state.
    SheetItemState *clone(ObjectWithState *owningObject, Variation *owningVariation) const override;
    SheetItem *owningItem() const override;
    QRectF localBoundingBox() override;
    QColor effectiveTintColor() const override;
    Brookhold::ResourceHandle selectedPalette() const;

signals:
    void selectedPaletteChanged();

private slots:
    void notifySelectedPaletteChanged();

private:
    void makeConnections();
};

using SheetItemSP = ObjectPointer<SheetItem>;
using SheetItemStateSP = ObjectPointer<SheetItemState>;

} // namespace Canvas
} // namespace Hueloom

// Lets the pointer travel in a QVariant. The macro specialises a Qt template, so it has to stand
// outside the namespaces and spell the type out in full.
Q_DECLARE_METATYPE(Hueloom::Canvas::SheetItemSP)
