#pragma once

#include "model/slx/AssetTreeNode.h"
#include "model/slx/Look.h"

#include <QString>

#include <functional>

namespace Hueloom {

class Object;

namespace Solum {

class Project;

// Whether two part trees hold the same parts (by string identifier) in the
// same groups (by identifier); the order of children does not count.
bool partTreesMatch(const Object *first, const Object *second,
                    const std::function<bool(const Object *, const Object *)> &predicate = {});
// The pair test of an import: two groups match only with the same collapsed flag.
bool sameCollapsedState(const Object *first, const Object *second);

// Fold the look's group states into the states below them, one level after
// the other from the given node down.
void pushLightGroupStates(const LookSP &look, const LightTreeNode *node);
void pushPartGroupStates(const LookSP &look, Object *node, bool collapsedAncestor);

// Fold every look's group states into its lights or parts and remove the
// groups from the project.
void flattenLightGroups(Project *project);
void flattenPartGroups(Project *project);

// Points the looks of an imported project at the current project's lights,
// light groups, parts and part groups; false with a message when the
// imported project does not fit the current one.
bool mapImportedProjectToCurrentProject(Project *imported, Project *current, QString &errorText);

} // namespace Solum
} // namespace Hueloom
