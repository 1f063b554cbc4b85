/*
 * Checks how a filter picks resources out of a small tree and how a variant, made of a source
 * folder, a filter and either an index or an explicit choice, turns them into one resource. The
 * fixture builds the tree anew for each test, and results are mostly compared as absolute paths
 * such as /R/img/a.png. Later tests change the tree, the source or the filter and count the
 * signals that variants send, including variants copied from one another, which have to stay
 * independent. Resolving a choice can itself send variantChanged, so the order of reading a
 * variant, attaching a spy and making a change matters throughout.
 */
#include "ProviderTestSupport.h"

#include "model/base/Link.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/Variant.h"

#include <QPointer>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

using namespace ProviderTest;

namespace {

// Gives the tests a rule whose effect can be told apart from the type check. It compares the
// resource's own name, b.png, and not the absolute path that a ResourceHandle returns from its
// method of the same name.
class RejectNamed : public ResourceFilterRule
{
public:
    explicit RejectNamed(const QString &name)
        : m_name(name)
    {
    }
    // Returns a new object that nothing owns yet; the implicit copy constructor carries the name
    // over.
    ResourceFilterRule *clone() const override { return new RejectNamed(*this); }
    bool accepts(Resource *resource) override { return resource->stringIdentifier() != m_name; }

private:
    QString m_name;
};

// The ways a variant's filter is written, with the type and embedded-flag
// notices each gives.
struct FilterWrite
{
    const char *how;
    std::function<void(Variant &)> write;
    // The two counts double as flags: above zero means that the write changes this property, and
    // the tests use that to decide what they expect to read back.
    int types;
    int embedded;
};

const QList<int> palettesOnly{ResourceType_Palette};

// The counts hold for a variant that starts with images only and embedded browsing on, so that
// each value written here is a real change. setFilter replaces both at once and therefore counts 1
// and 1. The last two go around the variant's own setters and write to the filter it hands out,
// yet must be heard in the same way.
std::vector<FilterWrite> filterWrites()
{
    return {
        {"setResourceTypes", [](Variant &v) { v.setResourceTypes(palettesOnly); }, 1, 0},
        {"setBrowseEmbedded", [](Variant &v) { v.setBrowseEmbedded(false); }, 0, 1},
        {"setFilter", [](Variant &v) { v.setFilter(ResourceFilter(ResourceType_Palette, false)); }, 1, 1},
        {"the filter's types", [](Variant &v) { v.filterPtr()->setResourceTypes(palettesOnly); }, 1, 0},
        {"the filter's embedded flag", [](Variant &v) { v.filterPtr()->setShowEmbedded(false); }, 0, 1},
    };
}

// R/img/{a,b,c}.png, R/img/p.jpl, R/img/sub/, R/links/{toImage,toPalette,broken}
class FilterVariantTest : public ManagerFixture
{
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        repo = addPlainRepository("R");
        images = repo->createSubDirectory("img", false);
        // The images carry a Text asset: the resource type is passed separately from the asset,
        // and it is the type that the filters in these tests select by.
        for (const char *name : {"a.png", "b.png", "c.png"})
            make(images, ResourceType_Image, name, new Text(nullptr));
        palette = make(images, ResourceType_Palette, "p.jpl");
        repo->createSubDirectory("img/sub", false);
        links = repo->createSubDirectory("links", false);
        toImage = makeLink("toImage", "/R/img/a.png");
        toPalette = makeLink("toPalette", "/R/img/p.jpl");
        // No test creates /R/gone.png, so this link stays broken throughout.
        broken = makeLink("broken", "/R/gone.png");
    }
    ResourceSP make(const ResourceSP &parent, int type, const QString &name, Asset *asset = nullptr)
    {
        return ResourceTypeInfo::createResource(ObjectSP(parent), type, asset, name, false, false, -1, false);
    }
    // The link lands in the links folder whatever it points to. The target is an absolute path
    // that begins with the repository's name, and it may lead to a file, to a whole folder or to
    // nothing.
    ResourceSP makeLink(const QString &name, const QString &target)
    {
        auto *link = new Link(nullptr);
        link->setLinkTarget(target);
        return make(links, ResourceType_Link, name, link);
    }
    // Returns absolute paths in the order of enumeration. Callers compare whole lists, so a
    // changed order fails a test just as a missing entry does.
    QStringList listed(const ResourceSP &from, const ResourceFilter &filter)
    {
        QList<ResourceHandle> handles;
        from->getFilteredResources(filter, handles);
        QStringList ids;
        for (const ResourceHandle &handle : handles)
            ids.append(handle.stringIdentifier());
        return ids;
    }

    RepositorySP repo;
    // These shared pointers keep the resources alive while a test has them out of the tree, which
    // is what lets a test remove images and later insert the same object again.
    ResourceSP images, palette, links, toImage, toPalette, broken;
};

