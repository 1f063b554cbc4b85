/*
 * Drives canvas projects through set-up, save, move, copy, clone and destruction, and compares the
 * resource tree with the files found on disk. Setting a project up gives a handle to its folder;
 * the tests reach documents, palettes and the project file through that handle. An empty target
 * path puts the project into a temporary folder, a given path into that directory. The project
 * file's resource holds the project as its asset, so a test that needs a project destroyed clears
 * that asset first. The tear-down lets go of the shared project and handle before the base fixture
 * ends.
 */
#include "CanvasTestSupport.h"

#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/TemporaryRepository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

using namespace CanvasTest;

namespace {

// Adds a project that is not yet set up to the one the base fixture provides under /Repo/Proj.
// Tests of set-up, saving and copying use fresh; tests of cloning and of resource questions use
// project.
class ProjectTest : public CanvasFixture
{
protected:
    void TearDown() override
    {
        fresh = nullptr;
        folderHandle = ResourceHandle();
        CanvasFixture::TearDown();
    }

    // Follows the handle to its resource and the resource to its asset, and gives a path if that
    // asset is a disk repository. A missing resource, a missing asset or an asset of another kind
    // gives an empty string, so an empty result means that no folder on disk stands behind the
    // handle.
    static QString diskPath(const ResourceHandle &folder)
    {
        const ResourceSP resource = folder.resource();
        // The shared pointer keeps the asset alive while the raw pointer from the cast is in use.
        const AssetSP asset = resource ? resource->asset() : AssetSP();
        auto *disk = qobject_cast<DiskRepository *>(asset.data());
        return disk ? disk->directoryPath() : QString();
    }

    static QStringList childIds(const ResourceSP &folder)
    {
        QStringList ids;
        if (folder) {
            for (const ResourceSP &child : folder->childResources())
                ids << child->stringIdentifier();
        }
        return ids;
    }

    // Turns the outcome into text that is empty on success: a missing folder gives "no folder",
    // and a failure without a message of its own gives "failed". Comparing the result with an
    // empty string thus checks for success and prints the reason if there was none.
    static QString save(const ResourceHandle &folder)
    {
        QString error;
        const ResourceSP resource = folder.resource();
        if (!resource)
            return QStringLiteral("no folder");
        if (resource->save(error, false, nullptr, Resource::SaveMode_Children) != AssetLoader::Success)
            return error.isEmpty() ? QStringLiteral("failed") : error;
        return QString();
    }

    ProjectSP fresh{new Project()};
    ResourceHandle folderHandle;
};

TEST_F(ProjectTest, ProjectWithoutTargetIsTemporaryUntilItMoves)
{
    folderHandle = fresh->initializeProject(QStringLiteral("Draft"), QString());
    EXPECT_TRUE(fresh->isTemporary());
    const ResourceSP folder = folderHandle.resource();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->parentResource().data(), static_cast<Resource *>(&Manager::Instance().temporaryRepository()));
    EXPECT_EQ(folder->name(), QStringLiteral("Draft"));
    EXPECT_EQ(fresh->projectDirectory().resource(), folder);
    const ResourceSP marker = folder->findResourceByStringId(Project::kProjectFileName);
    ASSERT_TRUE(marker);
    // The resource holds the project object itself, not a copy, so releasing fresh alone does not
    // end the project.
    EXPECT_EQ(marker->asset().data(), fresh.data());
    EXPECT_EQ(marker->resourceType(), ResourceType_CanvasProject);

    const QString temporaryPath = diskPath(folderHandle);
    ASSERT_FALSE(temporaryPath.isEmpty());
    EXPECT_TRUE(QFileInfo(temporaryPath).isDir());
    Document *created = fresh->createDocument(QStringLiteral("Layout"));
    ASSERT_TRUE(created && created->owningResource());
    EXPECT_TRUE(created->owningResource()->absoluteStringId().startsWith(folderHandle.stringIdentifier()
                                                                         + QStringLiteral("/Documents/")));

    // The files go to the chosen folder first; the move then only repoints.
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    QString error;
    ASSERT_EQ(folder->saveAs(target.path(), error, false, nullptr, Resource::SaveMode_Children), AssetLoader::Success)
        << error.toStdString();
    QSignalSpy changed(fresh.data(), &Project::isTemporaryChanged);
    // The move takes the temporary folder away, so a file that had not been written to the target
    // before this call would be lost.
    fresh->moveTo(target.path());
    EXPECT_FALSE(fresh->isTemporary());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(QFileInfo::exists(temporaryPath));
    // The handle was taken before the move and still leads to the folder, now at its new path.
    EXPECT_EQ(diskPath(folderHandle), target.path());
    EXPECT_TRUE(QFileInfo(target.path() + QStringLiteral("/Project.hulm")).isFile());

