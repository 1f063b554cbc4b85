#pragma once

#include <QString>

namespace Hueloom {
namespace Brookhold {

class Resource;

// The per-resource values the resource tree and list models show; texts are
// translated in the calling model's context.
namespace ResourceRoleValues {

// "Connected" and the other provider states for a repository, "Loaded" for a
// loaded resource, else empty.
QString stateText(Resource &resource, const char *context);
// The final target's type name, with " (Reference)" for a link.
QString typeText(Resource &resource, const char *context);
// A disk repository's folder, a temporary resource's name, else the target's
// absolute identifier.
QString targetName(Resource &resource);
// The last segment of a name on one line.
QString shortText(const QString &name);
// A misconfigured repository, or a link chain that ends in nothing.
bool isBroken(Resource &resource);

} // namespace ResourceRoleValues
} // namespace Brookhold
} // namespace Hueloom
