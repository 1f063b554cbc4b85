#include "model/base/Asset.h"

#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceHandle.h"

#include <QCoreApplication>
#include <QThread>

namespace Hueloom {

Asset::Asset(Brookhold::Resource *owningResource)
    : m_owningResource(owningResource)
{
    setUp();
}

Asset::Asset(const Asset &other, Brookhold::Resource *owningResource)
    : Object(other)
    , m_owningResource(owningResource)
    , m_stringIdentifier(other.stringIdentifier())
{
    setUp();
}

Asset::~Asset() = default;

void Asset::setUp()
{
    // Signals of assets are delivered on the GUI thread, even when a loader
    // thread builds them.
    if (QCoreApplication *application = QCoreApplication::instance()) {
        if (thread() != application->thread())
            moveToThread(application->thread());
    }
}

std::uint32_t Asset::decReferences()
{
    for (;;) {
        const std::uint32_t current = numReferences();
        if (current != 2) {
            const std::uint32_t remaining = RefCountedObject::decReferences();
            return remaining;
        }

        // Falling to one: the caller's own reference keeps the asset alive
        // while it is locked, and stays in place as a temporary reference
        // until the lock is released, so an unload that runs meanwhile on
        // another thread cannot delete the asset under us.
        ObjectMutexLocker locker(mutex());
        if (numReferences() != current)
            continue;
        Brookhold::Resource *resource = m_owningResource;
        bool offeredAlone = true;
        if (resource) {
            ++m_pendingUnloadOffers;
            resource->markUnloadable(true);
            offeredAlone = numReferences() == current;
            --m_pendingUnloadOffers;
        }
        locker.unlock();

        // Another holder came and went while the resource was checking: it
        // saw our reference and made no offer, so make it again.
        if (!offeredAlone && numReferences() == current)
            continue;

        // Give up the temporary reference; a concurrent release may have made
        // it the last one.
        return RefCountedObject::decReferences();
    }
}

Asset *Asset::clone(Brookhold::Resource *owningResource) const
{
    ObjectMutexLocker locker(mutex());
    Asset *copy = new Asset(*this, owningResource);
    return copy;
}

void Asset::setOwningResource(Brookhold::Resource *owningResource)
{
    ObjectMutexLocker locker(mutex());
    if (m_owningResource != owningResource) {
        m_owningResource = owningResource;
        emit owningResourceChanged();
    }
}

void Asset::replaceResource(const Brookhold::ResourceHandle &, const Brookhold::ResourceHandle &)
{
}

Brookhold::Resource *Asset::owningResource() const
{
    ObjectMutexLocker locker(mutex());
    Brookhold::Resource *resource = m_owningResource;
    return resource;
}

QString Asset::stringIdentifier() const
{
    ObjectMutexLocker locker(mutex());
    const QString identifier = m_stringIdentifier;
    return identifier;
}

bool Asset::wasUpgraded() const
{
    ObjectMutexLocker locker(mutex());
    const bool upgraded = m_wasUpgraded;
    return upgraded;
}

void Asset::setStringIdentifier(const QString &stringIdentifier)
{
    // The asset's own notice first, as a connection made with it would give.
    setLockedProperty<ExactCompare, SignalsAt::AfterUnlock>(mutex(), m_stringIdentifier, stringIdentifier, [this] {
        emit assetModified();
        emit stringIdentifierChanged();
        notifyBarePropertyChanged(QStringLiteral("stringIdentifier"));
    });
}

void Asset::setWasUpgraded(bool wasUpgraded)
{
    updateProperty(m_wasUpgraded, wasUpgraded, &Asset::wasUpgradedChanged, QStringLiteral("wasUpgraded"));
}

} // namespace Hueloom
