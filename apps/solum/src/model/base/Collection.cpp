/*
 * Builds and copies an asset that adds no state of its own; clone holds the source's mutex while
 * the copy is made from it.
 */
#include "model/base/Collection.h"

namespace Hueloom {

Collection::Collection(Brookhold::Resource *owningResource)
    : Asset(owningResource)
{
}

Collection::Collection(const Collection &other, Brookhold::Resource *owningResource)
    : Asset(other, owningResource)
{
}

Collection::~Collection() = default;

Collection *Collection::clone(Brookhold::Resource *owningResource) const
{
    ObjectMutexLocker locker(mutex());
    return new Collection(*this, owningResource);
}

} // namespace Hueloom
