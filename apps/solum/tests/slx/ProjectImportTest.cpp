#include "ProjectXmlFixture.h"

#include "base/IProgressListener.h"
#include "base/Settings.h"
#include "io/slx/ProjectFile.h"
#include "io/slx/SolumtintFile.h"
#include "io/slx/SqlProjectFile.h"
#include "model/slx/ProjectImport.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"

#include "ContainerTestSupport.h"
#include "LibraryTestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using namespace ProjectXmlTest;

namespace {

// Part trees built from a compact text: "a" a part, "G1[...]" group 1, "g1[...]" collapsed group 1.
struct Tree
{
    explicit Tree(const QString &text)
        : project(new Project())
    {
        int at = 0;
        parse(text, at, project->partTree().data());
    }
    void parse(const QString &text, int &at, Object *parent)
    {
        while (at < text.size() && text.at(at) != QLatin1Char(']')) {
            const QChar c = text.at(at);
            if (c == QLatin1Char('G') || c == QLatin1Char('g')) {
                const int open = text.indexOf(QLatin1Char('['), at);
                PartGroupSP group(new PartGroup(project.data()));
                group->setIdentifier(text.mid(at + 1, open - at - 1).toInt());
                group->setCollapsed(c == QLatin1Char('g'));
                group->insertToParent(parent, -1);
                at = open + 1;
                parse(text, at, group.data());
                ++at;
            } else {
                PartSP part(new Part(project.data()));
                part->setStringIdentifier(QString(c));
                part->insertToParent(parent, -1);
                ++at;
            }
        }
    }
    ProjectSP project;
};

TEST(PartTreeTest, MatchingIgnoresOrderButNotGroupingOrCollapsedFlags)
{
    const struct
    {
        const char *first;
        const char *second;
        bool plain;
        bool collapsed;
    } cases[] = {
        {"G1[ab]c", "cG1[ba]", true, true},
        {"G1[ab]c", "G1[a]bc", false, false},
        {"G1[ab]c", "g1[ab]c", true, false},
        {"G1[ab]c", "G1[ab]d", false, false},
        {"", "", true, true},
        // The first group 1 of the second tree differs: no further candidate is tried.
        {"G1[a]", "G1[b]", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        const Tree first(QString::fromLatin1(c.first));
        const Tree second(QString::fromLatin1(c.second));
        EXPECT_EQ(partTreesMatch(first.project->partTree().data(), second.project->partTree().data()), c.plain);
        EXPECT_EQ(
            partTreesMatch(first.project->partTree().data(), second.project->partTree().data(), sameCollapsedState),
            c.collapsed);
    }
    EXPECT_TRUE(partTreesMatch(nullptr, nullptr));
    EXPECT_FALSE(partTreesMatch(Tree("a").project->partTree().data(), nullptr));
}

TEST(PartTreeTest, FoldingGroupStates)
{
    // Light group: muted, intensity 0.5, colour (1, 0.5, 1) over a light at 0.8, (0.5, 0.5, 0.5).
    ProjectSP project(new Project());
    LightSP group(new Light());
    group->setIdentifier(30);
    LightSP light(new Light());
    light->setIdentifier(31);
    project->setLights({light});
    project->setLightGroups({group});
    project->setLightTree(new LightTreeNode(
        QStringLiteral("root"), true, LightSP(),
        {new LightTreeNode(QStringLiteral("G"), true, group, {new LightTreeNode(light, nullptr)}, nullptr)}, nullptr));

    // Part groups: collapsed G1 holding a and expanded G2 holding b, G2 inside G1's sibling.
    PartGroupSP collapsed(new PartGroup(project.data()));
    collapsed->setIdentifier(1);
    collapsed->setCollapsed(true);
    PartGroupSP inner(new PartGroup(project.data()));
    inner->setIdentifier(3);
    PartGroupSP expanded(new PartGroup(project.data()));
    expanded->setIdentifier(2);
    QList<PartSP> parts;
    for (int i = 0; i < 3; ++i) {
        parts.append(PartSP(new Part(project.data())));
        parts[i]->setIdentifier(i + 1);
    }
    collapsed->insertToParent(project->partTree().data(), -1);
    expanded->insertToParent(project->partTree().data(), -1);
    inner->insertToParent(collapsed.data(), -1);
    parts[0]->insertToParent(collapsed.data(), -1);
    parts[1]->insertToParent(inner.data(), -1);
    parts[2]->insertToParent(expanded.data(), -1);
    project->setParts(parts);
    project->setPartGroups({collapsed, inner, expanded});

    LookSP look(new Look(project.data()));
    look->initFromProject();
    project->setLooks({look});
    const LightStateSP groupState = look->stateForLight(group.data());
    groupState->setMute(true);
    groupState->setIntensity(0.5f);
    groupState->setColor(QColor::fromRgbF(1, 0.5, 1, 1));
    const LightStateSP lightState = look->stateForLight(light.data());
    lightState->setIntensity(0.8f);
    lightState->setColor(QColor::fromRgbF(0.5, 0.5, 0.5, 1));
    MaterialSP red(new Material());
    MaterialSP blue(new Material());
    look->stateForPart(collapsed.data())->setMaterial(red);
    look->stateForPart(collapsed.data())->setEffectiveMaterial(red);
    look->stateForPart(expanded.data())->setMaterial(blue);
    look->stateForPart(expanded.data())->setSolo(true);

    flattenLightGroups(project.data());
    EXPECT_TRUE(lightState->isMute());
    EXPECT_FLOAT_EQ(lightState->intensity(), 0.4f);
    EXPECT_NEAR(lightState->color().redF(), 0.5, 1e-3);
    EXPECT_NEAR(lightState->color().greenF(), 0.25, 1e-3);
    EXPECT_NEAR(lightState->color().blueF(), 0.5, 1e-3);
    EXPECT_EQ(project->lightTree(), nullptr);
    EXPECT_TRUE(project->lightGroups().isEmpty());
    EXPECT_TRUE(look->lightGroupStates().isEmpty());

    flattenPartGroups(project.data());
    // The collapsed group's material reaches every depth; the expanded one passes on solo only.
    EXPECT_EQ(look->stateForPart(parts[0].data())->material(), red);
    EXPECT_EQ(look->stateForPart(parts[1].data())->material(), red);
    EXPECT_EQ(look->stateForPart(parts[1].data())->effectiveMaterial(), red);
    EXPECT_EQ(look->stateForPart(parts[2].data())->material(), MaterialSP());
    EXPECT_TRUE(look->stateForPart(parts[2].data())->isSolo());
    EXPECT_TRUE(project->partGroups().isEmpty());
    EXPECT_TRUE(look->partGroupStates().isEmpty());
    for (const PartSP &part : parts)
        EXPECT_EQ(part->parentObject().data(), project->partTree().data());
}

class CancellingListener : public IProgressListener
{
public:
    explicit CancellingListener(int allowed)
        : m_allowed(allowed)
    {
    }
    bool isCancelled() override { return m_steps > m_allowed; }
    void setMaximum(int maximum) override { this->maximum = maximum; }
    void setModal(bool) override { }
    void setCancellable(bool) override { }
    void setProgress(int, int) override { }
    void advance(int) override { ++m_steps; }
    int maximum = 0;

private:
    int m_allowed;
    int m_steps = 0;
};

class LookFileTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    void SetUp() override
    {
        LibraryTest::useIsolatedSettings(m_dir, QStringLiteral("LookFileTest"));
        Settings::CreateSingleton();
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        m_scope = std::make_unique<OpenGL::ScopedGLContext>();
        readBuiltInEffects();
        m_path = path("bottle.slx");
        SolumtintFile container(m_path.toStdString());
        std::string error;
        ASSERT_TRUE(container.create(error)) << error;
        container.close();
        QString opened;
        ASSERT_TRUE(m_fixture.project->open(m_path, opened, false)) << opened.toStdString();
        for (const TextureSP &texture : m_fixture.textures) {
            QImage image(4, 4, QImage::Format_RGBA8888);
            image.fill(Qt::red);
            texture->setTexture(OpenGL::Texture(texture->name(), image, true));
            texture->setSaved(false);
        }
    }
    void TearDown() override
    {
        m_scope.reset();
        Settings::DestroySingleton();
    }
    QString path(const char *name) const { return QDir(m_dir.path()).filePath(QString::fromLatin1(name)); }
    static QByteArray readAll(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<OpenGL::ScopedGLContext> m_scope;
    RichProject m_fixture;
    QString m_path;
};

} // namespace

TEST_F(LookFileTest, ExportedLooksImportBackBoundToTheCurrentProject)
{
    Project &project = *m_fixture.project;
    const QString lookFile = path("looks.lks");
    ASSERT_TRUE(project.exportLooks(lookFile, Looks, nullptr, {}));
    EXPECT_FALSE(QFile::exists(lookFile + QStringLiteral("~tmp")));
    {
        SolumtintFile plain(lookFile.toStdString());
        std::string error;
        EXPECT_FALSE(plain.open(error, true)) << "a look file is a look container";
        SqlProjectFile file(lookFile);
        ASSERT_TRUE(file.open(nullptr, true));
        EXPECT_FALSE(file.readFile(QStringLiteral("Project.xml")).isEmpty());
        EXPECT_FALSE(file.readFile(QStringLiteral("Assets.xml")).isEmpty());
        // Both textures are used by the looks' materials; identifier 0 never is written.
        EXPECT_FALSE(file.readFile(QStringLiteral("Textures/5")).isEmpty());
        EXPECT_FALSE(file.readFile(QStringLiteral("Textures/6")).isEmpty());
        EXPECT_TRUE(file.readFile(QStringLiteral("Textures/0")).isEmpty());
    }

    QString error;
    const ProjectSP imported = project.importProject(lookFile, error);
    ASSERT_TRUE(imported) << error.toStdString();
    ASSERT_EQ(imported->looks().size(), 2);
    const LookSP look = imported->looks().at(0);
    EXPECT_EQ(look->name(), QStringLiteral("Original"));
    ASSERT_EQ(look->partStates().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(look->partStates().at(i)->part(), m_fixture.parts.at(i));
    EXPECT_EQ(look->partStates().at(0)->material(), m_fixture.materials.at(0)) << "the current project's material";
    ASSERT_EQ(look->lightStates().size(), 2);
    EXPECT_EQ(look->lightStates().at(0)->light(), m_fixture.lights.at(0));
    EXPECT_FLOAT_EQ(look->lightStates().at(0)->intensity(), 0.75f);
    EXPECT_EQ(look->lightGroupStates().value(0) ? look->lightGroupStates().at(0)->light() : LightSP(),
              m_fixture.lightGroup);
}

// Each look comes back wearing its own filter, among the filters the import
// adds after the current project's.
TEST_F(LookFileTest, ImportedLooksKeepTheirOwnFilters)
{
    Project &project = *m_fixture.project;
    FilterSP dusk(new Filter());
    dusk->setName(QStringLiteral("Dusk"));
    project.setFilters({m_fixture.filter, dusk});
    m_fixture.looks[1]->setFilter(dusk);
    const QString lookFile = path("looks.lks");
    ASSERT_TRUE(project.exportLooks(lookFile, Looks, nullptr, {}));

    QString error;
    const ProjectSP imported = project.importProject(lookFile, error);
    ASSERT_TRUE(imported) << error.toStdString();
    ASSERT_EQ(imported->looks().size(), 2);
    ASSERT_EQ(imported->filters().size(), 4);
    EXPECT_EQ(imported->looks().at(0)->filter(), imported->filters().at(2));
    EXPECT_EQ(imported->looks().at(1)->filter(), imported->filters().at(3));
    EXPECT_EQ(imported->looks().at(1)->filter()->name(), QStringLiteral("Dusk"));
}

TEST_F(LookFileTest, AFailedOrCancelledExportKeepsTheOldFile)
{
    Project &project = *m_fixture.project;
    const QString lookFile = path("looks.lks");
    {
        QFile old(lookFile);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
    }
    EXPECT_FALSE(project.exportLooks(QString(), Looks, nullptr, {}));

    // Cancelled in the texture phase: no temporary file, the old file intact.
    CancellingListener cancelling(4);
    EXPECT_FALSE(project.exportLooks(lookFile, ShowdeckLooks, &cancelling, {}));
    EXPECT_GT(cancelling.maximum, 5);
    EXPECT_EQ(readAll(lookFile), QByteArray("previous"));
    EXPECT_FALSE(QFile::exists(lookFile + QStringLiteral("~tmp")));

    // Two distinct textures of one identifier: the second addition fails.
    m_fixture.textures[1]->setIdentifier(5);
    EXPECT_FALSE(project.exportLooks(lookFile, Looks, nullptr, {}));
    EXPECT_EQ(readAll(lookFile), QByteArray("previous"));
}

TEST_F(LookFileTest, CanvasLooksCarryExactlyTheirMaterialsAndNumberNewTextures)
{
    Project &project = *m_fixture.project;
    const TextureSP fresh(new Texture());
    fresh->setName(QStringLiteral("varnish"));
    QImage image(4, 4, QImage::Format_RGBA8888);
    image.fill(Qt::blue);
    fresh->setTexture(OpenGL::Texture(fresh->name(), image, true));
    fresh->setSaved(false);
    fresh->setIdentifier(0);
    const MaterialSP varnish(new Material());
    varnish->setName(QStringLiteral("Varnish"));
    varnish->textureSetup()->setTexture(fresh);
    QSignalSpy renumbered(fresh.data(), &Object::identifierChanged);

    const QString lookFile = path("canvas.lks");
    ASSERT_TRUE(project.exportLooksFromSlx(lookFile, Looks, nullptr, project.looks(), {varnish}, nullptr));
    // The looks' textures 5 and 6 come first: 0, 5 and 6 are three numbers,
    // and 3 is free.
    EXPECT_EQ(fresh->identifier(), 3);
    EXPECT_EQ(renumbered.count(), 1);
    SqlProjectFile file(lookFile);
    ASSERT_TRUE(file.open(nullptr, true));
    for (const char *entry : {"Textures/3", "Textures/5", "Textures/6", "Assets.xml"})
        EXPECT_FALSE(file.readFile(QString::fromLatin1(entry)).isEmpty()) << entry;
    const QByteArray document = file.readFile(QStringLiteral("Project.xml"));
    EXPECT_TRUE(document.contains("Varnish"));
    EXPECT_FALSE(document.contains(m_fixture.materials.at(0)->name().toUtf8())) << "only the given materials";

    // Numbered once, it keeps its number.
    ASSERT_TRUE(project.exportLooksFromSlx(lookFile, Looks, nullptr, project.looks(), {varnish}, nullptr));
    EXPECT_EQ(fresh->identifier(), 3);
    EXPECT_FALSE(project.exportLooksFromSlx(QString(), Looks, nullptr, project.looks(), {varnish}, nullptr));
}

TEST_F(LookFileTest, ImportErrors)
{
    Project &project = *m_fixture.project;
    QString error;
    EXPECT_FALSE(project.importProject(QString(), error));
    EXPECT_EQ(error, QStringLiteral("Cannot import, invalid file name!"));
    {
        QFile notAProject(path("not.lks"));
        ASSERT_TRUE(notAProject.open(QIODevice::WriteOnly));
        notAProject.write(QByteArray(200, 'x'));
    }
    error.clear();
    EXPECT_FALSE(project.importProject(path("not.lks"), error));
    EXPECT_FALSE(error.isEmpty());

    const QString lookFile = path("looks.lks");
    ASSERT_TRUE(project.exportLooks(lookFile, Looks, nullptr, {}));
    // A part the file's looks refer to is gone from the current project.
    RichProject other;
    other.parts[2]->setStringIdentifier(QStringLiteral("renamed"));
    // The trees differ now, so the file's groups are folded away; a collapsed
    // current group would stop the import before the parts are looked at.
    other.groupA->setCollapsed(false);
    error.clear();
    EXPECT_FALSE(other.project->importProject(lookFile, error));
    EXPECT_EQ(error.toStdString(), "This look file does not match the active project. Some parts are missing.");

    // The current project has group A collapsed, the file has it expanded.
    m_fixture.groupA->setCollapsed(false);
    ASSERT_TRUE(project.exportLooks(lookFile, Looks, nullptr, {}));
    m_fixture.groupA->setCollapsed(true);
    error.clear();
    EXPECT_FALSE(project.importProject(lookFile, error));
    EXPECT_EQ(error, QStringLiteral("This look file does not match the active project.\n'Group A' part group is "
                                    "collapsed in current project, but not in the imported project.\nMaterials "
                                    "assigned to subparts of a collapsed group cannot be imported properly. You may "
                                    "expand this group and retry the import."));
}

TEST_F(LookFileTest, VersionsAndUpgrade)
{
    Project &project = *m_fixture.project;
    EXPECT_FALSE(project.isLegacyVersion());
    EXPECT_FALSE(project.isFutureVersion());
    project.setProjectFile(nullptr);
    ContainerTest::patch(m_path, 8, ContainerTest::bigEndian(3));
    ProjectSP old(new Project());
    ASSERT_TRUE(old->setProjectFileFromPath(m_path));
    EXPECT_TRUE(old->isLegacyVersion());
    std::string error;
    ASSERT_TRUE(old->upgradeFile(error, m_path.toStdString())) << error;
    QString opened;
    ASSERT_TRUE(old->open(m_path, opened, true)) << opened.toStdString();
    EXPECT_FALSE(old->isLegacyVersion());
    EXPECT_FALSE(old->upgradeFile(error, m_path.toStdString())) << "read-only";
    EXPECT_EQ(error, "Can't write the file " + m_path.toStdString() + "\nCheck the permissions on the folder.");
    ContainerTest::patch(m_path, 8, ContainerTest::bigEndian(6));
    ProjectSP future(new Project());
    ASSERT_TRUE(future->setProjectFileFromPath(m_path));
    EXPECT_TRUE(future->isFutureVersion());
}
