/*
 * Assigns materials to the named parts of an item and keeps, for each variation, a matching
 * material state per part. MultiPartItem holds the part-to-material map, listens to each distinct
 * material and tells its states when the map or the item's place in the document changes.
 * MultiPartItemState answers by bringing its part-to-state map and the variation's stored states
 * into line in updateMaterialStates(). A state follows the item only from being added to its
 * variation until it is removed. On both sides an m_updating flag turns away calls that come back
 * in during an update.
 */
#include "model/canvas/items/obmultipartitem.h"

#include "model/base/ObjectMutex.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obvariation.h"

#include <QHash>

namespace Hueloom {
namespace Canvas {

namespace {
// Up to this many added states are looked at one by one.
const int kFewAddedStates = 4;
} // namespace


namespace {

// Several parts may share one material, while connections and ownership are kept once per
// material; null entries are dropped.
QSet<LiveMaterial *> distinctMaterials(const MultiPartItem::MaterialMap &map)
{
    QSet<LiveMaterial *> materials;
    for (const LiveMaterialSP &material : map) {
        if (material)
            materials << material.data();
    }
    return materials;
}

using CloneMap = QHash<LiveMaterial *, LiveMaterialSP>;

// Maps a source material to its clone while a tree of items is cloned. It is kept per thread, so
// clones running on two threads do not mix, and is null outside any scope.
thread_local CloneMap *activeCloneMap = nullptr;

} // namespace

// Scopes may nest: the outermost one makes the map and inner ones leave it alone, so items cloned
// anywhere within the outermost scope find the same clones.
MultiPartItem::MaterialCloneScope::MaterialCloneScope()
{
    if (!activeCloneMap) {
        activeCloneMap = new CloneMap();
        m_owner = true;
    }
}

MultiPartItem::MaterialCloneScope::~MaterialCloneScope()
{
    if (m_owner) {
        delete activeCloneMap;
        activeCloneMap = nullptr;
    }
}

MultiPartItem::MultiPartItem(const Brookhold::ResourceFilter &filter, Document *document)
    : RenderedItem(filter, document)
{
}

MultiPartItem::MultiPartItem(const MultiPartItem &other, Document *document)
    : RenderedItem(other, document)
{
    // A copy inside the source's own document joins the source's linked
    // group and shares its materials. A copy for another document must not:
    // it would join the source document's group and push its materials onto
    // the originals; that document's own copy of the group takes it in.
    LinkedItemsGroup *group
        = document && other.owningDocument() == document ? Operations::findLinkedItemsGroupForItem(other) : nullptr;
    if (group) {
        m_materials = other.materials();
        for (LiveMaterial *material : distinctMaterials(m_materials))
            connectToMaterial(material);
        group->addItem(this);
        return;
    }
    // Each part gets its own clone, also where the source's parts shared
    // one material; across the items of one cloned tree a shared material
    // stays shared.
    const MaterialMap source = other.materials();
    QSet<LiveMaterial *> usedHere;
    for (auto it = source.constBegin(); it != source.constEnd(); ++it) {
        if (!it.value())
            continue;
        LiveMaterialSP copy;
        // Say parts a and b of the source both use M. Within a clone scope, a takes the scope's
        // clone M1, made if missing, and b gets a separate M2, because usedHere already holds M.
        // The next item in the scope that uses M gets M1 again for its first such part.
        if (activeCloneMap && !usedHere.contains(it.value().data())) {
            copy = activeCloneMap->value(it.value().data());
            if (!copy) {
                copy = LiveMaterialSP(it.value()->clone(document));
                activeCloneMap->insert(it.value().data(), copy);
            }
            usedHere << it.value().data();
        } else {
            copy = LiveMaterialSP(it.value()->clone(document));
        }
        m_materials.insert(it.key(), copy);
        connectToMaterial(copy.data());
    }
}

// Other holders can keep a material alive after the item is gone, so it must forget this item as
// an owner. One call per distinct material matches the one addOwner() made for it.
MultiPartItem::~MultiPartItem()
{
    for (LiveMaterial *material : distinctMaterials(m_materials)) {
        disconnect(material, nullptr, this, nullptr);
        material->removeOwner(this);
    }
}

void MultiPartItem::aboutToBeMovedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent,
                                        int newIndex)
{
    RenderedItem::aboutToBeMovedFirst(object, oldParent, oldIndex, newParent, newIndex);
    onObjectAboutToBeMoved(object, oldParent, oldIndex, newParent, newIndex);
}

void MultiPartItem::movedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    RenderedItem::movedFirst(object, oldParent, oldIndex, newParent, newIndex);
    if (isRelayingToStates())
        announceChangedForStates(false);
}

