/*
 * Checks the object model of a project from the outside: defaults, change signals, copying,
 * ownership, locking and the values a look derives for its parts and lights. Most tests build a
 * SmallProject, set source values on states, materials or trees, then call an update method such
 * as updateEffectiveColors and read the derived values. Signal spies count what is announced, so
 * several expectations depend on when a spy was connected or cleared. The fixture gives each test
 * its own Settings singleton, because effective material colours and some hashes depend on it. Two
 * tests try an object's lock from a second thread inside a slot to learn whether the signal was
 * sent with the lock held.
 */
#include "base/Settings.h"
#include "model/base/Swatch.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/slx/AssetTreeNode.h"
#include "model/slx/Filter.h"
#include "model/slx/Look.h"
#include "model/slx/Project.h"

#include "LibraryTestEnvironment.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <future>
#include <limits>

using namespace Hueloom;
using namespace Hueloom::Solum;

namespace {

// Settings in a private folder, so the unassigned colour and the display
// colour space can be changed by the tests.
class SlxModelTest : public ::testing::Test
{
protected:
    // The redirection has to come before the singleton is created, so that the settings object
    // starts out on the private folder.
    void SetUp() override
    {
        LibraryTest::useIsolatedSettings(m_dir, QStringLiteral("SlxModelTest"));
        Settings::CreateSingleton();
    }
    // Runs after the test body has returned, so materials and states local to a test are gone
    // before the settings they follow. Destroying the singleton also keeps a changed unassigned
    // colour or display colour space from reaching the next test.
    void TearDown() override { Settings::DestroySingleton(); }

    // Removed with the fixture object, which is after TearDown, so the folder outlives the
    // settings singleton.
    QTemporaryDir m_dir;
};

// A project of three parts in two groups (root > group A (parts 1, 2),
// group B (part 3)), two lights in one light group, and two materials.
struct SmallProject
{
    // The order matters: parts, groups, lights, trees, materials and filters are given to the
    // project first, because the look at the end makes its states from what the project holds at
    // that moment.
    SmallProject()
        : project(new Project())
    {
        // Parts get identifiers 1 to 3, groups 20 and 21, the light group 30 and the lights 31 and
        // 32, so a mix-up between kinds shows in a failed comparison.
        groupA = PartGroupSP(new PartGroup(project.data()));
        groupA->setIdentifier(20);
        groupB = PartGroupSP(new PartGroup(project.data()));
        groupB->setIdentifier(21);
        // Position -1 puts a node behind the children already there, so group A is child 0 and
        // group B child 1. The clone test reads them by these positions.
        groupA->insertToParent(project->partTree().data(), -1);
        groupB->insertToParent(project->partTree().data(), -1);
        for (int i = 0; i < 3; ++i) {
            parts.append(PartSP(new Part(project.data())));
            parts.last()->setIdentifier(i + 1);
            parts.last()->insertToParent(i < 2 ? groupA.data() : groupB.data(), -1);
        }
        // The lists are set besides the tree: the project keeps parts and groups flat as well as
        // nested. The tree's root is in neither list, so a look gets two group states, not three.
        project->setParts(parts);
        project->setPartGroups({groupA, groupB});

        lightGroup = LightSP(new Light());
        lightGroup->setIdentifier(30);
        for (int i = 0; i < 2; ++i) {
            lights.append(LightSP(new Light()));
            lights.last()->setIdentifier(31 + i);
            lights.last()->setStringIdentifier(QStringLiteral("light%1").arg(i));
        }
        project->setLights(lights);
        project->setLightGroups({lightGroup});
        // The root carries no light of its own. The nodes are plain pointers that pass to their
        // parent and, with the root, to the project.
        auto *root = new LightTreeNode(QString(), true, LightSP(), {}, nullptr);
        auto *group = new LightTreeNode(QStringLiteral("Group"), true, lightGroup,
                                        {new LightTreeNode(lights[0], nullptr), new LightTreeNode(lights[1], nullptr)},
                                        nullptr);
        root->insertChild(0, group);
        project->setLightTree(root);

        for (const char *name : {"Red", "Blue"}) {
            materials.append(MaterialSP(new Material()));
            materials.last()->setName(QString::fromLatin1(name));
            // Taken after the append, so Red has identifier 1 and Blue has 2. Parts use the same
            // numbers, and the two kinds are never looked up together here.
            materials.last()->setIdentifier(materials.size());
        }
        project->setMaterials(materials);
        // Two filters, so that a test can tell the first, which a new look takes, from one chosen
        // on purpose.
        project->setFilters({FilterSP(new Filter()), FilterSP(new Filter())});

        look = LookSP(new Look(project.data()));
        look->initFromProject();
    }

    // Members are released in reverse order, so the fixture lets go of the look first and of the
    // project last.
    ProjectSP project;
    PartGroupSP groupA;
    PartGroupSP groupB;
    QList<PartSP> parts;
    LightSP lightGroup;
    QVector<LightSP> lights;
    QVector<MaterialSP> materials;
    LookSP look;
};

} // namespace

// Pins the starting values of freshly made objects. Other tests lean on them: the setter table
// needs values that differ from these, and the light arithmetic starts from white at intensity 1.
TEST_F(SlxModelTest, DefaultsOfTheValueClasses)
{
    RenderSettings settings;
    EXPECT_EQ(settings.size(), QSize(1280, 1080));
    EXPECT_EQ(settings.imageFormat(), QStringLiteral("png"));
    EXPECT_EQ(settings.compressionRate(), 50);
    EXPECT_TRUE(settings.renderLockedParts());
    EXPECT_FALSE(settings.embedAlphaChannel());
    // Comparing bit arrays takes the length into account, so this fixes both the seven entries and
    // which three of them, 1, 2 and 5, are on.
    QBitArray passes(7);
    passes.setBit(1);
    passes.setBit(2);
    passes.setBit(5);
    EXPECT_EQ(settings.utilityPassSelection(), passes);
    // The description is put together from the format name and the compression rate set
    // separately, so it must agree with both.
    EXPECT_EQ(settings.imageFormatDesc().name, QStringLiteral("png"));
    EXPECT_EQ(settings.imageFormatDesc().compression, 50);

    View view;
    EXPECT_EQ(view.startFrame(), 1);
    EXPECT_EQ(view.endFrame(), 1);

    Material material;
    EXPECT_EQ(material.color(), QColor(Qt::white));
    EXPECT_EQ(material.diffuse(), 1.0f);
    EXPECT_EQ(material.reflectivity(), 1.0f);
    // The two layers of a material are the same class with different starting values: the texture
    // multiplies and repeats, the decal is blended normally and does not repeat.
    EXPECT_EQ(material.textureSetup()->blendingMode(), TextureSetup::BlendingMultiplied);
    EXPECT_EQ(material.textureSetup()->wrappingModeS(), TextureSetup::WrappingRepeat);
    EXPECT_EQ(material.decalSetup()->blendingMode(), TextureSetup::BlendingNormal);
    EXPECT_EQ(material.decalSetup()->wrappingModeS(), TextureSetup::WrappingNone);
    EXPECT_EQ(material.decalSetup()->wrappingModeT(), TextureSetup::WrappingNone);

    TextureSetup setup;
    EXPECT_TRUE(setup.unpremultiplied());
    EXPECT_TRUE(setup.animate());
    EXPECT_EQ(setup.scale(), QVector2D(1, 1));
    EXPECT_EQ(setup.tint(), QColor(Qt::white));

    LightState lightState(LightSP(new Light()), nullptr);
    EXPECT_TRUE(lightState.isEnabled());
    EXPECT_FALSE(lightState.isMute());
    EXPECT_EQ(lightState.color(), QColor(Qt::white));
    EXPECT_EQ(lightState.intensity(), 1.0f);
    // All zero, alpha included, until an update has worked it out; white at intensity 1 does not
    // show up here by itself.
    EXPECT_EQ(lightState.effectiveColor(), QVector4D(0, 0, 0, 0));

    Part part;
    PartGroup group;
    // The same number on purpose: a part and a group may share an identifier, and the "g" prefix
    // alone keeps their unique ids apart.
    part.setIdentifier(12);
    group.setIdentifier(12);
    EXPECT_EQ(part.uniqueId(), QStringLiteral("12"));
    EXPECT_EQ(group.uniqueId(), QStringLiteral("g12"));
    // The unique id is derived from the identifier, so changing the number from 12 to 13 has to
    // announce the id as well.
    QSignalSpy uniqueId(&part, &Part::uniqueIdChanged);
    part.setIdentifier(13);
    EXPECT_EQ(uniqueId.count(), 1);
}

