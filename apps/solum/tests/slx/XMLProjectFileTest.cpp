#include "ProjectXmlFixture.h"

#include "io/slx/ProjectFile.h"
#include "io/slx/SolumtintFile.h"
#include "io/slx/XMLProjectReader.h"

#include "base/Settings.h"

#include "LibraryTestEnvironment.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>

using namespace ProjectXmlTest;

namespace {

class XMLProjectFileTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    void SetUp() override
    {
        LibraryTest::useIsolatedSettings(m_dir, QStringLiteral("XMLProjectFileTest"));
        Settings::CreateSingleton();
        readBuiltInEffects();
        m_path = m_dir.filePath(QStringLiteral("bottle.slx"));
        SolumtintFile container(m_path.toStdString());
        std::string error;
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
    const QByteArray projectDocument = writeProjectXml(*fixture.project);
    const QByteArray assetsDocument = writeAssetsXml(*fixture.project);
    ASSERT_TRUE(fixture.project->projectFile()->writeFile(QStringLiteral("Project.xml"), projectDocument));
    ASSERT_TRUE(fixture.project->projectFile()->writeFile(QStringLiteral("Assets.xml"), assetsDocument));
    fixture.project->setProjectFile(nullptr);

    ProjectSP reopened(new Project());
    ASSERT_TRUE(reopened->open(m_path, error, true)) << error.toStdString();
    XMLProjectReader reader(reopened);
    ASSERT_EQ(reader.error(), QXmlStreamReader::NoError) << reader.errorString().toStdString();
    EXPECT_EQ(reopened->parts().size(), 3);
    EXPECT_EQ(reopened->looks().size(), 2);
    EXPECT_EQ(writeAssetsXml(*reopened).toStdString(), assetsDocument.toStdString());
    QByteArray expected = projectDocument;
    expected.replace(" swatchID=\"4\"", "").replace("<filter id=\"1\"", "<filter id=\"0\"");
    EXPECT_EQ(writeProjectXml(*reopened).toStdString(), expected.toStdString());
}

TEST_F(XMLProjectFileTest, FileErrors)
{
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
