#pragma once

#include "model/brookhold/AssetLoader.h"

namespace Hueloom {
namespace Vars {

// Rule-set files (".rules"): the rule-set text and nothing else.
class FilterLoader : public Brookhold::AssetLoader
{
public:
    using AssetLoader::loadResource;
    using AssetLoader::loadThumbnail;
    using AssetLoader::saveResource;

    ~FilterLoader() override;

    // A text the rule language rejects gives the parser's message and
    // ParseError; the resource keeps the asset it had.
    EErrors loadResource(Brookhold::Resource *resource, QIODevice &device, const QString &path,
                         ObjectPointer<Asset> &asset, QString &error, bool interactive,
                         IProgressListener *listener) override;
    EErrors saveResource(Brookhold::Resource *resource, QIODevice &device, const QString &path, QString &error,
                         bool interactive, IProgressListener *listener) override;
    QIcon loadThumbnail(const Brookhold::Resource *resource, const QString &path) override;
    QIcon loadThumbnail(const Brookhold::Resource *resource, QIODevice &device, const QString &path) override;
};

} // namespace Vars
} // namespace Hueloom
