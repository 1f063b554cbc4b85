/*
 * Checks the project model of the Solum app through GoogleTest: its defaults, lookups, look and
 * swatch derivation, usage and metadata queries, effective locks, copies and auto-save files. Each
 * test runs with isolated settings and a temporary directory of its own, then builds a small
 * project in memory, mostly through the two fixture helpers. Parts go in before the looks, because
 * the tests address a look's part states by the position of the part. Derived state such as
 * minimal looks or effective locks is read after the matching update call. The file tests first
 * create an empty container on disk and open the project from it.
 */
#include "model/slx/Project.h"
#include "base/Settings.h"
#include "io/slx/SolumtintFile.h"
#include "io/slx/SqlProjectFile.h"

#include "FileSizeLimit.h"
#include "LibraryTestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

using namespace Hueloom;
using namespace Hueloom::Solum;

namespace {

class ProjectTest : public ::testing::Test
{
protected:
    // Isolation comes before creation, so that the singleton comes up with the test's own settings
    // location already in place.
    void SetUp() override
    {
        LibraryTest::useIsolatedSettings(m_dir, QStringLiteral("ProjectTest"));
        Settings::CreateSingleton();
    }
    // Projects are locals of the test bodies, so they are gone by the time this runs and the
    // settings outlive them. Destroying the singleton keeps one test's settings out of the next.
    void TearDown() override { Settings::DestroySingleton(); }

    // Parts 1..n under the root, with groups wrapping some of them.
    static QList<PartSP> addParts(Project &project, int count, PartGroup *parent = nullptr)
    {
        // Works on a copy of the part list and sets it back at the end, so repeated calls add to
        // what is there. Numbering goes on from the current size: with two parts present the next
        // one gets identifier 3 and the name "Part 3". An identifier is thus one more than the
        // part's list index.
        QList<PartSP> parts = project.parts();
        for (int i = 0; i < count; ++i) {
            const PartSP part(new Part(&project));
            part->setIdentifier(parts.size() + 1);
            part->setName(QStringLiteral("Part %1").arg(parts.size() + 1));
            part->insertToParent(parent ? parent : project.partTree().data(), -1);
            parts.append(part);
        }
        project.setParts(parts);
        // The whole list is returned, including parts that were there before this call.
        return parts;
    }

    // Call this after addParts: the look is initialised from the project as it stands, and tests
    // then index its part states by part position. The look is registered by replacing the
    // project's list with an extended copy.
    static LookSP addLook(Project &project, int id, const QString &name)
    {
        const LookSP look(new Look(&project));
        look->setIdentifier(id);
        look->setName(name);
        look->initFromProject();
        QVector<LookSP> looks = project.looks();
        looks.append(look);
        project.setLooks(looks);
        return look;
    }

