#pragma once

#include "model/base/Asset.h"

namespace Hueloom {

// The asset of a collection resource. It holds nothing itself: the members
// are link resources below the collection's resource.
class Collection : public Asset
{
    Q_OBJECT

public:
    explicit Collection(Brookhold::Resource *owningResource = nullptr);
    Collection(const Collection &other, Brookhold::Resource *owningResource = nullptr);
    ~Collection() override;

    Collection *clone(Brookhold::Resource *owningResource) const override;
};

using CollectionSP = ObjectPointer<Collection>;

} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::CollectionSP)
