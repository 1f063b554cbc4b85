/*
 * Gives a material held by multi-part items one working copy per variation. An edit to the
 * material, its texture setup or its decal setup arrives as materialContentChanged, and each state
 * answers by cloning the material again and putting its own texture, decal and colour on the
 * clone. Texture and decal choices live in two variants whose change signals refresh just the
 * matching setup, while colour and swatch name come from the variation at assignment point 0. The
 * connections are direct, so a refresh runs inside the call that caused it, and a state's mutex
 * must allow re-entry by the same thread.
 */
#include "model/canvas/oblivematerial.h"

#include "base/Settings.h"
#include "model/base/ObjectMutex.h"
#include "model/base/Swatch.h"
#include "model/base/Texture.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obreadwritecontext.h"
#include "model/canvas/obvariation.h"
#include "model/slx/TextureSetup.h"

namespace Hueloom {
namespace Canvas {

LiveMaterial::LiveMaterial(Document *document)
    : ObjectWithState(document)
    , m_material(new Solum::Material())
{
    addDependentProperties(QStringLiteral("material"), {QStringLiteral("materialPtr")});
    connectMaterial(m_material.data(), true);
}

// Copies the two sources but not the owners: the copy starts with an empty owner list, and items
// have to register through addOwner. The material is cloned, so editing one live material leaves
// the other alone. When the other one holds no material, a fresh one takes its place.
LiveMaterial::LiveMaterial(const LiveMaterial &other, Document *document)
    : ObjectWithState(other, document)
    , m_textureSource(other.textureSource())
    , m_decalSource(other.decalSource())
{
    addDependentProperties(QStringLiteral("material"), {QStringLiteral("materialPtr")});
    const Solum::MaterialSP source = other.material();
    m_material = source ? source->clone(nullptr) : new Solum::Material();
    connectMaterial(m_material.data(), true);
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

// Null and already registered owners are ignored, so ownersChanged is emitted only when the list
// really grows.
void LiveMaterial::addOwner(MultiPartItem *owner)
{
    ObjectMutexLocker locker(mutex());
    if (!owner || m_owners.contains(owner))
        return;
    m_owners.append(owner);
    emit ownersChanged();
    notifyPropertyChanged(QStringLiteral("_owners"));
}

// removeAll returns the number of entries it dropped; zero means the item was not an owner, and
// nobody is notified.
void LiveMaterial::removeOwner(MultiPartItem *owner)
{
    ObjectMutexLocker locker(mutex());
    if (!m_owners.removeAll(owner))
        return;
    emit ownersChanged();
    notifyPropertyChanged(QStringLiteral("_owners"));
}

// Builds a new list of the owners that still exist. Entries whose item was destroyed stay in
// m_owners as null pointers and are skipped here, so callers need no null check. The lock is
// released on return, which lets callers walk the result without holding it.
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
    return lockedProperty(m_material);
}

// Joins or cuts the change signals of the material and its two setups. The setups are objects of
// their own, so listening to the material alone would miss an edit made directly on one of them. A
// null material is accepted and does nothing, which lets setMaterial pass either side unchecked.
void LiveMaterial::connectMaterial(Solum::Material *material, bool on)
{
    if (!material)
        return;
    // objectChanged is overloaded, so the variant taking a property name has to be picked
    // explicitly for the pointer-based connect. The receiver is itself a signal without arguments,
    // and the name is dropped.
    const auto changed = qOverload<const QString &>(&Object::objectChanged);
    QList<Object *> sources{material};
    if (material->textureSetup())
        sources << material->textureSetup().data();
    if (material->decalSetup())
        sources << material->decalSetup().data();
    for (Object *source : sources) {
        if (on)
            connect(source, changed, this, &LiveMaterial::materialContentChanged, Qt::DirectConnection);
        else
            disconnect(source, changed, this, &LiveMaterial::materialContentChanged);
    }
}

void LiveMaterial::setMaterial(Solum::Material *material)
{
    ObjectMutexLocker locker(mutex());
    if (m_material.data() == material)
        return;
    // The old material must be disconnected before the assignment, as m_material may hold the last
    // reference to it. Otherwise a material kept alive elsewhere would go on triggering rebuilds
    // here.
    connectMaterial(m_material.data(), false);
    m_material = material;
    connectMaterial(material, true);
    emit materialChanged();
    notifyPropertyChanged(QStringLiteral("_material"));
    // The states listen to this signal and not to materialChanged, so without it they would keep
    // clones of the previous material.
    emit materialContentChanged();
}

Brookhold::ResourceHandle LiveMaterial::textureSource() const
{
    return lockedProperty(m_textureSource);
}

Brookhold::ResourceHandle LiveMaterial::decalSource() const
{
    return lockedProperty(m_decalSource);
}

void LiveMaterial::setTextureSource(const Brookhold::ResourceHandle &handle)
{
    updateHandleProperty(m_textureSource, handle, &LiveMaterial::textureSourceChanged, QStringLiteral("textureSource"));
}

void LiveMaterial::setDecalSource(const Brookhold::ResourceHandle &handle)
{
    updateHandleProperty(m_decalSource, handle, &LiveMaterial::decalSourceChanged, QStringLiteral("decalSource"));
}

LiveMaterialState::LiveMaterialState(LiveMaterial *material, Variation *variation)
    : ObjectState(material, variation)
    , m_material(material)
    , m_textureVariant(new Brookhold::Variant(Brookhold::ResourceFilter(Brookhold::ResourceType_Image, true), -1))
    , m_decalVariant(new Brookhold::Variant(Brookhold::ResourceFilter(Brookhold::ResourceType_Image, true), -1))
{
    setUp();
}

// Copies the variants by value, so a choice made in the copy does not alter the original. The
// material passed in may differ from the one the other state belongs to.
LiveMaterialState::LiveMaterialState(const LiveMaterialState &other, LiveMaterial *material, Variation *variation)
    : ObjectState(other, material, variation)
    , m_material(material)
    , m_textureVariant(new Brookhold::Variant(*other.m_textureVariant))
    , m_decalVariant(new Brookhold::Variant(*other.m_decalVariant))
{
    LiveMaterial *otherMaterial = other.liveMaterial();
    // When the copy belongs to another live material, references to the old material's embedded
    // source are redirected to the new one's. A copy for the same material keeps its handles, and
    // an empty identifier means there is nothing to redirect. This runs before setUp, so the first
    // effective material is already built from the redirected variants.
    if (material && otherMaterial && otherMaterial != material
        && !otherMaterial->embeddedSource().stringIdentifier().isEmpty())
        replaceResource(otherMaterial->embeddedSource(), material->embeddedSource());
    setUp();
}

void LiveMaterialState::setUp()
{
    addDependentProperties(QStringLiteral("effectiveMaterial"), {QStringLiteral("effectiveMaterialPtr")});
    addDependentProperties(QStringLiteral("textureHandle"),
                           {QStringLiteral("textureIndex"), QStringLiteral("textureCount")});
    addDependentProperties(QStringLiteral("decalHandle"), {QStringLiteral("decalIndex"), QStringLiteral("decalCount")});
    // The first build comes before the variant connections below. Variant changes made during it
    // therefore cause no extra refresh through variantChanged; onMaterialChanged calls both update
    // methods itself.
    onMaterialChanged();
    if (Settings::InstancePtr())
        connect(Settings::InstancePtr(), &Settings::unassignedMaterialColorChanged, this,
                &LiveMaterialState::onUnassignedMaterialColorChanged, Qt::DirectConnection);
    if (LiveMaterial *material = liveMaterial()) {
        connect(material, &LiveMaterial::materialContentChanged, this, &LiveMaterialState::onMaterialChanged,
                Qt::DirectConnection);
        connect(material, &LiveMaterial::textureSourceChanged, this, &LiveMaterialState::onTextureSourceChanged,
                Qt::DirectConnection);
        connect(material, &LiveMaterial::decalSourceChanged, this, &LiveMaterialState::onDecalSourceChanged,
                Qt::DirectConnection);
    }
    connect(m_textureVariant.data(), &Brookhold::Variant::variantChanged, this,
            &LiveMaterialState::updateEffectiveTexture, Qt::DirectConnection);
    connect(m_decalVariant.data(), &Brookhold::Variant::variantChanged, this, &LiveMaterialState::updateEffectiveDecal,
            Qt::DirectConnection);
}

LiveMaterialState::~LiveMaterialState() = default;

ObjectState *LiveMaterialState::clone(ObjectWithState *owningObject, Variation *owningVariation) const
{
    // The cast gives null when the owning object is not a live material; the constructor accepts
    // that and leaves the state without a material.
    auto *copy = new LiveMaterialState(*this, qobject_cast<LiveMaterial *>(owningObject), owningVariation);
    copy->finalizeClone(*this);
    return copy;
}

// Two states are equal when they belong to the same live material and their variants compare
// equal. The effective material, colour and swatch name are left out because they are derived.
// States of two different live materials are unequal even when their variants match.
bool LiveMaterialState::equals(const ObjectState *other) const
{
    const auto *state = qobject_cast<const LiveMaterialState *>(other);
    if (!state)
        return false;
    ObjectMutexLocker locker(mutex());
    return state->liveMaterial() == liveMaterial() && *state->m_textureVariant == *m_textureVariant
           && *state->m_decalVariant == *m_decalVariant;
}

// Restores only the two variant selections, under the same keys that write uses. The rest of the
// state is derived from the live material and the variation.
void LiveMaterialState::read(const ReadWriteContext &context, const QJsonObject &json)
{
    context.readSelectedVariant(*m_textureVariant, QStringLiteral("texture"), json);
    context.readSelectedVariant(*m_decalVariant, QStringLiteral("decal"), json);
}

void LiveMaterialState::write(const ReadWriteContext &context, QJsonObject &json)
{
    context.writeSelectedVariant(*m_textureVariant, QStringLiteral("texture"), json);
    context.writeSelectedVariant(*m_decalVariant, QStringLiteral("decal"), json);
}

void LiveMaterialState::collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle,
                                                            QList<Object *> &objects)
{
    ObjectMutexLocker locker(mutex());
    // A state whose texture and decal both use the handle is still listed once, and so is one that
    // an earlier call already added.
    if ((m_textureVariant->isUsingResourceHandle(handle) || m_decalVariant->isUsingResourceHandle(handle))
        && !objects.contains(this))
        objects << this;
}

void LiveMaterialState::collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles)
{
    ObjectMutexLocker locker(mutex());
    m_textureVariant->collectResourcesUsedByObject(handles);
    m_decalVariant->collectResourcesUsedByObject(handles);
}

