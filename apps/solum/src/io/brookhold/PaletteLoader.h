#pragma once

#include "model/base/Palette.h"
#include "model/brookhold/AssetLoader.h"

#include <QColor>
#include <QJsonObject>
#include <QSet>
#include <QString>

namespace Hueloom {

class Swatch;

namespace Writers {
class CSVFileWriter;
} // namespace Writers

namespace Brookhold {

// Palette files: JSON (".jpl", and paths without extension) and CSV
// (".hsw"). The colours live as swatch resources below the palette resource,
// grouped in folders; loading makes them match the file.
class PaletteLoader : public AssetLoader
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

    static bool UpdateOrAddSwatch(const ResourceSP &folder, int &index, const QString &name, const QColor &color);
    // Null, with the message in error, when the file cannot be read; the
    // resource and its children are then left as they were.
    static PaletteSP loadAsCSV(Resource *resource, QIODevice &device, const QString &path, QString &error);
    static PaletteSP loadAsJSON(Resource *resource, QIODevice &device, QString &error);
    static void loadJsonObject(const ResourceSP &folder, const QString &prefix, int &index, bool sRGB,
                               const QJsonObject &entry, QSet<QString> &names);
    static EErrors saveAsCSV(Resource *resource, QIODevice &device, QString &error);
    static void saveAsCSV_Swatch(const Swatch &swatch, const QString &category, Writers::CSVFileWriter &writer);
    static void saveAsCSV_Directory(Resource *resource, const QString &category, Writers::CSVFileWriter &writer);
    static EErrors saveAsJSON(Resource *resource, QIODevice &device, QString &error);
    static void saveAsJSON_Swatch(const Swatch &swatch, QJsonObject &object);
    static void saveAsJSON_Directory(Resource *resource, QJsonObject &object);
    static EErrors saveAsASE(Resource *resource, QIODevice &device, QString &error);
    static bool isJSONFile(QIODevice &device);

    // The "hexValue" forms of the JSON format.
    static QColor colorFromHexValue(const QString &hexValue);
    static QString hexValueFromColor(const QColor &color);
};

} // namespace Brookhold
} // namespace Hueloom
