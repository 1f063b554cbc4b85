/*
 * Implements lights and the state a look keeps for one light, such as its colour, intensity, mute
 * and solo. Setters pass through updateProperty with a change signal and a key, and copies read
 * the source under its lock. A LightState has no name or identifier of its own but asks its light,
 * which may be null. Copying a state into a look of another project also swaps the light for that
 * project's counterpart.
 */
#include "model/slx/Light.h"

#include "base/QtHash.h"
#include "base/Settings.h"
#include "model/base/ObjectMutex.h"
#include "model/slx/Look.h"
#include "model/slx/Project.h"

namespace Hueloom {
namespace Solum {

Light::Light(Brookhold::Resource *resource)
    : SlxAsset(resource)
{
}

Light::Light(const Light &other, Brookhold::Resource *resource)
    : SlxAsset(other, resource)
{
    // The lock is taken here, so clone() needs none; it keeps the four fields from changing
    // halfway through the copy.
    ObjectMutexLocker locker(other.mutex());
    m_isLockedEffective = other.m_isLockedEffective;
    m_isLocked = other.m_isLocked;
    m_isHidden = other.m_isHidden;
    m_groupIdents = other.m_groupIdents;
}

Light::~Light() = default;

Light *Light::clone(Brookhold::Resource *resource) const
{
    return new Light(*this, resource);
}

// A light's keys drop the "is" of its property names.
void Light::setHidden(bool hidden)
{
    updateProperty(m_isHidden, hidden, &Light::isHiddenChanged, QStringLiteral("hidden"));
}

void Light::setLocked(bool locked)
{
    updateProperty(m_isLocked, locked, &Light::isLockedChanged, QStringLiteral("locked"));
}

void Light::setLockedEffective(bool locked)
{
    updateProperty(m_isLockedEffective, locked, &Light::isLockedEffectiveChanged, QStringLiteral("lockedEffective"));
}

void Light::setGroupIdents(const QString &idents)
{
    updateProperty(m_groupIdents, idents, &Light::groupIdentsChanged, QStringLiteral("groupIdents"));
}

LightState::LightState(const LightSP &light, Look *look)
    : m_owningLook(look)
    , m_light(light)
{
}

// The new state belongs to the look passed in; the source's look is used only to find the project
// it comes from.
LightState::LightState(const LightState &other, Look *look)
    : Object(other)
    , m_owningLook(look)
{
    {
        // The inner block ends the lock before the projects are asked for their lights, so the
        // source's mutex is not held during those calls.
        ObjectMutexLocker locker(other.mutex());
        m_light = other.m_light;
        m_isEnabled = other.m_isEnabled;
        m_isMute = other.m_isMute;
        m_isSolo = other.m_isSolo;
        m_color = other.m_color;
        m_intensity = other.m_intensity;
        m_effectiveColor = other.m_effectiveColor;
    }
    // Either project may be null, for a state without a look or a look without a project; the
    // light is then kept as it is.
    Project *from = other.owningLook() ? other.owningLook()->owningProject() : nullptr;
    Project *to = look ? look->owningProject() : nullptr;
    const bool lightIsOwn = to && m_light && (to->lights().contains(m_light) || to->lightGroups().contains(m_light));
    if (from != to && from && to && m_light && !lightIsOwn) {
        // Carried over by position: the light at index i, else the group at i;
        // a light already of the new project (an import matched it) stays.
        int index = from->lights().indexOf(m_light);
        if (index >= 0) {
            // The light at index 2 becomes the new project's light at index 2. If that project has
            // only two lights, value() returns a null pointer, and the groups are not tried.
            m_light = to->lights().value(index);
        } else {
            index = from->lightGroups().indexOf(m_light);
            // A light found in neither list of the old project has no position to carry over, so
            // the state ends up without a light.
            m_light = index >= 0 ? to->lightGroups().value(index) : LightSP();
        }
    }
}

LightState::~LightState() = default;

LightSP LightState::light() const
{
    return lockedProperty(m_light);
}

QVector4D LightState::effectiveColor() const
{
    return lockedProperty(m_effectiveColor);
}

void LightState::setLight(const LightSP &light)
{
    updateProperty(m_light, light, &LightState::lightChanged, QStringLiteral("light"));
}

void LightState::setColor(const QColor &color)
{
    updateProperty(m_color, color, &LightState::colorChanged, QStringLiteral("color"));
}

void LightState::setEffectiveColor(const QVector4D &color)
{
    // Component by component and exactly: qFuzzyCompare would hide small
    // changes of a dimmed light.
    struct SameComponents
    {
        bool operator()(const QVector4D &a, const QVector4D &b) const
        {
            return a.x() == b.x() && a.y() == b.y() && a.z() == b.z() && a.w() == b.w();
        }
    };
    updateProperty<SameComponents>(m_effectiveColor, color, &LightState::effectiveColorChanged,
                                   QStringLiteral("effectiveColor"));
}

void LightState::setIntensity(float intensity)
{
    updateProperty(m_intensity, intensity, &LightState::intensityChanged, QStringLiteral("intensity"));
}

void LightState::setEnabled(bool enabled)
{
    updateProperty(m_isEnabled, enabled, &LightState::enabledChanged, QStringLiteral("enabled"));
}

void LightState::setMute(bool mute)
{
    updateProperty(m_isMute, mute, &LightState::muteChanged, QStringLiteral("mute"));
}

void LightState::setSolo(bool solo)
{
    updateProperty(m_isSolo, solo, &LightState::soloChanged, QStringLiteral("solo"));
}

QString LightState::name() const
{
    // The pointer is fetched once and kept, so the null check and the call see the same light even
    // if setLight() runs in between. The three getters below do the same.
    const LightSP source = light();
    return source ? source->name() : QString();
}

int LightState::identifier() const
{
    const LightSP source = light();
    return source ? source->identifier() : 0;
}

QString LightState::stringIdentifier() const
{
    const LightSP source = light();
    return source ? source->stringIdentifier() : QString();
}

QIcon LightState::thumbnail() const
{
    const LightSP source = light();
    return source ? source->thumbnail() : QIcon();
}

// Lights are compared by pointer, so two separate lights with equal contents make the states
// differ. The effective colour and the owning look are not compared.
bool LightState::operator==(const LightState &other) const
{
    if (this == &other)
        return true;
    // One state's lock at a time, whichever side asks.
    return light().data() == other.light().data() && isEnabled() == other.isEnabled() && isMute() == other.isMute()
           && isSolo() == other.isSolo() && color() == other.color() && intensity() == other.intensity();
}

Oberline::Base::Hash LightState::hash() const
{
    // The light is hashed before this state's lock is taken, so the lock is not held while the
    // light's code runs.
    const LightSP source = light();
    Oberline::Base::Hash result = source ? source->hash() : Oberline::Base::Hash();
    {
        ObjectMutexLocker locker(mutex());
        // m_color and m_intensity are not mixed in; a change to either shows in the hash only
        // through setEffectiveColor().
        result << m_isEnabled << m_isMute << m_isSolo << m_effectiveColor;
    }
    Settings *settings = Settings::InstancePtr();
    // The display colour space is part of the hash, so switching it changes the hash of a state
    // whose fields stayed the same. Without a settings object sRGB is assumed.
    result << std::int32_t(settings ? settings->displayColorSpace() : Colors::sRGB);
    return result;
}

} // namespace Solum
} // namespace Hueloom
