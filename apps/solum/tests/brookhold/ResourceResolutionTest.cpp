/*
 * Checks how string identifiers are resolved to resources and how they are shortened relative to a
 * base. A small fixed tree of two repositories serves the lookups, which start from a repository,
 * a folder, a palette or the manager. A leading slash starts at the top, "@" at the enclosing
 * repository, and other text at the resource asked. The last test changes a large folder step by
 * step and looks children up after each change, so that a stale index entry would show.
 */
#include "BrookholdTestSupport.h"

#include "model/brookhold/StringIdentifiers.h"

using namespace BrookholdTest;

namespace {

// Builds /Projects/Palettes/warm.jpl and /Library/cool.jpl, so that a test has a nested target as
// well as one in a second repository.
class ResolutionTest : public ManagerFixture
{
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        projects = addRepository("Projects");
        palettes = addChild(ResourceSP(projects.data()), "Palettes", ResourceType_Directory);
        warm = addChild(palettes, "warm.jpl", ResourceType_Palette);
        library = addRepository("Library");
        cool = addChild(ResourceSP(library.data()), "cool.jpl", ResourceType_Palette);
    }
    // GoogleTest destroys the fixture's members only after TearDown, so the handles are dropped
    // here by hand, children before parents, and none outlives the base fixture's clean-up.
    void TearDown() override
    {
        cool.reset();
        library.reset();
        warm.reset();
        palettes.reset();
        projects.reset();
        ManagerFixture::TearDown();
    }
    RepositorySP projects;
    ResourceSP palettes;
    ResourceSP warm;
    RepositorySP library;
    ResourceSP cool;
};

} // namespace

