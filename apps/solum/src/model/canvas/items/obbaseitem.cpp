/*
 * Keeps what a canvas item shares across the variations of its sheet, and passes changes on to the
 * item's states. Brookhold and transform changes reach the states by direct call and then the
 * signal's receivers; a transform change also walks down to the descendants. Resource queries and
 * replacements cover the item's own source and the states found through its sheet, so an item on
 * no sheet answers without them. Cloning has two stages: the copy constructor takes the item's own
 * fields, then finalizeClone adds children, embedded data and states, for which it needs a sheet.
 */
#include "model/canvas/items/obbaseitem.h"

#include "model/base/ObjectMutex.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obpreorderiterator.h"
#include "model/canvas/obvariation.h"

namespace Hueloom {
namespace Canvas {

BaseItem::BaseItem(const Brookhold::ResourceFilter &filter, Document *document)
    : ObjectWithState(document)
    , m_filter(filter)
{
    makeConnections();
}

// The copy shares no states with its source: it starts with a fresh list, which fills as states
// are made for it and add themselves.
BaseItem::BaseItem(const BaseItem &other, Document *document)
    : ObjectWithState(other, document)
    , m_filter(other.m_filter)
    , m_localTransform(other.m_localTransform)
{
    {
        // The source's mutex is held so that the handle and both flags come from the same moment.
        ObjectMutexLocker locker(other.mutex());
        m_brookhold.copyFrom(other.m_brookhold, false);
        m_isLocked = other.m_isLocked;
        m_isHidden = other.m_isHidden;
    }
    makeConnections();
}

BaseItem::~BaseItem() = default;

// Both constructors end with this call, after the fields are filled; from then on a change of the
// transform arrives in ownTransformChanged.
void BaseItem::makeConnections()
{
    // Told first, where a connection made now would hear it.
    m_localTransform.setOwner(this);
}

// The property's name is ignored: whichever part of the transform changed, the same notices go
// out.
void BaseItem::ownTransformChanged(const QString &)
{
    notifyLocalTransformChanged();
}

// The item's own reactions run ahead of every receiver, as connections made
// in its constructor would: a document of many thousand items saves them.
void BaseItem::movedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    // The base finishes its part before the signal goes out. The signal follows a move within the
    // same sheet too, so receivers cannot take it as proof of a new sheet.
    ObjectWithState::movedFirst(object, oldParent, oldIndex, newParent, newIndex);
    emit owningSheetChanged();
}

// The sheet is found at the root of the tree, so a parent's move can change it while the item's
// own parent stays the same.
void BaseItem::parentMovedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    ObjectWithState::parentMovedFirst(object, oldParent, oldIndex, newParent, newIndex);
    emit owningSheetChanged();
}

// Receivers of noticeForStates run after the states have reacted, so they can read what the states
// took over. Blocked signals silence both.
void BaseItem::announceToStates(StateNotice notice, BaseItem *parent)
{
    tellStates([notice, parent](BaseItemState *state) { state->onItemNotice(notice, parent); });
    emit noticeForStates(notice, parent);
}

// The base makes no copy; cloneChildrenFrom skips a child that answers null.
BaseItem *BaseItem::clone(Document *, SheetItem *) const
{
    return nullptr;
}

void BaseItem::collectVariants(QList<Brookhold::VariantOwnership> &, bool)
{
}

AssetSP BaseItem::createSampleAsset() const
{
    return AssetSP();
}

QString BaseItem::embeddedSourceBaseName() const
{
    const QList<int> types = m_filter.resourceTypes();
    // A filter without types (a contact sheet's) names the folder after the
    // item's kind in general.
    if (types.isEmpty())
        return tr("Item");
    // Only the first type counts: a filter that accepts two types gives the name of the first.
    return Brookhold::ResourceTypeInfo::getResourceTypeInfo(types.first()).name;
}

