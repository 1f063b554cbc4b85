/*
 * Builds one richly filled project in memory and gives tests the means to write it as XML and to
 * compare objects property by property. The RichProject constructor fills the project in
 * dependency order: views, groups and parts, lights, textures, swatch, materials, filter, looks,
 * and last the trees that refer to them. It keeps a handle to most of what it creates, so that a
 * test can reach an object directly instead of searching the project. The two write functions
 * return XML bytes, and propertyList turns an object into lines of text that can be compared after
 * a round trip.
 */
#pragma once

#include "io/slx/XMLEffectReader.h"
#include "io/slx/XMLProjectWriter.h"
#include "model/base/Swatch.h"
#include "model/base/Texture.h"
#include "model/slx/AssetTreeNode.h"
#include "model/slx/EffectRegistry.h"
#include "model/slx/Project.h"
#include "model/slx/View.h"

#include <QBuffer>
#include <QMetaProperty>
#include <QStringList>
#include <QVector3D>

#include <ostream>

// Readable failure output for the texts the tests compare.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace ProjectXmlTest {

using namespace Hueloom;
using namespace Hueloom::Solum;

// The built-in effects, read once for the whole program as at start-up.
inline void readBuiltInEffects()
{
    // A function-local static is initialised on the first call and not again, so each fixture may
    // call this freely and the folder is read once.
    static const bool read = [] {
        XMLEffectReader::readFolder(QStringLiteral(":/Effects"));
        return true;
    }();
    // The variable exists for its initialiser alone; this keeps the compiler from warning that it
    // is unused.
    Q_UNUSED(read);
}

// Channels with at most three significant digits survive the files' colour form.
inline QColor rgbF(double r, double g, double b)
{
    return QColor::fromRgbF(r, g, b);
}

