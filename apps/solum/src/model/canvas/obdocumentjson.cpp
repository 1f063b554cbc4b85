#include "model/canvas/obdocumentjson.h"

#include "base/IProgressListener.h"
#include "model/base/Palette.h"
#include "model/base/Swatch.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/items/obtableitem.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/oblinkedsheets.h"
#include "model/canvas/oblivematerial.h"
#include "model/canvas/oblivematerialreference.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obpreorderiterator.h"
#include "model/canvas/obproject.h"
#include "model/slx/TextureSetup.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMap>
#include <QMetaEnum>
#include <QSet>
#include <QVector2D>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>

namespace Hueloom {
namespace Canvas {

namespace {

const int kVersion = 5;
// Colour-assignment folders nested deeper than this are not a user's work.
const int kMaxTreeDepth = 256;
// A contact sheet wrapped in a sheet of its own hands its identifier on.
const int kWrappedContactSheetIdOffset = 1000;

void fillContext(ReadWriteContext &context, Document *document)
{
    context.version = kVersion;
    context.document = document;
    if (Project *project = document->owningProject()) {
        if (const Brookhold::ResourceSP folder = project->projectDirectory().resource())
            context.projectRoot = folder->absoluteStringId();
    }
    if (Brookhold::Resource *resource = document->owningResource())
        context.documentRoot = resource->absoluteStringId();
}

QJsonObject header(const Object &object)
{
    QJsonObject json;
    json.insert(QStringLiteral("type"), object.objectType());
    json.insert(QStringLiteral("id"), object.identifier());
    json.insert(QStringLiteral("name"), object.name());
    if (!object.generatedFrom().isEmpty())
        json.insert(QStringLiteral("generatedFrom"), object.generatedFrom());
    return json;
}

void readHeader(Object &object, const QJsonObject &json)
{
    object.setIdentifier(json.value(QLatin1String("id")).toInt(-1));
    object.setName(json.value(QLatin1String("name")).toString());
    object.setGeneratedFrom(json.value(QLatin1String("generatedFrom")).toString());
}

// Numbers beyond a float's range read as the nearest float, never as
// infinity: an infinite value would be written as null and come back as 0.
float jsonFloat(double value)
{
    if (std::isnan(value))
        return 0.0f;
    return float(
        std::clamp(value, -double(std::numeric_limits<float>::max()), double(std::numeric_limits<float>::max())));
}

log4cplus::Logger readerLogger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Canvas.Document");
    return instance;
}

// A font value no one could have set in the window (a hand-edited or broken
// file) is read as the nearest one allowed: a text at such values lays out
// for minutes.
float clampedFontValue(const BaseItem &item, const char *name, float value, float lowest, float highest)
{
    const float clamped = std::clamp(value, lowest, highest);
    if (clamped != value && readerLogger().isEnabledFor(log4cplus::WARN_LOG_LEVEL))
        LOG4CPLUS_WARN(readerLogger(), "Item \"" << item.name().toStdString() << "\": " << name << " " << value
                                                 << " is outside " << lowest << " to " << highest << ", read as "
                                                 << clamped);
    return clamped;
}

// A font size in the document's pixels, 0 (not set) kept as it is.
float clampedPixelSize(const BaseItem &item, float pixels)
{
    if (pixels == 0.f)
        return pixels;
    const int dpi = ItemFontFields::documentDpi(item.owningDocument());
    return clampedFontValue(item, "fontPixelSize", pixels,
                            ItemFontFields::pixelsFromPoints(ItemFontFields::kMinPointSize, dpi),
                            ItemFontFields::pixelsFromPoints(ItemFontFields::kMaxPointSize, dpi));
}

// A number as JSON can hold it: JSON has no infinity or NaN, which Qt would write as null.
template <typename T>
double jsonNumber(T value)
{
    if constexpr (std::is_integral_v<T>)
        return double(value);
    else
        return double(jsonFloat(double(value)));
}

QJsonObject writePoint(const QVector2D &point)
{
    return QJsonObject{{QStringLiteral("x"), jsonNumber(point.x())}, {QStringLiteral("y"), jsonNumber(point.y())}};
}

QVector2D readPoint(const QJsonValue &value, const QVector2D &fallback)
{
    if (!value.isObject())
        return fallback;
    const QJsonObject json = value.toObject();
    return QVector2D(jsonFloat(json.value(QLatin1String("x")).toDouble(double(fallback.x()))),
                     jsonFloat(json.value(QLatin1String("y")).toDouble(double(fallback.y()))));
}

// A colour is written twice: "r", "g", "b" and "a" with 8 bits, which older
// readers take, and the 16 bits the model keeps ("r16" ...), which are read
// first. Eight bits of a linear colour merge the darks.
void insertColorMembers(const QColor &color, QJsonObject &json)
{
    json.insert(QStringLiteral("r"), color.red());
    json.insert(QStringLiteral("g"), color.green());
    json.insert(QStringLiteral("b"), color.blue());
    json.insert(QStringLiteral("a"), color.alpha());
    const QRgba64 exact = color.rgba64();
    json.insert(QStringLiteral("r16"), int(exact.red()));
    json.insert(QStringLiteral("g16"), int(exact.green()));
    json.insert(QStringLiteral("b16"), int(exact.blue()));
    json.insert(QStringLiteral("a16"), int(exact.alpha()));
}

// The 16-bit colour of a record, when it has all four components and they
// agree with its 8-bit ones: a program that knew only those may have changed
// them and kept the rest.
bool readExactColor(const QJsonObject &json, QColor &color)
{
    quint16 components[4];
    int i = 0;
    for (const char *member : {"r16", "g16", "b16", "a16"}) {
        const QJsonValue value = json.value(QLatin1String(member));
        if (!value.isDouble())
            return false;
        components[i++] = quint16(qBound(0, value.toInt(), 65535));
    }
    const QColor exact = QColor::fromRgba64(components[0], components[1], components[2], components[3]);
    i = 0;
    for (const char *member : {"r", "g", "b", "a"}) {
        const int stored = json.value(QLatin1String(member)).toInt(i == 3 ? 255 : 0);
        const int rounded = i == 0 ? exact.red() : i == 1 ? exact.green() : i == 2 ? exact.blue() : exact.alpha();
        if (stored != rounded)
            return false;
        ++i;
    }
    color = exact;
    return true;
}

QJsonObject writeColor(const QColor &color)
{
    QJsonObject json;
    if (color.isValid())
        insertColorMembers(color, json);
    return json;
}

QColor readColor(const QJsonValue &value, const QColor &fallback)
{
    const QJsonObject json = value.toObject();
    for (const char *member : {"r", "g", "b", "a"}) {
        if (!json.contains(QLatin1String(member)))
            return fallback;
    }
    QColor color;
    if (readExactColor(json, color))
        return color;
    color.setRgb(json.value(QLatin1String("r")).toInt(), json.value(QLatin1String("g")).toInt(),
                 json.value(QLatin1String("b")).toInt(), json.value(QLatin1String("a")).toInt());
    return color;
}

void writeTextureSetup(const Solum::TextureSetup &setup, const QString &prefix, QJsonObject &json)
{
    json.insert(prefix + QStringLiteral("BlendingMode"), int(setup.blendingMode()));
    json.insert(prefix + QStringLiteral("VeshColorBase"), writeColor(setup.veshColorBase()));
    json.insert(prefix + QStringLiteral("Invert"), setup.invert());
    json.insert(prefix + QStringLiteral("Opacity"), jsonNumber(setup.opacity()));
    json.insert(prefix + QStringLiteral("Scale"), writePoint(setup.scale()));
    json.insert(prefix + QStringLiteral("Rotate"), jsonNumber(setup.rotation()));
    json.insert(prefix + QStringLiteral("Translate"), writePoint(setup.translation()));
    json.insert(prefix + QStringLiteral("WrappingS"), int(setup.wrappingModeS()));
    json.insert(prefix + QStringLiteral("WrappingT"), int(setup.wrappingModeT()));
    json.insert(prefix + QStringLiteral("FramesPercent"), jsonNumber(setup.framesPercent()));
    json.insert(prefix + QStringLiteral("Animate"), setup.animate());
}

void readTextureSetup(Solum::TextureSetup &setup, const QString &prefix, const QJsonObject &json)
{
    const auto member = [&](const char *name) { return json.value(prefix + QLatin1String(name)); };
    setup.setBlendingMode(Solum::TextureSetup::BlendingMode(member("BlendingMode").toInt(0)));
    setup.setVeshColorBase(readColor(member("VeshColorBase"), QColor(Qt::white)));
    setup.setInvert(member("Invert").toBool(false));
    setup.setOpacity(jsonFloat(member("Opacity").toDouble(1.0)));
    setup.setScale(readPoint(member("Scale"), QVector2D(1, 1)));
    setup.setRotation(jsonFloat(member("Rotate").toDouble(0.0)));
    setup.setTranslation(readPoint(member("Translate"), QVector2D(0, 0)));
    setup.setWrappingModeS(Solum::TextureSetup::WrappingMode(member("WrappingS").toInt(0)));
    setup.setWrappingModeT(Solum::TextureSetup::WrappingMode(member("WrappingT").toInt(0)));
    setup.setFramesPercent(jsonFloat(member("FramesPercent").toDouble(0.0)));
    setup.setAnimate(member("Animate").toBool(true));
}

const Brookhold::ResourceFilter &swatchFilter()
{
    static const Brookhold::ResourceFilter filter(Brookhold::ResourceType_Swatch, true);
    return filter;
}

// The palette a swatch of a palette belongs to, and its position there; an
// empty handle for a swatch of no palette.
Brookhold::ResourceHandle paletteOf(const Swatch &swatch, int &position)
{
    const Brookhold::ResourceSP entry(swatch.owningResource());
    for (Brookhold::ResourceSP up = entry ? entry->parentResource() : Brookhold::ResourceSP(); up;
         up = up->parentResource()) {
        if (!qobject_cast<Palette *>(up->assetPtr()))
            continue;
        position = up->getFilteredResourceIndex(swatchFilter(), Brookhold::ResourceHandle(entry));
        return position >= 0 ? Brookhold::ResourceHandle(up) : Brookhold::ResourceHandle();
    }
    return Brookhold::ResourceHandle();
}

// The palette's own swatch at a stored position, so that the part follows
// the palette again; null when the palette or the position is gone.
SwatchSP linkedSwatch(const ReadWriteContext &context, const QJsonObject &json)
{
    const QJsonValue stored = json.value(QLatin1String("brookhold"));
    const int position = json.value(QLatin1String("variantIndex")).toInt(-1);
    if (!stored.isString() || position < 0)
        return SwatchSP();
    const Brookhold::ResourceHandle palette = context.readResource(stored);
    // The palette's swatches are its resources once its file is read.
    if (!qobject_cast<Palette *>(palette.finalAsset().data()))
        return SwatchSP();
    const Brookhold::ResourceSP resource = palette.resource();
    const Brookhold::ResourceHandle entry
        = resource ? resource->getFilteredResource(swatchFilter(), unsigned(position)) : Brookhold::ResourceHandle();
    return SwatchSP(qobject_cast<Swatch *>(entry.finalAsset().data()));
}

QJsonObject writeSwatch(const ReadWriteContext &context, const Swatch *swatch)
{
    QJsonObject json;
    if (!swatch)
        return json;
    json.insert(QStringLiteral("name"), swatch->name());
    if (swatch->index() >= 0)
        json.insert(QStringLiteral("colorIndex"), swatch->index());
    int position = -1;
    const Brookhold::ResourceHandle palette = paletteOf(*swatch, position);
    if (!palette.stringIdentifier().isEmpty()) {
        json.insert(QStringLiteral("brookhold"), context.relativeStringIdentifier(palette.stringIdentifier()));
        json.insert(QStringLiteral("variantIndex"), position);
    }
    const QColor color = swatch->color();
    if (color.isValid())
        insertColorMembers(color, json);
    return json;
}

SwatchSP readSwatch(const ReadWriteContext &context, const QJsonValue &value)
{
    if (!value.isObject() || value.toObject().isEmpty())
        return SwatchSP();
    const QJsonObject json = value.toObject();
    if (SwatchSP linked = linkedSwatch(context, json))
        return linked;
    // Made with its colour: nothing listens to a swatch not yet made, and
    // every colour of a document being opened is read here.
    const QJsonValue red = json.value(QLatin1String("r"));
    QColor color;
    if (!red.isUndefined() && !readExactColor(json, color))
        color = QColor(qBound(0, red.toInt(), 255), qBound(0, json.value(QLatin1String("g")).toInt(), 255),
                       qBound(0, json.value(QLatin1String("b")).toInt(), 255),
                       qBound(0, json.value(QLatin1String("a")).toInt(255), 255));
    SwatchSP swatch(red.isUndefined() ? new Swatch(static_cast<Brookhold::Resource *>(nullptr)) : new Swatch(color));
    swatch->setName(json.value(QLatin1String("name")).toString());
    const QJsonValue index = json.value(QLatin1String("colorIndex"));
    if (!index.isUndefined())
        swatch->setIndex(index.toInt());
    return swatch;
}

// The stored names of the live materials of a sheet, made once per sheet:
// searching the sheet for each material in turn took a pass over every
// part for every material.
QHash<const LiveMaterial *, QString> materialNames(SheetItem &sheet)
{
    QHash<const LiveMaterial *, QString> names;
    for (PreorderIterator it(sheet); !it.done(); it.next()) {
        auto *multiPart = qobject_cast<MultiPartItem *>(&it.current());
        if (!multiPart)
            continue;
        const MultiPartItem::MaterialMap materials = multiPart->materials();
        for (auto m = materials.constBegin(); m != materials.constEnd(); ++m) {
            if (m.value() && !names.contains(m.value().data()))
                names.insert(m.value().data(), QString::number(multiPart->identifier()) + QLatin1Char(',') + m.key());
        }
    }
    return names;
}

// The stored name of an object within a sheet: its class and identifier;
// a live material is named by the first item of the sheet holding it and
// its first part key there ("itemId,key"), as materialNames lists them.
bool objectIdAndType(Object *object, const QHash<const LiveMaterial *, QString> &materials, QString &type, QString &id)
{
    if (auto *item = qobject_cast<BaseItem *>(object)) {
        type = item->objectType();
        id = QString::number(item->identifier());
        return true;
    }
    auto *material = qobject_cast<LiveMaterial *>(object);
    const auto found = material ? materials.constFind(material) : materials.constEnd();
    if (found == materials.constEnd())
        return false;
    type = material->objectType();
    id = found.value();
    return true;
}

// Holds the document's overlap passes while the sheets of a file are added;
// released on every way out.
class OverlapPassHold
{
public:
    explicit OverlapPassHold(Document &document)
        : m_document(document)
    {
        m_document.holdOverlapPasses(true);
    }
    ~OverlapPassHold() { m_document.holdOverlapPasses(false); }
    OverlapPassHold(const OverlapPassHold &) = delete;
    OverlapPassHold &operator=(const OverlapPassHold &) = delete;

private:
    Document &m_document;
};

int readIdentifierNumber(const QJsonValue &value)
{
    const double number = value.toDouble(-1.0);
    // The writer numbers materials from 0 upwards, one per material: an item
    // of more than 10000 materials must read back, so the bound lies higher.
    const double limit = 1000000.0;
    if (!value.isDouble() || number < 0.0 || number > limit || number != double(int(number)))
        throw JSONInvalidFormatException(QStringLiteral("Invalid identifier number."));
    return int(number);
}

void writeMaterials(const ReadWriteContext &context, const MultiPartItem::MaterialMap &map, QJsonObject &json)
{
    QList<LiveMaterial *> table;
    QJsonArray overrides;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!it.value())
            continue;
        int index = table.indexOf(it.value().data());
        if (index < 0) {
            index = table.size();
            table << it.value().data();
        }
        overrides.append(QJsonObject{{QStringLiteral("partId"), it.key()}, {QStringLiteral("materialId"), index}});
    }
    QJsonArray materials;
    for (int i = 0; i < table.size(); ++i) {
        LiveMaterial *material = table.at(i);
        QJsonObject record{{QStringLiteral("materialId"), i}};
        const QString embedded = material->embeddedSource().stringIdentifier();
        record.insert(QStringLiteral("embeddedSource"), context.relativeStringIdentifier(embedded));
        record.insert(QStringLiteral("textureSource"),
                      context.relativeStringIdentifier(material->textureSource().stringIdentifier()));
        record.insert(QStringLiteral("decalSource"),
                      context.relativeStringIdentifier(material->decalSource().stringIdentifier()));
        if (const Solum::MaterialSP own = material->material()) {
            if (own->textureSetup())
                writeTextureSetup(*own->textureSetup(), QStringLiteral("texture"), record);
            if (own->decalSetup())
                writeTextureSetup(*own->decalSetup(), QStringLiteral("decal"), record);
        }
        materials.append(record);
    }
    json.insert(QStringLiteral("overrides"), overrides);
    json.insert(QStringLiteral("materials"), materials);
}

