/*
 * Wraps the base lock holder so that callers can use the locked object as a Resource without
 * casting. The locking, copying and swapping stay in ObjectLocked; the members here add the type
 * and pointer-like access.
 */
#pragma once

#include "model/base/ObjectLocked.h"
#include "model/brookhold/Resource.h"

namespace Hueloom {
namespace Brookhold {

// A resource held locked (its own mutex) and referenced for the lifetime of
// this value.
class ResourceLocked : public ObjectLocked
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Brookhold::Resource *resource READ resource)

public:
    ResourceLocked() = default;
    explicit ResourceLocked(Resource *resource)
        : ObjectLocked(resource)
    {
    }
    explicit ResourceLocked(const ResourceSP &resource)
        : ObjectLocked(resource.data())
    {
    }
    ResourceLocked(const ResourceLocked &other)
        : ObjectLocked(other)
    {
    }
    ~ResourceLocked() override = default;

    const ResourceLocked &operator=(const ResourceLocked &other)
    {
        ObjectLocked::operator=(other);
        return *this;
    }
    void swap(ResourceLocked &other) noexcept { ObjectLocked::swap(other); }


    // The static cast holds because a value is built from a Resource or copied, assigned or
    // swapped from another ResourceLocked. Dereferencing needs a value that holds a resource.
    Resource *resource() const { return static_cast<Resource *>(object()); }
    Resource *data() const { return resource(); }
    Resource *operator->() const { return resource(); }
    Resource &operator*() const { return *resource(); }
};

} // namespace Brookhold
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Brookhold::ResourceLocked)