// Pairs each variant with this state as its owner. With onlyBroken set, intact variants are left
// out, so the call may add nothing.
void LiveMaterialState::collectVariants(QList<Brookhold::VariantOwnership> &variants, bool onlyBroken)
{
    for (Brookhold::Variant *variant : {m_textureVariant.data(), m_decalVariant.data()}) {
        if (!onlyBroken || variant->isBroken())
            variants.append(Brookhold::VariantOwnership{this, variant});
    }
}

void LiveMaterialState::replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                                        const Brookhold::ResourceHandle &newResourceHandle)
{
    ObjectMutexLocker locker(mutex());
    m_textureVariant->replaceResource(oldResourceHandle, newResourceHandle);
    m_decalVariant->replaceResource(oldResourceHandle, newResourceHandle);
}

Brookhold::ResourceHandle LiveMaterialState::textureHandle() const
{
    ObjectMutexLocker locker(mutex());
    return m_textureVariant->variant(false);
}

int LiveMaterialState::textureIndex() const
{
    ObjectMutexLocker locker(mutex());
    return m_textureVariant->effectiveVariantIndex();
}

int LiveMaterialState::textureCount() const
{
    ObjectMutexLocker locker(mutex());
    return m_textureVariant->variantCount();
}

// Rebuilds the effective material from scratch. Without an owning variation it returns early and
// leaves the previous one in place. When the live material is gone or holds no material, the
// effective material becomes null, and listeners are still told.
void LiveMaterialState::onMaterialChanged()
{
    ObjectMutexLocker locker(mutex());
    Variation *variation = owningVariation();
    if (!variation)
        return;
    // The old clone may be kept alive by someone who fetched it through effectiveMaterial, so its
    // redraw requests have to be cut off before it is replaced.
    if (m_effectiveMaterial) {
        disconnect(m_effectiveMaterial->textureSetup().data(), &Solum::TextureSetup::needsRedraw, this,
                   &LiveMaterialState::materialChanged);
        disconnect(m_effectiveMaterial->decalSetup().data(), &Solum::TextureSetup::needsRedraw, this,
                   &LiveMaterialState::materialChanged);
    }
    LiveMaterial *live = liveMaterial();
    const Solum::MaterialSP source = live ? live->material() : Solum::MaterialSP();
    // Each state works on its own clone, because the texture, colour and animation set below
    // differ between variations and must not reach the shared material.
    m_effectiveMaterial = source ? Solum::MaterialSP(source->clone(nullptr)) : Solum::MaterialSP();
    if (live) {
        m_textureVariant->setBrookhold(live->textureSource());
        m_decalVariant->setBrookhold(live->decalSource());
    }
    if (m_effectiveMaterial) {
        const Solum::TextureSetupSP texture = m_effectiveMaterial->textureSetup();
        const Solum::TextureSetupSP decal = m_effectiveMaterial->decalSetup();
        // Animated textures run in the working variation only.
        SheetItem *sheet = variation->owningSheet();
        const bool working = sheet && sheet->workingVariation() == variation;
        // One animated setup is enough to stop both. With an animated texture and a still decal in
        // a variation other than the working one, both get setAnimate(false).
        if (!working && ((texture && texture->animate()) || (decal && decal->animate()))) {
            if (texture)
                texture->setAnimate(false);
            if (decal)
                decal->setAnimate(false);
        }
        // The fresh clone carries the texture and decal of the shared material, so this
        // variation's choices are applied again even if the variants did not change.
        updateEffectiveTexture();
        updateEffectiveDecal();
        // Connected only after the setups are filled in, so redraw requests raised by the steps
        // above do not come out as extra materialChanged signals.
        if (texture)
            connect(texture.data(), &Solum::TextureSetup::needsRedraw, this, &LiveMaterialState::materialChanged,
                    Qt::DirectConnection);
        if (decal)
            connect(decal.data(), &Solum::TextureSetup::needsRedraw, this, &LiveMaterialState::materialChanged,
                    Qt::DirectConnection);
        // No announcement here, since materialChanged is emitted once below for the whole rebuild.
        updateColorAndName(false);
    }
    emit materialChanged();
    notifyPropertyChanged(QStringLiteral("_effectiveMaterial"));
}