// A material of an older file carried its colour itself ("swatch") and, in
// the oldest files, joined the working variation of every sheet using it.
void convertOldMaterial(const ReadWriteContext &context, const QList<SheetItem *> &sheets, LiveMaterial &material,
                        const QJsonObject &record)
{
    if (context.version <= 2) {
        const SwatchSP swatch = readSwatch(context, record.value(QLatin1String("swatch")));
        for (SheetItem *sheet : sheets) {
            for (const ColorAssignmentSP &assignment : sheet->colorAssignments())
                assignment->setObjectSwatch(&material, 0, swatch.data());
        }
    }
    if (context.version <= 0) {
        const QJsonValue variantValue = record.value(QLatin1String("textureVariant"));
        for (SheetItem *sheet : sheets) {
            const ObjectStateSP state = sheet->workingVariation()->addObject(&material);
            auto *materialState = qobject_cast<LiveMaterialState *>(state.data());
            if (!materialState || !materialState->textureSource() || !variantValue.isObject())
                continue;
            const QJsonObject json = variantValue.toObject();
            Brookhold::Variant &variant = *materialState->textureSource();
            variant.setBrookhold(context.readResource(json.value(QLatin1String("brookhold"))));
            variant.setBrowseEmbedded(json.value(QLatin1String("browseEmbedded")).toBool(false));
            context.readSelectedVariant(variant, QStringLiteral("variant"), json);
        }
    }
}

// The texture setups and the texture and decal folders of a live material
// record; files of version 4 or less named the texture itself, which
// becomes a variant in the material's own folder.
void readMaterialSources(const ReadWriteContext &context, LiveMaterial &material, const QJsonObject &record)
{
    const Solum::MaterialSP own = material.material();
    if (own && own->textureSetup()) {
        readTextureSetup(*own->textureSetup(), QStringLiteral("texture"), record);
        if (context.version <= 4)
            own->textureSetup()->setAnimate(record.value(QLatin1String("animateTexture")).toBool(true));
    }
    if (own && own->decalSetup())
        readTextureSetup(*own->decalSetup(), QStringLiteral("decal"), record);
    material.setEmbeddedSource(context.readResource(record.value(QLatin1String("embeddedSource"))));
    Brookhold::ResourceHandle texture = context.readResource(record.value(QLatin1String("textureSource")));
    if (context.version <= 4 && !texture.stringIdentifier().isEmpty()) {
        const Brookhold::ResourceHandle embedded = material.embeddedSourceEnsureExists();
        if (embedded.stringIdentifier() != texture.stringIdentifier()) {
            Operations::createVariant(embedded.resource(), texture.stringIdentifier());
            texture = embedded;
        }
    }
    material.setTextureSource(texture);
    material.setDecalSource(context.readResource(record.value(QLatin1String("decalSource"))));
}

MultiPartItem::MaterialMap readMaterials(const ReadWriteContext &context, const QList<SheetItem *> &sheets,
                                         const QJsonObject &json)
{
    MultiPartItem::MaterialMap map;
    const QJsonArray materials = json.value(QLatin1String("materials")).toArray();
    if (materials.isEmpty())
        return map;
    // Indexed by identifier number, with gaps where a file skips numbers:
    // a map, so that a large number costs no more than a small one.
    QMap<int, LiveMaterialSP> table;
    QMap<int, QJsonObject> records;
    for (const QJsonValue &value : materials) {
        if (!value.isObject())
            continue;
        const QJsonObject record = value.toObject();
        const int id = readIdentifierNumber(record.value(QLatin1String("materialId")));
        const LiveMaterialSP material(new LiveMaterial(context.document));
        material->material()->setColor(QColor());
        readMaterialSources(context, *material, record);
        table.insert(id, material);
        records.insert(id, record);
    }
    for (const QJsonValue &value : json.value(QLatin1String("overrides")).toArray()) {
        const QJsonObject record = value.toObject();
        const QJsonValue part = record.value(QLatin1String("partId"));
        const QString key = part.isDouble() ? QString::number(readIdentifierNumber(part)) : part.toString();
        const int id = readIdentifierNumber(record.value(QLatin1String("materialId")));
        if (!key.isEmpty() && table.contains(id))
            map.insert(key, table.value(id));
    }
    // Colours and states go only to materials that a part uses: assignments
    // and variations hold plain pointers to their objects, and a material
    // that no part takes is released on return.
    QSet<LiveMaterial *> used;
    for (const LiveMaterialSP &material : map)
        used.insert(material.data());
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (used.contains(it.value().data()))
            convertOldMaterial(context, sheets, *it.value(), records.value(it.key()));
    }
    return map;
}