TEST_F(ResolutionTest, EveryForm)
{
    ResourceSP base = palettes;
    struct Case
    {
        QString identifier;
        Resource *expected;
    };
    // All cases start from Palettes. "../Palettes/warm.jpl" climbs to Projects and comes down
    // again, and "@Palettes/warm.jpl" reaches the same palette from the repository. An empty
    // identifier and "." both give the starting folder, but a lone "/" names nothing.
    const Case cases[] = {
        {"", palettes.data()},
        {"/Projects/Palettes/warm.jpl", warm.data()},
        {"Projects/Palettes/warm.jpl", nullptr}, // relative: no child "Projects" here
        {"warm.jpl", warm.data()},
        {"./warm.jpl", warm.data()},
        {".", palettes.data()},
        {"./", palettes.data()},
        {"..", projects.data()},
        {"../Palettes/warm.jpl", warm.data()},
        {"@Palettes/warm.jpl", warm.data()},
        {"@", projects.data()},
        {"/Library/cool.jpl", cool.data()},
        {"/Projects", projects.data()},
        {"/Projects/Palettes/", palettes.data()}, // a trailing slash names the folder itself
        {"missing.jpl", nullptr},
        {"/Projects/missing/warm.jpl", nullptr},
        {"//", nullptr},
        {"/", nullptr},
        {"/file", nullptr},
        {"/file/", nullptr},
        {"/Nowhere/x", nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, base->findResourceByStringId(c.identifier).data()) << qPrintable(c.identifier);
    EXPECT_EQ(warm.data(), manager().findResourceByStringId("/Projects/Palettes/warm.jpl").data());
    // The manager accepts a bare repository name, whereas a resource takes text without a leading
    // slash as relative to itself.
    EXPECT_EQ(projects.data(), manager().findResourceByStringId("Projects").data());
}

TEST_F(ResolutionTest, ParentAboveTheRootStopsWithAWarning)
{
    LogRecorder log("Brookhold.Resource");
    EXPECT_TRUE(projects->findResourceByStringId("..").isNull());
    // The first ".." reaches Projects and the second finds no parent. The lookup ends there, so it
    // adds one warning and not two.
    EXPECT_TRUE(palettes->findResourceByStringId("../../..").isNull());
    // "@" leads from the palette to Projects, and ".." cannot leave a repository, so Library is
    // out of reach this way.
    EXPECT_TRUE(warm->findResourceByStringId("@../Library/cool.jpl").isNull());
    ASSERT_EQ(3, log.messages(log4cplus::WARN_LOG_LEVEL).size());
    EXPECT_EQ(QString("Hueloom::Brookhold::Resource::findResourceByStringId(): '/Projects' cannot find "
                      "resource '..' - we are a root resource"),
              log.messages(log4cplus::WARN_LOG_LEVEL).at(0));

    // An unknown segment is null without a record.
    LogRecorder quiet("Brookhold.Resource");
    EXPECT_TRUE(projects->findResourceByStringId("nothing/here").isNull());
    EXPECT_TRUE(quiet.messages(log4cplus::WARN_LOG_LEVEL).isEmpty());
}

TEST_F(ResolutionTest, AtWithoutRepositoryResolvesBelowTheResourceItself)
{
    ResourceSP detached = ResourceTypeInfo::createDetachedResource(ResourceType_Directory, nullptr);
    ResourceSP child = addChild(detached, "child.png");
    // Without a repository to anchor at, "@" falls back to the resource that was asked.
    EXPECT_EQ(child.data(), detached->findResourceByStringId("@child.png").data());
}

TEST_F(ResolutionTest, RelativeIdentifiers)
{
    // A palette is an embedded repository: identifiers relative to it are
    // anchored at the palette itself.
    EXPECT_EQ(QString("/Projects/Palettes/warm.jpl"), getRelativeStringIdentifier("/Projects/Palettes/warm.jpl", warm));
    // The base's own path is cut off and "@" put in its place: "/Projects/Palettes/warm.jpl/Red"
    // less the palette's path leaves "Red".
    EXPECT_EQ(QString("@Red"), getRelativeStringIdentifier("/Projects/Palettes/warm.jpl/Red", warm));
    EXPECT_EQ(QString("@Palettes/warm.jpl"),
              getRelativeStringIdentifier("/Projects/Palettes/warm.jpl", ResourceSP(projects.data())));
    // A target in another repository cannot be expressed from the base, so its absolute identifier
    // comes back unchanged. The same holds for a null base further down.
    EXPECT_EQ(QString("/Library/cool.jpl"), getRelativeStringIdentifier("/Library/cool.jpl", warm));
    EXPECT_EQ(QString("@Palettes"), getRelativeStringIdentifier("/Projects/Palettes", ResourceSP(projects.data())));
    EXPECT_EQ(QString("/file//a.png"), getRelativeStringIdentifier("/file//a.png", warm));
    EXPECT_EQ(QString("/Projects/x"), getRelativeStringIdentifier("/Projects/x", ResourceSP()));
    EXPECT_EQ(warm.data(), cool->findResourceByStringId("/Projects/Palettes/warm.jpl").data());
    // Round trip: an identifier made relative to a base must lead from that same base back to the
    // same resource.
    EXPECT_EQ(warm.data(),
              palettes->findResourceByStringId(getRelativeStringIdentifier(warm->absoluteStringId(), palettes)).data());

    QList<QString> names;
    getValidStringIdentifiersToResource(warm, names, QString());
    EXPECT_EQ(QList<QString>({"/Projects/Palettes/warm.jpl"}), names);
    EXPECT_EQ(QString("Palettes/warm.jpl"), warm->repositoryStringId());
}

// Lookups in a large folder go through the child index; it must follow
// insertions, removals, renames and reorders.
TEST_F(ResolutionTest, ChildIndexFollowsChanges)
{
    ResourceSP folder = addChild(ResourceSP(projects.data()), "Big", ResourceType_Directory);
    QList<ResourceSP> children;
    for (int i = 0; i < 2000; ++i)
        children.append(addChild(folder, QString("r%1.png").arg(i)));
    // This lookup comes before the changes, so that each step below has to correct what the index
    // may already hold.
    EXPECT_EQ(children.at(1234).data(), folder->findResourceByStringId("r1234.png").data());

    children.at(1234)->setStringIdentifier("renamed.png");
    EXPECT_TRUE(folder->findResourceByStringId("r1234.png").isNull());
    EXPECT_EQ(children.at(1234).data(), folder->findResourceByStringId("renamed.png").data());

    children.at(10)->removeFromParent();
    EXPECT_TRUE(folder->findResourceByStringId("r10.png").isNull());
    // Removing r10 moves r11 from position 10+1 to 10, so an index that kept old positions would
    // return a neighbour here.
    EXPECT_EQ(children.at(11).data(), folder->findResourceByStringId("r11.png").data());

    // Two children of one name: the first in child order wins, also after a move.
    ResourceSP twin = ResourceTypeInfo::createDetachedResource(ResourceType_Image, nullptr);
    // The twin is named while detached, because under the folder the name of a sibling would be
    // refused. Inserting it afterwards allows the duplicate.
    twin->setStringIdentifier("r5.png");
    twin->insertToParent(folder.data(), -1, false);
    EXPECT_EQ(children.at(5).data(), folder->findResourceByStringId("r5.png").data());
    twin->insertToParent(folder.data(), 0, false);
    EXPECT_EQ(twin.data(), folder->findResourceByStringId("r5.png").data());

    // The child goes straight to another parent without an explicit removal, so one call must
    // update the lookups of both folders.
    children.at(20)->insertToParent(palettes.data(), -1, false);
    EXPECT_TRUE(folder->findResourceByStringId("r20.png").isNull());
    EXPECT_EQ(children.at(20).data(), palettes->findResourceByStringId("r20.png").data());
}
