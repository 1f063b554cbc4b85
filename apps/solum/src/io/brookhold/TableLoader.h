/*
 * Declares the loader that links table assets to CSV, with overrides that check their input and
 * static helpers that convert.
 */
#pragma once

#include "model/base/Table.h"
#include "model/brookhold/AssetLoader.h"

namespace Hueloom {
namespace Brookhold {

// Tables as CSV: a first line beginning with "#" names the columns.
class TableLoader : public AssetLoader
{
public:
    using AssetLoader::loadResource;
    using AssetLoader::loadThumbnail;
    using AssetLoader::saveResource;

    EErrors loadResource(Resource *resource, QIODevice &device, const QString &path, ObjectPointer<Asset> &asset,
                         QString &error, bool interactive, IProgressListener *listener) override;
    EErrors saveResource(Resource *resource, QIODevice &device, const QString &path, QString &error, bool interactive,
                         IProgressListener *listener) override;
    QIcon loadThumbnail(const Resource *resource, const QString &path) override;
    QIcon loadThumbnail(const Resource *resource, QIODevice &device, const QString &path) override;

    // Checks nothing itself: the table must not be null and the device must be readable. Existing
    // rows are replaced.
    static void loadAsCSV(const ObjectPointer<Table> &table, QIODevice &device);
    // Returns only WriteError or Success and sets no message, which is left to the caller.
    static EErrors saveAsCSV(const ObjectPointer<Table> &table, QIODevice &device);
};

} // namespace Brookhold
} // namespace Hueloom
