#include "model/canvas/items/obsheetitem.h"

#include "model/base/AssetHelpers.h"
#include "model/base/ObjectMutex.h"

namespace Hueloom {
namespace Canvas {

SheetItem::SheetItem(Document *document)
    : GroupItem(document)
{
    createWorkingObjects();
}

SheetItem::SheetItem(const SheetItem &other, Document *document)
    : GroupItem(other, document)
{
    createWorkingObjects();
}

SheetItem::~SheetItem() = default;

void SheetItem::createWorkingObjects()
{
    // Counted pointers to the half-built sheet must not delete it.
    incReferences();
    m_colorAssignmentsRoot = new Object();
    const ColorAssignmentSP working(new ColorAssignment());
    working->setName(tr("Working"));
    working->setIdentifier(ColorAssignment::kWorkingAssignmentId);
    addColorAssignmentUnconstrained(working.data(), -1, true);

    m_workingVariation = new Variation(this);
    m_workingVariation->setName(QStringLiteral("Working"));
    m_workingVariation->setIdentifier(Variation::kWorkingVariationId);
    connect(m_workingVariation.data(), &Variation::redrawNeeded, this, &SheetItem::redrawNeeded,
            Qt::DirectConnection);
    m_workingVariation->addObject(this);
    decReferencesInConstructor();
}

SheetItem *SheetItem::clone(Document *owningDocument, SheetItem *targetSheet) const
{
    auto *copy = new SheetItem(*this, owningDocument);
    copy->finalizeClone(*this, targetSheet);
    return copy;
}

ObjectState *SheetItem::createState(Variation *owningVariation)
{
    return new SheetItemState(this, owningVariation);
}

QList<ColorAssignmentSP> SheetItem::colorAssignments() const
{
    ObjectMutexLocker locker(mutex());
    return m_colorAssignments;
}

ColorAssignment *SheetItem::workingColors() const
{
    ObjectMutexLocker locker(mutex());
    return m_colorAssignments.isEmpty() ? nullptr : m_colorAssignments.first().data();
}

QList<VariationSP> SheetItem::variations() const
{
    ObjectMutexLocker locker(mutex());
    return m_variations;
}

Variation *SheetItem::workingVariation() const
{
    ObjectMutexLocker locker(mutex());
    return m_workingVariation.data();
}

VariationSP SheetItem::selectedVariation() const
{
    ObjectMutexLocker locker(mutex());
    return m_selectedVariation;
}

ColorAssignmentSP SheetItem::findColorAssignmentById(int id) const
{
    for (const ColorAssignmentSP &assignment : colorAssignments()) {
        if (assignment->identifier() == id)
            return assignment;
    }
    return ColorAssignmentSP();
}

ColorAssignmentSP SheetItem::findColorAssignmentByName(const QString &name) const
{
    for (const ColorAssignmentSP &assignment : colorAssignments()) {
        if (assignment->name() == name)
            return assignment;
    }
    return ColorAssignmentSP();
}

VariationSP SheetItem::findVariationById(int id) const
{
    if (id == Variation::kWorkingVariationId)
        return VariationSP(workingVariation());
    for (const VariationSP &variation : variations()) {
        if (variation->identifier() == id)
            return variation;
    }
    return VariationSP();
}

VariationSP SheetItem::findVariationByName(const QString &name) const
{
    for (const VariationSP &variation : variations()) {
        if (variation->name() == name)
            return variation;
    }
    return VariationSP();
}

ColorAssignmentSP SheetItem::addColorAssignment(ColorAssignment *assignment, int index, bool underRoot)
{
    {
        ObjectMutexLocker locker(mutex());
        for (const ColorAssignmentSP &present : m_colorAssignments) {
            if (present == assignment)
                return present;
        }
    }
    addColorAssignmentUnconstrained(assignment, index, underRoot);
    return ColorAssignmentSP(assignment);
}

void SheetItem::addColorAssignmentUnconstrained(ColorAssignment *assignment, int index, bool underRoot)
{
    if (!assignment)
        return;
    ObjectMutexLocker locker(mutex());
    if (index < 0 || index >= m_colorAssignments.size())
        index = m_colorAssignments.size();
    m_colorAssignments.insert(index, ColorAssignmentSP(assignment));
    connect(assignment, &ColorAssignment::assignmentChanged, this, &SheetItem::colorAssignmentChanged,
            Qt::DirectConnection);
    emit colorAssignmentAdded(this, assignment, index);
    emit colorAssignmentsChanged();
    if (underRoot)
        assignment->insertToParent(m_colorAssignmentsRoot.data(), -1, false);
}

void SheetItem::addVariation(const VariationSP &variation, int index)
{
    if (!variation)
        return;
    ObjectMutexLocker locker(mutex());
    if (m_variations.contains(variation))
        return;
    QStringList names;
    for (const VariationSP &present : m_variations)
        names << present->name();
    variation->setName(AssetHelpers::uniqueImportName(names, variation->name()));
    ColorAssignmentSP assignment = variation->colorAssignment();
    if (!assignment)
        assignment = workingColors();
    variation->setColorAssignment(addColorAssignment(assignment.data(), -1, true));
    if (index < 0 || index > m_variations.size())
        index = m_variations.size();
    m_variations.insert(index, variation);
    connect(variation.data(), &Variation::redrawNeeded, this, &SheetItem::redrawNeeded, Qt::DirectConnection);
    emit variationAdded(variation.data(), index);
    emit variationsChanged();
    notifyPropertyChanged(QStringLiteral("_variations"));
}

void SheetItem::removeVariation(const VariationSP &variation)
{
    ObjectMutexLocker locker(mutex());
    const int position = m_variations.indexOf(variation);
    if (!variation || position < 0)
        return;
    m_variations.removeAt(position);
    const bool wasSelected = m_selectedVariation == variation;
    if (wasSelected)
        m_selectedVariation = nullptr;
    disconnect(variation.data(), nullptr, this, nullptr);
    emit variationRemoved(variation.data(), position);
    emit variationsChanged();
    if (wasSelected)
        emit selectedVariationChanged();
    notifyPropertyChanged(QStringLiteral("_variations"));
    variation->removeBackupPalette();
}

SheetItemState::SheetItemState(SheetItem *item, Variation *variation)
    : GroupItemState(item, variation)
{
}

SheetItemState::SheetItemState(const SheetItemState &other, SheetItem *item, Variation *variation)
    : GroupItemState(other, item, variation)
{
}

SheetItemState::~SheetItemState() = default;

SheetItemState *SheetItemState::clone(ObjectWithState *owningObject, Variation *owningVariation) const
{
    auto *copy = new SheetItemState(*this, qobject_cast<SheetItem *>(owningObject), owningVariation);
    copy->finalizeClone(*this);
    return copy;
}

} // namespace Canvas
} // namespace Hueloom

#include "moc_obsheetitem.cpp"