    fresh->moveTo(target.path());
    EXPECT_EQ(changed.count(), 1) << "only a temporary project reports the change";
}

TEST_F(ProjectTest, DestroyingATemporaryProjectRemovesItsFolder)
{
    folderHandle = fresh->initializeProject(QStringLiteral("Scratch"), QString());
    const QString temporaryPath = diskPath(folderHandle);
    ASSERT_TRUE(QFileInfo(temporaryPath).isDir());
    // The project file's resource holds the project too.
    if (const ResourceSP marker = folderHandle.resource()->findResourceByStringId(Project::kProjectFileName))
        marker->setAsset(static_cast<Asset *>(nullptr), false);
    // With the marker's asset cleared, this lets the project go, and its folder on disk goes with
    // it although folderHandle is still held.
    fresh = nullptr;
    EXPECT_FALSE(QFileInfo::exists(temporaryPath));
}

TEST_F(ProjectTest, SavedProjectFileIsEmptyAndAnExistingOneIsAdopted)
{
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    folderHandle = fresh->initializeProject(QStringLiteral("Studio"), target.path());
    EXPECT_FALSE(fresh->isTemporary());
    EXPECT_EQ(diskPath(folderHandle), target.path());
    ASSERT_TRUE(fresh->createDocument(QStringLiteral("Cards")));
    ASSERT_EQ(save(folderHandle), QString());
    const QFileInfo projectFile(target.path() + QStringLiteral("/Project.hulm"));
    ASSERT_TRUE(projectFile.isFile());
    EXPECT_EQ(projectFile.size(), 0);
    EXPECT_EQ(QDir(target.path() + QStringLiteral("/Documents")).entryList(QDir::Files),
              QStringList{QStringLiteral("Cards.hdm")});

    // A second project set up on the same folder takes over the project file.
    const ProjectSP second(new Project());
    ResourceHandle secondHandle = second->initializeProject(QStringLiteral("Studio"), target.path());
    const ResourceSP folder = secondHandle.resource();
    ASSERT_TRUE(folder);
    // Two projects on one path have resource trees of their own; they meet only in the files.
    EXPECT_NE(folder, folderHandle.resource());
    // Set-up finds the Project.hulm that the first project's save left and puts the new project
    // into its resource. Making another entry under the same name would raise this count to 2.
    EXPECT_EQ(childIds(folder).count(Project::kProjectFileName), 1);
    const ResourceSP marker = folder->findResourceByStringId(Project::kProjectFileName);
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->asset().data(), second.data());
    EXPECT_TRUE(folder->findResourceByStringId(QStringLiteral("Documents/Cards.hdm")));
    // Ends the hold of the file's resource on the project, so that second can be destroyed when
    // the test returns.
    marker->setAsset(static_cast<Asset *>(nullptr), false);
}

TEST_F(ProjectTest, DocumentNamesWithControlCharactersAreSavedAndFoundAgain)
{
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    folderHandle = fresh->initializeProject(QStringLiteral("Studio"), target.path());
    // A NUL would cut the file name short ("Spring", without its extension).
    Document *document = fresh->createDocument(QString::fromUtf16(u"Spring\u0000draft\n", 13));
    ASSERT_TRUE(document && document->owningResource());
    // The 13 units passed are "Spring" (6), the NUL (1), "draft" (5) and the line feed (1). The
    // length is given because fromUtf16 without one stops at the NUL. Both control characters are
    // dropped from the file name, and the two parts join.
    EXPECT_EQ(document->owningResource()->stringIdentifier(), QStringLiteral("Springdraft.hdm"));
    ASSERT_EQ(save(folderHandle), QString());
    EXPECT_EQ(QDir(target.path() + QStringLiteral("/Documents")).entryList(QDir::Files),
              QStringList{QStringLiteral("Springdraft.hdm")});

    // Opened again, the document is there under its name.
    const ProjectSP second(new Project());
    ResourceHandle secondHandle = second->initializeProject(QStringLiteral("Studio"), target.path());
    const ResourceSP folder = secondHandle.resource();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->findResourceByStringId(QStringLiteral("Documents/Springdraft.hdm")));
    const ResourceSP marker = folder->findResourceByStringId(Project::kProjectFileName);
    ASSERT_TRUE(marker);
    marker->setAsset(static_cast<Asset *>(nullptr), false);
}