void LiveMaterialState::onTextureSourceChanged()
{
    LiveMaterial *live = liveMaterial();
    if (!live)
        return;
    const Brookhold::ResourceHandle source = live->textureSource();
    // Without a source there is nothing left to choose from, so the selected variant is cleared
    // before the variant gets the empty source.
    if (source.stringIdentifier().isEmpty())
        m_textureVariant->setVariant(Brookhold::ResourceHandle());
    m_textureVariant->setBrookhold(source);
}

void LiveMaterialState::onDecalSourceChanged()
{
    LiveMaterial *live = liveMaterial();
    if (!live)
        return;
    const Brookhold::ResourceHandle source = live->decalSource();
    if (source.stringIdentifier().isEmpty())
        m_decalVariant->setVariant(Brookhold::ResourceHandle());
    m_decalVariant->setBrookhold(source);
}

namespace {

// Resolves the variant's current choice to a texture. The result is null when no resource is
// chosen or its final asset is not a Texture, and callers pass that null on to the setup.
TextureSP chosenTexture(Brookhold::Variant &variant)
{
    const Brookhold::ResourceSP resource = variant.variant(false).resource();
    return resource ? TextureSP(qobject_cast<Texture *>(resource->finalAsset().data())) : TextureSP();
}

} // namespace

