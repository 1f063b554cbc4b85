/*
 * Fills a project from two XML documents: first the assets, then the project data that refers to
 * them by number. readDocuments() runs both; readSection() is the shared loop that hands child
 * elements to the reading methods, which must leave the stream on their own end tag. Tables such
 * as m_parts and m_textures map numbers to objects and are filled along the way, so a section must
 * follow those it refers to; the filters of looks are resolved at the end instead. When importing
 * into a filled project, remap tables translate the file's numbers for textures, swatches and
 * materials.
 */
#include "io/slx/XMLProjectReader.h"

#include "io/slx/ProjectCacheFile.h"
#include "io/slx/ProjectFile.h"
#include "io/slx/WideUnicodeText.h"
#include "model/base/AssetHelpers.h"
#include "model/slx/AssetTreeNode.h"
#include "model/slx/EffectRegistry.h"
#include "model/slx/PartState.h"
#include "model/slx/RenderSettings.h"
#include "model/slx/View.h"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QSet>

#include <array>
#include <cstddef>
#include <functional>

namespace Hueloom {
namespace Solum {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("IO.Solum.Project.Reader");
    return instance;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("Hueloom::Solum::XMLProjectReader", text);
}

// An attribute counts only when it has a value.
bool has(const QXmlStreamAttributes &attributes, const QString &name)
{
    return !attributes.value(name).isEmpty();
}

QString attr(const QXmlStreamAttributes &attributes, const QString &name)
{
    return attributes.value(name).toString();
}

// Plain decimal digits, as the writer stores numbers, are read here; any
// other text goes to QStringRef::toInt, whose answer this always gives.
// Every part and look state has several numbers.
int toInt(const QStringRef &text)
{
    // For "-42" first becomes 1, two digits are left and the loop builds 42, negated at the end. A
    // lone "-" leaves no digit and goes to QStringRef::toInt(), as does "+5", whose sign is not
    // handled here.
    const int size = text.size();
    const QChar *chars = text.unicode();
    const int first = size > 0 && chars[0] == QLatin1Char('-') ? 1 : 0;
    // Nine digits cannot overflow.
    if (size - first < 1 || size - first > 9)
        return text.toInt();
    int value = 0;
    for (int i = first; i < size; ++i) {
        const ushort c = chars[i].unicode();
        if (c < '0' || c > '9')
            return text.toInt();
        value = value * 10 + int(c - '0');
    }
    return first ? -value : value;
}

// Each helper looks its attribute up once.
int toInt(const QXmlStreamAttributes &attributes, const QString &name, int fallback = 0)
{
    const QStringRef value = attributes.value(name);
    // The fallback stands in for a missing or empty attribute. Text that is present but no number
    // gives 0: width="abc" reads as 0 whatever the fallback is.
    return value.isEmpty() ? fallback : toInt(value);
}

// Locale-independent; a present value that does not parse reads as 0.
float toFloat(const QXmlStreamAttributes &attributes, const QString &name, float fallback)
{
    const QStringRef value = attributes.value(name);
    return value.isEmpty() ? fallback : value.toFloat();
}

bool toBool(const QXmlStreamAttributes &attributes, const QString &name, bool fallback)
{
    const QStringRef value = attributes.value(name);
    // Booleans are stored as numbers: "0" is false and other numbers are true. A word such as
    // "true" does not parse as a number, so it counts as 0 and reads as false.
    return value.isEmpty() ? fallback : toInt(value) != 0;
}

// Calls `use` with the attribute's value when it has one.
template <typename Use>
void ifPresent(const QXmlStreamAttributes &attributes, const QString &name, Use use)
{
    // The value handed to `use` points into the attributes; it has to be copied with toString() if
    // it is to outlive them.
    const QStringRef value = attributes.value(name);
    if (!value.isEmpty())
        use(value);
}

// The values of an element's attributes of the given names, found in one
// pass over its attributes rather than one per name: a part or a look state
// is asked for many names. A missing attribute's value is empty.
template <std::size_t Count>
class AttributeValues
{
public:
    AttributeValues(const QXmlStreamAttributes &attributes, const std::array<QLatin1String, Count> &names)
    {
        // Taken by reference on purpose: the QStringRefs stored below point into the attribute
        // objects, so a copy made for each round would leave them dangling.
        for (const QXmlStreamAttribute &attribute : attributes) {
            const QStringRef name = attribute.qualifiedName();
            for (std::size_t i = 0; i < Count; ++i) {
                if (name.size() == names[i].size() && name == names[i]) {
                    // XML allows a name once in an element, so the first hit is final and the
                    // search for this attribute can stop.
                    m_values[i] = attribute.value();
                    break;
                }
            }
        }
    }

    const QStringRef &operator[](std::size_t index) const { return m_values[index]; }

private:
    // These do not own their text. The attributes passed to the constructor must live as long as
    // the values are used, which is why the readers keep them in a local variable or pass them in
    // as an argument.
    std::array<QStringRef, Count> m_values;
};

// The list's objects by identifier, the first one winning; the trees look up
// every node, so a search of the list each time made reading quadratic.
template <typename Value, typename List>
QHash<int, Value> byIdentifier(const List &list)
{
    QHash<int, Value> table;
    for (const auto &item : list) {
        // QHash::insert() would replace an earlier entry, so contains() is what lets the first
        // object with a number win. Null entries are passed over.
        if (item && !table.contains(item->identifier()))
            table.insert(item->identifier(), Value(item));
    }
    return table;
}

bool isSelfOrAncestor(const Object *candidate, const Object *node)
{
    // The walk starts at the node itself, so an object put directly into itself is found as well
    // as one put further down. It ends at the object that has no parent.
    for (ObjectSP walk(const_cast<Object *>(node)); walk; walk = walk->parentObject()) {
        if (walk.data() == candidate)
            return true;
    }
    return false;
}

} // namespace

// Opens a project from the file it is tied to. A null project or one without a file is reported
// through raiseError(), so the caller has to check hasError() after construction.
XMLProjectReader::XMLProjectReader(const ProjectSP &project)
    : m_project(project)
{
    ProjectFile *file = m_project ? m_project->projectFile() : nullptr;
    if (!file) {
        raiseError(tr("Project has no associated project file."));
        return;
    }
    // An existing cache file for this path is opened, otherwise a new one is made. The object
    // stays in scope until the reading below is done.
    ProjectCacheFile cache(file->path());
    if (!cache.open())
        cache.create();
    readProjectFromFile(*file);
}

// Imports another file into a project that already has content. A null project ends this quietly,
// without an error.
XMLProjectReader::XMLProjectReader(const ProjectSP &project, ProjectFile &file)
    : m_project(project)
    , m_importing(true)
{
    if (!m_project)
        return;
    // The tables start with what the project already has. placeTexture(), readSwatch() and
    // readMaterials() search them for a free number, so without this an imported object could get
    // the number of an existing one.
    for (const TextureSP &texture : m_project->textures())
        m_textures.insert(texture->identifier(), texture);
    fillTablesFromProject();
    for (const MaterialSP &material : m_project->materials())
        m_materials.insert(material->identifier(), material);
    for (const SwatchSP &swatch : m_project->swatches())
        m_swatches.insert(swatch->identifier(), swatch);
    readProjectFromFile(file);
}

// Reads documents that are already in memory; no ProjectFile or cache is involved.
XMLProjectReader::XMLProjectReader(const ProjectSP &project, const QByteArray &assetsXml, const QByteArray &projectXml)
    : m_project(project)
{
    readDocuments(assetsXml, projectXml);
}

XMLProjectReader::~XMLProjectReader() = default;

void XMLProjectReader::readProjectFromFile(ProjectFile &file)
{
    if (!file.isOpen()) {
        raiseError(tr("Attempting to read project data before file is open."));
        return;
    }
    // Both entries are fetched before the first one is parsed.
    readDocuments(file.readFile(QStringLiteral("Assets.xml")), file.readFile(QStringLiteral("Project.xml")));
}

// The order is fixed: looks, rules and trees in the second document name parts and lights by
// number, and those come from the first.
void XMLProjectReader::readDocuments(const QByteArray &assetsXml, const QByteArray &projectXml)
{
    beginDocument(assetsXml);
    readAssets();
    // Must be checked before the second document starts, because beginDocument() calls clear(),
    // which would wipe the error and let a failed load look like a good one.
    if (hasError())
        return;
    beginDocument(projectXml);
    readProject();
    if (!hasError() && !m_importing && m_project)
        m_project->updateEmbeddedRepository();
}

void XMLProjectReader::beginDocument(const QByteArray &bytes)
{
    // The stream reads the bytes themselves: through a device each token
    // cost more. Its error and line stay readable after the reading.
    clear();
    // Without a UTF-16 or UTF-32 mark the raw bytes go in, and the stream works out the encoding
    // from the document itself.
    QString text;
    if (decodeWideUnicode(bytes, text))
        addData(text);
    else
        addData(bytes);
}

