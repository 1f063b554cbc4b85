#pragma once

#include "shapes/CompoundShape.h"
#include "shapes/Layer.h"

namespace Oberline {
namespace Linewright {

// The root of a scene: page bounds and a background.
class Scene : public CompoundShape
{
public:
    static UniquePointer<Scene> create();
    // A new copy whose first reference the caller takes.
    Scene *clone() const;

    void paint(QPainter &painter) override;
    QRectF boundingBox() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;

    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF &bounds) { m_bounds = bounds; }
    QVector<IntrusivePointer<Layer>> layers() const;
    void addLayer(IntrusivePointer<Layer> layer);
    void removeLayer(IntrusivePointer<Layer> layer);

protected:
    Scene();
    Scene(const Scene &other) = default;
    Shape *virtualClone() const override;

private:
    QRectF m_bounds = QRectF(0, 0, 1024, 1024);
};

} // namespace Linewright
} // namespace Oberline