TEST_F(FilterVariantTest, FilterAcceptsByTypeLinksAndRules)
{
    // A filter built without types refuses none of the kinds tried here, the broken link included.
    const ResourceFilter all;
    for (const ResourceSP &resource : {ResourceSP(repo), images, palette, toImage, broken})
        EXPECT_TRUE(all.accepts(resource.data()));
    EXPECT_TRUE(all.acceptsFile(root() + "/anything.zip"));

    struct Case
    {
        bool showLinked, showBroken;
        // Expected answers for a.png itself and for the links to a.png, to p.jpl and to nothing.
        bool image, linkToImage, linkToPalette, brokenLink;
    };
    // A link is judged by its target, so toPalette fails an image filter in all four rows, and
    // toImage passes as long as linked resources are shown. The broken link needs both flags: in
    // the last row showBroken is true, but with showLinked false the link is still refused.
    for (const Case &c : {Case{true, false, true, true, false, false}, Case{false, false, true, false, false, false},
                          Case{true, true, true, true, false, true}, Case{false, true, true, false, false, false}}) {
        ResourceFilter filter(ResourceType_Image, true);
        filter.setShowLinked(c.showLinked);
        filter.setShowBrokenLinks(c.showBroken);
        const std::string what = "linked " + std::to_string(c.showLinked) + " broken " + std::to_string(c.showBroken);
        EXPECT_EQ(filter.accepts(childNamed(images, "a.png").data()), c.image) << what;
        EXPECT_EQ(filter.accepts(toImage.data()), c.linkToImage) << what;
        EXPECT_EQ(filter.accepts(toPalette.data()), c.linkToPalette) << what;
        EXPECT_EQ(filter.accepts(broken.data()), c.brokenLink) << what;
    }

    // Everything but folders.
    ResourceFilter noFolders(ResourceType_Directory, true);
    // Inverting turns the list of wanted types into a list of refused ones. The repository still
    // passes, because its type is not ResourceType_Directory although it contains folders, and
    // toImage passes because its target is an image. For acceptsFile the path decides: the root
    // folder is refused and a file name below it is accepted.
    noFolders.setInvertResourceType(true);
    EXPECT_FALSE(noFolders.accepts(images.data()));
    EXPECT_TRUE(noFolders.accepts(palette.data()));
    EXPECT_TRUE(noFolders.accepts(repo.data()));
    EXPECT_TRUE(noFolders.accepts(toImage.data()));
    EXPECT_FALSE(noFolders.acceptsFile(root()));
    EXPECT_TRUE(noFolders.acceptsFile(root() + "/x.png"));

    // Rules must all accept.
    ResourceFilter ruled(ResourceType_Image, true);
    // The rule works on top of the type check: b.png is an image and would pass by its type alone.
    ruled.addRule(ResourceFilter::RuleSP(new RejectNamed("b.png")));
    EXPECT_TRUE(ruled.accepts(childNamed(images, "a.png").data()));
    EXPECT_FALSE(ruled.accepts(childNamed(images, "b.png").data()));
}

TEST_F(FilterVariantTest, FilterSignalsOnlyRealChangesAndCopiesShareRules)
{
    ResourceFilter filter(ResourceType_Image, true);
    QSignalSpy changed(&filter, &ResourceFilter::filterChanged);
    // Each of these three calls states what the filter already holds, namely images only, links
    // shown and no rules, so none of them may send filterChanged.
    filter.setResourceTypes({ResourceType_Image});
    filter.setShowLinked(true);
    filter.clearRules();
    EXPECT_EQ(changed.count(), 0);

    const ResourceFilter::RuleSP rule(new RejectNamed("x"));
    filter.addRule(rule);
    // Adding the same shared rule again neither stores it twice nor sends a second notice, which
    // leaves one rule and one signal.
    filter.addRule(rule);
    EXPECT_EQ(filter.rules().size(), 1);
    EXPECT_EQ(changed.count(), 1);

    // The copy refers to the very same rule object, not to a clone() of it, but keeps a rule list
    // of its own. Removing the rule from filter below therefore leaves it in copy, and the two
    // stop being equal.
    const ResourceFilter copy(filter);
    EXPECT_TRUE(copy == filter);
    EXPECT_EQ(copy.rules().first(), rule);
    ResourceFilter assigned;
    assigned = filter;
    EXPECT_TRUE(assigned == filter);
    filter.removeRule(rule);
    EXPECT_FALSE(copy == filter);
}

TEST_F(FilterVariantTest, EnumerationNamesResourcesThroughLinksAndIndexesRoundTrip)
{
    ResourceFilter imagesOnly(ResourceType_Image, true);
    // With links off, toImage stays out of the list and a.png appears once, under its own path.
    imagesOnly.setShowLinked(false);
    EXPECT_EQ(listed(repo, imagesOnly), (QStringList{"/R/img/a.png", "/R/img/b.png", "/R/img/c.png"}));

    // A link to a folder lists what lies below it under paths through the link.
    makeLink("toImg", "/R/img");
    // showLinked is still off here. It keeps out links that would themselves be candidates, but
    // does not stop the enumeration from walking through a link to a folder.
    EXPECT_EQ(listed(links, imagesOnly),
              (QStringList{"/R/links/toImg/a.png", "/R/links/toImg/b.png", "/R/links/toImg/c.png"}));

    // The three images count once under /R/img and once more under /R/links/toImg, which makes 6.
    // The two routes give different paths, so each handle leads back to exactly the index it came
    // from.
    const unsigned count = repo->countFilteredResources(imagesOnly);
    EXPECT_EQ(count, 6u);
    for (unsigned index = 0; index < count; ++index) {
        const ResourceHandle handle = repo->getFilteredResource(imagesOnly, index);
        EXPECT_EQ(repo->getFilteredResourceIndex(imagesOnly, handle), int(index));
    }
    // Valid indexes run from 0 to 5; index 6, equal to the count, gives an invalid handle and not
    // the last one.
    EXPECT_FALSE(repo->getFilteredResource(imagesOnly, count).isValid());
}