    // GoogleTest constructs a new fixture for each test, so every test gets a fresh directory,
    // which is deleted with the fixture.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ProjectTest, NewProjectAndItsWorkingLook)
{
    const ProjectSP project(new Project());
    // An assertion that stops the test, since the lines below index element 0.
    ASSERT_EQ(project->textures().size(), 1);
    EXPECT_EQ(project->textures().at(0)->identifier(), 0);
    EXPECT_EQ(project->textures().at(0)->name(), QStringLiteral("None"));
    EXPECT_TRUE(project->textures().at(0)->isNullTexture());
    EXPECT_FALSE(project->partTree()->hasChildren());
    EXPECT_TRUE(project->views().isEmpty());
    EXPECT_EQ(project->size(), QSize(-1, -1));
    EXPECT_EQ(project->projectFilePath(), QString());
    EXPECT_FALSE(project->isReadOnly());
    // Nothing has been saved yet, so there is no file to remove and the result is false.
    EXPECT_FALSE(project->removeTmpFile());
    const LookSP working = project->workingLook();
    EXPECT_EQ(working->name(), QStringLiteral("_working_"));
    EXPECT_EQ(working->identifier(), 0);
    // Asking again must return the same object. Other tests rely on this when they change the
    // working look through one call and read it through another.
    EXPECT_EQ(project->workingLook(), working);
}

TEST_F(ProjectTest, CurrentViewFrameAndModifiedFlag)
{
    const ProjectSP project(new Project());
    EXPECT_FALSE(project->currentView());
    const ViewSP first(new View());
    const ViewSP second(new View());
    second->setStartFrame(5);
    second->setEndFrame(9);
    project->setViews({first, second});
    // Setting the views already makes the first one current, without a call to setCurrentView.
    EXPECT_EQ(project->currentView(), first);
    // The spies are attached after setViews, so they count only the explicit switch below.
    QSignalSpy view(project.data(), &Project::currentViewChanged);
    QSignalSpy frame(project.data(), &Project::currentFrameChanged);
    project->setCurrentView(second);
    // The second view covers frames 5 to 9, so the frame jumps to 5 and that jump is signalled
    // once.
    EXPECT_EQ(project->currentFrame(), 5) << "outside the view's range: moved to its first frame";
    EXPECT_EQ(frame.count(), 1);
    EXPECT_EQ(view.count(), 1);
    // Choosing the view that is already current emits nothing, so the count stays at 1.
    project->setCurrentView(second);
    EXPECT_EQ(view.count(), 1);

    QSignalSpy modified(project.data(), &Project::modifiedChanged);
    project->setModified(true);
    project->setModified(true);
    // Two calls with the same value give one signal, as only a real change of the flag is
    // reported.
    EXPECT_EQ(modified.count(), 1);
    EXPECT_TRUE(project->isModified());
}

TEST_F(ProjectTest, DepthInversionFollowsTheExporter)
{
    struct Case
    {
        const char *exportedFrom;
        const char *exporterVersion;
        bool inverted;
    };
    // The C4D scene is inverted even with version 2.0. For the .max scenes the version decides:
    // 1.1v12 and an empty version are inverted, 2.0v1 is not.
    for (const Case &c : {Case{"scene.C4D", "2.0", true}, Case{"scene.max", "1.1v12", true},
                          Case{"scene.max", "", true}, Case{"scene.max", "2.0v1", false}}) {
        // Adds the file name and version to a failure message, as all cases share one expectation.
        SCOPED_TRACE(std::string(c.exportedFrom) + " " + c.exporterVersion);
        Project project;
        project.setExportedFrom(QString::fromLatin1(c.exportedFrom));
        project.setExporterVersion(QString::fromLatin1(c.exporterVersion));
        EXPECT_EQ(project.isDepthInverted(), c.inverted);
    }
    Project project;
    project.setMaxDepth(7.5f);
    EXPECT_EQ(project.calculateMaxDepth(), 7.5f) << "a depth already known stays";
    Project fresh;
    // With no depth set and nothing in the project to derive one from, the result falls back to 1
    // and not to zero.
    EXPECT_EQ(fresh.maxDepthEnsureValid(), 1.0f);
}

TEST_F(ProjectTest, LooksAreNamedNumberedAndMinimised)
{
    const ProjectSP project(new Project());
    addParts(*project, 2);
    const MaterialSP red(new Material());
    const MaterialSP blue(new Material());
    project->setMaterials({red, blue});
    // The names leave a gap at "Look 2" and the identifiers a gap between 1 and 5, so that the two
    // numbering rules of createLook can be told apart.
    const LookSP one = addLook(*project, 0, QStringLiteral("Look 1"));
    const LookSP three = addLook(*project, 1, QStringLiteral("Look 3"));
    addLook(*project, 5, QStringLiteral("Other"));
    const LookSP created = project->createLook();
    // The name takes the first free number, here 2, since "Look 1" and "Look 3" exist.
    EXPECT_EQ(created->name(), QStringLiteral("Look 2"));
    EXPECT_EQ(created->identifier(), 3) << "three identifiers in use: 0, 1 and 5";
    // createLook only builds the look; the caller has to add it to the project's list.
    EXPECT_FALSE(project->looks().contains(created));

    // Looks that differ only in materials share one minimal look.
    one->partStates().at(0)->setMaterial(red);
    three->partStates().at(0)->setMaterial(blue);
    // Minimal looks are brought up to date here, after the material changes above. The third look,
    // "Other", has no material set but also falls into the shared one, so three looks give one
    // minimal look.
    project->handleLooksChange();
    ASSERT_EQ(project->minimalLooks().size(), 1);
    EXPECT_EQ(project->minimalLooks().at(0)->identifier(), 10000);
    EXPECT_EQ(project->getMatchingMinimalLook(three), project->minimalLooks().at(0));
    EXPECT_EQ(project->findLookWithId(5)->name(), QStringLiteral("Other"));
    EXPECT_FALSE(project->findLookWithId(7));
    EXPECT_EQ(project->findLookWithName(QStringLiteral("Look 3")), three);
    // Unlike the minimal look, this match takes materials into account: red on the first part sets
    // this look apart from the blue one.
    EXPECT_EQ(project->getMatchingLook(one), one);
}

TEST_F(ProjectTest, OriginalLookSwatchesAreTheDistinctColours)
{
    const ProjectSP project(new Project());
    addParts(*project, 3);
    const MaterialSP red(new Material());
    red->setColor(Qt::red);
    const MaterialSP green(new Material());
    green->setColor(Qt::green);
    const LookSP original(new Look(project.data()));
    // The swatches are derived from the look that carries this identifier.
    original->setIdentifier(Look::kOriginalLookID);
    original->initFromProject();
    // Red, green, red: the third part repeats a colour, so three parts must yield two swatches.
    original->partStates().at(0)->setEffectiveMaterial(red);
    original->partStates().at(1)->setEffectiveMaterial(green);
    original->partStates().at(2)->setEffectiveMaterial(red);
    project->setLooks({original});
    ASSERT_EQ(project->originalLookSwatches().size(), 2);
    // Swatches are numbered from 1 in order of first appearance, and the number also serves as the
    // name: red is 1, green is 2.
    EXPECT_EQ(project->originalLookSwatches().at(0)->identifier(), 1);
    EXPECT_EQ(project->originalLookSwatches().at(1)->identifier(), 2);
    EXPECT_EQ(project->originalLookSwatches().at(1)->name(), QStringLiteral("2"));
    EXPECT_EQ(project->originalLookSwatches().at(1)->color(), QColor(Qt::green));
}

TEST_F(ProjectTest, PartsByIdentifierUniqueIdAndName)
{
    const ProjectSP project(new Project());
    const PartGroupSP outer(new PartGroup(project.data()));
    outer->setIdentifier(12);
    outer->insertToParent(project->partTree().data(), -1);
    const PartGroupSP inner(new PartGroup(project.data()));
    inner->setIdentifier(13);
    inner->insertToParent(outer.data(), -1);
    // The nesting is root, outer, inner, then the three parts, which have identifiers 1 to 3.
    const QList<PartSP> parts = addParts(*project, 3, inner.data());
    project->setPartGroups({outer, inner});

    // A unique id is the plain number for a part and the number with a leading "g" for a group, so
    // "g12" finds the outer group and "3" the third part.
    EXPECT_EQ(project->findPartForUniqueId(QStringLiteral("g12")), PartSP(outer));
    EXPECT_EQ(project->findPartForUniqueId(QStringLiteral("3")), parts.at(2));
    // Numbers outside 1 to 3, an empty id and a "g" without a number all give null.
    EXPECT_FALSE(project->findPartForUniqueId(QStringLiteral("0")));
    EXPECT_FALSE(project->findPartForUniqueId(QStringLiteral("4")));
    EXPECT_FALSE(project->findPartForUniqueId(QString()));
    EXPECT_FALSE(project->findPartForUniqueId(QStringLiteral("gx")));

    // This lookup takes a zero-based list index, not the identifier: 0 finds the part whose
    // identifier is 1. Valid values here are 0 to 2, so -1 and 3 give null further down.
    EXPECT_EQ(project->findEffectivePartById(0), parts.at(0));
    inner->setCollapsed(true);
    outer->setCollapsed(true);
    EXPECT_EQ(project->findEffectivePartById(1), PartSP(outer)) << "the outermost collapsed group";
    EXPECT_FALSE(project->findEffectivePartById(-1));
    EXPECT_FALSE(project->findEffectivePartById(3));

    // The requested suffix is not kept. "Part 2 (2)" is reduced to "Part 2", which the second part
    // already holds, and the first free suffix is then added, giving "Part 2 (1)".
    project->renamePart(parts.at(0).data(), QStringLiteral("Part 2 (2)"));
    EXPECT_EQ(parts.at(0)->name(), QStringLiteral("Part 2 (1)"));
    project->renamePart(parts.at(1).data(), QStringLiteral("Part 2"));
    EXPECT_EQ(parts.at(1)->name(), QStringLiteral("Part 2")) << "its own name is no clash";
    project->renamePart(parts.at(2).data(), QStringLiteral("Body"));
    EXPECT_EQ(parts.at(2)->name(), QStringLiteral("Body"));
    // A null part must be tolerated; the test passes here simply by returning.
    project->renamePart(nullptr, QStringLiteral("x"));
}

TEST_F(ProjectTest, WhatUsesMaterialsSwatchesAndTextures)
{
    const ProjectSP project(new Project());
    addParts(*project, 2);
    const MaterialSP used(new Material());
    used->setName(QStringLiteral("Paint"));
    const MaterialSP unused(new Material());
    const SwatchSP swatch(new Swatch(QColor(Qt::red)));
    swatch->setOwningResource(nullptr);
    used->setSwatch(swatch.data());
    const TextureSP texture(new Texture());
    // The same texture sits in two slots of one material, so that a duplicate entry would show up
    // in the result below.
    used->decalSetup()->setTexture(texture);
    used->textureSetup()->setTexture(texture);
    project->setMaterials({used, unused});
    const LookSP look = addLook(*project, 1, QStringLiteral("Summer"));
    look->partStates().at(1)->setMaterial(used);
    const LookSP working = project->workingLook();
    working->partStates().at(0)->setMaterial(used);
    working->partStates().at(1)->setMaterial(used);

    EXPECT_TRUE(project->whatUses(unused).isEmpty());
    // Ordinary looks are listed before the working look, and parts in list order within each. The
    // working look appears as "the active Look" instead of under its internal name.
    EXPECT_EQ(project->whatUses(used),
              (QStringList{"Part 'Part 2' in Look 'Summer'", "Part 'Part 1' in the active Look",
                           "Part 'Part 2' in the active Look"}));
    EXPECT_EQ(project->whatUses(SwatchSP(used->swatchPtr())), QStringList{"Paint"});
    EXPECT_EQ(project->whatUses(texture), QStringList{"Paint"}) << "each material once";
    // Marking a texture as deleted is reversible: passing false takes it out of the set again.
    project->setTextureDeleted(texture, true);
    EXPECT_TRUE(project->deletedTextures().contains(texture));
    project->setTextureDeleted(texture, false);
    EXPECT_TRUE(project->deletedTextures().isEmpty());
}

TEST_F(ProjectTest, MetadataKeysOfProjectPartsAndLights)
{
    const ProjectSP project(new Project());
    const QList<PartSP> parts = addParts(*project, 1);
    const PartGroupSP group(new PartGroup(project.data()));
    group->setMetaValue(QStringLiteral("groupKey"), 1);
    project->setPartGroups({group});
    const LightSP light(new Light());
    light->setMetaValue(QStringLiteral("lightKey"), 1);
    project->setLights({light});
    project->setMetaValue(QStringLiteral("projectKey"), 1);
    parts.at(0)->setMetaValue(QStringLiteral("partKey"), 1);
    // "groupKey" is left out on purpose: keys set on part groups are not collected.
    const QSet<QString> all{"projectKey", "partKey", "lightKey"};
    EXPECT_EQ(project->getAllMetaKeysSet(), all);
    // A null part excludes nothing, so every collected key comes back. The lists are compared as
    // sets because their order is not part of the check.
    const QStringList every = project->getAllMetaKeysNotIn(nullptr);
    EXPECT_EQ(QSet<QString>(every.begin(), every.end()), all);
    const QStringList notInPart = project->getAllMetaKeysNotIn(parts.at(0).data());
    EXPECT_EQ(QSet<QString>(notInPart.begin(), notInPart.end()), (QSet<QString>{"projectKey", "lightKey"}));
}

TEST_F(ProjectTest, EffectiveLocksOfLightsAndParts)
{
    const ProjectSP project(new Project());
    const LightSP group(new Light());
    const LightSP inside(new Light());
    const LightSP outside(new Light());
    project->setLights({inside, outside});
    project->setLightGroups({group});
    // The tree has the group node with one light inside it, and the second light beside the group
    // at root level.
    auto *root = new LightTreeNode(QString(), true, LightSP(), {}, nullptr);
    root->insertChild(
        0, new LightTreeNode(QStringLiteral("Group"), true, group, {new LightTreeNode(inside, nullptr)}, nullptr));
    root->insertChild(1, new LightTreeNode(outside, nullptr));
    project->setLightTree(root);
    group->setLocked(true);
    // Effective locks are recomputed by this call. The inner light's own lock is never set; it
    // counts as locked only through its group.
    project->updateEffectiveLights();
    EXPECT_TRUE(inside->isLockedEffective());
    EXPECT_FALSE(outside->isLockedEffective());
    project->setLightTree(nullptr);
    // The group is still locked, but with the tree gone nothing links it to the light, so the
    // recomputed state is unlocked.
    project->updateEffectiveLights();
    EXPECT_FALSE(inside->isLockedEffective()) << "without a tree each light is its own";

    const QList<PartSP> parts = addParts(*project, 2);
    const LookSP look = addLook(*project, 1, QStringLiteral("A"));
    look->partStates().at(0)->setMute(true);
    parts.at(1)->setLocked(true);
    // Mute and solo are set in different looks, to show that each affects the part states of its
    // own look.
    project->workingLook()->partStates().at(1)->setSolo(true);
    project->updateEffectiveParts();
    EXPECT_TRUE(parts.at(1)->isLockedEffective());
    EXPECT_FALSE(look->partStates().at(0)->isEnabled());
    // The first part is not muted in the working look; it is disabled because the second part is
    // soloed there.
    EXPECT_FALSE(project->workingLook()->partStates().at(0)->isEnabled());
}

// A copy is independent: its own objects, trees bound to them, its own file.
TEST_F(ProjectTest, CopiesAreIndependentAndImportCopiesShare)
{
    const ProjectSP source(new Project());
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("source.slx"));
    {
        // The container has to exist before the project can open it, and it is closed first so
        // that the project opens a file no one else holds.
        SolumtintFile container(path.toStdString());
        std::string created;
        ASSERT_TRUE(container.create(created)) << created;
        container.close();
    }
    QString error;
    ASSERT_TRUE(source->open(path, error, false)) << error.toStdString();
    const QList<PartSP> parts = addParts(*source, 2);
    const MaterialSP material(new Material());
    material->setColor(Qt::blue);
    source->setMaterials({material});
    auto *materialTree = new MaterialTreeNode(QString(), true, AssetSP(), {}, nullptr);
    materialTree->insertChild(0, new MaterialTreeNode(material, nullptr));
    source->setMaterialTree(materialTree);
    const LookSP look = addLook(*source, 1, QStringLiteral("Summer"));
    look->partStates().at(0)->setMaterial(material);

