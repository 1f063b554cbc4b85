/*
 * Follows a resource through its life: loading its asset on request, unloading under memory
 * pressure, renaming, saving and moving between parents. TestProvider stands behind most
 * repositories here and counts loads, creates, removes and saves, so a test can tell whether
 * storage was reached at all. Results set on the provider make it fail on demand. Memory tests
 * push the process-wide MemoryManager over its limit and must give back the same amount. The last
 * two tests run tables of cases, one on the order of signals and repository changes, the other
 * comparing two ways of giving an identifier.
 */
#include "BrookholdTestSupport.h"

#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/TemporaryRepository.h"

#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>

#include <functional>
#include <thread>
#include <vector>

using namespace BrookholdTest;

using ResourceAssetTest = ManagerFixture;

TEST_F(ResourceAssetTest, DirectoriesHaveNoAssetAndCountAsLoaded)
{
    TestProvider *provider = nullptr;
    RepositorySP repository = addRepository("R", &provider);
    ResourceSP folder = addChild(ResourceSP(repository.data()), "f", ResourceType_Directory);
    EXPECT_TRUE(folder->isLoaded());
    EXPECT_TRUE(folder->asset().isNull());
    // Asking a directory for its asset never reaches the provider.
    EXPECT_EQ(0, provider->loads);
}

TEST_F(ResourceAssetTest, LoadsOnceAndRemembersFailure)
{
    TestProvider *provider = nullptr;
    RepositorySP repository = addRepository("R", &provider);
    ResourceSP image = addChild(ResourceSP(repository.data()), "a.png");
    EXPECT_FALSE(image->isLoaded());
    AssetSP asset = image->asset();
    ASSERT_FALSE(asset.isNull());
    EXPECT_EQ(image.data(), asset->owningResource());
    // The second request returns the same asset from the resource, so the load count stays at 1.
    EXPECT_EQ(asset, image->asset());
    EXPECT_EQ(1, provider->loads);

    ResourceSP broken = addChild(ResourceSP(repository.data()), "b.png");
    // The failure is remembered like a success: two requests for b.png raise the count only from 1
    // to 2.
    provider->loadResult = AssetLoader::ReadError;
    EXPECT_TRUE(broken->asset().isNull());
    EXPECT_TRUE(broken->asset().isNull());
    EXPECT_EQ(2, provider->loads);
    EXPECT_EQ(AssetLoader::ReadError, broken->assetErrorCode());
    EXPECT_EQ(QString("cannot read"), broken->assetErrorMessage());
    provider->loadResult = AssetLoader::Success;
    // The notice of a change drops the remembered failure, so the next request makes the third
    // load.
    broken->notifyChangedByRepository();
    EXPECT_FALSE(broken->asset().isNull());
    EXPECT_EQ(3, provider->loads);
}

// The unload sequence end to end: a resource whose asset only it holds is
// offered, and unloaded when memory runs over budget; a held or modified
// asset survives.
TEST_F(ResourceAssetTest, UnloadsWhatOnlyTheResourceHolds)
{
    TestProvider *provider = nullptr;
    RepositorySP repository = addRepository("R", &provider);
    ResourceSP image = addChild(ResourceSP(repository.data()), "a.png");
    // A QPointer watches without holding: it turns null when the asset is deleted and does not
    // itself keep the asset from being unloaded.
    QPointer<Asset> loaded = image->asset().data();
    ASSERT_FALSE(loaded.isNull());
    EXPECT_TRUE(image->isListedAsUnloadable()); // the temporary pointer above was the last other holder

    AssetSP held = image->asset();
    EXPECT_TRUE(image->isListedAsUnloadable()); // a later increment does not withdraw the offer
    Object who;
    // The maximum plus one byte exceeds the budget whatever else is reserved, so this call already
    // tries to unload.
    MemoryManager::Instance().reserveRam(who, qint64(MemoryManager::Instance().ramMemoryMaxSize()) + 1);
    EXPECT_FALSE(loaded.isNull()); // still held: survives, and is withdrawn
    EXPECT_FALSE(image->isListedAsUnloadable());
    held.reset(); // offered again
    EXPECT_TRUE(image->isListedAsUnloadable());
    // Being offered does not unload anything by itself. The asset goes only when the limits are
    // enforced, which still finds the reservation in place.
    MemoryManager::Instance().ensureMemoryLimitsFullfiled();
    EXPECT_TRUE(loaded.isNull());
    EXPECT_FALSE(image->isLoaded());

    // Loaded again on the next request; a modified one is never offered.
    AssetSP reloaded = image->asset();
    ASSERT_FALSE(reloaded.isNull());
    EXPECT_EQ(2, provider->loads);
    // Unloading a modified asset would lose the change, so dropping its last outside holder must
    // not put it on offer.
    image->markModified(true);
    reloaded.reset();
    EXPECT_FALSE(image->isListedAsUnloadable());
    // The MemoryManager is shared by the whole process, so the exact amount reserved above is
    // returned. Otherwise later tests would run over budget.
    MemoryManager::Instance().reserveRam(who, -(qint64(MemoryManager::Instance().ramMemoryMaxSize()) + 1));
}

