/*
 * Keeps a duplicate-free list of windows it does not own, using each window's destroyed signal to
 * drop dead entries.
 */
#include "FloatingWindowRegistry.h"

#include <QWidget>

namespace Oberline {
namespace UI {

FloatingWindowRegistry::FloatingWindowRegistry()
    : QObject(nullptr)
{
}

FloatingWindowRegistry::~FloatingWindowRegistry()
{
    windows.clear();
}

void FloatingWindowRegistry::addWindow(QWidget *window)
{
    if (!window || windows.contains(window))
        return;
    windows.append(window);
    connect(window, &QObject::destroyed, this, &FloatingWindowRegistry::windowDestroyed);
}

// Disconnects only if the pointer was listed, so an unknown one, perhaps already dangling, is
// never passed on.
void FloatingWindowRegistry::removeWindow(QWidget *window)
{
    if (windows.removeAll(window) > 0)
        disconnect(window, &QObject::destroyed, this, &FloatingWindowRegistry::windowDestroyed);
}

void FloatingWindowRegistry::windowDestroyed(QObject *object)
{
    // The widget part is already gone; compare addresses only.
    windows.removeAll(static_cast<QWidget *>(object));
}

} // namespace UI
} // namespace Oberline
