/*
 * Tests resources whose asset is a Link: how the target text is resolved, what the link reports
 * when that fails, and how the link and the handles that pass through it follow changes of the
 * tree. The fixture builds a repository R with an image and a folder for links. The tests create
 * links there, then retarget them or move their targets, and check the bound target, the exact
 * error message, the target's list of active references and the notices sent up the tree.
 */
#include "ProviderTestSupport.h"

#include "model/base/Link.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/StringIdentifiers.h"

#include <QSignalSpy>

#include <memory>
#include <vector>

using namespace ProviderTest;

namespace {

// Gives the tests a common tree: the image "/R/img/a.png" as the usual target, and the folder
// "/R/links" in which most links are made.
class ResourceLinkTest : public ManagerFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before a repository is added on top of it.
        ManagerFixture::SetUp();
        repo = addPlainRepository("R");
        images = repo->createSubDirectory("img", false);
        a = make(images, ResourceType_Image, "a.png");
        links = repo->createSubDirectory("links", false);
    }

    ResourceSP make(const ResourceSP &parent, int type, const QString &name, Asset *asset = nullptr)
    {
        return ResourceTypeInfo::createResource(ObjectSP(parent), type, asset, name, false, false, -1, false);
    }
    ResourceSP makeLink(const ResourceSP &parent, const QString &name, const QString &target)
    {
        // The target is set before the resource is created, so the link can be resolved as soon as
        // it enters the tree.
        auto *link = new Link(nullptr);
        link->setLinkTarget(target);
        return make(parent, ResourceType_Link, name, link);
    }
    // The cast yields null when the asset is not a Link, and the callers use the result directly,
    // so only link resources may be passed in.
    Link *linkOf(const ResourceSP &resource) { return qobject_cast<Link *>(resource->asset().data()); }

    RepositorySP repo;
    ResourceSP images, a, links;
};

TEST_F(ResourceLinkTest, BindsToAbsoluteRepositoryAndRelativeTargets)
{
    // All three texts lead to the same image: the first is a full path, the second starts at the
    // link's repository R, and the third climbs from "/R/links" to "/R" and goes down into img.
    for (const char *target : {"/R/img/a.png", "@img/a.png", "../img/a.png"}) {
        // The hash of the target gives the three links different names, as they all live in the
        // same folder.
        const ResourceSP link = makeLink(links, QString("l") + QString::number(qHash(QString(target))), target);
        EXPECT_EQ(link->referenceDirectTarget(), a) << target;
        EXPECT_EQ(link->referenceFinalTarget(), a) << target;
        EXPECT_EQ(link->assetErrorMessage(), "") << target;
    }
    // A bound link is entered with its target as an active reference, so the three links made in
    // the loop are all counted.
    EXPECT_EQ(a->activeReferences().size(), 3);
    // Identifiers resolve through a bound link.
    const ResourceSP folderLink = makeLink(links, "toImages", "/R/img");
    EXPECT_EQ(repo->findResourceByStringId("links/toImages/a.png"), a);
}

// A link's rebinding, and the target's notices it passes on as its own,
// reach every ancestor up to the manager: once through the target's own
// folder and once more through the link's.
TEST_F(ResourceLinkTest, ALinksNoticesReachEveryAncestorUpToTheManager)
{
    using Changed2 = void (Object::*)(Object *, const QString &);
    // The spies are in place before the link exists, so that its very first binding is recorded.
    QSignalSpy managerRebound(&Manager::Instance(), &Manager::referenceTargetChanged);
    QSignalSpy folderRebound(links.data(), &Resource::referenceTargetChanged);
    QSignalSpy repositoryRebound(repo.data(), &Resource::referenceTargetChanged);
    const ResourceSP link = makeLink(links, "l", "/R/img/a.png");
    ASSERT_EQ(link->referenceDirectTarget(), a);
    for (QSignalSpy *spy : {&managerRebound, &folderRebound, &repositoryRebound}) {
        ASSERT_FALSE(spy->isEmpty());
        // The notice names the link that was bound again and not its target, and it stays the same
        // at the folder, the repository and the manager.
        EXPECT_EQ(spy->constLast().at(0).value<Resource *>(), link.data());
    }

    QSignalSpy repositoryChanged(repo.data(), static_cast<Changed2>(&Object::objectChanged));
    QSignalSpy managerChanged(&Manager::Instance(), static_cast<Changed2>(&Object::objectChanged));
    a->setName(QStringLiteral("renamed"));
    for (QSignalSpy *spy : {&repositoryChanged, &managerChanged}) {
        int named = 0;
        for (const QList<QVariant> &notice : qAsConst(*spy)) {
            // The link passes the notice on with the target still named as the changed object.
            // That is why both arrivals count for a: one through "/R/img" and one through
            // "/R/links".
            if (notice.at(0).value<Object *>() == a.data() && notice.at(1).toString() == QLatin1String("name"))
                ++named;
        }
        EXPECT_EQ(named, 2);
    }
}