// A save writes the palettes a document names before the document, wherever
// they lie in the project: when a palette's write fails, the document on disk
// stays as it was and names no entry that is not there.
TEST_F(ProjectTest, ADocumentIsWrittenOnlyAfterThePalettesBesideIt)
{
    // The same two modified resources are saved twice, first with the palette's place blocked and
    // then with it free, so the two outcomes differ through the palette alone.
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    folderHandle = fresh->initializeProject(QStringLiteral("Studio"), target.path());
    Document *document = fresh->createDocument(QStringLiteral("Cards"));
    ASSERT_TRUE(document && document->owningResource());
    // Variation palettes live under the assets, which come after the
    // documents in the project folder.
    const ResourceSP assets = fresh->assetsDirectory().resource();
    ASSERT_TRUE(assets);
    const ResourceSP palettes = ResourceTypeInfo::createLoadedResource(
        ResourceType_Directory, nullptr, QStringLiteral("Palettes"), QStringLiteral("Palettes"), assets.data(), -1);
    const ResourceSP palette
        = ResourceTypeInfo::createLoadedResource(ResourceType_Palette, new Palette(), QStringLiteral("Coral.jpl"),
                                                 QStringLiteral("Coral.jpl"), palettes.data(), -1);
    ASSERT_TRUE(palette);
    palette->markModified();
    document->owningResource()->markModified();
    ASSERT_EQ(save(folderHandle), QString());
    const QString documentPath = target.path() + QStringLiteral("/Documents/Cards.hdm");
    const QString palettePath = target.path() + QStringLiteral("/Assets/Palettes/Coral.jpl");
    ASSERT_TRUE(QFileInfo(palettePath).isFile());
    QFile before(documentPath);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // These bytes of a complete save are the reference: the failed save has to leave them as they
    // are, and the last save has to change them.
    const QByteArray saved = before.readAll();
    before.close();

    // Both changed again, and the palette's file is now a folder with a file
    // in it, which no write replaces.
    SheetItemSP added(new SheetItem(document));
    added->insertToParent(document, -1, false);
    document->owningResource()->markModified();
    palette->markModified();
    // A directory with a file in it cannot be replaced by a file, so the palette's write fails
    // whatever rights the user running the test has.
    ASSERT_TRUE(QFile::remove(palettePath));
    ASSERT_TRUE(QDir().mkpath(palettePath));
    QFile blocker(palettePath + QStringLiteral("/keep"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NE(save(folderHandle), QString());
    QFile after(documentPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), saved);
    // The document keeps its modified mark through the failed save, which is why the next save
    // writes it without a further change.
    EXPECT_TRUE(document->owningResource()->isModified());

    // With the palette's place free again, both are written.
    ASSERT_TRUE(QDir(palettePath).removeRecursively());
    ASSERT_EQ(save(folderHandle), QString());
    EXPECT_TRUE(QFileInfo(palettePath).isFile());
    // The first read left the file at its end, so it is closed and opened again to read from the
    // start.
    after.close();
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Different bytes show that the added sheet does change the file. The equality after the
    // failed save therefore came from a withheld write, not from unchanged content.
    EXPECT_NE(after.readAll(), saved);
    EXPECT_FALSE(document->owningResource()->isModified());
    added->removeFromParent();
}

TEST_F(ProjectTest, CopyWithoutPathLivesInANewTemporaryFolderWithTheSavedFiles)
{
    QTemporaryDir source;
    ASSERT_TRUE(source.isValid());
    folderHandle = fresh->initializeProject(QStringLiteral("Origin"), source.path());
    ASSERT_TRUE(fresh->createDocument(QStringLiteral("Poster")));
    ASSERT_EQ(save(folderHandle), QString());

    ResourceHandle copyHandle;
    // The constructor fills copyHandle with the new project's folder. The empty path asks for a
    // temporary folder, which keeps the source's name "Origin" but lies in a directory of its own.
    const ProjectSP copy(new Project(*fresh, QString(), copyHandle));
    EXPECT_TRUE(copy->isTemporary());
    ASSERT_TRUE(copyHandle.resource());
    EXPECT_EQ(copyHandle.resource()->name(), QStringLiteral("Origin"));
    const QString copyPath = diskPath(copyHandle);
    EXPECT_NE(copyPath, source.path());
    EXPECT_TRUE(QFileInfo(copyPath + QStringLiteral("/Documents/Poster.hdm")).isFile());
    EXPECT_TRUE(QFileInfo(copyPath + QStringLiteral("/Project.hulm")).isFile());

    QTemporaryDir named;
    ASSERT_TRUE(named.isValid());
    ResourceHandle namedHandle;
    const ProjectSP placed(new Project(*fresh, named.path(), namedHandle));
    EXPECT_FALSE(placed->isTemporary());
    ASSERT_TRUE(namedHandle.resource());
    // With a path given, the folder is named after the last part of that path and not after the
    // source project.
    EXPECT_EQ(namedHandle.resource()->name(), QFileInfo(named.path()).fileName());
    EXPECT_TRUE(QFileInfo(named.path() + QStringLiteral("/Documents/Poster.hdm")).isFile());
}

// A clone works out its folders from the resource it is given: its marker lies in /Repo/Other, so
// its assets are /Repo/Other/Assets, wherever the source project lies.
TEST_F(ProjectTest, ClonesFindTheirFoldersFromTheirOwnResource)
{
    const ResourceSP otherFolder
        = addChild(ResourceSP(repository.data()), QStringLiteral("Other"), ResourceType_Directory);
    const ResourceSP otherMarker = addChild(otherFolder, QStringLiteral("Marker"), ResourceType_CanvasProject);
    EXPECT_TRUE(project->assetsDirectory().resource());
    const ProjectSP copy(project->clone(otherMarker.data()));
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->isTemporary());
    // Checked before the clone is asked for its assets directory, so a folder made by cloning
    // itself would show here.
    EXPECT_EQ(childIds(otherFolder), QStringList{QStringLiteral("Marker")}) << "nothing is made before it is asked for";
    EXPECT_EQ(copy->assetsDirectory().stringIdentifier(), QStringLiteral("/Repo/Other/Assets"));
    // Without a resource there is no parent folder to start from, and the directory handle stays
    // empty.
    const ProjectSP loose(project->clone(nullptr));
    EXPECT_TRUE(loose->projectDirectory().stringIdentifier().isEmpty());
}

