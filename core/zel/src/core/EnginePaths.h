#pragma once

#include <QString>

namespace Oberline {
namespace Zel {

// Full path of the running executable (cached after the first call).
QString executablePath();
// The engine's resource folder: "<executable folder>/Resources" unless set otherwise.
QString resourcesPath();
// Replaces the resource folder; an empty path restores the default.
void setResourcesPath(const QString &path);

} // namespace Zel
} // namespace Oberline