TEST_F(FilterVariantTest, IndexedVariantResolvesClampsAndCaches)
{
    ResourceFilter imagesOnly(ResourceType_Image, true);
    imagesOnly.setShowLinked(false);
    // Without a source there are no candidates and the type reads 0, but the variant does not
    // count as broken. That is kept for a source or choice that is set and cannot be found, as
    // with missing at the end of this test.
    Variant unbound(imagesOnly, 0);
    EXPECT_FALSE(unbound.variant(false).isValid());
    EXPECT_EQ(unbound.variantCount(), 0);
    EXPECT_EQ(unbound.variantType(), 0);
    EXPECT_FALSE(unbound.isBroken());

    // The candidates are a.png, b.png and c.png in that order, so index 1 stands for b.png.
    Variant variant(imagesOnly, 1);
    variant.setBrookhold(ResourceHandle(images));
    EXPECT_EQ(variant.variantCount(), 3);
    EXPECT_EQ(variant.variant(false).stringIdentifier(), "/R/img/b.png");
    EXPECT_EQ(variant.variantType(), ResourceType_Image);
    EXPECT_TRUE(variant.isValid());
    EXPECT_FALSE(variant.isBroken());

    QSignalSpy changed(&variant, &Variant::variantChanged);
    // The index is stored as given, although only 0 to 2 have a candidate. The order of the reads
    // below matters: variant(false) is empty at first, then variant(true) clamps to the last
    // candidate, c.png, and caches it, and from then on variant(false) returns c.png as well. The
    // effective index remains 5 and is not clamped.
    variant.setVariantIndex(5);
    EXPECT_GE(changed.count(), 1);
    EXPECT_FALSE(variant.variant(false).isValid()) << "three candidates: index 5 reads empty";
    EXPECT_FALSE(variant.property("variant").value<ResourceHandle>().isValid());
    EXPECT_EQ(variant.variant(true).stringIdentifier(), "/R/img/c.png");
    EXPECT_EQ(variant.variant(false).stringIdentifier(), "/R/img/c.png") << "the clamped result is cached";
    EXPECT_EQ(variant.effectiveVariantIndex(), 5);

    // A wider filter over the same source and with the same index. The other variant is set back
    // from 5 to 1 before the comparison, so that the filter is the one setting in which the two
    // differ.
    ResourceFilter imagesAndPalettes(QList<int>{ResourceType_Image, ResourceType_Palette}, true);
    imagesAndPalettes.setShowLinked(false);
    Variant sameChoice(imagesAndPalettes, 1);
    sameChoice.setBrookhold(ResourceHandle(images));
    variant.setVariantIndex(1);
    EXPECT_TRUE(variant == sameChoice) << "filters are not compared";

    Variant missing(imagesOnly, 0);
    // A handle can be made from a path that names nothing; the failure shows only when the variant
    // looks for its source.
    missing.setBrookhold(ResourceHandle(QStringLiteral("/R/nothing")));
    EXPECT_TRUE(missing.isBroken());
}

TEST_F(FilterVariantTest, ComparingAVariantWithItselfStillResolvesItsChoice)
{
    ResourceFilter imagesOnly(ResourceType_Image, true);
    imagesOnly.setShowLinked(false);
    Variant variant(imagesOnly, 1);
    variant.setBrookhold(ResourceHandle(images));
    QSignalSpy changed(&variant, &Variant::variantChanged);
    // Nothing has read the variant yet, so its index is unresolved at this point. Comparing needs
    // the resource and looks it up, which sends the one variantChanged; an early return for two
    // operands at the same address would skip that and leave the count at 0.
    EXPECT_TRUE(variant == variant);
    EXPECT_EQ(changed.count(), 1) << "the index is resolved once, as comparing with an equal copy does";
    EXPECT_TRUE(variant == variant);
    EXPECT_EQ(changed.count(), 1) << "and then cached";

    Variant copy(variant);
    EXPECT_TRUE(variant == copy);
    // Index 2 is c.png while the original still stands at index 1, b.png.
    copy.setVariantIndex(2);
    EXPECT_FALSE(variant == copy);
}

TEST_F(FilterVariantTest, ExplicitVariantStaysInsideItsSourceAndFollowsTheFilter)
{
    ResourceFilter imagesOnly(ResourceType_Image, true);
    imagesOnly.setShowLinked(false);
    Variant variant(imagesOnly, 0);
    variant.setBrookhold(ResourceHandle(images));

    const ResourceHandle c(childNamed(images, "c.png"));
    // An explicit choice replaces the index, which then reads -1. The effective index is worked
    // out by looking the choice up among the candidates: c.png is the third, hence 2.
    variant.setVariant(c);
    EXPECT_EQ(variant.variantIndex(), -1);
    EXPECT_EQ(variant.effectiveVariantIndex(), 2);

    QSignalSpy changed(&variant, &Variant::variantChanged);
    // toImage points at a.png inside the source, but itself lies in /R/links; its target does not
    // get it in.
    variant.setVariant(ResourceHandle(toImage));
    variant.setVariant(c);
    EXPECT_EQ(changed.count(), 0) << "outside the source, or the same choice: ignored";
    EXPECT_EQ(variant.variant(false).stringIdentifier(), "/R/img/c.png");

    ResourceFilter palettes(ResourceType_Palette, true);
    // c.png is not a palette, so the explicit choice is dropped and the index goes from -1 to 0,
    // where the only palette in the folder is found.
    variant.setFilter(palettes);
    EXPECT_EQ(variant.variantIndex(), 0) << "the new filter rejects the choice";
    EXPECT_EQ(variant.variant(false).stringIdentifier(), "/R/img/p.jpl");

    variant.setVariant(ResourceHandle(palette));
    changed.clear();
    // p.jpl is not below the new source. The variant then reads empty and does not turn to another
    // candidate, even though toPalette in that folder leads to a palette.
    variant.setBrookhold(ResourceHandle(links));
    EXPECT_FALSE(variant.variant(false).isValid());
    EXPECT_GE(changed.count(), 1);
}

