/*
 * Turns a project model into XML, sending everything through one shared QXmlStreamWriter, so
 * output order is exactly call order. A document starts in beginDocument(), which binds the device
 * and leaves the root element open, and finishes in endDocument(); the methods between them append
 * at the current position. Because the stream takes attributes only until the next child or end
 * tag, attributes go out before nested content throughout. Elements without content are written as
 * empty elements and get no matching end call. Both writer classes share writeProjectImpl(), and a
 * Sources value tells it whether looks, materials and textures come from the project or from the
 * caller. Progress goes to an optional listener, with calculateProgressSteps() working out a total
 * from list sizes beforehand.
 */
#include "io/slx/XMLProjectWriter.h"

#include "base/IProgressListener.h"
#include "model/slx/AssetTreeNode.h"
#include "model/slx/PartState.h"
#include "model/slx/Project.h"
#include "model/slx/View.h"

#include "Property.h"
#include "TextConversion.h"
#include "TextureChoice.h"
#include "ValueConversion.h"

#include <QGenericMatrix>
#include <QIODevice>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>
#include <QXmlStreamWriter>

namespace Hueloom {
namespace Solum {

namespace {

// A null listener means that nobody follows the progress, so callers pass their pointer on without
// testing it.
void step(IProgressListener *listener)
{
    if (listener)
        listener->advance(1);
}

QString intText(int value)
{
    return QString::number(value);
}

// The text form of flags throughout the documents, apart from the "reference" attribute of
// textures, which uses Y and N.
QString flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Counts one for each entry and one for the list, nothing for an empty list.
template <typename List>
int listSteps(const List &list)
{
    // The extra step is the one reported after the list's closing tag. Three swatches give 4
    // steps; an empty list gives 0 because its element is not written at all.
    return list.isEmpty() ? 0 : list.size() + 1;
}

// Shared by calculateProgressSteps() and writeRule(), so the steps counted and the rules written
// follow one test. Being locked is enough, even with no material choices.
bool hasRule(const Part &part)
{
    return !part.materials().isEmpty() || part.isLocked();
}

// Writes one node and, by recursion, its subtree. Node may be any tree node type offering item(),
// group(), children(), name() and visible(); an item is a leaf and stores nothing but an
// identifier.
template <typename Node>
void writeAssetTreeNode(QXmlStreamWriter &writer, const Node *node)
{
    if (!node)
        return;
    if (node->isItem()) {
        writer.writeEmptyElement(QStringLiteral("item"));
        // An item node whose object is gone keeps its place in the tree with id 0.
        writer.writeAttribute(QStringLiteral("id"), intText(node->item() ? node->item()->identifier() : 0));
        return;
    }
    // The element form has to be chosen before the attributes are written, and the children can
    // only follow them, hence the second test for emptiness further down.
    if (node->children().isEmpty())
        writer.writeEmptyElement(QStringLiteral("group"));
    else
        writer.writeStartElement(QStringLiteral("group"));
    writer.writeAttribute(QStringLiteral("name"), node->name());
    writer.writeAttribute(QStringLiteral("visible"), flagText(node->visible()));
    // A folder without a group object of its own has no id attribute, so it is known by name only.
    if (node->group())
        writer.writeAttribute(QStringLiteral("id"), intText(node->group()->identifier()));
    if (node->children().isEmpty())
        return;
    for (const Node *child : node->children())
        writeAssetTreeNode(writer, child);
    writer.writeEndElement();
}

// The root node itself is never written as a group: its children go straight under the named
// element. A null root leaves the element out, while a root without children gives an empty one,
// which keeps "no tree" and "empty tree" apart.
template <typename Node>
void writeAssetTree(QXmlStreamWriter &writer, const QString &name, const Node *root)
{
    if (!root)
        return;
    if (root->children().isEmpty()) {
        writer.writeEmptyElement(name);
        return;
    }
    writer.writeStartElement(name);
    for (const Node *child : root->children())
        writeAssetTreeNode(writer, child);
    writer.writeEndElement();
}

} // namespace

// The stream writer has no device until beginDocument() sets one, so nothing may be written before
// that. The project is kept as a plain pointer and must outlive the writer.
XMLProjectWriter::XMLProjectWriter(Project *project)
    : m_writer(new QXmlStreamWriter())
    , m_project(project)
{
}

XMLProjectWriter::~XMLProjectWriter()
{
    // Only the stream writer is owned here. The project and the device passed to beginDocument()
    // are left to the caller.
    delete m_writer;
}

// Keeps six significant digits, not six decimals: 0.123456789 becomes "0.123457" and 1234567
// becomes "1.23457e+06". QString::number() ignores the user's locale, so the decimal separator is
// a point on every system.
QString XMLProjectWriter::floatToString(double value)
{
    return QString::number(value, 'g', 6);
}

// Three significant digits are enough to get an 8-bit channel back: 128 of 255 is 0.50196, written
// as "0.502", and 0.502 times 255 rounds to 128 again. Finer channel values are rounded.
QString XMLProjectWriter::colorChannelToString(double value)
{
    return QString::number(value, 'g', 3);
}

// Gives a property or metadata value its text form. The type itself is not recorded in the result,
// so whoever reads the text has to know which type to expect.
QString XMLProjectWriter::variantToXmlString(const QVariant &value)
{
    using namespace Oberline::PropertyUI;
    switch (value.userType()) {
    case QMetaType::QPointF:
        return QPointF_toString(value.toPointF());
    case QMetaType::QSize:
        return QSize_toString(value.toSize());
    case QMetaType::QSizeF:
        return QSizeF_toString(value.toSizeF());
    case QMetaType::QVector2D:
        return QVector2D_toString(value.value<QVector2D>());
    case QMetaType::QVector3D:
        return QVector3D_toString(value.value<QVector3D>());
    case QMetaType::QVector4D:
        return QVector4D_toString(value.value<QVector4D>());
    case QMetaType::QColor:
        return QColor_toString(value.value<QColor>());
    default:
        break;
    }
    // These two types have no constant in QMetaType to switch on, so they are tested for by
    // conversion. The tests come after the switch so that the types listed there keep their own
    // format.
    if (value.canConvert<QMatrix3x3>())
        return QMatrix3x3_toString(value.value<QMatrix3x3>());
    if (value.canConvert<TextureChoice>())
        return TextureChoice_toString(value.value<TextureChoice>());
    // Numbers, strings and booleans end up here. A type that QVariant cannot turn into a string
    // yields an empty one.
    return value.toString();
}

// Setting the device here lets one writer produce several documents in turn. The root element
// stays open on return, so each call needs an endDocument() once the content is written.
void XMLProjectWriter::beginDocument(QIODevice *device)
{
    m_writer->setDevice(device);
    m_writer->setAutoFormatting(true);
    // A negative indent makes Qt indent with tabs, here one for each level.
    m_writer->setAutoFormattingIndent(-1);
    m_writer->writeStartDocument(QStringLiteral("1.0"));
    m_writer->writeStartElement(QStringLiteral("solum"));
}

// Closes the root element, so whatever was opened inside it must already have been closed;
// otherwise the first end tag would go to the wrong element.
void XMLProjectWriter::endDocument()
{
    m_writer->writeEndElement();
    m_writer->writeEndDocument();
}

// Adds the identity attributes to the element just started. Call it right after the start or empty
// element, before any child, and do not write the same four names again on that element.
void XMLProjectWriter::writeCommon(const Object &object)
{
    m_writer->writeAttribute(QStringLiteral("id"), intText(object.identifier()));
    m_writer->writeAttribute(QStringLiteral("name"), object.name());
    const auto *asset = qobject_cast<const Asset *>(&object);
    // Objects that are not assets still get the attribute, with an empty value, so the set of
    // common attributes is the same for all kinds.
    m_writer->writeAttribute(QStringLiteral("ident"), asset ? asset->stringIdentifier() : QString());
    m_writer->writeAttribute(QStringLiteral("generatedFrom"), object.generatedFrom());
}

// Computes the total from the model alone, without writing. The numbers mirror step() calls spread
// over the write methods, so moving or adding one there has to be weighed against the sums here.
int XMLProjectWriter::calculateProgressSteps(bool withAssets, bool withAssetsDocument) const
{
    // Two steps come from writeProjectImpl() itself, one after the "project" element is started
    // and one after the document is closed. The third is reported when the nested "assets" element
    // is closed.
    int steps = 2 + (withAssets ? 1 : 0);
    steps += listSteps(m_project->textures());
    steps += listSteps(m_project->swatches());
    steps += listSteps(m_project->materials());
    steps += listSteps(m_project->lightGroups());
    steps += listSteps(m_project->partGroups());
    if (!m_project->parts().isEmpty() || !m_project->partGroups().isEmpty() || !m_project->lights().isEmpty()
        || !m_project->lightGroups().isEmpty()) {
        steps += 1;
        for (const PartSP &part : m_project->parts())
            steps += (part && hasRule(*part)) ? 1 : 0;
        for (const PartGroupSP &group : m_project->partGroups())
            steps += (group && hasRule(*group)) ? 1 : 0;
        for (const LightSP &light : m_project->lights())
            steps += (light && light->isLocked()) ? 1 : 0;
        for (const LightSP &group : m_project->lightGroups())
            steps += (group && group->isLocked()) ? 1 : 0;
    }
    if (!m_project->filters().isEmpty()) {
        steps += 1;
        // A filter reports one step for each effect and one for itself, so a filter with three
        // effects adds 4. The number of properties does not matter, because writeFilter() gives
        // writeEffect() no listener.
        for (const FilterSP &filter : m_project->filters())
            steps += 1 + (filter ? filter->effects().size() : 0);
    }
    steps += 1;
    for (const LookSP &look : m_project->looks()) {
        if (look)
            steps += look->partStates().size() + look->lightStates().size() + 1;
    }
    if (withAssetsDocument)
        steps += 2 + listSteps(m_project->views()) + listSteps(m_project->parts()) + listSteps(m_project->lights());
    return steps;
}

// An empty onlyLooks means no restriction, so all the project's looks are written. A filled one
// narrows them down, but the working look is written in either case.
void XMLProjectWriter::writeProject(QIODevice *device, bool withAssets, IProgressListener *listener,
                                    const QVector<LookSP> &onlyLooks)
{
    Sources sources;
    sources.looks = onlyLooks;
    writeProjectImpl(device, withAssets, listener, sources);
}

// The common body of both writers. Sections that others refer to by identifier come first:
// textures and swatches precede the materials that name them, and materials precede the looks.
// Sections whose list is empty are mostly left out, but "looks" is always present.
void XMLProjectWriter::writeProjectImpl(QIODevice *device, bool withAssets, IProgressListener *listener,
                                        const Sources &sources)
{
    beginDocument(device);
    m_writer->writeStartElement(QStringLiteral("project"));
    m_writer->writeAttribute(QStringLiteral("path"), m_project->projectPath());
    step(listener);

    // The assets content brings its own "project" element, so the nesting becomes project, assets,
    // project. Everything that the standalone assets document holds below its root appears here
    // unchanged.
    if (withAssets) {
        m_writer->writeStartElement(QStringLiteral("assets"));
        writeAssets(listener);
        m_writer->writeEndElement();
        step(listener);
    }

    // With slx set, the caller's list counts even when it is empty: the section is then left out
    // and the project's textures are not used instead.
    const QVector<TextureSP> &textures = sources.slx ? sources.textures : m_project->textures();
    if (!textures.isEmpty())
        writeTextures(textures, QStringLiteral("textures"), QStringLiteral("texture"), listener);

    const QVector<SwatchSP> &swatches = m_project->swatches();
    if (!swatches.isEmpty()) {
        m_writer->writeStartElement(QStringLiteral("swatches"));
        for (const SwatchSP &swatch : swatches) {
            if (!swatch)
                continue;
            m_writer->writeEmptyElement(QStringLiteral("swatch"));
            m_writer->writeAttribute(QStringLiteral("id"), intText(swatch->identifier()));
            if (!swatch->name().isEmpty())
                m_writer->writeAttribute(QStringLiteral("name"), swatch->name());
            // The empty prefix selects the bare attribute names r, g and b.
            writeColor(QString(), swatch->color());
            step(listener);
        }
        m_writer->writeEndElement();
        step(listener);
    }

    const QVector<MaterialSP> &materials = sources.slx ? sources.materials : m_project->materials();
    if (!materials.isEmpty()) {
        m_writer->writeStartElement(QStringLiteral("materials"));
        for (const MaterialSP &material : materials) {
            if (!material)
                continue;
            // The slx form stores the effective colour in the same attributes in which the plain
            // form stores the material's own, so the two kinds of document can differ for one
            // material.
            writeMaterialImpl(material, sources.slx ? material->effectiveColor() : material->color(), listener);
        }
        m_writer->writeEndElement();
        step(listener);
    }

    writeAssetTree(*m_writer, QStringLiteral("materialTree"), m_project->materialTree());

    if (!m_project->partGroups().isEmpty()) {
        m_writer->writeStartElement(QStringLiteral("partGroups"));
        for (const PartGroupSP &group : m_project->partGroups()) {
            // Groups go through the same method as parts and so appear as "part" elements; the
            // enclosing "partGroups" tells them apart. Only groups can carry the collapsed flag,
            // since writeAssets() passes false for parts.
            if (group)
                writePart(group, group->isCollapsed(), listener);
        }
        m_writer->writeEndElement();
        step(listener);
    }

    // The part tree is made of the parts themselves and not of asset tree nodes, so it goes
    // through writeTree(). As with the other trees, the root is represented by the section element
    // and its own name and id are not written.
    if (PartGroupSP root = m_project->partTree()) {
        const QList<PartSP> children = root->childParts();
        if (children.isEmpty()) {
            m_writer->writeEmptyElement(QStringLiteral("partTree"));
        } else {
            m_writer->writeStartElement(QStringLiteral("partTree"));
            for (const PartSP &child : children)
                writeTree(child);
            m_writer->writeEndElement();
        }
    }

    if (!m_project->lightGroups().isEmpty()) {
        m_writer->writeStartElement(QStringLiteral("lightGroups"));
        for (const LightSP &group : m_project->lightGroups()) {
            // Light groups share the "light" element with single lights and are told apart by the
            // section they stand in.
            if (group)
                writeLight(group, listener);
        }
        m_writer->writeEndElement();
        step(listener);
    }

    writeAssetTree(*m_writer, QStringLiteral("lightTree"), m_project->lightTree());

    if (!m_project->filters().isEmpty()) {
        m_writer->writeStartElement(QStringLiteral("filters"));
        for (const FilterSP &filter : m_project->filters()) {
            if (filter)
                writeFilter(filter, listener);
        }
        m_writer->writeEndElement();
        step(listener);
    }

    m_writer->writeStartElement(QStringLiteral("looks"));
    // The slx form writes exactly the looks it was given, in that order, and no working look. An
    // empty list therefore means no looks here, whereas below it means all of them.
    if (sources.slx) {
        for (const LookSP &look : sources.looks) {
            if (look)
                writeLook(look, listener);
        }
    } else {
        // The working look comes ahead of the stored ones and is not subject to the onlyLooks
        // restriction. It has no mark of its own in the element, so its place at the front
        // matters.
        writeLook(m_project->workingLook(), listener);
        for (const LookSP &look : m_project->looks()) {
            if (!look || (!sources.looks.isEmpty() && !sources.looks.contains(look)))
                continue;
            writeLook(look, listener);
        }
    }
    m_writer->writeEndElement();
    step(listener);

    writeAssetTree(*m_writer, QStringLiteral("lookTree"), m_project->lookTree());

    if (!m_project->parts().isEmpty() || !m_project->lights().isEmpty()) {
        m_writer->writeStartElement(QStringLiteral("rules"));
        // writeRule() writes nothing for objects without a rule, so the "rules" element can turn
        // out to have no children. The four element names keep parts, lights and their groups
        // apart, as the rules hold only identifiers.
        for (const PartSP &part : m_project->parts())
            writeRule(QStringLiteral("part"), part, listener);
        for (const PartGroupSP &group : m_project->partGroups())
            writeRule(QStringLiteral("partGroup"), PartSP(group), listener);
        for (const LightSP &light : m_project->lights())
            writeRule(QStringLiteral("light"), light, listener);
        for (const LightSP &group : m_project->lightGroups())
            writeRule(QStringLiteral("lightGroup"), group, listener);
        m_writer->writeEndElement();
        step(listener);
    }

    m_writer->writeEndElement(); // project
    endDocument();
    step(listener);
}

// Writes the assets as a document of their own, while the overload without a device appends the
// same content to whatever document is open.
void XMLProjectWriter::writeAssets(QIODevice *device, IProgressListener *listener)
{
    beginDocument(device);
    writeAssets(listener);
    endDocument();
}

// Needs an open document and leaves it open, which is what allows it to be used both standalone
// and nested in "assets".
void XMLProjectWriter::writeAssets(IProgressListener *listener)
{
    Project &project = *m_project;
    m_writer->writeStartElement(QStringLiteral("project"));
    m_writer->writeAttribute(QStringLiteral("name"), project.name());
    m_writer->writeAttribute(QStringLiteral("creator"), project.creator());
    m_writer->writeAttribute(QStringLiteral("creatorVersion"), project.creatorVersion());
    m_writer->writeAttribute(QStringLiteral("creationDate"), project.creationDate());
    m_writer->writeAttribute(QStringLiteral("exporter"), project.exporter());
    m_writer->writeAttribute(QStringLiteral("exportedFrom"), project.exportedFrom());
    m_writer->writeAttribute(QStringLiteral("exporterVersion"), project.exporterVersion());
    m_writer->writeAttribute(QStringLiteral("pxqName"), project.PXQName());
    m_writer->writeAttribute(QStringLiteral("width"), intText(project.size().width()));
    m_writer->writeAttribute(QStringLiteral("height"), intText(project.size().height()));
    m_writer->writeAttribute(QStringLiteral("reflectionsEnabled"), flagText(project.reflectionsEnabled()));
    m_writer->writeAttribute(QStringLiteral("texturesEnabled"), flagText(project.texturesEnabled()));
    m_writer->writeAttribute(QStringLiteral("locked"), flagText(project.isLocked()));
    m_writer->writeAttribute(QStringLiteral("maxDepth"), floatToString(project.maxDepth()));

    // The metadata is a child element, so it must follow the last attribute of "project"; an
    // attribute written after it would no longer belong to the start tag.
    writeMetadata(project.metadata());
    step(listener);

    if (!project.views().isEmpty()) {
        m_writer->writeStartElement(QStringLiteral("views"));
        for (const ViewSP &view : project.views()) {
            if (!view)
                continue;
            m_writer->writeEmptyElement(QStringLiteral("view"));
            m_writer->writeAttribute(QStringLiteral("id"), intText(view->identifier()));
            m_writer->writeAttribute(QStringLiteral("name"), view->name());
            m_writer->writeAttribute(QStringLiteral("startFrame"), intText(view->startFrame()));
            m_writer->writeAttribute(QStringLiteral("endFrame"), intText(view->endFrame()));
            step(listener);
        }
        m_writer->writeEndElement();
        step(listener);
    }

    if (!project.parts().isEmpty()) {
        m_writer->writeStartElement(QStringLiteral("parts"));
        for (const PartSP &part : project.parts()) {
            if (part)
                writePart(part, false, listener);
        }
        m_writer->writeEndElement();
        step(listener);
    }

    if (!project.lights().isEmpty()) {
        m_writer->writeStartElement(QStringLiteral("lights"));
        for (const LightSP &light : project.lights()) {
            if (light)
                writeLight(light, listener);
        }
        m_writer->writeEndElement();
        step(listener);
    }

    m_writer->writeEndElement();
    step(listener);
}

// Used for lights and light groups alike; the pointer must not be null, which callers check.
// Metadata is the only possible child, so it decides between an empty element and one that needs
// an end tag.
void XMLProjectWriter::writeLight(const LightSP &light, IProgressListener *listener)
{
    const QVariantMap metadata = light->metadata();
    if (metadata.isEmpty())
        m_writer->writeEmptyElement(QStringLiteral("light"));
    else
        m_writer->writeStartElement(QStringLiteral("light"));
    writeCommon(*light);
    if (!light->groupIdents().isEmpty())
        m_writer->writeAttribute(QStringLiteral("groupIdents"), light->groupIdents());
    // Flags are written only when set, so a missing attribute stands for off.
    if (light->isLocked())
        m_writer->writeAttribute(QStringLiteral("locked"), QStringLiteral("1"));
    if (light->isHidden())
        m_writer->writeAttribute(QStringLiteral("hidden"), QStringLiteral("1"));
    if (!metadata.isEmpty()) {
        writeMetadata(metadata);
        m_writer->writeEndElement();
    }
    step(listener);
}

// Used for parts and part groups; the pointer must not be null. Attributes at their default are
// left out to keep the element short: opacity, scale and tiling at 1, rotation and projection type
// at 0. Changing a default here changes what a missing attribute means in files already written.
void XMLProjectWriter::writePart(const PartSP &part, bool collapsed, IProgressListener *listener)
{
    const QVariantMap metadata = part->metadata();
    if (metadata.isEmpty())
        m_writer->writeEmptyElement(QStringLiteral("part"));
    else
        m_writer->writeStartElement(QStringLiteral("part"));
    writeCommon(*part);
    // Written as "not equal" tests so that a value that is not a number is kept.
    if (part->opacity() != 1.0f)
        m_writer->writeAttribute(QStringLiteral("transparency"), floatToString(1.0 - double(part->opacity())));
    if (part->isLocked())
        m_writer->writeAttribute(QStringLiteral("locked"), QStringLiteral("1"));
    if (part->isHidden())
        m_writer->writeAttribute(QStringLiteral("hidden"), QStringLiteral("1"));
    if (collapsed)
        m_writer->writeAttribute(QStringLiteral("collapsed"), QStringLiteral("1"));
    if (part->textureProjectionTypeIndex() != 0)
        m_writer->writeAttribute(QStringLiteral("textureProjectionTypeIndex"),
                                 intText(part->textureProjectionTypeIndex()));
    if (part->textureRotate() != 0.0f)
        m_writer->writeAttribute(QStringLiteral("textureRotate"), floatToString(part->textureRotate()));
    if (part->textureScale() != 1.0f)
        m_writer->writeAttribute(QStringLiteral("textureScale"), floatToString(part->textureScale()));
    if (part->textureTileX() != 1.0f)
        m_writer->writeAttribute(QStringLiteral("textureTileX"), floatToString(part->textureTileX()));
    if (part->textureTileY() != 1.0f)
        m_writer->writeAttribute(QStringLiteral("textureTileY"), floatToString(part->textureTileY()));
    if (!part->textureUVMapName().isEmpty())
        m_writer->writeAttribute(QStringLiteral("textureUVMapName"), part->textureUVMapName());
    if (!metadata.isEmpty()) {
        writeMetadata(metadata);
        m_writer->writeEndElement();
    }
    step(listener);
}

// Writes the lock and the permitted materials of one part or group. A part that is locked but has
// no choices gives an empty element; one with neither gives nothing and reports no step.
void XMLProjectWriter::writeRule(const QString &elementName, const PartSP &part, IProgressListener *listener)
{
    if (!part || !hasRule(*part))
        return;
    const QVector<MaterialSP> materials = part->materials();
    if (materials.isEmpty())
        m_writer->writeEmptyElement(elementName);
    else
        m_writer->writeStartElement(elementName);
    m_writer->writeAttribute(QStringLiteral("partID"), intText(part->identifier()));
    if (part->isLocked())
        m_writer->writeAttribute(QStringLiteral("locked"), QStringLiteral("1"));
    if (!materials.isEmpty()) {
        for (const MaterialSP &material : materials) {
            m_writer->writeEmptyElement(QStringLiteral("materialChoice"));
            // A null entry is kept as id 0, so the number and order of the choices stay as they
            // are in the model.
            m_writer->writeAttribute(QStringLiteral("materialID"), intText(material ? material->identifier() : 0));
        }
        m_writer->writeEndElement();
    }
    step(listener);
}

// Lights have no material choices, so being locked is their only rule and the element never has
// children.
void XMLProjectWriter::writeRule(const QString &elementName, const LightSP &light, IProgressListener *listener)
{
    if (!light || !light->isLocked())
        return;
    m_writer->writeEmptyElement(elementName);
    m_writer->writeAttribute(QStringLiteral("lightID"), intText(light->identifier()));
    m_writer->writeAttribute(QStringLiteral("locked"), QStringLiteral("1"));
    step(listener);
}

// Writes the material with its own colour; the slx writer has a counterpart that passes the
// effective one. The material must not be null.
void XMLProjectWriter::writeMaterial(const MaterialSP &material, IProgressListener *listener)
{
    writeMaterialImpl(material, material->color(), listener);
}

// The colour is a parameter because it is the only thing in which the plain and slx forms of a
// material differ. Everything fits into attributes of one empty element, including both texture
// setups, so no child may be added without changing the element form.
void XMLProjectWriter::writeMaterialImpl(const MaterialSP &material, const QColor &color, IProgressListener *listener)
{
    m_writer->writeEmptyElement(QStringLiteral("material"));
    writeCommon(*material);
    if (material->clonedFromID() != 0)
        m_writer->writeAttribute(QStringLiteral("clonedFromID"), intText(material->clonedFromID()));
    writeColor(QString(), color);
    if (material->overrideReflectivity())
        m_writer->writeAttribute(QStringLiteral("overrideReflectivity"), QStringLiteral("1"));
    if (material->reflectivity() != 1.0f)
        m_writer->writeAttribute(QStringLiteral("reflectivity"), floatToString(material->reflectivity()));
    if (material->diffuse() != 1.0f)
        m_writer->writeAttribute(QStringLiteral("diffuse"), floatToString(material->diffuse()));
    // The prefixes keep the two setups apart on the one element: the same setting becomes
    // "textureOpacity" for one and "decalOpacity" for the other.
    writeTextureSetup(QStringLiteral("texture"), material->textureSetup());
    writeTextureSetup(QStringLiteral("decal"), material->decalSetup());
    const SwatchSP swatch = material->swatch();
    // Identifier 0 counts as no swatch, so no reference is written for it.
    if (swatch && swatch->identifier() != 0)
        m_writer->writeAttribute(QStringLiteral("swatchID"), intText(swatch->identifier()));
    if (material->isSwatchEditable())
        m_writer->writeAttribute(QStringLiteral("swatchEditable"), QStringLiteral("1"));
    step(listener);
}

// Adds one setup to the open material element, each attribute name starting with the prefix.
// Without a usable texture the whole setup is dropped, tint and scale included. Identifier 0 is
// refused here just as in writeTextures(), so a material does not refer to a texture entry that
// was skipped.
void XMLProjectWriter::writeTextureSetup(const QString &prefix, const TextureSetupSP &setup)
{
    if (!setup)
        return;
    const TextureSP texture = setup->texture();
    if (!texture || texture->identifier() == 0)
        return;
    m_writer->writeAttribute(prefix + QStringLiteral("ID"), intText(texture->identifier()));
    // Blending and wrapping modes are stored as the enumerators' numbers. Reordering the
    // enumerations would change the meaning of existing files.
    m_writer->writeAttribute(prefix + QStringLiteral("BlendingMode"), intText(int(setup->blendingMode())));
    m_writer->writeAttribute(prefix + QStringLiteral("Invert"), flagText(setup->invert()));
    m_writer->writeAttribute(prefix + QStringLiteral("Unpremultiplied"), flagText(setup->unpremultiplied()));
    m_writer->writeAttribute(prefix + QStringLiteral("Opacity"), floatToString(setup->opacity()));
    writeColor(prefix + QStringLiteral("Tint"), setup->tint());
    writeColor(prefix + QStringLiteral("VeshColorBase"), setup->veshColorBase());
    const QVector2D scale = setup->scale();
    m_writer->writeAttribute(prefix + QStringLiteral("ScaleX"), floatToString(scale.x()));
    m_writer->writeAttribute(prefix + QStringLiteral("ScaleY"), floatToString(scale.y()));
    m_writer->writeAttribute(prefix + QStringLiteral("Rotate"), floatToString(setup->rotation()));
    const QVector2D translation = setup->translation();
    m_writer->writeAttribute(prefix + QStringLiteral("TranslateX"), floatToString(translation.x()));
    m_writer->writeAttribute(prefix + QStringLiteral("TranslateY"), floatToString(translation.y()));
    m_writer->writeAttribute(prefix + QStringLiteral("WrappingModeS"), intText(int(setup->wrappingModeS())));
    m_writer->writeAttribute(prefix + QStringLiteral("WrappingModeT"), intText(int(setup->wrappingModeT())));
}

// Writes the look's filter reference and its four state lists. A null look is ignored without a
// step, which lets the working look be passed in untested.
void XMLProjectWriter::writeLook(const LookSP &look, IProgressListener *listener)
{
    if (!look)
        return;
    m_writer->writeStartElement(QStringLiteral("look"));
    m_writer->writeAttribute(QStringLiteral("id"), intText(look->identifier()));
    m_writer->writeAttribute(QStringLiteral("name"), look->name());
    // The look's filter by its place among the filters written: a filter's
    // identifier is not read back, and names need not be unique. A reader
    // that does not know the attribute gives the look the first filter.
    if (const FilterSP filter = look->filter()) {
        int index = 0;
        for (const FilterSP &candidate : m_project->filters()) {
            // Null filters are not written by writeProjectImpl(), so they must not be counted
            // either. With the list A, null, B, a look using B gets index 1, B being the second
            // filter in the document. A filter that is not in the project's list leaves the
            // attribute out.
            if (!candidate)
                continue;
            if (candidate == filter) {
                m_writer->writeAttribute(QStringLiteral("filter"), intText(index));
                break;
            }
            ++index;
        }
    }

    // Unlike most sections of the project, the state lists are written even when empty, so a look
    // always has the same four children.
    const auto writePartList = [this, listener](const QString &name, const QVector<PartStateSP> &states) {
        if (states.isEmpty()) {
            m_writer->writeEmptyElement(name);
            return;
        }
        m_writer->writeStartElement(name);
        for (const PartStateSP &state : states) {
            writePartState(state);
            // The step is reported for null states too, although nothing is written for them,
            // because the total is based on the size of the list.
            step(listener);
        }
        m_writer->writeEndElement();
    };
    const auto writeLightList = [this, listener](const QString &name, const QVector<LightStateSP> &states) {
        if (states.isEmpty()) {
            m_writer->writeEmptyElement(name);
            return;
        }
        m_writer->writeStartElement(name);
        for (const LightStateSP &state : states) {
            writeLightState(state);
            step(listener);
        }
        m_writer->writeEndElement();
    };
    writePartList(QStringLiteral("parts"), look->partStates());
    // Group states use the same child elements as single ones, so only the enclosing element tells
    // whether an id belongs to a part or a group.
    writePartList(QStringLiteral("partGroups"), look->partGroupStates());
    writeLightList(QStringLiteral("lights"), look->lightStates());
    writeLightList(QStringLiteral("lightGroups"), look->lightGroupStates());

    m_writer->writeEndElement();
    step(listener);
}

// The state refers to its part by identifier alone. A missing materialID means that the look
// assigns no material to the part, which differs from the id 0 used in rules.
void XMLProjectWriter::writePartState(const PartStateSP &state)
{
    if (!state)
        return;
    m_writer->writeEmptyElement(QStringLiteral("part"));
    m_writer->writeAttribute(QStringLiteral("id"), intText(state->identifier()));
    if (state->isMute())
        m_writer->writeAttribute(QStringLiteral("mute"), QStringLiteral("1"));
    if (state->isSolo())
        m_writer->writeAttribute(QStringLiteral("solo"), QStringLiteral("1"));
    if (const MaterialSP material = state->material())
        m_writer->writeAttribute(QStringLiteral("materialID"), intText(material->identifier()));
    m_writer->writeAttribute(QStringLiteral("generatedFrom"), state->generatedFrom());
}

// Intensity and colour are written whatever their values, so no default has to be assumed for
// them; only the mute and solo flags are left out when off.
void XMLProjectWriter::writeLightState(const LightStateSP &state)
{
    if (!state)
        return;
    m_writer->writeEmptyElement(QStringLiteral("light"));
    m_writer->writeAttribute(QStringLiteral("id"), intText(state->identifier()));
    m_writer->writeAttribute(QStringLiteral("intensity"), floatToString(state->intensity()));
    if (state->isMute())
        m_writer->writeAttribute(QStringLiteral("mute"), QStringLiteral("1"));
    if (state->isSolo())
        m_writer->writeAttribute(QStringLiteral("solo"), QStringLiteral("1"));
    writeColor(QString(), state->color());
    m_writer->writeAttribute(QStringLiteral("generatedFrom"), state->generatedFrom());
}

// The filter must not be null. Its position among the filters written is what looks refer to, so
// the filters must be written in the project's order.
void XMLProjectWriter::writeFilter(const FilterSP &filter, IProgressListener *listener)
{
    const QVector<EffectSP> effects = filter->effects();
    if (effects.isEmpty())
        m_writer->writeEmptyElement(QStringLiteral("filter"));
    else
        m_writer->writeStartElement(QStringLiteral("filter"));
    m_writer->writeAttribute(QStringLiteral("id"), intText(filter->identifier()));
    m_writer->writeAttribute(QStringLiteral("name"), filter->name());
    // Only a switched-off filter says so: files of enabled ones stay as
    // they were, and readers that do not know the flag take it as on.
    if (!filter->isEnabled())
        m_writer->writeAttribute(QStringLiteral("enabled"), QStringLiteral("0"));
    if (!effects.isEmpty()) {
        for (const EffectSP &effect : effects) {
            if (!effect)
                continue;
            // Passing no listener keeps the steps for single properties out of the count: an
            // effect with five properties would otherwise report 6 steps of its own, where
            // calculateProgressSteps() allows for 1.
            writeEffect(effect, nullptr);
            step(listener);
        }
        m_writer->writeEndElement();
    }
    step(listener);
}

// Stores each property as an attribute named after its internal name. Those names must therefore
// be valid XML names, unique within the effect and different from "type", which is added last.
void XMLProjectWriter::writeEffect(const EffectSP &effect, IProgressListener *listener)
{
    m_writer->writeEmptyElement(QStringLiteral("effect"));
    // The properties of a definition's effect belong to the definition.
    const QVector<Oberline::PropertyUI::Property *> properties = effect->properties();
    for (const Oberline::PropertyUI::Property *property : properties) {
        const QString name = property->internalName();
        // The property object supplies only the name, while the value is taken from this effect.
        // The qualified call uses Object's property() whatever Effect itself declares under that
        // name.
        m_writer->writeAttribute(name, variantToXmlString(effect->Object::property(name)));
        step(listener);
    }
    m_writer->writeAttribute(QStringLiteral("type"), effect->stringIdentifier());
    step(listener);
}

// The element names are parameters, so the caller decides what the list and its entries are
// called. Textures that are null or have identifier 0 are left out, but the container is written
// even if that leaves it empty.
void XMLProjectWriter::writeTextures(const QVector<TextureSP> &textures, const QString &containerName,
                                     const QString &itemName, IProgressListener *listener)
{
    m_writer->writeStartElement(containerName);
    for (const TextureSP &texture : textures) {
        if (texture && texture->identifier() != 0) {
            m_writer->writeEmptyElement(itemName);
            writeCommon(*texture);
            m_writer->writeAttribute(QStringLiteral("filename"), texture->filename());
            m_writer->writeAttribute(QStringLiteral("fullFilepath"), texture->fullFilePath());
            m_writer->writeAttribute(QStringLiteral("reference"),
                                     texture->isReferenced() ? QStringLiteral("Y") : QStringLiteral("N"));
        }
        // Placed outside the test so that skipped entries also advance the progress, as
        // listSteps() counts every entry of the list.
        step(listener);
    }
    m_writer->writeEndElement();
    step(listener);
}

// Adds three attributes to the open element: the prefix "textureTint" gives "textureTintR",
// "textureTintG" and "textureTintB", and an empty prefix gives lowercase r, g and b. Alpha is not
// stored.
void XMLProjectWriter::writeColor(const QString &prefix, const QColor &color)
{
    const bool bare = prefix.isEmpty();
    m_writer->writeAttribute(bare ? QStringLiteral("r") : prefix + QStringLiteral("R"),
                             colorChannelToString(color.redF()));
    m_writer->writeAttribute(bare ? QStringLiteral("g") : prefix + QStringLiteral("G"),
                             colorChannelToString(color.greenF()));
    m_writer->writeAttribute(bare ? QStringLiteral("b") : prefix + QStringLiteral("B"),
                             colorChannelToString(color.blueF()));
}

// Appends a "metas" child to the open element, so the parent's attributes must be complete and the
// parent must not have been started as an empty element. An empty map writes nothing, which is why
// callers can choose the empty form for it.
void XMLProjectWriter::writeMetadata(const QVariantMap &metadata)
{
    if (metadata.isEmpty())
        return;
    // QVariantMap keeps its keys in ascending order.
    m_writer->writeStartElement(QStringLiteral("metas"));
    for (auto it = metadata.constBegin(); it != metadata.constEnd(); ++it) {
        m_writer->writeEmptyElement(QStringLiteral("meta"));
        m_writer->writeAttribute(QStringLiteral("name"), it.key());
        m_writer->writeAttribute(QStringLiteral("value"), variantToXmlString(it.value()));
    }
    m_writer->writeEndElement();
}

// Writes a part and everything below it by recursion, reporting no progress. Only the structure is
// stored, with groups also giving their name; the other settings of parts and groups are in their
// own sections and are found by id.
void XMLProjectWriter::writeTree(const PartSP &part)
{
    if (!part)
        return;
    if (!isGroup(part.data())) {
        m_writer->writeEmptyElement(QStringLiteral("item"));
        m_writer->writeAttribute(QStringLiteral("id"), intText(part->identifier()));
        return;
    }
    const QList<PartSP> children = part->childParts();
    if (children.isEmpty())
        m_writer->writeEmptyElement(QStringLiteral("group"));
    else
        m_writer->writeStartElement(QStringLiteral("group"));
    m_writer->writeAttribute(QStringLiteral("name"), part->name());
    m_writer->writeAttribute(QStringLiteral("id"), intText(part->identifier()));
    if (children.isEmpty())
        return;
    for (const PartSP &child : children)
        writeTree(child);
    m_writer->writeEndElement();
}

XMLProjectWriterSlx::XMLProjectWriterSlx(Project *project)
    : XMLProjectWriter(project)
{
}

XMLProjectWriterSlx::~XMLProjectWriterSlx() = default;

// Writes the given looks, materials and textures in place of the project's own lists; swatches,
// groups, trees, filters and rules still come from the project. The caller has to pass all
// materials and textures that the looks refer to, as nothing is added to the lists here.
void XMLProjectWriterSlx::writeProject(QIODevice *device, bool withAssets, IProgressListener *listener,
                                       const QVector<LookSP> &looks, const QVector<MaterialSP> &materials,
                                       const QVector<TextureSP> &textures)
{
    Sources sources;
    sources.slx = true;
    sources.looks = looks;
    sources.materials = materials;
    sources.textures = textures;
    writeProjectImpl(device, withAssets, listener, sources);
}

// Uses the effective colour, so a single material comes out as it does within an slx project
// document.
void XMLProjectWriterSlx::writeMaterial(const MaterialSP &material, IProgressListener *listener)
{
    writeMaterialImpl(material, material->effectiveColor(), listener);
}

} // namespace Solum
} // namespace Hueloom
