/*
 * Keeps a property reference aimed at a canvas item that is identified by document and id rather
 * than by pointer. Setting either one looks the item up and passes it to the base class as the
 * tracked object; moves in the document's tree and state changes in the tracked variation lead to
 * the item being set again. The document, id and variation are shared under the object's mutex,
 * which the setters release before they search the document or emit signals.
 */
#include "model/canvas/obbaseitemreference.h"

#include "model/base/ObjectMutex.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obvariation.h"

namespace Hueloom {
namespace Canvas {

namespace {

const QString kStatePrefix = QStringLiteral("state.");

} // namespace

BaseItemReference::BaseItemReference()
{
    setUp();
}

// The inner scope lets go of the other reference's lock before connectToDocument searches the
// document.
BaseItemReference::BaseItemReference(const BaseItemReference &other)
    : PropertyReference(other)
{
    {
        ObjectMutexLocker locker(other.mutex());
        m_document = other.m_document;
        m_itemId = other.m_itemId;
    }
    setUp();
    connectToDocument();
}

BaseItemReference::~BaseItemReference() = default;

void BaseItemReference::setUp()
{
    QSet<QString> dependents = getDependentProperties(QStringLiteral("trackedItemDocument"));
    dependents << QStringLiteral("trackedItemId");
    addDependentProperties(QStringLiteral("trackedItemDocument"), dependents);
    connect(this, &PropertyReference::trackedObjectChanged, this, &BaseItemReference::trackedItemChanged,
            Qt::DirectConnection);
    connect(this, &PropertyReference::trackedPropertyChanged, this, &BaseItemReference::updateTrackedItem,
            Qt::DirectConnection);
}

BaseItemReference *BaseItemReference::clone() const
{
    // The copying constructor takes the lock itself.
    return new BaseItemReference(*this);
}

// Null when nothing is tracked or the tracked object is not a BaseItem.
BaseItem *BaseItemReference::trackedItem() const
{
    return qobject_cast<BaseItem *>(trackedObject().data());
}

Document *BaseItemReference::trackedItemDocument() const
{
    ObjectMutexLocker locker(mutex());
    return m_document.data();
}

int BaseItemReference::trackedItemId() const
{
    return lockedProperty(m_itemId);
}

Variation *BaseItemReference::trackedVariation() const
{
    ObjectMutexLocker locker(mutex());
    return m_variation.data();
}

ObjectSP BaseItemReference::connectToDocument()
{
    // Called without the lock: finding the item locks the document's items.
    Document *document = trackedItemDocument();
    if (!document)
        return ObjectSP();
    // The unique connection lets this run again for the same document without a move being handled
    // twice.
    connect(document, &Object::objectChildMoved, this, &BaseItemReference::onBaseItemMoved,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    return ObjectSP(Operations::findItemWithId(*document, trackedItemId()));
}

// Reads m_document directly, so the caller holds the lock and must call this before m_document is
// replaced; afterwards the old document could no longer be reached to disconnect it.
void BaseItemReference::disconnectFromDocument()
{
    if (Document *document = m_document.data())
        disconnect(document, &Object::objectChildMoved, this, &BaseItemReference::onBaseItemMoved);
}

// Without a document, connectToDocument returns an empty pointer, so passing null here also clears
// the tracked object. Setting the same document and id again does nothing, not even a new search.
void BaseItemReference::setTrackedItem(Document *document, int itemId)
{
    ObjectMutexLocker locker(mutex());
    if (document == m_document.data() && itemId == m_itemId)
        return;
    disconnectFromDocument();
    m_document = document;
    m_itemId = itemId;
    locker.unlock();
    const ObjectSP item = connectToDocument();
    setTrackedItem(item);
    emit trackedItemChanged();
    notifyPropertyChanged(QStringLiteral("_trackedItemDocument"));
}

void BaseItemReference::setTrackedItemDocument(Document *document)
{
    setTrackedItem(document, trackedItemId());
}

void BaseItemReference::setTrackedItemId(int itemId)
{
    setTrackedItem(trackedItemDocument(), itemId);
}

void BaseItemReference::setTrackedItem(const ObjectSP &item)
{
    setTrackedObject(item);
}

void BaseItemReference::setTrackedVariation(Variation *variation)
{
    ObjectMutexLocker locker(mutex());
    if (variation == m_variation.data())
        return;
    // A variation that was already destroyed reads as null here; Qt has dropped its connections by
    // then.
    if (Variation *old = m_variation.data()) {
        disconnect(old, &Variation::statesAdded, this, &BaseItemReference::onStatesAdded);
        disconnect(old, &Variation::statesRemoved, this, &BaseItemReference::onStatesRemoved);
    }
    m_variation = variation;
    if (variation) {
        connect(variation, &Variation::statesAdded, this, &BaseItemReference::onStatesAdded, Qt::DirectConnection);
        connect(variation, &Variation::statesRemoved, this, &BaseItemReference::onStatesRemoved, Qt::DirectConnection);
    }
    locker.unlock();
    updateTrackedItem();
    emit trackedItemChanged();
    notifyPropertyChanged(QStringLiteral("_trackedVariation"));
}

// Looks the item up again from document and id. If it is not found, the object tracked so far is
// left as it is, unlike in setTrackedItem, which passes on an empty result.
void BaseItemReference::updateTrackedItem()
{
    Document *document = trackedItemDocument();
    if (!document)
        return;
    BaseItem *item = Operations::findItemWithId(*document, trackedItemId());
    if (item)
        setTrackedItem(ObjectSP(item));
}

// Redirects "state." properties from the item to its state. For "state.opacity" the property
// becomes "opacity" and the object becomes the item's state in the tracked variation. Other names
// leave the object as the caller passed it.
void BaseItemReference::getActualTrackedObjectAndProperty(ObjectSP &object, QString &property)
{
    property = trackedProperty();
    if (!property.startsWith(kStatePrefix))
        return;
    property = property.mid(kStatePrefix.size());
    Variation *variation = trackedVariation();
    auto *withState = qobject_cast<ObjectWithState *>(trackedObject().data());
    if (withState && variation)
        object = ObjectSP(variation->getStateFor(withState, false).data());
}

// Concerns this reference if a state in the set is the tracked object or belongs to it. One match
// is enough, since the update does not depend on which state it was. The set must not contain
// null.
void BaseItemReference::onStatesChanged(const QSet<ObjectState *> &states)
{
    Object *tracked = trackedObject().data();
    if (!tracked)
        return;
    for (ObjectState *state : states) {
        if (state == tracked || state->owningObject() == tracked) {
            updateTrackedItem();
            return;
        }
    }
}

void BaseItemReference::onStatesAdded(const QSet<ObjectState *> &states)
{
    onStatesChanged(states);
}

void BaseItemReference::onStatesRemoved(const QSet<ObjectState *> &states)
{
    onStatesChanged(states);
}

// Handles a move of the tracked item itself or of an ancestor that carries it along. The document
// and id stay set when the item leaves the tree, so a later move back under a parent finds it
// again.
void BaseItemReference::onBaseItemMoved(Object *object, Object *, int, Object *newParent, int)
{
    auto *moved = qobject_cast<BaseItem *>(object);
    if (!moved)
        return;
    const int itemId = trackedItemId();
    // Only the moved subtree is searched; an item outside it has not changed its place.
    BaseItem *item = moved->identifier() == itemId ? moved : Operations::findItemWithId(*moved, itemId);
    if (!item)
        return;
    // An item that left the tree is not tracked until it returns.
    setTrackedItem(newParent ? ObjectSP(item) : ObjectSP());
}

} // namespace Canvas
} // namespace Hueloom
