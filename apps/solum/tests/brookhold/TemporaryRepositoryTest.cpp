#include "ProviderTestSupport.h"

#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/TemporaryRepository.h"

using namespace ProviderTest;

namespace {

class TemporaryRepositoryTest : public ManagerFixture
{
protected:
    TemporaryRepository &temp() { return Manager::Instance().temporaryRepository(); }
};

TEST_F(TemporaryRepositoryTest, HasItsFixedNameAndIdentifier)
{
    EXPECT_EQ(temp().stringIdentifier(), "temp");
    EXPECT_EQ(temp().name(), "Temporary Resources");
    EXPECT_EQ(TemporaryRepository::defaultName, "Temporary Resources");
    EXPECT_EQ(temp().clone(), nullptr);
}

TEST_F(TemporaryRepositoryTest, OpensFilesAndFoldersByPath)
{
    const QString file = root() + "/loose.tst";
    const QString folder = root() + "/photos";
    ASSERT_TRUE(writeFile(file, "loose"));
    ASSERT_TRUE(writeFile(folder + "/inner/x.tst", "x"));

    EXPECT_FALSE(temp().openTemporaryResource(root() + "/missing.tst"));
    EXPECT_TRUE(temp().childResources().isEmpty());

    const ResourceSP opened = temp().openTemporaryResource(file);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->stringIdentifier(), "loose.tst");
    EXPECT_EQ(opened->name(), file);
    EXPECT_EQ(opened->identifier(), 1);
    EXPECT_EQ(temp().findResourceByPath(file), opened);
    auto *text = qobject_cast<Text *>(opened->asset().data());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "loose");

    // A folder opened as a loose file is a repository of its own.
    const ResourceSP photos = temp().openTemporaryResource(folder);
    ASSERT_TRUE(photos);
    EXPECT_EQ(photos->stringIdentifier(), "photos.repo");
    EXPECT_EQ(photos->name(), folder);
    EXPECT_TRUE(photos->isRepository());
    const ResourceSP inner = temp().findResourceByPath(folder + "/inner/x.tst");
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->absoluteStringId(), "/temp/photos.repo/inner/x.tst");
    EXPECT_EQ(temp().getStringIdForPath(folder + "/inner/x.tst"), "photos.repo/inner/x.tst");
    EXPECT_EQ(temp().getStringIdForPath(root() + "/photosX/y.tst"), "");

    // The manager opens unknown paths here.
    const QString other = root() + "/other.tst";
    ASSERT_TRUE(writeFile(other, "o"));
    const ResourceSP viaManager = Manager::Instance().findResourceByPath(other, true);
    ASSERT_TRUE(viaManager);
    EXPECT_EQ(viaManager->parentResource().data(), static_cast<Resource *>(&temp()));
}

TEST_F(TemporaryRepositoryTest, NewResourcesNeedALocationBeforeTheyCanBeSaved)
{
    auto *text = new Text(nullptr);
    text->setText("draft");
    const ResourceSP draft = temp().createNewResource("Draft", testType(), text);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->identifier(), 0);
    EXPECT_TRUE(draft->isModified());
    EXPECT_EQ(draft->stringIdentifier(), "Draft");
    const ResourceSP second = temp().createNewResource("Draft", testType(), new Text(nullptr));
    EXPECT_NE(second->stringIdentifier(), "Draft");

    QString error;
    EXPECT_EQ(draft->save(error, false, nullptr, Resource::SaveMode_Root), AssetLoader::NoTarget);
    EXPECT_EQ(error, "Temporary resource Draft has never been saved to a file - we do not know where to save it");
    EXPECT_TRUE(draft->isModified());

    TemporaryRepository::setSaveLocationAsker([](const QString &, const QString &) { return QString(); });
    error.clear();
    EXPECT_EQ(draft->save(error, true, nullptr, Resource::SaveMode_Root), AssetLoader::NoTarget);
    EXPECT_EQ(error, "Saving of temporary resource Draft has been canceled");

    QString askedCaption, askedFilter;
    const QString chosen = root() + "/saved/draft";
    TemporaryRepository::setSaveLocationAsker([&](const QString &caption, const QString &filter) {
        askedCaption = caption;
        askedFilter = filter;
        return chosen;
    });
    error.clear();
    EXPECT_EQ(draft->save(error, true, nullptr, Resource::SaveMode_Root), AssetLoader::Success) << error.toStdString();
    EXPECT_EQ(askedCaption, "Save Draft as");
    EXPECT_EQ(askedFilter, "Test Text files (*.tst)");
    EXPECT_EQ(draft->name(), chosen + ".tst");
    EXPECT_EQ(draft->identifier(), 1);
    EXPECT_FALSE(draft->isModified());

    // From now on it saves to the same file without asking.
    TemporaryRepository::setSaveLocationAsker([](const QString &, const QString &) -> QString {
        ADD_FAILURE() << "asked again";
        return QString();
    });
    text->setText("final");
    draft->markModified(true);
    EXPECT_EQ(draft->save(error, false, nullptr, Resource::SaveMode_Root), AssetLoader::Success);
    QFile file(chosen + ".tst");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "final");
}

