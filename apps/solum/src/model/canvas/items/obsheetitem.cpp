/*
 * Keeps a sheet's colour assignments and stored variations, beside one working variation that
 * takes the edits. Selecting a stored variation copies its colours, states and palette into the
 * working side; a later working change that departs from it clears the selection but leaves the
 * working content alone. Items moved into the sheet are added to the working variation, and items
 * that leave are taken out of it, the stored variations and the colour assignments. Direct signal
 * connections tie this together, so handlers run inside the call that caused the change, guarded
 * by two flags. The sheet's own state answers tint and palette from its item and its variation.
 */
#include "model/canvas/items/obsheetitem.h"

#include "model/base/AssetHelpers.h"
#include "model/base/ObjectMutex.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oblinkedsheets.h"
#include "model/canvas/oboperations.h"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

namespace Hueloom {
namespace Canvas {

namespace {

log4cplus::Logger logger()
{
    // Created on the first call, so logging doesn't depend on the order in which static objects
    // are initialised.
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Canvas.SheetItem");
    return instance;
}

QStringList assignmentNames(const QList<ColorAssignmentSP> &assignments)
{
    QStringList names;
    for (const ColorAssignmentSP &assignment : assignments)
        names << assignment->name();
    return names;
}

QSet<int> assignmentIds(const QList<ColorAssignmentSP> &assignments)
{
    QSet<int> ids;
    for (const ColorAssignmentSP &assignment : assignments)
        ids << assignment->identifier();
    return ids;
}

} // namespace

SheetItem::SheetItem(Document *document)
    : GroupItem(document)
{
    createWorkingObjects(true);
}

// With addOwnState false, the working variation starts without a state for the sheet itself, and
// whoever builds the sheet has to supply one.
SheetItem::SheetItem(Document *document, bool addOwnState)
    : GroupItem(document)
{
    createWorkingObjects(addOwnState);
}

SheetItem::SheetItem(const SheetItem &other, Document *document)
    : GroupItem(other, document)
{
    // Paired with decReferencesInConstructor() at the end, as in createWorkingObjects(). An early
    // return between the two would leave the count one too high.
    incReferences();
    m_transparent = other.transparent();
    m_colorAssignmentsRoot = new Object();
    // The copies get only a name and an identifier here; clone() runs finalizeClone() after
    // construction. Going through the source in order puts the working colours at index 0 again,
    // and they alone stay out of the assignment tree.
    for (const ColorAssignmentSP &source : other.colorAssignments()) {
        const ColorAssignmentSP copy(new ColorAssignment());
        copy->setName(source->name());
        copy->setIdentifier(source->identifier());
        addColorAssignmentUnconstrained(copy.data(), -1, source->identifier() != ColorAssignment::kWorkingAssignmentId);
    }
    if (Variation *otherWorking = other.workingVariation())
        m_workingVariation = otherWorking->clone(this);
    else
        m_workingVariation = new Variation(this);
    // The selection is matched by pointer while copying, so the new sheet selects its own copy of
    // the same variation. The field is set directly: selectVariation() would copy states into the
    // working variation, which has already been cloned.
    const VariationSP otherSelection = other.selectedVariation();
    for (const VariationSP &source : other.variations()) {
        const VariationSP copy(source->clone(this));
        m_variations.append(copy);
        connectToVariation(copy.data());
        if (source == otherSelection) {
            m_selectedVariation = copy;
            connect(copy.data(), &Object::nameChanged, this, &SheetItem::onSelectedVariationNameChanged,
                    Qt::DirectConnection);
        }
    }
    // Must come after the working variation and the assignment root exist, because
    // connectSignals() connects to both without a null check.
    registerDependentProperties();
    connectSignals();
    // The link record is made anew for this sheet and takes over only the referenced sheet's
    // identifier, so the two sheets don't share a record.
    if (const ObjectPointer<LinkedSheets> source = other.linkedSheet()) {
        const ObjectPointer<LinkedSheets> copy(new LinkedSheets(this));
        copy->setReferencedSheetId(source->referencedSheetId());
        setLinkedSheet(copy.data());
    }
    decReferencesInConstructor();
}

SheetItem::~SheetItem()
{
    // The base destructor detaches the children; the sheet must not hear
    // those moves half destroyed.
    disconnect(this, nullptr, this, nullptr);
    m_selectedVariation = nullptr;
    // Disabled before the pointer is dropped, since another counted pointer may keep the record
    // alive longer than the sheet.
    if (m_linkedSheet)
        m_linkedSheet->setEnabled(false);
    m_linkedSheet = nullptr;
    m_variations.clear();
    m_workingVariation = nullptr;
    m_colorAssignments.clear();
    m_colorAssignmentsRoot = nullptr;
}

void SheetItem::createWorkingObjects(bool addOwnState)
{
    // Counted pointers to the half-built sheet must not delete it.
    incReferences();
    m_colorAssignmentsRoot = new Object();
    const ColorAssignmentSP working(new ColorAssignment());
    working->setName(tr("Working"));
    working->setIdentifier(ColorAssignment::kWorkingAssignmentId);
    // The list is still empty, so this entry lands at index 0, where workingColors() looks for it.
    addColorAssignmentUnconstrained(working.data(), -1, false);

    m_workingVariation = new Variation(this);
    m_workingVariation->setName(tr("Working"));
    m_workingVariation->setIdentifier(Variation::kWorkingVariationId);
    if (addOwnState)
        m_workingVariation->addObject(this);
    registerDependentProperties();
    connectSignals();
    decReferencesInConstructor();
}

void SheetItem::registerDependentProperties()
{
    // The dependents already registered are read first and written back with the new ones, so the
    // registration of a base class isn't lost.
    QSet<QString> dependents = getDependentProperties(QStringLiteral("selectedVariation"));
    dependents << QStringLiteral("selectedVariationId") << QStringLiteral("selectedVariationIndex")
               << QStringLiteral("selectedVariationPtr");
    addDependentProperties(QStringLiteral("selectedVariation"), dependents);
}

// Direct connections matter here: m_isCopyingToWorking is set only while a copy runs. A queued
// slot would arrive after the flag is cleared and take the copy for an edit, which would drop the
// selection. Call this once per sheet, or each handler runs twice.
void SheetItem::connectSignals()
{
    if (ColorAssignment *working = workingColors())
        connect(working, &ColorAssignment::assignmentChanged, this, &SheetItem::onWorkingColorAssignmentChanged,
                Qt::DirectConnection);
    // The working variation gets two handlers that can clear the selection, on top of the relays
    // from connectToVariation(). Stored variations get only the relays, plus a name connection
    // while selected.
    Variation *working = m_workingVariation.data();
    connect(working, qOverload<Object *, const QString &>(&Object::objectChanged), this,
            &SheetItem::onWorkingVariantChanged, Qt::DirectConnection);
    connect(working, &Variation::selectedPaletteChanged, this, &SheetItem::onSelectedPaletteChanged,
            Qt::DirectConnection);
    connectToVariation(working);
    connect(this, &Object::objectChildMoved, this, &SheetItem::onChildMoved, Qt::DirectConnection);
    connect(this, qOverload<Object *, const QString &>(&Object::objectChanged), this, &SheetItem::onObjectChanged,
            Qt::DirectConnection);
    connect(m_colorAssignmentsRoot.data(), &Object::objectMoved, this,
            &SheetItem::notifyColorAssignmentHierarchyChanged, Qt::DirectConnection);
    connect(m_colorAssignmentsRoot.data(), qOverload<Object *, const QString &>(&Object::objectChanged), this,
            &SheetItem::notifyColorAssignmentHierarchyChanged, Qt::DirectConnection);
}

// Each connection made here needs its counterpart in disconnectFromVariation(). Qt doesn't merge
// repeated connections by default, so calling this twice for one variation would relay each signal
// twice.
void SheetItem::connectToVariation(Variation *variation)
{
    connect(variation, &Variation::statesAdded, this, &SheetItem::statesAdded, Qt::DirectConnection);
    connect(variation, &Variation::statesRemoved, this, &SheetItem::statesRemoved, Qt::DirectConnection);
    connectChangedRelay(variation, this);
    connect(variation, &Variation::redrawNeeded, this, &SheetItem::redrawNeeded, Qt::DirectConnection);
}

void SheetItem::disconnectFromVariation(Variation *variation)
{
    disconnect(variation, &Variation::statesAdded, this, &SheetItem::statesAdded);
    disconnect(variation, &Variation::statesRemoved, this, &SheetItem::statesRemoved);
    disconnectChangedRelay(variation, this);
    disconnect(variation, &Variation::redrawNeeded, this, &SheetItem::redrawNeeded);
}

// Called for each entry put into the list, the working colours included. Removing or moving an
// entry must disconnect it first, as a move adds it again through the same path.
void SheetItem::connectToColorAssignment(ColorAssignment *assignment)
{
    connect(assignment, &ColorAssignment::assignmentChanged, this, &SheetItem::colorAssignmentChanged,
            Qt::DirectConnection);
    connect(assignment, &ColorAssignment::storedSwatchEdited, this, &SheetItem::onStoredSwatchEdited,
            Qt::DirectConnection);
}

void SheetItem::disconnectFromColorAssignment(ColorAssignment *assignment)
{
    disconnect(assignment, &ColorAssignment::assignmentChanged, this, &SheetItem::colorAssignmentChanged);
    disconnect(assignment, &ColorAssignment::storedSwatchEdited, this, &SheetItem::onStoredSwatchEdited);
}

void SheetItem::onStoredSwatchEdited(ColorAssignment *, Swatch *swatch)
{
    // The document file holds the colour and name of a swatch without index,
    // so an edit in place is a change of the document (it is saved); an
    // indexed swatch is stored as its index alone.
    if (swatch && swatch->index() < 0)
        notifyPropertyChanged(QStringLiteral("_colorAssignments"));
}

SheetItem *SheetItem::clone(Document *owningDocument, SheetItem *targetSheet) const
{
    // Lives until the function returns, so the scope covers both the copy constructor and
    // finalizeClone(). As an unnamed temporary it would end before either ran.
    const MultiPartItem::MaterialCloneScope sharedMaterials;
    auto *copy = new SheetItem(*this, owningDocument);
    copy->finalizeClone(*this, targetSheet);
    return copy;
}

ObjectState *SheetItem::createState(Variation *owningVariation)
{
    return new SheetItemState(this, owningVariation);
}

// Stored variations are asked as well as the working one, so a resource used only by a variation
// that isn't selected is still found. The same object may be reported by several variations;
// nothing here removes duplicates.
void SheetItem::collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle, QList<Object *> &objects)
{
    ObjectMutexLocker locker(mutex());
    BaseItem::collectObjectsThatUseResourceHandle(handle, objects);
    m_workingVariation->collectObjectsThatUseResourceHandle(handle, objects);
    for (const VariationSP &variation : m_variations)
        variation->collectObjectsThatUseResourceHandle(handle, objects);
}

void SheetItem::collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles)
{
    ObjectMutexLocker locker(mutex());
    BaseItem::collectResourcesUsedByObject(handles);
    m_workingVariation->collectResourcesUsedByObject(handles);
    for (const VariationSP &variation : m_variations)
        variation->collectResourcesUsedByObject(handles);
}

