#pragma once

#include "model/slx/Material.h"
#include "model/slx/Part.h"

#include <QColor>

#include <atomic>

namespace Hueloom {
namespace Solum {

class Look;

// What one look decides for one part or part group: its material, the
// material that applies after collapsed groups, and mute and solo.
class PartState : public Object
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Solum::PartSP part READ part WRITE setPart NOTIFY partChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool isMute READ isMute WRITE setMute NOTIFY muteChanged)
    Q_PROPERTY(bool isSolo READ isSolo WRITE setSolo NOTIFY soloChanged)
    Q_PROPERTY(Hueloom::Solum::MaterialSP material READ material WRITE setMaterial NOTIFY materialChanged)
    Q_PROPERTY(Hueloom::Solum::Material *materialPtr READ materialPtr NOTIFY materialChanged)
    Q_PROPERTY(Hueloom::Solum::MaterialSP effectiveMaterial READ effectiveMaterial NOTIFY effectiveMaterialChanged)
    Q_PROPERTY(QColor effectiveColor READ effectiveColor NOTIFY effectiveColorChanged)
    Q_PROPERTY(Hueloom::Solum::Look *owningLook READ owningLook CONSTANT)

public:
    PartState(const PartSP &part, Look *look);
    // A state with its settings given before anyone can listen to it, as a
    // reader makes them.
    PartState(const PartSP &part, Look *look, MaterialSP material, bool mute, bool solo);
    PartState(const PartState &other, Look *look);
    ~PartState() override;

    Look *owningLook() const { return m_owningLook; }
    PartSP part() const;
    // The part's address without the lock or a reference: for comparing and
    // looking states up, many thousand times in a row.
    const Part *partKey() const { return m_partKey.load(std::memory_order_acquire); }
    bool isEnabled() const { return m_isEnabled; }
    bool isMute() const { return m_isMute; }
    bool isSolo() const { return m_isSolo; }
    MaterialSP material() const;
    Material *materialPtr() const;
    MaterialSP effectiveMaterial() const;
    QColor effectiveColor() const;

    void setPart(const PartSP &part);
    void setEnabled(bool enabled);
    void setMute(bool mute);
    void setSolo(bool solo);
    void setMaterial(MaterialSP material);
    // Kept by the look's material walk; no key is notified.
    void setEffectiveMaterial(const MaterialSP &material);
    // The walk's step: `inherited` becomes the effective material, or the
    // state's own one when nothing is inherited. Returns the one taken.
    MaterialSP takeEffectiveMaterial(const MaterialSP &inherited);

    // The part's own name, identifier and picture.
    QString name() const override;
    int identifier() const;
    QIcon thumbnail() const override;

    bool operator==(const PartState &other) const;
    bool operator!=(const PartState &other) const { return !(*this == other); }
    Oberline::Base::Hash hash() const override;

signals:
    void partChanged();
    void enabledChanged();
    void muteChanged();
    void soloChanged();
    void materialChanged();
    void effectiveMaterialChanged();
    void effectiveColorChanged();

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    // Follows the effective material's colour once someone listens to ours:
    // a project holds tens of thousands of states and few are watched.
    // The caller holds this object's mutex.
    void followEffectiveColorLocked();
    // Stores `material` as the effective one; false when it already was.
    // The caller holds this object's mutex and lets `previous` go after it.
    bool assignEffectiveMaterialLocked(const MaterialSP &material, MaterialSP &previous);
    void announceEffectiveMaterial();

    Look *m_owningLook = nullptr;
    PartSP m_part;
    // m_part's address, written under the lock with it.
    std::atomic<const Part *> m_partKey{nullptr};
    bool m_isEnabled = true;
    bool m_isMute = false;
    bool m_isSolo = false;
    MaterialSP m_material;
    MaterialSP m_effectiveMaterial;
    bool m_effectiveColorWatched = false;
    QMetaObject::Connection m_effectiveColorConnection;
};

using PartStateSP = ObjectPointer<PartState>;

} // namespace Solum
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Solum::PartStateSP)