bool XMLProjectReader::tooDeep(int depth)
{
    // The top level of a tree counts as depth 1, and a depth equal to the limit is still accepted.
    // The error raised below also ends the loops of the levels already open, so callers can simply
    // return.
    if (depth <= kMaxTreeDepth)
        return false;
    raiseError(tr("The project's group tree is nested deeper than %1 levels.").arg(kMaxTreeDepth));
    return true;
}

// Runs through the children of the current element and calls the reader registered for each name.
// It is entered on a start tag and returns on the matching end tag. A reader must consume its
// element up to its own end tag: if it stopped earlier, that end tag would be taken here for the
// end of the section. After raiseError() atEnd() is true, so an error anywhere below ends the
// nested loops one after another.
void XMLProjectReader::readSection(std::initializer_list<ElementReader> readers)
{
    while (!atEnd()) {
        readNext();
        if (isEndElement())
            break;
        if (!isStartElement())
            continue;
        // Refers to the stream's current token, so the match is settled before read() is called;
        // afterwards the text may be another one.
        const QStringRef element = name();
        const ElementReader *match = nullptr;
        for (const ElementReader &reader : readers) {
            if (element == reader.name) {
                match = &reader;
                break;
            }
        }
        if (match)
            match->read();
        else
            readUnknownElement();
    }
}

void XMLProjectReader::addTextures(const QVector<TextureSP> &textures)
{
    // Textures and decals both arrive here, from either document, so the new ones are added to the
    // list and do not replace it.
    m_project->setTextures(m_project->textures() + textures);
    m_project->updateEmbeddedRepository();
}

void XMLProjectReader::readElementEnd()
{
    // Written files have these elements empty, but a line break or a child
    // inside one must not be taken for its end: that ended the whole section.
    skipCurrentElement();
}

void XMLProjectReader::readUnknownElement()
{
    // Iterative, so that deep unknown content cannot exhaust the stack.
    int depth = 0;
    // Entered on the unknown start tag, which the first round counts as depth 1; the method
    // returns on its end tag, as readSection() expects. Nested elements are logged as well.
    while (!atEnd()) {
        if (isStartElement()) {
            // Checked first so that the message text is not built when warnings are switched off.
            if (logger().isEnabledFor(log4cplus::WARN_LOG_LEVEL)) {
                LOG4CPLUS_WARN(logger(),
                               "Line: " << lineNumber() << " Unknown element: " << name().toString().toStdString());
            }
            ++depth;
        } else if (isEndElement()) {
            if (--depth <= 0)
                return;
        }
        readNext();
    }
}

// ---- Assets.xml ----

void XMLProjectReader::readAssets()
{
    if (!m_project)
        return;
    while (!atEnd()) {
        readNext();
        if (!isStartElement())
            continue;
        if (name() == QLatin1String("solum"))
            readAssetsRoot();
        else
            raiseError(tr("The file is not a solum image file."));
    }
    // Drops this reader's hold on the project after a failed read. readDocuments() returns on the
    // same error, so the second document is not started.
    if (hasError()) {
        m_project.reset();
        return;
    }
    // The current view is set from the first entry just below, so the list must not be empty
    // there.
    if (m_project->views().isEmpty()) {
        ViewSP view(new View());
        view->setName(QStringLiteral("View1"));
        view->setIdentifier(1);
        view->setStringIdentifier(QStringLiteral("View1"));
        m_project->setViews({view});
    }
    m_project->setCurrentView(m_project->views().first());
}

void XMLProjectReader::readAssetsRoot()
{
    readSection({{QLatin1String("project"), [this] { readAssetsProject(); }}});
}

void XMLProjectReader::readAssetsProject()
{
    Project &project = *m_project;
    // Kept as a copy because some attributes are applied after the sections below, when the stream
    // has long left this start tag.
    const QXmlStreamAttributes attributes = this->attributes();
    if (has(attributes, QStringLiteral("name")))
        project.setName(attr(attributes, QStringLiteral("name")));
    if (has(attributes, QStringLiteral("creator")))
        project.setCreator(attr(attributes, QStringLiteral("creator")));
    if (has(attributes, QStringLiteral("creatorVersion")))
        project.setCreatorVersion(attr(attributes, QStringLiteral("creatorVersion")));
    if (has(attributes, QStringLiteral("creationDate")))
        project.setCreationDate(attr(attributes, QStringLiteral("creationDate")));
    if (has(attributes, QStringLiteral("exporter")))
        project.setExporter(attr(attributes, QStringLiteral("exporter")));
    if (has(attributes, QStringLiteral("exportedFrom")))
        project.setExportedFrom(attr(attributes, QStringLiteral("exportedFrom")));
    if (has(attributes, QStringLiteral("exporterVersion")))
        project.setExporterVersion(attr(attributes, QStringLiteral("exporterVersion")));
    // Has to follow both attributes above: a file with creatorVersion="3.1" and no exporterVersion
    // ends up with "3.1" for both.
    if (project.exporterVersion().isEmpty())
        project.setExporterVersion(project.creatorVersion());
    if (has(attributes, QStringLiteral("pxqName")))
        project.setPXQName(attr(attributes, QStringLiteral("pxqName")));
    // A missing width or height reads as 0; readProject() allows for a width of 0 when it makes
    // the thumbnail preset.
    const int width = toInt(attributes, QStringLiteral("width"));
    const int height = toInt(attributes, QStringLiteral("height"));

    // The children are handled in file order. readParts() returns the old parts together with the
    // new ones, so its result can replace the list, while readLights() returns just the new ones
    // and they are appended here. Metadata is replaced as a whole.
    readSection({{QLatin1String("views"), [this] { readViews(); }},
                 {QLatin1String("parts"),
                  [&] {
                      const QList<PartSP> parts = readParts();
                      project.setParts(parts);
                      project.updateEmbeddedRepository();
                  }},
                 {QLatin1String("lights"),
                  [&] {
                      QVector<LightSP> lights = project.lights();
                      lights += readLights(m_lights);
                      project.setLights(lights);
                  }},
                 {QLatin1String("textures"), [&] { addTextures(readTextures()); }},
                 {QLatin1String("metas"), [&] { project.setMetadata(readMetadata()); }}});

    if (project.size() != QSize(width, height))
        project.setSize(QSize(width, height));
    if (has(attributes, QStringLiteral("reflectionsEnabled")))
        project.setReflectionsEnabled(toBool(attributes, QStringLiteral("reflectionsEnabled"), false));
    if (has(attributes, QStringLiteral("texturesEnabled")))
        project.setTexturesEnabled(toBool(attributes, QStringLiteral("texturesEnabled"), false));
    if (has(attributes, QStringLiteral("locked")))
        project.setLocked(toBool(attributes, QStringLiteral("locked"), false));
    if (has(attributes, QStringLiteral("maxDepth")))
        project.setMaxDepth(toFloat(attributes, QStringLiteral("maxDepth"), 0.0f));
}

void XMLProjectReader::readViews()
{
    // Starts from the views already there, because this method serves both documents and
    // setViews() below replaces the list.
    QVector<ViewSP> views = m_project->views();
    readSection({{QLatin1String("view"), [&] {
                      const QXmlStreamAttributes attributes = this->attributes();
                      ViewSP view(new View());
                      if (has(attributes, QStringLiteral("startFrame")))
                          view->setStartFrame(toInt(attributes, QStringLiteral("startFrame")));
                      if (has(attributes, QStringLiteral("endFrame")))
                          view->setEndFrame(toInt(attributes, QStringLiteral("endFrame")));
                      readBase(*view, attributes);
                      // Comes after readBase(), so the name takes the place of an ident given in
                      // the file.
                      view->setStringIdentifier(view->name());
                      // An import still reads the element to its end, but the project keeps its
                      // own views.
                      if (!m_importing)
                          views.append(view);
                      readElementEnd();
                  }}});
    m_project->setViews(views);
}

QList<PartSP> XMLProjectReader::readParts()
{
    QList<PartSP> parts = m_project->parts();
    readSection({{QLatin1String("part"), [&] {
                      PartSP part(new Part(m_project.data()));
                      readPart(*part);
                      // The number is known only after readPart() has read the attributes, so the
                      // check for duplicates cannot come earlier. The part is still stored after
                      // an error, but the error ends the section.
                      const int id = part->identifier();
                      if (m_parts.contains(id))
                          raiseError(tr("The project contains multiple parts with the same ID (%1).").arg(id));
                      m_parts.insert(id, part);
                      parts.append(part);
                  }}});
    return parts;
}