TEST_F(FilterVariantTest, SubDirectoriesAndPruning)
{
    const ResourceSP fresh = repo->createSubDirectory("x", false);
    // Folders missing along the path are created on the way, and the last of them is returned.
    const ResourceSP c = fresh->createSubDirectory("a/b/c", false);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->absoluteStringId(), "/R/x/a/b/c");
    // A path that already exists gives back the same resource and no duplicate, so fresh still has
    // the single child a. An empty path means the folder itself, and a path that leads upward out
    // of it gives null.
    EXPECT_EQ(fresh->createSubDirectory("a/b/c", false), c);
    EXPECT_EQ(fresh->createSubDirectory("", false), fresh);
    EXPECT_EQ(fresh->childResources().size(), 1);
    EXPECT_FALSE(fresh->createSubDirectory("../escape", false));

    const ResourceSP kept = make(c, ResourceType_Image, "kept.png");
    make(fresh, ResourceType_Image, "dropped.png");
    const ResourceSP folderLink = make(fresh, ResourceType_Link, "l", new Link(nullptr));
    make(folderLink, ResourceType_Image, "under-link.png");
    // The paths in the set are relative to fresh. Naming a/b/c/kept.png also keeps the folders a,
    // b and c above it. The link l goes although the set names a child of it, and it counts as one
    // removal together with that child, so dropped.png and l make 2.
    const int removed = fresh->removeChildrenNotInSet("", {"a/b/c/kept.png", "l/under-link.png"});
    EXPECT_EQ(removed, 2) << "dropped.png and the link, whatever lies below it";
    EXPECT_EQ(childNames(fresh), QStringList{"a"});
    EXPECT_EQ(childNamed(c, "kept.png"), kept);

    // Copies of a subtree.
    const ResourceSP target = repo->createSubDirectory("copy", false);
    // Cloning brings the folders in between along with the image, and the cloned image is marked
    // as modified.
    target->cloneChildrenFrom(fresh.data());
    EXPECT_TRUE(target->findResourceByStringId("a/b/c/kept.png"));
    EXPECT_TRUE(target->findResourceByStringId("a/b/c/kept.png")->isModified());
}

TEST_F(FilterVariantTest, FilterChangesReachTheVariantWhicheverWayTheyAreMade)
{
    for (const FilterWrite &c : filterWrites()) {
        Variant variant(ResourceFilter(ResourceType_Image, true), 0);
        variant.setBrookhold(ResourceHandle(images));
        QSignalSpy types(&variant, &Variant::resourceTypesChanged);
        QSignalSpy embedded(&variant, &Variant::browseEmbeddedChanged);
        QSignalSpy changed(&variant, &Variant::variantChanged);
        QStringList named;
        // objectChanged carries the name of the changed property. The names are collected to check
        // that this general signal reports the same properties as the specific ones do.
        QObject::connect(&variant, qOverload<const QString &>(&Object::objectChanged),
                         [&](const QString &name) { named << name; });
        c.write(variant);
        EXPECT_EQ(types.count(), c.types) << c.how;
        EXPECT_EQ(embedded.count(), c.embedded) << c.how;
        // Just a lower bound, since the number of notices is left open. A write that touches only
        // the embedded flag has to announce the variant too.
        EXPECT_GE(changed.count(), 1) << c.how;
        EXPECT_EQ(named.contains("resourceTypes"), c.types > 0) << c.how;
        EXPECT_EQ(named.contains("browseEmbedded"), c.embedded > 0) << c.how;
        // With palettes only, index 0 moves from a.png to p.jpl.
        if (c.types > 0) {
            EXPECT_EQ(variant.variant(false).stringIdentifier(), "/R/img/p.jpl") << c.how;
        }
    }
}

TEST_F(FilterVariantTest, ChosenResourceThatVanishesAndReturnsIsAnnouncedEachTime)
{
    ResourceFilter imagesOnly(ResourceType_Image, true);
    Variant variant(imagesOnly, 0);
    variant.setBrookhold(ResourceHandle(images));
    const ResourceSP c = childNamed(images, "c.png");
    variant.setVariant(ResourceHandle(c));
    ASSERT_FALSE(variant.isBroken());

    QSignalSpy changed(&variant, &Variant::variantChanged);
    QStringList named;
    QObject::connect(&variant, qOverload<const QString &>(&Object::objectChanged),
                     [&](const QString &name) { named << name; });
    // The local pointer c keeps the image alive, so the variant has to notice that it left the
    // tree; there is no destruction that could tell it.
    c->removeFromParent();
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(named.contains("variant"));
    EXPECT_TRUE(variant.isBroken()) << "the cache went with the resource";

    changed.clear();
    named.clear();
    // The same object returns to its old path, and the variant must pick it up again without a new
    // call to setVariant.
    c->insertToParent(images.data(), -1, false);
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(named.contains("variant"));
    EXPECT_FALSE(variant.isBroken());
    EXPECT_EQ(variant.variantResource(), c);
}

// A copy shows what its original shows and, once the original is gone,
// hears its source's changes itself.
TEST_F(FilterVariantTest, ACopyShowsWhatItsOriginalShowsAndHearsItsSourceItself)
{
    struct Case
    {
        const char *what;
        bool withSource;
        bool embedded;
        int index; // -1: b.png chosen explicitly
        const char *shows;
    };
    // The rule added below turns a.png away, which leaves b.png and c.png as candidates. Index 1
    // is therefore c.png and index 0 is b.png. Without a source the expected identifier is empty.
    const std::vector<Case> cases{
        {"indexed, embedded", true, true, 1, "/R/img/c.png"},
        {"indexed, not embedded", true, false, 0, "/R/img/b.png"},
        {"chosen, embedded", true, true, -1, "/R/img/b.png"},
        {"no source", false, true, 0, ""},
    };
    for (const Case &c : cases) {
        ResourceFilter filter(ResourceType_Image, c.embedded);
        filter.addRule(ResourceFilter::RuleSP(new RejectNamed("a.png")));
        // The -1 of a case is not passed on: such a variant starts at index 0 and gets its
        // explicit choice afterwards. The source is set before the choice, as a variant ignores a
        // choice outside its source.
        auto original = std::make_unique<Variant>(filter, c.index < 0 ? 0 : c.index);
        if (c.withSource)
            original->setBrookhold(ResourceHandle(images));
        if (c.index < 0)
            original->setVariant(ResourceHandle(childNamed(images, "b.png")));
        const ResourceFilter before = original->filter();

        auto copy = std::make_unique<Variant>(*original);
        EXPECT_TRUE(*copy == *original) << c.what;
        EXPECT_TRUE(copy->filter() == before) << c.what;
        EXPECT_EQ(copy->variantIndex(), original->variantIndex()) << c.what;
        EXPECT_EQ(copy->brookhold().stringIdentifier(), original->brookhold().stringIdentifier()) << c.what;
        // The filter's rule came along: a.png is not among the copy's candidates.
        EXPECT_EQ(copy->variant(false).stringIdentifier(), QString::fromLatin1(c.shows)) << c.what;
        EXPECT_EQ(copy->browseEmbedded(), c.embedded) << c.what;

        original.reset();
        if (c.withSource) {
            QSignalSpy changed(copy.get(), &Variant::variantChanged);
            // The original is destroyed by now, so a notice that was merely passed on by it would
            // no longer arrive. The fixture's pointer keeps the folder alive, and putting it back
            // restores the tree for the next case.
            images->removeFromParent();
            EXPECT_GE(changed.count(), 1) << c.what;
            images->insertToParent(repo.data(), -1, false);
        }
        EXPECT_EQ(copy->variant(false).stringIdentifier(), QString::fromLatin1(c.shows)) << c.what;
    }
}

