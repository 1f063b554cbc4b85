#pragma once

#include "model/brookhold/AssetLoader.h"

#include <QImage>

namespace Hueloom {
namespace Brookhold {

// Image files to texture assets (every frame of an animated file, decoded by
// content, not by extension) and back; the file's own bytes are what a save
// writes.
class ImageLoader : public AssetLoader
{
public:
    using AssetLoader::loadResource;
    using AssetLoader::loadThumbnail;
    using AssetLoader::saveResource;

    EErrors loadResource(Resource *resource, QIODevice &device, const QString &path, ObjectPointer<Asset> &asset,
                         QString &error, bool interactive, IProgressListener *listener) override;
    EErrors saveResource(Resource *resource, QIODevice &device, const QString &path, QString &error, bool interactive,
                         IProgressListener *listener) override;
    QIcon loadThumbnail(const Resource *resource, QIODevice &device, const QString &path) override;
};

namespace detail {

// A picture's frames hold straight colour: readers hand some pictures with
// soft edges (TIFF) premultiplied, and the texture keeps the bytes it is given.
QImage straightAlpha(const QImage &image);

} // namespace detail

} // namespace Brookhold
} // namespace Hueloom
