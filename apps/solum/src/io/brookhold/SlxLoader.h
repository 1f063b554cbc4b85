#pragma once

#include "model/brookhold/AssetLoader.h"

#include <limits>

class QIODevice;

namespace Hueloom {
namespace Solum {
class Project;
}
namespace Brookhold {

// 3D project files to projects and back, with the auto-save copy offered on
// opening and older files upgraded (or opened read-only) first.
class SlxLoader : public AssetLoader
{
public:
    using AssetLoader::loadResource;
    using AssetLoader::loadThumbnail;

    // A 3D project is a database read in pages, of any size.
    qint64 maxFileBytes() const override { return std::numeric_limits<qint64>::max(); }
    EErrors loadResource(Resource *resource, QIODevice &device, const QString &path, ObjectPointer<Asset> &asset,
                         QString &error, bool interactive, IProgressListener *listener) override;
    EErrors saveResource(Resource *resource, const QString &path, QString &error, bool interactive,
                         IProgressListener *listener) override;
    EErrors saveResource(Resource *resource, QIODevice &device, const QString &path, QString &error, bool interactive,
                         IProgressListener *listener) override;
    QIcon loadThumbnail(const Resource *resource, const QString &path) override;

    // Copies the rest of the source into the target, 1 MiB at a time.
    static bool copyIoDevice(QIODevice &source, QIODevice &target);

private:
    static EErrors writeProject(Solum::Project &project, QString &error, IProgressListener *listener);
};

} // namespace Brookhold
} // namespace Hueloom
