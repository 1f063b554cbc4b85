/*
 * Checks how Operations::openProject turns a resource handle into a project and a repository
 * handle, and how getOwningProject searches upwards from a resource. Projects already in a
 * repository are opened in place, while loose files on disk first pass through the temporary
 * repository and then get a repository wrapped around their folder. The loose-file tests write
 * real files into a temporary directory, and that must happen before the file is opened as a
 * resource.
 */
#include "CanvasTestSupport.h"

#include "model/brookhold/TemporaryRepository.h"
#include "model/canvas/oboperations.h"

#include <QDir>
#include <QFile>

using namespace CanvasTest;

namespace {

class ProjectOperationsTest : public CanvasFixture
{
protected:
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        // QFile::open does not create missing folders, so the path is made first. A failure here
        // shows up when the open fails.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // write returns the number of bytes accepted, or -1, so a short write also counts as
        // failure.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // Returned by reference from the Manager singleton, so tests must compare child counts before
    // and after instead of expecting fixed totals.
    TemporaryRepository &temp() { return Manager::Instance().temporaryRepository(); }

    // Each test gets its own directory, deleted with its contents when the fixture is destroyed.
    QTemporaryDir m_files;
};

TEST_F(ProjectOperationsTest, AHandleWithoutResourceIsAnError)
{
    ResourceHandle repositoryHandle;
    QString error;
    // The handle carries only a path that names no resource; the error repeats that path.
    EXPECT_FALSE(
        Operations::openProject(ResourceHandle(QStringLiteral("/Repo/Proj/Missing.hulm")), repositoryHandle, error));
    EXPECT_EQ(error, QStringLiteral("Invalid handle:\n    /Repo/Proj/Missing.hulm"));
}

TEST_F(ProjectOperationsTest, AProjectInARepositoryComesWithItsFolder)
{
    ResourceHandle repositoryHandle;
    QString error;
    const ProjectSP opened = Operations::openProject(ResourceHandle(projectResource), repositoryHandle, error);
    EXPECT_EQ(opened, project);
    // The second handle reports the folder that holds the project, not the project resource
    // itself.
    EXPECT_EQ(repositoryHandle.resource(), projectFolder);
}

TEST_F(ProjectOperationsTest, ALooseProjectFileGetsItsFolderAsARepository)
{
    ASSERT_TRUE(m_files.isValid());
    const QString file = m_files.path() + QStringLiteral("/Summer/Project.hulm");
    ASSERT_TRUE(writeFile(file, QByteArray("{}")));
    const ResourceSP loose = temp().openTemporaryResource(file);
    ASSERT_TRUE(loose);
    // Counted after the loose file has been opened, so that step cannot be mistaken for the
    // wrapping repository.
    const int before = temp().childResources().size();

    ResourceHandle repositoryHandle;
    QString error;
    const ProjectSP opened = Operations::openProject(ResourceHandle(loose), repositoryHandle, error);
    ASSERT_TRUE(opened) << error.toStdString();
    EXPECT_EQ(temp().childResources().size(), before + 1) << "exactly one wrapping repository";
    const ResourceSP wrapper = repositoryHandle.resource();
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->parentResource().data(), static_cast<Resource *>(&temp()));
    // The wrapper takes the name of the folder on disk, the last directory before the file name.
    EXPECT_EQ(wrapper->name(), QStringLiteral("Summer"));
    EXPECT_TRUE(wrapper->isRepository());
    // Merely opening a project must not leave the new repository looking as if it had unsaved
    // changes.
    EXPECT_FALSE(wrapper->isModified());
    // The project is the one inside the new repository, not the loose file's.
    ASSERT_TRUE(opened->owningResource());
    EXPECT_EQ(opened->owningResource()->parentResource(), wrapper);
}

TEST_F(ProjectOperationsTest, ALooseFileMissingFromItsFolderIsNotFound)
{
    ASSERT_TRUE(m_files.isValid());
    const QString file = m_files.path() + QStringLiteral("/Gone/Project.hulm");
    ASSERT_TRUE(writeFile(file, QByteArray("{}")));
    const ResourceSP loose = temp().openTemporaryResource(file);
    ASSERT_TRUE(loose);
    // Only the file goes; the folder Gone stays on disk. The wrapping can therefore still succeed,
    // and the failure comes later, when the project is looked up inside it.
    ASSERT_TRUE(QFile::remove(file));

    ResourceHandle repositoryHandle;
    QString error;
    EXPECT_FALSE(Operations::openProject(ResourceHandle(loose), repositoryHandle, error));
    EXPECT_EQ(error, QStringLiteral("File not found:\n    Gone/") + file);
    // The wrapping repository stays and the handle keeps naming it.
    const ResourceSP wrapper = repositoryHandle.resource();
    // A failed open is thus not rolled back: callers can receive a null project together with a
    // filled repository handle.
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->parentResource().data(), static_cast<Resource *>(&temp()));
}

TEST_F(ProjectOperationsTest, OwningProjectIsFoundAtAnyDepthButNotForTheMarkerAbove)
{
    const ResourceSP documents = addChild(projectFolder, QStringLiteral("Documents"), ResourceType_Directory);
    const ResourceSP deep = addChild(documents, QStringLiteral("deep"), ResourceType_Directory);
    const ResourceSP doc = addChild(deep, QStringLiteral("a.hdm"), ResourceType_CanvasDocument);
    // Placed directly under the repository, beside the project's folder rather than in it, so no
    // ancestor leads to the project.
    const ResourceSP outside
        = addChild(ResourceSP(repository.data()), QStringLiteral("b.hdm"), ResourceType_CanvasDocument);
    EXPECT_EQ(Operations::getOwningProject(doc.data()), project);
    EXPECT_EQ(Operations::getOwningProject(documents.data()), project);
    EXPECT_EQ(Operations::getOwningProject(outside.data()), ProjectSP());
    // The resource itself is not looked at: a project folder is not its own.
    EXPECT_EQ(Operations::getOwningProject(projectFolder.data()), ProjectSP());
    // A null resource is accepted and gives a null project.
    EXPECT_EQ(Operations::getOwningProject(nullptr), ProjectSP());
}

} // namespace