// The stored variations are rewritten too. Otherwise selecting one later would bring the old
// handle back into the working variation through copyStatesFrom().
void SheetItem::replaceResource(const Brookhold::ResourceHandle &oldHandle, const Brookhold::ResourceHandle &newHandle)
{
    ObjectMutexLocker locker(mutex());
    m_workingVariation->replaceResource(oldHandle, newHandle);
    for (const VariationSP &variation : m_variations)
        variation->replaceResource(oldHandle, newHandle);
    BaseItem::replaceResource(oldHandle, newHandle);
}

void SheetItem::collectVariants(QList<Brookhold::VariantOwnership> &variants, bool onlyBroken)
{
    ObjectMutexLocker locker(mutex());
    m_workingVariation->collectVariants(variants, onlyBroken);
    for (const VariationSP &variation : m_variations)
        variation->collectVariants(variants, onlyBroken);
}

bool SheetItem::transparent() const
{
    return lockedProperty(m_transparent);
}

void SheetItem::setTransparent(bool transparent)
{
    updateProperty(m_transparent, transparent, &SheetItem::transparentChanged, QStringLiteral("transparent"));
}

bool SheetItem::areThumbnailsDirty() const
{
    return lockedProperty(m_areThumbnailsDirty);
}

void SheetItem::setThumbnailsDirty(bool dirty)
{
    updateProperty(m_areThumbnailsDirty, dirty, &SheetItem::areThumbnailsDirtyChanged,
                   QStringLiteral("areThumbnailsDirty"));
}

