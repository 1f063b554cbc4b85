/*
 * Declares the load and save entry points for canvas documents and a private JSON counterpart for
 * each. The using declarations keep overloads inherited from the base class callable, since
 * overrides of the same name would otherwise hide them.
 */
#pragma once

#include "model/brookhold/AssetLoader.h"

namespace Hueloom {
namespace Brookhold {

// Canvas documents ("hdm"): JSON text read and written by the canvas
// document reader and writer.
class CanvasDocumentLoader : public AssetLoader
{
public:
    using AssetLoader::loadResource;
    using AssetLoader::saveResource;

    EErrors loadResource(Resource *resource, QIODevice &device, const QString &path, ObjectPointer<Asset> &asset,
                         QString &error, bool interactive, IProgressListener *listener) override;
    EErrors saveResource(Resource *resource, QIODevice &device, const QString &path, QString &error, bool interactive,
                         IProgressListener *listener) override;

private:
    // Takes what the public load takes except the interactive flag, so the JSON step cannot depend
    // on it.
    EErrors loadAsJson(Resource *resource, QIODevice &device, const QString &path, ObjectPointer<Asset> &asset,
                       QString &error, IProgressListener *listener);
    EErrors saveAsJson(Resource *resource, QIODevice &device, const QString &path, QString &error,
                       IProgressListener *listener);
};

} // namespace Brookhold
} // namespace Hueloom
