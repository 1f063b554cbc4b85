#pragma once

#include "model/brookhold/AssetLoader.h"

namespace Hueloom {
namespace Brookhold {

// A repository definition file: JSON naming a provider type and its
// configuration. Loading it creates the provider.
class RepositoryLoader : public AssetLoader
{
public:
    using AssetLoader::loadResource;
    using AssetLoader::saveResource;

    EErrors loadResource(Resource *resource, QIODevice &device, const QString &path, ObjectPointer<Asset> &asset,
                         QString &error, bool interactive, IProgressListener *listener) override;
    EErrors saveResource(Resource *resource, QIODevice &device, const QString &path, QString &error, bool interactive,
                         IProgressListener *listener) override;

private:
    EErrors loadAsJson(Resource *resource, QIODevice &device, ObjectPointer<Asset> &asset, QString &error);
    EErrors saveAsJson(Resource *resource, QIODevice &device, const QString &path, QString &error);
};

} // namespace Brookhold
} // namespace Hueloom
