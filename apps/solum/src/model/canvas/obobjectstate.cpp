/*
 * Implements the base of the per-variation states: a fixed owner and variation, hooks that do
 * nothing until a subclass overrides them, and the relay of changes. With the relay flag set,
 * changedFirst calls the variation directly instead of leaving the change to a connection.
 */
#include "model/canvas/obobjectstate.h"

#include "model/canvas/obobjectwithstate.h"
#include "model/canvas/obvariation.h"

namespace Hueloom {
namespace Canvas {

ObjectState::ObjectState(ObjectWithState *owningObject, Variation *owningVariation)
    : m_owningObject(owningObject)
    , m_owningVariation(owningVariation)
{
}

// The content comes from other, the owner and variation from the arguments, so a state can be
// copied into another variation. The relay flag starts out false whatever other had.
ObjectState::ObjectState(const ObjectState &other, ObjectWithState *owningObject, Variation *owningVariation)
    : Object(other)
    , m_owningObject(owningObject)
    , m_owningVariation(owningVariation)
{
}

ObjectState::ObjectState(const ObjectState &other)
    : Object(other)
    , m_owningObject(other.m_owningObject)
    , m_owningVariation(other.m_owningVariation)
{
}

ObjectState::~ObjectState() = default;

ObjectState *ObjectState::clone(ObjectWithState *owningObject, Variation *owningVariation) const
{
    return new ObjectState(*this, owningObject, owningVariation);
}

// The base compares nothing and does not read the argument; subclasses with values of their own
// have to override this.
bool ObjectState::equals(const ObjectState *) const
{
    return true;
}

void ObjectState::read(const ReadWriteContext &, const QJsonObject &)
{
}
void ObjectState::write(const ReadWriteContext &, QJsonObject &)
{
}
void ObjectState::releaseCachedContent()
{
}
void ObjectState::collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &, QList<Object *> &)
{
}
void ObjectState::collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &)
{
}
void ObjectState::collectVariants(QList<Brookhold::VariantOwnership> &, bool)
{
}
void ObjectState::replaceResource(const Brookhold::ResourceHandle &, const Brookhold::ResourceHandle &)
{
}
void ObjectState::colorChanged(uint)
{
}
void ObjectState::compoundOperationFinished()
{
}
void ObjectState::finalizeClone(const ObjectState &)
{
}

void ObjectState::changedFirst(const QString &bareName) const
{
    if (!isRelayedToVariation())
        return;
    // The guarded pointer is null once the variation is gone, and the change is then dropped.
    if (Variation *variation = owningVariation())
        variation->emitObjectChanged(const_cast<ObjectState *>(this), bareName);
}

ObjectWithState *ObjectState::owningObject() const
{
    return m_owningObject.data();
}

Variation *ObjectState::owningVariation() const
{
    return m_owningVariation.data();
}

} // namespace Canvas
} // namespace Hueloom

#include "moc_obobjectstate.cpp"
