/*
 * Tests how a ResourceHandle ties a string identifier to a resource in the manager's tree: it
 * binds when a resource of that identifier is present, dangles when the resource leaves, and binds
 * again when one appears. The tests build a small repository through the shared fixture, change
 * the tree by adding, moving, renaming or removing resources, and then look at the handle, at its
 * signals and at the manager's dangling list and count of bound handles. Strong and weak handles
 * are told apart by the reference count of the resource. A handle keeps its identifier while
 * unbound, and that is what lets it find a resource later.
 */
#include "BrookholdTestSupport.h"

#include "model/brookhold/ResourceHandle.h"

#include <QSignalSpy>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace BrookholdTest;

using HandleTest = ManagerFixture;

namespace {

// Records the handle's signals in the order they come.
QStringList *recordSignals(ResourceHandle &handle, QStringList *log)
{
    // objectChanged has two overloads, so qOverload must name the one that carries only the
    // property. The lambdas hold the bare log pointer, so the list must be alive whenever the
    // handle emits.
    QObject::connect(&handle, qOverload<const QString &>(&ResourceHandle::objectChanged),
                     [log](const QString &p) { log->append("objectChanged:" + p); });
    QObject::connect(&handle, &ResourceHandle::resourceChanged, [log]() { log->append("resourceChanged"); });
    QObject::connect(&handle, &ResourceHandle::assetChanged, [log]() { log->append("assetChanged"); });
    QObject::connect(&handle, &ResourceHandle::objectAppeared, [log]() { log->append("objectAppeared"); });
    QObject::connect(&handle, &ResourceHandle::objectRemoved, [log]() { log->append("objectRemoved"); });
    return log;
}

} // namespace

TEST_F(HandleTest, IdentifiersAndEmptyHandles)
{
    ResourceHandle abc("abc");
    // A missing leading slash is added, so "abc" and "/abc" name the same thing.
    EXPECT_EQ(QString("/abc"), abc.stringIdentifier());
    EXPECT_TRUE(abc.isValid());
    EXPECT_TRUE(abc.isDangling());
    // A valid handle with no resource behind it is listed by the manager as waiting. The check
    // also proves that nothing else waits at the start, which the later count of 1 relies on.
    EXPECT_EQ(QList<QString>({"/abc"}), manager().getDanglingResources());

    ResourceHandle empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_TRUE(empty.isDangling());
    ResourceHandle emptyText(QString(""));
    EXPECT_EQ(QString(""), emptyText.stringIdentifier());
    EXPECT_EQ(1, manager().getDanglingResources().size()); // empty handles register nowhere
    EXPECT_TRUE(empty.resource().isNull());
    EXPECT_TRUE(empty.asset().isNull());
    EXPECT_EQ(QString("/abc"), abc.name());

    // The empty handle stands above a handle with an identifier, but not the other way round, and
    // a handle counts as its own parent and its own child.
    EXPECT_TRUE(empty.isParentOf(abc));
    EXPECT_FALSE(abc.isParentOf(empty));
    EXPECT_TRUE(abc.isParentOf(abc));
    EXPECT_TRUE(abc.isChildOf(abc));
    // Parentage goes by whole path segments: "/a" is a textual prefix of "/ab" but not its parent,
    // while "/a/b" has "/a" as its first segment.
    EXPECT_FALSE(ResourceHandle("/a").isParentOf(ResourceHandle("/ab")));
    EXPECT_TRUE(ResourceHandle("/a").isParentOf(ResourceHandle("/a/b")));
}

TEST_F(HandleTest, ComparisonIgnoresBinding)
{
    RepositorySP repository = addRepository("A");
    ResourceSP image = addChild(ResourceSP(repository.data()), "img.png");
    ResourceHandle bound("/A/img.png");
    ASSERT_FALSE(bound.isDangling());
    ResourceHandle dangling("/A/img.png", static_cast<Resource *>(nullptr));
    // The local pointer still holds the image, so the handle loses its binding because the image
    // left the tree and not because it died.
    image->removeFromParent();
    ResourceHandle detached("/A/img.png", static_cast<Resource *>(nullptr));
    EXPECT_TRUE(detached.isDangling());
    EXPECT_TRUE(bound == detached);
    // Handles that compare equal must not sort before one another and must hash alike, or ordered
    // and hashed containers would treat one identifier as two keys.
    EXPECT_FALSE(bound < detached);
    EXPECT_EQ(qHash(bound), qHash(detached));
}

