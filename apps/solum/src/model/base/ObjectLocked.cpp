#include "model/base/ObjectLocked.h"

namespace Hueloom {

void ObjectLocked::acquire(Object *object)
{
    if (!object)
        return;
    // The mutex itself, not the virtual lock(): subclasses may override that.
    lockObjectMutex(object->mutex());
    object->incReferences();
}

void ObjectLocked::letGo(Object *object)
{
    if (!object)
        return;
    unlockObjectMutex(object->mutex());
    object->decReferences();
}

ObjectLocked::ObjectLocked()
    : QObject(nullptr)
{
}

ObjectLocked::ObjectLocked(Object *object)
    : QObject(nullptr)
    , m_object(object)
{
    acquire(m_object);
}

ObjectLocked::ObjectLocked(const ObjectLocked &other)
    : QObject(nullptr)
    , m_object(other.m_object)
{
    acquire(m_object);
}

ObjectLocked::~ObjectLocked()
{
    letGo(m_object);
}

const ObjectLocked &ObjectLocked::operator=(const ObjectLocked &other)
{
    // Take the new hold first, so self-assignment is safe.
    Object *object = other.m_object;
    acquire(object);
    letGo(m_object);
    m_object = object;
    return *this;
}

void ObjectLocked::release()
{
    Object *object = m_object;
    m_object = nullptr;
    letGo(object);
}

} // namespace Hueloom
