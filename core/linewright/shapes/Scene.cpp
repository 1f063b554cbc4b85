/*
 * Paints and describes the page at the root of a scene: a filled rectangle with the child shapes
 * drawn over it. The page bounds give the bounding box whatever the children cover, and layers are
 * children picked out by type.
 */
#include "shapes/Scene.h"

#include "shapes/Style.h"

#include <QPainter>

namespace Oberline {
namespace Linewright {

Scene::Scene()
{
    setStyle(IntrusivePointer<Style>(Style::create(QPen(Qt::NoPen), QBrush(Qt::white, Qt::SolidPattern))));
}

UniquePointer<Scene> Scene::create()
{
    return UniquePointer<Scene>(new Scene);
}

Scene *Scene::clone() const
{
    return static_cast<Scene *>(virtualClone());
}

Shape *Scene::virtualClone() const
{
    return new Scene(*this);
}

void Scene::paint(QPainter &painter)
{
    painter.setPen(pen());
    painter.setBrush(brush());
    // The page goes first, since its fill would cover children painted before it.
    painter.drawRects(&m_bounds, 1);
    CompoundShape::paint(painter);
}

QRectF Scene::boundingBox() const
{
    return m_bounds;
}

QString Scene::typeName() const
{
    return QStringLiteral("Scene");
}

Oberline::Base::Hash Scene::hash() const
{
    Oberline::Base::Hash h = CompoundShape::hash();
    for (double v : {m_bounds.x(), m_bounds.y(), m_bounds.width(), m_bounds.height()}) {
        // Rounds to float, so bounds that differ only below float precision, such as 1024 and
        // 1024.00001, add the same bytes.
        const float f = float(v);
        h.appendBytes(&f, 4);
    }
    return h;
}

QVector<IntrusivePointer<Layer>> Scene::layers() const
{
    QVector<IntrusivePointer<Layer>> result;
    for (const ShapeIP &s : shapes()) {
        // Tests just the entries that shapes() returns and does not descend into them.
        if (Layer *l = dynamic_cast<Layer *>(s.data()))
            result.append(IntrusivePointer<Layer>(l));
    }
    return result;
}

void Scene::addLayer(IntrusivePointer<Layer> layer)
{
    addShape(layer);
}

void Scene::removeLayer(IntrusivePointer<Layer> layer)
{
    removeShape(layer);
}

} // namespace Linewright
} // namespace Oberline
