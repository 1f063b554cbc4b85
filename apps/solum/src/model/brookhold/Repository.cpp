/*
 * Routes the storage work of a resource subtree to the provider held as this repository's own
 * asset. Resource calls in here when it loads, saves, moves or renames something. Each forwarding
 * method first asks resourceProvider(), which may load that asset, and falls back to an empty
 * result, an error code or no action when it gets null.
 */
#include "model/brookhold/Repository.h"

#include "model/brookhold/ResourceProvider.h"

namespace Hueloom {
namespace Brookhold {

Repository::Repository(Repository *parentRepository, int resourceType)
    : Resource(parentRepository, resourceType)
{
}

Repository::Repository(const Repository &other)
    : Resource(other)
{
}

Repository::~Repository()
{
    // Reads m_asset directly, since asset() could start a load during destruction.
    if (isLoaded()) {
        ObjectMutexLocker locker(mutex());
        AssetSP provider = m_asset;
        // An asset's lock comes before its resource's, so let go before calling the provider.
        locker.unlock();
        if (auto *resourceProvider = qobject_cast<ResourceProvider *>(provider.data())) {
            resourceProvider->setOwningResource(nullptr);
            resourceProvider->repoDisable();
        }
    }
    // Done while this object still casts to Repository; the object base would remove the children
    // only after that type is gone.
    removeChildren();
}

Resource *Repository::resourceFactory(Repository *parentRepository, int resourceType)
{
    return new Repository(parentRepository, resourceType);
}

Resource *Repository::clone() const
{
    ObjectMutexLocker locker(mutex());
    // The copy constructor locks this mutex again, and the copy starts out marked as modified.
    Repository *copy = new Repository(*this);
    return copy;
}

ResourceSP Repository::findResourceByStringId(const QString &stringId)
{
    // The provider builds the children when the repository loads.
    if (!isLoaded())
        asset();
    return Resource::findResourceByStringId(stringId);
}

ResourceProviderSP Repository::resourceProvider() const
{
    if (isEmbeddedRepository())
        return ResourceProviderSP();
    AssetSP provider = const_cast<Repository *>(this)->asset();
    // Also null when the load failed or is still under way.
    return ResourceProviderSP(qobject_cast<ResourceProvider *>(provider.data()));
}

bool Repository::isMisconfigured() const
{
    ResourceProviderSP provider = resourceProvider();
    return provider ? provider->isMisconfigured() : false;
}

ResourceSP Repository::findResourceByPath(const QString &path)
{
    ResourceProviderSP provider = resourceProvider();
    return provider ? provider->findResourceByPath(path) : ResourceSP();
}

QString Repository::getStringIdForPath(const QString &path)
{
    ResourceProviderSP provider = resourceProvider();
    return provider ? provider->getStringIdForPath(path) : QString();
}

AssetLoader::EErrors Repository::loadAsset(Resource &resource, AssetSP &asset, QString &error, bool interactive,
                                           IProgressListener *listener)
{
    ResourceProviderSP provider = resourceProvider();
    // Resource::asset() keeps this code and does not try again until it is reset.
    if (!provider)
        return AssetLoader::WrongAssetType;
    return provider->loadAsset(resource, asset, error, interactive, listener);
}

AssetLoader::EErrors Repository::saveAsset(Resource &resource, QString &error, bool interactive,
                                           IProgressListener *listener)
{
    ResourceProviderSP provider = resourceProvider();
    // Any result but Success makes saveInPass() mark the resource modified again.
    if (!provider)
        return AssetLoader::WrongAssetType;
    return provider->saveAsset(resource, error, interactive, listener);
}

QIcon Repository::loadThumbnail(const Resource &resource)
{
    ResourceProviderSP provider = resourceProvider();
    return provider ? provider->loadThumbnail(resource) : QIcon();
}

void Repository::createAsset(Resource &resource)
{
    if (ResourceProviderSP provider = resourceProvider())
        provider->createAsset(resource);
}

void Repository::removeAsset(Resource &resource)
{
    // A rename from "a" to "b" calls this while the identifier is still "a", then createAsset()
    // with "b".
    if (ResourceProviderSP provider = resourceProvider())
        provider->removeAsset(resource);
}

void Repository::commitChildRemovals(const QString &repositoryStringId)
{
    // An empty identifier stands for the repository itself, "a/b" for a folder below it.
    if (ResourceProviderSP provider = resourceProvider())
        provider->commitChildRemovals(repositoryStringId);
}

} // namespace Brookhold
} // namespace Hueloom
