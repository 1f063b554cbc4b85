/*
 * Defines the name table, whose order makes index 0 Final and index 6 Debug.
 */
#include "RenderOutputNames.h"

namespace Hueloom {
namespace Solum {

const char *const gRenderOutputNames[7] = {"Final", "Alpha", "Diffuse", "Normals", "Depth", "SurfaceID", "Debug"};

} // namespace Solum
} // namespace Hueloom
