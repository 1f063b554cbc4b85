#pragma once

#include "model/canvas/items/obbaseitem.h"

#include <QSizeF>

namespace Hueloom {
namespace Canvas {

// The base of items drawn as one textured rectangle; its size is shared by
// all variations.
class RenderedItem : public BaseItem
{
    Q_OBJECT
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(float width READ width WRITE setWidth NOTIFY sizeChanged)
    Q_PROPERTY(float height READ height WRITE setHeight NOTIFY sizeChanged)

public:
    enum ColorAssignmentPoint
    {
        TintColor = 0,
        FontColor = 1,
        BorderColor = 2,
        BackColor = 3
    };
    Q_ENUM(ColorAssignmentPoint)

    RenderedItem(const Brookhold::ResourceFilter &filter, Document *document);
    RenderedItem(const RenderedItem &other, Document *document);
    ~RenderedItem() override;

    ObjectState *createState(Variation *owningVariation) override;

    QSizeF size() const;
    float width() const;
    float height() const;
    void setSize(const QSizeF &size);
    void setSize(float width, float height) { setSize(QSizeF(width, height)); }
    void setWidth(float width);
    void setHeight(float height);

signals:
    void sizeChanged();

private:
    void registerDependentProperties();

    QSizeF m_size{-1.0, -1.0};
};

} // namespace Canvas
} // namespace Hueloom
