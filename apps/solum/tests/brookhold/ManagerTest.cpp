/*
 * Checks how the manager keeps its set of repositories: which identifiers it hands out, how
 * identifiers lead to resources, and how definitions pass through QSettings and back. The
 * temporary repository is present from the start and is not stored, so it adds one to the
 * repository counts but nothing to the saved array. Loading builds new repository objects from the
 * stored entries, and handles made before their repository exists are bound when it is inserted.
 */
#include "BrookholdTestSupport.h"

#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/TemporaryRepository.h"

#include <QJsonDocument>
#include <QSignalSpy>

using namespace BrookholdTest;

using RepositoryManagerTest = ManagerFixture;

TEST_F(RepositoryManagerTest, StartsWithTheTemporaryRepositoryOnly)
{
    ASSERT_EQ(1, manager().repositories().size());
    EXPECT_EQ(static_cast<Repository *>(manager().temporaryRepositoryPtr()), manager().repositories().first());
    EXPECT_EQ(QString("temp"), manager().temporaryRepositoryPtr()->stringIdentifier());
    EXPECT_EQ(QString("Temporary Resources"), manager().temporaryRepositoryPtr()->name());
}

TEST_F(RepositoryManagerTest, LocalFileIdentifiersAndMalformedOnes)
{
    // The prefix /file is reserved for local files and is followed by an absolute path, as in
    // /file//nonexistent/nowhere.png. Alone, or with a path that does not exist, it gives null, as
    // do the malformed identifiers.
    EXPECT_TRUE(manager().findResourceByStringId("/file").isNull());
    EXPECT_TRUE(manager().findResourceByStringId("").isNull());
    EXPECT_TRUE(manager().findResourceByStringId("//").isNull());
    EXPECT_TRUE(manager().findResourceByStringId("/file//nonexistent/nowhere.png").isNull());
    EXPECT_TRUE(manager().findResourceByStringId("@..").isNull());

    RepositorySP swatches = addRepository("Swatches");
    ResourceSP a = addChild(ResourceSP(swatches.data()), "a", ResourceType_Directory);
    ResourceSP b = addChild(a, "b", ResourceType_Swatch);
    // The leading slash is optional, and the last check shows that a trailing one is ignored.
    EXPECT_EQ(swatches.data(), manager().findResourceByStringId("Swatches").data());
    EXPECT_EQ(swatches.data(), manager().findResourceByStringId("/Swatches").data());
    EXPECT_EQ(b.data(), manager().findResourceByStringId("/Swatches/a/b").data());
    EXPECT_EQ(a.data(), manager().findResourceByStringId("/Swatches/a/").data());
}

TEST_F(RepositoryManagerTest, RepositoryIdentifiersStayUnique)
{
    LogRecorder log("Brookhold.Manager");
    QSignalSpy changed(&manager(), &Manager::repositoriesChanged);
    // A repository called file would hide behind the prefix for local files, so it is renamed on
    // being added. Comparing the whole list also requires that this is the single warning.
    RepositorySP file = addRepository("file");
    EXPECT_EQ(QString("repo file"), file->stringIdentifier());
    EXPECT_EQ(QStringList({"Hueloom::Brookhold::Manager::onRepositoryAdded(): 'file' is not allowed to be "
                           "used as a repository id"}),
              log.messages(log4cplus::WARN_LOG_LEVEL));

    RepositorySP first = addRepository("Library");
    // The second repository of the same name gets a number in both its identifier and its name;
    // the first keeps what it had.
    RepositorySP second = addRepository("Library");
    EXPECT_EQ(QString("Library"), first->stringIdentifier());
    EXPECT_EQ(QString("Library"), first->name());
    EXPECT_EQ(QString("Library (1)"), second->stringIdentifier());
    EXPECT_EQ(QString("Library (1)"), second->name());
    // One signal for each of the three additions. The four repositories counted next are these
    // three and the temporary one.
    EXPECT_EQ(3, changed.count());
    EXPECT_EQ(4, manager().repositories().size());

    second->removeFromParent();
    EXPECT_FALSE(manager().isRepositoryAdded(second.data()));
    // Removal is signalled too, and the freed identifier no longer finds anything, although the
    // test still holds the object.
    EXPECT_EQ(4, changed.count());
    EXPECT_EQ(first.data(), manager().findRepository("Library").data());
    EXPECT_TRUE(manager().findRepository("Library (1)").isNull());
}