// The source's own going and coming back reaches the variant, and each copy
// of it, as a change of what it shows.
TEST_F(FilterVariantTest, ASourceThatGoesAndReturnsIsHeardByTheVariantAndItsCopy)
{
    Variant variant(ResourceFilter(ResourceType_Image, true), 0);
    variant.setBrookhold(ResourceHandle(images));
    Variant copy(variant);
    // Reading resolves both variants before the spies are attached. Otherwise a notice sent by
    // resolving could be mistaken for news of the source.
    for (Variant *v : {&variant, &copy}) {
        ASSERT_EQ(v->variant(false).stringIdentifier(), "/R/img/a.png");
    }
    QSignalSpy changed(&variant, &Variant::variantChanged);
    QSignalSpy copyChanged(&copy, &Variant::variantChanged);

    images->removeFromParent();
    EXPECT_GE(changed.count(), 1);
    EXPECT_GE(copyChanged.count(), 1);

    // Cleared so that the return must be heard on its own and cannot hide behind the notices of
    // the removal.
    changed.clear();
    copyChanged.clear();
    images->insertToParent(repo.data(), -1, false);
    EXPECT_GE(changed.count(), 1);
    EXPECT_GE(copyChanged.count(), 1);
    for (Variant *v : {&variant, &copy}) {
        EXPECT_EQ(v->variant(false).stringIdentifier(), "/R/img/a.png");
    }
}

