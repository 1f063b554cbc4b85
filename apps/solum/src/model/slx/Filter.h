#pragma once

#include "model/base/Asset.h"
#include "model/slx/Effect.h"

#include <QSize>
#include <QVector2D>
#include <QVector>

namespace Hueloom {
namespace Solum {

// The chain of post effects a look applies after rendering, run in list
// order. The effects are shared with the filter's copies.
class Filter : public Asset
{
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::EffectSP> effects READ effects WRITE setEffects NOTIFY effectsChanged)

public:
    explicit Filter(Brookhold::Resource *resource = nullptr);
    Filter(const Filter &other, Brookhold::Resource *resource = nullptr);
    ~Filter() override;

    Filter *clone(Brookhold::Resource *resource) const override;

    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled);
    const QVector<EffectSP> &effects() const { return m_effects; }
    void setEffects(const QVector<EffectSP> &effects);

    // The summed distortion of the enabled "Lens" effects, and where a point
    // of the distorted image shows the undistorted render.
    float calculateLensFilterDistortion() const;
    QVector2D applyLensDistortionToPoint(const QVector2D &point, const QSize &size) const;

    Oberline::Base::Hash hash() const override;

signals:
    void enabledChanged();
    void effectsChanged();

private:
    bool m_isEnabled = true;
    QVector<EffectSP> m_effects;
};

using FilterSP = ObjectPointer<Filter>;

} // namespace Solum
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Solum::FilterSP)