    // Declared outside the block so that the path can still be checked after the copy has been
    // destroyed.
    QString copyPath;
    {
        // The shared pointer takes over the clone, so the end of this block destroys it along with
        // its private file.
        const ProjectSP copy(source->clone(nullptr));
        copyPath = copy->projectFilePath();
        EXPECT_FALSE(copyPath.isEmpty());
        EXPECT_NE(copyPath, path);
        EXPECT_TRUE(QFile::exists(copyPath));
        ASSERT_EQ(copy->parts().size(), 2);
        EXPECT_NE(copy->parts().at(0), parts.at(0));
        EXPECT_NE(copy->materials().at(0), material);
        // The cloned tree must point to the cloned material. A node still bound to the source's
        // material would tie the two projects together.
        EXPECT_EQ(copy->materialTree()->children().at(0)->item(), copy->materials().at(0));
        const LookSP copiedLook = copy->looks().at(0);
        EXPECT_EQ(copiedLook->partStates().at(0)->material(), copy->materials().at(0));
        // Muting a part in the copy must not reach the source's look.
        copiedLook->partStates().at(0)->setMute(true);
        EXPECT_FALSE(look->partStates().at(0)->isMute());
    }
    EXPECT_FALSE(QFile::exists(copyPath)) << "the copy's private file goes with it";