TEST_F(RepositoryManagerTest, DefinitionsRoundTrip)
{
    QTemporaryDir folder;
    {
        // The inner scope destroys the settings object before load() reads the same array through
        // its own access.
        QSettings settings;
        settings.beginWriteArray("Brookholds");
        settings.setArrayIndex(0);
        QJsonObject definition{{"name", "Designs"},
                               {"id", "designs"},
                               {"description", "Shared"},
                               {"enabled", false},
                               {"path", folder.path()}};
        settings.setValue("type", "disk");
        settings.setValue("json", QString::fromUtf8(QJsonDocument(definition).toJson(QJsonDocument::Compact)));
        settings.setArrayIndex(1);
        settings.setValue("name", "Nameless type"); // no type: skipped
        settings.setArrayIndex(2);
        settings.setValue("type", "ftp"); // unknown type: skipped
        settings.setValue("name", "Remote");
        settings.setArrayIndex(3);
        // Older settings keep the definition in the entry's own keys.
        settings.setValue("type", "disk");
        settings.setValue("name", "A");
        settings.setValue("path", folder.path());
        // The value is stored as text, and the word false has to be read as switched off.
        settings.setValue("enabled", "false");
        settings.endArray();
    }
    manager().load();
    // Two of the four entries are usable, and the temporary repository makes three.
    ASSERT_EQ(3, manager().repositories().size());
    RepositorySP designs = manager().findRepository("designs");
    ASSERT_FALSE(designs.isNull());
    EXPECT_EQ(QString("Designs"), designs->name());
    ResourceProviderSP provider = designs->resourceProvider();
    ASSERT_FALSE(provider.isNull());
    EXPECT_EQ(QString("disk"), provider->typeId());
    EXPECT_EQ(QString("Shared"), provider->description());
    EXPECT_FALSE(provider->isEnabled());
    EXPECT_EQ(folder.path(), provider->configuration().value("path"));
    // The old entry has no id, so its name serves as the identifier.
    RepositorySP old = manager().findRepository("A");
    ASSERT_FALSE(old.isNull());
    EXPECT_FALSE(old->resourceProvider()->isEnabled());

    manager().save();
    {
        QSettings settings;
        const int count = settings.beginReadArray("Brookholds");
        ASSERT_EQ(2, count); // one entry per repository with a provider
        settings.setArrayIndex(1);
        EXPECT_EQ(QString("disk"), settings.value("type").toString());
        // Before the save, the entry at index 1 had a name key. Its absence shows that the array
        // is cleared and not just written over.
        EXPECT_FALSE(settings.contains("name")); // the old-format keys are gone
        settings.endArray();
    }

    // Loading again rebuilds the same repositories.
    manager().load();
    ASSERT_EQ(3, manager().repositories().size());
    RepositorySP again = manager().findRepository("designs");
    ASSERT_FALSE(again.isNull());
    // designs still keeps the old object alive, so its address cannot be reused and a different
    // pointer really means a new object.
    EXPECT_NE(designs.data(), again.data());
    EXPECT_TRUE(again->resourceProvider()->isSameAs(provider.data()));
    EXPECT_EQ(QString("Shared"), again->resourceProvider()->description());
    EXPECT_FALSE(manager().findRepository("A").isNull());
}

TEST_F(RepositoryManagerTest, SaveWithOnlyTheTemporaryRepositoryWritesAnEmptyArray)
{
    manager().save();
    QSettings settings;
    EXPECT_EQ(0, settings.beginReadArray("Brookholds"));
    settings.endArray();
    // Loading the empty array must leave the temporary repository in place.
    manager().load();
    EXPECT_EQ(1, manager().repositories().size());
}

TEST_F(RepositoryManagerTest, DanglingHandleBindsWhenItsRepositoryArrives)
{
    // The handle is made before anything called A exists. It stays dangling, and the manager lists
    // its identifier as waiting.
    ResourceHandle handle("/A/img.png");
    EXPECT_TRUE(handle.isDangling());
    EXPECT_EQ(QList<QString>({"/A/img.png"}), manager().getDanglingResources());

    RepositorySP repository(new Repository());
    repository->setAsset(new TestProvider(), false);
    repository->setStringIdentifier("A");
    ResourceSP image = addChild(ResourceSP(repository.data()), "img.png");
    // The image exists by now, but its repository is not yet in the manager, so the handle cannot
    // find it. Insertion is the step that binds it.
    EXPECT_TRUE(handle.isDangling());
    repository->insertToParent(&manager(), -1, false);
    EXPECT_EQ(image.data(), handle.resource().data());
    EXPECT_FALSE(manager().hasDanglingResources());
}
