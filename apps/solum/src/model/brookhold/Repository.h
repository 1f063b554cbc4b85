#pragma once

#include "model/brookhold/Resource.h"

#include <QIcon>
#include <QString>

namespace Hueloom {
namespace Brookhold {

class ResourceProvider;
using ResourceProviderSP = ObjectPointer<ResourceProvider>;

// The root resource of one repository. Its asset is the provider that
// connects the subtree to a storage; the repository forwards its load, save,
// thumbnail, create, remove and path operations to it.
class Repository : public Resource
{
    Q_OBJECT

public:
    explicit Repository(Repository *parentRepository = nullptr, int resourceType = ResourceType_Repository);
    Repository(const Repository &other);
    ~Repository() override;


    static Resource *resourceFactory(Repository *parentRepository, int resourceType);

    Resource *clone() const override;
    ResourceSP findResourceByStringId(const QString &stringId) override;

    Q_INVOKABLE virtual bool isMisconfigured() const;
    virtual ResourceSP findResourceByPath(const QString &path);
    virtual QString getStringIdForPath(const QString &path);
    virtual AssetLoader::EErrors loadAsset(Resource &resource, AssetSP &asset, QString &error, bool interactive,
                                           IProgressListener *listener);
    virtual AssetLoader::EErrors saveAsset(Resource &resource, QString &error, bool interactive,
                                           IProgressListener *listener);
    virtual QIcon loadThumbnail(const Resource &resource);
    virtual void createAsset(Resource &resource);
    virtual void removeAsset(Resource &resource);
    virtual void commitChildRemovals(const QString &repositoryStringId);

    // Null for an embedded repository; loads the asset when needed.
    ResourceProviderSP resourceProvider() const;
};

using RepositorySP = ObjectPointer<Repository>;

} // namespace Brookhold
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Brookhold::RepositorySP)