    // In contrast to clone, this copy has no parts and holds the very same material objects, so
    // recolouring one through the copy changes the source's blue material to green.
    const ProjectSP import(source->copyForImport());
    EXPECT_TRUE(import->parts().isEmpty());
    EXPECT_EQ(import->materials().at(0), material);
    EXPECT_EQ(import->textures().size(), 1) << "its own null texture only";
    import->materials().at(0)->setColor(Qt::green);
    EXPECT_EQ(material->color(), QColor(Qt::green));
}

// The auto-save copy: a container beside the project file holding exactly
// the two documents, replacing an older copy of that name.
TEST_F(ProjectTest, AutoSaveCopyHoldsTheTwoDocuments)
{
    const ProjectSP project(new Project());
    EXPECT_FALSE(project->saveToTmpFile()) << "no file, no copy";
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("auto.slx"));
    {
        SolumtintFile container(path.toStdString());
        std::string created;
        ASSERT_TRUE(container.create(created)) << created;
        container.close();
    }
    QString error;
    ASSERT_TRUE(project->open(path, error, false)) << error.toStdString();
    addParts(*project, 2);
    const QString temporary = path + QStringLiteral("~tmp");
    {
        // The older file is plain text and no container, so saving succeeds only if it replaces
        // the file instead of opening and updating it.
        QFile stale(temporary);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("an older copy");
    }
    ASSERT_TRUE(project->saveToTmpFile());
    SolumtintFile copy(temporary.toStdString());
    std::string opened;
    ASSERT_TRUE(copy.open(opened, true)) << opened;
    std::vector<std::string> files;
    ASSERT_TRUE(copy.listFiles(opened, files));
    // Sorted because the order of the listing is not part of the check. Comparing the whole list
    // also catches any additional file in the container.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Assets.xml", "Project.xml"}));
    QByteArray projectXml;
    QByteArray assetsXml;
    ASSERT_TRUE(copy.readWholeFile(opened, "Project.xml", projectXml));
    ASSERT_TRUE(copy.readWholeFile(opened, "Assets.xml", assetsXml));
    EXPECT_TRUE(projectXml.contains("<project") && assetsXml.contains("<project"));
    // Joining both documents leaves open which of them holds the parts.
    EXPECT_TRUE((projectXml + assetsXml).contains("Part 2")) << "the parts are written";
    // Closed before the removal, since some platforms refuse to delete a file that is still open.
    copy.close();
    EXPECT_TRUE(project->removeTmpFile());
    EXPECT_FALSE(QFile::exists(temporary));
    // The first call removed the file, so a second one finds nothing and returns false.
    EXPECT_FALSE(project->removeTmpFile());
}

