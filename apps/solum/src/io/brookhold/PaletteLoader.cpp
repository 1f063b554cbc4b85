/*
 * Reads and writes colour palettes as JSON, CSV or ASE, with the format picked from the path's
 * extension. Loading first checks that the input reads as that format, then puts a fresh Palette
 * on the resource and matches the file's entries by name to its children through
 * UpdateOrAddSwatch. The walk collects the paths of the swatches it stored, and
 * removeChildrenNotInSet takes that set at the end, so it has to run after the last entry. Saving
 * JSON and CSV walks the resource tree and carries a set of the folders being written to stop
 * cycles, while ASE output is left to ASEFileWriter.
 */
#include "io/brookhold/PaletteLoader.h"

#include "base/Colors.h"
#include "base/Logging.h"
#include "io/parsers/ASEFileParser.h"
#include "io/parsers/CSVFileParser.h"
#include "io/writers/ASEFileWriter.h"
#include "io/writers/CSVFileWriter.h"
#include "model/base/Swatch.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/StringIdentifiers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <memory>

namespace Hueloom {
namespace Brookhold {

namespace {

const char *const kLoadFunction = "Hueloom::Brookhold::PaletteLoader::loadResource";

// The logger is fetched when control first gets here, not during static initialisation, when the
// logging library might not be set up yet.
log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("IO.Loader.Palette");
    return instance;
}

// Qt looks a text up by context and source text together, so changing either one detaches its
// translation.
QString tr(const char *text)
{
    return QCoreApplication::translate("Hueloom::Brookhold::PaletteLoader", text);
}

enum class Format
{
    Json,
    Csv,
    Ase,
    Unknown
};

// Decides by the last extension and ignores case: "Reds.v2.HSW" is CSV, and "Reds" without an
// extension is JSON. Loading and saving both ask here, so a palette is read back in the format it
// was written in as long as its extension stays.
Format formatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty() || suffix == QLatin1String("jpl"))
        return Format::Json;
    if (suffix == QLatin1String("hsw"))
        return Format::Csv;
    if (suffix == QLatin1String("ase"))
        return Format::Ase;
    return Format::Unknown;
}

// Names from a file become string identifiers of resources, looked up among
// the children of one folder: they never name a path. A category is a path
// of such names, or empty for the palette itself.
bool isPlainPath(const QString &path)
{
    if (path.isEmpty())
        return true;
    // split() keeps empty parts, so "a//b" is tested as three names, the middle one empty.
    const QStringList segments = path.split(QLatin1Char('/'));
    return std::all_of(segments.cbegin(), segments.cend(), isPlainStringIdentifier);
}

// Looks at direct children and not deeper; the first match wins, and no match gives a null
// pointer.
ResourceSP childByStringId(const ResourceSP &folder, const QString &name)
{
    const QList<ResourceSP> children = folder->childResources();
    for (const ResourceSP &child : children) {
        if (child->stringIdentifier() == name)
            return child;
    }
    return ResourceSP();
}

// The result can be null when createSubDirectory yields no folder, so loadAsCSV tests it before
// use.
ResourceSP folderFor(Resource *resource, const QString &path)
{
    if (path.isEmpty())
        return ResourceSP(resource);
    return resource->createSubDirectory(path, false);
}

// A short count is a failure too, as is the -1 that QIODevice returns on an error.
bool writeAll(QIODevice &device, const QByteArray &bytes)
{
    return device.write(bytes) == bytes.size();
}

// Depth-first over the children, following links; a link back into the
// folders being written is not entered again.
void jsonDirectory(Resource *resource, QJsonObject &object, QSet<const Resource *> &path)
{
    // The set holds the chain of folders from the root down to this one, not all that were
    // visited. The removal at the end lets a folder that is linked from two places be written in
    // both.
    path.insert(resource);
    QJsonArray entries;
    const QList<ResourceSP> children = resource->childResources();
    for (const ResourceSP &child : children) {
        // A link without a final target gives null here and is left out of the file.
        const ResourceSP target = child->referenceFinalTarget();
        if (!target || path.contains(target.data()))
            continue;
        QJsonObject entry;
        if (target->resourceType() == ResourceType_Swatch) {
            const AssetSP asset = target->asset();
            if (const Swatch *swatch = qobject_cast<const Swatch *>(asset.data()))
                PaletteLoader::saveAsJSON_Swatch(*swatch, entry);
        }
        // Runs for swatches too: a swatch that has children becomes one entry with both "hexValue"
        // and "swatches", a shape loadJsonObject reads back.
        jsonDirectory(target.data(), entry, path);
        // Tested before the identifier goes in, since after that no entry would be empty. A folder
        // with no swatch below it therefore leaves no trace in the file.
        if (entry.isEmpty())
            continue;
        // The name is the child's own while the content is the target's, so a linked swatch is
        // stored as a copy under the link's name.
        entry.insert(QStringLiteral("stringIdentifier"), child->stringIdentifier());
        entries.append(entry);
    }
    if (!entries.isEmpty())
        object.insert(QStringLiteral("swatches"), entries);
    path.remove(resource);
}