// What a variant hears of its source, heard by each of many variants of one
// source alike, after some of them were let go (every other one, so that the
// source's list of them is compacted) and whatever the order they came in.
TEST_F(FilterVariantTest, EveryVariantOfASourceHearsEachOfItsChanges)
{
    // Each case has a folder of its own with a.png, b.png and c.png; a
    // case with a link reads a folder holding one link to a.png.
    struct Case
    {
        const char *how;
        bool throughLink;
        // The folder is the one whose contents change: the image folder, or the folder with the
        // link when throughLink is set. The path leads to the image folder in both kinds of case.
        std::function<void(const ResourceSP &folder, const QString &path)> change;
    };
    const std::vector<Case> cases{
        {"a candidate added", false,
         [](const ResourceSP &folder, const QString &) {
             ResourceTypeInfo::createResource(ObjectSP(folder), ResourceType_Image, new Text(nullptr), "d.png", false,
                                              false, -1, false);
         }},
        {"a candidate removed", false,
         [](const ResourceSP &folder, const QString &) { childNamed(folder, "b.png")->removeFromParent(); }},
        {"the chosen one renamed", false,
         [](const ResourceSP &folder, const QString &) {
             childNamed(folder, "a.png")->setStringIdentifier("first.png");
         }},
        {"the chosen link retargeted", true,
         [](const ResourceSP &folder, const QString &path) {
             // The link gets a whole new asset. Its target moves from a.png to b.png, both images,
             // so the link itself remains a candidate.
             auto *retargeted = new Link(nullptr);
             retargeted->setLinkTarget(path + "/b.png");
             childNamed(folder, "toA")->setAsset(retargeted, false);
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Numbered names keep the cases apart. The fourth case, for instance, has its images in
        // case3 and its link in case3links.
        const QString name = QStringLiteral("case%1").arg(n++);
        const ResourceSP folder = repo->createSubDirectory(name, false);
        for (const char *image : {"a.png", "b.png", "c.png"})
            make(folder, ResourceType_Image, image, new Text(nullptr));
        const QString path = "/R/" + name;
        ResourceSP source = folder;
        if (c.throughLink) {
            source = repo->createSubDirectory(name + "links", false);
            auto *link = new Link(nullptr);
            link->setLinkTarget(path + "/a.png");
            make(source, ResourceType_Link, "toA", link);
        }
        std::vector<std::unique_ptr<Variant>> variants;
        // Even turns make a variant with a source set on it, odd turns copy the first one. The
        // loop after this lets go of numbers 0, 2 and so on up to 38, so the 20 that remain are
        // copies whose original is gone.
        for (int i = 0; i < 40; ++i) {
            if (i % 2 && !variants.empty()) {
                variants.emplace_back(new Variant(*variants.front()));
                continue;
            }
            variants.emplace_back(new Variant(ResourceFilter(ResourceType_Image, true), 0));
            variants.back()->setBrookhold(ResourceHandle(source));
        }
        for (size_t i = 0; i < variants.size(); i += 2)
            variants[i].reset();
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        std::vector<std::unique_ptr<Variant>> kept;
        for (std::unique_ptr<Variant> &variant : variants) {
            if (!variant)
                continue;
            // Resolved before its spy is attached, so that the counts below hold only what the
            // change itself sends.
            ASSERT_FALSE(variant->variant(false).stringIdentifier().isEmpty()) << c.how;
            spies.emplace_back(new QSignalSpy(variant.get(), &Variant::variantChanged));
            // Moving the pointer does not move the variant, so the spy made just before stays
            // attached to it.
            kept.push_back(std::move(variant));
        }
        c.change(c.throughLink ? source : folder, path);
        ASSERT_EQ(spies.size(), 20u);
        // How many notices one change gives is not fixed. What must hold is that there is at least
        // one and that all 20 variants get as many as the first.
        const int first = spies.front()->count();
        EXPECT_GE(first, 1) << c.how;
        for (size_t i = 0; i < spies.size(); ++i)
            EXPECT_EQ(spies[i]->count(), first) << c.how << ", variant " << i;
        // Spies and variants go before the folders are taken out of the tree, so the clean-up has
        // none of this case's variants left to tell.
        spies.clear();
        kept.clear();
        folder->removeFromParent();
        // Outside the link case source and folder are the same resource, which must not be removed
        // a second time.
        if (source != folder)
            source->removeFromParent();
    }
}

// A variant let go by another's receiver while the source is telling them is
// told no more, and one made meanwhile hears from the next change on.
TEST_F(FilterVariantTest, VariantsLetGoOrMadeWhileTheirSourceTellsThem)
{
    const ResourceFilter filter(ResourceType_Image, true);
    std::vector<std::unique_ptr<Variant>> variants;
    for (int i = 0; i < 8; ++i) {
        variants.emplace_back(new Variant(filter, 0));
        variants.back()->setBrookhold(ResourceHandle(images));
        ASSERT_EQ(variants.back()->variant(false).stringIdentifier(), "/R/img/a.png");
    }
    std::unique_ptr<Variant> late;
    // One change may send more than one notice. Without this flag a second one would replace the
    // late variant with another while the test is running.
    bool once = true;
    QObject::connect(variants.front().get(), &Variant::variantChanged, [&] {
        if (!once)
            return;
        once = false;
        // Destroys variants 1, 3, 5 and 7 from inside a notice. Variant 0, whose signal is being
        // handled, has to stay alive and is not among them.
        for (size_t i = 1; i < variants.size(); i += 2)
            variants[i].reset();
        late.reset(new Variant(filter, 1));
        late->setBrookhold(ResourceHandle(images));
    });
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (size_t i = 0; i < variants.size(); i += 2)
        spies.emplace_back(new QSignalSpy(variants[i].get(), &Variant::variantChanged));

    // Sets off the receiver above. Variants 0, 2, 4 and 6 must all be told although their
    // neighbours disappear during the round. The image is added behind the others, so that index 0
    // is still a.png and index 1 still b.png.
    make(images, ResourceType_Image, "d.png");
    ASSERT_TRUE(late);
    for (size_t i = 0; i < spies.size(); ++i)
        EXPECT_GE(spies[i]->count(), 1) << "variant " << 2 * i;
    ASSERT_EQ(late->variant(false).stringIdentifier(), "/R/img/b.png");

    QSignalSpy lateChanged(late.get(), &Variant::variantChanged);
    for (const std::unique_ptr<QSignalSpy> &spy : spies)
        spy->clear();
    // The candidates become b.png, c.png and d.png. The late variant at index 1 therefore moves
    // from b.png to c.png, and those at index 0 move from a.png to b.png.
    childNamed(images, "a.png")->removeFromParent();
    EXPECT_GE(lateChanged.count(), 1);
    for (size_t i = 0; i < spies.size(); ++i)
        EXPECT_GE(spies[i]->count(), 1) << "variant " << 2 * i;
    EXPECT_EQ(late->variant(false).stringIdentifier(), "/R/img/c.png");
    EXPECT_EQ(variants.front()->variant(false).stringIdentifier(), "/R/img/b.png");
}

// A source let go before its variants: they dangle, bind to the folder that
// takes its place, hear that folder's changes, and go last without harm.
TEST_F(FilterVariantTest, VariantsOutliveTheirSourceAndFollowTheOneInItsPlace)
{
    ResourceSP folder = repo->createSubDirectory("shots", false);
    make(folder, ResourceType_Image, "x.png");
    std::vector<std::unique_ptr<Variant>> variants;
    for (int i = 0; i < 6; ++i) {
        // Not watching for embedded data, which holds the source.
        variants.emplace_back(new Variant(ResourceFilter(ResourceType_Image, false), 0));
        // Unresolved, so that only the source handles hold the folder.
        variants.back()->setBrookhold(ResourceHandle(folder));
        // Counting the candidates shows that the source is bound without resolving a choice, as a
        // call to variant() would.
        ASSERT_EQ(variants.back()->variantCount(), 1);
    }
    // QPointer does not keep its object alive and turns null when the object is destroyed. The
    // local folder pointer is an owner besides the tree, so it has to be reset too before the
    // check means anything.
    QPointer<Resource> gone(folder.data());
    folder->removeFromParent();
    folder.reset();
    EXPECT_TRUE(gone.isNull()) << "nothing holds the folder once it left the tree";
    for (const std::unique_ptr<Variant> &variant : variants) {
        EXPECT_EQ(variant->variantCount(), 0);
        EXPECT_TRUE(variant->isBroken());
    }

    // The variants are not given a new source. The new folder has the old path, /R/shots, and that
    // is how they have to find it.
    const ResourceSP again = repo->createSubDirectory("shots", false);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const std::unique_ptr<Variant> &variant : variants)
        spies.emplace_back(new QSignalSpy(variant.get(), &Variant::variantChanged));
    // A different file name from before, so that the path read below can come only from the new
    // folder.
    make(again, ResourceType_Image, "y.png");
    for (size_t i = 0; i < variants.size(); ++i) {
        EXPECT_GE(spies[i]->count(), 1) << "variant " << i;
        EXPECT_EQ(variants[i]->variant(false).stringIdentifier(), "/R/shots/y.png") << "variant " << i;
    }
    // The pointer again is declared after the variants and so is released before them; they are
    // destroyed when their source has already left the tree.
    again->removeFromParent();
}

} // namespace