bool SheetItem::isSelectingVariation() const
{
    return lockedProperty(m_isSelectingVariation);
}

QList<ColorAssignmentSP> SheetItem::colorAssignments() const
{
    return lockedProperty(m_colorAssignments);
}

// Gives out plain pointers that hold no reference; they stay valid only as long as the sheet or
// someone else keeps the assignments.
QList<QObject *> SheetItem::colorAssignmentsObj() const
{
    QList<QObject *> objects;
    for (const ColorAssignmentSP &assignment : colorAssignments())
        objects << assignment.data();
    return objects;
}

// Index 0 is reserved for the working colours: removal and moving both refuse it. The result is
// null only while the list is empty, as it is early in construction.
ColorAssignment *SheetItem::workingColors() const
{
    ObjectMutexLocker locker(mutex());
    return m_colorAssignments.isEmpty() ? nullptr : m_colorAssignments.first().data();
}

// The list is returned by value, so a loop over it walks a stable snapshot after the lock is
// released, even if the sheet's own list changes meanwhile.
QList<VariationSP> SheetItem::variations() const
{
    return lockedProperty(m_variations);
}

QList<QObject *> SheetItem::variationsObj() const
{
    QList<QObject *> objects;
    for (const VariationSP &variation : variations())
        objects << variation.data();
    return objects;
}

Variation *SheetItem::workingVariation() const
{
    ObjectMutexLocker locker(mutex());
    return m_workingVariation.data();
}

VariationSP SheetItem::selectedVariation() const
{
    return lockedProperty(m_selectedVariation);
}

Variation *SheetItem::selectedVariationPtr() const
{
    ObjectMutexLocker locker(mutex());
    return m_selectedVariation.data();
}

// Gives -1 when nothing is selected, the same value that selectVariationByIndex() takes as a
// request to clear the selection.
int SheetItem::selectedVariationIndex() const
{
    ObjectMutexLocker locker(mutex());
    return m_selectedVariation ? m_variations.indexOf(m_selectedVariation) : -1;
}