// A project with something in every section: 3 parts in 2 groups, 2 lights
// in a light group, 2 textures, a swatch, 2 materials with texture set-ups,
// a filter with two effects, 2 looks, 2 views, metadata and all four trees.
struct RichProject
{
    // The order of the sections matters: materials refer to textures and the swatch, looks are
    // initialised from the parts, groups and lights already in the project, and the trees point at
    // finished objects. Move a section and the ones below it may find nothing to refer to.
    RichProject()
        : project(new Project())
    {
        // Comes before any effect is made: the filter section asks the registry for effects by
        // name.
        readBuiltInEffects();
        Project &p = *project;
        p.setName(QStringLiteral("Bottle"));
        p.setCreator(QStringLiteral("Modeller"));
        p.setCreatorVersion(QStringLiteral("2.1"));
        p.setCreationDate(QStringLiteral("2026-01-02 10:11"));
        p.setExporter(QStringLiteral("Exporter"));
        p.setExportedFrom(QStringLiteral("scene.mb"));
        p.setExporterVersion(QStringLiteral("3.0"));
        p.setPXQName(QStringLiteral("scene.pxq"));
        p.setSize(QSize(1000, 600));
        p.setReflectionsEnabled(false);
        p.setLocked(true);
        p.setMaxDepth(12.5f);
        // One plain string and one vector, so that metadata values of different types go through
        // the writer.
        p.setMetadata({{QStringLiteral("zeta"), QStringLiteral("last")},
                       {QStringLiteral("alpha"), QVariant::fromValue(QVector3D(1, 2, 3))}});

        views.append(ViewSP(new View()));
        views[0]->setIdentifier(1);
        views[0]->setName(QStringLiteral("Front"));
        views.append(ViewSP(new View()));
        views[1]->setIdentifier(2);
        views[1]->setName(QStringLiteral("Side"));
        views[1]->setStartFrame(3);
        views[1]->setEndFrame(40);
        // The string identifiers repeat the names here, \"Front\" and \"Side\", whereas groups,
        // parts and lights get identifiers that differ from their names.
        for (const ViewSP &view : views)
            view->setStringIdentifier(view->name());
        p.setViews(views);

        // Both groups are put into the part tree before the parts exist, because each part is then
        // inserted into one of them. Their identifiers 20 and 21 stay clear of the parts' 1 to 3
        // and the lights' 30 to 32.
        groupA = PartGroupSP(new PartGroup(&p));
        groupA->setIdentifier(20);
        groupA->setName(QStringLiteral("Group A"));
        groupA->setStringIdentifier(QStringLiteral("ga"));
        groupA->setCollapsed(true);
        groupB = PartGroupSP(new PartGroup(&p));
        groupB->setIdentifier(21);
        groupB->setName(QStringLiteral("Group B"));
        groupB->setMetadata({{QStringLiteral("kind"), QStringLiteral("cap")}});
        groupA->insertToParent(p.partTree().data(), -1);
        groupB->insertToParent(p.partTree().data(), -1);
        for (int i = 0; i < 3; ++i) {
            parts.append(PartSP(new Part(&p)));
            parts[i]->setIdentifier(i + 1);
            parts[i]->setName(QStringLiteral("Part %1").arg(i + 1));
            parts[i]->setStringIdentifier(QStringLiteral("part%1").arg(i + 1));
            // Parts 1 and 2 (i = 0 and 1) go into group A and part 3 into group B, so the groups
            // differ in size.
            parts[i]->insertToParent(i < 2 ? groupA.data() : groupB.data(), -1);
        }
        // Small enough that general number formatting gives it an exponent, unlike the 2.5 below.
        parts[0]->setTextureRotate(1e-05f);
        parts[0]->setTextureScale(2.5f);
        parts[0]->setGeneratedFrom(QStringLiteral("mesh_1"));
        parts[0]->setMetadata({{QStringLiteral("size"), QVariant::fromValue(QSize(4, 5))},
                               {QStringLiteral("note"), QStringLiteral("front")}});
        // Each part departs from a new one in other properties, so a value that ends up on the
        // wrong part shows in a comparison.
        parts[1]->setOpacity(0.25f);
        parts[1]->setHidden(true);
        parts[1]->setTextureTileX(3.0f);
        parts[1]->setTextureTileY(0.5f);
        parts[2]->setLocked(true);
        parts[2]->setTextureProjectionTypeIndex(2);
        parts[2]->setTextureUVMapName(QStringLiteral("uv2"));
        // The flat lists are set as well as the tree: inserting into the part tree above places a
        // part in the hierarchy, and this hands the project its list.
        p.setParts(parts);
        p.setPartGroups({groupA, groupB});

        // A light group is itself a Light, told apart by being given to setLightGroups instead of
        // setLights.
        lightGroup = LightSP(new Light());
        lightGroup->setIdentifier(30);
        lightGroup->setName(QStringLiteral("Studio"));
        lightGroup->setHidden(true);
        for (int i = 0; i < 2; ++i) {
            lights.append(LightSP(new Light()));
            lights[i]->setIdentifier(31 + i);
            lights[i]->setName(QStringLiteral("Light %1").arg(i + 1));
            lights[i]->setStringIdentifier(QStringLiteral("light%1").arg(i + 1));
        }
        lights[1]->setLocked(true);
        // The same text as the name of lightGroup, so keep the two alike when renaming.
        lights[1]->setGroupIdents(QStringLiteral("Studio"));
        lights[0]->setMetadata({{QStringLiteral("power"), 150}});
        p.setLights(lights);
        p.setLightGroups({lightGroup});

        for (int i = 0; i < 2; ++i) {
            // Identifiers are 5 and 6. The file name and path are built from the name, so texture
            // 5 is \"wood\", \"wood.png\" and \"/images/wood.png\"; the name has to be set first.
            textures.append(TextureSP(new Texture()));
            textures[i]->setIdentifier(5 + i);
            textures[i]->setName(i == 0 ? QStringLiteral("wood") : QStringLiteral("logo"));
            textures[i]->setFilename(textures[i]->name() + QStringLiteral(".png"));
            textures[i]->setFullFilePath(QStringLiteral("/images/") + textures[i]->filename());
        }
        textures[1]->setReferenced(true);
        // Appends to the textures the project already has instead of replacing them. Positions in
        // the project's list therefore need not match those in the textures member, which holds
        // just these two.
        p.setTextures(QVector<TextureSP>(p.textures()) << textures);

        swatch = SwatchSP(new Swatch(rgbF(0.1, 0.2, 0.3)));
        swatch->setIdentifier(4);
        swatch->setName(QStringLiteral("Navy"));
        p.setSwatches({swatch});

        for (int i = 0; i < 2; ++i) {
            materials.append(MaterialSP(new Material()));
            materials[i]->setIdentifier(i + 1);
            materials[i]->setName(i == 0 ? QStringLiteral("Red") : QStringLiteral("Blue"));
        }
        Material &red = *materials[0];
        red.setColor(rgbF(1, 0, 0));
        red.setReflectivity(0.5f);
        // Six significant digits survive the files.
        red.setDiffuse(1234570.0f);
        // The setup belongs to the material and is changed in place, so nothing has to be set back
        // on it.
        TextureSetup &setup = *red.textureSetup();
        setup.setTexture(textures[0]);
        setup.setBlendingMode(TextureSetup::BlendingVesh);
        setup.setInvert(true);
        setup.setOpacity(0.75f);
        setup.setTint(rgbF(0.5, 0.25, 1));
        setup.setVeshColorBase(rgbF(0.125, 0.5, 0.75));
        // The two axes get different values here, in the translation and in the wrapping modes, so
        // that swapped axes would be noticed.
        setup.setScale(QVector2D(2, 3));
        setup.setRotation(45);
        setup.setTranslation(QVector2D(0.125f, -0.5f));
        setup.setWrappingModeS(TextureSetup::WrappingMirroredRepeat);
        setup.setWrappingModeT(TextureSetup::WrappingNone);
        red.decalSetup()->setTexture(textures[1]);
        red.decalSetup()->setUnpremultiplied(false);
        Material &blue = *materials[1];
        // 1 is the identifier given to the red material above.
        blue.setClonedFromID(1);
        blue.setOverrideReflectivity(true);
        blue.setSwatchEditable(true);
        // The files keep the swatch's colour, not the link.
        blue.setColor(swatch->color());
        blue.setSwatch(swatch.data());
        p.setMaterials(materials);
        // Part 1 carries both materials in this order, while group A carries only the blue one, so
        // the blue material is shared by a part and its group.
        parts[0]->setMaterials({materials[0], materials[1]});
        groupA->setMaterials({materials[1]});

        filter = FilterSP(new Filter());
        filter->setIdentifier(1);
        filter->setName(QStringLiteral("Main"));
        EffectSP vignette = EffectRegistry::Instance()->createEffect(QStringLiteral("vignette"));
        // The qualified call picks the setProperty of Object explicitly, whatever Effect itself
        // declares under that name.
        vignette->Object::setProperty(QStringLiteral("uRadius"), 0.3f);
        vignette->setEnabled(false);
        // Left as the registry creates it, in contrast to the vignette, which has a changed
        // property and is disabled.
        EffectSP lens = EffectRegistry::Instance()->createEffect(QStringLiteral("lens"));
        filter->setEffects({vignette, lens});
        p.setFilters({filter});

        // The states are taken from the project by initFromProject, so parts, groups and lights
        // must be set by now. The indexes below count on that: partStates()[2] is the third part's
        // state and lightStates()[1] the second light's.
        for (int i = 0; i < 2; ++i) {
            looks.append(LookSP(new Look(&p)));
            looks[i]->setIdentifier(i + 1);
            looks[i]->setName(i == 0 ? QStringLiteral("Original") : QStringLiteral("Evening"));
            looks[i]->initFromProject();
        }
        // The looks are changed in different states, the first in materials, mute and light
        // values, the second in solo, a generated-from text and mute, so they can't be mistaken
        // for each other.
        looks[0]->partStates()[0]->setMaterial(materials[0]);
        looks[0]->partStates()[1]->setMute(true);
        looks[0]->partGroupStates()[1]->setMaterial(materials[1]);
        looks[0]->lightStates()[0]->setIntensity(0.75f);
        looks[0]->lightStates()[0]->setColor(rgbF(1, 0.5, 0));
        looks[1]->partStates()[2]->setSolo(true);
        looks[1]->partStates()[2]->setGeneratedFrom(QStringLiteral("rule 3"));
        looks[1]->lightStates()[1]->setMute(true);
        looks[1]->lightGroupStates()[0]->setColor(rgbF(0.25, 0.25, 0.25));
        p.setLooks(looks);
        // Copied after the second look has its changes, so that the working look starts with them
        // too.
        p.workingLook()->copyFrom(*looks[1]);

        // Gives root > Studio > Light 1, Light 2, with the group node carrying lightGroup itself.
        auto *lightRoot = new LightTreeNode(QStringLiteral("root"), true, LightSP(), {}, nullptr);
        lightRoot->insertChild(
            0,
            new LightTreeNode(QStringLiteral("Studio"), true, lightGroup,
                              {new LightTreeNode(lights[0], nullptr), new LightTreeNode(lights[1], nullptr)}, nullptr));
        p.setLightTree(lightRoot);
        // Gives root > Original, Favourites > Evening, Empty. The folders carry a null asset
        // pointer and are known by their names; one is created with false where the others pass
        // true, and one has no children, so both cases reach the writer.
        auto *lookRoot = new LookTreeNode(QStringLiteral("root"), true, ObjectPointer<Asset>(), {}, nullptr);
        lookRoot->insertChild(0, new LookTreeNode(looks[0], nullptr));
        lookRoot->insertChild(1, new LookTreeNode(QStringLiteral("Favourites"), false, ObjectPointer<Asset>(),
                                                  {new LookTreeNode(looks[1], nullptr)}, nullptr));
        lookRoot->insertChild(2, new LookTreeNode(QStringLiteral("Empty"), true, ObjectPointer<Asset>(), {}, nullptr));
        p.setLookTree(lookRoot);
        // Gives root > Red, Blues > Blue: a material directly under the root beside one inside a
        // folder.
        auto *materialRoot = new MaterialTreeNode(QStringLiteral("root"), true, ObjectPointer<Asset>(), {}, nullptr);
        materialRoot->insertChild(0, new MaterialTreeNode(materials[0], nullptr));
        materialRoot->insertChild(1, new MaterialTreeNode(QStringLiteral("Blues"), true, ObjectPointer<Asset>(),
                                                          {new MaterialTreeNode(materials[1], nullptr)}, nullptr));
        p.setMaterialTree(materialRoot);

        // What the project derives from the above, as after reading.
        p.updateEffectiveParts();
        // These updates work on finished data. Anything a test changes in the project afterwards
        // is not covered by the calls made here.
        p.updateEffectiveLights();
        for (const LookSP &look : looks)
            look->updateEffectiveColors();
        // The working look is an object of its own and not in looks, so the loop above does not
        // reach it.
        p.workingLook()->updateEffectiveColors();
    }

