/*
 * Separates what a light is from how one look shows it. A Light carries the flags that hold for
 * the whole project, while a LightState holds the colour, intensity and mute or solo flags that
 * one look gives that light. The user's choices go in through the setters. Look then reads them
 * and writes the derived values back: the enabled flag in its enabled pass, the effective colour
 * in its colour walk. Derived values are therefore only as fresh as the last such pass.
 */
#pragma once

#include "model/slx/SlxAsset.h"

#include <QColor>
#include <QVector4D>

namespace Hueloom {
namespace Solum {

// A forward declaration is enough, as only pointers to Look are used here. Look.h includes this
// header, so including it back would be circular.
class Look;

// A light source or a light group of a 3D project. A group is a light too:
// the light tree decides which is which.
class Light : public SlxAsset
{
    Q_OBJECT
    Q_PROPERTY(bool isHidden READ isHidden WRITE setHidden NOTIFY isHiddenChanged)
    Q_PROPERTY(bool isLocked READ isLocked WRITE setLocked NOTIFY isLockedChanged)
    Q_PROPERTY(bool isLockedEffective READ isLockedEffective NOTIFY isLockedEffectiveChanged)
    Q_PROPERTY(QString groupIdents READ groupIdents NOTIFY groupIdentsChanged)

public:
    explicit Light(Brookhold::Resource *resource = nullptr);
    Light(const Light &other, Brookhold::Resource *resource = nullptr);
    ~Light() override;

    Light *clone(Brookhold::Resource *resource) const override;

    bool isHidden() const { return m_isHidden; }
    bool isLocked() const { return m_isLocked; }
    bool isLockedEffective() const { return m_isLockedEffective; }
    QString groupIdents() const { return m_groupIdents; }

    void setHidden(bool hidden);
    void setLocked(bool locked);
    // Callable from C++ only: the isLockedEffective property has no WRITE, so scripts and bindings
    // can read the value but not set it.
    void setLockedEffective(bool locked);
    void setGroupIdents(const QString &idents);

signals:
    void isHiddenChanged();
    void isLockedChanged();
    void isLockedEffectiveChanged();
    void groupIdentsChanged();

private:
    bool m_isLockedEffective = false;
    bool m_isLocked = false;
    bool m_isHidden = false;
    QString m_groupIdents;
};

using LightSP = ObjectPointer<Light>;

// What one look decides for one light or light group.
class LightState : public Object
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Solum::LightSP light READ light NOTIFY lightChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QVector4D effectiveColor READ effectiveColor NOTIFY effectiveColorChanged)
    Q_PROPERTY(float intensity READ intensity WRITE setIntensity NOTIFY intensityChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool isMute READ isMute WRITE setMute NOTIFY muteChanged)
    Q_PROPERTY(bool isSolo READ isSolo WRITE setSolo NOTIFY soloChanged)

public:
    LightState(const LightSP &light, Look *look);
    // The look is passed separately because a copied state usually belongs to another look than
    // its source, as when Look copies its state lists.
    LightState(const LightState &other, Look *look);
    ~LightState() override;

    Look *owningLook() const { return m_owningLook; }
    LightSP light() const;
    QColor color() const { return m_color; }
    QVector4D effectiveColor() const;
    float intensity() const { return m_intensity; }
    bool isEnabled() const { return m_isEnabled; }
    bool isMute() const { return m_isMute; }
    bool isSolo() const { return m_isSolo; }

    void setLight(const LightSP &light);
    void setColor(const QColor &color);
    // Set by the look's colour walk only.
    void setEffectiveColor(const QVector4D &color);
    void setIntensity(float intensity);
    // For single lights Look::updateEnabledState overwrites this flag from mute and solo; for
    // light groups it leaves the flag alone.
    void setEnabled(bool enabled);
    void setMute(bool mute);
    void setSolo(bool solo);

    // The light's own name, identifiers and picture.
    QString name() const override;
    int identifier() const;
    QString stringIdentifier() const;
    QIcon thumbnail() const override;

    // Compares contents, which lets Look compare two lists of separate state objects entry by
    // entry.
    bool operator==(const LightState &other) const;
    bool operator!=(const LightState &other) const { return !(*this == other); }
    Oberline::Base::Hash hash() const override;

signals:
    void lightChanged();
    void colorChanged();
    void effectiveColorChanged();
    void intensityChanged();
    void enabledChanged();
    void muteChanged();
    void soloChanged();

private:
    // A bare back pointer: the state neither owns its look nor keeps it alive.
    Look *m_owningLook = nullptr;
    LightSP m_light;
    bool m_isEnabled = true;
    bool m_isMute = false;
    bool m_isSolo = false;
    // White at intensity 1 is neutral: the colour walk multiplies by it, so an untouched state
    // passes on what its group hands down.
    QColor m_color = Qt::white;
    float m_intensity = 1.0f;
    // All zero until the first colour walk; the walk then sets w to 1.
    QVector4D m_effectiveColor{0.0f, 0.0f, 0.0f, 0.0f};
};

using LightStateSP = ObjectPointer<LightState>;

} // namespace Solum
} // namespace Hueloom

// Must stand outside the namespaces and use full names, since the macro specialises a Qt template
// at global scope.
Q_DECLARE_METATYPE(Hueloom::Solum::LightSP)
Q_DECLARE_METATYPE(Hueloom::Solum::LightStateSP)
