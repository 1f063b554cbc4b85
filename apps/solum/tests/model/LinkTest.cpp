/*
 * Checks how a Link turns its target text into an absolute path, and how that text is rewritten
 * when a folder on the path moves. The fixture builds the repository /Repo with a directory Links,
 * and linkIn puts new links into a folder, so relative targets start from /Repo/Links. The moves
 * are only described by pairs of handles; nothing has to exist at the paths.
 */
#include "RepositoryFixture.h"

#include "model/base/Link.h"
#include "model/brookhold/ResourceHandle.h"

#include <QSignalSpy>

using namespace ColourTest;

namespace {

class LinkTest : public RepositoryFixture
{
protected:
    void SetUp() override
    {
        RepositoryFixture::SetUp();
        repository = addRepository(QStringLiteral("Repo"));
        links = addChild(ResourceSP(repository.data()), QStringLiteral("Links"), ResourceType_Directory);
    }

    // The count makes the names l1.link, l2.link and so on, so several links fit in one folder.
    // The target is set before the link has an owner, so it is stored as text and resolved only
    // when asked for.
    LinkSP linkIn(const ResourceSP &folder, const QString &target)
    {
        const LinkSP link(new Link());
        link->setLinkTarget(target);
        addChild(folder, QStringLiteral("l%1.link").arg(++m_count), ResourceType_Link, link.data());
        return link;
    }

    RepositorySP repository;
    ResourceSP links;
    int m_count = 0;
};

} // namespace

TEST_F(LinkTest, ResolvesTheThreeForms)
{
    // The expected paths below all build on this one.
    EXPECT_EQ(repository->absoluteStringId(), QStringLiteral("/Repo"));
    const struct
    {
        // A leading slash is absolute, @ starts at the repository, and the rest starts at the
        // link's folder: from /Repo/Links, ".." drops Links. The "." and the empty part in
        // "./sub//b.png" vanish.
        const char *target;
        const char *resolved;
    } cases[] = {
        {"/Repo/Images/a.png", "/Repo/Images/a.png"}, {"@Images/a.png", "/Repo/Images/a.png"},
        {"../Images/a.png", "/Repo/Images/a.png"},    {"a.png", "/Repo/Links/a.png"},
        {"./sub//b.png", "/Repo/Links/sub/b.png"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(linkIn(links, c.target)->absoluteLinkTarget(), QString::fromLatin1(c.resolved)) << c.target;

    // Without an owner only absolute targets resolve.
    const LinkSP loose(new Link());
    for (const char *target : {"@Images/a.png", "../Images/a.png", "a.png"}) {
        loose->setLinkTarget(QString::fromLatin1(target));
        EXPECT_TRUE(loose->absoluteLinkTarget().isEmpty()) << target;
    }
    loose->setLinkTarget(QStringLiteral("/Repo/Images/a.png"));
    EXPECT_EQ(loose->absoluteLinkTarget(), QStringLiteral("/Repo/Images/a.png"));
}

TEST_F(LinkTest, MovingTheTargetRewritesTheLink)
{
    const LinkSP relative = linkIn(links, QStringLiteral("../Images/a.png"));
    const LinkSP absolute = linkIn(links, QStringLiteral("/Repo/Images/a.png"));
    const LinkSP elsewhere = linkIn(links, QStringLiteral("/Other/Images/a.png"));
    const LinkSP similar = linkIn(links, QStringLiteral("/Repo/Img/a.png"));

    // The cast gives the null pointer a type and so selects the overload; the handle then has a
    // path but no resource.
    const ResourceHandle oldImages(QStringLiteral("/Repo/Images"), static_cast<Resource *>(nullptr));
    const ResourceHandle pictures(QStringLiteral("/Repo/Pictures"), static_cast<Resource *>(nullptr));
    QSignalSpy changed(relative.data(), &Link::linkTargetChanged);
    for (const LinkSP &link : {relative, absolute, elsewhere, similar})
        link->replaceResource(oldImages, pictures);
    // A rewritten target takes the @ form, whichever form it had before.
    EXPECT_EQ(relative->linkTarget(), QStringLiteral("@Pictures/a.png"));
    EXPECT_EQ(absolute->linkTarget(), QStringLiteral("@Pictures/a.png"));
    EXPECT_EQ(elsewhere->linkTarget(), QStringLiteral("/Other/Images/a.png"));
    EXPECT_EQ(similar->linkTarget(), QStringLiteral("/Repo/Img/a.png"));
    EXPECT_EQ(changed.count(), 1);

    // Moving /Repo/Img does not touch /Repo/Images.
    const LinkSP images = linkIn(links, QStringLiteral("@Images/a.png"));
    images->replaceResource(ResourceHandle(QStringLiteral("/Repo/Img"), static_cast<Resource *>(nullptr)), pictures);
    EXPECT_EQ(images->linkTarget(), QStringLiteral("@Images/a.png"));

    // A target that leaves the repository is stored absolute.
    images->replaceResource(ResourceHandle(QStringLiteral("/Repo/Images"), static_cast<Resource *>(nullptr)),
                            ResourceHandle(QStringLiteral("/Other/Images"), static_cast<Resource *>(nullptr)));
    // The @ form can only name something in the link's own repository.
    EXPECT_EQ(images->linkTarget(), QStringLiteral("/Other/Images/a.png"));
}

TEST_F(LinkTest, SettingTheSameTargetAnnouncesOnce)
{
    const LinkSP link(new Link());
    QSignalSpy changed(link.data(), &Link::linkTargetChanged);
    QSignalSpy modified(link.data(), &Object::assetModified);
    link->setLinkTarget(QStringLiteral("@x"));
    // The equal target is ignored, so both signals stay at one.
    link->setLinkTarget(QStringLiteral("@x"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(modified.count(), 1);
    const LinkSP copy(link->clone(nullptr));
    EXPECT_EQ(copy->linkTarget(), QStringLiteral("@x"));
}
