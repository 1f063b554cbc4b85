#pragma once

#include "model/base/RefCountedObject.h"

#include <QHashFunctions>

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace Hueloom {

// Intrusive smart pointer of all model objects: the object and an optional
// release function, nothing else. It counts exactly when it holds an object
// and no release function; a pointer with a release function hands the
// object to that function instead of dropping a reference.
template <typename T>
class ObjectPointer
{
public:
    using ReleaseFunction = void (*)(T *);

    ObjectPointer() noexcept = default;
    ObjectPointer(std::nullptr_t) noexcept { }

    ObjectPointer(T *object) noexcept
        : m_object(object)
    {
        if (m_object)
            m_object->incReferences();
    }

    ObjectPointer(T *object, ReleaseFunction release) noexcept
        : m_object(object)
        , m_release(release)
    {
    }

    ObjectPointer(const ObjectPointer &other) noexcept
        : m_object(other.m_object)
        , m_release(other.m_release)
    {
        addReference();
    }

    ObjectPointer(ObjectPointer &&other) noexcept
        : m_object(other.m_object)
        , m_release(other.m_release)
    {
        other.m_object = nullptr;
        other.m_release = nullptr;
    }

    // Conversion from a pointer of another class goes through the Qt object
    // cast and always counts: the source's release function stays behind.
    template <typename U, typename = std::enable_if_t<!std::is_same<U, T>::value>>
    ObjectPointer(const ObjectPointer<U> &other) noexcept
        : m_object(qobject_cast<T *>(other.data()))
    {
        if (m_object)
            m_object->incReferences();
    }

    ~ObjectPointer() { reset(); }

    // The one way to count an object known only through a raw, non-owning
    // link (a parent, a repository, a bound target): null when the object is
    // already dying or its last reference is being let go on another thread.
    // Checking isBeingDestroyed() and then counting would race that release.
    template <typename U>
    static ObjectPointer fromLiving(U *object) noexcept
    {
        ObjectPointer result;
        T *typed = object;
        if (typed && static_cast<RefCountedObject *>(typed)->tryIncReferences())
            result.m_object = typed; // adopts the reference just taken
        return result;
    }

    ObjectPointer &operator=(const ObjectPointer &other) noexcept
    {
        if (m_object == other.m_object)
            return *this;
        // Take the new reference before letting go of the old one: the old
        // object may be what keeps the new one alive.
        T *oldObject = m_object;
        ReleaseFunction oldRelease = m_release;
        m_object = other.m_object;
        m_release = other.m_release;
        addReference();
        releaseObject(oldObject, oldRelease);
        return *this;
    }

    ObjectPointer &operator=(ObjectPointer &&other) noexcept
    {
        if (m_object == other.m_object)
            return *this;
        T *oldObject = m_object;
        ReleaseFunction oldRelease = m_release;
        m_object = other.m_object;
        m_release = other.m_release;
        other.m_object = nullptr;
        other.m_release = nullptr;
        releaseObject(oldObject, oldRelease);
        return *this;
    }

    template <typename U, typename = std::enable_if_t<!std::is_same<U, T>::value>>
    ObjectPointer &operator=(const ObjectPointer<U> &other) noexcept
    {
        T *object = qobject_cast<T *>(other.data());
        if (m_object == object)
            return *this;
        return *this = ObjectPointer(object);
    }

    ObjectPointer &operator=(T *object) noexcept
    {
        if (m_object == object)
            return *this;
        T *oldObject = m_object;
        ReleaseFunction oldRelease = m_release;
        m_object = object;
        m_release = nullptr;
        if (m_object)
            m_object->incReferences();
        releaseObject(oldObject, oldRelease);
        return *this;
    }

    ObjectPointer &operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }

    // Lets go of the object: calls the release function or drops a reference.
    void reset() noexcept
    {
        T *oldObject = m_object;
        ReleaseFunction oldRelease = m_release;
        m_object = nullptr;
        m_release = nullptr;
        releaseObject(oldObject, oldRelease);
    }

    T *data() const noexcept { return m_object; }
    T *get() const noexcept { return m_object; }
    T *operator->() const noexcept { return m_object; }
    T &operator*() const noexcept { return *m_object; }

    bool isNull() const noexcept { return m_object == nullptr; }
    explicit operator bool() const noexcept { return m_object != nullptr; }
    bool operator!() const noexcept { return m_object == nullptr; }

    ReleaseFunction releaseFunction() const noexcept { return m_release; }
    bool isCounting() const noexcept { return m_object && !m_release; }

    template <typename U>
    bool operator==(const ObjectPointer<U> &other) const noexcept
    {
        return static_cast<const void *>(m_object) == static_cast<const void *>(other.data());
    }
    template <typename U>
    bool operator!=(const ObjectPointer<U> &other) const noexcept
    {
        return !(*this == other);
    }
    bool operator==(const T *object) const noexcept { return m_object == object; }
    bool operator!=(const T *object) const noexcept { return m_object != object; }
    bool operator==(std::nullptr_t) const noexcept { return m_object == nullptr; }
    bool operator!=(std::nullptr_t) const noexcept { return m_object != nullptr; }
    bool operator<(const ObjectPointer &other) const noexcept { return std::less<T *>()(m_object, other.m_object); }

private:
    void addReference() noexcept
    {
        if (m_object && !m_release)
            m_object->incReferences();
    }

    static void releaseObject(T *object, ReleaseFunction release) noexcept
    {
        if (!object)
            return;
        if (release)
            release(object);
        else
            object->decReferences();
    }

    T *m_object = nullptr;
    ReleaseFunction m_release = nullptr;
};

static_assert(sizeof(ObjectPointer<RefCountedObject>) == 2 * sizeof(void *),
              "ObjectPointer must stay two machine words without a control block");

template <typename T>
inline bool operator==(const T *object, const ObjectPointer<T> &pointer) noexcept
{
    return pointer == object;
}
template <typename T>
inline bool operator!=(const T *object, const ObjectPointer<T> &pointer) noexcept
{
    return pointer != object;
}

template <typename T>
inline uint qHash(const ObjectPointer<T> &pointer, uint seed = 0) noexcept
{
    return ::qHash(static_cast<const void *>(pointer.data()), seed);
}

using RefCountedObjectSP = ObjectPointer<RefCountedObject>;

} // namespace Hueloom

namespace std {
template <typename T>
struct hash<Hueloom::ObjectPointer<T>>
{
    size_t operator()(const Hueloom::ObjectPointer<T> &pointer) const noexcept
    {
        return std::hash<const void *>()(pointer.data());
    }
};
} // namespace std
