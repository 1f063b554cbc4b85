/*
 * Holds a look's decision for one part and keeps the material that finally applies in step with
 * it. The look's walk hands an inherited material to takeEffectiveMaterial, which stores either
 * that or the state's own and returns the choice. Changes are made under the object's mutex, while
 * signals go out and replaced references are dropped after it is released. The part's address is
 * mirrored in an atomic key, so every place that writes m_part must also store the key. Copying a
 * state into another project's look translates its references by list position.
 */
#include "model/slx/PartState.h"

#include "base/QtHash.h"
#include "base/Settings.h"
#include "model/base/ObjectMutex.h"
#include "model/slx/Look.h"
#include "model/slx/Project.h"

#include <QMetaMethod>

#include <utility>

namespace Hueloom {
namespace Solum {

namespace {

// Linear search by address; gives -1 when the object is not in the list.
template <typename List, typename Pointer>
int indexIn(const List &list, const Pointer *object)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).data() == object)
            return i;
    }
    return -1;
}

} // namespace

PartState::PartState(const PartSP &part, Look *look)
    : m_owningLook(look)
    , m_part(part)
    , m_partKey(part.data())
{
}

// Members are set directly, so no change signals are emitted. The effective material stays null
// until it is assigned separately.
PartState::PartState(const PartSP &part, Look *look, MaterialSP material, bool mute, bool solo)
    : m_owningLook(look)
    , m_part(part)
    , m_isMute(mute)
    , m_isSolo(solo)
    , m_material(std::move(material))
{
    m_partKey.store(m_part.data(), std::memory_order_release);
}

// The colour watch and its connection are not copied: the new state begins unwatched and starts
// following a colour when it gets a listener of its own.
PartState::PartState(const PartState &other, Look *look)
    : Object(other)
    , m_owningLook(look)
{
    {
        ObjectMutexLocker locker(other.mutex());
        m_part = other.m_part;
        m_isEnabled = other.m_isEnabled;
        m_isMute = other.m_isMute;
        m_isSolo = other.m_isSolo;
        m_material = other.m_material;
        m_effectiveMaterial = other.m_effectiveMaterial;
    }
    Project *from = other.owningLook() ? other.owningLook()->owningProject() : nullptr;
    Project *to = look ? look->owningProject() : nullptr;
    // Within one project, or when either look or project is null, the references are kept exactly
    // as copied.
    if (from != to && from && to) {
        // Carried over by position in the projects' lists; what the old
        // project does not list is left without a counterpart. A reference
        // already into the new project (an import matched it) stays.
        const bool partIsOwn
            = m_part && (indexIn(to->parts(), m_part.data()) >= 0 || indexIn(to->partGroups(), m_part.data()) >= 0);
        if (m_part && !partIsOwn) {
            int index = indexIn(from->parts(), m_part.data());
            if (index >= 0) {
                // Equal positions are taken as counterparts: a part at index 4 of the old list
                // becomes the one at index 4 of the new. If the new list is shorter, value()
                // yields a null pointer.
                m_part = to->parts().value(index);
            } else {
                index = indexIn(from->partGroups(), m_part.data());
                m_part = index >= 0 ? PartSP(to->partGroups().value(index)) : PartSP();
            }
        }
        // A material the old project does not list has indexOf -1, and value(-1) gives null, so
        // the reference is cleared. One already in the new project is left alone.
        const auto carry = [&](MaterialSP &material) {
            if (material && !to->materials().contains(material))
                material = to->materials().value(from->materials().indexOf(material));
        };
        carry(m_material);
        carry(m_effectiveMaterial);
    }
    // Stored last, because the translation above may have replaced m_part and the key has to match
    // its final value.
    m_partKey.store(m_part.data(), std::memory_order_release);
}

PartState::~PartState()
{
    m_effectiveMaterial = MaterialSP();
    m_material = MaterialSP();
    m_part = PartSP();
}

PartSP PartState::part() const
{
    return lockedProperty(m_part);
}

MaterialSP PartState::material() const
{
    return lockedProperty(m_material);
}

// The lock ends on return and the raw pointer adds no reference. Use material() where the object
// has to stay alive.
Material *PartState::materialPtr() const
{
    ObjectMutexLocker locker(mutex());
    return m_material.data();
}

MaterialSP PartState::effectiveMaterial() const
{
    return lockedProperty(m_effectiveMaterial);
}

// Works on its own pointer copy, so the material stays alive while its colour is read. Without an
// effective material the result is an invalid QColor.
QColor PartState::effectiveColor() const
{
    const MaterialSP material = effectiveMaterial();
    return material ? material->effectiveColor() : QColor();
}

void PartState::setPart(const PartSP &part)
{
    // Declared outside the locked block so that the old part is let go after the mutex is
    // released; dropping a last reference can run a destructor.
    PartSP previous;
    {
        ObjectMutexLocker locker(mutex());
        if (m_part == part)
            return;
        previous = std::exchange(m_part, part);
        m_partKey.store(m_part.data(), std::memory_order_release);
    }
    emit partChanged();
    static const QString bare = QStringLiteral("part");
    notifyBarePropertyChanged(bare);
}