// Every notified property through the meta-object: one signal and one
// notification with the key the model's observers match, nothing on a second
// write of the same value.
TEST_F(SlxModelTest, SettersSignalOnceAndNotifyTheirKey)
{
    Material material;
    TextureSetup setup;
    View view;
    RenderSettings settings;
    Part part;
    PartGroup group;
    Light light;
    LightState lightState(LightSP(new Light()), nullptr);
    PartState partState(PartSP(new Part()), nullptr);
    Filter filter;
    const MaterialSP red(new Material());
    // Each row holds the object, the property name, a value and the key expected in the
    // notification. The value must differ from the default, or the first write would be no change
    // and the count of 1 would fail; that is why "unpremultiplied" and "animate" are written as
    // false. The key can differ from the property name: "wrappingS" notifies "wrappingModeS", and
    // a light's "isHidden" notifies "hidden".
    const std::vector<std::tuple<Object *, const char *, QVariant, const char *>> cases = {
        {&material, "clonedFromID", 7, "clonedFromID"},
        {&material, "diffuse", 0.5f, "diffuse"},
        {&material, "color", QColor(Qt::red), "color"},
        {&material, "swatchEditable", true, "swatchEditable"},
        {&material, "reflectivity", 0.25f, "reflectivity"},
        {&material, "overrideReflectivity", true, "overrideReflectivity"},
        {&setup, "blendingMode", int(TextureSetup::BlendingVesh), "blendingMode"},
        {&setup, "invert", true, "invert"},
        {&setup, "unpremultiplied", false, "unpremultiplied"},
        {&setup, "opacity", 0.5f, "opacity"},
        {&setup, "tint", QColor(Qt::green), "tint"},
        {&setup, "veshColorBase", QColor(Qt::blue), "veshColorBase"},
        {&setup, "scale", QVector2D(2, 3), "scale"},
        {&setup, "rotation", 45.0f, "rotation"},
        {&setup, "translation", QVector2D(0.5f, 0), "translation"},
        {&setup, "wrappingS", int(TextureSetup::WrappingMirroredRepeat), "wrappingModeS"},
        {&setup, "wrappingT", int(TextureSetup::WrappingNone), "wrappingModeT"},
        {&setup, "animate", false, "animate"},
        {&setup, "framesPercent", 0.5f, "framesPercent"},
        {&view, "startFrame", 3, "startFrame"},
        {&view, "endFrame", 9, "endFrame"},
        {&settings, "size", QSize(640, 480), "size"},
        {&settings, "compressionRate", 90, "compressionRate"},
        {&settings, "imageFormatName", QStringLiteral("jpg"), "imageFormat"},
        {&settings, "directory", QStringLiteral("/out"), "directory"},
        {&settings, "fileName", QStringLiteral("{look}"), "fileName"},
        {&settings, "viewSelection", int(RenderSettings::eAllViews), "viewSelection"},
        {&settings, "lookSelection", int(RenderSettings::eAllLooks), "lookSelection"},
        {&settings, "filterSelection", int(RenderSettings::eAllFilters), "filterSelection"},
        {&settings, "frameSelection", int(RenderSettings::eAllFrames), "frameSelection"},
        {&settings, "outputType", int(RenderSettings::eOutputMasks), "outputType"},
        {&settings, "utilityPassSelection", QBitArray(7, true), "utilityPassSelection"},
        {&settings, "renderLockedParts", false, "renderLockedParts"},
        {&settings, "embedAlphaChannel", true, "embedAlphaChannel"},
        {&settings, "renderDiffuseOnly", true, "renderDiffuseOnly"},
        {&part, "isHidden", true, "isHidden"},
        {&part, "isLocked", true, "isLocked"},
        {&part, "opacity", 0.5f, "opacity"},
        {&part, "textureProjectionTypeIndex", 2, "textureProjectionTypeIndex"},
        {&part, "textureRotate", 90.0f, "textureRotate"},
        {&part, "textureScale", 2.0f, "textureScale"},
        {&part, "textureTileX", 3.0f, "textureTileX"},
        {&part, "textureTileY", 4.0f, "textureTileY"},
        {&part, "textureUVMapName", QStringLiteral("uv2"), "textureUVMapName"},
        {&part, "materials", QVariant::fromValue(QVector<MaterialSP>{red}), "materials"},
        {&group, "isCollapsed", true, "isCollapsed"},
        {&light, "isHidden", true, "hidden"},
        {&light, "isLocked", true, "locked"},
        {&lightState, "color", QColor(Qt::red), "color"},
        {&lightState, "intensity", 2.0f, "intensity"},
        {&lightState, "isEnabled", false, "enabled"},
        {&lightState, "isMute", true, "mute"},
        {&lightState, "isSolo", true, "solo"},
        {&partState, "isEnabled", false, "enabled"},
        {&partState, "isMute", true, "mute"},
        {&partState, "isSolo", true, "solo"},
        {&partState, "material", QVariant::fromValue(red), "material"},
        {&filter, "isEnabled", false, "enabled"},
    };
    // The objects are shared by several rows, but no row repeats a property of the same object, so
    // each one still finds its property at the default. New spies per row keep earlier signals out
    // of the counts.
    for (const auto &[object, property, value, key] : cases) {
        SCOPED_TRACE(std::string(object->metaObject()->className()) + "." + property);
        // An unknown name gives index -1 and with it an invalid property, so a misspelt or removed
        // property stops here instead of being written to nothing.
        const QMetaProperty meta = object->metaObject()->property(object->metaObject()->indexOfProperty(property));
        ASSERT_TRUE(meta.isValid());
        // The signal is taken from the property's own declaration, so a property without a notify
        // signal, or with the wrong one, fails the count below.
        QSignalSpy changed(object, meta.notifySignal());
        QSignalSpy notified(object, qOverload<const QString &>(&Object::objectChanged));
        ASSERT_TRUE(meta.write(object, value));
        EXPECT_EQ(changed.count(), 1);
        // A material's colour also announces its effective colour.
        ASSERT_GE(notified.count(), 1);
        // The last notification is the one compared, because a setter may announce derived values
        // before its own key.
        EXPECT_EQ(notified.last().at(0).toString(), QString::fromLatin1(key));
        ASSERT_TRUE(meta.write(object, value));
        EXPECT_EQ(changed.count(), 1) << "a second write of the same value is no change";
    }
}