// An item whose root is not a sheet, such as one not yet inserted, gives an empty pointer, which
// callers must check.
ObjectPointer<SheetItem> BaseItem::owningSheet() const
{
    return ObjectPointer<SheetItem>(qobject_cast<SheetItem *>(&Operations::findRoot(const_cast<BaseItem &>(*this))));
}

SheetItem *BaseItem::owningSheetPtr() const
{
    return owningSheet().data();
}

BaseItemSP BaseItem::parentItem() const
{
    return BaseItemSP(parentObject());
}

// Children that are not canvas items are left out, so a position in this list need not be the
// child's index in its parent.
QList<BaseItemSP> BaseItem::childrenItems() const
{
    QList<BaseItemSP> items;
    // Read through a const list: a loop over the returned copy itself would
    // detach it from the children list and copy every entry.
    const QList<ObjectSP> children = childObjects();
    items.reserve(children.size());
    for (const ObjectSP &child : children) {
        if (auto *item = qobject_cast<BaseItem *>(child.data()))
            items.append(BaseItemSP(item));
    }
    return items;
}

Brookhold::ResourceHandle BaseItem::brookhold() const
{
    return lockedProperty(m_brookhold);
}

bool BaseItem::hasBrookhold() const
{
    ObjectMutexLocker locker(mutex());
    return !m_brookhold.stringIdentifier().isEmpty();
}

void BaseItem::setBrookhold(const Brookhold::ResourceHandle &handle)
{
    // The states hear first, as they did through a connection of the item's own.
    setLockedProperty<ExactCompare, SignalsAt::AfterUnlock>(
        mutex(), HandleProperty<Brookhold::ResourceHandle>{m_brookhold}, handle, [this] {
            // On this notice each state hands the new source to its variant, reading it back
            // through brookhold(). That is done before the receivers of brookholdChanged run.
            announceToStates(BrookholdNotice, nullptr);
            emit brookholdChanged();
            notifyBarePropertyChanged(QStringLiteral("brookhold"));
        });
}

bool BaseItem::isBrookholdEditable() const
{
    ObjectMutexLocker locker(mutex());
    return Operations::areResourceHandleChildrenEditableForItem(*this, m_brookhold);
}

bool BaseItem::isLocked() const
{
    return lockedProperty(m_isLocked);
}

void BaseItem::setLocked(bool locked)
{
    updateProperty(m_isLocked, locked, &BaseItem::isLockedChanged, QStringLiteral("isLocked"));
}

bool BaseItem::isHidden() const
{
    return lockedProperty(m_isHidden);
}

void BaseItem::setHidden(bool hidden)
{
    updateProperty(m_isHidden, hidden, &BaseItem::isHiddenChanged, QStringLiteral("isHidden"));
}

// A state whose transform is edited writes it into the item, which leads here. The notice then
// returns to the item's states: the edited one ignores it through its sync flag, while those of
// other variations copy the new transform.
void BaseItem::notifyLocalTransformChanged()
{
    notifyPropertyChanged(QStringLiteral("_localTransform"));
    notifyParentTransformChanged(this);
    announceToStates(LocalTransformNotice, nullptr);
}

void BaseItem::notifyParentTransformChanged(BaseItem *parent)
{
    // Every descendant in pre-order hears of the item whose transform
    // changed; a walk rather than recursion keeps deep trees off the stack.
    if (!hasChildren())
        return;
    PreorderIterator it(this);
    // The first next() steps past this item itself. If A has the child B and B has the child C,
    // moving A tells B, then C, and both hear A as the parent, though C sits directly below B.
    for (it.next(); !it.done(); it.next()) {
        BaseItem *descendant = it.currentPtr();
        descendant->announceToStates(ParentTransformNotice, parent);
        emit descendant->parentTransformChanged(parent);
    }
}

