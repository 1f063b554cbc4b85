/*
 * Gains a lock and a reference together in acquire() and gives both up together in letGo(); a null
 * object passes through either untouched. Each copy adds its own hold, so two handles on one
 * object lock its mutex twice. The accessors hand out the bare pointer, which is null for an empty
 * handle.
 */
#pragma once

#include "model/base/Object.h"

#include <QObject>

namespace Hueloom {

// Holds one object locked (its own mutex, once) and referenced for the
// handle's lifetime. Created, released and destroyed on one thread.
class ObjectLocked : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Object *object READ object)

public:
    ObjectLocked();
    explicit ObjectLocked(Object *object);
    ObjectLocked(const ObjectLocked &other);
    ~ObjectLocked() override;

    const ObjectLocked &operator=(const ObjectLocked &other);
    // Each hold travels with its pointer, so no mutex or count is touched.
    void swap(ObjectLocked &other) noexcept { std::swap(m_object, other.m_object); }

    // Clears the pointer before letting go, so a second call or the destructor finds null.
    Q_INVOKABLE void release();
    Q_INVOKABLE bool isNull() const { return m_object == nullptr; }
    Q_INVOKABLE bool isValid() const { return m_object != nullptr; }

    Object *object() const { return m_object; }
    Object *data() const { return m_object; }
    Object *operator->() const { return m_object; }
    Object &operator*() const { return *m_object; }

    bool operator==(const ObjectLocked &other) const { return m_object == other.m_object; }
    bool operator!=(const ObjectLocked &other) const { return m_object != other.m_object; }
    bool operator==(const Object *object) const { return m_object == object; }
    bool operator!=(const Object *object) const { return m_object != object; }

private:
    static void acquire(Object *object);
    static void letGo(Object *object);

    Object *m_object = nullptr;
};

} // namespace Hueloom