BaseItem *createItem(const QString &type, Document *document)
{
    if (type == QLatin1String("Hueloom::Canvas::ContactSheetItem"))
        return new ContactSheetItem(document);
    if (type == QLatin1String("Hueloom::Canvas::GroupItem"))
        return new GroupItem(document);
    if (type == QLatin1String("Hueloom::Canvas::ImageItem"))
        return new ImageItem(document);
    if (type == QLatin1String("Hueloom::Canvas::SheetItem"))
        return new SheetItem(document);
    if (type == QLatin1String("Hueloom::Canvas::SlxItem") || type == QLatin1String("Hueloom::Canvas::SlxLookItem"))
        return new SlxItem(document);
    if (type == QLatin1String("Hueloom::Canvas::PaletteItem"))
        return new PaletteItem(document);
    if (type == QLatin1String("Hueloom::Canvas::TableItem"))
        return new TableItem(document);
    if (type == QLatin1String("Hueloom::Canvas::TextItem"))
        return new TextItem(document);
    return nullptr;
}

// Towards zero, and within what an int holds: a huge number in a file must
// not be converted beyond the type's range.
int truncatedInt(double value)
{
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

// A number the enumeration does not name gives the default: storing it would
// leave the property outside what its type can hold.
template <typename E>
E readEnum(const QJsonValue &value, E fallback)
{
    const int number = value.toInt(int(fallback));
    return QMetaEnum::fromType<E>().valueToKey(number) ? E(number) : fallback;
}

RenderedItem::AlignMode readAlignMode(const QJsonValue &value)
{
    // Alignment combines one horizontal and one vertical flag.
    const int number = value.toInt(0);
    const int known = RenderedItem::AlignH_Mask | RenderedItem::AlignV_Mask;
    return (number & ~known) == 0 ? RenderedItem::AlignMode(number) : RenderedItem::AlignDistort;
}

void writeRenderedMembers(const RenderedItem &item, QJsonObject &json)
{
    json.insert(QStringLiteral("width"), jsonNumber(item.width()));
    json.insert(QStringLiteral("height"), jsonNumber(item.height()));
    json.insert(QStringLiteral("blendMode"), int(item.blendMode()));
    json.insert(QStringLiteral("opacity"), jsonNumber(item.opacity()));
    json.insert(QStringLiteral("fillMode"), int(item.fillMode()));
    json.insert(QStringLiteral("alignMode"), int(item.alignMode()));
    json.insert(QStringLiteral("displayMode"), int(item.displayMode()));
}

// Files of version 2 and older kept colours per item; they now go into every
// colour assignment of the item's sheet.
void readOldSwatch(const ReadWriteContext &context, BaseItem &item, uint point, const QJsonObject &json,
                   QLatin1String key)
{
    // Looked up only for such files: every item of a newer one passes here.
    if (context.version > 2)
        return;
    const SwatchSP swatch = readSwatch(context, json.value(key));
    const ObjectPointer<SheetItem> sheet = item.owningSheet();
    if (!swatch || !sheet)
        return;
    for (const ColorAssignmentSP &assignment : sheet->colorAssignments())
        assignment->setObjectSwatch(&item, point, swatch.data());
}

void readRenderedMembers(const ReadWriteContext &context, RenderedItem &item, const QJsonObject &json)
{
    item.setSize(jsonFloat(json.value(QLatin1String("width")).toDouble(0.0)),
                 jsonFloat(json.value(QLatin1String("height")).toDouble(0.0)));
    item.setBlendMode(readEnum(json.value(QLatin1String("blendMode")), RenderedItem::NoBlend));
    item.setOpacity(jsonFloat(json.value(QLatin1String("opacity")).toDouble(1.0)));
    item.setFillMode(readEnum(json.value(QLatin1String("fillMode")), RenderedItem::FillDistort));
    item.setAlignMode(readAlignMode(json.value(QLatin1String("alignMode"))));
    item.setDisplayMode(readEnum(json.value(QLatin1String("displayMode")), RenderedItem::DisplayOverflow));
    readOldSwatch(context, item, RenderedItem::TintColor, json, QLatin1String("tintColor"));
}

QJsonObject writePropertyReference(const BaseItemReference &reference)
{
    QJsonObject json{{QStringLiteral("property"), reference.trackedProperty()},
                     {QStringLiteral("itemId"), reference.trackedItemId()}};
    if (auto *part = qobject_cast<const LiveMaterialReference *>(&reference))
        json.insert(QStringLiteral("partId"), part->trackedItemPartId());
    return json;
}

// No reference without the item it follows; one that names a part follows
// that part of a 3D item.
BaseItemReferenceSP readPropertyReference(const ReadWriteContext &context, const QJsonValue &value)
{
    if (!value.isObject() || !value.toObject().contains(QLatin1String("itemId")))
        return BaseItemReferenceSP();
    const QJsonObject json = value.toObject();
    const int itemId = json.value(QLatin1String("itemId")).toInt(0);
    if (json.contains(QLatin1String("partId"))) {
        const LiveMaterialReferenceSP reference(new LiveMaterialReference());
        reference->setTrackedProperty(json.value(QLatin1String("property")).toString());
        reference->setTrackedItemPart(context.document, itemId, json.value(QLatin1String("partId")).toInt(0));
        return BaseItemReferenceSP(reference.data());
    }
    const BaseItemReferenceSP reference(new BaseItemReference());
    reference->setTrackedProperty(json.value(QLatin1String("property")).toString());
    reference->setTrackedItem(context.document, itemId);
    return reference;
}

QJsonArray writeStringList(const QStringList &list)
{
    QJsonArray array;
    for (const QString &text : list)
        array.append(text);
    return array;
}

QStringList readStringList(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &element : value.toArray())
        list << element.toString();
    return list;
}

uint readCount(const QJsonValue &value)
{
    return uint(std::max(0, truncatedInt(value.toDouble(0.0))));
}

void writePaletteMembers(const PaletteItem &palette, QJsonObject &json)
{
    json.insert(QStringLiteral("colorFormat"), int(palette.colorFormat()));
    json.insert(QStringLiteral("drawMode"), int(palette.drawMode()));
    json.insert(QStringLiteral("layoutMode"), int(palette.layoutMode()));
    json.insert(QStringLiteral("namePlacement"), int(palette.namePlacement()));
    json.insert(QStringLiteral("swatchNamePlacement"), int(palette.swatchNamePlacement()));
    json.insert(QStringLiteral("colorPlacement"), int(palette.colorPlacement()));
    json.insert(QStringLiteral("idPlacement"), int(palette.idPlacement()));
    json.insert(QStringLiteral("spacing"), palette.spacing());
    json.insert(QStringLiteral("radius"), palette.radius());
    json.insert(QStringLiteral("swatchIndex"), palette.swatchIndex());
    json.insert(QStringLiteral("fontFamily"), palette.fontFamily());
    json.insert(QStringLiteral("fontPixelSize"), jsonNumber(palette.fontPixelSize()));
    writeRenderedMembers(palette, json);
}

void readPaletteMembers(const ReadWriteContext &context, PaletteItem &palette, const QJsonObject &json)
{
    palette.setColorFormat(readEnum(json.value(QLatin1String("colorFormat")), PaletteItem::Hex));
    palette.setDrawMode(readEnum(json.value(QLatin1String("drawMode")), PaletteItem::Square));
    palette.setLayoutMode(readEnum(json.value(QLatin1String("layoutMode")), PaletteItem::Horizontal));
    palette.setNamePlacement(readEnum(json.value(QLatin1String("namePlacement")), PaletteItem::None));
    palette.setSwatchNamePlacement(readEnum(json.value(QLatin1String("swatchNamePlacement")), PaletteItem::None));
    palette.setColorPlacement(readEnum(json.value(QLatin1String("colorPlacement")), PaletteItem::None));
    palette.setIdPlacement(readEnum(json.value(QLatin1String("idPlacement")), PaletteItem::None));
    palette.setSpacing(json.value(QLatin1String("spacing")).toInt(0));
    palette.setRadius(json.value(QLatin1String("radius")).toInt(0));
    palette.setSwatchIndex(json.value(QLatin1String("swatchIndex")).toInt(0));
    palette.setFontFamily(
        json.value(QLatin1String("fontFamily")).toString(QString::fromLatin1(TextItem::kDefaultFontFamily)));
    const float pixelSize
        = clampedPixelSize(palette, jsonFloat(json.value(QLatin1String("fontPixelSize")).toDouble(0.0)));
    if (pixelSize != 0.f)
        palette.setFontPixelSize(pixelSize);
    readOldSwatch(context, palette, RenderedItem::FontColor, json, QLatin1String("fontColor"));
    readRenderedMembers(context, palette, json);
}

void writeTableMembers(const TableItem &table, QJsonObject &json)
{
    writeRenderedMembers(table, json);
    if (const BaseItemReferenceSP reference = table.referencedItem())
        json.insert(QStringLiteral("referencedItem"), writePropertyReference(*reference));
    json.insert(QStringLiteral("tableMode"), table.tableModeString());
    json.insert(QStringLiteral("fontFamily"), table.fontFamily());
    json.insert(QStringLiteral("borderWidth"), jsonNumber(table.borderWidth()));
    json.insert(QStringLiteral("numColumns"), jsonNumber(table.numColumns()));
    json.insert(QStringLiteral("numRows"), jsonNumber(table.numRows()));
    json.insert(QStringLiteral("cellTitleColumn"), table.cellTitleColumn());
    json.insert(QStringLiteral("maxWrapLines"), jsonNumber(table.maxWrapLines()));
    json.insert(QStringLiteral("wordWrap"), table.wordWrapString());
    json.insert(QStringLiteral("elideEnabled"), table.elideEnabled());
    json.insert(QStringLiteral("visibleColumns"), writeStringList(table.visibleColumns()));
    json.insert(QStringLiteral("fontPixelSize"), jsonNumber(table.fontPixelSize()));
}