QList<PartGroupSP> XMLProjectReader::readPartGroups()
{
    QList<PartGroupSP> groups = m_project->partGroups();
    readSection({{QLatin1String("part"), [&] {
                      PartGroupSP group(new PartGroup(m_project.data()));
                      // Read before readPart(), which moves the stream on to the end of the
                      // element.
                      if (has(attributes(), QStringLiteral("collapsed")))
                          group->setCollapsed(toBool(attributes(), QStringLiteral("collapsed"), false));
                      readPart(*group);
                      const int id = group->identifier();
                      if (m_partGroups.contains(id))
                          raiseError(tr("The project contains multiple part groups with the same ID (%1).").arg(id));
                      // Stored as a PartSP, the type m_parts uses too, so that readLookParts() and
                      // readPartRule() can work with either table. Parts and groups are numbered
                      // separately: part 3 and group 3 can exist side by side.
                      m_partGroups.insert(id, PartSP(group));
                      groups.append(group);
                  }}});
    return groups;
}

void XMLProjectReader::readPart(Part &part)
{
    // The attributes must be taken first: readSlxAsset() goes through the children and ends on the
    // part's end tag. That is also why the callers do not call readElementEnd() after it.
    readPartAttributes(part, attributes());
    readSlxAsset(part);
}

void XMLProjectReader::readPartAttributes(Part &part, const QXmlStreamAttributes &attributes)
{
    // These positions are the indexes into `names` below, so both lists must be changed together
    // and in the same order. The array size and the template argument have to follow as well.
    enum
    {
        Locked,
        Hidden,
        Transparency,
        Opacity,
        ProjectionType,
        Rotate,
        Scale,
        TileX,
        TileY,
        UVMapName
    };
    static const std::array<QLatin1String, 10> names{QLatin1String("locked"),
                                                     QLatin1String("hidden"),
                                                     QLatin1String("transparency"),
                                                     QLatin1String("opacity"),
                                                     QLatin1String("textureProjectionTypeIndex"),
                                                     QLatin1String("textureRotate"),
                                                     QLatin1String("textureScale"),
                                                     QLatin1String("textureTileX"),
                                                     QLatin1String("textureTileY"),
                                                     QLatin1String("textureUVMapName")};
    const AttributeValues<10> values(attributes, names);
    // An absent or empty attribute leaves the value the part was created with. A transparency is
    // turned round into an opacity: 0.25 becomes 0.75.
    if (!values[Locked].isEmpty())
        part.setLocked(toInt(values[Locked]) != 0);
    if (!values[Hidden].isEmpty())
        part.setHidden(toInt(values[Hidden]) != 0);
    // Both given: the opacity wins.
    if (!values[Transparency].isEmpty())
        part.setOpacity(1.0f - values[Transparency].toFloat());
    if (!values[Opacity].isEmpty())
        part.setOpacity(values[Opacity].toFloat());
    if (!values[ProjectionType].isEmpty())
        part.setTextureProjectionTypeIndex(toInt(values[ProjectionType]));
    if (!values[Rotate].isEmpty())
        part.setTextureRotate(values[Rotate].toFloat());
    if (!values[Scale].isEmpty())
        part.setTextureScale(values[Scale].toFloat());
    if (!values[TileX].isEmpty())
        part.setTextureTileX(values[TileX].toFloat());
    if (!values[TileY].isEmpty())
        part.setTextureTileY(values[TileY].toFloat());
    if (!values[UVMapName].isEmpty())
        part.setTextureUVMapName(values[UVMapName].toString());
}

// Serves lights and light groups alike. The caller passes m_lights or m_lightGroups, so a light
// and a light group may share a number, but two entries of one table may not.
QVector<LightSP> XMLProjectReader::readLights(QMap<int, LightSP> &table)
{
    QVector<LightSP> lights;
    readSection({{QLatin1String("light"), [&] {
                      const QXmlStreamAttributes attributes = this->attributes();
                      LightSP light(new Light());
                      light->setGroupIdents(attr(attributes, QStringLiteral("groupIdents")));
                      if (has(attributes, QStringLiteral("locked")))
                          light->setLocked(toBool(attributes, QStringLiteral("locked"), false));
                      if (has(attributes, QStringLiteral("hidden")))
                          light->setHidden(toBool(attributes, QStringLiteral("hidden"), false));
                      // Reads the number and the metadata and consumes the element, so the
                      // attributes needed before it were copied above.
                      readSlxAsset(*light);
                      const int id = light->identifier();
                      if (table.contains(id))
                          raiseError(tr("The projects contains multiple lights with the same ID (%1).").arg(id));
                      table.insert(id, light);
                      lights.append(light);
                  }}});
    return lights;
}

void XMLProjectReader::readBase(Object &object, const QXmlStreamAttributes &attributes)
{
    // The order matches `names` below; the two have to be kept in step.
    enum
    {
        Name,
        Id,
        Ident,
        GeneratedFrom
    };
    static const std::array<QLatin1String, 4> names{QLatin1String("name"), QLatin1String("id"), QLatin1String("ident"),
                                                    QLatin1String("generatedFrom")};
    const AttributeValues<4> values(attributes, names);
    if (!values[Name].isEmpty())
        object.setName(values[Name].toString());
    if (!values[Id].isEmpty())
        object.setIdentifier(toInt(values[Id]));
    if (!values[Ident].isEmpty()) {
        // The string identifier belongs to Asset and not to Object, so for an object of another
        // kind the ident is passed over.
        if (auto *asset = qobject_cast<Asset *>(&object))
            asset->setStringIdentifier(values[Ident].toString());
    }
    if (!values[GeneratedFrom].isEmpty())
        object.setGeneratedFrom(values[GeneratedFrom].toString());
}

void XMLProjectReader::readSlxAsset(SlxAsset &asset)
{
    // The base attributes have to be read while the stream is still on the start tag; the section
    // below then consumes the element up to its end tag.
    readBase(asset, attributes());
    readSection({{QLatin1String("metas"), [&] { asset.setMetadata(readMetadata()); }}});
}

QVariantMap XMLProjectReader::readMetadata()
{
    QVariantMap metadata;
    readSection({{QLatin1String("meta"), [&] {
                      {
                          // The inner block lets go of the attributes before readElementEnd()
                          // moves the stream on; a copy still held would make the stream reader
                          // copy them.
                          const QXmlStreamAttributes attributes = this->attributes();
                          ifPresent(attributes, QStringLiteral("name"), [&](const QStringRef &name) {
                              // A later entry with the same name replaces the earlier one. An
                              // entry without a name is dropped, one without a value is stored
                              // with an empty text.
                              metadata.insert(name.toString(), attr(attributes, QStringLiteral("value")));
                          });
                      }
                      readElementEnd();
                  }}});
    return metadata;
}

// ---- textures, swatches, materials ----

void XMLProjectReader::placeTexture(const TextureSP &texture, bool decal, QVector<TextureSP> &result)
{
    const int id = texture->identifier();
    // Only records the error. The method goes on after it, and the section ends when readSection()
    // next asks atEnd().
    const auto duplicate = [this, decal, id] {
        raiseError(decal ? tr("The projects contains multiple decals with the same ID (%1).").arg(id)
                         : tr("The projects contains multiple textures with the same ID (%1).").arg(id));
    };
    // A normal load keeps the file's numbers, so a second texture with the same number is an error
    // and there is nothing to remap.
    if (!m_importing) {
        if (m_textures.contains(id))
            duplicate();
        m_textures.insert(id, texture);
        result.append(texture);
        return;
    }
    // On an import a number that the project already uses is fine, so m_textures alone cannot show
    // a duplicate. The number counts as repeated when this file has already brought it, which the
    // remap table knows.
    if (m_textureRemap.contains(id) && m_textures.contains(m_textureRemap.value(id)))
        duplicate();
    int existing = 0;
    // A texture the project already has is not added again. References to the file's number are
    // sent to the existing one, and `result` stays as it is.
    if (existsInProject(texture, &existing)) {
        m_textureRemap.insert(id, existing);
        return;
    }
    // Counts up from the file's own number to the first free one. With 1, 2 and 3 taken, a new
    // texture 2 becomes 4 and the remap table gets 2 -> 4, so a material in the file that asks for
    // texture 2 finds it under 4.
    int free = id;
    while (m_textures.contains(free))
        ++free;
    m_textureRemap.insert(id, free);
    texture->setIdentifier(free);
    m_textures.insert(free, texture);
    result.append(texture);
}

bool XMLProjectReader::existsInProject(const TextureSP &texture, int *identifier) const
{
    const QVector<TextureSP> &textures = m_project->textures();
    // The whole list is searched by file name before names are tried, so an equal file name wins
    // over an equal name earlier in the list. The list is the project's own: textures of the
    // section being read join it when the section is complete.
    for (const TextureSP &candidate : textures) {
        if (candidate->filename() == texture->filename()) {
            *identifier = candidate->identifier();
            return true;
        }
    }
    for (const TextureSP &candidate : textures) {
        if (candidate->name() == texture->name()) {
            *identifier = candidate->identifier();
            return true;
        }
    }
    return false;
}

