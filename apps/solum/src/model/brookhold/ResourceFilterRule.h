#pragma once

namespace Hueloom {
namespace Brookhold {

class Resource;

// A custom test of a resource filter; every rule of a filter must accept.
class ResourceFilterRule
{
public:
    ResourceFilterRule() = default;
    ResourceFilterRule(const ResourceFilterRule &) = default;
    ResourceFilterRule &operator=(const ResourceFilterRule &) = default;
    virtual ~ResourceFilterRule();

    // A new rule of the same class and settings, owned by the caller.
    virtual ResourceFilterRule *clone() const = 0;
    virtual bool accepts(Resource *resource) = 0;
};

} // namespace Brookhold
} // namespace Hueloom
