#pragma once

#include "model/brookhold/AssetLoader.h"

namespace Hueloom {
namespace Brookhold {

// A link file holds nothing but the target's string identifier, in UTF-8.
class LinkLoader : public AssetLoader
{
public:
    using AssetLoader::loadResource;
    using AssetLoader::saveResource;

    EErrors loadResource(Resource *resource, QIODevice &device, const QString &path, ObjectPointer<Asset> &asset,
                         QString &error, bool interactive, IProgressListener *listener) override;
    EErrors saveResource(Resource *resource, QIODevice &device, const QString &path, QString &error, bool interactive,
                         IProgressListener *listener) override;
};

} // namespace Brookhold
} // namespace Hueloom
