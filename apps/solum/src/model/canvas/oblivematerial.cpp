#include "model/canvas/oblivematerial.h"

#include "model/base/ObjectMutex.h"
#include "model/base/Swatch.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obvariation.h"

namespace Hueloom {
namespace Canvas {

LiveMaterial::LiveMaterial(Document *document)
    : ObjectWithState(document)
    , m_material(new Solum::Material())
{
}

LiveMaterial::LiveMaterial(const LiveMaterial &other, Document *document)
    : ObjectWithState(other, document)
{
    const Solum::MaterialSP source = other.material();
    m_material = source ? new Solum::Material(*source) : new Solum::Material();
}

LiveMaterial::~LiveMaterial() = default;

LiveMaterial *LiveMaterial::clone(Document *document) const
{
    return new LiveMaterial(*this, document);
}

ObjectState *LiveMaterial::createState(Variation *owningVariation)
{
    return new LiveMaterialState(this, owningVariation);
}

void LiveMaterial::addOwner(MultiPartItem *owner)
{
    ObjectMutexLocker locker(mutex());
    if (!owner || m_owners.contains(owner))
        return;
    m_owners.append(owner);
    emit ownersChanged();
    notifyPropertyChanged(QStringLiteral("_owners"));
}

void LiveMaterial::removeOwner(MultiPartItem *owner)
{
    ObjectMutexLocker locker(mutex());
    if (!m_owners.removeAll(owner))
        return;
    emit ownersChanged();
    notifyPropertyChanged(QStringLiteral("_owners"));
}

QList<MultiPartItem *> LiveMaterial::owners() const
{
    ObjectMutexLocker locker(mutex());
    QList<MultiPartItem *> alive;
    for (const QPointer<MultiPartItem> &owner : m_owners) {
        if (owner)
            alive << owner.data();
    }
    return alive;
}

QList<QObject *> LiveMaterial::ownersObj() const
{
    QList<QObject *> objects;
    for (MultiPartItem *owner : owners())
        objects << owner;
    return objects;
}

bool LiveMaterial::isAnyOwnerOnASheet(SheetItem *sheet) const
{
    for (MultiPartItem *owner : owners()) {
        if (owner->owningSheet().data() == sheet)
            return true;
    }
    return false;
}

Solum::MaterialSP LiveMaterial::material() const
{
    ObjectMutexLocker locker(mutex());
    return m_material;
}

void LiveMaterial::setMaterial(Solum::Material *material)
{
    updateProperty(m_material, material, &LiveMaterial::materialContentChanged, QStringLiteral("material"));
}

LiveMaterialState::LiveMaterialState(LiveMaterial *material, Variation *variation)
    : ObjectState(material, variation)
    , m_material(material)
{
}

LiveMaterialState::LiveMaterialState(const LiveMaterialState &other, LiveMaterial *material, Variation *variation)
    : ObjectState(other, material, variation)
    , m_material(material)
{
}

LiveMaterialState::~LiveMaterialState() = default;

ObjectState *LiveMaterialState::clone(ObjectWithState *owningObject, Variation *owningVariation) const
{
    auto *copy = new LiveMaterialState(*this, qobject_cast<LiveMaterial *>(owningObject), owningVariation);
    copy->finalizeClone(*this);
    return copy;
}

bool LiveMaterialState::equals(const ObjectState *other) const
{
    return qobject_cast<const LiveMaterialState *>(other) && ObjectState::equals(other);
}

LiveMaterial *LiveMaterialState::liveMaterial() const
{
    return m_material.data();
}

Solum::MaterialSP LiveMaterialState::effectiveMaterial() const
{
    LiveMaterial *material = liveMaterial();
    return material ? material->material() : Solum::MaterialSP();
}

QString LiveMaterialState::effectiveSwatchName() const
{
    Variation *variation = owningVariation();
    if (!variation)
        return QString();
    const SwatchSP swatch = variation->getEffectiveSwatch(liveMaterial(), 0);
    return swatch ? swatch->name() : QString();
}

QColor LiveMaterialState::effectiveColor() const
{
    const Solum::MaterialSP material = effectiveMaterial();
    const QColor fallback = material ? material->effectiveColor() : QColor();
    Variation *variation = owningVariation();
    return variation ? variation->getEffectiveColor(liveMaterial(), 0, fallback) : fallback;
}

bool LiveMaterialState::isInUse() const
{
    LiveMaterial *material = liveMaterial();
    Variation *variation = owningVariation();
    if (!material || !variation)
        return false;
    for (MultiPartItem *owner : material->owners()) {
        const ObjectPointer<MultiPartItemState> state = variation->getStateFor<MultiPartItemState>(owner, false);
        if (!state)
            continue;
        for (const LiveMaterialStateSP &held : state->materialStates()) {
            if (held.data() == this)
                return true;
        }
    }
    return false;
}

void LiveMaterialState::colorChanged(uint assignmentPoint)
{
    if (assignmentPoint != 0)
        return;
    emit materialChanged();
    notifyPropertyChanged(QStringLiteral("_effectiveColor"));
}

} // namespace Canvas
} // namespace Hueloom