void readTableMembers(const ReadWriteContext &context, TableItem &table, const QJsonObject &json)
{
    readRenderedMembers(context, table, json);
    table.setReferencedItem(readPropertyReference(context, json.value(QLatin1String("referencedItem"))));
    table.setTableMode(json.value(QLatin1String("tableMode")).toString(QStringLiteral("Table")));
    table.setFontFamily(
        json.value(QLatin1String("fontFamily")).toString(QString::fromLatin1(TextItem::kDefaultFontFamily)));
    table.setBorderWidth(jsonFloat(json.value(QLatin1String("borderWidth")).toDouble(0.0)));
    table.setNumColumns(readCount(json.value(QLatin1String("numColumns"))));
    table.setNumRows(readCount(json.value(QLatin1String("numRows"))));
    table.setCellTitleColumn(json.value(QLatin1String("cellTitleColumn")).toString());
    table.setMaxWrapLines(uint(std::max(0, json.value(QLatin1String("maxWrapLines")).toInt(1))));
    if (json.value(QLatin1String("wordWrap")).isString())
        table.setWordWrapString(json.value(QLatin1String("wordWrap")).toString());
    table.setElideEnabled(json.value(QLatin1String("elideEnabled")).toBool(false));
    table.setVisibleColumns(readStringList(json.value(QLatin1String("visibleColumns"))));
    const float pixelSize
        = clampedPixelSize(table, jsonFloat(json.value(QLatin1String("fontPixelSize")).toDouble(0.0)));
    if (pixelSize != 0.f)
        table.setFontPixelSize(pixelSize);
    readOldSwatch(context, table, RenderedItem::FontColor, json, QLatin1String("fontColor"));
    readOldSwatch(context, table, RenderedItem::BorderColor, json, QLatin1String("borderColor"));
}

void writeTextMembers(const TextItem &text, QJsonObject &json)
{
    json.insert(QStringLiteral("fitContent"), text.fitContent());
    if (const BaseItemReferenceSP reference = text.referencedItem())
        json.insert(QStringLiteral("textFromProperty"), writePropertyReference(*reference));
    json.insert(QStringLiteral("numbersPrecision"), text.numbersPrecision());
    json.insert(QStringLiteral("hideFileExtension"), text.hideFileExtension());
    json.insert(QStringLiteral("wordWrap"), text.wordWrapString());
    json.insert(QStringLiteral("textLeading"), jsonNumber(text.textLeading()));
    json.insert(QStringLiteral("textAlign"), text.textAlignString());
    json.insert(QStringLiteral("fontFamily"), text.fontFamily());
    json.insert(QStringLiteral("fontUnderline"), text.fontUnderline());
    json.insert(QStringLiteral("fontStyle"), text.fontStyle());
    json.insert(QStringLiteral("fontWeight"), text.fontWeight());
    json.insert(QStringLiteral("fontStretch"), text.fontStretch());
    json.insert(QStringLiteral("fontPixelSize"), jsonNumber(text.fontPixelSize()));
    json.insert(QStringLiteral("fontTracking"), jsonNumber(text.fontTracking()));
    json.insert(QStringLiteral("tableRow"), text.tableRow());
    json.insert(QStringLiteral("tableColumn"), text.tableColumn());
    writeRenderedMembers(text, json);
}

void readTextMembers(const ReadWriteContext &context, TextItem &text, const QJsonObject &json)
{
    text.setFitContent(json.value(QLatin1String("fitContent")).toBool(false));
    text.setReferencedItem(readPropertyReference(context, json.value(QLatin1String("textFromProperty"))));
    text.setNumbersPrecision(json.value(QLatin1String("numbersPrecision")).toInt(2));
    text.setHideFileExtension(json.value(QLatin1String("hideFileExtension")).toBool(false));
    if (json.value(QLatin1String("wordWrap")).isString())
        text.setWordWrapString(json.value(QLatin1String("wordWrap")).toString());
    const QJsonValue leading = json.contains(QLatin1String("textLeading")) ? json.value(QLatin1String("textLeading"))
                                                                           : json.value(QLatin1String("fontLeading"));
    text.setTextLeading(clampedFontValue(text, "textLeading", jsonFloat(leading.toDouble(1.0)),
                                         TextFontFields::kMinLeading, TextFontFields::kMaxLeading));
    const QJsonValue align = json.contains(QLatin1String("textAlign")) ? json.value(QLatin1String("textAlign"))
                                                                       : json.value(QLatin1String("fontAlign"));
    if (align.isString())
        text.setTextAlignString(align.toString());
    text.setFontFamily(json.value(QLatin1String("fontFamily")).toString());
    text.setFontUnderline(json.value(QLatin1String("fontUnderline")).toBool(false));
    text.setFontStyle(json.value(QLatin1String("fontStyle")).toInt(0));
    if (json.value(QLatin1String("fontItalic")).toBool(false) && text.fontStyle() == 0)
        text.setFontStyle(1);
    text.setFontWeight(json.value(QLatin1String("fontWeight")).toInt(0));
    text.setFontStretch(json.value(QLatin1String("fontStretch")).toInt(0));
    if (json.contains(QLatin1String("fontPixelSize"))) {
        const float pixelSize
            = clampedPixelSize(text, jsonFloat(json.value(QLatin1String("fontPixelSize")).toDouble(0.0)));
        if (pixelSize != 0.f)
            text.setFontPixelSize(pixelSize);
    } else {
        const float pointSize = jsonFloat(json.value(QLatin1String("fontSize")).toDouble(0.0));
        if (pointSize != 0.f)
            text.setFontPointSize(clampedFontValue(text, "fontSize", pointSize, ItemFontFields::kMinPointSize,
                                                   ItemFontFields::kMaxPointSize));
    }
    text.setFontTracking(clampedFontValue(text, "fontTracking",
                                          jsonFloat(json.value(QLatin1String("fontTracking")).toDouble(1.0)),
                                          TextFontFields::kMinTracking, TextFontFields::kMaxTracking));
    text.setTableRow(truncatedInt(json.value(QLatin1String("tableRow")).toDouble(0.0)));
    text.setTableColumn(truncatedInt(json.value(QLatin1String("tableColumn")).toDouble(0.0)));
    readOldSwatch(context, text, RenderedItem::FontColor, json, QLatin1String("fontColor"));
    readRenderedMembers(context, text, json);
}

void writeItemMembers(const ReadWriteContext &context, BaseItem &item, QJsonObject &json)
{
    if (auto *contact = qobject_cast<ContactSheetItem *>(&item)) {
        writeRenderedMembers(*contact, json);
        json.insert(QStringLiteral("fontFamily"), contact->fontFamily());
        json.insert(QStringLiteral("borderWidth"), jsonNumber(contact->borderWidth()));
        json.insert(QStringLiteral("referencedItem"), contact->referencedItemId());
        json.insert(QStringLiteral("cropToAlpha"), contact->cropToAlpha());
        json.insert(QStringLiteral("numColumns"), jsonNumber(contact->numColumns()));
        json.insert(QStringLiteral("numRows"), jsonNumber(contact->numRows()));
        json.insert(QStringLiteral("spacing"), contact->spacing());
        json.insert(QStringLiteral("namePlacement"), int(contact->namePlacement()));
        json.insert(QStringLiteral("fontPixelSize"), jsonNumber(contact->fontPixelSize()));
        json.insert(QStringLiteral("hintingMode"), int(contact->hintingMode()));
    } else if (auto *sheet = qobject_cast<SheetItem *>(&item)) {
        json.insert(QStringLiteral("width"), jsonNumber(sheet->width()));
        json.insert(QStringLiteral("height"), jsonNumber(sheet->height()));
        json.insert(QStringLiteral("transparent"), sheet->transparent());
        // A link record without a sheet to mirror reads back as none.
        const ObjectPointer<LinkedSheets> linked = sheet->linkedSheet();
        if (linked && linked->referencedSheetId() != -1)
            json.insert(QStringLiteral("referencedSheet"), linked->referencedSheetId());
    } else if (auto *slx = qobject_cast<SlxItem *>(&item)) {
        writeRenderedMembers(*slx, json);
        if (!Operations::findLinkedItemsGroupForItem(*slx))
            writeMaterials(context, slx->materials(), json);
        json.insert(QStringLiteral("useAlphaChannel"), slx->useAlphaChannel());
        json.insert(QStringLiteral("useMinimalLooks"), slx->useMinimalLooks());
        json.insert(QStringLiteral("useFlatColors"), slx->useFlatColors());
    } else if (auto *table = qobject_cast<TableItem *>(&item)) {
        writeTableMembers(*table, json);
    } else if (auto *text = qobject_cast<TextItem *>(&item)) {
        writeTextMembers(*text, json);
    } else if (auto *image = qobject_cast<ImageItem *>(&item)) {
        json.insert(QStringLiteral("allowAnimation"), image->allowAnimation());
        json.insert(QStringLiteral("framesPercent"), jsonNumber(image->framesPercent()));
        writeRenderedMembers(*image, json);
        // A linked item's materials are stored once, with its group.
        if (!Operations::findLinkedItemsGroupForItem(*image))
            writeMaterials(context, image->materials(), json);
    } else if (auto *palette = qobject_cast<PaletteItem *>(&item)) {
        writePaletteMembers(*palette, json);
    } else if (auto *rendered = qobject_cast<RenderedItem *>(&item)) {
        // Groups and other rendered items.
        writeRenderedMembers(*rendered, json);
    }
}

// Entries keyed by owner go out in owner order (identifier, then class),
// not in memory order, so that saving the same document gives the same
// bytes. Owners that share identifier and class (a script can make them)
// go in drawing order, as the reader hands such entries out.
QJsonArray sortedByOwner(QList<std::pair<const Object *, QJsonObject>> entries,
                         const std::function<int(const Object *)> &drawingRank)
{
    using Entry = std::pair<const Object *, QJsonObject>;
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        const QString idA = a.second.value(QLatin1String("ownerId")).toString();
        const QString idB = b.second.value(QLatin1String("ownerId")).toString();
        const int numberA = idA.section(QLatin1Char(','), 0, 0).toInt();
        const int numberB = idB.section(QLatin1Char(','), 0, 0).toInt();
        if (numberA != numberB)
            return numberA < numberB;
        if (idA != idB)
            return idA < idB;
        const QString typeA = a.second.value(QLatin1String("ownerType")).toString();
        const QString typeB = b.second.value(QLatin1String("ownerType")).toString();
        if (typeA != typeB)
            return typeA < typeB;
        return drawingRank(a.first) < drawingRank(b.first);
    });
    QJsonArray array;
    for (const Entry &entry : entries)
        array.append(entry.second);
    return array;
}

// The stacking numbers that renumbering a sheet's items once all are read
// gives them (Operations::reindexChildrenZ), planned from the records alone
// and appended in the order the items are read: siblings in the order of
// their stored depth, ties in file order, each numbered after the siblings
// before it and all they hold. False when a stored depth cannot be ordered.
bool planDepths(const QJsonObject &record, std::vector<float> &depths)
{
    struct Sibling
    {
        float stored;
        std::size_t slot;
        std::size_t size;
    };
    const QJsonArray children = record.value(QLatin1String("children")).toArray();
    std::vector<Sibling> siblings;
    siblings.reserve(std::size_t(children.size()));
    for (const QJsonValue &value : children) {
        const QJsonObject child = value.toObject();
        // Read as readEnvelope reads it.
        const float stored = jsonFloat(
            child.value(QLatin1String("localTransform")).toObject().value(QLatin1String("zIndex")).toDouble(0.0));
        if (std::isnan(stored))
            return false;
        const std::size_t slot = depths.size();
        depths.push_back(0.f);
        if (!planDepths(child, depths))
            return false;
        siblings.push_back(Sibling{stored, slot, depths.size() - slot});
    }
    std::stable_sort(siblings.begin(), siblings.end(),
                     [](const Sibling &a, const Sibling &b) { return a.stored < b.stored; });
    std::size_t n = 0;
    for (const Sibling &sibling : siblings) {
        depths[sibling.slot] = float(n + 1);
        n += sibling.size;
    }
    return true;
}

