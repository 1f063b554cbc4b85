#pragma once

#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obvariation.h"

#include <QList>

namespace Hueloom {
namespace Canvas {

// A sheet: the top of an item tree, owning its colour assignments (the
// working colours first) and its variations with the working variation.
class SheetItem : public GroupItem
{
    Q_OBJECT
    Q_PROPERTY(QList<Hueloom::Canvas::ColorAssignmentSP> colorAssignments READ colorAssignments NOTIFY
                   colorAssignmentsChanged)
    Q_PROPERTY(Hueloom::ObjectSP colorAssignmentsRoot READ colorAssignmentsRoot CONSTANT)
    Q_PROPERTY(Hueloom::Canvas::ColorAssignment *workingColors READ workingColors CONSTANT)
    Q_PROPERTY(QList<Hueloom::Canvas::VariationSP> variations READ variations NOTIFY variationsChanged)
    Q_PROPERTY(Hueloom::Canvas::Variation *workingVariation READ workingVariation CONSTANT)
    Q_PROPERTY(Hueloom::Canvas::VariationSP selectedVariation READ selectedVariation NOTIFY selectedVariationChanged)

public:
    explicit SheetItem(Document *document);
    SheetItem(const SheetItem &other, Document *document);
    ~SheetItem() override;

    SheetItem *clone(Document *owningDocument, SheetItem *targetSheet) const override;
    ObjectState *createState(Variation *owningVariation) override;

    QList<ColorAssignmentSP> colorAssignments() const;
    ColorAssignment *workingColors() const;
    ObjectSP colorAssignmentsRoot() const { return m_colorAssignmentsRoot; }
    QList<VariationSP> variations() const;
    Variation *workingVariation() const;
    VariationSP selectedVariation() const;

    ColorAssignmentSP findColorAssignmentById(int id) const;
    ColorAssignmentSP findColorAssignmentByName(const QString &name) const;
    VariationSP findVariationById(int id) const;
    VariationSP findVariationByName(const QString &name) const;

    ColorAssignmentSP addColorAssignment(ColorAssignment *assignment, int index, bool underRoot);
    void addColorAssignmentUnconstrained(ColorAssignment *assignment, int index, bool underRoot);
    void addVariation(const VariationSP &variation, int index);
    void removeVariation(const VariationSP &variation);

signals:
    void redrawNeeded();
    void colorAssignmentAdded(Hueloom::Canvas::SheetItem *sheet, Hueloom::Canvas::ColorAssignment *assignment,
                              int index);
    void colorAssignmentChanged(Hueloom::Canvas::ColorAssignment *colorAssignment, Hueloom::Object *object,
                                uint assignmentPoint, Hueloom::SwatchSP oldSwatch, Hueloom::SwatchSP newSwatch);
    void colorAssignmentsChanged();
    void variationAdded(Hueloom::Canvas::Variation *variation, int index);
    void variationRemoved(Hueloom::Canvas::Variation *variation, int index);
    void variationsChanged();
    void selectedVariationChanged();

private:
    void createWorkingObjects();

    ObjectSP m_colorAssignmentsRoot;
    QList<ColorAssignmentSP> m_colorAssignments;
    VariationSP m_workingVariation;
    VariationSP m_selectedVariation;
    QList<VariationSP> m_variations;
};

class SheetItemState : public GroupItemState
{
    Q_OBJECT

public:
    SheetItemState(SheetItem *item, Variation *variation);
    SheetItemState(const SheetItemState &other, SheetItem *item, Variation *variation);
    ~SheetItemState() override;

    SheetItemState *clone(ObjectWithState *owningObject, Variation *owningVariation) const override;
};

using SheetItemSP = ObjectPointer<SheetItem>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::SheetItemSP)