TEST_F(ResourceAssetTest, UnloadWhileAnotherThreadHoldsTheResourceLockIsSkipped)
{
    RepositorySP repository = addRepository("R");
    ResourceSP image = addChild(ResourceSP(repository.data()), "a.png");
    QPointer<Asset> loaded = image->asset().data();
    ASSERT_TRUE(image->isListedAsUnloadable());

    QSemaphore locked;
    QSemaphore done;
    // Two semaphores fix the order: `locked` tells the main thread that the lock is really taken,
    // and `done` keeps it taken until the check has been made.
    std::thread holder([&]() {
        image->lock();
        locked.release();
        done.acquire();
        image->unlock();
    });
    locked.acquire();
    Object who;
    const qint64 excess = qint64(MemoryManager::Instance().ramMemoryMaxSize()) + 1;
    // The pass has to skip the locked resource and not wait for it: this thread releases `done`
    // only afterwards, so waiting here would hang the test.
    MemoryManager::Instance().reserveRam(who, excess);
    EXPECT_FALSE(loaded.isNull());
    done.release();
    holder.join();
    // The skipped asset is still a candidate, and with the lock free the next pass unloads it.
    MemoryManager::Instance().ensureMemoryLimitsFullfiled();
    EXPECT_TRUE(loaded.isNull());
    MemoryManager::Instance().reserveRam(who, -excess);
}

TEST_F(ResourceAssetTest, RenamingRulesAndStorage)
{
    TestProvider *provider = nullptr;
    RepositorySP repository = addRepository("R", &provider);
    ResourceSP image = addChild(ResourceSP(repository.data()), "a.png");
    ResourceSP sibling = addChild(ResourceSP(repository.data()), "b.png");
    // Remembered as a starting value, because adding the children may already have counted
    // creates. The checks below look at the difference only.
    const int creates = provider->creates;

    // Each of these would make an identifier path ambiguous: an empty segment, a separator inside
    // a name, a sibling's name, and the two segments with a meaning of their own. A refusal leaves
    // the old name, the storage and the modified flag alone.
    for (const char *refused : {"", "x/y.png", "b.png", ".", ".."}) {
        image->setStringIdentifier(refused);
        EXPECT_EQ(QString("a.png"), image->stringIdentifier()) << refused;
    }
    EXPECT_EQ(creates, provider->creates);
    EXPECT_FALSE(image->isModified());

    // Connected only after the refused attempts, so the count of 1 belongs to the accepted rename.
    QSignalSpy renamed(image.data(), &Resource::stringIdentifierChanged);
    image->setStringIdentifier("c.png");
    EXPECT_EQ(QString("c.png"), image->stringIdentifier());
    EXPECT_EQ(QString("c.png"), image->name()); // the name followed the identifier
    // In storage a rename is one remove and one create.
    EXPECT_EQ(1, provider->removes);
    EXPECT_EQ(creates + 1, provider->creates);
    EXPECT_TRUE(image->isModified());
    EXPECT_EQ(1, renamed.count());
    EXPECT_EQ(QString("/R/c.png"), image->absoluteStringId());

    // The first naming of a fresh resource touches no storage.
    ResourceSP fresh
        = ResourceTypeInfo::createDetachedResource(ResourceType_Image, static_cast<Repository *>(repository.data()));
    fresh->setStringIdentifier("..");
    EXPECT_EQ(QString(""), fresh->stringIdentifier());
    fresh->setStringIdentifier("fresh.png");
    // The count still stands at 1 from the rename above, so naming the fresh resource removed
    // nothing.
    EXPECT_EQ(1, provider->removes);
}

// The check a reading pass makes of every identifier it kept answers as the
// comparison with the whole identifier would.
TEST_F(ResourceAssetTest, AbsoluteIdentifierCheckMatchesTheWholeIdentifier)
{
    TestProvider *provider = nullptr;
    RepositorySP repository = addRepository("R", &provider);
    ResourceSP folder = addChild(ResourceSP(repository.data()), "f", ResourceType_Collection);
    ResourceSP image = addChild(folder, "c.png");
    // The near misses differ from the true identifier in one place each, such as a missing last
    // character, a lost separator, another folder or repository, or an extra slash at either end.
    for (const char *identifier : {"/R/f/c.png", "/R/f/c.pn", "/R/fc.png", "R/f/c.png", "/R/g/c.png", "/S/f/c.png",
                                   "//R/f/c.png", "/f/c.png", "c.png", "", "/R/f/c.png/"}) {
        EXPECT_EQ(image->absoluteStringId() == QString(identifier), image->hasAbsoluteStringId(QString(identifier)))
            << identifier;
    }
    // The loop only compares two answers, which could agree on being wrong. These fixed values
    // make sure that the true identifiers are accepted.
    EXPECT_TRUE(image->hasAbsoluteStringId(QStringLiteral("/R/f/c.png")));
    EXPECT_TRUE(repository->hasAbsoluteStringId(QStringLiteral("/R")));
}

