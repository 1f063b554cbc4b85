/*
 * Reads screen rectangles from Qt on each call and gives an empty one when there is no primary
 * screen.
 */
#include "ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace Hueloom {
namespace UI {

QRect availableScreenGeometry(int screen)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // With two screens, 0 and 1 pass, while -1 and 2 fall through.
    if (screen >= 0 && screen < screens.size())
        return screens.at(screen)->availableGeometry();
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->availableGeometry() : QRect();
}

QRect desktopGeometry()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->virtualGeometry() : QRect();
}

} // namespace UI
} // namespace Hueloom