void csvDirectory(Resource *resource, const QString &category, Writers::CSVFileWriter &writer,
                  QSet<const Resource *> &path)
{
    path.insert(resource);
    const QList<ResourceSP> children = resource->childResources();
    for (const ResourceSP &child : children) {
        const ResourceSP target = child->referenceFinalTarget();
        if (!target || path.contains(target.data()))
            continue;
        if (target->resourceType() == ResourceType_Swatch) {
            const AssetSP asset = target->asset();
            if (const Swatch *swatch = qobject_cast<const Swatch *>(asset.data()))
                PaletteLoader::saveAsCSV_Swatch(*swatch, category, writer);
        }
        // The category grows by one name per level: a swatch in folder "Dark" inside folder "Warm"
        // is reached with "Warm" first and "Warm/Dark" next, and its row carries "Warm/Dark". The
        // palette's direct swatches have an empty category.
        const QString childId = child->stringIdentifier();
        csvDirectory(target.data(), category.isEmpty() ? childId : category + QLatin1Char('/') + childId, writer, path);
    }
    path.remove(resource);
}

// Swatches and groups of an ASE file, updated in place by name as a JPL
// palette's are, so reading the file again keeps what refers to them.
void readAseNodes(const ResourceSP &folder, const QString &prefix, const QList<Parsers::ASE::Data *> &nodes,
                  QSet<QString> &names)
{
    // Positions count within this folder; each nested section starts again from 0 in its own call.
    int index = 0;
    for (const Parsers::ASE::Data *node : nodes) {
        if (!isPlainStringIdentifier(node->name))
            continue;
        const QString path = joinResourceStringIdentifiers(prefix, node->name);
        if (node->kind == Parsers::ASE::Data::KindSwatch) {
            const auto *entry = static_cast<const Parsers::ASE::StubSwatch *>(node);
            if (PaletteLoader::UpdateOrAddSwatch(folder, index, node->name, entry->color))
                names.insert(path);
            // Sections do not advance the position, so swatches are numbered among themselves.
            ++index;
        } else if (node->kind == Parsers::ASE::Data::KindSection) {
            const auto *section = static_cast<const Parsers::ASE::StubSection *>(node);
            readAseNodes(folder->createSubDirectory(node->name, false), path, section->children, names);
        }
    }
}

PaletteSP loadAsASE(Resource *resource, QIODevice &device, QString &error)
{
    // Not the user's palette: a file that does not read as one changes nothing.
    if (device.peek(4) != "ASEF") {
        error = tr("Can't parse ASE Palette!");
        return PaletteSP();
    }
    // The parsed nodes are raw pointers owned by the set, so it is released through deleteDataSet
    // on each way out of this function. Nothing may keep a node after that.
    std::unique_ptr<Parsers::ASE::DataSet, void (*)(Parsers::ASE::DataSet *)> nodes(
        Parsers::ASE::ASEFileParser::parse(&device), &Parsers::ASE::deleteDataSet);
    if (!nodes) {
        error = tr("Can't parse ASE Palette!");
        return PaletteSP();
    }
    const PaletteSP palette(new Palette(resource));
    resource->setAsset(palette.data(), false);
    QSet<QString> names;
    readAseNodes(ResourceSP(resource), QString(), *nodes, names);
    resource->removeChildrenNotInSet(QString(), names);
    return palette;
}

} // namespace