int SheetItem::selectedVariationId() const
{
    ObjectMutexLocker locker(mutex());
    return m_selectedVariation ? m_selectedVariation->identifier() : -1;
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

// The working variation isn't in the stored list, so its identifier is answered separately. An
// unknown identifier gives a null pointer.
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

// Searches stored variations only. The working variation bears the name of the selected one, but
// it is never the result.
VariationSP SheetItem::findVariationByName(const QString &name) const
{
    for (const VariationSP &variation : variations()) {
        if (variation->name() == name)
            return variation;
    }
    return VariationSP();
}

// The returned entry may be another object than the one passed in, so callers must go on with the
// result. An entry already listed or one with equal colours is reused, the working colours are
// copied, and anything else is renamed if needed and added itself. Null in gives null out.
ColorAssignmentSP SheetItem::addColorAssignment(ColorAssignment *assignment, int index, bool addToTree)
{
    if (!assignment)
        return ColorAssignmentSP();
    // Held across calls such as workingColors() that lock again, so the mutex must let the same
    // thread take it more than once.
    ObjectMutexLocker locker(mutex());
    if (assignment->identifier() != ColorAssignment::kWorkingAssignmentId) {
        // The working colours skip this search on purpose: they are always listed at index 0 and
        // would be returned here instead of being copied below.
        for (const ColorAssignmentSP &present : m_colorAssignments) {
            if (present == assignment)
                return present;
        }
    }
    // Starts at 1 so the working colours aren't matched with themselves. If they equal the entry
    // at index 2, that entry is returned and no copy is made; this is how several variations come
    // to share one assignment.
    for (int i = 1; i < m_colorAssignments.size(); ++i) {
        const ColorAssignmentSP &present = m_colorAssignments.at(i);
        if (present == assignment || present->assignmentsEquals(assignment))
            return present;
    }
    ColorAssignmentSP entry;
    const QStringList names = assignmentNames(m_colorAssignments);
    // A stored variation must not point at the live working colours, or each later edit would
    // change it as well.
    if (assignment == workingColors()) {
        entry = new ColorAssignment(*assignment, nullptr);
        entry->setName(AssetHelpers::uniqueName(names, tr("Color Assignment")));
    } else {
        entry = assignment;
        entry->setName(AssetHelpers::uniqueImportName(names, assignment->name()));
    }
    const QSet<int> ids = assignmentIds(m_colorAssignments);
    // A negative or already taken identifier is replaced. With 3 and 5 in the list, an entry that
    // brings 5 gets a new one, while an entry that brings 7 keeps it.
    if (entry->identifier() < 0 || ids.contains(entry->identifier()))
        entry->setIdentifier(AssetHelpers::uniqueIdentifier(ids));
    addColorAssignmentUnconstrained(entry.data(), index, addToTree);
    return entry;
}

// Stored variations made from equal colours share one assignment; the one
// whose colours are about to change gets a copy of its own, so the others
// keep theirs.
ColorAssignmentSP SheetItem::ownColorAssignment(Variation *variation)
{
    if (!variation)
        return ColorAssignmentSP();
    ObjectMutexLocker locker(mutex());
    const ColorAssignmentSP assignment = variation->colorAssignment();
    // The working variation and the working colours are there to be edited in place, so they are
    // never split off.
    if (!assignment || variation == m_workingVariation.data() || assignment == workingColors())
        return assignment;
    // Suppose A and B share an assignment. A call for A finds B, gives A a copy and leaves B on
    // the old one; a second call for A finds no other user and returns the same copy.
    bool shared = false;
    for (const VariationSP &other : m_variations)
        shared = shared || (other.data() != variation && other->colorAssignment() == assignment);
    if (!shared)
        return assignment;
    const ColorAssignmentSP copy(new ColorAssignment(*assignment, nullptr));
    copy->setName(AssetHelpers::uniqueName(assignmentNames(m_colorAssignments), tr("Color Assignment")));
    copy->setIdentifier(AssetHelpers::uniqueIdentifier(assignmentIds(m_colorAssignments)));
    // addColorAssignment() won't do here: it compares colours, would find the shared entry equal
    // to this fresh copy and hand the shared one back.
    addColorAssignmentUnconstrained(copy.data(), -1, true);
    variation->setColorAssignment(copy);
    return copy;
}

// Inserts without looking for duplicates or changing the name or identifier; callers have to
// settle those first.
void SheetItem::addColorAssignmentUnconstrained(ColorAssignment *assignment, int index, bool addToTree)
{
    if (!assignment)
        return;
    ObjectMutexLocker locker(mutex());
    // An index out of range means append. With three entries, 1 inserts before the second, while
    // -1, 3 and 9 all go to the end.
    if (index < 0 || index >= m_colorAssignments.size())
        index = m_colorAssignments.size();
    m_colorAssignments.insert(index, ColorAssignmentSP(assignment));
    connectToColorAssignment(assignment);
    emit colorAssignmentAdded(this, assignment, index);
    emit colorAssignmentsChanged();
    // The tree has an order of its own: a new entry goes in with -1 whatever its list index was.
    if (addToTree)
        assignment->insertToParent(m_colorAssignmentsRoot.data(), -1, false);
}

void SheetItem::removeColorAssignment(ColorAssignment *assignment)
{
    int index = -1;
    {
        ObjectMutexLocker locker(mutex());
        for (int i = 0; i < m_colorAssignments.size(); ++i) {
            if (m_colorAssignments.at(i) == assignment)
                index = i;
        }
    }
    // An assignment that isn't listed leaves index at -1, which the callee ignores. Passing true
    // also removes the stored variations that use these colours.
    removeColorAssignmentByIndex(index, true);
}

void SheetItem::removeColorAssignmentByIndex(int index, bool removeVariations)
{
    ObjectMutexLocker locker(mutex());
    if (index <= 0 || index >= m_colorAssignments.size())
        return;
    // This counted pointer keeps the assignment alive until the signals after its removal have
    // been sent.
    const ColorAssignmentSP assignment = m_colorAssignments.at(index);
    if (removeVariations) {
        // Loops over a copy, because removeVariation() takes entries out of m_variations during
        // the loop.
        for (const VariationSP &variation : QList<VariationSP>(m_variations)) {
            if (variation->colorAssignment() == assignment)
                removeVariation(variation);
        }
    }
    assignment->removeFromParent();
    disconnectFromColorAssignment(assignment.data());
    // Looked up again because removing variations sends signals, and a handler may have changed
    // the list since index was checked.
    const int position = m_colorAssignments.indexOf(assignment);
    if (position < 0)
        return;
    m_colorAssignments.removeAt(position);
    emit colorAssignmentRemoved(this, assignment.data(), position);
    emit colorAssignmentsChanged();
}

// An assignment not yet in the list is simply inserted. Its place in the tree isn't touched, since
// the insertion passes false for it.
void SheetItem::moveColorAssignment(ColorAssignment *assignment, int index)
{
    ObjectMutexLocker locker(mutex());
    int old = -1;
    for (int i = 0; i < m_colorAssignments.size(); ++i) {
        if (m_colorAssignments.at(i) == assignment)
            old = i;
    }
    if (old == 0 || old == index || !assignment)
        return;
    const ColorAssignmentSP keep(assignment);
    if (old >= 0) {
        // The target index counts in the list without the moved entry. Moving A to 3 in [W, A, B,
        // C] first leaves [W, B, C], and 3 then means append, giving [W, B, C, A].
        m_colorAssignments.removeAt(old);
        emit colorAssignmentRemoved(this, assignment, old);
        disconnectFromColorAssignment(assignment);
    }
    // The working colours keep index 0.
    addColorAssignmentUnconstrained(assignment, std::max(index, 1), false);
}

// If the selected variation uses other colours, the selection is cleared before the copy, as the
// working side will no longer match it. If it uses these very colours, it stays selected.
void SheetItem::selectColorAssignment(ColorAssignment *assignment)
{
    if (!assignment)
        return;
    ObjectMutexLocker locker(mutex());
    if (m_selectedVariation && m_selectedVariation->colorAssignment() != assignment)
        selectVariation(VariationSP());
    // Without the flag, the copy would reach onWorkingColorAssignmentChanged() as an edit and
    // clear a selection that should stay.
    m_isCopyingToWorking = true;
    workingColors()->copyFrom(*assignment);
    m_isCopyingToWorking = false;
}

// Takes a snapshot of the working variation and gives it an identifier no stored variation has.
// The result isn't in the list yet, so the caller must put it in a counted pointer and pass it to
// addVariation().
Variation *SheetItem::createVariationImpl()
{
    ObjectMutexLocker locker(mutex());
    auto *variation = new Variation(*m_workingVariation, this);
    QSet<int> ids;
    for (const VariationSP &present : m_variations)
        ids << present->identifier();
    variation->setIdentifier(AssetHelpers::uniqueIdentifier(ids));
    // Undone by removeBackupPalette() when removeVariation() takes the variation out of the sheet.
    variation->createBackupPalette();
    return variation;
}

Variation *SheetItem::createAndAddVariation()
{
    const VariationSP variation(createVariationImpl());
    variation->setName(tr("Variation"));
    addVariation(variation, -1);
    // The plain pointer outlives the local counted one because m_variations now holds a reference;
    // it is valid until the variation is removed.
    return variation.data();
}

void SheetItem::addVariation(const VariationSP &variation, int index)
{
    ObjectMutexLocker locker(mutex());
    if (!variation || m_variations.contains(variation))
        return;
    QStringList names;
    for (const VariationSP &present : m_variations)
        names << present->name();
    variation->setName(AssetHelpers::uniqueImportName(names, variation->name()));
    ColorAssignmentSP assignment = variation->colorAssignment();
    if (!assignment)
        assignment = workingColors();
    // A variation without colours falls back to the working ones, which addColorAssignment()
    // copies or matches to an equal entry. The result is set again because it may differ from what
    // the variation had.
    variation->setColorAssignment(addColorAssignment(assignment.data(), -1, true));
    if (index < 0 || index > m_variations.size())
        m_variations.append(variation);
    else
        m_variations.insert(index, variation);
    // Released before the signals, so that this call doesn't hold the lock while handlers run.
    locker.unlock();
    connectToVariation(variation.data());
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
    // The argument may refer to the list's own element, which removeAt() destroys. This copy also
    // keeps the variation alive for the signals and the palette clean-up below.
    const VariationSP keep = variation;
    m_variations.removeAt(position);
    // Clearing the selection only renames the working variation, so what the sheet shows stays as
    // it was. The colour assignment of the removed variation also stays in the list.
    if (m_selectedVariation == keep)
        selectVariation(VariationSP());
    locker.unlock();
    disconnectFromVariation(keep.data());
    emit variationRemoved(keep.data(), position);
    emit variationsChanged();
    notifyPropertyChanged(QStringLiteral("_variations"));
    keep->removeBackupPalette();
}

void SheetItem::moveVariation(const VariationSP &variation, int index)
{
    if (!variation)
        return;
    ObjectMutexLocker locker(mutex());
    const int old = m_variations.indexOf(variation);
    if (index == old)
        return;
    const VariationSP keep = variation;
    // A variation already listed keeps its connections during a move; only a newcomer is
    // connected, or its signals would be relayed twice.
    if (old < 0) {
        connectToVariation(keep.data());
    } else {
        m_variations.removeAt(old);
        emit variationRemoved(keep.data(), old);
    }
    // Clamped after the removal, when the list is one shorter. Moving the first of three
    // variations to 5 finds two left, so the index becomes 2 and the variation goes last.
    index = qBound(0, index, m_variations.size());
    m_variations.insert(index, keep);
    emit variationAdded(keep.data(), index);
    emit variationsChanged();
    notifyPropertyChanged(QStringLiteral("_variations"));
}

bool SheetItem::isSwatchIndexStored(int index) const
{
    // A negative index marks a swatch without index, so it can't match a stored one.
    if (index < 0)
        return false;
    // Any stored variation counts, whatever palette it shows now: a new
    // swatch where none was needed changes nothing stored. The assignment's
    // own count of positions in use leaves out the first one.
    for (const VariationSP &variation : variations()) {
        const ColorAssignmentSP assignment = variation ? variation->colorAssignment() : ColorAssignmentSP();
        if (!assignment)
            continue;
        const QMap<Object *, QList<SwatchSP>> used = assignment->assignments();
        for (const QList<SwatchSP> &swatches : used) {
            for (const SwatchSP &swatch : swatches) {
                if (swatch && swatch->index() == index)
                    return true;
            }
        }
    }
    return false;
}

// Replaces a stored variation with a fresh snapshot of the working one at the same position. The
// result is a new object: pointers to the old one no longer refer to a member of the sheet. If the
// old one was selected, the selection is cleared and not set again.
VariationSP SheetItem::updateVariation(const VariationSP &variation)
{
    int index = -1;
    {
        ObjectMutexLocker locker(mutex());
        index = variation ? m_variations.indexOf(variation) : -1;
    }
    if (index < 0)
        return VariationSP();
    // Read before the removal, because the argument may refer to the list element that goes away.
    // The old variation must leave before the new one is added, or its own name would count as
    // taken and the new one would be renamed.
    const int id = variation->identifier();
    const QString name = variation->name();
    removeVariation(variation);
    const VariationSP fresh(createVariationImpl());
    fresh->setIdentifier(id);
    fresh->setName(name);
    addVariation(fresh, index);
    return fresh;
}

void SheetItem::selectVariation(const VariationSP &variation)
{
    ObjectMutexLocker locker(mutex());
    // The second test turns away nested calls: copying below sends signals whose handlers may try
    // to change the selection again.
    if (variation == m_selectedVariation || m_isSelectingVariation)
        return;
    if (variation && !m_variations.contains(variation))
        return;
    // Only the selected variation's name is followed, so the previous one is let go before the new
    // one is connected.
    if (m_selectedVariation)
        disconnect(m_selectedVariation.data(), &Object::nameChanged, this, &SheetItem::onSelectedVariationNameChanged);
    m_isSelectingVariation = true;
    m_selectedVariation = variation;
    if (variation) {
        connect(variation.data(), &Object::nameChanged, this, &SheetItem::onSelectedVariationNameChanged,
                Qt::DirectConnection);
        m_workingVariation->setName(variation->name());
        // While this is set, the handlers for working colours and states return at once, so
        // loading the variation isn't taken for an edit of it.
        m_isCopyingToWorking = true;
        if (const ColorAssignmentSP assignment = variation->colorAssignment())
            workingColors()->copyFrom(*assignment);
        m_workingVariation->copyStatesFrom(*variation);
        m_workingVariation->setSelectedPalette(variation->effectivePalette());
        m_isCopyingToWorking = false;
    } else {
        // Only the name goes back. Colours and states stay, so an edit that clears the selection
        // doesn't lose the user's work.
        m_workingVariation->setName(tr("Working"));
    }
    // Cleared before the signal, so that a handler of selectedVariationChanged() may select
    // something else.
    m_isSelectingVariation = false;
    emit selectedVariationChanged();
    notifyPropertyChanged(QStringLiteral("_selectedVariation"));
}

// An unknown identifier is looked up as null and so clears the selection, whereas the working
// variation's identifier is ignored.
void SheetItem::selectVariationById(int id)
{
    if (id == Variation::kWorkingVariationId)
        return;
    selectVariation(findVariationById(id));
}

// With three stored variations, -1 clears the selection, 2 selects the last one and 3 changes
// nothing.
void SheetItem::selectVariationByIndex(int index)
{
    if (index < 0) {
        selectVariation(VariationSP());
        return;
    }
    const QList<VariationSP> list = variations();
    if (index < list.size())
        selectVariation(list.at(index));
}

SheetItem *SheetItem::referencedSheet() const
{
    const ObjectPointer<LinkedSheets> linked = linkedSheet();
    return linked ? linked->referencedSheetPtr() : nullptr;
}

ObjectPointer<LinkedSheets> SheetItem::linkedSheet() const
{
    return lockedProperty(m_linkedSheet);
}

LinkedSheets *SheetItem::linkedSheetPtr() const
{
    ObjectMutexLocker locker(mutex());
    return m_linkedSheet.data();
}

// The new record is enabled only once it is in place, and passing null takes out the current one.
// Setting the same record again sends no signals.
void SheetItem::setLinkedSheet(LinkedSheets *linkedSheet)
{
    ObjectMutexLocker locker(mutex());
    if (m_linkedSheet.data() == linkedSheet)
        return;
    // A record taken out of the sheet is always disabled first.
    if (m_linkedSheet)
        m_linkedSheet->setEnabled(false);
    m_linkedSheet = linkedSheet;
    if (m_linkedSheet)
        m_linkedSheet->setEnabled(true);
    emit linkedSheetChanged();
    notifyPropertyChanged(QStringLiteral("_linkedSheet"));
}

// Makes an empty link record if there is none. An existing one is left alone, so calling it
// repeatedly is harmless.
void SheetItem::prepareLinkedSheet()
{
    ObjectMutexLocker locker(mutex());
    if (m_linkedSheet)
        return;
    m_linkedSheet = new LinkedSheets(this);
    m_linkedSheet->setEnabled(true);
    emit linkedSheetChanged();
    notifyPropertyChanged(QStringLiteral("_linkedSheet"));
}

void SheetItem::destroyLinkedSheet()
{
    ObjectMutexLocker locker(mutex());
    if (!m_linkedSheet)
        return;
    // Holds the record until the function returns, so it still exists while handlers react to the
    // field having become null.
    const ObjectPointer<LinkedSheets> leaving = m_linkedSheet;
    leaving->setEnabled(false);
    m_linkedSheet = nullptr;
    emit linkedSheetChanged();
    notifyPropertyChanged(QStringLiteral("_linkedSheet"));
}

bool SheetItem::canReferenceSheet(SheetItem *other) const
{
    // Bounded: a chain longer than the sheets that could exist is a cycle.
    int remaining = 100000;
    // Follows the links from the candidate. If B links to C and C to nothing, this sheet may link
    // to B; if C links back here, the walk arrives at this sheet and the answer is false. Null and
    // the sheet itself are refused too.
    while (other && other != this && remaining-- > 0) {
        SheetItem *next = other->referencedSheet();
        if (!next)
            return true;
        other = next;
    }
    return false;
}

// A palette change clears the selection only if the effective palettes now differ. Setting the
// palette that the selected variation already shows keeps it selected.
void SheetItem::onSelectedPaletteChanged()
{
    ObjectMutexLocker locker(mutex());
    if (!m_selectedVariation)
        return;
    if (m_workingVariation->effectivePalette().stringIdentifier()
        == m_selectedVariation->effectivePalette().stringIdentifier())
        return;
    locker.unlock();
    selectVariation(VariationSP());
}

// Any change of the working colours outside a copy clears the selection, with no comparison to the
// stored colours; state changes are compared in onWorkingVariantChanged().
void SheetItem::onWorkingColorAssignmentChanged()
{
    ObjectMutexLocker locker(mutex());
    if (m_isCopyingToWorking || !m_selectedVariation)
        return;
    locker.unlock();
    selectVariation(VariationSP());
}

void SheetItem::notifyColorAssignmentHierarchyChanged()
{
    notifyPropertyChanged(QStringLiteral("_colorAssignmentsRoot"));
}

void SheetItem::onWorkingVariantChanged(Object *object, const QString &)
{
    ObjectMutexLocker locker(mutex());
    if (!owningDocument() || m_isCopyingToWorking || !m_selectedVariation)
        return;
    auto *state = qobject_cast<ObjectState *>(object);
    // Signals from objects other than states are ignored, and a change that leaves the state equal
    // to the stored one keeps the selection.
    if (!state || m_selectedVariation->storedStateEquals(state, true))
        return;
    locker.unlock();
    selectVariation(VariationSP());
}

void SheetItem::onSelectedVariationNameChanged()
{
    ObjectMutexLocker locker(mutex());
    // A renamed selection passes its new name on to the working variation, as selecting it did at
    // first.
    if (m_selectedVariation)
        m_workingVariation->setName(m_selectedVariation->name());
}

// The sheet counts as inside itself, and null counts as outside, so a child that loses its parent
// is treated as leaving.
bool SheetItem::isInsideSheet(Object *object) const
{
    return object && (object == this || object->isChildOfRecurent(const_cast<SheetItem *>(this)));
}

// A move within the sheet only marks the thumbnails. A child going to another sheet has its
// colours and states copied there and is then removed here; one coming from outside is added.
void SheetItem::onChildMoved(Object *child, Object *oldParent, int, Object *newParent, int)
{
    setThumbnailsDirty(true);
    if (!isInsideSheet(newParent)) {
        auto *targetItem = qobject_cast<BaseItem *>(newParent);
        auto *childItem = qobject_cast<BaseItem *>(child);
        if (targetItem && childItem) {
            if (const ObjectPointer<SheetItem> target = targetItem->owningSheet()) {
                // The copying must precede onChildRemoved(), which drops the states and swatches
                // that are being copied.
                Operations::copyColorAssignmentsForObject(*this, *target, *childItem);
                Operations::copyStatesForObject(*this, *target, *childItem);
            }
        }
        onChildRemoved(child);
    }
    if (!isInsideSheet(oldParent))
        onChildAdded(child);
}

void SheetItem::onChildAdded(Object *child)
{
    if (!m_workingVariation)
        return;
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::SheetItem::onChildAdded"
                                  << "() object: " << (child ? child->name().toStdString() : std::string()));
    // Depth first, iteratively: deep trees must not exhaust the stack.
    QList<Object *> pending;
    pending << child;
    while (!pending.isEmpty()) {
        Object *current = pending.takeLast();
        if (auto *item = qobject_cast<BaseItem *>(current)) {
            m_workingVariation->addObject(item);
            // Children are pushed last to first because takeLast() takes from the end. For
            // children a and b, b is pushed before a, so a and all its descendants are visited
            // before b.
            const QList<BaseItemSP> children = item->childrenItems();
            for (int i = children.size() - 1; i >= 0; --i)
                pending << children.at(i).data();
        }
    }
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::SheetItem::onChildAdded"
                                  << "() - END");
}

