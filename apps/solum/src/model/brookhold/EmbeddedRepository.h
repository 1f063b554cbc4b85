#pragma once

#include "model/brookhold/Repository.h"

namespace Hueloom {
namespace Brookhold {

// A resource whose asset is a container file (a collection, a 3D project, a
// palette) and whose children are the resources stored inside it. Children
// load with the container and are saved by saving the container.
class EmbeddedRepository : public Repository
{
    Q_OBJECT

public:
    EmbeddedRepository(Repository *repository, int resourceType);
    EmbeddedRepository(const EmbeddedRepository &other);
    ~EmbeddedRepository() override;

    static Resource *resourceFactory(Repository *repository, int resourceType);

    Resource *clone() const override;
    ResourceSP findResourceByPath(const QString &path) override;
    QString getStringIdForPath(const QString &path) override;
    AssetLoader::EErrors loadAsset(Resource &child, AssetSP &asset, QString &errorMessage, bool interactive,
                                   IProgressListener *listener) override;
    AssetLoader::EErrors saveAsset(Resource &child, QString &errorMessage, bool interactive,
                                   IProgressListener *listener) override;
    QIcon loadThumbnail(const Resource &child) override;

private slots:
    void onResourceAssetChanged();
};

using EmbeddedRepositorySP = ObjectPointer<EmbeddedRepository>;

} // namespace Brookhold
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Brookhold::EmbeddedRepositorySP)