bool XMLProjectReader::existsInProject(const MaterialSP &material, int *identifier) const
{
    // Materials are compared by name alone; a material with the same name but another colour
    // counts as the same one. The identifier is left untouched when nothing matches.
    for (const MaterialSP &candidate : m_project->materials()) {
        if (candidate->name() == material->name()) {
            *identifier = candidate->identifier();
            return true;
        }
    }
    return false;
}

bool XMLProjectReader::existsInProject(const SwatchSP &swatch, int *identifier) const
{
    // Swatches are compared by colour and not by name, so readSwatch() has to set the colour
    // before it asks.
    for (const SwatchSP &candidate : m_project->swatches()) {
        if (candidate->color() == swatch->color()) {
            *identifier = candidate->identifier();
            return true;
        }
    }
    return false;
}

QVector<TextureSP> XMLProjectReader::readTextures()
{
    QVector<TextureSP> result;
    readSection({{QLatin1String("texture"), [&] {
                      const QXmlStreamAttributes attributes = this->attributes();
                      TextureSP texture(new Texture());
                      if (has(attributes, QStringLiteral("filename")))
                          texture->setFilename(attr(attributes, QStringLiteral("filename")));
                      if (has(attributes, QStringLiteral("fullFilepath")))
                          texture->setFullFilePath(attr(attributes, QStringLiteral("fullFilepath")));
                      // "Y" and "y" mark a referenced texture; other values and a missing
                      // attribute do not.
                      texture->setReferenced(
                          attr(attributes, QStringLiteral("reference")).compare(QLatin1String("Y"), Qt::CaseInsensitive)
                          == 0);
                      readBase(*texture, attributes);
                      // Needs the number, name and file name that were set above, since it
                      // compares and may renumber the texture.
                      placeTexture(texture, false, result);
                      readElementEnd();
                  }}});
    return result;
}

QVector<TextureSP> XMLProjectReader::readDecals()
{
    QVector<TextureSP> result;
    readSection({{QLatin1String("decal"), [&] {
                      const QXmlStreamAttributes attributes = this->attributes();
                      TextureSP texture(new Texture());
                      if (has(attributes, QStringLiteral("filename")))
                          texture->setFilename(attr(attributes, QStringLiteral("filename")));
                      if (has(attributes, QStringLiteral("fullFilepath")))
                          texture->setFullFilePath(attr(attributes, QStringLiteral("fullFilepath")));
                      // Tells readTextureSetup() to add the same 100 to a material's decal number.
                      // The two shifts belong together: decal 3 is stored as 103, and decalID="3"
                      // looks for 103. It takes effect for materials read after this point.
                      m_decalsSeen = true;
                      readBase(*texture, attributes);
                      // Decals share the textures' numbers, 100 above their own.
                      texture->setIdentifier(texture->identifier() + 100);
                      placeTexture(texture, true, result);
                      readElementEnd();
                  }}});
    return result;
}

QVector<SwatchSP> XMLProjectReader::readSwatches()
{
    QVector<SwatchSP> result;
    readSection({{QLatin1String("swatch"), [&] {
                      // A null swatch means that an import found its colour in the project
                      // already, so nothing is added.
                      if (SwatchSP swatch = readSwatch())
                          result.append(swatch);
                  }}});
    return result;
}

// Returns null when an import can use a swatch of the project instead. In both cases the remap
// table then knows where the file's number leads.
SwatchSP XMLProjectReader::readSwatch()
{
    const QXmlStreamAttributes attributes = this->attributes();
    SwatchSP swatch(new Swatch());
    if (has(attributes, QStringLiteral("name")))
        swatch->setName(attr(attributes, QStringLiteral("name")));
    const int id = toInt(attributes, QStringLiteral("id"));
    if (has(attributes, QStringLiteral("id"))) {
        swatch->setIdentifier(id);
        // A normal load registers the swatch at once under its own number. An import does so
        // further down, when its final number is known, and here just checks that the file has not
        // used the number before.
        if (!m_importing) {
            if (m_swatches.contains(id))
                raiseError(tr("The projects contains multiple swatches with the same ID."));
            m_swatches.insert(id, swatch);
        } else if (m_swatchRemap.contains(id) && m_swatches.contains(m_swatchRemap.value(id))) {
            raiseError(tr("The projects contains multiple swatches with the same ID."));
        }
    }
    if (has(attributes, QStringLiteral("ident")))
        swatch->setStringIdentifier(attr(attributes, QStringLiteral("ident")));
    // Content of a swatch is allowed and passed over.
    skipCurrentElement();
    // Uses the copied attributes, as the stream has already passed the element. A missing channel
    // counts as 0, so a swatch without r, g and b is black.
    swatch->setColor(GetColorFromAttributes(attributes, 0.0f));
    if (m_importing) {
        QStringList names;
        for (const SwatchSP &existing : m_project->swatches())
            names << existing->name();
        // The names of the project's swatches are collected so that the imported one gets a name
        // that goes with them. This does not disturb the search below, which looks at the colour.
        swatch->setName(AssetHelpers::uniqueImportName(names, swatch->name()));
        int existing = 0;
        // For example, when swatch 7 of the file has the colour of the project's swatch 2, the
        // table gets 7 -> 2 and a material with swatchID="7" later takes its colour from swatch 2.
        if (existsInProject(swatch, &existing)) {
            m_swatchRemap.insert(id, existing);
            return SwatchSP();
        }
        int free = id;
        while (m_swatches.contains(free))
            ++free;
        m_swatchRemap.insert(id, free);
        swatch->setIdentifier(free);
        m_swatches.insert(free, swatch);
    }
    return swatch;
}

QVector<MaterialSP> XMLProjectReader::readMaterials()
{
    QVector<MaterialSP> result;
    readSection(
        {{QLatin1String("material"), [&] {
              const QXmlStreamAttributes attributes = this->attributes();
              MaterialSP material(new Material());
              readBase(*material, attributes);
              const int id = material->identifier();
              // A normal load looks for the number among the materials read so far. On an import
              // the project's own materials are in that table too, so the remap table decides
              // whether this file has brought the number before.
              if (m_importing ? m_materialRemap.contains(id) && m_materials.contains(m_materialRemap.value(id))
                              : m_materials.contains(id))
                  raiseError(tr("The projects contains multiple materials with the same ID."));
              material->setColor(GetColorFromAttributes(attributes, 0.0f));
              material->setClonedFromID(toInt(attributes, QStringLiteral("clonedFromID")));
              material->setSwatchEditable(toBool(attributes, QStringLiteral("swatchEditable"), false));
              material->setOverrideReflectivity(toBool(attributes, QStringLiteral("overrideReflectivity"), false));
              // Reflectivity and diffuse default to 1, while the flags above default to off.
              material->setReflectivity(toFloat(attributes, QStringLiteral("reflectivity"), 1.0f));
              material->setDiffuse(toFloat(attributes, QStringLiteral("diffuse"), 1.0f));
              // Texture and decal share one reader and differ in the attribute prefix and in the
              // defaults: a texture multiplies and repeats, a decal blends normally and does not
              // wrap.
              readTextureSetup(attributes, false, *material, *material->textureSetup(),
                               TextureSetup::BlendingMultiplied, TextureSetup::WrappingRepeat);
              readTextureSetup(attributes, true, *material, *material->decalSetup(), TextureSetup::BlendingNormal,
                               TextureSetup::WrappingNone);
              const int swatchId = toInt(attributes, QStringLiteral("swatchID"));
              if (swatchId != 0) {
                  // On an import the swatch may have been merged or renumbered, so its number goes
                  // through the remap table first. The swatches must have been read before the
                  // materials, or the lookup fails.
                  const SwatchSP swatch = m_swatches.value(m_importing ? m_swatchRemap.value(swatchId) : swatchId);
                  if (swatch) {
                      // The colour is taken over; the material is not linked to the swatch.
                      material->setColor(swatch->color());
                  } else {
                      raiseError(
                          tr("Material %1 refers to swatch %2, which is missing.").arg(material->name()).arg(swatchId));
                  }
              }
              if (m_importing && id > 0) {
                  int existing = 0;
                  // Compared under the name from the file. The new name is given further down for
                  // that reason: a material renamed first would no longer match the one in the
                  // project.
                  if (existsInProject(material, &existing)) {
                      m_materialRemap.insert(id, existing);
                  } else {
                      // The same search as for textures: with 5 and 6 taken, an imported material
                      // 5 becomes 6 + 1 = 7, and rules of the file that name material 5 reach it
                      // through the remap table.
                      int free = id;
                      while (m_materials.contains(free))
                          ++free;
                      m_materialRemap.insert(id, free);
                      material->setIdentifier(free);
                      m_materials.insert(free, material);
                      result.append(material);
                  }
                  // The names come from the project's materials; those of this section are added
                  // to the project after the whole section is read.
                  QStringList names;
                  for (const MaterialSP &known : m_project->materials())
                      names << known->name();
                  material->setName(AssetHelpers::uniqueImportName(names, material->name()));
              } else {
                  m_materials.insert(id, material);
                  result.append(material);
              }
              readElementEnd();
          }}});
    return result;
}

