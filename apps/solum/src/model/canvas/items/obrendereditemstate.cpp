#include "model/canvas/items/obrendereditemstate.h"

namespace Hueloom {
namespace Canvas {

RenderedItemState::RenderedItemState(RenderedItem *item, Variation *variation)
    : BaseItemState(item, variation)
    , m_owningItem(item)
{
    makeConnections();
}

RenderedItemState::RenderedItemState(const RenderedItemState &other, RenderedItem *item, Variation *variation)
    : BaseItemState(other, item, variation)
    , m_owningItem(item)
{
    makeConnections();
}

RenderedItemState::~RenderedItemState() = default;

void RenderedItemState::makeConnections()
{
    if (RenderedItem *item = m_owningItem.data())
        connect(item, &RenderedItem::sizeChanged, this, &RenderedItemState::sizeChanged, Qt::DirectConnection);
}

ObjectState *RenderedItemState::clone(ObjectWithState *, Variation *) const
{
    return nullptr;
}

RenderedItem *RenderedItemState::owningItem() const
{
    return m_owningItem.data();
}

QSizeF RenderedItemState::size() const
{
    RenderedItem *item = owningItem();
    return item ? item->size() : QSizeF(-1.0, -1.0);
}

void RenderedItemState::setSize(const QSizeF &size)
{
    if (RenderedItem *item = owningItem())
        item->setSize(size);
}

QRectF RenderedItemState::localBoundingBox()
{
    const QSizeF current = size();
    return QRectF(0.0, 0.0, double(float(current.width())), double(float(current.height())));
}

} // namespace Canvas
} // namespace Hueloom