// A move of an ancestor can attach or detach the item just as its own move can, so both send the
// states the same notice.
void MultiPartItem::parentMovedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    RenderedItem::parentMovedFirst(object, oldParent, oldIndex, newParent, newIndex);
    if (isRelayingToStates())
        announceChangedForStates(false);
}

void MultiPartItem::announceMaterialsChanged()
{
    // The item's own notice first, as a connection made with the item gave
    // it, then the states'.
    if (!signalsBlocked()) {
        notifyMaterialsChanged();
        if (isRelayingToStates())
            announceChangedForStates(true);
    }
    emit materialsChanged();
}

// Turned on when a state starts to follow the item in onStatesAdded(). Until then, moves and
// material changes skip the walk over the states.
void MultiPartItem::relayToStates()
{
    m_relayingToStates.store(true, std::memory_order_relaxed);
}

bool MultiPartItem::isRelayingToStates() const
{
    return m_relayingToStates.load(std::memory_order_relaxed);
}

// The states are called directly, then the signal goes out for other listeners; hearItemChanged()
// ignores the call in a state that is not following the item.
void MultiPartItem::announceChangedForStates(bool materials)
{
    tellStates([materials](BaseItemState *state) {
        if (auto *multi = qobject_cast<MultiPartItemState *>(state))
            multi->hearItemChanged(materials);
    });
    emit changedForStates(materials);
}

ObjectState *MultiPartItem::createState(Variation *)
{
    return nullptr;
}

MultiPartItem *MultiPartItem::clone(Document *owningDocument, SheetItem *targetSheet) const
{
    auto *copy = new MultiPartItem(*this, owningDocument);
    copy->finalizeClone(*this, targetSheet);
    return copy;
}

// Swatches are kept in the sheet's colour assignments by material, so a newly cloned material has
// none. Parts are matched by id, and each takes the swatches of its source material: from the same
// assignment within one sheet, otherwise from the source sheet's assignment of the same name.
// Without such a namesake the material gets none.
void MultiPartItem::finalizeClone(const BaseItem &source, SheetItem *targetSheet)
{
    RenderedItem::finalizeClone(source, targetSheet);
    const auto *sourceItem = qobject_cast<const MultiPartItem *>(&source);
    if (!sourceItem || !targetSheet)
        return;
    const ObjectPointer<SheetItem> sourceSheet = sourceItem->owningSheet();
    if (!sourceSheet)
        return;
    const MaterialMap sourceMaterials = sourceItem->materials();
    const MaterialMap mine = materials();
    for (auto it = mine.constBegin(); it != mine.constEnd(); ++it) {
        const LiveMaterialSP sourceMaterial = sourceMaterials.value(it.key());
        if (!sourceMaterial || !it.value())
            continue;
        for (const ColorAssignmentSP &target : targetSheet->colorAssignments()) {
            // A clone shared with an item handled earlier, or a material shared through a linked
            // group, may already have swatches here and keeps them.
            if (target->hasObjectSwatchesAssigned(it.value().data()))
                continue;
            const ColorAssignmentSP from
                = targetSheet == sourceSheet.data() ? target : sourceSheet->findColorAssignmentByName(target->name());
            if (from)
                target->setObjectSwatches(it.value().data(), from->getObjectSwatches(sourceMaterial.data()));
        }
    }
}

void MultiPartItem::collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle,
                                                        QList<Object *> &objects)
{
    RenderedItem::collectObjectsThatUseResourceHandle(handle, objects);
    for (const LiveMaterialSP &material : materials())
        material->collectObjectsThatUseResourceHandle(handle, objects);
}

void MultiPartItem::collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles)
{
    RenderedItem::collectResourcesUsedByObject(handles);
    for (const LiveMaterialSP &material : materials())
        material->collectResourcesUsedByObject(handles);
}