TEST_F(ResourceAssetTest, Saving)
{
    ResourceSP loose = ResourceTypeInfo::createDetachedResource(ResourceType_Image, nullptr);
    QString error;
    // Without a repository there is no provider to write through, so the save is refused with a
    // code and a message.
    EXPECT_EQ(AssetLoader::WrongAssetType, loose->save(error, false, nullptr, Resource::SaveMode_Root));
    EXPECT_EQ(QString("Cannot save resource that does not belong to any repository"), error);

    TestProvider *provider = nullptr;
    RepositorySP repository = addRepository("R", &provider);
    ResourceSP first = addChild(ResourceSP(repository.data()), "a.png");
    ResourceSP second = addChild(ResourceSP(repository.data()), "b.png");
    ASSERT_FALSE(repository->isModified());
    // The string still carries the message of the refused save.
    error.clear();
    EXPECT_EQ(AssetLoader::Success, first->save(error, false, nullptr, Resource::SaveMode_Root));
    EXPECT_EQ(0, provider->saves); // not modified: nothing to call

    first->asset();
    second->asset();
    first->markModified(true);
    second->markModified(true);
    provider->saveResult = AssetLoader::WriteError;
    // The save reaches the first child, fails and does not try the second. Both stay modified, so
    // a later save picks them up again.
    EXPECT_EQ(AssetLoader::WriteError, repository->save(error, false, nullptr, Resource::SaveMode_Tree));
    EXPECT_EQ(1, provider->saves); // stops at the first child that fails
    EXPECT_TRUE(first->isModified());
    EXPECT_TRUE(second->isModified());

    provider->saveResult = AssetLoader::Success;
    EXPECT_EQ(AssetLoader::Success, repository->save(error, false, nullptr, Resource::SaveMode_Children));
    EXPECT_FALSE(first->isModified());
    EXPECT_FALSE(second->isModified());
    // The setter returns the mode it replaces, so a caller can put the earlier one back. The
    // second call therefore returns what the first one set.
    EXPECT_EQ(Resource::TrackAssetChanges_External,
              first->setTrackAssetChangesByRepository(Resource::TrackAssetChanges_OwnWrite));
    EXPECT_EQ(Resource::TrackAssetChanges_OwnWrite,
              first->setTrackAssetChangesByRepository(Resource::TrackAssetChanges_OwnWrite));
}

TEST_F(ResourceAssetTest, LooseTemporaryResourceLeavesTheTree)
{
    Repository *temporary = manager().temporaryRepositoryPtr();
    ResourceSP loose = addChild(ResourceSP(temporary), "untitled.txt", ResourceType_Text);
    QPointer<Resource> watch = loose.data();
    EXPECT_EQ(1, temporary->childResources().size());
    // This is the last handle. The temporary repository does not keep its child alive, so the
    // resource is deleted and the child count falls from 1 to 0.
    loose.reset();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(0, temporary->childResources().size());
}

TEST_F(ResourceAssetTest, ThumbnailHashWithoutAssetIsTheObjectHash)
{
    ResourceSP folder = ResourceTypeInfo::createDetachedResource(ResourceType_Directory, nullptr);
    // An icon is set but there is no asset, and the thumbnail hash is then answered with the
    // resource's own hash.
    folder->setThumbnail(QIcon(), Oberline::Base::Hash());
    EXPECT_EQ(folder->hash(), folder->thumbnailHash());
}