namespace {

// The attributes of a material's texture or decal setup: its prefix and a
// suffix each, made once for each prefix.
class TextureSetupNames
{
public:
    // Indexes into the suffixes in the constructor, so both lists must have the same order. Count
    // has to stay last: it gives the size of the arrays.
    enum Name
    {
        Id,
        BlendingMode,
        Invert,
        Unpremultiplied,
        Opacity,
        TintR,
        TintG,
        TintB,
        VeshColorBaseR,
        VeshColorBaseG,
        VeshColorBaseB,
        ScaleX,
        TileX,
        ScaleY,
        TileY,
        Scale,
        Rotate,
        TranslateX,
        TranslateY,
        WrappingModeS,
        WrappingModeT,
        Count
    };

    explicit TextureSetupNames(const char *prefix)
    {
        // Joined to the prefix to give the attribute names: "decal" and "ScaleX" make
        // "decalScaleX", and "texture" and "ID" make "textureID".
        static const char *const suffixes[Count]
            = {"ID",         "BlendingMode",  "Invert",         "Unpremultiplied", "Opacity",        "TintR",
               "TintG",      "TintB",         "VeshColorBaseR", "VeshColorBaseG",  "VeshColorBaseB", "ScaleX",
               "TileX",      "ScaleY",        "TileY",          "Scale",           "Rotate",         "TranslateX",
               "TranslateY", "WrappingModeS", "WrappingModeT"};
        for (int i = 0; i < Count; ++i) {
            m_storage[i] = QByteArray(prefix) + suffixes[i];
            // A QLatin1String does not own its characters. It points into the byte array stored
            // one line above, which must not be changed afterwards.
            m_names[i] = QLatin1String(m_storage[i].constData(), m_storage[i].size());
        }
    }

    const std::array<QLatin1String, Count> &names() const { return m_names; }

private:
    // Keeps the characters alive that m_names points to.
    std::array<QByteArray, Count> m_storage;
    std::array<QLatin1String, Count> m_names;
};

} // namespace

void XMLProjectReader::readTextureSetup(const QXmlStreamAttributes &attributes, bool decal, Material &material,
                                        TextureSetup &setup, TextureSetup::BlendingMode blending,
                                        TextureSetup::WrappingMode wrapping)
{
    using Names = TextureSetupNames;
    // Built on the first call and kept for the rest of the run, so the names are not put together
    // again for each material.
    static const Names textureNames("texture");
    static const Names decalNames("decal");
    // One pass collects the 21 values; those that the element lacks are empty and get their
    // fallbacks below.
    const AttributeValues<Names::Count> values(attributes, (decal ? decalNames : textureNames).names());
    const auto intOf
        = [&](Names::Name name, int fallback) { return values[name].isEmpty() ? fallback : toInt(values[name]); };
    const auto floatOf
        = [&](Names::Name name, float fallback) { return values[name].isEmpty() ? fallback : values[name].toFloat(); };
    // Out of range gives an invalid colour, as the files expect, without Qt's warning.
    const auto color = [&](Names::Name red, Names::Name green, Names::Name blue) {
        // A missing channel counts as 1, so a setup without tint attributes gets white. Note the
        // difference to GetColorFromAttributes(), whose callers here use 0.
        const float r = floatOf(red, 1.0f);
        const float g = floatOf(green, 1.0f);
        const float b = floatOf(blue, 1.0f);
        if (r < 0 || r > 1 || g < 0 || g > 1 || b < 0 || b > 1)
            return QColor();
        return QColor::fromRgbF(r, g, b);
    };
    if (!values[Names::Id].isEmpty()) {
        int id = intOf(Names::Id, 0);
        // Goes with the shift in readDecals(). In a file without decals read so far, the number is
        // used as it stands and names an ordinary texture.
        if (m_decalsSeen && decal)
            id += 100;
        if (id != 0) {
            // On an import the number is translated first, because placeTexture() may have merged
            // or renumbered the texture. The textures and decals must therefore have been read
            // before the materials.
            if (const TextureSP texture = m_textures.value(m_importing ? m_textureRemap.value(id) : id))
                setup.setTexture(texture);
            else
                raiseError(tr("Material %1 refers to decal %2, which is missing.").arg(material.name()).arg(id));
        }
    }
    // The setup's modes, flags, opacity and colours are set even when the file says nothing about
    // them, so a missing attribute gives the default here and not the value the setup had before.
    setup.setBlendingMode(TextureSetup::BlendingMode(intOf(Names::BlendingMode, int(blending))));
    setup.setInvert(intOf(Names::Invert, 0) != 0);
    setup.setUnpremultiplied(intOf(Names::Unpremultiplied, 1) != 0);
    setup.setOpacity(floatOf(Names::Opacity, 1.0f));
    setup.setTint(color(Names::TintR, Names::TintG, Names::TintB));
    setup.setVeshColorBase(color(Names::VeshColorBaseR, Names::VeshColorBaseG, Names::VeshColorBaseB));
    // An axis of its own first, then the older tile, then one scale for both.
    const auto scaleAxis = [&](Names::Name scale, Names::Name tile) {
        // The first value present is taken. With textureTileX="2" and textureScale="3", x finds
        // its tile and becomes 2, while y has neither of its own and becomes 3. Without all of
        // them the scale is 1.
        for (const Names::Name candidate : {scale, tile, Names::Scale}) {
            if (!values[candidate].isEmpty())
                return values[candidate].toFloat();
        }
        return 1.0f;
    };
    const QVector2D scale(scaleAxis(Names::ScaleX, Names::TileX), scaleAxis(Names::ScaleY, Names::TileY));
    if (scale != setup.scale())
        setup.setScale(scale);
    setup.setRotation(floatOf(Names::Rotate, 0.0f));
    const QVector2D translation(floatOf(Names::TranslateX, 0.0f), floatOf(Names::TranslateY, 0.0f));
    if (translation != setup.translation())
        setup.setTranslation(translation);
    setup.setWrappingModeS(TextureSetup::WrappingMode(intOf(Names::WrappingModeS, int(wrapping))));
    setup.setWrappingModeT(TextureSetup::WrappingMode(qMin(intOf(Names::WrappingModeT, int(wrapping)), 2)));
}

QColor XMLProjectReader::GetColorFromAttributes(const QXmlStreamAttributes &attributes, float channelDefault)
{
    return QColor::fromRgbF(toFloat(attributes, QStringLiteral("r"), channelDefault),
                            toFloat(attributes, QStringLiteral("g"), channelDefault),
                            toFloat(attributes, QStringLiteral("b"), channelDefault));
}

// ---- Project.xml ----

void XMLProjectReader::fillTablesFromProject()
{
    // The tables are emptied first, so that they match the project's present lists and keep
    // nothing from an earlier reading.
    m_parts.clear();
    for (const PartSP &part : m_project->parts())
        m_parts.insert(part->identifier(), part);
    m_partGroups.clear();
    for (const PartGroupSP &group : m_project->partGroups())
        m_partGroups.insert(group->identifier(), PartSP(group));
    m_lights.clear();
    for (const LightSP &light : m_project->lights())
        m_lights.insert(light->identifier(), light);
    m_lightGroups.clear();
    for (const LightSP &group : m_project->lightGroups())
        m_lightGroups.insert(group->identifier(), group);
}