// The number an owner's identifier starts with, as QStringRef::toInt reads
// it; plain digits that cannot overflow are read here, as nearly all are.
int ownerNumber(const QStringRef &digits, bool &ok)
{
    const int size = digits.size();
    if (size == 0 || size > 9)
        return digits.toInt(&ok);
    int number = 0;
    for (const QChar c : digits) {
        const ushort u = c.unicode();
        if (u < '0' || u > '9')
            return digits.toInt(&ok);
        number = number * 10 + int(u - '0');
    }
    ok = true;
    return number;
}

QJsonObject writeState(const ReadWriteContext &context, ObjectState &state)
{
    QJsonObject json;
    state.write(context, json);
    return json;
}

} // namespace

DocumentReader::DocumentReader(Document *document)
    : m_document(document)
{
    fillContext(m_context, document);
}

DocumentReader::~DocumentReader() = default;

void DocumentReader::readItemMembers(BaseItem &item, const QJsonObject &json)
{
    if (auto *contact = qobject_cast<ContactSheetItem *>(&item)) {
        readRenderedMembers(m_context, *contact, json);
        contact->setFontFamily(json.value(QLatin1String("fontFamily"))
                                   .toString(QString::fromLatin1(ContactSheetItem::kDefaultFontFamily)));
        if (json.contains(QLatin1String("borderWidth")))
            contact->setBorderWidth(jsonFloat(json.value(QLatin1String("borderWidth")).toDouble()));
        // Older files named the referenced item as if it were always a sheet.
        const QString referenced
            = m_context.version <= 3 ? QStringLiteral("referencedSheet") : QStringLiteral("referencedItem");
        contact->setReferencedItemId(json.value(referenced).toInt(0));
        contact->setCropToAlpha(json.value(QLatin1String("cropToAlpha")).toBool(true));
        contact->setNumColumns(uint(std::max(0, json.value(QLatin1String("numColumns")).toInt(0))));
        contact->setNumRows(uint(std::max(0, json.value(QLatin1String("numRows")).toInt(0))));
        contact->setSpacing(json.value(QLatin1String("spacing")).toInt(0));
        contact->setNamePlacement(readEnum(json.value(QLatin1String("namePlacement")), ContactSheetItem::HideName));
        const float pixelSize
            = clampedPixelSize(*contact, jsonFloat(json.value(QLatin1String("fontPixelSize")).toDouble(0.0)));
        if (pixelSize != 0.f)
            contact->setFontPixelSize(pixelSize);
        if (json.contains(QLatin1String("hintingMode")))
            contact->setHintingMode(readEnum(json.value(QLatin1String("hintingMode")), contact->hintingMode()));
        readOldSwatch(m_context, *contact, RenderedItem::FontColor, json, QLatin1String("fontColor"));
    } else if (auto *sheet = qobject_cast<SheetItem *>(&item)) {
        if (m_context.version <= 2) {
            // Per-item colours of older files need an assignment to live in.
            const ColorAssignmentSP first(new ColorAssignment());
            first->setName(QStringLiteral("Color Assignment 1"));
            first->setIdentifier(1);
            sheet->addColorAssignment(first.data(), -1, true);
        }
        const QJsonValue width = json.value(QLatin1String("width"));
        const QJsonValue height = json.value(QLatin1String("height"));
        if (!width.isDouble() || !height.isDouble())
            throw JSONInvalidFormatException(QStringLiteral("Can't read sheet size."));
        sheet->setSize(float(truncatedInt(width.toDouble())), float(truncatedInt(height.toDouble())));
        sheet->setTransparent(json.value(QLatin1String("transparent")).toBool(false));
        readOldSwatch(m_context, *sheet, RenderedItem::TintColor, json, QLatin1String("color"));
    } else if (auto *slx = qobject_cast<SlxItem *>(&item)) {
        readRenderedMembers(m_context, *slx, json);
        QList<SheetItem *> sheets;
        if (SheetItem *sheet = slx->owningSheetPtr())
            sheets << sheet;
        const MultiPartItem::MaterialMap materials = readMaterials(m_context, sheets, json);
        if (!materials.isEmpty())
            slx->setMaterials(materials);
        slx->setUseAlphaChannel(json.value(QLatin1String("useAlphaChannel")).toBool(true));
        slx->setUseMinimalLooks(json.value(QLatin1String("useMinimalLooks")).toBool(false));
        slx->setUseFlatColors(json.value(QLatin1String("useFlatColors")).toBool(false));
    } else if (auto *table = qobject_cast<TableItem *>(&item)) {
        readTableMembers(m_context, *table, json);
    } else if (auto *text = qobject_cast<TextItem *>(&item)) {
        readTextMembers(m_context, *text, json);
    } else if (auto *image = qobject_cast<ImageItem *>(&item)) {
        image->setAllowAnimation(json.value(QLatin1String("allowAnimation")).toBool(true));
        image->setFramesPercent(jsonFloat(json.value(QLatin1String("framesPercent")).toDouble(0.0)));
        readRenderedMembers(m_context, *image, json);
        QList<SheetItem *> sheets;
        if (SheetItem *sheet = image->owningSheetPtr())
            sheets << sheet;
        const MultiPartItem::MaterialMap materials = readMaterials(m_context, sheets, json);
        if (!materials.isEmpty())
            image->setMaterials(materials);
    } else if (auto *palette = qobject_cast<PaletteItem *>(&item)) {
        readPaletteMembers(m_context, *palette, json);
    } else if (auto *rendered = qobject_cast<RenderedItem *>(&item)) {
        readRenderedMembers(m_context, *rendered, json);
    }
}

void DocumentReader::readEnvelope(BaseItem &item, const QJsonObject &record)
{
    if (m_context.version <= 0) {
        // The oldest files stored the item's source as a variant record.
        const ObjectPointer<SheetItem> sheet = item.owningSheet();
        const ObjectPointer<BaseItemState> state
            = sheet ? sheet->workingVariation()->addObject<BaseItemState>(&item) : ObjectPointer<BaseItemState>();
        if (state && state->source()) {
            readVariant(*state->source(), record.value(QLatin1String("source")));
            item.setBrookhold(state->source()->brookhold());
        }
    } else {
        const QJsonValue brookhold = record.value(QLatin1String("brookhold"));
        // An empty value leaves an empty handle as it is: a handle is a
        // QObject, and most items of a document being opened name none.
        if (!brookhold.toString().isEmpty() || item.hasBrookhold())
            item.setBrookhold(m_context.readResource(brookhold));
    }
    const QJsonValue embedded = record.value(QLatin1String("embeddedSource"));
    if (!embedded.toString().isEmpty() || item.hasEmbeddedSource())
        item.setEmbeddedSource(m_context.readResource(embedded));
    item.setLocked(record.value(QLatin1String("locked")).toBool(false));
    item.setHidden(!record.value(QLatin1String("visible")).toBool(true));
    const QJsonValue transform = record.value(QLatin1String("localTransform"));
    if (!transform.isObject())
        throw JSONInvalidFormatException(QStringLiteral("Invalid transform format of item: ") + item.name());
    const QJsonObject t = transform.toObject();
    Transform *local = item.localTransform();
    local->setRotation(jsonFloat(t.value(QLatin1String("rotation")).toDouble(0.0)));
    local->setPosition(readPoint(t.value(QLatin1String("position")), QVector2D(0, 0)));
    local->setPivot(readPoint(t.value(QLatin1String("pivot")), QVector2D(0, 0)));
    local->setScale(readPoint(t.value(QLatin1String("scale")), QVector2D(1, 1)));
    local->setZIndex(jsonFloat(t.value(QLatin1String("zIndex")).toDouble(0.0)));
    readItemMembers(item, record);
}

void DocumentReader::readVariant(Brookhold::Variant &variant, const QJsonValue &value)
{
    if (!value.isObject())
        return;
    const QJsonObject json = value.toObject();
    variant.setBrookhold(m_context.readResource(json.value(QLatin1String("brookhold"))));
    variant.setBrowseEmbedded(json.value(QLatin1String("browseEmbedded")).toBool(false));
    m_context.readSelectedVariant(variant, QStringLiteral("variant"), json);
}

void DocumentReader::settleIndex(ItemIndex &index)
{
    // Stable, so that items of one identifier stay in drawing order: the
    // sheet, a group and an item inside it may share one, and an owner is
    // the first of them whose class matches.
    std::stable_sort(
        index.begin(), index.end(),
        [](const std::pair<int, BaseItem *> &a, const std::pair<int, BaseItem *> &b) { return a.first < b.first; });
}

std::size_t DocumentReader::sheetItemWithId(SheetItem &sheet, int id)
{
    // Colour and state entries name their owners by identifier, many per
    // sheet: the sheet's items are indexed once instead of walked per entry.
    if (m_indexedSheet != &sheet) {
        m_sheetItems.clear();
        m_sheetItemHint = 0;
        // Gathered while reading, in drawing order, unless identifiers were
        // given out since.
        const auto gathered = m_readSheetItems.find(&sheet);
        if (gathered != m_readSheetItems.end() && !m_readItemWithoutIdentifier) {
            m_sheetItems = gathered->second;
        } else {
            for (PreorderIterator it(sheet); !it.done(); it.next())
                m_sheetItems.emplace_back(it.current().identifier(), &it.current());
            settleIndex(m_sheetItems);
        }
        m_indexedSheet = &sheet;
    }
    // The first of an identifier starts its run.
    const auto startsRun
        = [&](std::size_t at) { return m_sheetItems[at].first == id && (at == 0 || m_sheetItems[at - 1].first != id); };
    const std::size_t size = m_sheetItems.size();
    for (std::size_t at = m_sheetItemHint; at < size && at <= m_sheetItemHint + 1; ++at) {
        if (startsRun(at)) {
            m_sheetItemHint = at;
            return at;
        }
    }
    const auto found
        = std::lower_bound(m_sheetItems.begin(), m_sheetItems.end(), id,
                           [](const std::pair<int, BaseItem *> &entry, int value) { return entry.first < value; });
    if (found == m_sheetItems.end() || found->first != id)
        return size;
    m_sheetItemHint = std::size_t(found - m_sheetItems.begin());
    return m_sheetItemHint;
}