TEST_F(ProjectTest, ResourceQuestionsListTheProjectForItsFoldersAndAskTheDocuments)
{
    struct Row
    {
        const char *handle;
        bool listsProject;
    };
    // The project is listed for its own folders, for the project folder and for the folder above
    // it, but not for a file inside one of them. "/Repo/Pro" is the start of "/Repo/Proj" as text
    // yet names another folder, so a plain comparison of string beginnings would fail that row.
    const Row rows[] = {
        {"/Repo/Proj/Assets", true},
        {"/Repo/Proj", true},
        {"/Repo", true},
        {"/Repo/Proj/Rulesets", true},
        {"/Repo/Proj/Palettes", true},
        {"/Repo/Proj/Assets/x.png", false},
        {"/Repo/Pro", false},
        {"", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.handle);
        QList<Object *> objects;
        project->collectObjectsThatUseResourceHandle(ResourceHandle(QString::fromLatin1(row.handle)), objects);
        EXPECT_EQ(objects.count(project.data()), row.listsProject ? 1 : 0);
        // The list is not emptied between the two calls, so this one must notice that the project
        // is already in it.
        project->collectObjectsThatUseResourceHandle(ResourceHandle(QString::fromLatin1(row.handle)), objects);
        EXPECT_EQ(objects.count(project.data()), row.listsProject ? 1 : 0) << "listed once";
    }
    EXPECT_EQ(childIds(projectFolder), QStringList{Project::kProjectFileName}) << "the questions make no folder";

    // Documents below the project folder answer for their items.
    Document *created = project->createDocument(QStringLiteral("Board"));
    ASSERT_TRUE(created);
    BoxItemSP box(new BoxItem(created));
    SheetItemSP board(new SheetItem(created));
    // The box hangs below a sheet of the new document, so the project finds it by asking the
    // document. The picture lies outside the project folder: what counts is its use, not its
    // place.
    board->insertToParent(created, -1, false);
    box->insertToParent(board.data(), -1, false);
    const ResourceHandle picture(QStringLiteral("/Repo/Pictures/p.png"));
    box->setBrookhold(picture);
    QList<Object *> users;
    project->collectObjectsThatUseResourceHandle(picture, users);
    EXPECT_TRUE(users.contains(box.data()));
    QList<ResourceHandle> used;
    project->collectResourcesUsedByObject(used);
    EXPECT_TRUE(used.contains(picture));
    const ResourceHandle moved(QStringLiteral("/Repo/Pictures/q.png"));
    project->replaceResource(picture, moved);
    EXPECT_EQ(box->brookhold(), moved);
}

} // namespace