void XMLProjectReader::readProject()
{
    if (!m_project)
        return;
    // Set by readLooks() when the file holds the working look; the defaults below depend on it.
    m_workingLookRead = false;
    while (!atEnd()) {
        readNext();
        if (!isStartElement())
            continue;
        if (name() == QLatin1String("solum"))
            readProjectRoot();
        else
            raiseError(tr("The file is not a Hueloom project file."));
    }
    // Nothing is filled in after a failed read, so the defaults below go only into a project whose
    // documents were read to the end.
    if (hasError())
        return;
    // Comes after the whole document and before the defaults, because the filters section may
    // stand after the looks.
    resolveLookFilters();

    Project &project = *m_project;
    // The order of the next steps matters: there has to be a filter before the looks can fall back
    // on the first one, and there has to be a look before the working look can be copied from it.
    if (project.filters().isEmpty()) {
        FilterSP filter(new Filter());
        filter->setName(QStringLiteral("Default"));
        project.setFilters({filter});
    }
    const FilterSP firstFilter = project.filters().first();
    if (!project.looks().isEmpty()) {
        // Each look read its own filter, or the first one from a file that
        // names none.
        for (const LookSP &look : project.looks()) {
            if (!look->filter())
                look->setFilter(firstFilter);
        }
    } else {
        // A file without looks gets one that takes its state from the project, which is complete
        // by now.
        LookSP look(new Look(&project));
        look->setName(QStringLiteral("Default"));
        look->initFromProject();
        project.setLooks({look});
    }
    const LookSP working = project.workingLook();
    // A working look from the file is kept and at most gets a filter. Otherwise it starts as a
    // copy of the first look, which has its filter by then.
    if (m_workingLookRead) {
        if (!working->filter())
            working->setFilter(firstFilter);
    } else {
        working->copyFrom(*project.looks().first());
    }
    // Effective light colours are not stored; the renderers light with them.
    for (const LookSP &look : project.looks())
        look->updateEffectiveColors();
    working->updateEffectiveColors();

    if (project.renderPresets().isEmpty()) {
        const QSize size = project.size();
        // A project without a width gets a square thumbnail.
        const int thumbnailHeight = size.width() > 0 ? size.height() * 256 / size.width() : 256;
        // For a project of 1920 x 1080 this gives 1920 x 1080, 960 x 540 and 256 x 144. The
        // thumbnail height is multiplied before it is divided, 1080 * 256 / 1920 = 144; in whole
        // numbers 1080 / 1920 would already be 0.
        const struct
        {
            const char *name;
            QSize size;
        } presets[] = {{"Full Size", size},
                       {"Half Size", QSize(size.width() / 2, size.height() / 2)},
                       {"Thumbnail", QSize(256, thumbnailHeight)}};
        QVector<RenderSettingsSP> settings;
        for (const auto &preset : presets) {
            RenderSettingsSP render(new RenderSettings());
            render->setName(QString::fromLatin1(preset.name));
            if (render->size() != preset.size)
                render->setSize(preset.size);
            if (render->fileName() != QLatin1String("{look}.{format}"))
                render->setFileName(QStringLiteral("{look}.{format}"));
            render->setLookSelection(RenderSettings::eAllLooks);
            settings.append(render);
        }
        project.setRenderPresets(settings);
    }
}

void XMLProjectReader::readProjectRoot()
{
    readSection({{QLatin1String("project"), [this] { readProjectProject(); }}});
}

void XMLProjectReader::readProjectProject()
{
    Project &project = *m_project;
    // The import constructor has filled these tables already, and the first document has added to
    // them. For a normal load they are made anew from the project.
    if (!m_importing)
        fillTablesFromProject();

    // These sections are handled in the order of the file, and several look up what others have
    // stored: materials need textures, decals and swatches, looks need materials, and the trees
    // need the lists they arrange.
    readSection({{QLatin1String("textures"), [&] { addTextures(readTextures()); }},
                 {QLatin1String("materials"),
                  [&] {
                      const QVector<MaterialSP> materials = readMaterials();
                      // readMaterials() returns what this section added, so a normal load replaces
                      // the list with it while an import appends.
                      project.setMaterials(m_importing ? project.materials() + materials : materials);
                  }},
                 {QLatin1String("materialTree"),
                  [&] {
                      // An import keeps the current project's material tree.
                      if (m_importing)
                          readUnknownElement();
                      else
                          project.setMaterialTree(
                              readAssetTree<MaterialTreeNode>(project.materials(), QVector<MaterialSP>()));
                  }},
                 {QLatin1String("lookTree"),
                  [&] { project.setLookTree(readAssetTree<LookTreeNode>(project.looks(), QVector<LookSP>())); }},
                 {QLatin1String("lightTree"),
                  [&] { project.setLightTree(readAssetTree<LightTreeNode>(project.lights(), project.lightGroups())); }},
                 {QLatin1String("partTree"),
                  [&] {
                      // The part tree differs from the other trees: it builds no nodes of its own
                      // but hangs the existing parts and groups below the root the project already
                      // has.
                      const QHash<int, PartSP> items = byIdentifier<PartSP>(project.parts());
                      const QHash<int, PartSP> groups = byIdentifier<PartSP>(project.partGroups());
                      readTree(project.partTree().data(), items, groups, 1);
                  }},
                 {QLatin1String("decals"), [&] { addTextures(readDecals()); }},
                 {QLatin1String("swatches"),
                  [&] {
                      const QVector<SwatchSP> swatches = readSwatches();
                      project.setSwatches(m_importing ? project.swatches() + swatches : swatches);
                      project.updateEmbeddedRepository();
                  }},
                 {QLatin1String("looks"), [this] { readLooks(); }},
                 {QLatin1String("partGroups"),
                  [&] {
                      const QList<PartGroupSP> groups = readPartGroups();
                      project.setPartGroups(groups);
                      project.updateEmbeddedRepository();
                  }},
                 {QLatin1String("lightGroups"),
                  [&] {
                      QVector<LightSP> groups = project.lightGroups();
                      groups += readLights(m_lightGroups);
                      project.setLightGroups(groups);
                  }},
                 {QLatin1String("rules"), [this] { readRules(); }},
                 {QLatin1String("filters"), [this] { readFilters(); }},
                 {QLatin1String("views"), [this] { readViews(); }}});

    const PartGroupSP root = project.partTree();
    // Without a part tree in the file the parts would hang nowhere, so they go directly under the
    // root, in list order.
    if (root && root->childParts().isEmpty()) {
        for (const PartSP &part : project.parts())
            part->insertToParent(root.data(), -1);
    }
    project.updateEffectiveParts();
    project.updateEffectiveLights();
    // Comes after the sections are read because it needs both the light tree and the looks,
    // whichever came first in the file. It also needs m_lightGroups complete to tell whether the
    // file had light groups.
    createLightGroupsFromTree();
}

void XMLProjectReader::createLightGroupsFromTree()
{
    Project &project = *m_project;
    // Light groups from the file or from the project are left as they are. The work below is for a
    // project whose light tree has groups but whose list of light groups is empty.
    if (!m_lightGroups.isEmpty() || !project.lightTree())
        return;
    QVector<LightSP> groups = project.lightGroups();
    QVector<LookSP> looks = project.looks();
    // The working look is not in the project's list, but it needs a state for a new group like the
    // others. The vector holds shared pointers, so states added through it reach the project's
    // looks.
    looks.append(project.workingLook());
    // Depth first, children in order; the tree's depth was bounded when it was read.
    const std::function<void(LightTreeNode *)> walk = [&](LightTreeNode *node) {
        for (LightTreeNode *child : node->children()) {
            if (child->isItem())
                continue;
            if (!child->group()) {
                QSet<int> used;
                // Built anew for each group, since the list grows during the walk.
                for (const LightSP &group : groups)
                    used.insert(group->identifier());
                // Starts at the number of groups and counts up past used ones. From an empty list
                // the first group gets 0 and the second 1.
                int id = groups.size();
                while (used.contains(id))
                    ++id;
                LightSP light(new Light());
                light->setIdentifier(id);
                light->setName(child->name());
                groups.append(light);
                child->setGroup(light);
                // A group needs a state in each look, as the groups read from a file get theirs
                // from the look's own section.
                for (const LookSP &look : looks) {
                    QVector<LightStateSP> states = look->lightGroupStates();
                    states.append(LightStateSP(new LightState(light, look.data())));
                    look->setLightGroupStates(states);
                }
            }
            // Done for a node that already had its group too, because a group without one may lie
            // below it.
            walk(child);
        }
    };
    walk(project.lightTree());
    // Set once at the end, when the walk has collected the old and the new groups.
    project.setLightGroups(groups);
}


// ---- looks, rules, filters ----

void XMLProjectReader::readLooks()
{
    QVector<LookSP> looks = m_project->looks();
    readSection({{QLatin1String("look"), [&] {
                      LookSP look(new Look(m_project.data()));
                      readLook(look);
                      // The working look is recognised by its number and its name together, so
                      // another look that shares just one of them stays in the list. It must be
                      // read in full first, as both come from its attributes.
                      if (look->identifier() == Look::kWorkingLookID && look->name() == Look::kWorkingLookName) {
                          m_project->workingLook()->copyFrom(*look);
                          m_workingLookRead = true;
                      } else {
                          looks.append(look);
                      }
                  }}});
    m_project->setLooks(looks);
}