EdgeAnchor *BaseItem::createAndAddEdgeAnchor(EdgeAnchor::Edge edge)
{
    ObjectMutexLocker locker(mutex());
    // At most one anchor is kept for an edge, so a second request returns the first anchor without
    // a signal. The lookup locks the same mutex again, so the mutex has to stay recursive.
    if (const EdgeAnchorSP existing = getEdgeAnchor(edge))
        return existing.data();
    const EdgeAnchorSP anchor(new EdgeAnchor(this));
    anchor->setEdge(edge);
    m_edgeAnchors.append(anchor);
    // Released before the signal, so that this lock is not held while receivers run.
    locker.unlock();
    emit edgeAnchorsChanged();
    return anchor.data();
}

void BaseItem::removeEdgeAnchor(EdgeAnchor::Edge edge)
{
    ObjectMutexLocker locker(mutex());
    // This pointer holds the anchor until the method ends, past its removal from the list and the
    // signal. An edge without an anchor gives no signal.
    const EdgeAnchorSP anchor = getEdgeAnchor(edge);
    if (!anchor)
        return;
    m_edgeAnchors.removeOne(anchor);
    locker.unlock();
    emit edgeAnchorsChanged();
}

EdgeAnchorSP BaseItem::getEdgeAnchor(EdgeAnchor::Edge edge) const
{
    ObjectMutexLocker locker(mutex());
    const QList<EdgeAnchorSP> anchors = m_edgeAnchors;
    for (const EdgeAnchorSP &anchor : anchors) {
        if (anchor->edge() == edge)
            return anchor;
    }
    return EdgeAnchorSP();
}

EdgeAnchor *BaseItem::getEdgeAnchorPtr(EdgeAnchor::Edge edge) const
{
    return getEdgeAnchor(edge).data();
}

// The plain pointers do not keep the anchors alive; a caller that holds on to them takes
// edgeAnchorSPs instead.
QList<EdgeAnchor *> BaseItem::edgeAnchors() const
{
    ObjectMutexLocker locker(mutex());
    QList<EdgeAnchor *> anchors;
    for (const EdgeAnchorSP &anchor : m_edgeAnchors)
        anchors.append(anchor.data());
    return anchors;
}

// The same anchors typed as QObject, for the edgeAnchorsObj property.
QList<QObject *> BaseItem::edgeAnchorsObj() const
{
    ObjectMutexLocker locker(mutex());
    QList<QObject *> anchors;
    for (const EdgeAnchorSP &anchor : m_edgeAnchors)
        anchors.append(anchor.data());
    return anchors;
}

QList<EdgeAnchorSP> BaseItem::edgeAnchorSPs() const
{
    return lockedProperty(m_edgeAnchors);
}

// The item counts as a user when its source lies below the given handle, and is listed once even
// if the base has already added it. Its states are asked separately, since a variant may use the
// resource on its own account.
void BaseItem::collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle, QList<Object *> &objects)
{
    ObjectMutexLocker locker(mutex());
    ObjectWithState::collectObjectsThatUseResourceHandle(handle, objects);
    if (!m_brookhold.stringIdentifier().isEmpty()
        && Brookhold::isStringIdentifierParentOf(handle.stringIdentifier(), m_brookhold.stringIdentifier())
        && !objects.contains(this))
        objects.append(this);
    if (const ObjectPointer<SheetItem> sheet = owningSheet()) {
        for (const ObjectStateSP &state : Operations::getStatesFor(*sheet, this))
            state->collectObjectsThatUseResourceHandle(handle, objects);
    }
}

void BaseItem::collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles)
{
    ObjectMutexLocker locker(mutex());
    ObjectWithState::collectResourcesUsedByObject(handles);
    const QString &id = m_brookhold.stringIdentifier();
    // Handles are compared by identifier, so a source already in the list is not added again; an
    // item without a source adds nothing of its own.
    if (!id.isEmpty()) {
        bool listed = false;
        for (const Brookhold::ResourceHandle &handle : handles)
            listed = listed || handle.stringIdentifier() == id;
        if (!listed)
            handles.append(m_brookhold);
    }
    if (const ObjectPointer<SheetItem> sheet = owningSheet()) {
        for (const ObjectStateSP &state : Operations::getStatesFor(*sheet, this))
            state->collectResourcesUsedByObject(handles);
    }
}