// A copy that cannot be written whole leaves the older copy as it was and is
// no success. The lowered file size limit stays in a child process.
TEST_F(ProjectTest, AutoSaveCopyThatDoesNotFitKeepsTheOlderCopy)
{
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("full.slx"));
    {
        SolumtintFile container(path.toStdString());
        std::string created;
        ASSERT_TRUE(container.create(created)) << created;
    }
    const QString temporary = path + QStringLiteral("~tmp");
    {
        QFile stale(temporary);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("an older copy");
    }
    // The statement runs in a child process whose exit code tells the outcome: 3 if the project
    // does not open, 4 if the limit cannot be set, 1 for a wrong result and 0 for the expected
    // one. The 400 parts make the copy outgrow the limit: at 16384 bytes, about 41 bytes per part
    // are enough. The limit object lives only around the save, before the older copy is read back.
    // The ".new" check makes sure that no partial file stays behind, and the text printed to
    // stderr must match the pattern as well.
    EXPECT_EXIT(
        {
            const ProjectSP project(new Project());
            QString error;
            if (!project->open(path, error, false))
                std::_Exit(3);
            addParts(*project, 400);
            bool saved;
            {
                TestSupport::FileSizeLimit limit(16384);
                if (!limit.isValid())
                    std::_Exit(4);
                saved = project->saveToTmpFile();
            }
            QFile copy(temporary);
            const QByteArray kept = copy.open(QIODevice::ReadOnly) ? copy.readAll() : QByteArray();
            const bool leftover = QFile::exists(temporary + QStringLiteral(".new"));
            std::fprintf(stderr, "saved %d, kept '%s', leftover %d\n", int(saved), kept.constData(), int(leftover));
            std::_Exit(!saved && kept == "an older copy" && !leftover ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "saved 0, kept 'an older copy', leftover 0");
}