void XMLProjectReader::resolveLookFilters()
{
    const QVector<FilterSP> filters = m_project->filters();
    for (const auto &entry : qAsConst(m_lookFilterIndexes)) {
        // Files without the look's own filter give it the first one.
        const int index = entry.second;
        // A look stores the position of its filter within its own file, so the filters the project
        // had before are added: with two of them, filter="1" means index 3. value() gives a null
        // filter when the index is past the end, and the first filter is used instead.
        const FilterSP filter = index >= 0 ? filters.value(m_firstReadFilter + index) : FilterSP();
        entry.first->setFilter(filter ? filter : filters.value(0));
    }
    // Emptied so that a later call does not set the same looks again.
    m_lookFilterIndexes.clear();
}

void XMLProjectReader::readLook(const LookSP &look)
{
    // Copied for the three attributes below, before the sections move the stream on.
    const QXmlStreamAttributes attributes = this->attributes();
    if (has(attributes, QStringLiteral("name")))
        look->setName(attr(attributes, QStringLiteral("name")));
    if (has(attributes, QStringLiteral("id")))
        look->setIdentifier(toInt(attributes, QStringLiteral("id")));
    // The filters may come later in the file: the index is resolved once
    // everything is read.
    m_lookFilterIndexes.append({look, toInt(attributes, QStringLiteral("filter"), -1)});
    readSection({{QLatin1String("parts"),
                  [&] {
                      // The states are taken out, added to and put back, so repeated sections add
                      // up. The tables are the ones the parts and groups were entered in, which
                      // lets one method read both kinds.
                      QVector<PartStateSP> states = look->partStates();
                      readLookParts(look, states, m_parts);
                      look->setPartStates(states);
                  }},
                 {QLatin1String("partGroups"),
                  [&] {
                      QVector<PartStateSP> states = look->partGroupStates();
                      readLookParts(look, states, m_partGroups);
                      look->setPartGroupStates(states);
                  }},
                 {QLatin1String("lights"),
                  [&] {
                      QVector<LightStateSP> states = look->lightStates();
                      readLookLights(look, states, m_lights);
                      look->setLightStates(states);
                  }},
                 {QLatin1String("lightGroups"), [&] {
                      QVector<LightStateSP> states = look->lightGroupStates();
                      readLookLights(look, states, m_lightGroups);
                      look->setLightGroupStates(states);
                  }}});
    // Comes last, as it needs the light states read above.
    look->updateEffectiveColors();
}

void XMLProjectReader::readLookParts(const LookSP &look, QVector<PartStateSP> &states, QHash<int, PartSP> &table)
{
    // Usually one state for every part.
    states.reserve(states.size() + table.size());
    // The attributes are let go before the next token: a copy still held
    // makes the stream reader copy all of them when it moves on.
    readSection({{QLatin1String("part"), [&] {
                      readLookPart(look, states, table, this->attributes());
                      // The temporary from attributes() is gone when readLookPart() returns, so
                      // nothing holds the attributes here.
                      readElementEnd();
                  }}});
}

void XMLProjectReader::readLookPart(const LookSP &look, QVector<PartStateSP> &states, const QHash<int, PartSP> &table,
                                    const QXmlStreamAttributes &attributes)
{
    // Same order as `names` below, which the values are indexed by.
    enum
    {
        Id,
        MaterialId,
        Mute,
        Solo,
        GeneratedFrom
    };
    static const std::array<QLatin1String, 5> names{QLatin1String("id"), QLatin1String("materialID"),
                                                    QLatin1String("mute"), QLatin1String("solo"),
                                                    QLatin1String("generatedFrom")};
    const AttributeValues<5> values(attributes, names);
    // A state without a part number is skipped without an error, but a number that leads to no
    // part stops the reading.
    if (values[Id].isEmpty())
        return;
    const int id = toInt(values[Id]);
    const PartSP part = table.value(id);
    if (!part) {
        raiseError(tr("Look %1 refers to part %2, which is missing.").arg(look->name()).arg(id));
        return;
    }
    MaterialSP material;
    // Number 0 means the same as a missing attribute: the state is made without a material, and
    // that is not an error.
    const int materialId = values[MaterialId].isEmpty() ? 0 : toInt(values[MaterialId]);
    if (materialId != 0) {
        material = m_materials.value(materialId);
        if (!material) {
            raiseError(tr("Look %1 part %2 refers to material %3, which is missing.")
                           .arg(look->name(), part->name())
                           .arg(materialId));
        }
    }
    const bool mute = !values[Mute].isEmpty() && toInt(values[Mute]) != 0;
    const bool solo = !values[Solo].isEmpty() && toInt(values[Solo]) != 0;
    PartStateSP state(new PartState(part, look.data(), std::move(material), mute, solo));
    if (!values[GeneratedFrom].isEmpty())
        state->setGeneratedFrom(values[GeneratedFrom].toString());
    states.append(std::move(state));
}

void XMLProjectReader::readLookLights(const LookSP &look, QVector<LightStateSP> &states, QMap<int, LightSP> &table)
{
    readSection({{QLatin1String("light"), [&] {
                      const QXmlStreamAttributes attributes = this->attributes();
                      // The same rule as for parts: no number means the element is passed over, an
                      // unknown one is an error.
                      if (has(attributes, QStringLiteral("id"))) {
                          const int id = toInt(attributes, QStringLiteral("id"));
                          const LightSP light = table.value(id);
                          if (!light) {
                              raiseError(tr("Look %1 refers to light %2, which is missing.").arg(look->name()).arg(id));
                          } else {
                              LightStateSP state(new LightState(light, look.data()));
                              if (has(attributes, QStringLiteral("mute")))
                                  state->setMute(toBool(attributes, QStringLiteral("mute"), false));
                              if (has(attributes, QStringLiteral("solo")))
                                  state->setSolo(toBool(attributes, QStringLiteral("solo"), false));
                              if (has(attributes, QStringLiteral("intensity")))
                                  state->setIntensity(toFloat(attributes, QStringLiteral("intensity"), 1.0f));
                              // Set without asking for the attributes: a light state without r, g
                              // and b becomes black. Intensity, mute and solo, in contrast, keep
                              // the state's own values when missing.
                              state->setColor(GetColorFromAttributes(attributes, 0.0f));
                              if (has(attributes, QStringLiteral("generatedFrom")))
                                  state->setGeneratedFrom(attr(attributes, QStringLiteral("generatedFrom")));
                              states.append(state);
                          }
                      }
                      // Runs on each path, with or without a state, because readSection() needs
                      // the stream on this element's end tag.
                      readElementEnd();
                  }}});
}

void XMLProjectReader::readRules()
{
    // Parts and part groups follow the same rules and differ in the table searched; the same holds
    // for lights and light groups.
    readSection({{QLatin1String("part"), [this] { readPartRule(m_parts); }},
                 {QLatin1String("partGroup"), [this] { readPartRule(m_partGroups); }},
                 {QLatin1String("light"), [this] { readLightRule(m_lights); }},
                 {QLatin1String("lightGroup"), [this] { readLightRule(m_lightGroups); }}});
}

void XMLProjectReader::readPartRule(const QHash<int, PartSP> &table)
{
    const QXmlStreamAttributes attributes = this->attributes();
    // Stays null when the rule names no part or an unknown one. The choices below are then passed
    // over.
    PartSP part;
    if (has(attributes, QStringLiteral("partID"))) {
        const int id = toInt(attributes, QStringLiteral("partID"));
        part = table.value(id);
        if (part) {
            if (has(attributes, QStringLiteral("locked")))
                part->setLocked(toBool(attributes, QStringLiteral("locked"), false));
        } else {
            raiseError(tr("Rule refers to part %1, which is missing.").arg(id));
        }
    }
    readSection({{QLatin1String("materialChoice"), [&] {
                      const QXmlStreamAttributes choice = this->attributes();
                      if (part && has(choice, QStringLiteral("materialID"))) {
                          const int materialId = toInt(choice, QStringLiteral("materialID"));
                          // On an import the material may have been merged or renumbered, so the
                          // file's number is translated first. The error message still shows the
                          // number from the file.
                          const int target = m_importing ? m_materialRemap.value(materialId) : materialId;
                          if (const MaterialSP material = m_materials.value(target)) {
                              // Keeps a material from being listed twice for a part, for example
                              // when two rules name the same one.
                              if (!part->materials().contains(material)) {
                                  QVector<MaterialSP> materials = part->materials();
                                  materials.append(material);
                                  part->setMaterials(materials);
                              }
                          } else {
                              raiseError(tr("Rule for part %1 refers to material %2, which is missing.")
                                             .arg(part->name())
                                             .arg(materialId));
                          }
                      }
                      readElementEnd();
                  }}});
}

void XMLProjectReader::readLightRule(const QMap<int, LightSP> &table)
{
    const QXmlStreamAttributes attributes = this->attributes();
    if (has(attributes, QStringLiteral("lightID"))) {
        const int id = toInt(attributes, QStringLiteral("lightID"));
        if (const LightSP light = table.value(id)) {
            if (has(attributes, QStringLiteral("locked")))
                light->setLocked(toBool(attributes, QStringLiteral("locked"), false));
        } else {
            raiseError(tr("Rule refers to light %1, which is missing.").arg(id));
        }
    }
    // A light rule has no children that are read, so whatever it contains is skipped up to its end
    // tag.
    skipCurrentElement();
}