namespace {

// Copies share their filter until one of them writes it or hands it out:
// a write, whichever way it is made, shows in the one written and is heard
// there, and nowhere else; a copy made after the write shows it, and later
// writes to either side stay on that side.
TEST_F(FilterVariantTest, AFilterSharedByCopiesChangesOnlyInTheOneWritten)
{
    std::vector<FilterWrite> cases = filterWrites();
    // Assignment replaces the whole variant, here by one without a source. The checks after the
    // write therefore look at the filter, the types and the embedded flag, and not at the resource
    // shown.
    cases.push_back(
        {"assignment", [](Variant &v) { v = Variant(ResourceFilter(ResourceType_Palette, false), 0); }, 1, 1});
    // Which of the three writes: the original, a copy, a copy of a copy.
    for (int writer = 0; writer < 3; ++writer) {
        for (const FilterWrite &c : cases) {
            const QString what = QStringLiteral("%1, variant %2").arg(QLatin1String(c.how)).arg(writer);
            Variant original(ResourceFilter(ResourceType_Image, true), 0);
            original.setBrookhold(ResourceHandle(images));
            Variant copy(original);
            Variant copyOfCopy(copy);
            Variant *variants[] = {&original, &copy, &copyOfCopy};
            // A copy held by value, so it stays the yardstick for the variants that are not
            // written, whatever the write does.
            const ResourceFilter before = original.filter();
            std::vector<std::unique_ptr<QSignalSpy>> types;
            std::vector<std::unique_ptr<QSignalSpy>> embedded;
            for (Variant *v : variants) {
                EXPECT_EQ(v->variant(false).stringIdentifier(), "/R/img/a.png") << qPrintable(what);
                types.push_back(std::make_unique<QSignalSpy>(v, &Variant::resourceTypesChanged));
                embedded.push_back(std::make_unique<QSignalSpy>(v, &Variant::browseEmbeddedChanged));
            }

            c.write(*variants[writer]);
            // An example: setBrowseEmbedded written to variant 1 makes only that one's filter
            // differ from before. browseEmbedded() is then false in 1 and true in 0 and 2, one
            // embedded notice comes from 1 and none from the others, and all three still have
            // images as their type.
            for (int i = 0; i < 3; ++i) {
                const bool written = i == writer;
                EXPECT_EQ(variants[i]->filter() == before, !written) << qPrintable(what) << " looked at " << i;
                EXPECT_EQ(types[size_t(i)]->count(), written ? c.types : 0) << qPrintable(what) << " looked at " << i;
                EXPECT_EQ(embedded[size_t(i)]->count(), written ? c.embedded : 0)
                    << qPrintable(what) << " looked at " << i;
                EXPECT_EQ(variants[i]->resourceTypes(),
                          written && c.types ? palettesOnly : QList<int>{ResourceType_Image})
                    << qPrintable(what) << " looked at " << i;
                EXPECT_EQ(variants[i]->browseEmbedded(), !(written && c.embedded))
                    << qPrintable(what) << " looked at " << i;
            }

            // A copy of the written one shows the write; writing either side
            // afterwards leaves the other as it was.
            Variant later(*variants[writer]);
            const ResourceFilter written = variants[writer]->filter();
            EXPECT_TRUE(later.filter() == written) << qPrintable(what);
            // The variant must part from later when it hands out its filter, since a setter called
            // on the pointer writes straight into the filter object and would otherwise show in
            // both. The next write tries the same from the other side.
            variants[writer]->filterPtr()->setShowLinked(false);
            EXPECT_TRUE(later.filter() == written) << qPrintable(what);
            later.filterPtr()->setInvertResourceType(true);
            EXPECT_FALSE(variants[writer]->filter().invertResourceType()) << qPrintable(what);
            // A second call must not split off yet another filter, or a pointer handed out earlier
            // would no longer be the filter that the variant uses.
            EXPECT_EQ(later.filterPtr(), later.filterPtr()) << qPrintable(what);
        }
    }
}

} // namespace