// Every property of these classes answers by name with its declared type.
TEST_F(SlxModelTest, PropertiesAnswerByName)
{
    SmallProject fixture;
    const LookSP &look = fixture.look;
    // Lists names per object, including read-only and derived properties that the setter table
    // leaves out. The states are taken from a look made by initFromProject, so they are attached
    // to real parts and lights.
    const std::vector<std::pair<Object *, std::vector<const char *>>> objects = {
        {fixture.materials[0].data(),
         {"clonedFromID", "diffuse", "color", "swatch", "swatchPtr", "swatchEditable", "effectiveColor", "reflectivity",
          "overrideReflectivity", "textureSetupPtr", "decalSetupPtr"}},
        {fixture.parts[0].data(),
         {"uniqueId", "isHidden", "isLocked", "isLockedEffective", "opacity", "textureProjectionTypeIndex",
          "textureRotate", "textureScale", "textureTileX", "textureTileY", "textureUVMapName", "materials",
          "owningProject", "metadata", "metaKeys"}},
        {fixture.groupA.data(), {"isCollapsed", "uniqueId"}},
        {look->partStates().at(0).data(),
         {"part", "isEnabled", "isMute", "isSolo", "material", "materialPtr", "effectiveMaterial", "effectiveColor",
          "owningLook"}},
        {fixture.lights[0].data(), {"isHidden", "isLocked", "isLockedEffective", "groupIdents"}},
        {look->lightStates().at(0).data(),
         {"light", "color", "effectiveColor", "intensity", "isEnabled", "isMute", "isSolo"}},
        {look.data(), {"isOriginalLook", "partStates", "partGroupStates", "lightStates", "lightGroupStates", "filter"}},
        {fixture.materials[0]->textureSetupPtr(),
         {"texture", "blendingMode", "invert", "unpremultiplied", "opacity", "tint", "veshColorBase", "scale",
          "rotation", "translation", "wrappingS", "wrappingT", "animate", "framesPercent", "frameIdx",
          "isTextureAnimated"}},
    };
    for (const auto &[object, names] : objects) {
        for (const char *name : names) {
            SCOPED_TRACE(std::string(object->metaObject()->className()) + "." + name);
            const QMetaProperty meta = object->metaObject()->property(object->metaObject()->indexOfProperty(name));
            ASSERT_TRUE(meta.isValid());
            // This is the lookup by QString that the model offers, not the meta-object read. It
            // has to know each listed name itself, which is why its answer is checked against the
            // declared property.
            const QVariant value = object->property(QString::fromLatin1(name));
            ASSERT_TRUE(value.isValid());
            // Comparing type ids catches an answer that would convert to the right value but is
            // stored as another type, such as an int in place of an enum.
            EXPECT_EQ(value.userType(), meta.userType());
        }
    }
    // Types alone would let a default value pass, so two answers are also compared with the real
    // objects.
    EXPECT_EQ(look->partStates().at(0)->property(QStringLiteral("part")).value<PartSP>(), fixture.parts[0]);
    EXPECT_EQ(fixture.parts[0]->property(QStringLiteral("uniqueId")).toString(), QStringLiteral("1"));
}

// Follows the order in which a material finds its effective colour: a valid swatch colour, then
// its own colour, then the unassigned colour from the settings. The steps build on one another, so
// the settings value set in one is still in force in the next.
TEST_F(SlxModelTest, MaterialEffectiveColourFollowsSwatchColourAndSettings)
{
    Material material;
    QSignalSpy effective(&material, &Material::effectiveColorChanged);
    Settings::Instance().setUnassignedMaterialColor(QColor(10, 20, 30));
    EXPECT_EQ(effective.count(), 0) << "a valid own colour does not follow the setting";

    // An invalid colour means unassigned, so from here on the material follows the setting, at
    // this point 10, 20, 30.
    material.setColor(QColor());
    EXPECT_EQ(material.effectiveColor(), QColor(10, 20, 30));
    // Making the colour invalid may itself have signalled; clearing leaves just the signal caused
    // by the settings change below.
    effective.clear();
    Settings::Instance().setUnassignedMaterialColor(QColor(40, 50, 60));
    EXPECT_EQ(effective.count(), 1);

    // A swatch without resource is copied: later edits of the caller's swatch
    // do not reach the material, edits of the stored one do.
    const SwatchSP swatch(new Swatch(QColor(Qt::blue)));
    material.setSwatch(swatch.data());
    EXPECT_NE(material.swatchPtr(), swatch.data());
    EXPECT_EQ(material.effectiveColor(), QColor(Qt::blue));
    QSignalSpy swatchChanged(&material, &Material::swatchChanged);
    // Handing a material the swatch it already holds must count as no change. Were it treated as
    // new, the stored swatch would be replaced for nothing.
    material.setSwatch(material.swatchPtr());
    EXPECT_EQ(swatchChanged.count(), 0);
    swatch->setColor(Qt::yellow);
    EXPECT_EQ(material.effectiveColor(), QColor(Qt::blue));
    effective.clear();
    // The material listens to its stored swatch, so an edit made directly on that swatch signals
    // the effective colour without any setter of the material being called.
    material.swatchPtr()->setColor(Qt::green);
    EXPECT_EQ(effective.count(), 1);
    EXPECT_EQ(material.effectiveColor(), QColor(Qt::green));
    // The setting answers with its latest value, 40, 50, 60, and not with the value it had when
    // the colour was first unassigned.
    material.swatchPtr()->setColor(QColor());
    EXPECT_EQ(material.effectiveColor(), QColor(40, 50, 60)) << "an invalid swatch colour is unassigned";
}

