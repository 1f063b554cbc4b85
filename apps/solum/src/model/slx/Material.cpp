#include "model/slx/Material.h"

#include "model/base/ObjectMutex.h"

namespace Hueloom {
namespace Solum {

Material::Material() = default;

Material::Material(const Material &other)
    : Object(other)
    , m_color(other.color())
{
}

Material::~Material() = default;

QColor Material::color() const
{
    ObjectMutexLocker locker(mutex());
    return m_color;
}

void Material::setColor(const QColor &color)
{
    updateProperty(m_color, color, &Material::colorChanged, QStringLiteral("color"));
}

QColor Material::effectiveColor() const
{
    return color();
}

} // namespace Solum
} // namespace Hueloom
