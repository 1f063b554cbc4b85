/*
 * Keeps a reference attached to one part of a 3D item and works out which object and property it
 * currently reads. A new item arrives in setTrackedItem, which finds the item's state in the
 * tracked variation, then the part, then the material, and reconnects the signals of state and
 * material. Changes of materials come back through onSlxMaterialsChanged and run the same
 * resolution again, while getActualTrackedObjectAndProperty chooses between part, material and
 * material state by the property's prefix. Item, state, material and part id are shared under the
 * object's mutex.
 */
#include "model/canvas/oblivematerialreference.h"

#include "model/base/ObjectMutex.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/obvariation.h"
#include "model/slx/Material.h"
#include "model/slx/PartState.h"

namespace Hueloom {
namespace Canvas {

namespace {
// The dot belongs to the prefix, since getActualTrackedObjectAndProperty cuts off the whole length
// of it: "material.color" leaves "color".
const QString kMaterialPrefix = QStringLiteral("material.");
const QString kStatePrefix = QStringLiteral("state.");
} // namespace

LiveMaterialReference::LiveMaterialReference()
{
    setUp();
}

// Besides the base, this copies the item and part id. State and material stay null, without
// connections, until setTrackedItem resolves them for this reference.
LiveMaterialReference::LiveMaterialReference(const LiveMaterialReference &other)
    : BaseItemReference(other)
{
    ObjectMutexLocker locker(other.mutex());
    m_slxItem = other.m_slxItem;
    m_trackedItemPartId = other.m_trackedItemPartId;
    locker.unlock();
    setUp();
}

LiveMaterialReference &LiveMaterialReference::operator=(const LiveMaterialReference &other)
{
    if (this == &other)
        return *this;
    BaseItemReference::setTrackedItem(other.trackedItemDocument(), other.trackedItemId());
    setTrackedVariation(other.trackedVariation());
    // One reference's lock at a time: two references copied both ways
    // round must not wait for each other.
    ObjectSP slxItem;
    ObjectPointer<SlxItemState> itemState;
    ObjectSP material;
    int partId = -1;
    {
        ObjectMutexLocker otherLocker(other.mutex());
        slxItem = other.m_slxItem;
        itemState = other.m_itemState;
        material = other.m_material;
        partId = other.m_trackedItemPartId;
    }
    ObjectMutexLocker locker(mutex());
    m_slxItem = slxItem;
    m_itemState = itemState;
    m_material = material;
    m_trackedItemPartId = partId;
    return *this;
}

LiveMaterialReference::~LiveMaterialReference()
{
    // The state may outlive this reference. Its direct connections are cut while the members still
    // exist, earlier than QObject's own destructor would do it; a null state is accepted.
    connectToItemState(m_itemState.data(), false);
}

// Run by both constructors, since a copied object takes over no signal connections. A change of
// the base's tracked item is passed on as trackedItemPartChanged, the notify signal of
// trackedItemPartId.
void LiveMaterialReference::setUp()
{
    addDependentProperties(QStringLiteral("trackedItemPartId"),
                           {QStringLiteral("trackedItemDocument"), QStringLiteral("trackedItemId")});
    connect(this, &BaseItemReference::trackedItemChanged, this, &LiveMaterialReference::trackedItemPartChanged,
            Qt::DirectConnection);
}

LiveMaterialReference *LiveMaterialReference::clone() const
{
    // The copying constructors take the lock themselves.
    return new LiveMaterialReference(*this);
}

BaseItem *LiveMaterialReference::trackedItem() const
{
    ObjectMutexLocker locker(mutex());
    return qobject_cast<BaseItem *>(m_slxItem.data());
}

int LiveMaterialReference::trackedItemPartId() const
{
    return lockedProperty(m_trackedItemPartId);
}

void LiveMaterialReference::setTrackedItemPartId(int partId)
{
    // Document and item stay as they are, so a new id takes the same-item branch of
    // setTrackedItemPart.
    setTrackedItemPart(trackedItemDocument(), trackedItemId(), partId);
}

void LiveMaterialReference::setTrackedItemPart(Document *document, int itemId, int partId)
{
    ObjectMutexLocker locker(mutex());
    if (document == trackedItemDocument() && itemId == trackedItemId() && partId == m_trackedItemPartId)
        return;
    // Stored before the item is resolved, because setTrackedItem reads the part id from this
    // member and would otherwise look up the previous part.
    m_trackedItemPartId = partId;
    const bool sameItem = document == trackedItemDocument() && itemId == trackedItemId();
    locker.unlock();
    if (sameItem)
        updateTrackedItem();
    else
        BaseItemReference::setTrackedItem(document, itemId);
    notifyPropertyChanged(QStringLiteral("_trackedItemPartId"));
}

// Makes or cuts the connections that lead to onSlxMaterialsChanged. Both branches must name the
// same signals, or a state that was let go would keep calling this reference.
void LiveMaterialReference::connectToItemState(SlxItemState *state, bool on)
{
    if (!state)
        return;
    const auto slot = &LiveMaterialReference::onSlxMaterialsChanged;
    if (on) {
        connect(state, &BaseItemState::assetChanged, this, slot, Qt::DirectConnection);
        connect(state, &SlxItemState::lookChanged, this, slot, Qt::DirectConnection);
        connect(state, &MultiPartItemState::materialStatesChanged, this, slot, Qt::DirectConnection);
        connect(state, &MultiPartItemState::materialsNeedRedraw, this, slot, Qt::DirectConnection);
    } else {
        disconnect(state, &BaseItemState::assetChanged, this, slot);
        disconnect(state, &SlxItemState::lookChanged, this, slot);
        disconnect(state, &MultiPartItemState::materialStatesChanged, this, slot);
        disconnect(state, &MultiPartItemState::materialsNeedRedraw, this, slot);
    }
}

// Works in two locked steps with the lookups between them unlocked: first item and state, then the
// material. An item that is no SlxItem is cast to null, which clears state, part and material; the
// current value is refreshed in either case.
void LiveMaterialReference::setTrackedItem(const ObjectSP &item)
{
    const ObjectSP slxItem(qobject_cast<SlxItem *>(item.data()));
    ObjectPointer<SlxItemState> state;
    if (Variation *variation = trackedVariation(); variation && slxItem)
        state = variation->getStateFor<SlxItemState>(qobject_cast<SlxItem *>(slxItem.data()), false);
    int partId = -1;
    // What the reference let go is released once its lock is given back.
    ObjectSP oldItem;
    ObjectPointer<SlxItemState> oldState;
    {
        ObjectMutexLocker locker(mutex());
        // The state is compared as well, since the same item can have another state once the
        // tracked variation changes.
        if (slxItem != m_slxItem || state != m_itemState) {
            connectToItemState(m_itemState.data(), false);
            oldItem = m_slxItem;
            oldState = m_itemState;
            m_slxItem = slxItem;
            m_itemState = state;
            connectToItemState(state.data(), true);
        }
        partId = m_trackedItemPartId;
    }
    Solum::PartSP part;
    ObjectSP material;
    const Solum::ProjectSP project = state ? state->getSolumProject() : Solum::ProjectSP();
    // The tracked id is one higher than the id the project searches: 3 looks up 2, and the initial
    // -1 looks up -2.
    if (project)
        part = project->findEffectivePartById(partId - 1);
    if (part) {
        // The state's own material for the part comes first, and the look's effective material is
        // the fallback. The key is the part's unique id, not the tracked id.
        material = ObjectSP(state->materialForPartId(part->uniqueId(), false).data());
        const Solum::LookSP look = state->getSolumLook();
        if (!material && look) {
            const Solum::PartStateSP partState = look->stateForPart(part);
            if (partState)
                material = ObjectSP(partState->effectiveMaterial().data());
        }
    }
    ObjectSP oldMaterial;
    {
        ObjectMutexLocker locker(mutex());
        // Connecting only on a change keeps one connection per material; a second connect would
        // make updateCurrentValue run twice for every change.
        if (material != m_material) {
            oldMaterial = m_material;
            if (m_material)
                disconnect(m_material.data(), qOverload<const QString &>(&Object::objectChanged), this,
                           qOverload<const QString &>(&LiveMaterialReference::updateCurrentValue));
            m_material = material;
            if (material)
                connect(material.data(), qOverload<const QString &>(&Object::objectChanged), this,
                        qOverload<const QString &>(&LiveMaterialReference::updateCurrentValue), Qt::DirectConnection);
        }
    }
    setTrackedObject(ObjectSP(part.data()));
    updateCurrentValue(QString());
}

void LiveMaterialReference::onSlxMaterialsChanged()
{
    // The state and its item tell of their changes with their locks held,
    // so the reference's own lock is taken only to read which item it
    // follows, never while it calls back into them.
    setTrackedItem(slxItem());
}

ObjectSP LiveMaterialReference::slxItem() const
{
    return lockedProperty(m_slxItem);
}

ObjectSP LiveMaterialReference::material() const
{
    return lockedProperty(m_material);
}

// Looks the part up afresh from the state on each call, with the lock held just long enough to
// copy state and id. Null without a state or a project.
ObjectSP LiveMaterialReference::trackedPart() const
{
    ObjectPointer<SlxItemState> state;
    int partId = -1;
    {
        ObjectMutexLocker locker(mutex());
        state = m_itemState;
        partId = m_trackedItemPartId;
    }
    const Solum::ProjectSP project = state ? state->getSolumProject() : Solum::ProjectSP();
    return project ? ObjectSP(project->findEffectivePartById(partId - 1).data()) : ObjectSP();
}

QString LiveMaterialReference::trackedObjectFullName() const
{
    const ObjectSP part = trackedPart();
    const ObjectSP item = slxItem();
    // Item "Shoe" with part "Sole" gives "Shoe.Sole". If either is missing, the base class
    // supplies the name.
    if (part && item)
        return item->name() + QLatin1Char('.') + part->name();
    return BaseItemReference::trackedObjectFullName();
}

QString LiveMaterialReference::trackedObjectName() const
{
    const ObjectSP part = trackedPart();
    return part ? part->name() : BaseItemReference::trackedObjectName();
}

// Splits the tracked property into object and bare name: "material.color" gives the material and
// "color", while a name without a known prefix goes unchanged to the tracked object, which
// setTrackedItem set to the part.
void LiveMaterialReference::getActualTrackedObjectAndProperty(ObjectSP &object, QString &property)
{
    property = trackedProperty();
    const ObjectSP ownMaterial = material();
    if (property.startsWith(kMaterialPrefix)) {
        property = property.mid(kMaterialPrefix.size());
        object = ownMaterial;
    } else if (property.startsWith(kStatePrefix)) {
        property = property.mid(kStatePrefix.size());
        // For a Solum material "state." reads the material itself. For other materials the state
        // comes from the tracked variation; without a variation, object stays as the caller passed
        // it.
        if (qobject_cast<Solum::Material *>(ownMaterial.data())) {
            object = ownMaterial;
        } else if (auto *withState = qobject_cast<ObjectWithState *>(ownMaterial.data())) {
            if (Variation *variation = trackedVariation())
                object = ObjectSP(variation->getStateFor(withState, false).data());
        }
    } else {
        object = trackedObject();
    }
}

void LiveMaterialReference::onStatesChanged(const QSet<ObjectState *> &states)
{
    ObjectState *itemState = nullptr;
    ObjectSP item;
    ObjectSP ownMaterial;
    {
        ObjectMutexLocker locker(mutex());
        itemState = m_itemState.data();
        item = m_slxItem;
        ownMaterial = m_material;
    }
    for (ObjectState *state : states) {
        // The owner test catches a state just added for the item, which m_itemState does not point
        // to yet. A match calls for a new resolution and ends the search, while a state of the
        // material only needs the value read again.
        if (state == itemState || (item && state->owningObject() == item.data())) {
            updateTrackedItem();
            return;
        }
        if (ownMaterial && state->owningObject() == ownMaterial.data())
            updateCurrentValue(QString());
    }
    BaseItemReference::onStatesAdded(states);
}

void LiveMaterialReference::onStatesAdded(const QSet<ObjectState *> &states)
{
    onStatesChanged(states);
}

void LiveMaterialReference::onStatesRemoved(const QSet<ObjectState *> &states)
{
    onStatesChanged(states);
}

} // namespace Canvas
} // namespace Hueloom