// Scripts and QML hand over new swatches that nobody counts yet and may go
// on using them after the call. The material keeps such a swatch itself
// (a copy would leave the original to nobody) and frees it once, when it
// lets it go.
TEST_F(SlxModelTest, AMaterialTakesOverAnUncountedSwatchAndFreesItOnce)
{
    // Three ways for the material to lose the swatch. The functions take the shared pointer by
    // reference, because the last row has to drop the test's only reference to the material.
    const struct
    {
        const char *name;
        std::function<void(MaterialSP &)> letGo;
    } rows[] = {
        {"no swatch", [](MaterialSP &material) { material->setSwatch(nullptr); }},
        {"another swatch",
         [](MaterialSP &material) {
             // This swatch is already counted by its shared pointer, so the material keeps a copy,
             // and the local one can go at the end of the function.
             const SwatchSP red(new Swatch(QColor(Qt::red)));
             material->setSwatch(red.data());
         }},
        {"material gone", [](MaterialSP &material) { material = MaterialSP(); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        MaterialSP material(new Material());
        // Kept as a plain pointer for the whole test. Putting it in a shared pointer first would
        // make it counted, and the material would copy it instead of taking it over.
        auto *handed = new Swatch(QColor(Qt::blue));
        int destroyed = 0;
        QObject::connect(handed, &QObject::destroyed, [&destroyed]() { ++destroyed; });
        material->setSwatch(handed);
        // Stops the test here if the swatch is already gone, since the lines below go on using the
        // pointer.
        ASSERT_EQ(destroyed, 0);
        EXPECT_EQ(material->swatchPtr(), handed);
        EXPECT_EQ(material->effectiveColor(), QColor(Qt::blue));

        // The caller goes on with it; now that it is counted, a second
        // material copies it.
        const MaterialSP second(new Material());
        // Whether a swatch is copied or kept depends on its being counted at the time of the call:
        // the same pointer that the first material kept is copied by the second.
        second->setSwatch(handed);
        EXPECT_NE(second->swatchPtr(), handed);
        EXPECT_EQ(second->effectiveColor(), QColor(Qt::blue));
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(destroyed, 0);

        row.letGo(material);
        // Already 1 before posted events are sent, so the swatch is freed within the call itself.
        // The copy held by the second material does not keep it alive.
        EXPECT_EQ(destroyed, 1);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(destroyed, 1);
    }
}

// Shows how duplicate picks names and identifiers from what the project holds already. The caller
// has to add the copy to the project, or the next duplicate cannot take it into account.
TEST_F(SlxModelTest, CopiesAreNamedAndNumbered)
{
    SmallProject fixture;
    const QString copy = QStringLiteral("%1 copy");
    // The pattern is filled with the source's name and a number is added behind it: "Red" becomes
    // "Red copy", then "Red copy 1".
    const MaterialSP first = fixture.materials[0]->duplicate(fixture.project.data(), copy);
    EXPECT_EQ(first->name(), QStringLiteral("Red copy 1"));
    EXPECT_EQ(first->clonedFromID(), fixture.materials[0]->identifier());
    EXPECT_FALSE(fixture.materials.contains(first));
    QVector<MaterialSP> materials = fixture.materials;
    materials.append(first);
    // From here "Red copy 1" is taken in the project, which is what makes the next copy number 2.
    fixture.project->setMaterials(materials);
    const MaterialSP second = first->duplicate(fixture.project.data(), copy);
    // Copying a copy goes on counting from the first name; the result is not "Red copy 1 copy 1".
    EXPECT_EQ(second->name(), QStringLiteral("Red copy 2"));
    // The origin recorded is the direct source, the first copy, and not the material at the start
    // of the chain.
    EXPECT_EQ(second->clonedFromID(), first->identifier());
    // The new identifier must be free among those in the project: 1, 2 and the one the first copy
    // received.
    EXPECT_FALSE(QSet<int>({1, 2, first->identifier()}).contains(second->identifier()));

    fixture.look->setName(QStringLiteral("Summer"));
    fixture.look->setIdentifier(1);
    fixture.project->setLooks({fixture.look});
    const LookSP lookCopy = fixture.look->duplicate(fixture.project.data(), copy);
    EXPECT_EQ(lookCopy->name(), QStringLiteral("Summer copy 1"));
    EXPECT_NE(lookCopy->identifier(), 1);
    // Within one project a copied look uses the same filter object; the filter is not cloned.
    EXPECT_EQ(lookCopy->filter(), fixture.look->filter());
    // The two looks have different names and identifiers, so equality compares neither of them.
    EXPECT_EQ(*lookCopy, *fixture.look);
    // The original is given second in the list, so it has to be recognised as such and not just
    // taken from the front.
    EXPECT_EQ(Look::getOriginalLook({lookCopy, fixture.look}), fixture.look);
}

// A clone owns copies of what the material owns (its layers) and shares what
// the project shares (the layers' textures).
TEST_F(SlxModelTest, ClonesCopyOwnedAndShareShared)
{
    Material material;
    const TextureSP texture(new Texture());
    material.textureSetup()->setTexture(texture);
    material.textureSetup()->setOpacity(0.5f);
    // Cloned without a project, which shows that the clone needs none to get layers of its own.
    const MaterialSP clone(material.clone(nullptr));
    EXPECT_NE(clone->textureSetup(), material.textureSetup());
    EXPECT_EQ(clone->textureSetup()->texture(), texture);
    // A write to the clone's layer must leave the source at 0.5; with a shared layer both would
    // read 0.25.
    clone->textureSetup()->setOpacity(0.25f);
    EXPECT_EQ(material.textureSetup()->opacity(), 0.5f);
    // The texture is one object seen from both materials, so renaming it through either shows in
    // both.
    texture->setFilename(QStringLiteral("shared.png"));
    EXPECT_EQ(clone->textureSetup()->texture()->filename(), QStringLiteral("shared.png"));

    SmallProject fixture;
    // Collapsed before the copy is made, since the copy takes the flag over as it is at that time.
    fixture.groupA->setCollapsed(true);
    const PartGroupSP tree(fixture.project->partTree()->cloneTree(fixture.project.data()));
    ASSERT_EQ(tree->childParts().size(), 2);
    const PartSP groupCopy = tree->childParts().at(0);
    EXPECT_NE(groupCopy, PartSP(fixture.groupA));
    EXPECT_EQ(groupCopy->uniqueId(), QStringLiteral("g20"));
    EXPECT_TRUE(qobject_cast<PartGroup *>(groupCopy.data())->isCollapsed());
    // The leaves are the three parts; collapsing does not hide them from this call. With collapsed
    // groups counted as ends, group A and part 3 are left, which makes 2.
    EXPECT_EQ(tree->getLeafs().size(), 3);
    EXPECT_EQ(tree->getLeafOrCollapsed().size(), 2) << "the collapsed group stands for its parts";
    // Three because the root counts as a group besides A and B.
    EXPECT_EQ(tree->getGroups().size(), 3);
    EXPECT_TRUE(fixture.parts[0]->getGroups().isEmpty());
}

// The effective lock is a stored value that updateEffectiveProperties carries from a group to the
// parts below it. Parts 1 and 2 take it from group A, while part 3 in group B stays unlocked.
TEST_F(SlxModelTest, EffectiveLockGoesDownTheTreeWithoutSignals)
{
    SmallProject fixture;
    fixture.groupA->setLocked(true);
    QSignalSpy lockedEffective(fixture.parts[0].data(), &Part::isLockedEffectiveChanged);
    // With false the walk stores the new values but emits nothing, so a listener that depends on
    // the signals will not hear of this update.
    fixture.project->partTree()->updateEffectiveProperties(false);
    EXPECT_TRUE(fixture.parts[0]->isLockedEffective());
    EXPECT_TRUE(fixture.parts[1]->isLockedEffective());
    EXPECT_FALSE(fixture.parts[2]->isLockedEffective());
    EXPECT_EQ(lockedEffective.count(), 0);
}

// Part and light states belong to a look: another look answers its own.
TEST_F(SlxModelTest, StatesArePerLook)
{
    SmallProject fixture;
    // Made from the same project as the fixture's look, so both refer to the same parts and lights
    // through separate state objects.
    LookSP other(new Look(fixture.project.data()));
    other->initFromProject();
    // Part states and group states are kept in two lists, yet stateForPart finds both kinds, since
    // groups are parts too.
    EXPECT_EQ(fixture.look->partStates().size(), 3);
    EXPECT_EQ(fixture.look->partGroupStates().size(), 2);
    EXPECT_EQ(fixture.look->lightStates().size(), 2);
    EXPECT_EQ(fixture.look->lightGroupStates().size(), 1);
    EXPECT_EQ(fixture.look->filter(), fixture.project->filters().at(0));

    fixture.look->stateForPart(fixture.parts[0])->setMaterial(fixture.materials[0]);
    other->stateForPart(fixture.parts[0])->setMaterial(fixture.materials[1]);
    fixture.look->stateForLight(fixture.lights[0])->setIntensity(2.0f);
    EXPECT_EQ(fixture.look->stateForPart(fixture.parts[0])->material(), fixture.materials[0]);
    EXPECT_EQ(other->stateForPart(fixture.parts[0])->material(), fixture.materials[1]);
    EXPECT_EQ(other->stateForLight(fixture.lights[0])->intensity(), 1.0f);
    EXPECT_NE(*fixture.look, *other);
    EXPECT_TRUE(fixture.look->equalsMinimal(*other) == false);
    // The intensities now agree at 2 while the materials still differ, so the two kinds of
    // comparison give different answers for the same pair.
    other->stateForLight(fixture.lights[0])->setIntensity(2.0f);
    EXPECT_TRUE(fixture.look->equalsMinimal(*other)) << "materials are not part of the minimal comparison";
    EXPECT_NE(*fixture.look, *other);

    // A part the project does not hold: the lookup answers with an empty pointer, which callers
    // have to check before use.
    const Part stranger;
    EXPECT_FALSE(fixture.look->stateForPart(&stranger));
    EXPECT_EQ(fixture.look->partStates().size(), 3) << "no state is made on demand";

    // A look takes its states with it.
    const QPointer<PartState> watch(other->stateForPart(fixture.parts[0]).data());
    other = LookSP();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(fixture.look->stateForPart(fixture.parts[0])->material(), fixture.materials[0]);
}

// The flags mute and solo are inputs and isEnabled is the result, worked out for the whole look by
// updateEnabledState, which is therefore called after each change here.
TEST_F(SlxModelTest, EnabledRuleOfMuteAndSolo)
{
    SmallProject fixture;
    Look &look = *fixture.look;
    look.updateEnabledState();
    for (const PartStateSP &state : look.partStates())
        EXPECT_TRUE(state->isEnabled());

    // One solo is enough to switch off the parts that are not soloed, so part 2 changes although
    // nothing was set on it.
    look.stateForPart(fixture.parts[0])->setSolo(true);
    look.updateEnabledState();
    EXPECT_TRUE(look.stateForPart(fixture.parts[0])->isEnabled());
    EXPECT_FALSE(look.stateForPart(fixture.parts[1])->isEnabled());
    EXPECT_FALSE(look.stateForPart(fixture.groupA.data())->isEnabled()) << "groups are not soloed with their parts";
    // Part 1 is now both soloed and muted, and mute wins.
    look.stateForPart(fixture.parts[0])->setMute(true);
    look.updateEnabledState();
    EXPECT_FALSE(look.stateForPart(fixture.parts[0])->isEnabled());

    // Lights follow their groups in the light tree.
    const LightStateSP group = look.stateForLight(fixture.lightGroup);
    // Muting the group state switches off both lights in it, though their own mute flags are
    // untouched.
    group->setMute(true);
    look.updateEnabledState();
    EXPECT_FALSE(look.stateForLight(fixture.lights[0])->isEnabled());
    EXPECT_FALSE(look.stateForLight(fixture.lights[1])->isEnabled());
    EXPECT_TRUE(group->isEnabled()) << "light-group states keep their flag";
    // Taken back first, since a muted group would keep the soloed light off as well.
    group->setMute(false);
    look.stateForLight(fixture.lights[1])->setSolo(true);
    look.updateEnabledState();
    EXPECT_FALSE(look.stateForLight(fixture.lights[0])->isEnabled());
    EXPECT_TRUE(look.stateForLight(fixture.lights[1])->isEnabled());
}

// Covers the two derivations that need a call of their own: updateEffectiveColors for lights and
// updateEffectiveMaterials for parts. Setting an intensity or a material is only the input for
// them.
TEST_F(SlxModelTest, EffectiveColoursAndMaterials)
{
    SmallProject fixture;
    Look &look = *fixture.look;
    const LightStateSP red = look.stateForLight(fixture.lights[0]);
    red->setColor(QColor::fromRgbF(1, 0, 0));
    red->setIntensity(2.0f);
    // The group's intensity scales the lights below it: red 1 times 2 times 0.5 gives 1, and the
    // untouched white light 1 times 1 times 0.5 gives 0.5. Alpha stays 1 and is not scaled.
    look.stateForLight(fixture.lightGroup)->setIntensity(0.5f);
    look.updateEffectiveColors();
    EXPECT_EQ(red->effectiveColor(), QVector4D(1, 0, 0, 1));
    EXPECT_EQ(look.stateForLight(fixture.lights[1])->effectiveColor(), QVector4D(0.5f, 0.5f, 0.5f, 1));
    // Nothing changed since the last update, so working out the same colour again must stay
    // silent.
    QSignalSpy unchanged(red.data(), &LightState::effectiveColorChanged);
    look.updateEffectiveColors();
    EXPECT_EQ(unchanged.count(), 0);

    // Without a light tree each light has its own colour times intensity.
    fixture.project->setLightTree(nullptr);
    // The group state still has intensity 0.5. If it still counted without the tree, the light
    // would come out at 0.25 instead of 0.5.
    look.stateForLight(fixture.lights[1])->setIntensity(0.5f);
    look.updateEffectiveColors();
    EXPECT_EQ(look.stateForLight(fixture.lights[1])->effectiveColor(), QVector4D(0.5f, 0.5f, 0.5f, 1));

    // A collapsed group with a material decides for its parts.
    look.stateForPart(fixture.groupA.data())->setMaterial(fixture.materials[1]);
    look.stateForPart(fixture.parts[0])->setMaterial(fixture.materials[0]);
    look.stateForPart(fixture.parts[2])->setMaterial(fixture.materials[0]);
    look.updateEffectiveMaterials();
    // Group A already has a material but is still open, so part 1 keeps its own.
    EXPECT_EQ(look.stateForPart(fixture.parts[0])->effectiveMaterial(), fixture.materials[0]);
    fixture.groupA->setCollapsed(true);
    const PartStateSP first = look.stateForPart(fixture.parts[0]);
    // Connected after the first update, so the count covers just the switch from Red to Blue that
    // collapsing the group causes.
    QSignalSpy effectiveColor(first.data(), &PartState::effectiveColorChanged);
    look.updateEffectiveMaterials();
    EXPECT_EQ(first->effectiveMaterial(), fixture.materials[1]);
    EXPECT_EQ(look.stateForPart(fixture.parts[1])->effectiveMaterial(), fixture.materials[1]);
    // Part 3 sits in group B, which is open and has no material, so its own one stays in force.
    EXPECT_EQ(look.stateForPart(fixture.parts[2])->effectiveMaterial(), fixture.materials[0]);
    EXPECT_EQ(effectiveColor.count(), 1);
    fixture.materials[1]->setColor(Qt::cyan);
    EXPECT_EQ(effectiveColor.count(), 2) << "the effective material's colour reaches the state";
    EXPECT_EQ(first->effectiveColor(), QColor(Qt::cyan));
}

// The effective colour reaches a listener whenever it connected: before the
// state had an effective material, on a copy, and after a change of material,
// and it stops following the material the state left.
TEST_F(SlxModelTest, EffectiveColourReachesListenersWhenTheyConnect)
{
    SmallProject fixture;
    const MaterialSP red = fixture.materials[0];
    const MaterialSP blue = fixture.materials[1];
    // Stands on its own and is not one of the look's stored states, so no update of the look
    // touches it and each signal counted below comes from a call in this test.
    PartState state(fixture.parts[0], fixture.look.data());
    QSignalSpy early(&state, &PartState::effectiveColorChanged);
    state.setEffectiveMaterial(red);
    EXPECT_EQ(early.count(), 1);
    red->setColor(Qt::cyan);
    EXPECT_EQ(early.count(), 2) << "a listener connected before any material";
    // Counts as the third signal. The state must also drop its link to Red here, or the yellow set
    // next would make it four.
    state.setEffectiveMaterial(blue);
    red->setColor(Qt::yellow);
    EXPECT_EQ(early.count(), 3) << "the material left behind no longer reaches it";
    blue->setColor(Qt::magenta);
    EXPECT_EQ(early.count(), 4);
    EXPECT_EQ(state.effectiveColor(), QColor(Qt::magenta));

    // The copy has to make its own connection to the effective material, because connections are
    // not copied with an object. One edit of Blue then reaches the listeners of both states.
    const PartState copy(state, fixture.look.data());
    QSignalSpy onCopy(&copy, &PartState::effectiveColorChanged);
    blue->setColor(Qt::green);
    EXPECT_EQ(onCopy.count(), 1) << "a copy's listener";
    EXPECT_EQ(early.count(), 5);

    // Taking the own material when nothing is inherited, and an inherited
    // one over it.
    state.setMaterial(red);
    // With nothing inherited the state's own material becomes the effective one, and the call
    // returns the result, so a walk down the tree can pass it on.
    EXPECT_EQ(state.takeEffectiveMaterial(MaterialSP()), red);
    EXPECT_EQ(state.effectiveMaterial(), red);
    EXPECT_EQ(state.takeEffectiveMaterial(blue), blue);
    EXPECT_EQ(state.effectiveMaterial(), blue);
    // Five before, plus one for each of the two calls that changed the effective material, Blue to
    // Red and back to Blue.
    EXPECT_EQ(early.count(), 7);
}

// The project updates all its looks over one walk of the part tree; each
// look still decides from its own states.
TEST_F(SlxModelTest, ProjectUpdatesEveryLookFromItsOwnStates)
{
    SmallProject fixture;
    const LookSP second(new Look(fixture.project.data()));
    second->initFromProject();
    // updateEffectiveParts reaches the looks through the project, so both have to be registered
    // there before the call.
    fixture.project->setLooks({fixture.look, second});
    fixture.groupA->setCollapsed(true);
    fixture.look->stateForPart(fixture.parts[0])->setMaterial(fixture.materials[0]);
    // Same collapsed group, different states: only the second look gives the group a material.
    second->stateForPart(fixture.groupA.data())->setMaterial(fixture.materials[1]);
    second->stateForPart(fixture.parts[2])->setMaterial(fixture.materials[0]);
    fixture.project->updateEffectiveParts();

    struct Case
    {
        Look *look;
        const Part *part;
        MaterialSP expected;
    };
    // A collapsed group without a material decides nothing, so in the first look part 1 keeps Red
    // and part 2 has none. In the second look the group's Blue covers parts 1 and 2 and the group
    // itself, while part 3 outside it keeps Red.
    const Case cases[] = {
        {fixture.look.data(), fixture.parts[0].data(), fixture.materials[0]},
        {fixture.look.data(), fixture.parts[1].data(), MaterialSP()},
        {fixture.look.data(), fixture.parts[2].data(), MaterialSP()},
        {second.data(), fixture.parts[0].data(), fixture.materials[1]},
        {second.data(), fixture.parts[1].data(), fixture.materials[1]},
        {second.data(), fixture.groupA.data(), fixture.materials[1]},
        {second.data(), fixture.parts[2].data(), fixture.materials[0]},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.look->stateForPart(c.part)->effectiveMaterial(), c.expected)
            << c.look->name().toStdString() << " part " << c.part->identifier();
}

// A look copied into another project finds its parts, lights, materials
// and filter at the same positions there.
TEST_F(SlxModelTest, LookCopiedIntoAnotherProjectMapsByPosition)
{
    SmallProject source;
    SmallProject target;
    // Part 3, Blue and the second filter are chosen because none of them is first in its list; a
    // mapping that always took the first entry would fail.
    source.look->stateForPart(source.parts[2])->setMaterial(source.materials[1]);
    source.look->setFilter(source.project->filters().at(1));
    const LookSP copy(new Look(*source.look, target.project.data(), nullptr));
    EXPECT_EQ(copy->stateForPart(target.parts[2])->material(), target.materials[1]);
    // Groups are mapped too, and the copied state must point at the target's group, not at the one
    // it was copied from.
    EXPECT_EQ(copy->stateForPart(target.groupB.data())->part(), PartSP(target.groupB));
    EXPECT_TRUE(copy->stateForLight(target.lights[1]));
    EXPECT_EQ(copy->stateForLight(target.lightGroup)->light(), target.lightGroup);
    EXPECT_EQ(copy->filter(), target.project->filters().at(1));
    // Both projects have a part with identifier 1, yet the source's part finds nothing: the lookup
    // goes by the part object and not by its number.
    EXPECT_FALSE(copy->stateForPart(source.parts[0]));

    // A copied state reports a new effective colour like one read or made.
    const PartStateSP copied = copy->stateForPart(target.parts[2]);
    // Picks whichever material is not in effect now, so that setting it is a real change and has
    // to signal.
    const MaterialSP other
        = copied->effectiveMaterial() == target.materials[0] ? target.materials[1] : target.materials[0];
    QSignalSpy colour(copied.data(), &PartState::effectiveColorChanged);
    copied->setEffectiveMaterial(other);
    EXPECT_EQ(colour.count(), 1);
}

// A hash stands for the drawn result, so it has to change with settings and effective values that
// comparison leaves out, and stay the same for data that only matters when editing.
TEST_F(SlxModelTest, HashesFollowWhatIsDrawn)
{
    // Both states refer to the same light, so the effective colour set on the second is their one
    // difference.
    LightState a(LightSP(new Light()), nullptr);
    LightState b(a.light(), nullptr);
    b.setEffectiveColor(QVector4D(1, 1, 1, 1));
    EXPECT_TRUE(a == b) << "the effective colour is not compared";
    EXPECT_NE(a.hash(), b.hash());
    const Oberline::Base::Hash before = a.hash();
    // The state itself is not touched; the display colour space goes into the hash directly, so
    // nothing has to be updated for it to change.
    Settings::Instance().setDisplayColorSpace(Colors::Linear);
    EXPECT_NE(a.hash(), before);

    TextureSetup plain;
    TextureSetup tinted;
    tinted.setTint(Qt::red);
    // A tint has no effect on a layer without a texture, so it must not make the hash differ.
    EXPECT_EQ(plain.hash(), tinted.hash()) << "without texture a set-up hashes 0";

    PartState state(PartSP(new Part()), nullptr);
    const Oberline::Base::Hash unassigned = state.hash();
    Settings::Instance().setUnassignedMaterialColor(Qt::magenta);
    EXPECT_NE(state.hash(), unassigned);
    // The state goes on reporting an invalid colour; the unassigned colour enters the hash but is
    // not stored as the effective one.
    EXPECT_FALSE(state.effectiveColor().isValid());

    Material material;
    const Oberline::Base::Hash materialHash = material.hash();
    // Whether the swatch can be edited and where the material was cloned from do not alter the
    // drawing, so neither may move the hash.
    material.setSwatchEditable(true);
    material.setClonedFromID(5);
    EXPECT_EQ(material.hash(), materialHash);
    // The texture sits in a layer, so this also shows that the material's hash takes in that of
    // its layers.
    material.textureSetup()->setTexture(TextureSP(new Texture()));
    EXPECT_NE(material.hash(), materialHash);
}

// Listeners of part states and looks lock other objects (the look, the
// project's caches), so each change signal and its notification go out only
// once the object's own lock is let go: another thread can take it meanwhile.
TEST_F(SlxModelTest, PartStatesAndLooksSignalWithTheirLockLetGo)
{
    PartState state(PartSP(new Part()), nullptr);
    Look look(nullptr);
    // Tries the lock from another thread, since a try from the signalling thread would prove
    // nothing if the lock could be taken twice there. tryLock does not wait, so a held lock gives
    // false and not a deadlock, and get() keeps the slot from returning before the answer is in.
    const auto lockableElsewhere = [](const Object *object) {
        return std::async(std::launch::async,
                          [object] {
                              const bool taken = object->mutex().tryLock();
                              if (taken)
                                  object->mutex().unlock();
                              return taken;
                          })
            .get();
    };
    // Wraps an object and its typed signal in a function with one common type, so that rows for
    // different classes fit in the same table.
    const auto listen = [](auto *object, auto signal) {
        return [object, signal](const std::function<void()> &heard) { return QObject::connect(object, signal, heard); };
    };
    const MaterialSP material(new Material());
    const FilterSP filter(new Filter());
    struct Case
    {
        Object *object;
        const char *name;
        std::function<QMetaObject::Connection(const std::function<void()> &)> onChange;
        std::function<void()> change;
    };
    // Each change has to be a real one, so enabled and mute are flipped from their present value.
    // The name is the key the notification must carry.
    const std::vector<Case> cases = {
        {&state, "material", listen(&state, &PartState::materialChanged), [&] { state.setMaterial(material); }},
        {&state, "part", listen(&state, &PartState::partChanged), [&] { state.setPart(PartSP(new Part())); }},
        {&state, "enabled", listen(&state, &PartState::enabledChanged), [&] { state.setEnabled(!state.isEnabled()); }},
        {&state, "mute", listen(&state, &PartState::muteChanged), [&] { state.setMute(!state.isMute()); }},
        {&look, "filter", listen(&look, &Look::filterChanged), [&] { look.setFilter(filter); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList heard;
        const QMetaObject::Connection onChange = c.onChange([&] {
            heard << (lockableElsewhere(c.object) ? QStringLiteral("changed") : QStringLiteral("changed under lock"));
        });
        const QMetaObject::Connection onNotify
            = QObject::connect(c.object, qOverload<const QString &>(&Object::objectChanged), [&](const QString &name) {
                  // Other keys are passed over, so notifications for values derived from the
                  // change do not disturb the expected text.
                  if (name == QLatin1String(c.name))
                      heard << (lockableElsewhere(c.object) ? QStringLiteral("notified")
                                                            : QStringLiteral("notified under lock"));
              });
        c.change();
        // Both slots refer to the list of this row, which ends with the loop body. The same state
        // is changed again by later rows, so the connections must be gone before then.
        QObject::disconnect(onChange);
        QObject::disconnect(onNotify);
        // One comparison covers three things: each signal came once, the change signal came before
        // the notification, and the lock was free both times.
        EXPECT_EQ(heard.join(QStringLiteral(", ")).toStdString(), "changed, notified");
    }
    EXPECT_EQ(state.material(), material);
    EXPECT_EQ(look.filter(), filter);
}

// The resource that holds a project locks itself and its repository when
// marked, and listeners of the project lock the project's users: both hear
// of a change only once the project's lock is let go.
TEST_F(SlxModelTest, ProjectMarksItsResourceAndSignalsWithItsLockLetGo)
{
    const Brookhold::ResourceSP resource(new Brookhold::Resource(nullptr, Brookhold::ResourceType_Slx));
    // The project is given the resource that holds it, which is how setModified on the project
    // reaches the resource's own flag.
    const ProjectSP project(new Project(resource.data()));
    const auto lockableElsewhere = [&project] {
        return std::async(std::launch::async,
                          [&project] {
                              const bool taken = project->mutex().tryLock();
                              if (taken)
                                  project->mutex().unlock();
                              return taken;
                          })
            .get();
    };
    QStringList heard;
    QObject::connect(resource.data(), &Brookhold::Resource::isModifiedChanged, [&] {
        heard << (lockableElsewhere() ? QStringLiteral("resource") : QStringLiteral("resource under lock"));
    });
    QObject::connect(project.data(), &Project::modifiedChanged, [&] {
        heard << (lockableElsewhere() ? QStringLiteral("project") : QStringLiteral("project under lock"));
    });
    // A new project is unmodified, so true is a change first and false a change after it; both
    // directions must mark the resource.
    for (const bool modified : {true, false}) {
        SCOPED_TRACE(modified);
        heard.clear();
        project->setModified(modified);
        // The order is part of the rule: by the time listeners of the project run, the resource
        // has already been marked.
        EXPECT_EQ(heard.join(QStringLiteral(", ")).toStdString(), "resource, project");
        EXPECT_EQ(project->isModified(), modified);
        EXPECT_EQ(resource->isModified(), modified);
        heard.clear();
        // Repeating the value must reach neither the resource nor the listeners.
        project->setModified(modified);
        EXPECT_TRUE(heard.isEmpty());
    }
}

// Maps single points through the matrix to show how it is put together. The values are halves and
// quarters, which a float holds exactly, so direct comparison works.
TEST_F(SlxModelTest, TextureMatrixAndDegenerateScales)
{
    TextureSetup setup;
    QMatrix4x4 m;
    // Scaling is about the centre of the texture, 0.5: the centre stays, and 1 becomes (1 - 0.5) *
    // 2 + 0.5 = 1.5.
    setup.setScale(QVector2D(2, 2));
    setup.fillMatrix(m);
    EXPECT_EQ(m.map(QVector3D(0.5f, 0.5f, 0)), QVector3D(0.5f, 0.5f, 0));
    EXPECT_EQ(m.map(QVector3D(1, 1, 0)), QVector3D(1.5f, 1.5f, 0));
    setup.setScale(QVector2D(1, 1));
    setup.setTranslation(QVector2D(0.25f, 0));
    // The same matrix is filled again, and the result shows no trace of the earlier scale, so
    // fillMatrix replaces what was there. The offset is subtracted: 0.25 maps to 0.
    setup.fillMatrix(m);
    EXPECT_EQ(m.map(QVector3D(0.25f, 0, 0)), QVector3D(0, 0, 0));

    // A zero or NaN scale leaves its axis unscaled instead of producing
    // infinities.
    for (float bad : {0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        setup.setTranslation(QVector2D());
        // Just the x axis is degenerate. It must map 1 to 1, as with scale 1, while y still goes
        // from 1 to 1.5; one bad axis does not switch off the other.
        setup.setScale(QVector2D(bad, 2));
        setup.fillMatrix(m);
        const QVector3D mapped = m.map(QVector3D(1, 1, 0));
        EXPECT_TRUE(std::isfinite(mapped.x()) && std::isfinite(mapped.y()));
        EXPECT_FLOAT_EQ(mapped.x(), 1.0f);
        EXPECT_FLOAT_EQ(mapped.y(), 1.5f);
    }
}

// The frame index has to stay within the frames of the present texture, whichever of texture and
// percentage is set last and however far out the percentage is.
TEST_F(SlxModelTest, AnimationFramesFromPercent)
{
    const TextureSP texture(new Texture());
    QList<TextureFrameSP> frames;
    for (int i = 0; i < 4; ++i)
        frames.append(TextureFrameSP(new TextureFrame(OpenGL::Texture(), 50)));
    texture->setFrames(frames);
    TextureSetup setup;
    // Animation is off so that the index is decided by the percentage. It is set before there is a
    // texture, and the index is worked out once the texture arrives.
    setup.setAnimate(false);
    setup.setFramesPercent(0.5f);
    setup.setTexture(texture);
    EXPECT_EQ(setup.frameIdx(), 2);
    // True although animate is false: this tells whether the texture has several frames to show,
    // not whether it is playing.
    EXPECT_TRUE(setup.isTextureAnimated());
    setup.setFramesPercent(1.0f);
    // The full percentage gives the last index, 3, and not 4, which would be one past the end.
    EXPECT_EQ(setup.frameIdx(), 3);
    QSignalSpy frame(&setup, &TextureSetup::frameIdxChanged);
    QSignalSpy redraw(&setup, &TextureSetup::needsRedraw);
    setup.nextTextureFrame();
    EXPECT_EQ(setup.frameIdx(), 0) << "the last frame wraps round";
    EXPECT_EQ(frame.count(), 1);
    EXPECT_EQ(redraw.count(), 1);
    // Values below zero are held at the first frame in the same way.
    setup.setFramesPercent(-3.0f);
    EXPECT_EQ(setup.frameIdx(), 0);

    const TextureSP still(new Texture());
    still->setFrames({TextureFrameSP(new TextureFrame(OpenGL::Texture(), 0))});
    // Set while the four-frame texture is still there. The single-frame texture that follows must
    // bring the index down to 0, the one valid value.
    setup.setFramesPercent(0.9f);
    setup.setTexture(still);
    EXPECT_EQ(setup.frameIdx(), 0);
    EXPECT_FALSE(setup.isTextureAnimated());
}

// Works on one tree step by step, so each expectation depends on the shape left by the calls
// before it. A refused or needless insertion must leave that shape alone.
TEST_F(SlxModelTest, AssetTreesInsertMoveAndRemove)
{
    SmallProject fixture;
    // A node without an item is a pure group; the root is one as well and stays unnamed.
    auto *root = new MaterialTreeNode(QString(), true, AssetSP(), {}, nullptr);
    fixture.project->setMaterialTree(root);
    auto *red = new MaterialTreeNode(fixture.materials[0], nullptr);
    auto *blue = new MaterialTreeNode(fixture.materials[1], nullptr);
    auto *group = new MaterialTreeNode(QStringLiteral("Warm"), true, AssetSP(), {red}, nullptr);
    EXPECT_TRUE(root->insertRows(0, 1, {group}));
    // The root has one child, so rows 0 and 1 are possible and 2 would leave a gap. After the
    // refusal blue still belongs to nobody and can be inserted on the next line.
    EXPECT_FALSE(root->insertRows(2, 1, {blue})) << "one past the end is refused";
    EXPECT_TRUE(root->insertRows(1, 1, {blue}));
    // Red already sits in the group below. The call reports success but leaves the node where it
    // is, so true does not mean that the node is now at the given place.
    EXPECT_TRUE(root->insertChild(0, red));
    EXPECT_EQ(group->children().size(), 1);
    EXPECT_EQ(root->children().size(), 2) << "an item already in the tree is not inserted twice";
    // Goes through the tree depth first and leaves out the group nodes: Red inside the first child
    // comes before Blue.
    EXPECT_EQ(root->allItems(), (QVector<MaterialSP>{fixture.materials[0], fixture.materials[1]}));
    EXPECT_EQ(blue->row(), 1);
    EXPECT_EQ(root->findNode(fixture.materials[1].data()), blue);
    EXPECT_EQ(group->name(), QStringLiteral("Warm"));
    group->setName(QStringLiteral("Hot"));
    EXPECT_EQ(group->name(), QStringLiteral("Hot"));

    // Moving a group under its own child would close a cycle: refused whole.
    auto *inner = new MaterialTreeNode(QStringLiteral("Inner"), true, AssetSP(), {}, nullptr);
    EXPECT_TRUE(group->insertChild(1, inner));
    // With false the node is detached and not deleted. Its parent is cleared and the test owns it
    // from here.
    group->removeChildren(1, 1, false);
    EXPECT_EQ(inner->parent(), nullptr);
    root->removeChildren(0, 1, false);
    // Turns the nesting round: inner now holds the group, which still holds red. That is the shape
    // in which the next insertion would close a cycle.
    EXPECT_TRUE(inner->insertChild(0, group));
    EXPECT_FALSE(group->insertChild(0, inner)) << "a node under its own descendant";
    EXPECT_FALSE(inner->insertChild(0, inner)) << "a node under itself";
    // The refusals must not have taken anything out of place: inner still has the group, and the
    // root has blue alone.
    EXPECT_EQ(inner->children().size(), 1);
    EXPECT_EQ(root->children().size(), 1);
    delete inner; // with its subtree

    // Copies of a tree share or clone their objects; either leaves the
    // project's materials alive.
    const std::unique_ptr<MaterialTreeNode> shared(new MaterialTreeNode(*root, false));
    // The second argument decides whether the copy refers to the same materials or clones them,
    // which the next two checks compare at the one child left, Blue.
    const std::unique_ptr<MaterialTreeNode> cloned(new MaterialTreeNode(*root, true));
    EXPECT_EQ(shared->children().at(0)->item(), fixture.materials[1]);
    EXPECT_NE(cloned->children().at(0)->item(), fixture.materials[1]);
    // Replaces each object in the first list by the one at the same position in the second, here
    // the cloned Blue by the project's Red.
    cloned->remapObjects({cloned->children().at(0)->item()}, {fixture.materials[0]}, {}, {});
    EXPECT_EQ(cloned->children().at(0)->item(), fixture.materials[0]);
}

// SmallProject never names the light group itself, so the name read here was passed on by the node
// that was built with it. The node keeps no separate name: a later change on the light shows in
// the node.
TEST_F(SlxModelTest, GroupNodesNameTheirObjectAndLightTreesMatchByIdentity)
{
    SmallProject fixture;
    EXPECT_EQ(fixture.lightGroup->name(), QStringLiteral("Group")) << "a group node names its light group";
    LightTreeNode *group = fixture.project->lightTree()->children().at(0);
    fixture.lightGroup->setName(QStringLiteral("Key lights"));
    EXPECT_EQ(group->name(), QStringLiteral("Key lights"));

    // The same lights in another order match; one more light does not.
    std::unique_ptr<LightTreeNode> copy(new LightTreeNode(*fixture.project->lightTree(), false));
    LightTreeNode *copiedGroup = copy->children().at(0);
    LightTreeNode *moved = copiedGroup->children().at(0);
    // Detached without deleting, so that the same node can go back in at position 1, then the end
    // of the list. The order is now light1, light0.
    copiedGroup->removeChildren(0, 1, false);
    copiedGroup->insertChild(1, moved);
    EXPECT_TRUE(lightTreesMatch(fixture.project->lightTree(), copy.get()));
    const LightSP extra(new Light());
    extra->setStringIdentifier(QStringLiteral("extra"));
    // One light more on one side is enough to break the match, although the two original lights
    // are still in both trees.
    copiedGroup->insertChild(0, new LightTreeNode(extra, nullptr));
    EXPECT_FALSE(lightTreesMatch(fixture.project->lightTree(), copy.get()));
    // Missing trees are valid input: two of them match, and one missing tree does not match an
    // existing one.
    EXPECT_TRUE(lightTreesMatch(nullptr, nullptr));
    EXPECT_FALSE(lightTreesMatch(copy.get(), nullptr));
}