Object *DocumentReader::objectByIdAndType(SheetItem &sheet, const QString &type, const QString &id)
{
    // Read in place: every colour and state entry names its owner this way.
    bool ok = false;
    const int comma = id.indexOf(QLatin1Char(','));
    const QStringRef digits = comma < 0 ? QStringRef(&id) : id.leftRef(comma);
    const int number = ownerNumber(digits, ok);
    if (!ok)
        return nullptr;
    // The first item of that identifier whose class matches (or whose
    // material does), in drawing order.
    for (std::size_t at = sheetItemWithId(sheet, number); at < m_sheetItems.size() && m_sheetItems[at].first == number;
         ++at) {
        BaseItem *found = m_sheetItems[at].second;
        if (comma >= 0) {
            auto *multiPart = qobject_cast<MultiPartItem *>(found);
            const LiveMaterialSP material
                = multiPart ? multiPart->materialForPartId(id.section(QLatin1Char(','), 1)) : LiveMaterialSP();
            if (material && material->objectType() == type)
                return material.data();
            continue;
        }
        // Compared with the class name as it stands, without making a string of it.
        if (type == QLatin1String(found->metaObject()->className()))
            return repeatedOwner(found);
    }
    return nullptr;
}

Object *DocumentReader::repeatedOwner(BaseItem *first)
{
    if (m_repeatedOwners.empty())
        return first;
    const auto repeated = m_repeatedOwners.find(first);
    if (repeated == m_repeatedOwners.end())
        return first;
    // Entries naming an identifier that several items of one class had go to
    // them in turn, in drawing order, as the file listed them.
    const int turn = m_ownerTurns[first]++;
    return turn == 0 || turn > int(repeated->second.size()) ? first : repeated->second.at(std::size_t(turn - 1));
}

BaseItem *DocumentReader::readItem(const QJsonObject &record, Object *parent)
{
    // A new item makes the index of its sheet stale.
    m_indexedSheet = nullptr;
    const QJsonValue type = record.value(QLatin1String("type"));
    if (!type.isString())
        throw JSONInvalidFormatException(QStringLiteral("Invalid format of an item's type."));
    BaseItem *created = createItem(type.toString(), m_document.data());
    if (!created)
        throw JSONInvalidFormatException(QStringLiteral("Cannot create item (invalid item's type): '") + type.toString()
                                         + QLatin1Char('\''));
    const BaseItemSP item(created);
    readHeader(*item, record);
    if (item->identifier() < 0)
        m_readItemWithoutIdentifier = true;
    if (m_gatherSheetItems) {
        // Read in drawing order: the first of an identifier wins, as in
        // sheetItemWithId's walk.
        if (parent == m_document.data())
            m_readingSheetItems.clear();
        m_readingSheetItems.emplace_back(item->identifier(), item.data());
    }
    // The states a sheet's items bring are announced once, when the sheet is
    // read and in place.
    auto *sheetRead = qobject_cast<SheetItem *>(item.data());
    const StatesAddedHold hold(sheetRead ? sheetRead->workingVariation() : nullptr);

    // Contact sheets of older files stood at the top level; they now live in
    // a sheet of their own that takes over their name and identifier.
    auto *contact = qobject_cast<ContactSheetItem *>(item.data());
    SheetItemSP wrapper;
    if (m_context.version < 4 && contact && parent == m_document.data()) {
        const int id = item->identifier();
        if (id > std::numeric_limits<int>::max() - kWrappedContactSheetIdOffset)
            throw JSONInvalidFormatException(QStringLiteral("Invalid identifier number."));
        wrapper = new SheetItem(m_document.data());
        wrapper->setName(item->name());
        wrapper->setIdentifier(id);
        wrapper->insertToParent(m_document.data(), -1, false);
        item->setIdentifier(id + kWrappedContactSheetIdOffset);
        readEnvelope(*wrapper, record);
        parent = wrapper.data();
    }
    if (m_context.version < 3)
        item->insertToParent(parent, -1, false);

    readEnvelope(*item, record);
    if (m_numberWhileReading) {
        // Numbered before anything listens: a sheet before its items are
        // read, an item before it joins its parent.
        if (parent == m_document.data()) {
            item->localTransform()->setZIndex(m_plannedSheetDepths.at(std::size_t(m_sheetsNumbered)));
            m_nextPlannedDepth = 0;
        } else {
            const std::vector<float> &depths = m_plannedDepths.at(std::size_t(m_sheetsNumbered));
            if (m_nextPlannedDepth < depths.size())
                item->localTransform()->setZIndex(depths[m_nextPlannedDepth]);
            ++m_nextPlannedDepth;
        }
    }

    const QJsonValue children = record.value(QLatin1String("children"));
    if (!children.isUndefined()) {
        if (!children.isArray())
            throw JSONInvalidFormatException(QStringLiteral("Invalid children array's format of item: ")
                                             + item->name());
        for (const QJsonValue &child : children.toArray()) {
            if (!child.isObject())
                throw JSONInvalidFormatException(QStringLiteral("Invalid child item's format of parent: ")
                                                 + item->name());
            readItem(child.toObject(), item.data());
        }
    }
    if (wrapper) {
        Transform *local = contact->localTransform();
        local->setScale(QVector2D(1, 1));
        local->setPosition(QVector2D(0, 0));
        local->setZIndex(1);
        contact->setBlendMode(RenderedItem::BlendNormal);
    }
    if (m_context.version >= 3)
        item->insertToParent(parent, -1, false);
    return wrapper ? wrapper.data() : item.data();
}

void DocumentReader::readColorAssignment(ColorAssignment &assignment, SheetItem &sheet, const QJsonObject &record)
{
    readHeader(assignment, record);
    readColorAssignmentEntries(assignment, sheet, record);
}

void DocumentReader::readColorAssignmentEntries(ColorAssignment &assignment, SheetItem &sheet,
                                                const QJsonObject &record)
{
    m_ownerTurns.clear();
    for (const QJsonValue &value : record.value(QLatin1String("objects")).toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject entry = value.toObject();
        const QJsonValue swatches = entry.value(QLatin1String("swatches"));
        if (!swatches.isArray())
            continue;
        Object *owner = objectByIdAndType(sheet, entry.value(QLatin1String("ownerType")).toString(),
                                          entry.value(QLatin1String("ownerId")).toString());
        if (!owner)
            continue;
        QList<SwatchSP> list;
        for (const QJsonValue &swatch : swatches.toArray())
            list << readSwatch(m_context, swatch);
        assignment.adoptObjectSwatches(owner, list);
    }
}

void DocumentReader::readTree(Object &node, SheetItem &sheet, const QJsonObject &record, int depth)
{
    if (depth > kMaxTreeDepth)
        throw JSONInvalidFormatException(QStringLiteral("Invalid colour assignment tree."));
    node.setName(record.value(QLatin1String("name")).toString());
    for (const QJsonValue &value : record.value(QLatin1String("children")).toArray()) {
        const QJsonObject child = value.toObject();
        if (child.contains(QLatin1String("children"))) {
            const ObjectSP folder(new Object());
            readTree(*folder, sheet, child, depth + 1);
            folder->insertToParent(&node, -1, false);
            continue;
        }
        const ColorAssignmentSP leaf = sheet.findColorAssignmentById(child.value(QLatin1String("identifier")).toInt(0));
        // The working colours never join the tree.
        if (!leaf || leaf.data() == sheet.workingColors())
            continue;
        leaf->removeFromParent();
        leaf->insertToParent(&node, -1, false);
    }
}

void DocumentReader::readVariation(Variation &variation, SheetItem &sheet, const QJsonObject &record)
{
    const StatesAddedHold hold(&variation);
    variation.beginCompoundOperation();
    readHeader(variation, record);
    // Older files gave the working variation an identifier of 0: it is the
    // working one by where it stands, and keeps -1.
    if (&variation == sheet.workingVariation())
        variation.setIdentifier(Variation::kWorkingVariationId);
    m_ownerTurns.clear();
    variation.setHidden(record.value(QLatin1String("isHidden")).toBool(false));
    variation.setPalettes(m_context.readResource(record.value(QLatin1String("selectedPalette"))),
                          m_context.readResource(record.value(QLatin1String("backupPalette"))));
    if (variation.identifier() != Variation::kWorkingVariationId) {
        ColorAssignmentSP assignment
            = sheet.findColorAssignmentById(record.value(QLatin1String("colorAssignmentId")).toInt(1));
        // Every variation needs an assignment: an unknown one falls back to
        // the working colours, which addVariation stores as its own copy.
        if (!assignment)
            assignment = sheet.workingColors();
        variation.setColorAssignment(assignment);
    }
    if (m_context.version <= 0)
        variation.addObject(&sheet);
    for (const QJsonValue &value : record.value(QLatin1String("entries")).toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject entry = value.toObject();
        QString ownerType = entry.value(QLatin1String("ownerType")).toString();
        QString ownerId = entry.value(QLatin1String("ownerId")).toString();
        bool lookEntry = false;
        if (m_context.version <= 0) {
            const QJsonValue number = entry.value(QLatin1String("ownerId"));
            if (!number.isString())
                ownerId = QString::number(number.toInt(-1));
            if (ownerType.endsWith(QLatin1String("::looks"))) {
                ownerType.chop(7);
                lookEntry = true;
            }
            if (ownerType == QLatin1String("Hueloom::Canvas::SlxLookItem"))
                ownerType = QStringLiteral("Hueloom::Canvas::SlxItem");
        }
        auto *withState = qobject_cast<ObjectWithState *>(objectByIdAndType(sheet, ownerType, ownerId));
        if (!withState)
            continue;
        const ObjectStateSP state = variation.addObject(withState);
        if (!state)
            continue;
        if (m_context.version >= 1) {
            state->read(m_context, entry);
        } else if (lookEntry) {
            // The oldest files keep a 3D item's look as an entry of its own.
            if (auto *slxState = qobject_cast<SlxItemState *>(state.data()))
                slxState->looks()->setVariant(m_context.readResource(entry.value(QLatin1String("variant"))));
        } else if (auto *itemState = qobject_cast<BaseItemState *>(state.data())) {
            itemState->source()->setVariant(m_context.readResource(entry.value(QLatin1String("variant"))));
        }
    }
    variation.endCompoundOperation();
}

