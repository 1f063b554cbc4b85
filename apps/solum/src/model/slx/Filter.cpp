/*
 * Holds a list of shared effects with an enabled flag, and computes lens distortion and a hash
 * from them. One method sums the distortion parameter over the enabled lenses, and the other uses
 * that sum to move a point. The hash takes in each effect's own hash, so disabling a shared effect
 * alters the hash of the filters that list it.
 */
#include "model/slx/Filter.h"

#include "model/base/ObjectMutex.h"
#include "model/slx/EffectValues.h"

namespace Hueloom {
namespace Solum {

Filter::Filter(Brookhold::Resource *resource)
    : Asset(resource)
{
}

Filter::Filter(const Filter &other, Brookhold::Resource *resource)
    : Asset(other, resource)
    , m_isEnabled(other.isEnabled())
    , m_effects(other.effects())
{
}

Filter::~Filter() = default;

Filter *Filter::clone(Brookhold::Resource *resource) const
{
    // The copy constructor's own body takes no lock, so it is taken here and held until the copy
    // is made.
    ObjectMutexLocker locker(mutex());
    return new Filter(*this, resource);
}

void Filter::setEnabled(bool enabled)
{
    updateProperty(m_isEnabled, enabled, &Filter::enabledChanged, QStringLiteral("enabled"));
}

void Filter::setEffects(const QVector<EffectSP> &effects)
{
    updateProperty(m_effects, effects, &Filter::effectsChanged, QStringLiteral("effects"));
}

float Filter::calculateLensFilterDistortion() const
{
    float sum = 0.0f;
    for (const EffectSP &effect : effects()) {
        // The name decides, not the identifier: a renamed lens is no lens.
        if (!effect || !effect->isEnabled() || effect->name() != QLatin1String("Lens"))
            continue;
        const QVector<Oberline::PropertyUI::Property *> parameters = effect->properties();
        for (const Oberline::PropertyUI::Property *parameter : parameters) {
            // A lens whose parameter was never set adds 0, because toFloat() turns the invalid
            // QVariant into 0.
            if (parameter->internalName() == QLatin1String("uLensDistortion"))
                sum += EffectValues::toFloat(effect->Object::property(parameter->internalName()));
        }
    }
    return sum;
}

QVector2D Filter::applyLensDistortionToPoint(const QVector2D &point, const QSize &size) const
{
    const float distortion = calculateLensFilterDistortion();
    const float w = float(size.width());
    const float h = float(size.height());
    // Without an image there is nothing to bend.
    if (distortion == 0.0f || w <= 0.0f || h <= 0.0f)
        return point;
    const QVector2D r(point.x() / w - 0.5f, point.y() / h - 0.5f);
    const float s = r.lengthSquared();
    // The centre and the corners stay put: r is 0 at the centre, and s is 0.5 at a corner, which
    // makes f 1. With distortion 0.2 on a 100 by 100 image, the point (100, 50) has r = (0.5, 0),
    // s = 0.25 and f = 0.95, and moves to (97.5, 50).
    const float f = (s - 0.5f) * distortion + 1.0f;
    return QVector2D((r.x() * f + 0.5f) * w, (r.y() * f + 0.5f) * h);
}

Oberline::Base::Hash Filter::hash() const
{
    Oberline::Base::Hash result = Asset::hash();
    result << isEnabled();
    const QByteArray filterName = name().toUtf8();
    result.appendBytes(filterName.constData(), -1);
    // The effects are gathered in a hash of their own, in list order, and added as one value.
    Oberline::Base::Hash chain;
    for (const EffectSP &effect : effects())
        chain.appendHash(effect->hash());
    result.appendHash(chain);
    return result;
}

} // namespace Solum
} // namespace Hueloom