namespace {

// What a variant shows, compared whole.
struct Shown
{
    QString source;
    QString chosen;
    // Reads -1 when the resource was chosen explicitly and not by position.
    int index;
    bool operator==(const Shown &other) const
    {
        return source == other.source && chosen == other.chosen && index == other.index;
    }
};

// Reading the chosen resource may resolve it and send variantChanged, so a call made while a spy
// is counting can add to its count.
Shown shownBy(Variant &variant)
{
    return Shown{variant.brookhold().stringIdentifier(), variant.variant(false).stringIdentifier(),
                 variant.variantIndex()};
}

// Lets GoogleTest print a failed comparison as readable text, such as "/R/img /R/img/b.png -1". It
// has to be in the same namespace as Shown to be found.
std::ostream &operator<<(std::ostream &out, const Shown &shown)
{
    return out << qPrintable(shown.source) << " " << qPrintable(shown.chosen) << " " << shown.index;
}

// Copies share their source and chosen handles until one of them assigns
// either: a write, whichever way it is made, shows only in the one written
// (as it shows in a variant that shares nothing), and every variant still
// hears what happens to the resources it shows.
TEST_F(FilterVariantTest, HandlesSharedByCopiesChangeOnlyInTheOneWrittenAndAreHeardByEach)
{
    // This folder has a b.png of its own, so a path moved from /R/img to /R/other can still name
    // an image. The added x.png makes index 1 lead to something that the first folder does not
    // have.
    const ResourceSP other = repo->createSubDirectory("other", false);
    for (const char *name : {"b.png", "x.png"})
        make(other, ResourceType_Image, name, new Text(nullptr));
    const ResourceSP b = childNamed(images, "b.png");
    struct Write
    {
        const char *how;
        std::function<void(Variant &)> write;
    };
    const std::vector<Write> cases{
        {"setBrookhold", [&](Variant &v) { v.setBrookhold(ResourceHandle(other)); }},
        {"setVariant", [](Variant &v) { v.setVariant(ResourceHandle("/R/img/c.png")); }},
        {"setVariantIdentifier", [](Variant &v) { v.setVariantIdentifier("/R/img/a.png"); }},
        {"setVariantIndex", [](Variant &v) { v.setVariantIndex(2); }},
        {"replaceResource",
         [](Variant &v) { v.replaceResource(ResourceHandle("/R/img"), ResourceHandle("/R/other")); }},
        {"setFilter", [](Variant &v) { v.setFilter(ResourceFilter(ResourceType_Palette, true)); }},
        {"assignment",
         [&](Variant &v) {
             // The variant assigned from is destroyed when the lambda returns, so the one written
             // has to keep its own hold on the source. Index 1 in that folder is x.png.
             Variant from(ResourceFilter(ResourceType_Image, true), 1);
             from.setBrookhold(ResourceHandle(other));
             v = from;
         }},
    };
    // Gives each variant the same start: images as the source and b.png chosen explicitly, which
    // is what before describes. The source has to be set first for the choice to be accepted.
    const auto made = [&] {
        auto variant = std::make_unique<Variant>(ResourceFilter(ResourceType_Image, true), 0);
        variant->setBrookhold(ResourceHandle(images));
        variant->setVariant(ResourceHandle(b));
        return variant;
    };
    const Shown before{"/R/img", "/R/img/b.png", -1};
    for (int writer = 0; writer < 3; ++writer) {
        for (const Write &c : cases) {
            const QString what = QStringLiteral("%1, variant %2").arg(QLatin1String(c.how)).arg(writer);
            // A variant that shares nothing shows what the write makes.
            const std::unique_ptr<Variant> alone = made();
            c.write(*alone);
            const Shown expected = shownBy(*alone);
            // Whether a write leaves the variant broken is read from the one that shares nothing
            // and is not laid down for each case. A written variant that shares its handles must
            // end up the same.
            const bool brokenAfter = alone->isBroken();
            // A write that changed nothing would let the comparisons below pass without showing
            // that the copies are separate.
            ASSERT_FALSE(expected == before) << qPrintable(what);

            std::vector<std::unique_ptr<Variant>> variants;
            variants.push_back(made());
            variants.emplace_back(new Variant(*variants[0]));
            variants.emplace_back(new Variant(*variants[1]));
            c.write(*variants[size_t(writer)]);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(shownBy(*variants[size_t(i)]), i == writer ? expected : before)
                    << qPrintable(what) << ", looked at " << i;

            // Each hears its chosen resource go and come back, and its
            // source go and come back, whoever else holds them.
            std::vector<std::unique_ptr<QSignalSpy>> spies;
            for (const std::unique_ptr<Variant> &v : variants)
                spies.emplace_back(new QSignalSpy(v.get(), &Variant::variantChanged));
            // Demands a notice only from the variants concerned; one that is told without need
            // does not fail. All spies are cleared in either case, so that a notice from one step
            // cannot satisfy the next.
            const auto heard = [&](const char *change, const std::function<bool(int)> &concerned) {
                for (int i = 0; i < 3; ++i) {
                    if (concerned(i)) {
                        EXPECT_GE(spies[size_t(i)]->count(), 1)
                            << qPrintable(what) << ", " << change << ", looked at " << i;
                    }
                    spies[size_t(i)]->clear();
                }
            };
            // After setVariantIdentifier on variant 1, for example, that one shows a.png, so just
            // 0 and 2 are concerned by what happens to b.png.
            const auto choosesB = [&](int i) { return (i == writer ? expected : before).chosen == "/R/img/b.png"; };
            const auto inImages = [&](int i) { return (i == writer ? expected : before).source == "/R/img"; };
            b->removeFromParent();
            heard("b.png removed", choosesB);
            for (int i = 0; i < 3; ++i) {
                // An explicit choice does not slide on to the next candidate when its resource
                // leaves; the variant reads broken until it returns.
                if (choosesB(i)) {
                    EXPECT_TRUE(variants[size_t(i)]->isBroken()) << qPrintable(what) << ", looked at " << i;
                }
            }
            // Back to its old place between a.png and c.png. At the end of the list it would be
            // the third candidate, and a variant written with setVariantIndex(2) would then show
            // b.png instead of c.png.
            b->insertToParent(images.data(), 1, false);
            heard("b.png back", choosesB);
            images->removeFromParent();
            heard("the folder removed", inImages);
            images->insertToParent(repo.data(), 0, false);
            heard("the folder back", inImages);
            // With both resources back, each variant must show what it did before they left, and
            // the only one that may be broken is the written one, if the write itself left it so.
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(shownBy(*variants[size_t(i)]), i == writer ? expected : before)
                    << qPrintable(what) << ", looked at " << i;
                EXPECT_EQ(variants[size_t(i)]->isBroken(), i == writer && brokenAfter)
                    << qPrintable(what) << ", looked at " << i;
            }

            // A copy of the written one shows the write; writing either side
            // afterwards leaves the other as it was.
            Variant later(*variants[size_t(writer)]);
            EXPECT_EQ(shownBy(later), expected) << qPrintable(what);
            // Two writes on the older side, to the source and to the choice, neither of which may
            // reach later. The index written to later afterwards tries the other direction, and
            // the older side must still show a.png.
            variants[size_t(writer)]->setBrookhold(ResourceHandle(images));
            variants[size_t(writer)]->setVariantIdentifier("/R/img/a.png");
            EXPECT_EQ(shownBy(later), expected) << qPrintable(what);
            later.setVariantIndex(1);
            EXPECT_EQ(shownBy(*variants[size_t(writer)]).chosen, QStringLiteral("/R/img/a.png")) << qPrintable(what);
            spies.clear();
            variants.clear();
        }
    }
}

} // namespace