void LiveMaterialState::updateEffectiveTexture()
{
    {
        // The inner block drops this method's lock before the signals below. They are emitted even
        // without an effective material, because the handle, index and count are read from the
        // variant.
        ObjectMutexLocker locker(mutex());
        if (m_effectiveMaterial && m_effectiveMaterial->textureSetup())
            m_effectiveMaterial->textureSetup()->setTexture(chosenTexture(*m_textureVariant));
    }
    emit textureChanged();
    notifyPropertyChanged(QStringLiteral("_textureHandle"));
}

void LiveMaterialState::updateEffectiveDecal()
{
    {
        ObjectMutexLocker locker(mutex());
        if (m_effectiveMaterial && m_effectiveMaterial->decalSetup())
            m_effectiveMaterial->decalSetup()->setTexture(chosenTexture(*m_decalVariant));
    }
    emit decalChanged();
    notifyPropertyChanged(QStringLiteral("_decalHandle"));
}

// The name of the resource that owns the swatch wins over the swatch's own name. A missing swatch
// gives a translated placeholder, so the result can be shown as it is.
QString LiveMaterialState::getNameForSwatch(Swatch *swatch)
{
    if (!swatch)
        return tr("[no swatch]");
    ObjectMutexLocker locker(swatch->mutex());
    if (Brookhold::Resource *resource = swatch->owningResource())
        return resource->name();
    return swatch->name();
}