void DocumentReader::readJson(const QByteArray &bytes)
{
    const QJsonObject top = parseTop(bytes);
    readDocumentHeader(top);
    const QJsonValue sheetsValue = top.value(QLatin1String("sheets"));
    if (!sheetsValue.isArray())
        throw JSONInvalidFormatException(QStringLiteral("Invalid sheets array."));
    const QJsonArray sheets = sheetsValue.toArray();
    const SheetsRead read = readSheets(sheets);
    numberItemsWithoutIdentifier(read.sheets);
    m_indexedSheet = nullptr;
    readLinkedItemsGroups(top);

    // Numbered already while each item has only its working state, so that
    // the states of the variations are made with their depth instead of each
    // hearing of it: the numbering at the end then finds every item where it
    // would have put it. Linked sheets and older files, which add or move
    // items on the way, are numbered at the end only. Items numbered while
    // they were read stand where this would put them.
    m_numberWhileReading = false;
    if (read.references.isEmpty() && m_context.version >= 3 && !read.numberedWhileReading)
        Operations::reindexDocumentZ(*m_document);

    // Taken by position: the first pass made exactly one sheet per element.
    for (int i = 0; i < sheets.size(); ++i)
        readSheetColorsAndVariations(*read.sheets.at(i), sheets.at(i).toObject());
    linkReferencedSheets(read.references);
    upgradeOlderColors(top);
    readSelectedRuleSet(top);
    Operations::reindexDocumentZ(*m_document);
}

QJsonObject DocumentReader::parseTop(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw JSONParseException(error.errorString(), error.offset);
    if (!parsed.isObject())
        throw JSONInvalidFormatException(QStringLiteral("Main JSON entity is not an object."));
    return parsed.object();
}

void DocumentReader::readDocumentHeader(const QJsonObject &top)
{
    const int version = top.value(QLatin1String("version")).toInt(0);
    m_document->setWasUpgraded(version != kVersion);
    m_document->setFileVersion(version);
    m_context.version = version;
    m_document->setDpi(top.value(QLatin1String("dpi")).toInt(300));
    readHeader(*m_document, top);
}

DocumentReader::SheetsRead DocumentReader::readSheets(const QJsonArray &sheets)
{
    // Numbering the items as they are read spares readJson's first
    // renumbering, which would tell every item and state of its new depth. It
    // stands in for that one only, so it is made only where that one runs:
    // not for linked sheets or older files, nor beside sheets already there.
    m_readItemWithoutIdentifier = false;
    // Older files wrap items in sheets and may read them out of drawing order.
    m_gatherSheetItems = m_context.version >= 4;
    m_readSheetItems.clear();
    m_numberWhileReading = false;
    m_plannedDepths.clear();
    m_plannedSheetDepths.clear();
    m_sheetsNumbered = 0;
    if (m_context.version >= 4 && m_document->sheets().isEmpty()) {
        bool planned = true;
        for (const QJsonValue &value : sheets) {
            if (value.toObject().value(QLatin1String("referencedSheet")).toInt(-1) != -1) {
                planned = false;
                break;
            }
        }
        m_numberWhileReading = planned;
    }
    SheetsRead result;
    result.numberedWhileReading = m_numberWhileReading;
    bool &numberedWhileReading = result.numberedWhileReading;
    // Each sheet is planned just before it is read, while its records are
    // still at hand, rather than all of them in a walk of their own.
    std::size_t plannedCount = 0;
    const auto planSheet = [&](const QJsonObject &record) {
        std::vector<float> depths;
        if (!planDepths(record, depths))
            return false;
        m_plannedSheetDepths.push_back(float(plannedCount + 1));
        plannedCount += 1 + depths.size();
        m_plannedDepths.push_back(std::move(depths));
        return true;
    };
    QList<SheetItem *> &read = result.sheets;
    // Sheets that mirror another one, in document order, with the identifier
    // of the sheet they mirror.
    QList<QPair<SheetItem *, int>> &references = result.references;
    {
        // Settled once all are in, as adding them one by one would have.
        const OverlapPassHold hold(*m_document);
        for (const QJsonValue &value : sheets) {
            const QJsonObject record = value.toObject();
            // A depth that cannot be ordered (parsed text gives none) leaves
            // this sheet and the rest to the renumbering below; those before
            // stand where it puts them.
            if (m_numberWhileReading && !planSheet(record)) {
                m_numberWhileReading = false;
                numberedWhileReading = false;
            }
            BaseItem *item = readItem(record, m_document.data());
            if (auto *sheet = qobject_cast<SheetItem *>(item); sheet && m_gatherSheetItems) {
                settleIndex(m_readingSheetItems);
                m_readSheetItems[sheet] = std::move(m_readingSheetItems);
                m_readingSheetItems.clear();
            }
            if (m_numberWhileReading) {
                // Every record planned was read, as planned.
                numberedWhileReading
                    = numberedWhileReading
                      && m_nextPlannedDepth == m_plannedDepths.at(std::size_t(m_sheetsNumbered)).size();
                ++m_sheetsNumbered;
            }
            auto *sheet = qobject_cast<SheetItem *>(item);
            // Two sheets with one identifier could not be told apart in the
            // second pass.
            if (!sheet || read.contains(m_document->findSheetById(sheet->identifier()).data()))
                throw JSONInvalidFormatException(QStringLiteral("Invalid identifier number."));
            read << sheet;
            // A contact sheet wrapped in a sheet used the same key for its item.
            const int referenced = record.value(QLatin1String("referencedSheet")).toInt(-1);
            if (referenced != -1 && record.value(QLatin1String("type")).toString() == sheet->objectType())
                references.append(qMakePair(sheet, referenced));
        }
    }
    m_document->settleSheetsInOrder(false);
    return result;
}

void DocumentReader::numberItemsWithoutIdentifier(const QList<SheetItem *> &read)
{
    // An item without an identifier (older files wrote none) gets a free one
    // of its sheet: colours are stored under their owner's identifier, and
    // one of -1 would not be found again when the saved file is read. So does
    // an item that repeats the identifier of an earlier item of its class
    // (a hand-edited file): the two could not be told apart by their entries.
    m_repeatedOwners.clear();
    for (SheetItem *sheet : read) {
        qint64 next = sheet->identifier();
        for (PreorderIterator it(*sheet); !it.done(); it.next())
            next = std::max<qint64>(next, it.current().identifier());
        // Of each identifier, the first item of each class keeps it.
        std::unordered_map<int, std::vector<BaseItem *>> keepers;
        bool renumbered = false;
        for (PreorderIterator it(*sheet); !it.done(); it.next()) {
            BaseItem &item = it.current();
            if (&item == sheet || next >= std::numeric_limits<int>::max())
                continue;
            if (item.identifier() < 0) {
                item.setIdentifier(int(++next));
                renumbered = true;
                continue;
            }
            std::vector<BaseItem *> &kept = keepers[item.identifier()];
            const auto first = std::find_if(kept.begin(), kept.end(), [&](const BaseItem *earlier) {
                return earlier->metaObject() == item.metaObject();
            });
            if (first == kept.end()) {
                kept.push_back(&item);
                continue;
            }
            m_repeatedOwners[*first].push_back(&item);
            item.setIdentifier(int(++next));
            renumbered = true;
        }
        if (!renumbered)
            continue;
        // The index gathered while reading is stale now.
        m_readItemWithoutIdentifier = true;
    }
}

void DocumentReader::readLinkedItemsGroups(const QJsonObject &top)
{
    const QJsonValue groups = top.value(QLatin1String("linkedItemsGroups"));
    if (groups.isArray()) {
        for (const QJsonValue &value : groups.toArray())
            readLinkedItemsGroup(value.toObject());
    }
}

void DocumentReader::readSheetColorsAndVariations(SheetItem &sheet, const QJsonObject &record)
{
    readSheetColorAssignments(sheet, record);
    const QJsonValue tree = record.value(QLatin1String("colorAssignmentTree"));
    if (tree.isObject())
        readTree(*sheet.colorAssignmentsRoot(), sheet, tree.toObject(), 0);
    const QJsonValue working = record.value(QLatin1String("workingVariation"));
    if (working.isObject())
        readVariation(*sheet.workingVariation(), sheet, working.toObject());
    const QJsonValue variations = record.value(QLatin1String("variations"));
    if (variations.isArray()) {
        for (const QJsonValue &value : variations.toArray()) {
            const VariationSP variation(new Variation(&sheet));
            readVariation(*variation, sheet, value.toObject());
            sheet.addVariation(variation, -1);
        }
        sheet.selectVariationById(record.value(QLatin1String("selectedVariationId")).toInt(-1));
    }
}

void DocumentReader::readSheetColorAssignments(SheetItem &sheet, const QJsonObject &record)
{
    // Two assignments with one identifier would be saved as one of them
    // and change the file on the next save.
    QSet<int> assignmentIds;
    for (const QJsonValue &value : record.value(QLatin1String("colorAssignments")).toArray()) {
        // An older file's own assignment of the number made for its
        // per-item colours is read into that one, not beside it.
        const int id = value.toObject().value(QLatin1String("id")).toInt(ColorAssignment::kWorkingAssignmentId);
        if (m_context.version <= 2 && id != ColorAssignment::kWorkingAssignmentId && !assignmentIds.contains(id)) {
            if (const ColorAssignmentSP made = sheet.findColorAssignmentById(id)) {
                readColorAssignment(*made, sheet, value.toObject());
                assignmentIds.insert(id);
                continue;
            }
        }
        // The working colours of a new sheet are empty: read straight into
        // them instead of into a copy that is then copied over again.
        const auto working = sheet.workingColors();
        if (id == ColorAssignment::kWorkingAssignmentId && !assignmentIds.contains(id) && working
            && working->assignments().isEmpty()) {
            readColorAssignmentEntries(*working, sheet, value.toObject());
            assignmentIds.insert(id);
            continue;
        }
        const ColorAssignmentSP assignment(new ColorAssignment());
        readColorAssignment(*assignment, sheet, value.toObject());
        if (assignmentIds.contains(assignment->identifier()))
            throw JSONInvalidFormatException(QStringLiteral("Invalid identifier number."));
        assignmentIds.insert(assignment->identifier());
        if (assignment->identifier() == ColorAssignment::kWorkingAssignmentId)
            sheet.workingColors()->copyFrom(*assignment);
        else
            sheet.addColorAssignmentUnconstrained(assignment.data(), -1, true);
    }
}

void DocumentReader::linkReferencedSheets(const QList<QPair<SheetItem *, int>> &references)
{
    // Linked only now that every sheet, assignment and variation exists; a
    // reference that would close a cycle is refused by the sheet and stays
    // unresolved.
    for (const QPair<SheetItem *, int> &reference : references) {
        const LinkedSheetsSP linked(new LinkedSheets(reference.first));
        linked->setReferencedSheetId(reference.second);
        reference.first->setLinkedSheet(linked.data());
    }
}

void DocumentReader::upgradeOlderColors(const QJsonObject &top)
{
    if (m_context.version < 2)
        convertDocumentVariations(top);
    if (m_context.version < 3) {
        // The first assignment was only made to take the per-item colours;
        // a sheet without variations keeps them in its working colours.
        for (const SheetItemSP &sheet : m_document->sheets()) {
            if (!sheet->variations().isEmpty())
                continue;
            if (const ColorAssignmentSP first = sheet->findColorAssignmentById(1))
                sheet->removeColorAssignment(first.data());
        }
    }
}

