/*
 * Serves a palette's swatch list from a cache that is filled on demand by searching the tree below
 * the owning resource. Changes arrive through two direct connections to that resource; they mark
 * the list dirty, clear the thumbnail hash and emit swatchesChanged(). The next call of swatches()
 * searches again, and both the colour lookup and the thumbnail get their handles from it. The
 * object's mutex guards the list and its dirty flag, and is released before the tree is searched
 * and before these signals go out.
 */
#include "model/base/Palette.h"

#include "base/Colors.h"
#include "base/Settings.h"
#include "model/base/Swatch.h"
#include "model/brookhold/ResourceFilter.h"

#include <QPainter>
#include <QPixmap>

namespace Hueloom {

Palette::Palette(Brookhold::Resource *owningResource)
    : Asset(owningResource)
{
    connectToResource(owningResource);
}

// The cached list is not copied: m_swatches starts empty and m_swatchesDirty true, so the copy
// searches below its own resource instead of showing the other palette's swatches.
Palette::Palette(const Palette &other, Brookhold::Resource *owningResource)
    : Asset(other, owningResource)
{
    connectToResource(owningResource);
}

Palette::~Palette() = default;

// Direct connections run the handlers inside the emitting call, in the emitter's thread. The
// connection handles are kept because a lambda slot cannot be named again to disconnect it.
void Palette::connectToResource(Brookhold::Resource *resource)
{
    if (!resource)
        return;
    using Changed = void (Object::*)(Object *, const QString &);
    m_changedConnection = connect(
        resource, static_cast<Changed>(&Object::objectChanged), this,
        [this](Object *object, const QString &property) { onResourceChanged(object, property); }, Qt::DirectConnection);
    m_childMovedConnection = connect(
        resource, &Object::objectChildMoved, this, [this]() { notifySwatchesChanged(); }, Qt::DirectConnection);
}

void Palette::disconnectFromResource(Brookhold::Resource *resource)
{
    if (!resource)
        return;
    disconnect(m_changedConnection);
    disconnect(m_childMovedConnection);
}

void Palette::setOwningResource(Brookhold::Resource *owningResource)
{
    Brookhold::Resource *old = this->owningResource();
    if (old == owningResource)
        return;
    // Leave the old resource before joining the new one: connectToResource() overwrites both
    // connection handles, after which the old connections could no longer be dropped.
    disconnectFromResource(old);
    Asset::setOwningResource(owningResource);
    {
        // The list belonged to the old owner.
        ObjectMutexLocker locker(mutex());
        m_swatchesDirty = true;
    }
    connectToResource(owningResource);
}

Palette *Palette::clone(Brookhold::Resource *owningResource) const
{
    ObjectMutexLocker locker(mutex());
    return new Palette(*this, owningResource);
}

QList<Brookhold::ResourceHandle> Palette::swatches() const
{
    Brookhold::ResourceSP owner;
    {
        ObjectMutexLocker locker(mutex());
        if (!m_swatchesDirty)
            return m_swatches;
        owner = Brookhold::ResourceSP(owningResource());
    }
    if (!owner)
        return QList<Brookhold::ResourceHandle>();

    // Searched without our lock: the search locks the resources below.
    QList<Brookhold::ResourceHandle> found;
    const Brookhold::ResourceFilter filter(Brookhold::ResourceType_Swatch, true);
    owner->getFilteredResources(filter, found);

    ObjectMutexLocker locker(mutex());
    m_swatches = found;
    m_swatchesDirty = false;
    return m_swatches;
}

// Returns the first match in list order. QColor compares the colour model as well as the
// components, so a red stored as HSV does not match a red stored as RGB.
Brookhold::ResourceHandle Palette::findSwatchByColor(const QColor &color) const
{
    const QList<Brookhold::ResourceHandle> handles = swatches();
    for (const Brookhold::ResourceHandle &handle : handles) {
        const AssetSP asset = handle.finalAsset();
        const Swatch *swatch = qobject_cast<const Swatch *>(asset.data());
        if (swatch && swatch->color() == color)
            return handle;
    }
    return Brookhold::ResourceHandle();
}

void Palette::onResourceChanged(Object *object, QString property)
{
    Brookhold::Resource *owner = owningResource();
    if (object == owner) {
        // The palette resource's own asset was replaced.
        if (property == QLatin1String("asset"))
            notifySwatchesChanged(nullptr, QString());
        return;
    }
    // Below the owner a new name or identifier counts too, although the owner's own renaming was
    // ignored above.
    if (property == QLatin1String("asset") || property == QLatin1String("stringIdentifier")
        || property == QLatin1String("name"))
        notifySwatchesChanged(object, property);
}

// The thumbnail notice goes out on the step from clean to dirty, swatchesChanged() on every call
// that gets past the owner check. Two changes with no swatches() call between them give one
// thumbnail notice but two swatchesChanged().
void Palette::notifySwatchesChanged(Object *object, QString property)
{
    bool wasClean = false;
    {
        ObjectMutexLocker locker(mutex());
        Brookhold::Resource *owner = owningResource();
        // While the resource loads, the palette learns of the result through
        // the "asset" change at the end.
        if (!owner || owner->isLoading())
            return;
        wasClean = !m_swatchesDirty;
        if (wasClean) {
            m_swatchesDirty = true;
            setThumbnailHash(Oberline::Base::Hash());
        }
    }
    if (wasClean)
        notifyThumbnailChanged();
    emit swatchesChanged(object, property);
}

QIcon Palette::thumbnail() const
{
    const Oberline::Base::Hash paletteHash = hash();
    {
        ObjectMutexLocker locker(mutex());
        if (paletteHash == thumbnailHash())
            return Object::thumbnail();
    }

    const QList<Brookhold::ResourceHandle> handles = swatches();
    // One pixel per handle: three handles give a 3x1 strip. An empty list still gets one
    // transparent pixel, because a pixmap of zero width would be null.
    QPixmap pixmap(qMax(handles.size(), 1), 1);
    pixmap.fill(Qt::transparent);
    if (!handles.isEmpty()) {
        const Settings *settings = Settings::InstancePtr();
        const Colors::ColorSpace space = settings ? settings->displayColorSpace() : Colors::sRGB;
        QPainter painter(&pixmap);
        painter.setPen(Qt::NoPen);
        int position = 0;
        for (const Brookhold::ResourceHandle &handle : handles) {
            const Brookhold::ResourceSP resource = handle.resource();
            const AssetSP asset = resource ? resource->asset() : AssetSP();
            if (const Swatch *swatch = qobject_cast<const Swatch *>(asset.data())) {
                const QColor color = swatch->color();
                painter.fillRect(QRect(position, 0, 1, 1),
                                 color.isValid() ? Colors::linearColorTo(space, color) : QColor(Qt::white));
            }
            // Advances for handles without a swatch too, so they leave a transparent gap and later
            // colours keep their positions.
            ++position;
        }
    }

    QIcon icon(pixmap);
    // Without its own pixmap for the selected mode, QIcon would derive a tinted one and alter the
    // colours.
    icon.addPixmap(pixmap, QIcon::Selected, QIcon::Off);
    Palette *self = const_cast<Palette *>(this);
    ObjectMutexLocker locker(mutex());
    // Storing the icon is mere caching in a const getter, so it must not signal a change. The
    // earlier blocking state is restored, not just cleared, in case a caller had blocked signals.
    const bool wasBlocked = self->blockSignals(true);
    self->setThumbnail(icon, paletteHash);
    self->blockSignals(wasBlocked);
    return icon;
}

} // namespace Hueloom