TEST_F(ResourceLinkTest, ReportsEmptyCyclicAndVanishedTargetsExactly)
{
    const ResourceSP link = makeLink(links, "l", "/R/img/a.png");
    ASSERT_EQ(link->referenceDirectTarget(), a);
    QSignalSpy rebound(link.data(), &Resource::referenceTargetChanged);
    // Clearing the target must release the old one at once: the link drops its binding, explains
    // why and announces the change.
    linkOf(link)->setLinkTarget("");
    EXPECT_FALSE(link->referenceDirectTarget());
    EXPECT_EQ(link->assetErrorMessage(), "Link target is empty");
    EXPECT_GE(rebound.count(), 1);

    LogRecorder log("Brookhold.Resource");
    const ResourceSP self = makeLink(links, "self", "/R/links/self");
    EXPECT_FALSE(self->referenceDirectTarget());
    EXPECT_EQ(self->assetErrorMessage(),
              "Detected cyclic reference between resources:\n /R/links/self\n /R/links/self");
    const ResourceSP up = makeLink(links, "up", "..");
    EXPECT_FALSE(up->referenceDirectTarget()) << "a link to its own ancestor would close a cycle";
    // The message quotes the target as it was written, "..", and not the path it leads to.
    EXPECT_EQ(up->assetErrorMessage(), "Detected cyclic reference between resources:\n /R/links/up\n ..");
    EXPECT_TRUE(log.contains("Hueloom::Brookhold::Resource::updateDirectTarget(): Detected cyclic reference"));

    const ResourceSP missing = makeLink(links, "missing", "/R/img/later.png");
    EXPECT_FALSE(missing->referenceDirectTarget());
    EXPECT_EQ(missing->assetErrorMessage(), "Cannot find linked target from:\n /R/links/missing\nto:\n "
                                            "/R/img/later.png'\nVanished or not connected yet!");
}

TEST_F(ResourceLinkTest, MissingTargetBindsWhenItAppearsAndMovingItUnbinds)
{
    const ResourceSP link = makeLink(links, "l", "/R/img/later.png");
    ASSERT_FALSE(link->referenceDirectTarget());
    QSignalSpy rebound(link.data(), &Resource::referenceTargetChanged);

    const ResourceSP later = make(images, ResourceType_Image, "later.png");
    // The link may bind only after events have been processed, so the check is repeated for up to
    // two seconds.
    QTRY_COMPARE_WITH_TIMEOUT(link->referenceDirectTarget(), later, 2000);
    EXPECT_GE(rebound.count(), 1);
    EXPECT_EQ(link->assetErrorMessage(), "");

    // Moving a folder above the target away unbinds with the removal message.
    const ResourceSP elsewhere = repo->createSubDirectory("elsewhere", false);
    // The image ends up at "/R/elsewhere/img/later.png", so the link's target path no longer leads
    // anywhere, although the image itself was never touched.
    images->insertToParent(elsewhere.data(), -1, false);
    EXPECT_FALSE(link->referenceDirectTarget());
    // The last line of the message tells this case from a target that was never found, which ends
    // with "Vanished or not connected yet!".
    EXPECT_EQ(link->assetErrorMessage(), "Cannot find linked target from:\n /R/links/l\nto:\n "
                                         "/R/img/later.png'\nTarget object has just been removed!");
    // Letting go must work from both sides: the image may not go on listing a link that no longer
    // points to it.
    EXPECT_TRUE(later->activeReferences().isEmpty());
}

TEST_F(ResourceLinkTest, ChainsEndAtTheFirstNonLinkAndBrokenLinksAreListedOnce)
{
    const ResourceSP first = makeLink(links, "first", "/R/links/second");
    const ResourceSP second = makeLink(links, "second", "/R/img/a.png");
    // The first link was resolved before its target existed; touching its
    // asset resolves again.
    linkOf(first)->setLinkTarget("second");
    EXPECT_EQ(first->referenceFinalTarget(), a);

    const ResourceSP broken = makeLink(links, "broken", "/R/nowhere");
    // This link does find its target, but the chain ends at a broken link, so it has to be listed
    // as broken too.
    const ResourceSP toBroken = makeLink(links, "toBroken", "broken");
    const ResourceSP deeper = repo->createSubDirectory("deep/er", false);
    makeLink(deeper, "alsoBroken", "/R/none");

    QList<ResourceHandle> list;
    repo->collectBrokenResources(list);
    QStringList ids;
    for (const ResourceHandle &handle : list)
        ids.append(handle.stringIdentifier());
    // Sorting keeps the check independent of the order in which the tree is walked.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"/R/deep/er/alsoBroken", "/R/links/broken", "/R/links/toBroken"}));
    // The filled list is passed in again, so entries it already holds must be recognised and left
    // alone.
    repo->collectBrokenResources(list);
    EXPECT_EQ(list.size(), 3) << "a second walk adds no duplicates";
}

