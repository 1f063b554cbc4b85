/*
 * Exercises project reading through real container files in a temporary directory, where the
 * documents pass through disk instead of staying in memory. Each test starts from an empty
 * container made in SetUp, writes Project.xml and Assets.xml into it where it needs them, and
 * opens it again for the reader. XMLProjectReader does its work in its constructor, so a test
 * checks error() straight after building one and only then looks at the project. The last test
 * reads into a project that already has objects, which turns reading into a merge with matching
 * and renumbering.
 */
#include "ProjectXmlFixture.h"

#include "io/slx/ProjectFile.h"
#include "io/slx/SolumtintFile.h"
#include "io/slx/SqlProjectFile.h"
#include "io/slx/XMLProjectReader.h"

#include "base/Settings.h"

#include "LibraryTestEnvironment.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>

using namespace ProjectXmlTest;

namespace {

// gtest builds a new fixture object for each test, so no test sees a container changed by another.
// Members are destroyed after TearDown, so the directory still exists while the settings singleton
// is being torn down.
class XMLProjectFileTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    void SetUp() override
    {
        // The settings are redirected before the singleton is created, so that it starts out on
        // the test's own directory.
        LibraryTest::useIsolatedSettings(m_dir, QStringLiteral("XMLProjectFileTest"));
        Settings::CreateSingleton();
        readBuiltInEffects();
        m_path = m_dir.filePath(QStringLiteral("bottle.slx"));
        SolumtintFile container(m_path.toStdString());
        std::string error;
        // A fatal failure here makes gtest skip the test body, so the tests may take an existing
        // container at m_path for granted. TearDown still runs.
        ASSERT_TRUE(container.create(error)) << error;
    }
    void TearDown() override { Settings::DestroySingleton(); }

    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

TEST_F(XMLProjectFileTest, SavedIntoAContainerAndReopened)
{
    RichProject fixture;
    QString error;
    ASSERT_TRUE(fixture.project->open(m_path, error, false)) << error.toStdString();
    // Both documents are kept in memory as well as written to the container, because they are the
    // reference the reopened project is compared with.
    const QByteArray projectDocument = writeProjectXml(*fixture.project);
    const QByteArray assetsDocument = writeAssetsXml(*fixture.project);
    ASSERT_TRUE(fixture.project->projectFile()->writeFile(QStringLiteral("Project.xml"), projectDocument));
    ASSERT_TRUE(fixture.project->projectFile()->writeFile(QStringLiteral("Assets.xml"), assetsDocument));
    // The project lets go of its file before the same path is opened a second time below.
    fixture.project->setProjectFile(nullptr);

    ProjectSP reopened(new Project());
    ASSERT_TRUE(reopened->open(m_path, error, true)) << error.toStdString();
    XMLProjectReader reader(reopened);
    ASSERT_EQ(reader.error(), QXmlStreamReader::NoError) << reader.errorString().toStdString();
    EXPECT_EQ(reopened->parts().size(), 3);
    EXPECT_EQ(reopened->looks().size(), 2);
    EXPECT_EQ(writeAssetsXml(*reopened).toStdString(), assetsDocument.toStdString());
    // Two things do not come back from a file: a material's link to its swatch and the filter's
    // number. The expected text is therefore the first document without swatchID="4" and with
    // filter id 1 turned into 0.
    QByteArray expected = projectDocument;
    expected.replace(" swatchID=\"4\"", "").replace("<filter id=\"1\"", "<filter id=\"0\"");
    EXPECT_EQ(writeProjectXml(*reopened).toStdString(), expected.toStdString());
}

TEST_F(XMLProjectFileTest, FileErrors)
{
    // Setting the path attaches a file without opening it, which the reader reports as its own
    // error instead of trying to read.
    ProjectSP closed(new Project());
    ASSERT_TRUE(closed->setProjectFileFromPath(m_path));
    XMLProjectReader notOpen(closed);
    EXPECT_EQ(notOpen.errorString(), QStringLiteral("Attempting to read project data before file is open."));

    // A container without the documents reads as an empty document.
    ProjectSP empty(new Project());
    QString error;
    ASSERT_TRUE(empty->open(m_path, error, true)) << error.toStdString();
    XMLProjectReader nothing(empty);
    EXPECT_EQ(nothing.error(), QXmlStreamReader::PrematureEndOfDocumentError);
}

TEST_F(XMLProjectFileTest, ImportMatchesEqualObjectsAndRenumbersTheRest)
{
    // The current project: texture 5 "wood.png", material 2 "Blue", swatch 4.
    ProjectSP current(new Project());
    TextureSP wood(new Texture());
    wood->setIdentifier(5);
    wood->setName(QStringLiteral("wood"));
    wood->setFilename(QStringLiteral("wood.png"));
    MaterialSP blue(new Material());
    blue->setIdentifier(2);
    blue->setName(QStringLiteral("Blue"));
    SwatchSP navy(new Swatch(rgbF(0.1, 0.2, 0.3)));
    navy->setIdentifier(4);
    navy->setName(QStringLiteral("Navy"));
    current->setTextures({wood});
    current->setMaterials({blue});
    current->setSwatches({navy});

    // The numbers collide on purpose: texture 5, swatch 4 and material 2 exist in both projects
    // but mean different things, while "wood.png" and "Blue" exist in both under different
    // numbers.
    const QByteArray assets = "<?xml version=\"1.0\"?>\n<solum><project name=\"Other\" width=\"10\" height=\"10\">"
                              "<parts><part id=\"1\" name=\"Cap\"/></parts></project></solum>\n";
    const QByteArray project = "<?xml version=\"1.0\"?>\n<solum><project path=\"\">\n"
                               "<textures><texture id=\"5\" name=\"stone\" filename=\"stone.png\"/>"
                               "<texture id=\"7\" name=\"w\" filename=\"wood.png\"/></textures>\n"
                               "<swatches><swatch id=\"4\" name=\"Same\" r=\"0.1\" g=\"0.2\" b=\"0.3\"/>"
                               "<swatch id=\"9\" name=\"Navy\" r=\"1\" g=\"1\" b=\"0\"/></swatches>\n"
                               "<materials><material id=\"2\" name=\"Green\" textureID=\"7\" swatchID=\"4\"/>"
                               "<material id=\"1\" name=\"Blue\" textureID=\"5\"/></materials>\n"
                               "<rules><part partID=\"1\"><materialChoice materialID=\"1\"/><materialChoice "
                               "materialID=\"2\"/></part></rules>\n"
                               "</project></solum>\n";
    {
        // The inner scope destroys the writable file object before the container is opened
        // read-only below.
        SqlProjectFile file(m_path);
        ASSERT_TRUE(file.open(nullptr, false));
        ASSERT_TRUE(file.writeFile(QStringLiteral("Assets.xml"), assets));
        ASSERT_TRUE(file.writeFile(QStringLiteral("Project.xml"), project));
    }
    SqlProjectFile file(m_path);
    ASSERT_TRUE(file.open(nullptr, true));
    // Given a project and a separate file, the reader adds the file's contents to that project and
    // keeps the objects already there.
    XMLProjectReader reader(current, file);
    ASSERT_EQ(reader.error(), QXmlStreamReader::NoError) << reader.errorString().toStdString();

    // "stone" takes the next free number; the second "wood.png" is the existing texture.
    ASSERT_EQ(current->textures().size(), 2);
    EXPECT_EQ(current->textures()[1]->name(), QStringLiteral("stone"));
    // Number 5 belongs to "wood", so "stone" moves to 6.
    EXPECT_EQ(current->textures()[1]->identifier(), 6);
    // A swatch of an existing colour is dropped; a new one gets a unique name.
    ASSERT_EQ(current->swatches().size(), 2);
    // Number 9 was free and is kept; only the name clashed with the existing "Navy".
    EXPECT_EQ(current->swatches()[1]->identifier(), 9);
    EXPECT_NE(current->swatches()[1]->name(), QStringLiteral("Navy"));
    // "Green" is renumbered above the existing 2; "Blue" is the existing material.
    ASSERT_EQ(current->materials().size(), 2);
    const MaterialSP green = current->materials()[1];
    EXPECT_EQ(green->name(), QStringLiteral("Green"));
    EXPECT_EQ(green->identifier(), 3);
    // References follow the matching and not the raw numbers: textureID 7 was the file's
    // "wood.png" and so leads to the existing texture 5.
    EXPECT_EQ(green->textureSetup()->texture(), wood);
    EXPECT_EQ(green->color(), navy->color());
    const PartSP cap = current->parts().value(0);
    ASSERT_TRUE(cap);
    ASSERT_EQ(cap->materials().size(), 2);
    // The rule lists materials 1 and 2 by the file's numbers. After the merge 1 is the existing
    // "Blue" and 2 is the renumbered "Green", still in the rule's order.
    EXPECT_EQ(cap->materials()[0], blue);
    EXPECT_EQ(cap->materials()[1], green);
}
