#pragma once

#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obrendereditem.h"

#include <QSizeF>

namespace Hueloom {
namespace Canvas {

// The per-variation half of a rendered item. It keeps no size of its own:
// the size is the item's, shared by every variation.
class RenderedItemState : public BaseItemState
{
    Q_OBJECT
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(float width READ width WRITE setWidth NOTIFY sizeChanged)
    Q_PROPERTY(float height READ height WRITE setHeight NOTIFY sizeChanged)

public:
    RenderedItemState(RenderedItem *item, Variation *variation);
    RenderedItemState(const RenderedItemState &other, RenderedItem *item, Variation *variation);
    ~RenderedItemState() override;

    ObjectState *clone(ObjectWithState *owningObject, Variation *owningVariation) const override;
    RenderedItem *owningItem() const override;
    QRectF localBoundingBox() override;

    virtual QSizeF size() const;
    virtual void setSize(const QSizeF &size);
    void setSize(float width, float height) { setSize(QSizeF(width, height)); }
    float width() const { return float(size().width()); }
    float height() const { return float(size().height()); }
    void setWidth(float width) { setSize(QSizeF(width, height())); }
    void setHeight(float height) { setSize(QSizeF(width(), height)); }

signals:
    void sizeChanged();

private:
    void makeConnections();

    QPointer<RenderedItem> m_owningItem;
};

} // namespace Canvas
} // namespace Hueloom
