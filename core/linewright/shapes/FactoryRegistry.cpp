#include "shapes/FactoryRegistry.h"

#include "shapes/ArrayCloneShape.h"
#include "shapes/BooleanGroup.h"
#include "shapes/ClipGroup.h"
#include "shapes/CloneAlongPathShape.h"
#include "shapes/GroupShape.h"
#include "shapes/Layer.h"
#include "shapes/OffsetShape.h"
#include "shapes/RadialArrayCloneShape.h"
#include "shapes/SymmetryPath.h"

namespace Oberline {
namespace Linewright {

namespace {

void registerShapes(FactoryRegistry<Shape> &r)
{
    r.registerFactory<Layer>(QStringLiteral("Layer"), [] { return Layer::create(); });
    r.registerFactory<GroupShape>(QStringLiteral("Group"), [] { return GroupShape::create(); });
    r.registerFactory<CloneAlongPathShape>(QStringLiteral("CloneAlongPath"),
                                           [] { return CloneAlongPathShape::create(); });
    r.registerFactory<ArrayCloneShape>(QStringLiteral("ArrayClone"), [] { return ArrayCloneShape::create(); });
    r.registerFactory<RadialArrayCloneShape>(QStringLiteral("RadialArrayClone"),
                                             [] { return RadialArrayCloneShape::create(); });
    r.registerFactory<BooleanGroup>(QStringLiteral("BooleanGroup"), [] { return BooleanGroup::create(); });
    // The other groups that can be made without arguments, so that they too
    // come back from the file as what they were.
    r.registerFactory<OffsetShape>(QStringLiteral("OffsetShape"), [] { return OffsetShape::create(); });
    r.registerFactory<SymmetryPath>(QStringLiteral("Symmetry Path"), [] { return SymmetryPath::create(); });
    r.registerFactory<ClipGroup>(QStringLiteral("ClipGroup"), [] { return ClipGroup::create(); });
}

} // namespace

FactoryRegistry<Shape> &shapeFactoryRegistry()
{
    // Function-level static: set up once, thread-safely, destroyed at exit.
    static FactoryRegistry<Shape> registry;
    static const bool registered = (registerShapes(registry), true);
    (void)registered;
    return registry;
}

} // namespace Linewright
} // namespace Oberline