TEST_F(ResourceLinkTest, HandlesThroughALinkFollowItsNewTarget)
{
    const ResourceSP x = repo->createSubDirectory("x", false);
    const ResourceSP y = repo->createSubDirectory("y", false);
    // Both folders hold a b.png, so the path through the link stays valid after the link is turned
    // from one folder to the other.
    const ResourceSP inX = make(x, ResourceType_Image, "b.png");
    const ResourceSP inY = make(y, ResourceType_Image, "b.png");
    const ResourceSP link = makeLink(links, "l", "/R/x");
    std::vector<std::unique_ptr<ResourceHandle>> handles;
    for (int i = 0; i < 6; ++i)
        handles.emplace_back(new ResourceHandle(QStringLiteral("/R/links/l/b.png")));
    // Some go, and newer ones take their places among the bound handles.
    handles[1].reset();
    handles[4].reset();
    handles.emplace_back(new ResourceHandle(QStringLiteral("/R/links/l/b.png")));
    const ResourceHandle direct(QStringLiteral("/R/x/b.png"));
    for (size_t i = 0; i < handles.size(); ++i) {
        // Slots 1 and 4 are empty after the resets, which leaves five handles to check.
        if (handles[i]) {
            EXPECT_EQ(handles[i]->resource(), inX) << i;
        }
    }

    // The identifier "/R/links/l/b.png" does not change, but it now leads to "/R/y/b.png". The
    // handles must notice this although neither image has moved.
    linkOf(link)->setLinkTarget("/R/y");
    for (size_t i = 0; i < handles.size(); ++i) {
        if (handles[i]) {
            EXPECT_EQ(handles[i]->resource(), inY) << i;
        }
    }
    EXPECT_EQ(direct.resource(), inX) << "a handle that does not pass the link stays";
}

TEST_F(ResourceLinkTest, IdentifiersThroughLinksIntoEachOthersFoldersEnd)
{
    const ResourceSP x = repo->createSubDirectory("x", false);
    const ResourceSP y = repo->createSubDirectory("y", false);
    const ResourceSP b = make(x, ResourceType_Image, "b.png");
    // The two links close a loop: x leads through toY into y, and y leads through toX back into x.
    // Paths such as "/R/x/toY/toX/toY" could go on without end.
    const ResourceSP toY = makeLink(x, "toY", "/R/y");
    const ResourceSP toX = makeLink(y, "toX", "/R/x");
    ASSERT_EQ(toY->referenceDirectTarget(), y);
    ASSERT_EQ(toX->referenceDirectTarget(), x);

    QList<QString> ids;
    getValidStringIdentifiersToResource(b, ids, QString());
    EXPECT_TRUE(ids.contains("/R/x/b.png"));
    EXPECT_TRUE(ids.contains("/R/y/toX/b.png"));
    EXPECT_TRUE(ids.contains("/R/x/toY/toX/b.png"));
    // The limit is loose on purpose of the check: it asks only that the search for identifiers
    // stops, not how many detours it lists.
    EXPECT_LT(ids.size(), 10);
}

} // namespace

// A link's receivers hear of a new asset, its own or its target's, after the
// link followed it and announced the changed asset property.
TEST_F(ResourceLinkTest, ReceiversHearOfNewAssetsAfterTheLinkFollowedThem)
{
    const ResourceSP link = makeLink(links, "l", "/R/img/a.png");
    const ResourceSP b = make(images, ResourceType_Image, "b.png");
    ASSERT_EQ(link->referenceDirectTarget(), a);
    QStringList log;
    // The listeners go with this scope: the link outlives it in the tree.
    QObject listening;
    // The listening object is the context of both connections, so they are cut when it is
    // destroyed and the lambdas cannot touch the local log afterwards.
    QObject::connect(link.data(), qOverload<const QString &>(&Object::objectChanged), &listening,
                     [&](const QString &property) {
                         if (property == QLatin1String("asset"))
                             log << "asset property";
                     });
    QObject::connect(link.data(), &Resource::assetChanged, &listening, [&] {
        // The target is read while the signal is being delivered, which shows whether the link had
        // already moved on to the new one. The identifier logged is the target's own "b.png", not
        // a full path.
        const ResourceSP target = link->referenceDirectTarget();
        log << "assetChanged, target " + (target ? target->stringIdentifier() : QString("none"));
    });

    auto *retargeted = new Link(nullptr);
    retargeted->setLinkTarget("/R/img/b.png");
    link->setAsset(retargeted, false);
    EXPECT_EQ(QStringList({"asset property", "assetChanged, target b.png"}), log);

    log.clear();
    // This time the link keeps its asset and its target gets a new one. The link must pass that on
    // as its own change, with the same two notices in the same order.
    b->setAsset(new Link(nullptr), false);
    EXPECT_EQ(QStringList({"asset property", "assetChanged, target b.png"}), log);

    log.clear();
    // Blocked signals are dropped and not kept for later, so the log stays empty even after the
    // link may emit again.
    link->blockSignals(true);
    b->setAsset(new Link(nullptr), false);
    link->blockSignals(false);
    EXPECT_TRUE(log.isEmpty());
}