void PartState::setEnabled(bool enabled)
{
    updateProperty(m_isEnabled, enabled, &PartState::enabledChanged, QStringLiteral("enabled"));
}

void PartState::setMute(bool mute)
{
    updateProperty(m_isMute, mute, &PartState::muteChanged, QStringLiteral("mute"));
}

void PartState::setSolo(bool solo)
{
    updateProperty(m_isSolo, solo, &PartState::soloChanged, QStringLiteral("solo"));
}

void PartState::setMaterial(MaterialSP material)
{
    static const QString bare = QStringLiteral("material");
    updateProperty(m_material, material, &PartState::materialChanged, bare);
}

void PartState::setEffectiveMaterial(const MaterialSP &material)
{
    MaterialSP previous;
    {
        ObjectMutexLocker locker(mutex());
        if (!assignEffectiveMaterialLocked(material, previous))
            return;
    }
    announceEffectiveMaterial();
}

// With inherited material R and own material B the result is R; with nothing inherited it is B,
// and null if there is no own one either. The own material is read under the same lock that stores
// the result. An unchanged result is still returned, but without signals.
MaterialSP PartState::takeEffectiveMaterial(const MaterialSP &inherited)
{
    MaterialSP taken;
    MaterialSP previous;
    {
        ObjectMutexLocker locker(mutex());
        taken = inherited ? inherited : m_material;
        if (!assignEffectiveMaterialLocked(taken, previous))
            return taken;
    }
    announceEffectiveMaterial();
    return taken;
}

bool PartState::assignEffectiveMaterialLocked(const MaterialSP &material, MaterialSP &previous)
{
    // Compares addresses, so edits inside the same material are not a change here; they reach
    // listeners through the colour connection.
    if (m_effectiveMaterial.data() == material.data())
        return false;
    previous = std::exchange(m_effectiveMaterial, material);
    followEffectiveColorLocked();
    return true;
}

// Both callers get here after their locked block, so slots run without this object's mutex held by
// the call. The colour signal is sent even if the two materials happen to share a colour.
void PartState::announceEffectiveMaterial()
{
    // Emitted here rather than through a connection of every state (a
    // project holds tens of thousands), so that copies report it as well.
    emit effectiveMaterialChanged();
    emit effectiveColorChanged();
}

// Qt calls this on the sender for a new connection. Each further listener passes through here too,
// but following replaces the old connection, so just one to the material exists. That connection
// has the material as sender and does not lead back here.
void PartState::connectNotify(const QMetaMethod &signal)
{
    Object::connectNotify(signal);
    if (signal != QMetaMethod::fromSignal(&PartState::effectiveColorChanged))
        return;
    ObjectMutexLocker locker(mutex());
    m_effectiveColorWatched = true;
    followEffectiveColorLocked();
}

void PartState::followEffectiveColorLocked()
{
    if (!m_effectiveColorWatched)
        return;
    // The former material must be disconnected first, or its colour changes would still be
    // reported as this state's.
    if (m_effectiveColorConnection)
        disconnect(m_effectiveColorConnection);
    m_effectiveColorConnection = m_effectiveMaterial
                                     ? connect(m_effectiveMaterial.data(), &Material::effectiveColorChanged, this,
                                               &PartState::effectiveColorChanged)
                                     : QMetaObject::Connection();
}

// Like the identifier and the thumbnail, read from a held copy of the part pointer; a state
// without a part gives an empty name, 0 and a null icon.
QString PartState::name() const
{
    const PartSP source = part();
    return source ? source->name() : QString();
}

int PartState::identifier() const
{
    const PartSP source = part();
    return source ? source->identifier() : 0;
}

QIcon PartState::thumbnail() const
{
    const PartSP source = part();
    return source ? source->thumbnail() : QIcon();
}

// Part and material are compared by identity, not by content. The effective material is left out,
// as it is derived by the walk.
bool PartState::operator==(const PartState &other) const
{
    if (this == &other)
        return true;
    return partKey() == other.partKey() && isEnabled() == other.isEnabled() && isMute() == other.isMute()
           && isSolo() == other.isSolo() && materialPtr() == other.materialPtr();
}

Oberline::Base::Hash PartState::hash() const
{
    const PartSP source = part();
    Oberline::Base::Hash result = source ? source->hash() : Oberline::Base::Hash();
    result << isEnabled();
    if (const MaterialSP assigned = material())
        result << assigned->hash();
    if (const MaterialSP effective = effectiveMaterial()) {
        result << effective->hash();
    } else {
        // With no effective material the colour from the settings is hashed instead, or white
        // without settings, so changing that colour changes the hash of such states.
        Settings *settings = Settings::InstancePtr();
        result << (settings ? settings->unassignedMaterialColor() : QColor(Qt::white));
    }
    return result;
}

} // namespace Solum
} // namespace Hueloom
