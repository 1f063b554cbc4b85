#pragma once

#include "model/brookhold/AssetLoader.h"

namespace Hueloom {
namespace Brookhold {

// Texts are kept as HTML; ".txt" files are turned into HTML on loading and
// written back as plain text.
class TextLoader : public AssetLoader
{
public:
    using AssetLoader::loadResource;
    using AssetLoader::loadThumbnail;
    using AssetLoader::saveResource;

    // A title or a paragraph, never a book.
    qint64 maxFileBytes() const override { return 64ll * 1024 * 1024; }
    EErrors loadResource(Resource *resource, QIODevice &device, const QString &path, ObjectPointer<Asset> &asset,
                         QString &error, bool interactive, IProgressListener *listener) override;
    EErrors saveResource(Resource *resource, QIODevice &device, const QString &path, QString &error, bool interactive,
                         IProgressListener *listener) override;
    QIcon loadThumbnail(const Resource *resource, const QString &path) override;
    QIcon loadThumbnail(const Resource *resource, QIODevice &device, const QString &path) override;

    // Plain text as HTML that keeps its blanks, line ends and tabs.
    static QString plainTextToHtml(const QString &text);
};

} // namespace Brookhold
} // namespace Hueloom