// Takes colour and swatch name from the variation and signals only what differs. Switching to a
// swatch of the same colour but another name emits effectiveSwatchNameChanged alone, plus one
// materialChanged if announce is set. Both values are stored before the first signal, so a
// listener never sees the new colour with the old name.
void LiveMaterialState::updateColorAndName(bool announce)
{
    ObjectMutexLocker locker(mutex());
    Variation *variation = owningVariation();
    if (!m_effectiveMaterial || !variation)
        return;
    const QColor color = variation->getEffectiveColor(liveMaterial(), 0, QColor());
    bool colorChanged = false;
    if (color != m_effectiveMaterial->color()) {
        m_effectiveMaterial->setColor(color);
        colorChanged = true;
    }
    const SwatchSP swatch = variation->getEffectiveSwatch(liveMaterial(), 0);
    const QString name = getNameForSwatch(swatch.data());
    const bool nameChanged = name != m_effectiveSwatchName;
    if (nameChanged)
        m_effectiveSwatchName = name;
    if (colorChanged) {
        notifyPropertyChanged(QStringLiteral("_effectiveColor"));
        emit effectiveColorChanged();
    }
    if (nameChanged) {
        notifyPropertyChanged(QStringLiteral("_effectiveSwatchName"));
        emit effectiveSwatchNameChanged();
    }
    if (announce && (colorChanged || nameChanged))
        emit materialChanged();
}

// The settings colour shows only where effectiveColor falls back to it. A state with a valid
// colour of its own is unaffected and stays silent.
void LiveMaterialState::onUnassignedMaterialColorChanged()
{
    const Solum::MaterialSP material = effectiveMaterial();
    if (material && material->color().isValid())
        return;
    emit effectiveColorChanged();
    emit materialChanged();
}

LiveMaterial *LiveMaterialState::liveMaterial() const
{
    return m_material.data();
}

Solum::MaterialSP LiveMaterialState::effectiveMaterial() const
{
    return lockedProperty(m_effectiveMaterial);
}

QString LiveMaterialState::effectiveSwatchName() const
{
    return lockedProperty(m_effectiveSwatchName);
}

// A missing effective material and an invalid colour are treated alike: both give the colour for
// unassigned materials from the settings, or an invalid QColor when no settings exist.
QColor LiveMaterialState::effectiveColor() const
{
    ObjectMutexLocker locker(mutex());
    if (m_effectiveMaterial && m_effectiveMaterial->color().isValid())
        return m_effectiveMaterial->color();
    return Settings::InstancePtr() ? Settings::Instance().unassignedMaterialColor() : QColor();
}

bool LiveMaterialState::isInUse() const
{
    LiveMaterial *material = liveMaterial();
    Variation *variation = owningVariation();
    if (!material || !variation)
        return false;
    for (MultiPartItem *owner : material->owners()) {
        // An owner without a state in this variation is skipped.
        const ObjectPointer<MultiPartItemState> state = variation->getStateFor<MultiPartItemState>(owner, false);
        if (!state)
            continue;
        for (const LiveMaterialStateSP &held : state->materialStates()) {
            // Compared by identity: an equal state held by another part does not count.
            if (held.data() == this)
                return true;
        }
    }
    return false;
}

// Only point 0 colours a live material. A change at point 1, for example, is ignored.
void LiveMaterialState::colorChanged(uint assignmentPoint)
{
    if (assignmentPoint == 0)
        updateColorAndName(true);
}

} // namespace Canvas
} // namespace Hueloom
