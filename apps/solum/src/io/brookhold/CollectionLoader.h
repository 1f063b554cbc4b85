#pragma once

#include "model/brookhold/AssetLoader.h"

namespace Hueloom {

namespace Writers {
class CSVFileWriter;
} // namespace Writers

namespace Brookhold {

// Collection files: a two-column CSV table of entry paths and link targets.
// The entries become folders and link resources below the collection.
class CollectionLoader : public AssetLoader
{
public:
    using AssetLoader::loadResource;
    using AssetLoader::saveResource;

    EErrors loadResource(Resource *resource, QIODevice &device, const QString &path, ObjectPointer<Asset> &asset,
                         QString &error, bool interactive, IProgressListener *listener) override;
    EErrors saveResource(Resource *resource, QIODevice &device, const QString &path, QString &error, bool interactive,
                         IProgressListener *listener) override;

    static EErrors loadAsCSV(Resource *resource, QIODevice &device, ObjectPointer<Asset> &asset, QString &error);
    static EErrors saveAsCSV(Resource *resource, QIODevice &device, const QString &path, QString &error);
    static EErrors saveAsCSV_Directory(Resource *directory, const QString &namePrefix, bool absoluteMode,
                                       const QString &repositoryPrefix, const QString &parentPrefix,
                                       const QString &upPrefix, QString &error, Writers::CSVFileWriter &writer);
};

} // namespace Brookhold
} // namespace Hueloom