// A resource takes its repository from its own move or its folder's before
// any receiver of the move hears of it, lets it go before the receivers of
// its leaving hear of that, and does neither while its signals are blocked.
TEST_F(ResourceAssetTest, ResourceFollowsItsMovesBeforeTheirReceivers)
{
    using Move = void (Object::*)(Object *, Object *, int, Object *, int);
    using Step = std::function<void(const RepositorySP &, const ResourceSP &)>;
    // Makes a resource with neither parent nor repository, so that any repository seen later comes
    // from the move under test.
    const auto detached = [](int type, const QString &id) {
        return ResourceTypeInfo::createLoadedResource(type, nullptr, id, id, nullptr, -1);
    };
    const Step intoRepository
        = [](const RepositorySP &repository, const ResourceSP &file) { file->addToParent(repository.data()); };
    const Step nothing = [](const RepositorySP &, const ResourceSP &) {};
    // `repositoryHeard` is whether the file already belongs to the round's repository when the
    // signal arrives, and `repositoryAfter` whether it does once the move is over.
    struct Case
    {
        const char *name;
        Move signal;
        bool blocked;
        Step before; // done before the receiver connects
        Step move;
        bool repositoryHeard;
        bool repositoryAfter;
    };
    // Shared by the two steps of the "folder's move" case, which capture it by reference. It must
    // therefore be declared before the table and outlive it.
    ResourceSP folder;
    const std::vector<Case> cases{
        {"own move", &Object::objectMoved, false, nothing, intoRepository, true, true},
        {"folder's move", &Object::objectParentMoved, false,
         [&](const RepositorySP &, const ResourceSP &file) {
             folder = detached(ResourceType_Directory, "f");
             file->addToParent(folder.data());
         },
         [&](const RepositorySP &repository, const ResourceSP &) { folder->addToParent(repository.data()); }, true,
         true},
        {"leaving", &Object::objectAboutToBeMoved, false, intoRepository,
         [](const RepositorySP &, const ResourceSP &file) { file->removeFromParent(); }, false, false},
        {"blocked", &Object::objectMoved, true, nothing, intoRepository, false, false},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RepositorySP repository = addRepository(QStringLiteral("R%1").arg(round++));
        ResourceSP file = detached(ResourceType_Image, "a.png");
        c.before(repository, file);
        std::vector<bool> heard;
        // Connected after the preparing step, so moves made there are not recorded. The repository
        // is read inside the receiver, since the order relative to the signal is what matters.
        const auto listener = QObject::connect(file.data(), c.signal, [&](Object *, Object *, int, Object *, int) {
            heard.push_back(file->repository().data() == repository.data());
        });
        // Only the move itself runs with signals blocked.
        file->blockSignals(c.blocked);
        c.move(repository, file);
        file->blockSignals(false);
        // Comparing the whole vector also proves that the signal came exactly once.
        if (c.blocked)
            EXPECT_TRUE(heard.empty());
        else
            EXPECT_EQ(std::vector<bool>{c.repositoryHeard}, heard);
        EXPECT_EQ(c.repositoryAfter, file->repository().data() == repository.data());
        // The receiver refers to `heard` and `repository`, which end with this round, so it is cut
        // off before they go.
        QObject::disconnect(listener);
        folder.reset();
    }
}

// A new resource's first identifier ends as setStringIdentifier would leave
// it, refusals, the name that follows and what listeners hear included.
TEST_F(ResourceAssetTest, FirstIdentifierEndsAsSetStringIdentifierWouldLeaveIt)
{
    // The flags choose the state before naming: a name already given, a listener connected, or a
    // parent that already has a child "a.png".
    struct Case
    {
        const char *id;
        bool named;
        bool listened;
        bool underParentWithSibling;
    };
    const std::vector<Case> cases{
        {"a.png", false, false, false},   {"a.png", true, false, false}, {"a.png", false, true, false},
        {"a.png", false, false, true},    {"..", false, false, false},   {".", false, true, false},
        {"a/b.png", false, false, false},
    };
    RepositorySP repository = addRepository("R");
    ResourceSP parent = addChild(ResourceSP(repository.data()), "f", ResourceType_Directory);
    addChild(parent, "a.png");
    struct Outcome
    {
        QString id;
        QString name;
        int heard = 0;
        bool operator==(const Outcome &other) const
        {
            return id == other.id && name == other.name && heard == other.heard;
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 named %2 listened %3 sibling %4")
                         .arg(c.id)
                         .arg(c.named)
                         .arg(c.listened)
                         .arg(c.underParentWithSibling)
                         .toStdString());
        // Each run starts from a new resource prepared in the same way, because a first identifier
        // can be given only once.
        auto outcome = [&](bool first) {
            ResourceSP resource = ResourceTypeInfo::createDetachedResource(ResourceType_Image, nullptr);
            if (c.named)
                resource->setName("given");
            if (c.underParentWithSibling)
                resource->addToParent(parent.data());
            Outcome result;
            if (c.listened)
                QObject::connect(resource.data(), &Resource::stringIdentifierChanged, [&] { ++result.heard; });
            if (first)
                resource->setFirstStringIdentifier(c.id);
            else
                resource->setStringIdentifier(c.id);
            result.id = resource->stringIdentifier();
            result.name = resource->name();
            // Taken out again, so that the second run meets the parent as the first did, with its
            // one original child.
            resource->removeFromParent();
            return result;
        };
        // The ordinary setter supplies the expected outcome, so the table needs no expected values
        // of its own and follows any change to the naming rules.
        const Outcome expected = outcome(false);
        const Outcome first = outcome(true);
        EXPECT_TRUE(expected == first) << first.id.toStdString() << " " << first.name.toStdString() << " "
                                       << first.heard;
    }
}