TEST_F(HandleTest, ReplaceParent)
{
    struct Case
    {
        const char *identifier;
        const char *expected;
    };
    // Only a leading run of whole segments is replaced. "/a/x" gives "/b/x" and "/a" itself gives
    // "/b", but "/ab/x" stays because "/a" ends inside its first segment, and "/c/a" stays because
    // the match is not at the start.
    const Case cases[] = {{"/a/x", "/b/x"}, {"/a", "/b"}, {"/ab/x", "/ab/x"}, {"/c/a", "/c/a"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(QString(c.expected), ResourceHandle(c.identifier).replaceParent("/a", "/b").stringIdentifier());
    }
}

TEST_F(HandleTest, WeakAndStrongCopies)
{
    ResourceSP detached = ResourceTypeInfo::createDetachedResource(ResourceType_Image, nullptr);
    detached->setStringIdentifier("loose.png");
    // Later counts are taken relative to this one, so the test does not depend on how many
    // references creating the resource leaves behind.
    const std::uint32_t base = detached->numReferences();
    ResourceHandleWeak weak(detached);
    EXPECT_EQ(base, detached->numReferences());
    {
        ResourceHandle copy(weak); // a copy of a weak handle is strong
        EXPECT_EQ(base + 1, detached->numReferences());
    }
    EXPECT_EQ(base, detached->numReferences());

    ResourceHandle strong(detached);
    // The inner copy has given its reference back by now, so the one extra reference belongs to
    // strong alone.
    EXPECT_EQ(base + 1, detached->numReferences());
    ResourceHandleWeak target;
    target = strong; // assigning into a weak handle keeps it weak
    EXPECT_EQ(base + 1, detached->numReferences());
    ResourceHandle strongTarget;
    // The kind of the handle assigned to decides, not that of the source. The two extra references
    // are now held by strong and strongTarget, and neither weak nor target adds one.
    strongTarget = weak; // and into a strong one keeps that strong
    EXPECT_EQ(base + 2, detached->numReferences());

    // A weak handle never keeps an address of a resource that died.
    Resource *raw = detached.data();
    // The strong holders let go first and the local pointer last. With no strong reference left
    // the resource dies, and both weak handles must then report that they dangle.
    strong = ResourceHandle();
    strongTarget = ResourceHandle();
    detached.reset();
    EXPECT_TRUE(weak.isDangling());
    EXPECT_TRUE(target.isDangling());
    Q_UNUSED(raw)
}

TEST_F(HandleTest, AssignmentSignals)
{
    RepositorySP repository = addRepository("A");
    ResourceSP one = addChild(ResourceSP(repository.data()), "one.png");
    ResourceSP two = addChild(ResourceSP(repository.data()), "two.png");
    ResourceHandle handle("/A/one.png");
    QStringList log;
    recordSignals(handle, &log);

    // The handle is bound and the new value names the same resource, so nothing changes and
    // nothing may be announced.
    handle = ResourceHandle("/A/one.png");
    EXPECT_TRUE(log.isEmpty());
    handle = ResourceHandle("/A/two.png");
    // Receivers are told of the identifier first, then of the resource, then of the asset. A real
    // change announces these four notices once and in this order.
    EXPECT_EQ(
        QStringList({"objectChanged:stringIdentifier", "objectChanged:resource", "resourceChanged", "assetChanged"}),
        log);
    EXPECT_EQ(two.data(), handle.resource().data());
}

// An unbound handle given its own identifier again announces the assignment
// as any unbound one does, and still waits for its resource; copies of empty
// handles register nowhere.
TEST_F(HandleTest, UnboundAssignmentKeepsWaitingForItsResource)
{
    RepositorySP repository = addRepository("A");
    ResourceHandle handle("/A/later.png");
    QStringList log;
    recordSignals(handle, &log);

    const ResourceHandle same("/A/later.png");
    handle = same;
    EXPECT_EQ(
        QStringList({"objectChanged:stringIdentifier", "objectChanged:resource", "resourceChanged", "assetChanged"}),
        log);
    ResourceHandleWeak weak;
    weak = same;
    EXPECT_TRUE(weak.isWeak());
    // Three handles wait for this identifier here, namely handle, same and weak, yet the list
    // names it once: it lists identifiers, not handles.
    EXPECT_EQ(QList<QString>({"/A/later.png"}), manager().getDanglingResources());

    log.clear();
    // One new resource must satisfy all the handles waiting for its identifier, the weak one
    // included. If any of them were left behind, the dangling list would not be empty below.
    ResourceSP later = addChild(ResourceSP(repository.data()), "later.png");
    EXPECT_EQ(later.data(), handle.resource().data());
    EXPECT_EQ(later.data(), weak.resource().data());
    EXPECT_TRUE(log.contains("objectAppeared"));
    EXPECT_FALSE(manager().hasDanglingResources());

    ResourceHandle empty;
    ResourceHandle copy(empty);
    copy = empty;
    // Passing true makes the receiving handle weak, even though copy was a strong handle before.
    // Doing so with an empty source must not register it as waiting.
    copy.copyFrom(empty, true);
    EXPECT_TRUE(copy.isWeak());
    EXPECT_FALSE(copy.isValid());
    EXPECT_FALSE(manager().hasDanglingResources());
}

TEST_F(HandleTest, FollowsRemovalsMovesAndReappearance)
{
    RepositorySP repository = addRepository("A");
    ResourceSP folder = addChild(ResourceSP(repository.data()), "f", ResourceType_Directory);
    ResourceSP image = addChild(folder, "img.png");
    ResourceHandle handle("/A/f/img.png");
    ASSERT_EQ(image.data(), handle.resource().data());
    QStringList log;
    recordSignals(handle, &log);

    // The image variable keeps the resource alive, so the notices below come from its leaving the
    // tree and not from its destruction.
    image->removeFromParent();
    EXPECT_TRUE(handle.isDangling());
    // The resource's own change notices of the move may come first.
    ASSERT_GE(log.size(), 4);
    EXPECT_EQ(QStringList({"objectRemoved", "objectChanged:resource", "resourceChanged", "assetChanged"}),
              log.mid(log.size() - 4));
    EXPECT_TRUE(manager().getDanglingResources().contains("/A/f/img.png"));

    log.clear();
    ResourceSP again = addChild(folder, "img.png");
    EXPECT_EQ(again.data(), handle.resource().data());
    // The whole log is compared here, not just its end: appearance is announced by objectAppeared
    // in place of objectRemoved, followed by the same three change notices.
    EXPECT_EQ(QStringList({"objectAppeared", "objectChanged:resource", "resourceChanged", "assetChanged"}), log);
    EXPECT_FALSE(manager().hasDanglingResources());

    // A move rebinds to whatever now carries the identifier, or dangles.
    ResourceSP other = addChild(ResourceSP(repository.data()), "g", ResourceType_Directory);
    // The resource now lives at "/A/g/img.png", while the handle keeps "/A/f/img.png". A handle
    // follows its identifier and not the resource it was bound to, so it dangles until a
    // replacement takes the old place.
    again->insertToParent(other.data(), -1, false);
    EXPECT_TRUE(handle.isDangling());
    ResourceSP replacement = addChild(folder, "img.png");
    EXPECT_EQ(replacement.data(), handle.resource().data());

    // Moving the folder carries the handle's resource away too.
    folder->insertToParent(other.data(), -1, false);
    EXPECT_TRUE(handle.isDangling());
    // The image is at "/A/g/f/img.png" by now, and the rename makes it "/A/g/f2/img.png". Neither
    // matches "/A/f/img.png", so a rename above the old resource must not bind the handle again.
    folder->setStringIdentifier("f2");
    EXPECT_TRUE(handle.isDangling());
}

TEST_F(HandleTest, RenameBindsDanglingHandles)
{
    RepositorySP repository = addRepository("A");
    ResourceSP image = addChild(ResourceSP(repository.data()), "old.png");
    ResourceHandle handle("/A/new.png");
    EXPECT_TRUE(handle.isDangling());
    // Nothing is inserted here: the image goes from "/A/old.png" to "/A/new.png" in place, and the
    // changed identifier alone must be matched against the waiting handles.
    image->setStringIdentifier("new.png");
    EXPECT_EQ(image.data(), handle.resource().data());
}

TEST_F(HandleTest, RepositoryThatVanishes)
{
    RepositorySP repository = addRepository("A");
    ResourceSP image = addChild(ResourceSP(repository.data()), "img.png");
    ResourceHandle handle("/A/img.png");
    ResourceHandleWeak weak(image);
    // The test gives up its own references to the image and the repository, so that no local
    // pointer keeps the tree alive when the handles are checked.
    image.reset();
    repository->removeFromParent();
    repository.reset(); // the whole tree goes
    EXPECT_TRUE(handle.isDangling());
    EXPECT_TRUE(weak.isDangling());
    EXPECT_TRUE(handle.asset().isNull());
    // The name comes from the identifier the handle keeps, so it can still be asked for after the
    // resource is gone.
    EXPECT_EQ(QString("/A/img.png"), handle.name());

    // A repository of the same identifier brings the resource back.
    RepositorySP back(new Repository());
    back->setAsset(new TestProvider(), false);
    back->setStringIdentifier("A");
    ResourceSP image2 = addChild(ResourceSP(back.data()), "img.png");
    // The repository gets its child first and joins the manager last, so one insertion has to bind
    // handles to a resource deeper in the new subtree. The weak handle was built from the old
    // resource, yet it too comes back through its identifier.
    back->insertToParent(&manager(), -1, false);
    EXPECT_EQ(image2.data(), handle.resource().data());
    EXPECT_EQ(image2.data(), weak.resource().data());
}

// Handles bind, copy, dangle and die on several threads while siblings of
// their resources come and go on another, so that the manager matches its
// dangling set concurrently; run once under ThreadSanitizer.
TEST_F(HandleTest, ConcurrentHandlesAndTreeChanges)
{
    RepositorySP repository = addRepository("A");
    ResourceSP folder = addChild(ResourceSP(repository.data()), "f", ResourceType_Directory);
    for (int i = 0; i < 20; ++i)
        addChild(folder, QString("r%1.png").arg(i));

    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &stop]() {
            int round = 0;
            // A thread runs until the tree changes are over, and for 200 rounds at least, so it
            // does its share of work even when the main thread finishes early.
            while (!stop.load() || round < 200) {
                // The thread number shifts the start: in round 0 the four threads take r0 to r3,
                // and in round 19 thread 1 wraps round to r0. The threads so meet on the same
                // resources at different times.
                ResourceHandle handle(QString("/A/f/r%1.png").arg((round + t) % 20));
                ResourceHandle copy(handle);
                ResourceHandleWeak weak(handle);
                // No resource named none0 to none4 is ever created, so these handles keep entering
                // and leaving the dangling set, with the threads sharing the five identifiers.
                ResourceHandle dangling(QString("/A/f/none%1.png").arg(round % 5));
                // The copy goes from bound to dangling and back to bound, so that assignment is
                // exercised in both directions while other threads do the same.
                copy = dangling;
                copy = ResourceHandle(QString("/A/f/r%1.png").arg(round % 20));
                copy.resource();
                ++round;
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        // The x names are siblings that no handle asks for. They make the manager match newcomers
        // against the dangling set without binding anything.
        ResourceSP extra = addChild(folder, QString("x%1.png").arg(i % 5));
        extra->removeFromParent();
    }
    stop = true;
    // The threads use the local stop flag by reference, so they must be joined before it goes out
    // of scope, and before the counts below can be relied on.
    for (std::thread &thread : threads)
        thread.join();
    // The handles were all local to a round, so after the join none may be left waiting or counted
    // as bound.
    EXPECT_FALSE(manager().hasDanglingResources());
    EXPECT_EQ(0, manager().activeResourceHandleCount());
}

TEST_F(HandleTest, BoundHandlesAreCountedAsTheyComeAndGoInAnyOrder)
{
    RepositorySP repository = addRepository("A");
    ResourceSP one = addChild(ResourceSP(repository.data()), "one.png");
    addChild(ResourceSP(repository.data()), "two.png");
    // The count is for the whole manager, so the test compares differences from this starting
    // value.
    const int before = manager().activeResourceHandleCount();
    std::vector<std::unique_ptr<ResourceHandle>> handles;
    for (int i = 0; i < 8; ++i)
        handles.emplace_back(new ResourceHandle("/A/one.png"));
    EXPECT_EQ(manager().activeResourceHandleCount(), before + 8);
    // Indices 1, 3, 5 and 7 go, which leaves 0, 2, 4 and 6 bound to one.png. Taking them from the
    // middle checks that removal does not depend on the order of creation.
    for (int i = 1; i < 8; i += 2)
        handles[size_t(i)].reset();
    EXPECT_EQ(manager().activeResourceHandleCount(), before + 4);
    for (int i = 0; i < 3; ++i)
        handles.emplace_back(new ResourceHandle("/A/two.png"));
    EXPECT_EQ(manager().activeResourceHandleCount(), before + 7);

    *handles[0] = ResourceHandle("/A/two.png");
    // The temporary on the right was bound as well, but it died at the end of the statement, so
    // the total stays 4 + 3 = 7.
    EXPECT_EQ(manager().activeResourceHandleCount(), before + 7) << "bound again, counted once";
    *handles[2] = ResourceHandle("/A/none.png");
    EXPECT_EQ(manager().activeResourceHandleCount(), before + 6) << "dangling handles are not bound";

    one->removeFromParent();
    // Only handles 4 and 6 still named one.png, so 6 falls to 4: handle 0 and the three newer
    // handles stay bound to two.png.
    EXPECT_EQ(manager().activeResourceHandleCount(), before + 4);
    EXPECT_TRUE(handles[4]->isDangling());
    EXPECT_TRUE(handles[6]->isDangling());
    // The same resource returns to its old identifier and handles 4 and 6 bind again, giving 6.
    // Handle 2 still names "/A/none.png" and stays out of the count.
    one->insertToParent(repository.data(), -1, false);
    EXPECT_EQ(manager().activeResourceHandleCount(), before + 6);
    EXPECT_EQ(handles[6]->resource(), one);

    handles.clear();
    EXPECT_EQ(manager().activeResourceHandleCount(), before);
    EXPECT_FALSE(manager().hasDanglingResources());
}

TEST_F(HandleTest, RebindingLetsGoOfItsOwnConnectionsOnly)
{
    RepositorySP repository = addRepository("A");
    ResourceSP one = addChild(ResourceSP(repository.data()), "one.png");
    ResourceSP two = addChild(ResourceSP(repository.data()), "two.png");
    ResourceHandle moving("/A/one.png");
    ResourceHandle staying("/A/one.png");
    ResourceHandleWeak weak(staying);
    QSignalSpy movingAsset(&moving, &ResourceHandle::assetChanged);
    QSignalSpy stayingAsset(&staying, &ResourceHandle::assetChanged);
    QSignalSpy weakAsset(&weak, &ResourceHandle::assetChanged);

    moving = ResourceHandle("/A/two.png");
    // The rebinding announces assetChanged itself, so the spy is emptied to count only what is
    // emitted from here on.
    movingAsset.clear();
    // Emitting by hand gives exactly one notice and leaves the tree alone, so the counts show only
    // which handles are connected to this resource.
    emit one->assetChanged();
    EXPECT_EQ(movingAsset.count(), 0) << "the old resource is no longer heard";
    EXPECT_EQ(stayingAsset.count(), 1);
    EXPECT_EQ(weakAsset.count(), 1);
    emit two->assetChanged();
    EXPECT_EQ(movingAsset.count(), 1);
    EXPECT_EQ(stayingAsset.count(), 1);

    // Bound again to the first resource, it hears it once, not twice.
    moving = ResourceHandle("/A/one.png");
    movingAsset.clear();
    emit one->assetChanged();
    EXPECT_EQ(movingAsset.count(), 1);
}

// A listener that comes after the handle bound hears the resource's notices
// through it once, and still does after the handle is bound to another
// resource; the resource it left is no longer heard.
TEST_F(HandleTest, ListenersThatComeLaterHearTheBoundResource)
{
    RepositorySP repository = addRepository("A");
    struct Case
    {
        // The signal text only labels a failure. listen connects a counter to one signal of the
        // handle, and fire makes a resource give the notice that should reach that signal.
        const char *signal;
        std::function<void(ResourceHandle &, int &)> listen;
        std::function<void(const ResourceSP &)> fire;
    };
    // Adding a child is what makes a resource report a moved child, which is why the resources one
    // and two below are directories.
    const auto addedChild = [](const ResourceSP &folder) { addChild(folder, "child.png"); };
    // Only the notice is sent and the name stays as it is, so the identifier still matches and the
    // handle is not rebound during the check.
    const auto renamed = [](const ResourceSP &resource) { emit resource->objectChanged(resource.data(), "name"); };
    const Case cases[] = {
        {"assetChanged",
         [](ResourceHandle &handle, int &heard) {
             QObject::connect(&handle, &ResourceHandle::assetChanged, [&heard] { ++heard; });
         },
         [](const ResourceSP &resource) { emit resource->assetChanged(); }},
        {"referenceTargetChanged",
         [](ResourceHandle &handle, int &heard) {
             QObject::connect(&handle, &ResourceHandle::referenceTargetChanged, [&heard] { ++heard; });
         },
         [](const ResourceSP &resource) { emit resource->referenceTargetChanged(resource.data(), nullptr); }},
        {"objectChildMoved",
         [](ResourceHandle &handle, int &heard) {
             QObject::connect(&handle, &ResourceHandle::objectChildMoved, [&heard] { ++heard; });
         },
         addedChild},
        {"objectChanged(Object, property)",
         [](ResourceHandle &handle, int &heard) {
             QObject::connect(&handle, qOverload<Object *, const QString &>(&ResourceHandle::objectChanged),
                              [&heard](Object *, const QString &property) { heard += property == "name"; });
         },
         renamed},
        {"objectChanged(property)",
         [](ResourceHandle &handle, int &heard) {
             // The handle reports a change inside its resource as a change of its own "resource"
             // property, so this overload is expected to carry that name and not "name".
             QObject::connect(&handle, qOverload<const QString &>(&ResourceHandle::objectChanged),
                              [&heard](const QString &property) { heard += property == "resource"; });
         },
         renamed},
        {"resourceChanged",
         [](ResourceHandle &handle, int &heard) {
             QObject::connect(&handle, &ResourceHandle::resourceChanged, [&heard] { ++heard; });
         },
         renamed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.signal);
        ResourceSP one = addChild(ResourceSP(repository.data()), "one", ResourceType_Directory);
        ResourceSP two = addChild(ResourceSP(repository.data()), "two", ResourceType_Directory);
        {
            // The handle ends with this inner block, before one and two are removed, and the next
            // case starts with both names free again.
            ResourceHandle handle("/A/one");
            ASSERT_EQ(one.data(), handle.resource().data());
            int heard = 0;
            c.listen(handle, heard);
            c.fire(one);
            EXPECT_EQ(1, heard);

            handle = ResourceHandle("/A/two");
            // Binding to another resource sends notices of its own, which must not be counted as
            // coming from either resource.
            heard = 0;
            c.fire(one);
            EXPECT_EQ(0, heard) << "the resource it left";
            c.fire(two);
            EXPECT_EQ(1, heard);
        }
        one->removeFromParent();
        two->removeFromParent();
    }
}

// Whoever listens to a handle's moves hears of a move while the handle still
// names the moved resource, even when it came after the handle bound.
TEST_F(HandleTest, ListenersHearAMoveBeforeTheHandleFollowsIt)
{
    RepositorySP repository = addRepository("A");
    ResourceSP folder = addChild(ResourceSP(repository.data()), "f", ResourceType_Directory);
    ResourceSP other = addChild(ResourceSP(repository.data()), "g", ResourceType_Directory);
    ResourceSP image = addChild(folder, "img.png");
    for (const bool listenFirst : {true, false}) {
        SCOPED_TRACE(listenFirst ? "listening before binding" : "listening after binding");
        // The first round leaves the image in the other folder, so it has to be brought back
        // before a handle can bind to it again.
        image->insertToParent(folder.data(), -1, false);
        // With listenFirst the handle starts unbound, the listener connects, and only the
        // assignment below binds it. Otherwise the handle is bound before anyone listens. Both
        // orders must give the same result.
        ResourceHandle handle(listenFirst ? QString("/A/none.png") : QString("/A/f/img.png"));
        QList<Resource *> boundWhenHeard;
        QObject::connect(&handle, &ResourceHandle::objectMoved, [&] { boundWhenHeard << handle.resource().data(); });
        if (listenFirst)
            handle = ResourceHandle("/A/f/img.png");
        ASSERT_EQ(image.data(), handle.resource().data());

        image->insertToParent(other.data(), -1, false);
        ASSERT_FALSE(boundWhenHeard.isEmpty());
        // Only the first notice is judged: at that moment the handle must still give the moved
        // image, although it dangles once the move is complete.
        EXPECT_EQ(image.data(), boundWhenHeard.first());
        EXPECT_TRUE(handle.isDangling());
    }
}
