/*
 * Derives a swatch's name and colour from the entry selected in a palette. The provider handle is
 * resolved to an object; if that is a PaletteProvider, its effective palette goes into m_variant,
 * whose signals lead to onVariantChanged(), which copies name and colour from the selected swatch.
 * The provider may also be given directly as an object, with the handle left empty. Setters and
 * slots call one another while holding the object's mutex, so they rely on the same thread being
 * able to lock it again.
 */
#include "model/base/SwatchReference.h"

#include "base/QtHash.h"
#include "model/base/PaletteProvider.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/StringIdentifiers.h"

namespace Hueloom {

SwatchReference::SwatchReference(Brookhold::Resource *owningResource)
    : Swatch(owningResource)
    , m_variant(Brookhold::ResourceFilter(Brookhold::ResourceType_Swatch, true), 0)
{
    setUp();
}

SwatchReference::SwatchReference(const SwatchReference &other, Brookhold::Resource *owningResource)
    : Swatch(other, owningResource)
    , m_variant(other.m_variant)
{
    // Resolves the provider object again instead of sharing the pointer.
    setPaletteProvider(other.paletteProvider());
    // Connected only after the provider is set, so restoring it does not emit assetModified
    // through the connections made here.
    setUp();
}

SwatchReference::~SwatchReference() = default;

void SwatchReference::setUp()
{
    addDependentProperties(QStringLiteral("paletteProvider"), {QStringLiteral("paletteProviderObject")});

    // A reference's colour is derived, not edited.
    setColorIsEdit(false);
    // Automatic, so a change announced from another thread is queued to this object's own thread.
    // The variant's connections below are direct and run on the emitting thread before its emit
    // returns.
    connect(&m_paletteProvider, &Brookhold::ResourceHandle::assetChanged, this,
            &SwatchReference::onPaletteProviderChanged, Qt::AutoConnection);
    connect(&m_variant, &Brookhold::Variant::variantChanged, this, &SwatchReference::onVariantChanged,
            Qt::DirectConnection);
    connect(&m_variant, &Brookhold::Variant::brookholdChanged, this, &SwatchReference::notifyBrookholdChanged,
            Qt::DirectConnection);
    connect(&m_variant, &Brookhold::Variant::variantIndexChanged, this, &SwatchReference::notifyVariantIndexChanged,
            Qt::DirectConnection);
    // Colour changes of a reference do not emit assetModified, so these three, which change what
    // it refers to, do it instead.
    connect(this, &SwatchReference::paletteProviderChanged, this, &Object::assetModified, Qt::DirectConnection);
    connect(this, &SwatchReference::brookholdChanged, this, &Object::assetModified, Qt::DirectConnection);
    connect(this, &SwatchReference::variantIndexChanged, this, &Object::assetModified, Qt::DirectConnection);
}

Brookhold::ResourceHandle SwatchReference::paletteProvider() const
{
    ObjectMutexLocker locker(mutex());
    return Brookhold::ResourceHandle(m_paletteProvider);
}

void SwatchReference::setPaletteProvider(const Brookhold::ResourceHandle &provider)
{
    ObjectMutexLocker locker(mutex());
    if (provider.stringIdentifier() == m_paletteProvider.stringIdentifier())
        return;
    // copyFrom() keeps the handle's own connections, so the assetChanged connection from setUp()
    // survives.
    m_paletteProvider.copyFrom(provider, false);
    notifyPropertyChanged(QStringLiteral("_paletteProvider"));
    // Called directly because the copy constructor comes here before setUp() has connected
    // assetChanged.
    onPaletteProviderChanged();
}

QObject *SwatchReference::paletteProviderObject() const
{
    ObjectMutexLocker locker(mutex());
    return m_paletteProviderObject.data();
}

void SwatchReference::disconnectProviderObject()
{
    if (m_paletteProviderObject)
        disconnect(m_paletteProviderObject.data(), SIGNAL(selectedPaletteChanged()), this,
                   SLOT(onSelectedPaletteChanged()));
}

// Call disconnectProviderObject() first: it works on the stored pointer, which is overwritten
// here, and connecting the same object twice would run the slot twice per signal.
void SwatchReference::connectProviderObject(QObject *object)
{
    m_paletteProviderObject = object;
    // Objects without the signal are kept, just not followed.
    if (object && object->metaObject()->indexOfSignal("selectedPaletteChanged()") >= 0)
        connect(object, SIGNAL(selectedPaletteChanged()), this, SLOT(onSelectedPaletteChanged()));
}

void SwatchReference::onPaletteProviderChanged()
{
    ObjectMutexLocker locker(mutex());
    QObject *object = nullptr;
    // Declared outside the inner block, so the asset stays counted after the resource lock is
    // released.
    AssetSP asset;
    {
        Brookhold::ResourceLocked resource = m_paletteProvider.resourceLocked();
        if (resource.isValid())
            asset = AssetSP(resource->assetPtr());
        object = asset.data();
        if (object != m_paletteProviderObject.data()) {
            disconnectProviderObject();
            connectProviderObject(object);
        }
    }
    emit paletteProviderChanged();
    notifyPropertyChanged(QStringLiteral("_paletteProviderObject"));
    // Last, because it reads the provider object stored above. With no provider object it does
    // nothing, and the variant keeps its last palette.
    onSelectedPaletteChanged();
}

void SwatchReference::setPaletteProviderObject(QObject *object)
{
    ObjectMutexLocker locker(mutex());
    if (object == m_paletteProviderObject.data())
        return;
    // The object no longer comes from a resource, so a handle left here would name the wrong
    // provider.
    m_paletteProvider.copyFrom(Brookhold::ResourceHandle(), false);
    disconnectProviderObject();
    connectProviderObject(object);
    emit paletteProviderChanged();
    notifyPropertyChanged(QStringLiteral("_paletteProvider"));
    onSelectedPaletteChanged();
}

void SwatchReference::onSelectedPaletteChanged()
{
    ObjectMutexLocker locker(mutex());
    if (const auto *provider = dynamic_cast<const PaletteProvider *>(m_paletteProviderObject.data()))
        m_variant.setBrookhold(provider->effectivePalette());
}

void SwatchReference::onVariantChanged()
{
    ObjectMutexLocker locker(mutex());
    const Brookhold::ResourceHandle selected = m_variant.variant(false);
    const Brookhold::ResourceSP resource = selected.resource();
    const AssetSP asset = resource ? resource->asset() : AssetSP();
    // A missing resource, an empty asset and an asset that is not a swatch all give null here, and
    // the reference falls through to an invalid colour, which thumbnail() draws as transparent.
    if (const Swatch *swatch = qobject_cast<const Swatch *>(asset.data())) {
        setName(resource->name());
        setColor(swatch->color());
        return;
    }
    setColor(QColor());
    setName(tr("[INVALID]"));
    locker.unlock();
    emit variantChanged(this);
}

void SwatchReference::notifyBrookholdChanged()
{
    emit brookholdChanged();
    notifyPropertyChanged(QStringLiteral("_brookhold"));
}

void SwatchReference::notifyVariantIndexChanged()
{
    emit variantIndexChanged();
    notifyPropertyChanged(QStringLiteral("_variantIndex"));
}

Brookhold::ResourceHandle SwatchReference::brookhold() const
{
    return m_variant.brookhold();
}

void SwatchReference::setBrookhold(const Brookhold::ResourceHandle &brookhold)
{
    m_variant.setBrookhold(brookhold);
}

Brookhold::ResourceHandle SwatchReference::variant() const
{
    return m_variant.variant(true);
}

int SwatchReference::variantIndex() const
{
    return m_variant.variantIndex();
}

void SwatchReference::setVariantIndex(int index)
{
    m_variant.setVariantIndex(index);
}

// Equal means the same variant, provider handle and provider object, not the base rule of index or
// colour. The handle alone would not do, since it is empty when the object was set directly. A
// plain swatch never equals a reference from this side, though Swatch::operator== may say so from
// the other.
bool SwatchReference::operator==(const Swatch &other) const
{
    const auto *reference = qobject_cast<const SwatchReference *>(&other);
    if (!reference)
        return false;
    if (reference == this)
        return true;
    if (!(m_variant == reference->m_variant))
        return false;
    if (paletteProvider().stringIdentifier() != reference->paletteProvider().stringIdentifier())
        return false;
    return paletteProviderObject() == reference->paletteProviderObject();
}

// Swatch::thumbnail() calls this override, so a new palette or variant index redraws the icon even
// when the colour stays the same. The provider is left out: references that differ only there
// share a hash.
Oberline::Base::Hash SwatchReference::hash() const
{
    ObjectMutexLocker locker(mutex());
    Oberline::Base::Hash hash = Swatch::hash();
    hash << m_variant.brookhold().stringIdentifier();
    const std::int32_t index = m_variant.variantIndex();
    hash.appendBytes(&index, 4);
    return hash;
}

SwatchReference *SwatchReference::clone(Brookhold::Resource *owningResource) const
{
    // Held for the whole copy, because the copy constructor reads m_variant without locking.
    ObjectMutexLocker locker(mutex());
    return new SwatchReference(*this, owningResource);
}

bool SwatchReference::providerUses(const QString &stringIdentifier) const
{
    return Brookhold::isStringIdentifierParentOf(stringIdentifier, m_paletteProvider.stringIdentifier());
}

void SwatchReference::replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                                      const Brookhold::ResourceHandle &newResourceHandle)
{
    ObjectMutexLocker locker(mutex());
    if (providerUses(oldResourceHandle.stringIdentifier()))
        setPaletteProvider(m_paletteProvider.replaceParent(oldResourceHandle.stringIdentifier(),
                                                           newResourceHandle.stringIdentifier()));
    // After the provider, whose setter may already have put a new palette into the variant.
    m_variant.replaceResource(oldResourceHandle, newResourceHandle);
}

void SwatchReference::collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle,
                                                          QList<Object *> &result)
{
    ObjectMutexLocker locker(mutex());
    if ((providerUses(handle.stringIdentifier()) || m_variant.isUsingResourceHandle(handle)) && !result.contains(this))
        result.append(this);
}

void SwatchReference::collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &result)
{
    const Brookhold::ResourceHandle provider = paletteProvider();
    if (!provider.stringIdentifier().isEmpty()) {
        bool known = false;
        for (const Brookhold::ResourceHandle &handle : qAsConst(result))
            known = known || handle.stringIdentifier() == provider.stringIdentifier();
        if (!known)
            result.append(provider);
    }
    m_variant.collectResourcesUsedByObject(result);
}

void SwatchReference::collectVariants(QList<Brookhold::VariantOwnership> &result, bool onlyBroken)
{
    // The entry points into this object, so it is valid only while the reference lives.
    if (!onlyBroken || m_variant.isBroken())
        result.append(Brookhold::VariantOwnership{this, &m_variant});
}

} // namespace Hueloom