void DocumentReader::readSelectedRuleSet(const QJsonObject &top)
{
    const QJsonValue ruleSet = top.value(QLatin1String("selectedRuleSet"));
    if (!ruleSet.isNull())
        m_document->setSelectedRuleSet(m_context.readResource(ruleSet));
}

void DocumentReader::readLinkedItemsGroup(const QJsonObject &record)
{
    const LinkedItemsGroupSP group(new LinkedItemsGroup(m_document.data()));
    readHeader(*group, record);
    group->setSelectedLookName(record.value(QLatin1String("selectedLookName")).toString());
    const QJsonValue linked = record.value(QLatin1String("linkedItems"));
    if (!linked.isArray())
        return;
    QList<MultiPartItem *> items;
    QList<SheetItem *> sheets;
    for (const QJsonValue &value : linked.toArray()) {
        auto *item = qobject_cast<MultiPartItem *>(Operations::findItemWithId(*m_document, value.toInt(-1)));
        // An item shares the materials of one group only: a later group
        // naming it again would tie the two groups to each other.
        if (!item || items.contains(item) || Operations::findLinkedItemsGroupForItem(*item))
            continue;
        items << item;
        SheetItem *sheet = item->owningSheetPtr();
        if (m_context.version < 3 && sheet && !sheets.contains(sheet))
            sheets << sheet;
    }
    m_document->addLinkedItemsGroup(group.data());
    group->setMaterials(readMaterials(m_context, sheets, record));
    group->setItems(items);
}

void DocumentReader::convertDocumentVariations(const QJsonObject &top)
{
    // Before sheets had variations of their own, the document held one set
    // that every sheet shared.
    const QList<SheetItemSP> sheets = m_document->sheets();
    if (m_context.version == 1) {
        const QJsonObject working = top.value(QLatin1String("workingVariation")).toObject();
        for (const SheetItemSP &sheet : sheets)
            readVariation(*sheet->workingVariation(), *sheet, working);
    }
    if (m_context.version <= 0) {
        const Brookhold::ResourceHandle palette = m_context.readResource(top.value(QLatin1String("selectedPalette")));
        for (const SheetItemSP &sheet : sheets)
            sheet->workingVariation()->setPalettes(palette, Brookhold::ResourceHandle());
    }
    const QJsonValue variations = top.value(QLatin1String("variations"));
    if (!variations.isArray())
        return;
    for (const QJsonValue &value : variations.toArray()) {
        for (const SheetItemSP &sheet : sheets) {
            const VariationSP variation(new Variation(sheet.data()));
            readVariation(*variation, *sheet, value.toObject());
            sheet->addVariation(variation, -1);
        }
    }
    const int selected = top.value(QLatin1String("selectedVariationId")).toInt(-1);
    for (const SheetItemSP &sheet : sheets)
        sheet->selectVariationById(selected);
}

DocumentWriter::DocumentWriter(Document *document)
    : m_document(document)
{
    fillContext(m_context, document);
}

DocumentWriter::~DocumentWriter() = default;

int DocumentWriter::drawingRank(const Object *owner)
{
    // Made when owners first tie, once per sheet.
    if (m_drawingOrder.isEmpty() && m_drawingOrderSheet) {
        int rank = 0;
        for (PreorderIterator it(*m_drawingOrderSheet); !it.done(); it.next(), ++rank) {
            m_drawingOrder.insert(&it.current(), rank);
            if (auto *multiPart = qobject_cast<MultiPartItem *>(&it.current())) {
                for (const LiveMaterialSP &material : multiPart->materials())
                    m_drawingOrder.insert(material.data(), rank);
            }
        }
    }
    return m_drawingOrder.value(owner, -1);
}

int DocumentWriter::calculateProgressSteps() const
{
    return m_document->sheets().size() + 1;
}

QJsonObject DocumentWriter::writeItem(BaseItem &item, SheetItem &sheet)
{
    QJsonObject json = header(item);
    const Brookhold::ResourceHandle brookhold = item.brookhold();
    if (!brookhold.stringIdentifier().isEmpty())
        json.insert(QStringLiteral("brookhold"), m_context.relativeStringIdentifier(brookhold.stringIdentifier()));
    const Brookhold::ResourceHandle embedded = item.embeddedSource();
    if (!embedded.stringIdentifier().isEmpty())
        json.insert(QStringLiteral("embeddedSource"), m_context.relativeStringIdentifier(embedded.stringIdentifier()));
    json.insert(QStringLiteral("locked"), item.isLocked());
    json.insert(QStringLiteral("visible"), !item.isHidden());
    const Transform *local = item.localTransform();
    json.insert(QStringLiteral("localTransform"),
                QJsonObject{{QStringLiteral("rotation"), jsonNumber(local->rotation())},
                            {QStringLiteral("pivot"), writePoint(local->pivot())},
                            {QStringLiteral("position"), writePoint(local->position())},
                            {QStringLiteral("scale"), writePoint(local->scale())},
                            {QStringLiteral("zIndex"), jsonNumber(local->zIndex())}});
    writeItemMembers(m_context, item, json);
    const QList<BaseItemSP> children = item.childrenItems();
    if (!children.isEmpty()) {
        QJsonArray array;
        for (const BaseItemSP &child : children)
            array.append(writeItem(*child, sheet));
        json.insert(QStringLiteral("children"), array);
    }
    return json;
}

QJsonObject DocumentWriter::writeColorAssignment(ColorAssignment &assignment)
{
    QJsonObject json = header(assignment);
    QList<std::pair<const Object *, QJsonObject>> objects;
    const QMap<Object *, QList<SwatchSP>> assignments = assignment.assignments();
    for (auto it = assignments.constBegin(); it != assignments.constEnd(); ++it) {
        QString type;
        QString id;
        if (!objectIdAndType(it.key(), m_materialNames, type, id))
            continue;
        QJsonArray swatches;
        for (const SwatchSP &swatch : it.value())
            swatches.append(writeSwatch(m_context, swatch.data()));
        objects.append({it.key(), QJsonObject{{QStringLiteral("ownerType"), type},
                                              {QStringLiteral("ownerId"), id},
                                              {QStringLiteral("swatches"), swatches}}});
    }
    json.insert(QStringLiteral("objects"),
                sortedByOwner(objects, [this](const Object *owner) { return drawingRank(owner); }));
    return json;
}

QJsonObject DocumentWriter::writeTree(Object &node)
{
    QJsonArray children;
    for (const ObjectSP &child : node.childObjects()) {
        if (auto *assignment = qobject_cast<ColorAssignment *>(child.data()))
            children.append(QJsonObject{{QStringLiteral("identifier"), assignment->identifier()}});
        else
            children.append(writeTree(*child));
    }
    return QJsonObject{{QStringLiteral("name"), node.name()}, {QStringLiteral("children"), children}};
}

QJsonObject DocumentWriter::writeVariation(Variation &variation)
{
    QJsonObject json = header(variation);
    json.insert(QStringLiteral("isHidden"), variation.isHidden());
    const ColorAssignmentSP assignment = variation.colorAssignment();
    json.insert(QStringLiteral("colorAssignmentId"), assignment ? assignment->identifier() : 1);
    json.insert(QStringLiteral("selectedPalette"),
                m_context.relativeStringIdentifier(variation.selectedPalette().stringIdentifier()));
    json.insert(QStringLiteral("backupPalette"),
                m_context.relativeStringIdentifier(variation.backupPalette().stringIdentifier()));
    QList<std::pair<const Object *, QJsonObject>> entries;
    for (const ObjectStateSP &state : variation.states()) {
        QString type;
        QString id;
        if (!state || !objectIdAndType(state->owningObject(), m_materialNames, type, id))
            continue;
        QJsonObject entry = writeState(m_context, *state);
        entry.insert(QStringLiteral("ownerType"), type);
        entry.insert(QStringLiteral("ownerId"), id);
        entries.append({state->owningObject(), entry});
    }
    json.insert(QStringLiteral("entries"),
                sortedByOwner(entries, [this](const Object *owner) { return drawingRank(owner); }));
    return json;
}

QJsonObject DocumentWriter::writeLinkedItemsGroup(LinkedItemsGroup &group)
{
    QJsonObject json = header(group);
    json.insert(QStringLiteral("selectedLookName"), group.selectedLookName());
    writeMaterials(m_context, group.materials(), json);
    // The group keeps its members unordered; by identifier the same group
    // gives the same bytes.
    QList<int> ids;
    for (MultiPartItem *item : group.linkedItems()) {
        if (item)
            ids << item->identifier();
    }
    std::sort(ids.begin(), ids.end());
    QJsonArray linked;
    for (int id : ids)
        linked.append(id);
    json.insert(QStringLiteral("linkedItems"), linked);
    return json;
}

QByteArray DocumentWriter::writeJson(IProgressListener *listener)
{
    QJsonObject top = header(*m_document);
    if (!IProgressListener::CheckAndProgress(listener, 1))
        return QByteArray();
    top.insert(QStringLiteral("version"), kVersion);
    top.insert(QStringLiteral("dpi"), m_document->dpi());
    top.insert(QStringLiteral("selectedRuleSet"),
               m_context.relativeStringIdentifier(m_document->selectedRuleSet().stringIdentifier()));
    const QList<LinkedItemsGroup *> groups = m_document->linkedItemsGroups();
    if (!groups.isEmpty()) {
        QJsonArray array;
        for (LinkedItemsGroup *group : groups)
            array.append(writeLinkedItemsGroup(*group));
        top.insert(QStringLiteral("linkedItemsGroups"), array);
    }
    QJsonArray sheets;
    for (const SheetItemSP &sheet : m_document->sheets()) {
        m_materialNames = materialNames(*sheet);
        m_drawingOrderSheet = sheet.data();
        m_drawingOrder.clear();
        QJsonObject record = writeItem(*sheet, *sheet);
        record.insert(QStringLiteral("workingVariation"), writeVariation(*sheet->workingVariation()));
        QJsonArray assignments;
        for (const ColorAssignmentSP &assignment : sheet->colorAssignments())
            assignments.append(writeColorAssignment(*assignment));
        record.insert(QStringLiteral("colorAssignments"), assignments);
        record.insert(QStringLiteral("colorAssignmentTree"), writeTree(*sheet->colorAssignmentsRoot()));
        const QList<VariationSP> variations = sheet->variations();
        if (!variations.isEmpty()) {
            if (const VariationSP selected = sheet->selectedVariation())
                record.insert(QStringLiteral("selectedVariationId"), selected->identifier());
            QJsonArray list;
            for (const VariationSP &variation : variations)
                list.append(writeVariation(*variation));
            record.insert(QStringLiteral("variations"), list);
        }
        sheets.append(record);
        if (!IProgressListener::CheckAndProgress(listener, 1))
            return QByteArray();
    }
    top.insert(QStringLiteral("sheets"), sheets);
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

} // namespace Canvas
} // namespace Hueloom
