#pragma once

#include <QRect>

namespace Hueloom {
namespace UI {

// The available geometry of screen number `screen`, the primary screen for
// -1 or a number no screen has.
QRect availableScreenGeometry(int screen);
// The whole desktop, all screens together.
QRect desktopGeometry();

} // namespace UI
} // namespace Hueloom
