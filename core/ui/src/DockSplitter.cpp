#include "DockSplitter.h"

#include <QEvent>

namespace Oberline {
namespace UI {

DockSplitter::DockSplitter(Qt::Orientation orientation)
    : QSplitter(orientation, nullptr)
{
}

DockSplitter::~DockSplitter() = default;

void DockSplitter::updateDocks()
{
    // A window's root splitter stays even when empty.
    if (count() == 0 && parentWidget() && parentWidget() != window()) {
        hide();
        setParent(nullptr);
        close();
        deleteLater();
    }
}

void DockSplitter::expand(int index)
{
    if (index == -1) {
        setSizes(savedSizes);
        savedSizes.clear();
        return;
    }
    savedSizes = sizes();
    QList<int> expanded;
    for (int i = 0; i < count(); ++i)
        expanded << (i == index ? 100 : 0);
    setSizes(expanded);
}

QList<int> DockSplitter::realSizes() const
{
    return savedSizes.isEmpty() ? sizes() : savedSizes;
}

bool DockSplitter::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::ChildRemoved)
        updateDocks();
    return QWidget::event(event);
}

} // namespace UI
} // namespace Oberline