// Reaches further than onChildAdded(), which touches the working variation alone: stored
// variations and colour assignments must not keep entries for an object that has left.
void SheetItem::onChildRemoved(Object *child)
{
    ObjectMutexLocker locker(mutex());
    if (!m_workingVariation)
        return;
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::SheetItem::onChildRemoved"
                                  << "() object: " << (child ? child->name().toStdString() : std::string()));
    if (auto *object = qobject_cast<ObjectWithState *>(child)) {
        m_workingVariation->removeObject(object);
        for (const VariationSP &variation : m_variations)
            variation->removeObject(object);
    }
    for (const ColorAssignmentSP &assignment : m_colorAssignments)
        assignment->removeObjectSwatches(child);
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::SheetItem::onChildRemoved"
                                  << "() - END");
}

void SheetItem::onObjectChanged(Object *, const QString &property)
{
    // The flag's own change is left out, otherwise clearing it with setThumbnailsDirty(false)
    // would raise it again at once.
    if (property != QLatin1String("areThumbnailsDirty"))
        setThumbnailsDirty(true);
}

SheetItemState::SheetItemState(SheetItem *item, Variation *variation)
    : GroupItemState(item, variation)
{
    makeConnections();
}

SheetItemState::SheetItemState(const SheetItemState &other, SheetItem *item, Variation *variation)
    : GroupItemState(other, item, variation)
{
    // Copying a QObject's data doesn't copy its connections, so the copy is connected to its own
    // sheet and variation here.
    makeConnections();
}