TEST_F(TemporaryRepositoryTest, LoadingReportsMissingFilesAndTypesWithoutLoader)
{
    const QString file = root() + "/vanishing.tst";
    ASSERT_TRUE(writeFile(file, "v"));
    const ResourceSP opened = temp().openTemporaryResource(file);
    ASSERT_TRUE(QFile::remove(file));
    QString error;
    EXPECT_FALSE(opened->asset(error, false, nullptr));
    EXPECT_EQ(opened->assetErrorCode(), AssetLoader::FileNotFound);
    EXPECT_EQ(error, "File not found:\n    " + file);

    const QString picture = root() + "/face.ttf";
    ASSERT_TRUE(writeFile(picture, "p"));
    const ResourceSP image = temp().openTemporaryResource(picture);
    error.clear();
    EXPECT_FALSE(image->asset(error, false, nullptr));
    EXPECT_EQ(error, "No asset IO defined for resource type Font");
}

TEST_F(TemporaryRepositoryTest, OutsideChangeOfALoadedFileReloadsItAndLeavingStopsWatching)
{
    const QString file = root() + "/edited.tst";
    ASSERT_TRUE(writeFile(file, "before"));
    const ResourceSP opened = temp().openTemporaryResource(file);
    ASSERT_TRUE(opened->asset());
    QTest::qWait(100);
    ASSERT_TRUE(writeFile(file, "after"));
    ASSERT_TRUE(setModificationTime(file, 10));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<Text *>(opened->asset().data())
                                 && qobject_cast<Text *>(opened->asset().data())->text() == "after",
                             5000);

    opened->removeFromParent();
    const int loads = CountingTextLoader::loads;
    ASSERT_TRUE(writeFile(file, "ignored"));
    ASSERT_TRUE(setModificationTime(file, 20));
    QTest::qWait(900);
    EXPECT_EQ(int(CountingTextLoader::loads), loads);
}

// Every project file has one name: files of a name opened from different
// folders must each be reached by their own identifier, also through a
// handle that resolves it afresh.
TEST_F(TemporaryRepositoryTest, SameNamedFilesFromDifferentFoldersEachResolveToTheirOwnFile)
{
    const QStringList paths
        = {root() + "/first/Project.tst", root() + "/second/Project.tst", root() + "/third/Project.tst"};
    QList<ResourceSP> opened;
    QStringList identifiers;
    for (const QString &path : paths) {
        ASSERT_TRUE(writeFile(path, QFileInfo(path).dir().dirName().toUtf8()));
        opened.append(Manager::Instance().findResourceByPath(path, true));
        ASSERT_TRUE(opened.last());
        identifiers.append(ResourceHandle(opened.last()).stringIdentifier());
    }
    // The first keeps the file's own name, as before.
    EXPECT_EQ(identifiers.first(), "/temp/Project.tst");
    EXPECT_EQ(QSet<QString>(identifiers.begin(), identifiers.end()).size(), paths.size())
        << identifiers.join(", ").toStdString();

    for (int at = 0; at < paths.size(); ++at) {
        SCOPED_TRACE(paths[at].toStdString());
        EXPECT_EQ(Manager::Instance().findResourceByPath(paths[at], true), opened[at]);
        const ResourceHandle byName(identifiers[at]);
        ASSERT_EQ(byName.resource(), opened[at]);
        auto *text = qobject_cast<Text *>(byName.resource()->asset().data());
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), QFileInfo(paths[at]).dir().dirName());
    }
    EXPECT_EQ(temp().childResources().size(), paths.size());
}

} // namespace