void BaseItem::replaceResource(const Brookhold::ResourceHandle &oldHandle, const Brookhold::ResourceHandle &newHandle)
{
    ObjectMutexLocker locker(mutex());
    // The states replace first, while their variants still hold the old source. If the item's own
    // source changes below, setBrookhold then gives them the new one.
    if (const ObjectPointer<SheetItem> sheet = owningSheet()) {
        for (const ObjectStateSP &state : Operations::getStatesFor(*sheet, this))
            state->replaceResource(oldHandle, newHandle);
    }
    if (!m_brookhold.stringIdentifier().isEmpty()
        && Brookhold::isStringIdentifierParentOf(oldHandle.stringIdentifier(), m_brookhold.stringIdentifier()))
        setBrookhold(m_brookhold.replaceParent(oldHandle.stringIdentifier(), newHandle.stringIdentifier()));
}

void BaseItem::finalizeClone(const BaseItem &source, SheetItem *targetSheet)
{
    // Nothing may hold the new item yet, so a temporary pointer made and dropped during the steps
    // below could delete it. The extra reference prevents that and is given back at the end
    // without deleting the item.
    incReferences();
    // Without a given sheet the item's own is used; if there is none either, children, embedded
    // data and states are all left uncloned.
    SheetItem *target = targetSheet ? targetSheet : owningSheetPtr();
    if (target) {
        cloneChildrenFrom(source, target);
        if (!source.embeddedSource().stringIdentifier().isEmpty())
            cloneEmbeddedFolderFrom(source);
        // Comes after the embedded folder: BaseItemState::finalizeClone points a cloned state from
        // the source's embedded data to this item's, and changes nothing while this item has none.
        cloneStatesFrom(source, target);
    }
    decReferencesInConstructor();
}

void BaseItem::cloneChildrenFrom(const BaseItem &source, SheetItem *targetSheet)
{
    for (const BaseItemSP &child : source.childrenItems()) {
        // The sheet is passed down because the child's copy is not below this item until it is
        // inserted, and could not find the sheet from its root.
        const BaseItemSP copy(child->clone(owningDocument(), targetSheet));
        if (copy)
            copy->insertToParent(this, -1, false);
    }
}

void BaseItem::cloneStatesFrom(const BaseItem &source, SheetItem *targetSheet)
{
    const ObjectPointer<SheetItem> sourceSheet = source.owningSheet();
    // A source on no sheet has no states to give.
    if (!sourceSheet || !targetSheet)
        return;
    const bool sameSheet = sourceSheet == targetSheet;

    // Assignments are matched by name between two sheets. With "Day" and "Night" on the target and
    // only "Day" on the source, "Night" is left as it is.
    for (const ColorAssignmentSP &assignment : targetSheet->colorAssignments()) {
        const ColorAssignmentSP from
            = sameSheet ? assignment : sourceSheet->findColorAssignmentByName(assignment->name());
        if (from)
            assignment->setObjectSwatches(this, from->getObjectSwatches(&source));
    }

    // The working variations are paired by their role, whatever their names.
    Variation *targetWorking = targetSheet->workingVariation();
    if (Variation *sourceWorking = sourceSheet->workingVariation()) {
        if (const ObjectStateSP state = sourceWorking->getStateFor(&source, false))
            targetWorking->addState(ObjectStateSP(state->clone(this, targetWorking)));
    }

    // Only variations that both sheets have receive a state: with "A" and "B" on the target and
    // "B" and "C" on the source, just "B" does. Within one sheet each variation is its own source.
    // One in which the source item has no state is passed over.
    for (const VariationSP &variation : targetSheet->variations()) {
        const VariationSP from = sameSheet ? variation : sourceSheet->findVariationByName(variation->name());
        if (!from)
            continue;
        if (const ObjectStateSP state = from->getStateFor(&source, false))
            variation->addState(ObjectStateSP(state->clone(this, variation.data())));
    }
}

} // namespace Canvas
} // namespace Hueloom

#include "moc_obbaseitem.cpp"