SheetItemState::~SheetItemState() = default;

void SheetItemState::makeConnections()
{
    // effectiveTintColor() depends on the sheet's transparent flag, so a change of the flag is
    // passed on as a change of the tint.
    if (SheetItem *sheet = owningItem())
        connect(sheet, &SheetItem::transparentChanged, this, &RenderedItemState::effectiveTintColorChanged,
                Qt::DirectConnection);
    if (Variation *variation = owningVariation())
        connect(variation, &Variation::selectedPaletteChanged, this, &SheetItemState::notifySelectedPaletteChanged,
                Qt::DirectConnection);
}

SheetItemState *SheetItemState::clone(ObjectWithState *owningObject, Variation *owningVariation) const
{
    // If the owning object isn't a sheet, the cast gives null. That is why makeConnections() and
    // effectiveTintColor() check the item first.
    auto *copy = new SheetItemState(*this, qobject_cast<SheetItem *>(owningObject), owningVariation);
    copy->finalizeClone(*this);
    return copy;
}

SheetItem *SheetItemState::owningItem() const
{
    return qobject_cast<SheetItem *>(GroupItemState::owningItem());
}

// Skips GroupItemState's version and takes the box of the rendered item itself.
QRectF SheetItemState::localBoundingBox()
{
    return RenderedItemState::localBoundingBox();
}

QColor SheetItemState::effectiveTintColor() const
{
    const SheetItem *sheet = owningItem();
    // A transparent sheet reports a tint with zero alpha, whatever colour is assigned to it; the
    // assignment itself stays and shows again once the flag is off.
    if (sheet && sheet->transparent())
        return QColor(0, 0, 0, 0);
    return GroupItemState::effectiveTintColor();
}

// The palette is the owning variation's effective one and isn't stored in the state, so
// makeConnections() relays the variation's palette signal to announce a change here.
Brookhold::ResourceHandle SheetItemState::selectedPalette() const
{
    Variation *variation = owningVariation();
    return variation ? variation->effectivePalette() : Brookhold::ResourceHandle(false);
}

void SheetItemState::notifySelectedPaletteChanged()
{
    emit selectedPaletteChanged();
    notifyPropertyChanged(QStringLiteral("_selectedPalette"));
}

} // namespace Canvas
} // namespace Hueloom

#include "moc_obsheetitem.cpp"