    // Declared first, so it is constructed before the others and this handle is released last.
    // Parts, groups and looks were constructed with a plain pointer to the project.
    ProjectSP project;
    QVector<ViewSP> views;
    PartGroupSP groupA;
    PartGroupSP groupB;
    QList<PartSP> parts;
    LightSP lightGroup;
    QVector<LightSP> lights;
    QVector<TextureSP> textures;
    SwatchSP swatch;
    QVector<MaterialSP> materials;
    FilterSP filter;
    QVector<LookSP> looks;
};

inline QByteArray writeProjectXml(Project &project, const QVector<LookSP> &onlyLooks = {})
{
    // The buffer lives only in this call; the returned byte array shares or copies its contents
    // and stays valid afterwards.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    XMLProjectWriter(&project).writeProject(&buffer, false, nullptr, onlyLooks);
    return buffer.data();
}

inline QByteArray writeAssetsXml(Project &project)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Differs from writeProjectXml in the writer's entry point: assets are written, and no
    // selection of looks is passed.
    XMLProjectWriter(&project).writeAssets(&buffer, nullptr);
    return buffer.data();
}

// Every readable property of an object as "name=text", values of other
// objects by identifier, so that two objects can be compared whole.
inline QString valueText(const QVariant &value)
{
    // A map is spelled out here entry by entry, in key order because QVariantMap is sorted. Part
    // 1's metadata, given as size then note, comes out as {note:...,size:...}. A map nested inside
    // a map is not unfolded again but goes to the writer's conversion as it is.
    if (value.userType() == QMetaType::QVariantMap) {
        QStringList entries;
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            entries << it.key() + QLatin1Char(':') + XMLProjectWriter::variantToXmlString(it.value());
        return QLatin1Char('{') + entries.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    return XMLProjectWriter::variantToXmlString(value);
}

// Lists the properties in the order the class declares them, followed by the dynamic ones, so the
// lists of two objects of the same class line up entry by entry. Names in ignored are left out in
// addition to the fixed ones.
inline QStringList propertyList(const QObject *object, const QStringList &ignored = {})
{
    // Left out for every object, among them the links to parent and children, which would lead
    // from one object to others.
    static const QStringList always{QStringLiteral("thumbnail"),      QStringLiteral("parent"),
                                    QStringLiteral("children"),       QStringLiteral("childIndex"),
                                    QStringLiteral("owningResource"), QStringLiteral("objectName"),
                                    QStringLiteral("wasUpgraded")};
    QStringList result;
    // A null object yields one marker entry, so two nulls compare equal and a null differs from an
    // object with listed properties.
    if (!object)
        return {QStringLiteral("<null>")};
    // The meta-object of the actual class, whatever the static type of the pointer. Counting from
    // 0 takes in the inherited properties too, which is why objectName has to be excluded above.
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        if (always.contains(name) || ignored.contains(name))
            continue;
        const QVariant value = property.read(object);
        // The filters below go by the name of the type the value holds, so new list or pointer
        // types are skipped if their names follow the same pattern.
        const QString type = QString::fromLatin1(value.typeName());
        // Lists of objects are compared by the tests that know them.
        if (type.startsWith(QLatin1String("QVector<")) || type.startsWith(QLatin1String("QList<")))
            continue;
        // References to other objects are compared by the tests that know them.
        if (type.endsWith(QLatin1String("SP")) || type.endsWith(QLatin1Char('*')))
            continue;
        result << name + QLatin1Char('=') + valueText(value);
    }
    // Dynamic properties are not part of the meta-object and need a pass of their own. Neither
    // list of excluded names is applied to them.
    for (const QByteArray &dynamic : object->dynamicPropertyNames())
        result << QString::fromLatin1(dynamic) + QLatin1Char('=') + valueText(object->property(dynamic.constData()));
    return result;
}

} // namespace ProjectXmlTest