// The number of digits, leading zeros included, selects the layout: up to 6 are RRGGBB, 7 or 8 are
// AARRGGBB, and 13 to 16 are 16 bits per channel with red lowest. Text that is no hexadecimal
// number, the empty string included, gives an invalid colour.
QColor PaletteLoader::colorFromHexValue(const QString &hexValue)
{
    QString digits = hexValue.trimmed();
    if (digits == QLatin1String("invalid"))
        return QColor();
    if (digits.startsWith(QLatin1Char('#')))
        digits = digits.mid(1);
    bool ok = false;
    quint64 value = digits.toULongLong(&ok, 16);
    // A sign is refused explicitly, because the number parser can accept one and it would also be
    // counted as a digit below.
    if (!ok || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        return QColor();
    const int count = digits.size();
    if (count >= 9 && count <= 12) {
        value = (value << 16) | 0xffu;
    } else if (count >= 7 && count <= 8) {
        // The alpha is taken as written: "80ff0000" is red with an alpha of 128.
        return QColor::fromRgba(QRgb(value));
    } else if (count >= 1 && count <= 6) {
        // Without alpha digits the colour is made opaque: "ff8000" becomes 0xffff8000, that is red
        // 255, green 128, blue 0.
        return QColor::fromRgba(QRgb(value) | 0xff000000u);
    } else if (count > 16) {
        // More than 16 digits can still parse when the surplus ones are zeros, so the length has
        // to be checked as well.
        return QColor();
    }
    return QColor::fromRgba64(quint16(value & 0xffff), quint16((value >> 16) & 0xffff), quint16((value >> 32) & 0xffff),
                              quint16((value >> 48) & 0xffff));
}

QString PaletteLoader::hexValueFromColor(const QColor &color)
{
    // Matches the word colorFromHexValue recognises, so an invalid colour survives saving and
    // loading.
    if (!color.isValid())
        return QStringLiteral("invalid");
    // Channels go in as alpha, blue, green, red from the top, 16 bits each: opaque red gives
    // "#ffff00000000ffff". The padding to 16 digits matters, because a fully transparent colour
    // has leading zeros and a shorter text would be read in another layout.
    const QRgba64 rgba = color.rgba64();
    const quint64 value = (quint64(rgba.alpha()) << 48) | (quint64(rgba.blue()) << 32) | (quint64(rgba.green()) << 16)
                          | quint64(rgba.red());
    return QLatin1Char('#') + QString::number(value, 16).rightJustified(16, QLatin1Char('0'));
}

AssetLoader::EErrors PaletteLoader::loadResource(Resource *resource, QIODevice &device, const QString &path,
                                                 ObjectPointer<Asset> &asset, QString &error, bool, IProgressListener *)
{
    LOG4CPLUS_TRACE(logger(), kLoadFunction << "(): '" << path << "'");
    if (!device.isReadable()) {
        error = tr("Target is not readable:\n    '%1'").arg(path);
        LOG4CPLUS_ERROR(logger(), kLoadFunction << "(): " << error);
        return ReadError;
    }
    const Format format = formatOf(path);
    if (format == Format::Unknown) {
        error = tr("Cannot load palette - unsupported target file extension\n    %1").arg(path);
        LOG4CPLUS_ERROR(logger(), kLoadFunction << "(): " << error);
        return WrongExtension;
    }
    if (!resource) {
        error = tr("Cannot load null resource.");
        return WrongAssetType;
    }

    // A file that cannot be read must not replace the palette: a later save
    // would write the empty palette over the user's file.
    QString message;
    // Unknown has already returned, so the last branch stands for CSV. The loaders report through
    // the separate message, and asset is assigned further down, after success.
    const PaletteSP palette = format == Format::Json  ? loadAsJSON(resource, device, message)
                              : format == Format::Ase ? loadAsASE(resource, device, message)
                                                      : loadAsCSV(resource, device, path, message);
    if (!palette) {
        error = message;
        LOG4CPLUS_ERROR(logger(), kLoadFunction << "(): " << error);
        return ParseError;
    }
    asset = palette;
    LOG4CPLUS_TRACE(logger(), kLoadFunction << "(): '" << path
                                            << (format == Format::Json  ? "' - JPL end"
                                                : format == Format::Ase ? "' - ASE end"
                                                                        : "' - HSW end"));
    return Success;
}

// Gives the folder a swatch of this name and colour at the position index. An existing swatch
// resource is kept and gets the colour, so what refers to it still holds. index is in and out: it
// can drop by one, and callers must go on counting from the value they get back.
bool PaletteLoader::UpdateOrAddSwatch(const ResourceSP &folder, int &index, const QString &name, const QColor &color)
{
    ResourceSP resource = childByStringId(folder, name);
    SwatchSP swatch;
    if (resource) {
        if (resource->resourceType() == ResourceType_Swatch) {
            // The Swatch object itself is reused; if the resource holds no Swatch the cast gives
            // null and a new one is made below.
            swatch = SwatchSP(qobject_cast<Swatch *>(resource->assetPtr()));
        } else {
            // A child of another type cannot hold the swatch, so it gives up its name.
            resource->removeFromParent();
            resource = ResourceSP();
        }
    }
    if (!swatch)
        swatch = SwatchSP(new Swatch());
    swatch->setColor(color);

    if (resource) {
        int position = folder->childIndex(resource.data());
        // Taking out a child that lies before index shifts the later ones down by one. With A at 0
        // and B at 1, a second entry "A" arrives with index 2: index becomes 1, A is removed and
        // inserted behind B, and the caller counts on from there. If A were already at 1, nothing
        // would move.
        if (position >= 0 && position < index)
            --index;
        const bool move = position != index;
        if (move)
            resource->removeFromParent();
        // The asset is set while a moved resource is out of its folder, so it comes back with its
        // content in place.
        resource->setAsset(swatch.data(), false);
        if (move)
            resource->insertToParent(folder.data(), index);
    } else {
        ResourceTypeInfo::createLoadedResource(ResourceType_Swatch, swatch.data(), name, name, folder.data(), index);
    }
    return true;
}

PaletteSP PaletteLoader::loadAsJSON(Resource *resource, QIODevice &device, QString &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(device.readAll(), &parseError);
    // A document of another shape is refused as a whole, so that its
    // swatches are not read as "none" and removed.
    const QJsonObject root = document.object();
    // object() of a document that is not an object is empty, so this lookup does no harm before
    // the checks. A missing "swatches" key is accepted and means a palette without swatches.
    const QJsonValue swatches = root.value(QStringLiteral("swatches"));
    if (parseError.error != QJsonParseError::NoError || !document.isObject()
        || !(swatches.isUndefined() || swatches.isArray())) {
        error = tr("Can't parse JSON Palette!");
        return PaletteSP();
    }

    // The checks are over: from here on the load reports no failure, which is what allows the
    // resource to be changed.
    const PaletteSP palette(new Palette(resource));
    resource->setAsset(palette.data(), false);

    const bool sRGB = root.value(QStringLiteral("sRGB")).toBool(false);
    QSet<QString> names;
    int index = 0;
    const QJsonArray entries = swatches.toArray();
    for (const QJsonValue &entry : entries) {
        loadJsonObject(ResourceSP(resource), QString(), index, sRGB, entry.toObject(), names);
        ++index;
    }
    resource->removeChildrenNotInSet(QString(), names);
    return palette;
}

// Reads one entry, which can be a swatch, a group or both, and calls itself for the nested
// entries. prefix is the path of folder below the palette, and names receives the paths of stored
// swatches, not those of groups.
void PaletteLoader::loadJsonObject(const ResourceSP &folder, const QString &prefix, int &index, bool sRGB,
                                   const QJsonObject &entry, QSet<QString> &names)
{
    const QString id = entry.value(QStringLiteral("stringIdentifier")).toString();
    // A group whose folder could not be created arrives here as null, and its entries are passed
    // over one by one.
    if (!isPlainStringIdentifier(id) || !folder)
        return;
    const QString path = joinResourceStringIdentifiers(prefix, id);

    const QString hex = entry.value(QStringLiteral("hexValue")).toString().trimmed();
    if (!hex.isEmpty()) {
        QColor color = colorFromHexValue(hex);
        // The "invalid" marker is kept out of the conversion so that it stays an invalid colour.
        if (sRGB && hex != QLatin1String("invalid"))
            color = Colors::linearColorFromSRgb(color);
        if (UpdateOrAddSwatch(folder, index, id, color))
            names.insert(path);
    }

    const QJsonArray nested = entry.value(QStringLiteral("swatches")).toArray();
    if (!nested.isEmpty()) {
        // Has to come after the swatch of the same name: UpdateOrAddSwatch removes a child of
        // another type, which would take a folder filled before it along.
        const ResourceSP subFolder = folder->createSubDirectory(id, false);
        int position = 0;
        for (const QJsonValue &child : nested) {
            loadJsonObject(subFolder, path, position, sRGB, child.toObject(), names);
            ++position;
        }
    }
}

PaletteSP PaletteLoader::loadAsCSV(Resource *resource, QIODevice &device, const QString &path, QString &error)
{
    Parsers::CSVFileParser parser(&device, QLatin1Char(','), QLatin1Char('"'), QStringLiteral("\n"), QLatin1Char('#'));
    // saveAsCSV starts its header with '#', so the header is sought as a comment row first; a
    // header without the mark is read as the first data row.
    QStringList header = parser.readRow(Parsers::CSVFileParser::CommentRow);
    if (header.isEmpty())
        header = parser.readRow(Parsers::CSVFileParser::DataRow);

    const int category = header.indexOf(QStringLiteral("category"));
    int name = header.indexOf(QStringLiteral("name"));
    if (name < 0)
        name = header.indexOf(QStringLiteral("swatchName"));
    const int r = header.indexOf(QStringLiteral("r"));
    const int g = header.indexOf(QStringLiteral("g"));
    const int b = header.indexOf(QStringLiteral("b"));
    const int srgb = header.indexOf(QStringLiteral("sRGB"));
    // "category" and "sRGB" may be missing: their index is then -1, cell() gives empty text, and
    // rows go into the palette itself without conversion.
    if (name < 0 || r < 0 || g < 0 || b < 0) {
        error = tr("Cannot load palette - there should be at least 'name', 'r', 'g' & 'b' columns defined in the "
                   "first row\n    %1")
                    .arg(path);
        return PaletteSP();
    }

    const PaletteSP palette(new Palette(resource));
    resource->setAsset(palette.data(), false);

    // Rows shorter than the header give empty text as well, as with the two-cell rows
    // saveAsCSV_Swatch writes for invalid colours.
    auto cell = [](const QStringList &row, int column) { return column >= 0 ? row.value(column) : QString(); };
    QSet<QString> names;
    QString previousCategory;
    bool first = true;
    ResourceSP folder;
    int counter = -1;
    for (;;) {
        bool ok = false;
        const QStringList row = parser.readRow(Parsers::CSVFileParser::DataRow, &ok);
        if (!ok)
            break;
        const QString swatchName = cell(row, name);
        const QString rowCategory = cell(row, category);
        if (!isPlainStringIdentifier(swatchName) || !isPlainPath(rowCategory))
            continue;
        if (stringIdentifierDepth(rowCategory) > kMaxStoredFolderDepth) {
            LOG4CPLUS_WARN(logger(),
                           "Palette row skipped: its category is deeper than " << kMaxStoredFolderDepth << " levels");
            continue;
        }
        // The first flag is needed because previousCategory starts out empty, which is also the
        // category of the palette itself; comparing alone would leave folder null for such rows.
        if (first || rowCategory != previousCategory) {
            folder = folderFor(resource, rowCategory);
            previousCategory = rowCategory;
            first = false;
            counter = -1;
        }
        if (!folder)
            continue;
        QColor color = Colors::parseColor(cell(row, r), cell(row, g), cell(row, b));
        if (cell(row, srgb) == QLatin1String("true"))
            color = Colors::linearColorFromSRgb(color);
        // Counting starts at -1 and is raised just before use, so the first swatch of a category
        // goes to position 0 and skipped rows take no position.
        ++counter;
        if (UpdateOrAddSwatch(folder, counter, swatchName, color))
            names.insert(joinResourceStringIdentifiers(rowCategory, swatchName));
    }
    resource->removeChildrenNotInSet(QString(), names);
    return palette;
}

AssetLoader::EErrors PaletteLoader::saveResource(Resource *resource, QIODevice &device, const QString &path,
                                                 QString &error, bool, IProgressListener *)
{
    if (!device.isWritable()) {
        error = tr("Target is not writeable:\n    '%1'").arg(path);
        return WriteError;
    }
    const Format format = formatOf(path);
    if (format == Format::Unknown) {
        error = tr("Cannot save palette - unsupported target file extension\n    %1").arg(path);
        return WrongExtension;
    }
    if (!resource) {
        error = tr("Cannot save null resource.");
        return WrongAssetType;
    }
    const EErrors result = format == Format::Json  ? saveAsJSON(resource, device, error)
                           : format == Format::Ase ? saveAsASE(resource, device, error)
                                                   : saveAsCSV(resource, device, error);
    // The JSON and CSV savers leave error alone, so the message for a failed write is set here,
    // where the path is known.
    if (result == WriteError)
        error = tr("Target is not writeable:\n    '%1'").arg(path);
    return result;
}

AssetLoader::EErrors PaletteLoader::saveAsJSON(Resource *resource, QIODevice &device, QString &)
{
    QJsonObject root;
    // Colours are written just as they are held, and this flag tells loadAsJSON not to convert
    // them.
    root.insert(QStringLiteral("sRGB"), false);
    saveAsJSON_Directory(resource, root);
    if (!writeAll(device, QJsonDocument(root).toJson(QJsonDocument::Indented)))
        return WriteError;
    return Success;
}

void PaletteLoader::saveAsJSON_Swatch(const Swatch &swatch, QJsonObject &object)
{
    object.insert(QStringLiteral("hexValue"), hexValueFromColor(swatch.color()));
}

void PaletteLoader::saveAsJSON_Directory(Resource *resource, QJsonObject &object)
{
    QSet<const Resource *> path;
    jsonDirectory(resource, object, path);
}

AssetLoader::EErrors PaletteLoader::saveAsCSV(Resource *resource, QIODevice &device, QString &)
{
    Writers::CSVFileWriter writer(&device, QLatin1Char(','), QLatin1Char('"'), QStringLiteral("\n"));
    for (const char *field : {"#category", "name", "r", "g", "b"})
        writer.writeField(QString::fromLatin1(field));
    writer.endRow();
    saveAsCSV_Directory(resource, QString(), writer);
    // Flushed before asking for the result, so that a failure in the last piece counts too.
    writer.flush();
    return writer.hasWriteFailed() ? WriteError : Success;
}

// The name comes from the resource that owns the swatch. Channels are written as 0 to 255 without
// alpha, so CSV is coarser than JSON: a 16-bit red of 0x8000 becomes 128. An invalid colour leaves
// its three cells out.
void PaletteLoader::saveAsCSV_Swatch(const Swatch &swatch, const QString &category, Writers::CSVFileWriter &writer)
{
    writer.writeField(category);
    Resource *owner = swatch.owningResource();
    writer.writeField(owner ? owner->stringIdentifier() : QString());
    const QColor color = swatch.color();
    if (color.isValid()) {
        writer.writeInt(color.red());
        writer.writeInt(color.green());
        writer.writeInt(color.blue());
    }
    writer.endRow();
}

void PaletteLoader::saveAsCSV_Directory(Resource *resource, const QString &category, Writers::CSVFileWriter &writer)
{
    QSet<const Resource *> path;
    csvDirectory(resource, category, writer, path);
}

AssetLoader::EErrors PaletteLoader::saveAsASE(Resource *resource, QIODevice &device, QString &error)
{
    // Checked again because this method is public and can be called without saveResource.
    if (!resource) {
        error = tr("Cannot save null resource.");
        return WrongAssetType;
    }
    const Writers::ASEFileWriter writer(resource);
    if (!writer.write(device)) {
        error = tr("Target is not writeable:\n    '%1'").arg(resource->absoluteStringId());
        return WriteError;
    }
    return Success;
}

// Judges by the first line that is not blank and does not parse the rest; an empty file is not
// JSON. The device is set back to its start so that the caller can read it from there.
bool PaletteLoader::isJSONFile(QIODevice &device)
{
    bool result = false;
    while (!device.atEnd()) {
        const QString line = QString::fromUtf8(device.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        result = line.startsWith(QLatin1Char('{')) || line.startsWith(QLatin1Char('['));
        break;
    }
    device.reset();
    return result;
}

QIcon PaletteLoader::loadThumbnail(const Resource *resource, const QString &)
{
    return assetThumbnail(resource);
}

QIcon PaletteLoader::loadThumbnail(const Resource *resource, QIODevice &, const QString &)
{
    return assetThumbnail(resource);
}

} // namespace Brookhold
} // namespace Hueloom