void XMLProjectReader::readFilters()
{
    QVector<FilterSP> filters = m_project->filters();
    // Must be taken before the first filter is appended: it marks where this file's filters begin,
    // and resolveLookFilters() adds it to the index stored in a look.
    m_firstReadFilter = filters.size();
    readSection({{QLatin1String("filter"), [&] { readFilter(filters); }}});
    m_project->setFilters(filters);
}

void XMLProjectReader::readFilter(QVector<FilterSP> &filters)
{
    FilterSP filter(new Filter());
    // Name and enabled are read before the section below leaves the start tag. A filter without
    // the attribute is enabled.
    if (has(attributes(), QStringLiteral("name")))
        filter->setName(attr(attributes(), QStringLiteral("name")));
    filter->setEnabled(toBool(attributes(), QStringLiteral("enabled"), true));
    readSection({{QLatin1String("effect"), [&] { readEffect(filter); }}});
    // Added even when it has no effects, and in file order: the looks refer to filters by
    // position, so leaving one out would shift those after it.
    filters.append(filter);
}

void XMLProjectReader::readEffect(const FilterSP &filter)
{
    const QXmlStreamAttributes attributes = this->attributes();
    if (has(attributes, QStringLiteral("type"))) {
        // An effect whose type gives no object is left out without an error, and the filter keeps
        // its other effects.
        if (const EffectSP effect
            = EffectRegistry::Instance()->createEffect(attr(attributes, QStringLiteral("type")))) {
            // The attributes become properties of the same name, handed over as text: radius="4"
            // sets "radius" to "4". name() is the part after a namespace prefix, which is one
            // reason why XMLEffectReader refuses parameter identifiers with a prefix.
            for (const QXmlStreamAttribute &attribute : attributes) {
                QString property = attribute.name().toString();
                if (property == QLatin1String("name"))
                    continue;
                if (property == QLatin1String("enabled"))
                    property = QStringLiteral("isEnabled");
                effect->setProperty(property, QVariant(attribute.value().toString()));
            }
            QVector<EffectSP> effects = filter->effects();
            effects.append(effect);
            filter->setEffects(effects);
        }
    }
    readElementEnd();
}

void XMLProjectReader::readSingleLook(ProjectSP project, LookSP look)
{
    // Reads a look into an object the caller provides. No document is started here, so the stream
    // must already have its input and stand where the "look" element is the next child.
    m_project = project;
    if (!m_project || !look)
        return;
    // The tables are made from the given project, which need not be the one they were filled from
    // before. An import keeps the tables its constructor filled.
    if (!m_importing) {
        fillTablesFromProject();
        m_textures.clear();
        for (const TextureSP &texture : m_project->textures())
            m_textures.insert(texture->identifier(), texture);
        m_swatches.clear();
        for (const SwatchSP &swatch : m_project->swatches())
            m_swatches.insert(swatch->identifier(), swatch);
    }
    readSection({{QLatin1String("look"), [&] { readLook(look); }}});
    // Needed here as well, because readLook() just notes the filter's index and leaves the look
    // without the filter itself.
    resolveLookFilters();
    // The project was set for this call alone; a further call brings its own.
    m_project.reset();
}

// ---- group trees ----

void XMLProjectReader::readTree(Part *parent, const QHash<int, PartSP> &items, const QHash<int, PartSP> &groups,
                                int depth)
{
    // The recursion follows the nesting in the file, so this check is what bounds the stack.
    // Returning in the middle of the element does no harm, since the error ends the reading.
    if (tooDeep(depth))
        return;
    const auto readItem = [&] {
        // A missing id reads as 0 and is looked up like other numbers.
        const int id = toInt(attributes().value(QLatin1String("id")));
        if (const PartSP item = items.value(id)) {
            // Below a group that does not exist there is no parent, so the part stays where it is,
            // though its number is still looked up.
            if (parent)
                item->insertToParent(parent, -1);
        } else if (logger().isEnabledFor(log4cplus::ERROR_LOG_LEVEL)) {
            LOG4CPLUS_ERROR(logger(), "Hueloom::Solum::XMLProjectReader::readTree"
                                          << "():" << __LINE__ << ": Error in the project.xml file! Item with id " << id
                                          << " doesn't exist!");
        }
        readElementEnd();
    };
    readSection({{QLatin1String("group"),
                  [&] {
                      const int id = toInt(attributes().value(QLatin1String("id")));
                      // Null for an unknown number. The case below that sets it to null arises
                      // when group 5 holds group 6 and group 6 holds group 5 again: 5 is then an
                      // ancestor of the parent, and placing it would make the walks up the parents
                      // endless.
                      Part *group = groups.value(id).data();
                      // A group placed inside itself would close a cycle: treated as missing.
                      if (group && parent && isSelfOrAncestor(group, parent))
                          group = nullptr;
                      // An unknown entry in the tree is logged and does not stop the reading,
                      // unlike an unknown number in a look or a rule.
                      if (group && parent) {
                          group->insertToParent(parent, -1);
                      } else if (!group && logger().isEnabledFor(log4cplus::ERROR_LOG_LEVEL)) {
                          LOG4CPLUS_ERROR(logger(), "Hueloom::Solum::XMLProjectReader::readTree"
                                                        << "():" << __LINE__
                                                        << ": Error in the project.xml file! Group with id " << id
                                                        << " doesn't exist!");
                      }
                      // Called even for a missing group, as its content has to be consumed. Parts
                      // directly inside are then not placed, but a known group further down still
                      // gets its own children.
                      readTree(group, items, groups, depth + 1);
                  }},
                 {QLatin1String("item"), readItem},
                 {QLatin1String("material"), readItem}});
}

// Reads one level of a tree and returns its nodes, in file order and without a parent. Light, look
// and material trees share it; the node type says which pointers the items and groups have.
template <typename Node, typename ItemList, typename GroupList>
QVector<Node *> XMLProjectReader::readTreeGroup(const ItemList &items, const GroupList &groups, int depth)
{
    QVector<Node *> result;
    if (tooDeep(depth))
        return result;
    const auto readItem = [&] {
        const int id = toInt(attributes().value(QLatin1String("id")));
        // An unknown item gives no node, so the result can be shorter than the list in the file.
        if (const auto item = items.value(id)) {
            result.append(new Node(typename Node::ItemPointer(item), nullptr));
        } else if (logger().isEnabledFor(log4cplus::ERROR_LOG_LEVEL)) {
            LOG4CPLUS_ERROR(logger(), "Hueloom::Solum::XMLProjectReader::readTreeGroup"
                                          << "():" << __LINE__ << ": Error in the project.xml file! Item with id " << id
                                          << " doesn't exist!");
        }
        readElementEnd();
    };
    readSection({{QLatin1String("group"),
                  [&] {
                      const int id = toInt(attributes().value(QLatin1String("id")));
                      const QString groupName = attributes().value(QLatin1String("name")).toString();
                      // Only the exact value "0" hides a group; without the attribute it is
                      // visible.
                      const bool visible = attributes().value(QLatin1String("visible")) != QLatin1String("0");
                      // The children come first because the node takes them in its constructor.
                      // The three values above are read before this call, which moves the stream
                      // on.
                      const QVector<Node *> children = readTreeGroup<Node>(items, groups, depth + 1);
                      typename Node::GroupPointer group;
                      // A group that is not in the table still becomes a node with its name and
                      // children, but with a null group pointer. Look and material trees pass
                      // empty group lists, so this is their normal case, and
                      // createLightGroupsFromTree() looks for such nodes in the light tree.
                      if (const auto found = groups.value(id))
                          group = typename Node::GroupPointer(found);
                      result.append(new Node(groupName, visible, group, children, nullptr));
                  }},
                 {QLatin1String("item"), readItem},
                 {QLatin1String("material"), readItem}});
    return result;
}

template <typename Node, typename ItemList, typename GroupList>
Node *XMLProjectReader::readAssetTree(const ItemList &items, const GroupList &groups)
{
    // The lookup tables are made once for the whole tree and passed down through the levels.
    const QVector<Node *> level = readTreeGroup<Node>(byIdentifier<typename ItemList::value_type>(items),
                                                      byIdentifier<typename GroupList::value_type>(groups), 1);
    // The top level of the file may hold several entries, so they are gathered under one root node
    // that has no group object. An empty tree gives a root without children and not a null
    // pointer.
    return new Node(QStringLiteral("root"), true, typename Node::GroupPointer(), level, nullptr);
}

} // namespace Solum
} // namespace Hueloom