void MultiPartItem::replaceResource(const Brookhold::ResourceHandle &oldHandle,
                                    const Brookhold::ResourceHandle &newHandle)
{
    RenderedItem::replaceResource(oldHandle, newHandle);
    for (const LiveMaterialSP &material : materials())
        material->replaceResource(oldHandle, newHandle);
}

MultiPartItem::MaterialMap MultiPartItem::materials() const
{
    return lockedProperty(m_materials);
}

QStringList MultiPartItem::partsWithMaterials() const
{
    return materials().keys();
}

LiveMaterialSP MultiPartItem::materialForPartId(const QString &partId) const
{
    ObjectMutexLocker locker(mutex());
    return m_materials.value(partId);
}

QStringList MultiPartItem::getPartIdsThatUseMaterial(const MaterialMap &materials, const LiveMaterialSP &material)
{
    QStringList parts;
    for (auto it = materials.constBegin(); it != materials.constEnd(); ++it) {
        if (it.value() == material)
            parts << it.key();
    }
    return parts;
}

// The direct connection runs the slot in the emitting thread before the emit returns, and the
// unique flag makes a repeated connect harmless. The ownership added here is given back by
// disconnectFromMaterial() or the destructor.
void MultiPartItem::connectToMaterial(LiveMaterial *material)
{
    connect(material, qOverload<const QString &>(&Object::objectChanged), this, &MultiPartItem::onMaterialChanged,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    connect(material, &LiveMaterial::materialContentChanged, this, &MultiPartItem::notifyMaterialsContentChanged,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    material->addOwner(this);
}

void MultiPartItem::removeMaterialSwatches(LiveMaterial *material, SheetItem *sheet)
{
    if (!sheet || material->isAnyOwnerOnASheet(sheet))
        return;
    for (const ColorAssignmentSP &assignment : sheet->colorAssignments())
        assignment->removeObjectSwatches(material);
}

void MultiPartItem::disconnectFromMaterial(LiveMaterial *material, SheetItem *sheet)
{
    disconnect(material, qOverload<const QString &>(&Object::objectChanged), this, &MultiPartItem::onMaterialChanged);
    disconnect(material, &LiveMaterial::materialContentChanged, this, &MultiPartItem::notifyMaterialsContentChanged);
    // Ownership goes first, because removeMaterialSwatches() keeps the swatches while any owner is
    // on the sheet and would otherwise still count this item.
    material->removeOwner(this);
    removeMaterialSwatches(material, sheet);
}

// A null material clears the part. Nothing happens for an empty id, for the material already set,
// or for a call made from a slot during a change, since m_updating stays set until the signals are
// out.
void MultiPartItem::setMaterialForPartId(const QString &partId, const LiveMaterialSP &material)
{
    ObjectMutexLocker locker(mutex());
    if (m_updating || partId.isEmpty())
        return;
    const LiveMaterialSP old = m_materials.value(partId);
    if (old == material)
        return;
    const ObjectPointer<SheetItem> sheet = owningSheet();
    m_updating = true;
    // Asked before the map changes; afterwards the new entry itself would count as a user and the
    // material would not be connected.
    const bool alreadyHeld = material && !getPartIdsThatUseMaterial(m_materials, material).isEmpty();
    if (material)
        m_materials.insert(partId, material);
    else
        m_materials.remove(partId);
    // Asked after the change, so that the part just reassigned no longer counts for the old
    // material.
    if (old && getPartIdsThatUseMaterial(m_materials, old).isEmpty())
        disconnectFromMaterial(old.data(), sheet.data());
    if (material && !alreadyHeld)
        connectToMaterial(material.data());
    announceMaterialsChanged();
    emit materialChanged(partId, old.data(), material.data());
    if (sheet)
        emit sheet->materialChanged(this, partId, old.data(), material.data());
    m_updating = false;
}

// Works on set differences. Going from a and b on M to a on M and b on N connects N, leaves the
// connections of M alone and emits materialChanged() for b only.
void MultiPartItem::setMaterials(const MaterialMap &materials)
{
    ObjectMutexLocker locker(mutex());
    if (m_updating || materials == m_materials)
        return;
    m_updating = true;
    const MaterialMap old = m_materials;
    const QSet<LiveMaterial *> before = distinctMaterials(old);
    const QSet<LiveMaterial *> after = distinctMaterials(materials);
    const ObjectPointer<SheetItem> sheet = owningSheet();
    m_materials = materials;
    for (LiveMaterial *removed : before - after)
        disconnectFromMaterial(removed, sheet.data());
    for (LiveMaterial *added : after - before)
        connectToMaterial(added);
    announceMaterialsChanged();
    // Joins both key lists so that dropped and new parts are reported too, each once and in sorted
    // order, with null for the side that lacks the part.
    QStringList parts = old.keys() + materials.keys();
    parts.removeDuplicates();
    std::sort(parts.begin(), parts.end());
    for (const QString &partId : parts) {
        LiveMaterial *oldMaterial = old.value(partId).data();
        LiveMaterial *newMaterial = materials.value(partId).data();
        if (oldMaterial == newMaterial)
            continue;
        emit materialChanged(partId, oldMaterial, newMaterial);
        if (sheet)
            emit sheet->materialChanged(this, partId, oldMaterial, newMaterial);
    }
    m_updating = false;
}

// Swatches are dropped only when the item is taken out, with no new parent; a move to another
// parent keeps them.
void MultiPartItem::onObjectAboutToBeMoved(Object *, Object *, int, Object *newParent, int)
{
    if (!newParent)
        removeColorAssignmentsForMaterials();
}

void MultiPartItem::removeColorAssignmentsForMaterials()
{
    const ObjectPointer<SheetItem> sheet = owningSheet();
    if (!sheet)
        return;
    for (LiveMaterial *material : distinctMaterials(materials())) {
        // This item is still on the sheet while it is about to leave.
        bool otherOwner = false;
        // The owners are walked here because isAnyOwnerOnASheet() would count this item as well.
        // One other item on the same sheet is enough to keep the swatches.
        for (MultiPartItem *owner : material->owners()) {
            if (owner != this && owner->owningSheet() == sheet)
                otherOwner = true;
        }
        if (otherOwner)
            continue;
        for (const ColorAssignmentSP &assignment : sheet->colorAssignments())
            assignment->removeObjectSwatches(material);
    }
}

void MultiPartItem::onMaterialChanged(const QString &propertyName)
{
    // A change in who uses the material does not alter its look, so it is not passed on as a
    // change of content.
    if (propertyName == QLatin1String("owners"))
        return;
    notifyMaterialsContentChanged();
}

void MultiPartItem::notifyMaterialsChanged()
{
    notifyPropertyChanged(QStringLiteral("_materials"));
}

void MultiPartItem::notifyMaterialsContentChanged()
{
    notifyPropertyChanged(QStringLiteral("_materialsContent"));
    emit materialsContentChanged();
}

MultiPartItemState::MultiPartItemState(MultiPartItem *item, Variation *variation)
    : RenderedItemState(item, variation)
{
    makeConnections();
}

MultiPartItemState::MultiPartItemState(const MultiPartItemState &other, MultiPartItem *item, Variation *variation)
    : RenderedItemState(other, item, variation)
{
    const MaterialStateMap source = other.materialStates();
    for (auto it = source.constBegin(); it != source.constEnd(); ++it) {
        // Matched by part id against the new item's own materials, which may be clones of the
        // source's. A part without a material there is left out, and with a null item nothing is
        // carried over.
        const LiveMaterialSP material = item ? item->materialForPartId(it.key()) : LiveMaterialSP();
        if (!material || !it.value())
            continue;
        LiveMaterialStateSP state;
        // A state the variation already stores for the material comes first; cloning is the
        // fallback.
        if (variation)
            state = variation->getStateFor<LiveMaterialState>(material.data(), false);
        if (!state)
            state
                = LiveMaterialStateSP(qobject_cast<LiveMaterialState *>(it.value()->clone(material.data(), variation)));
        if (!state)
            continue;
        m_materialStates.insert(it.key(), state);
        connectToMaterialState(state.data());
    }
    makeConnections();
}

MultiPartItemState::~MultiPartItemState()
{
    Variation *variation = owningVariation();
    if (variation && !variation->isBeingDestroyed())
        removeMaterialStatesFromVariation();
    // Done through the kept listener object and serial, whatever has become of the variation, so
    // that the registration does not outlast this state.
    if (m_variationListeners)
        m_variationListeners->remove(m_variationListenerSerial);
}

void MultiPartItemState::makeConnections()
{
    // Told by the variation after the receivers of statesAdded and
    // statesRemoved, instead of by two connections of every state.
    if (Variation *variation = owningVariation()) {
        m_variationListeners = variation->stateListeners();
        m_variationListenerSerial = m_variationListeners->add(this);
    }
}

ObjectState *MultiPartItemState::clone(ObjectWithState *, Variation *) const
{
    return nullptr;
}

MultiPartItem *MultiPartItemState::owningItem() const
{
    return static_cast<MultiPartItem *>(RenderedItemState::owningItem());
}

MultiPartItemState::MaterialStateMap MultiPartItemState::materialStates() const
{
    return lockedProperty(m_materialStates);
}

QMap<QString, Solum::MaterialSP> MultiPartItemState::materialOverrides() const
{
    QMap<QString, Solum::MaterialSP> overrides;
    const MaterialStateMap states = materialStates();
    for (auto it = states.constBegin(); it != states.constEnd(); ++it)
        overrides.insert(it.key(), it.value()->effectiveMaterial());
    return overrides;
}

void MultiPartItemState::connectToMaterialState(LiveMaterialState *state)
{
    connect(state, qOverload<const QString &>(&Object::objectChanged), this,
            &MultiPartItemState::announceMaterialsNeedRedraw, Qt::DirectConnection);
    connect(state, &LiveMaterialState::materialChanged, this, &MultiPartItemState::announceMaterialsNeedRedraw,
            Qt::DirectConnection);
}

void MultiPartItemState::disconnectFromMaterialState(LiveMaterialState *state)
{
    disconnect(state, qOverload<const QString &>(&Object::objectChanged), this,
               &MultiPartItemState::announceMaterialsNeedRedraw);
    disconnect(state, &LiveMaterialState::materialChanged, this, &MultiPartItemState::announceMaterialsNeedRedraw);
}

void MultiPartItemState::announceMaterialsNeedRedraw()
{
    // The hook runs before the signal so that caches, such as the colour map of ImageItemState,
    // are emptied before receivers ask for them.
    redrawForMaterials();
    emit materialsNeedRedraw();
}

void MultiPartItemState::onStatesAdded(const QSet<ObjectState *> &states)
{
    MultiPartItem *item = owningItem();
    if (!item)
        return;
    const bool self = states.contains(this);
    // Every state of the variation hears every addition: one that brings
    // neither this state nor a material state is passed over before anything
    // is locked or copied.
    if (!self && states.size() <= kFewAddedStates) {
        bool anyMaterialState = false;
        for (ObjectState *added : states)
            anyMaterialState = anyMaterialState || qobject_cast<LiveMaterialState *>(added);
        if (!anyMaterialState)
            return;
    }
    // Matched from whichever side is smaller: the added states against the
    // item's materials for a few additions, the item's materials looked up
    // in the variation for a large batch (a whole sheet announced at once
    // then costs each state the same as one addition).
    const MultiPartItem::MaterialMap materials = item->materials();
    QList<QPair<QString, LiveMaterialState *>> ownAdded;
    // For example, 2 added states and 5 materials walk the 2, while 200 added states and 5
    // materials make 5 lookups in the variation.
    if (states.size() < materials.size()) {
        for (ObjectState *added : states) {
            auto *materialState = qobject_cast<LiveMaterialState *>(added);
            if (!materialState || added == this)
                continue;
            LiveMaterial *material = materialState->liveMaterial();
            for (auto it = materials.constBegin(); it != materials.constEnd(); ++it) {
                if (it.value().data() == material)
                    ownAdded << qMakePair(it.key(), materialState);
            }
        }
    } else if (Variation *variation = owningVariation()) {
        for (auto it = materials.constBegin(); it != materials.constEnd(); ++it) {
            const ObjectStateSP current = variation->getStateFor(it.value().data(), false);
            auto *materialState = qobject_cast<LiveMaterialState *>(current.data());
            if (materialState && states.contains(materialState))
                ownAdded << qMakePair(it.key(), materialState);
        }
    }
    if (!self && ownAdded.isEmpty())
        return;
    ObjectMutexLocker locker(mutex());
    bool changed = false;
    // updateMaterialStates() adds states to the variation itself and is heard here again, which
    // m_updating filters out. Differing sizes mean that the map is not yet in step with the item,
    // so no single entries are replaced.
    if (!m_updating && materials.size() == m_materialStates.size()) {
        QSet<LiveMaterialState *> connected;
        for (const auto &entry : ownAdded) {
            LiveMaterialState *materialState = entry.second;
            const LiveMaterialStateSP current = m_materialStates.value(entry.first);
            if (current.data() == materialState)
                continue;
            if (current)
                disconnectFromMaterialState(current.data());
            m_materialStates.insert(entry.first, LiveMaterialStateSP(materialState));
            // A state that serves several parts is connected once in this pass, so that one change
            // of it is announced once.
            if (!connected.contains(materialState)) {
                connectToMaterialState(materialState);
                connected.insert(materialState);
            }
            changed = true;
        }
    }
    if (changed) {
        redrawForMaterials();
        emit materialStatesChanged();
    }
    // From here on the state follows its item. Changes made before this moment were not heard, so
    // a full update catches up with them.
    if (self) {
        item->relayToStates();
        m_followingItem = true;
        updateMaterialStates();
    }
}

// Following stops before the material states go, so that later item changes do not bring them
// back. The removal of other states is ignored.
void MultiPartItemState::onStatesRemoved(const QSet<ObjectState *> &states)
{
    ObjectMutexLocker locker(mutex());
    if (!states.contains(this))
        return;
    m_followingItem = false;
    removeMaterialStatesFromVariation();
}

void MultiPartItemState::hearItemChanged(bool materials)
{
    if (m_followingItem)
        onItemChanged(materials);
}

void MultiPartItemState::onItemChanged(bool materials)
{
    if (materials)
        updateMaterialStates();
    else
        onItemParentChanged();
}

// An item outside the document keeps the material states it has; they are brought up to date once
// a move attaches it again.
void MultiPartItemState::onItemParentChanged()
{
    MultiPartItem *item = owningItem();
    if (item && Operations::isAttachedToDocument(*item))
        updateMaterialStates();
}

// Brings the part-to-state map and the variation into line with the item's materials: entries of
// vanished parts are dropped, the remaining parts get a fitting state, missing states are added to
// the variation, and only then are unused ones removed.
void MultiPartItemState::updateMaterialStates()
{
    MultiPartItem *item = owningItem();
    Variation *variation = owningVariation();
    if (!item || !variation)
        return;
    ObjectMutexLocker locker(mutex());
    // Compared even when there is nothing to update: the comparison resolves
    // the variant chosen by index, which the state's asset then follows.
    if (m_updating || !variation->storedStateEquals(this, false))
        return;
    const MultiPartItem::MaterialMap materials = item->materials();
    // Most items have no materials: every state of a sheet being opened
    // comes here once, and nothing would be added, removed or announced.
    if (materials.isEmpty() && m_materialStates.isEmpty())
        return;
    m_updating = true;
    bool changed = false;
    // Taken before entries are dropped, so that the states of vanished parts are still found in
    // the clean-up at the end.
    const QList<LiveMaterialStateSP> old = m_materialStates.values();
    for (const QString &partId : m_materialStates.keys()) {
        if (!materials.contains(partId))
            m_materialStates.remove(partId);
    }
    QSet<ObjectStateSP> toAdd;
    QSet<LiveMaterialState *> inUse;
    for (auto it = materials.constBegin(); it != materials.constEnd(); ++it) {
        LiveMaterial *material = it.value().data();
        if (!material)
            continue;
        LiveMaterialStateSP current = m_materialStates.value(it.key());
        const LiveMaterialStateSP stored = variation->getStateFor<LiveMaterialState>(material, false);
        // A part needs another state when it has none, when its state belongs to a different
        // material, or when the variation stores a different one. The stored one wins, so parts
        // that share a material also share its state.
        const bool needsNew = !current || current->liveMaterial() != material || (stored && stored != current);
        if (needsNew) {
            if (current)
                disconnectFromMaterialState(current.data());
            if (stored) {
                current = stored;
            } else {
                // With nothing stored, the part's present state is cloned onto the new material; a
                // part that had none gets a state made by the material.
                ObjectState *made = current ? current->clone(material, variation) : material->createState(variation);
                current = LiveMaterialStateSP(qobject_cast<LiveMaterialState *>(made));
                if (current)
                    toAdd << ObjectStateSP(current.data());
            }
            if (!current) {
                m_materialStates.remove(it.key());
                continue;
            }
            m_materialStates.insert(it.key(), current);
            connectToMaterialState(current.data());
            changed = true;
        } else if (!stored) {
            // The state fits but the variation does not hold it, as when this state was removed
            // from the variation and has now come back.
            toAdd << ObjectStateSP(current.data());
        }
        inUse << current.data();
    }
    variation->addStates(toAdd);
    QSet<ObjectStateSP> toRemove;
    for (const LiveMaterialStateSP &state : old) {
        if (inUse.contains(state.data()))
            continue;
        disconnectFromMaterialState(state.data());
        changed = true;
        if (!state->isInUse())
            toRemove << ObjectStateSP(state.data());
    }
    variation->removeStates(toRemove);
    m_updating = false;
    if (changed) {
        // This method's lock is released before the hook and the signal, so that it is not held
        // while receivers run.
        locker.unlock();
        redrawForMaterials();
        emit materialStatesChanged();
    }
}

// Only the variation lets go of the states; m_materialStates keeps its entries, so
// updateMaterialStates() can put the same ones back. The flag is set because the removal is heard
// by this state's own listeners.
void MultiPartItemState::removeMaterialStatesFromVariation()
{
    Variation *variation = owningVariation();
    if (!owningItem() || !variation)
        return;
    m_updating = true;
    QSet<ObjectStateSP> unused;
    for (const LiveMaterialStateSP &state : m_materialStates) {
        if (state && !state->isInUse())
            unused << ObjectStateSP(state.data());
    }
    variation->removeStates(unused);
    m_updating = false;
}

// Here a part has no sub-parts, so the list holds just the given id, even an empty one. Callers
// still loop over the list and check it for being empty.
QStringList MultiPartItemState::getLeafParts(const QString &partId) const
{
    return QStringList{partId};
}

// Gives the group one material that no other part of this item uses. If a, b and c use M and the
// group is a and b, then c lies outside, so a clone of M goes to a and b while c keeps M. For the
// group a, b and c, M itself is kept. The first leaf decides which material is taken for the whole
// group.
LiveMaterialSP MultiPartItemState::getMaterialUniqueForGroup(const QStringList &leafParts)
{
    MultiPartItem *item = owningItem();
    if (!item || leafParts.isEmpty())
        return LiveMaterialSP();
    LiveMaterialSP material = item->materialForPartId(leafParts.first());
    if (material) {
        const QStringList users = MultiPartItem::getPartIdsThatUseMaterial(item->materials(), material);
        for (const QString &user : users) {
            if (!leafParts.contains(user)) {
                material = LiveMaterialSP(material->clone(item->owningDocument()));
                break;
            }
        }
    } else {
        material = LiveMaterialSP(new LiveMaterial(item->owningDocument()));
        // QColor() is an invalid colour, so the new material starts without one.
        material->material()->setColor(QColor());
    }
    for (const QString &part : leafParts)
        item->setMaterialForPartId(part, material);
    return material;
}

// With ensureUniqueForGroup the call writes: it may create or split a material and so send change
// signals. Without it, this is a plain lookup of the first leaf, null when no material is set.
LiveMaterialSP MultiPartItemState::materialForPartId(const QString &partId, bool ensureUniqueForGroup)
{
    const QStringList leafParts = getLeafParts(partId);
    MultiPartItem *item = owningItem();
    if (leafParts.isEmpty() || !item)
        return LiveMaterialSP();
    if (!ensureUniqueForGroup)
        return item->materialForPartId(leafParts.first());
    ObjectMutexLocker locker(mutex());
    return getMaterialUniqueForGroup(leafParts);
}

LiveMaterialStateSP MultiPartItemState::materialStateForPartId(const QString &partId, bool ensureUniqueForGroup)
{
    const LiveMaterialSP material = materialForPartId(partId, ensureUniqueForGroup);
    Variation *variation = owningVariation();
    if (!material || !variation)
        return LiveMaterialStateSP();
    return variation->getStateFor<LiveMaterialState>(material.data(), false);
}

void MultiPartItemState::setMaterialForPartId(const QString &partId, const LiveMaterialSP &material)
{
    MultiPartItem *item = owningItem();
    if (!item)
        return;
    ObjectMutexLocker locker(mutex());
    for (const QString &part : getLeafParts(partId))
        item->setMaterialForPartId(part, material);
}

void MultiPartItemState::removeMaterialForPartId(const QString &partId)
{
    setMaterialForPartId(partId, LiveMaterialSP());
}

// Splits off a shared material but, unlike materialForPartId() with ensureUniqueForGroup, creates
// none for a part that has none.
void MultiPartItemState::fixMaterialForPartId(const QString &partId)
{
    MultiPartItem *item = owningItem();
    const QStringList leafParts = getLeafParts(partId);
    if (!item || leafParts.isEmpty())
        return;
    ObjectMutexLocker locker(mutex());
    if (item->materialForPartId(leafParts.first()))
        getMaterialUniqueForGroup(leafParts);
}

Swatch *MultiPartItemState::colorForPartId(const QString &partId)
{
    ObjectMutexLocker locker(mutex());
    Variation *variation = owningVariation();
    if (!variation)
        return nullptr;
    const ColorAssignmentSP assignment = variation->colorAssignment();
    const LiveMaterialSP material = materialForPartId(partId, false);
    return assignment ? assignment->getObjectSwatchPtr(material.data(), 0) : nullptr;
}

// Any id that is not empty passes here; ImageItemState narrows this to the shapes of its artwork.
// setColorForPartId() relies on the answer.
bool MultiPartItemState::hasPartId(const QString &partId) const
{
    return !partId.isEmpty();
}

bool MultiPartItemState::setColorForPartId(const QString &partId, Swatch *color)
{
    // An unknown identifier would get a material of its own that nothing
    // shows, and the caller would never learn of the typing error.
    if (!hasPartId(partId))
        return false;
    const LiveMaterialSP material = materialForPartId(partId, true);
    Variation *variation = owningVariation();
    if (!material || !variation)
        return false;
    ColorAssignmentSP assignment = variation->colorAssignment();
    if (!assignment)
        return false;
    SheetItem *sheet = variation->owningSheet();
    // ownColorAssignment() is asked only when the colour differs, so setting the same colour again
    // leaves the variation on the assignment it has.
    if (sheet && assignment->getObjectSwatch(material.data(), 0).data() != color)
        assignment = sheet->ownColorAssignment(variation);
    assignment->setObjectSwatch(material.data(), 0, color);
    return true;
}

Swatch *MultiPartItemState::getSwatchAtPosition(const QVector2D &itemPos)
{
    const QString partId = partIdAtPoint(itemPos);
    // A hit on a named part settles the answer, even when its swatch is null; only a miss falls
    // back to the base class.
    if (!partId.isEmpty())
        return colorForPartId(partId);
    return RenderedItemState::getSwatchAtPosition(itemPos);
}

bool MultiPartItemState::equals(const ObjectState *other) const
{
    // Runs before the identity check below, so the base comparison also takes place when a state
    // is compared with itself. updateMaterialStates() counts on a comparison resolving the
    // variant, so the two checks should keep this order.
    if (!RenderedItemState::equals(other))
        return false;
    if (other == this)
        return true;
    const auto *multi = qobject_cast<const MultiPartItemState *>(other);
    if (!multi)
        return false;
    const MaterialStateMap mine = materialStates();
    const MaterialStateMap theirs = multi->materialStates();
    // With equal sizes, finding each key of this map in the other is enough to show that both hold
    // the same parts.
    if (mine.size() != theirs.size())
        return false;
    for (auto it = mine.constBegin(); it != mine.constEnd(); ++it) {
        const LiveMaterialStateSP match = theirs.value(it.key());
        if (!match)
            return false;
        if (match != it.value() && !it.value()->equals(match.data()))
            return false;
    }
    return true;
}

} // namespace Canvas
} // namespace Hueloom
