#include "model/brookhold/EmbeddedRepository.h"

#include "model/base/ObjectMutex.h"
#include "model/brookhold/ResourceTypeInfo.h"

namespace Hueloom {
namespace Brookhold {

EmbeddedRepository::EmbeddedRepository(Repository *repository, int resourceType)
    : Repository(repository, resourceType)
{
    connect(this, &Resource::assetChanged, this, &EmbeddedRepository::onResourceAssetChanged);
}

EmbeddedRepository::EmbeddedRepository(const EmbeddedRepository &other)
    : Repository(other)
{
    connect(this, &Resource::assetChanged, this, &EmbeddedRepository::onResourceAssetChanged);
    // The copy must not vanish while its children are cloned into it.
    incReferences();
    cloneChildrenFrom(const_cast<EmbeddedRepository *>(&other), false, true);
    decReferencesInConstructor();
}

EmbeddedRepository::~EmbeddedRepository() = default;

Resource *EmbeddedRepository::resourceFactory(Repository *repository, int resourceType)
{
    return new EmbeddedRepository(repository, resourceType);
}

Resource *EmbeddedRepository::clone() const
{
    ObjectMutexLocker locker(mutex());
    return new EmbeddedRepository(*this);
}

ResourceSP EmbeddedRepository::findResourceByPath(const QString &path)
{
    ObjectMutexLocker locker(mutex());
    const QString own = stringIdentifier();
    if (!path.startsWith(own))
        return ResourceSP();
    if (path.size() == own.size())
        return ResourceSP(this);
    if (path.at(own.size()) != QLatin1Char('/'))
        return ResourceSP();
    return findResourceByStringId(path.mid(own.size() + 1));
}

QString EmbeddedRepository::getStringIdForPath(const QString &)
{
    return QString();
}

AssetLoader::EErrors EmbeddedRepository::loadAsset(Resource &child, AssetSP &asset, QString &errorMessage,
                                                   bool interactive, IProgressListener *listener)
{
    ObjectMutexLocker locker(mutex());
    // Loading the container fills the children; it runs with the container
    // locked so that no child is asked for while the tree is being built.
    LockOrder::Exception exception("an embedded repository stays locked while its container loads");
    this->asset(errorMessage, interactive, listener);
    if (child.resourceType() == ResourceType_Directory)
        return AssetLoader::Success;
    if (child.isLoaded()) {
        asset = child.asset();
        errorMessage = child.assetErrorMessage();
        return child.assetErrorCode();
    }
    errorMessage = tr("Embedded asset is not loaded yet");
    return AssetLoader::EErrors(-1);
}

AssetLoader::EErrors EmbeddedRepository::saveAsset(Resource &, QString &errorMessage, bool interactive,
                                                   IProgressListener *listener)
{
    return save(errorMessage, interactive, listener, SaveMode_Root);
}

QIcon EmbeddedRepository::loadThumbnail(const Resource &child)
{
    const ResourceTypeInfo &info = ResourceTypeInfo::getResourceTypeInfo(child.resourceType());
    if (!info.loader)
        return QIcon();
    return info.loader->loadThumbnail(&child, QString());
}

void EmbeddedRepository::onResourceAssetChanged()
{
    ObjectMutexLocker locker(mutex());
    // An unloaded container takes the assets stored in it along.
    if (!isLoaded())
        unloadChildAssets();
}

} // namespace Brookhold
} // namespace Hueloom
