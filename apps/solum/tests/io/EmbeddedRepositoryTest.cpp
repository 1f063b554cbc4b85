/*
 * Exercises resources that contain other resources: collections, palettes and 3D projects, whose
 * members live in the container's file or object. Most tests write a file into a temporary folder,
 * attach a disk repository to it and look the container up; once its asset is loaded, its members
 * can be found, read and saved through it. Unloading, modification and loading errors are followed
 * from container to member and back. The project test has no file: it builds the project in memory
 * and checks that the resource tree mirrors it and follows later changes.
 */
#include "RepositoryFixture.h"

#include "model/base/Link.h"
#include "model/base/Palette.h"
#include "model/base/Swatch.h"
#include "model/base/Texture.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/EmbeddedRepository.h"
#include "model/slx/Look.h"
#include "model/slx/Part.h"
#include "model/slx/Project.h"

#include <QFile>
#include <QSignalSpy>

using namespace ColourTest;

namespace {

class EmbeddedRepositoryTest : public RepositoryFixture
{
protected:
    // Path and enabled state are set before the repository joins the manager, so it arrives there
    // fully configured. The tests write their files first and look resources up right after this
    // call.
    RepositorySP addDiskRepository(const QString &id, const QString &path)
    {
        RepositorySP repository(qobject_cast<Repository *>(
            ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr).data()));
        auto *provider = new DiskRepository();
        repository->setAsset(provider, false);
        repository->setName(id);
        repository->setStringIdentifier(id);
        provider->setDirectoryPath(path, true);
        provider->setEnabled(true);
        repository->insertToParent(&manager(), -1, false);
        return repository;
    }

    // A short write counts as a failure too. The file is closed when it goes out of scope, so the
    // content is on disk before the caller goes on.
    static bool writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    // A file that cannot be opened gives an empty array, which makes the contains() checks of the
    // caller fail.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Lists direct children only, in the order of the tree, so comparisons check the order as
    // well.
    static QStringList childIds(const ResourceSP &parent)
    {
        QStringList ids;
        for (const ResourceSP &child : parent->childResources())
            ids << child->stringIdentifier();
        return ids;
    }

    // Each test gets its own fixture object and with it an empty folder, which is deleted together
    // with the object.
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(EmbeddedRepositoryTest, ContainerTypesAreEmbeddedRepositories)
{
    for (int type : {ResourceType_Collection, ResourceType_Slx, ResourceType_Palette}) {
        const ResourceSP resource = ResourceTypeInfo::createDetachedResource(type, nullptr);
        EXPECT_TRUE(qobject_cast<EmbeddedRepository *>(resource.data())) << type;
        EXPECT_TRUE(resource->isEmbeddedRepository()) << type;
        EXPECT_EQ(resource->resourceType(), type);
    }
    // A plain repository and a canvas project are the counterexamples: being a repository or a
    // project does not by itself make a resource an embedded one.
    EXPECT_FALSE(ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr)->isEmbeddedRepository());
    EXPECT_FALSE(ResourceTypeInfo::createDetachedResource(ResourceType_CanvasProject, nullptr)->isEmbeddedRepository());
}

// A collection file in a watched folder: its members are resources below it,
// read from the file, and a change of one is saved by writing the file.
TEST_F(EmbeddedRepositoryTest, CollectionListsReadsAndWritesItsMembers)
{
    ASSERT_TRUE(m_folder.isValid());
    const QString root = m_folder.path();
    ASSERT_TRUE(writeFile(root + "/notes.txt", "hello"));
    // Two rows give two children: the link "first" and the folder "sub", which holds the link
    // "second". Both links point to the same text file.
    ASSERT_TRUE(writeFile(root + "/set.hgr", "#name,filePath\nfirst,notes.txt\nsub/second,notes.txt\n"));
    const RepositorySP repository = addDiskRepository(QStringLiteral("Lib"), root);

    const ResourceSP set = repository->findResourceByStringId(QStringLiteral("set.hgr"));
    ASSERT_TRUE(set);
    auto *embedded = qobject_cast<EmbeddedRepository *>(set.data());
    ASSERT_TRUE(embedded);
    QString error;
    // Loading the asset reads the rows into child resources, so the lookups of members come after
    // it.
    ASSERT_TRUE(set->asset(error, false, nullptr)) << error.toStdString();
    EXPECT_EQ(childIds(set), (QStringList{"first", "sub"}));

    // Paths inside are chains of identifiers beginning with the repository's.
    EXPECT_EQ(embedded->findResourceByPath("set.hgr"), set);
    // The first part must be the container's own identifier; the remaining "first" is then
    // searched below it.
    const ResourceSP first = embedded->findResourceByPath("set.hgr/first");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->stringIdentifier(), QStringLiteral("first"));
    // The repository of a member is the collection and not the disk repository around it, which is
    // why saves of members go through the collection.
    EXPECT_EQ(first->repository().data(), set.data());
    EXPECT_TRUE(embedded->findResourceByPath("set.hgr/sub/second"));
    // Three ways to miss: another container's identifier, an identifier that merely begins with
    // the right one ("set.hgrx"), and a member that does not exist. All give a null result.
    EXPECT_FALSE(embedded->findResourceByPath("other.hgr/first"));
    EXPECT_FALSE(embedded->findResourceByPath("set.hgrx"));
    EXPECT_FALSE(embedded->findResourceByPath("set.hgr/missing"));
    // A path on disk, even that of the container itself, has no identifier inside the container.
    EXPECT_EQ(embedded->getStringIdForPath(root + "/set.hgr"), QString());

    // A folder inside needs no asset.
    const ResourceSP sub = set->findResourceByStringId(QStringLiteral("sub"));
    ASSERT_TRUE(sub);
    AssetSP none;
    // Success with a null asset is the expected pair for a folder, so callers cannot take Success
    // as proof of an asset.
    EXPECT_EQ(embedded->loadAsset(*sub, none, error, false, nullptr), AssetLoader::Success);
    EXPECT_FALSE(none);

    // A change of a member is a change of the collection; saving a member
    // writes the collection file.
    const AssetSP firstAsset = first->asset(error, false, nullptr);
    auto *link = qobject_cast<Link *>(firstAsset.data());
    ASSERT_TRUE(link);
    // The file says notes.txt, relative to its folder. The link sits one level lower, inside the
    // collection, hence the "../".
    EXPECT_EQ(link->linkTarget(), QStringLiteral("../notes.txt"));
    EXPECT_FALSE(set->isModified());
    // Attached before the change, so the signal caused by marking the member cannot be missed.
    QSignalSpy modified(set.data(), &Resource::isModifiedChanged);
    link->setLinkTarget(QStringLiteral("../other.txt"));
    first->markModified(true);
    EXPECT_TRUE(set->isModified());
    // Only asks for at least one signal; how often the container announces the change is left
    // open.
    EXPECT_GE(modified.count(), 1);
    // The member is passed in, but the whole collection is written, which also clears the modified
    // state of the container.
    ASSERT_EQ(embedded->saveAsset(*first, error, false, nullptr), AssetLoader::Success) << error.toStdString();
    EXPECT_FALSE(set->isModified());
    const QByteArray written = readFile(root + "/set.hgr");
    EXPECT_TRUE(written.contains("other.txt")) << written.constData();
    // The row that nobody touched must still be there, since writing the file replaces all of its
    // content.
    EXPECT_TRUE(written.contains("sub/second")) << written.constData();
}

// Swatches live in their palette's file: unloading the palette unloads them,
// and asking one for its asset reads the palette again.
TEST_F(EmbeddedRepositoryTest, UnloadedPaletteTakesItsSwatchesAlong)
{
    ASSERT_TRUE(m_folder.isValid());
    const QString root = m_folder.path();
    // The one swatch is identified by "Red", and its hex value #ff0000 is what the last check
    // expects as QColor(255, 0, 0).
    ASSERT_TRUE(writeFile(root + "/warm.jpl", "{\"sRGB\": false, \"swatches\": ["
                                              "{\"stringIdentifier\": \"Red\", \"hexValue\": \"#ff0000\"}]}"));
    const RepositorySP repository = addDiskRepository(QStringLiteral("Lib"), root);
    const ResourceSP warm = repository->findResourceByStringId(QStringLiteral("warm.jpl"));
    ASSERT_TRUE(warm);
    QString error;
    ASSERT_TRUE(warm->asset(error, false, nullptr)) << error.toStdString();
    const ResourceSP red = warm->findResourceByStringId(QStringLiteral("Red"));
    ASSERT_TRUE(red);
    ASSERT_TRUE(red->isLoaded());
    // A loaded palette keeps its swatches: they cannot be unloaded alone.
    red->unloadAsset();
    EXPECT_TRUE(red->isLoaded());

    warm->unloadAsset();
    // The swatch is checked through the resource held since before the unload: the resource stays
    // usable, only its asset is gone.
    EXPECT_FALSE(warm->isLoaded());
    EXPECT_FALSE(red->isLoaded());
    // Runs from member to container: the swatch has no source of its own, so the palette file is
    // read again, and afterwards both are loaded.
    const AssetSP again = red->asset(error, false, nullptr);
    ASSERT_TRUE(again) << error.toStdString();
    EXPECT_TRUE(warm->isLoaded());
    EXPECT_EQ(qobject_cast<Swatch *>(again.data())->color(), QColor(255, 0, 0));
}

TEST_F(EmbeddedRepositoryTest, MemberOfAContainerThatCannotLoad)
{
    ASSERT_TRUE(m_folder.isValid());
    const QString root = m_folder.path();
    // Not valid JSON, so the palette can be listed but never loaded.
    ASSERT_TRUE(writeFile(root + "/broken.jpl", "{ not json"));
    const RepositorySP repository = addDiskRepository(QStringLiteral("Lib"), root);
    const ResourceSP broken = repository->findResourceByStringId(QStringLiteral("broken.jpl"));
    ASSERT_TRUE(broken);
    // The resource is already an embedded repository although its content cannot be parsed.
    ASSERT_TRUE(broken->isEmbeddedRepository());
    // The file cannot supply a member, so one is added by hand. It is then unloaded, because
    // asset() would otherwise have no reason to turn to the container.
    const ResourceSP swatch = addChild(broken, QStringLiteral("Red"), ResourceType_Swatch);
    swatch->unloadAsset();

    QString error;
    EXPECT_FALSE(swatch->asset(error, false, nullptr));
    // The failure is kept on the swatch's own resource, together with a message about the
    // container not being loaded.
    EXPECT_EQ(int(swatch->assetErrorCode()), -1);
    EXPECT_EQ(error, QStringLiteral("Embedded asset is not loaded yet"));
}

// The 3D project's resources: looks, parts and their groups, the two
// palettes and the textures, kept in step with the project.
TEST_F(EmbeddedRepositoryTest, ProjectListsItsLooksPartsSwatchesAndTextures)
{
    using namespace Hueloom::Solum;
    const RepositorySP repository = addRepository(QStringLiteral("Mem"));
    const ProjectSP project(new Project());

    // The group gets the number 1, the same as the first part below, so the tree has to keep the
    // two apart.
    const PartGroupSP group(new PartGroup(project.data()));
    group->setIdentifier(1);
    group->setName(QStringLiteral("Body"));
    group->insertToParent(project->partTree().data(), -1);
    QList<PartSP> parts;
    // Part 1 goes into the group and part 2 directly into the part tree, which later gives the
    // paths Parts/g1/1 and Parts/2.
    for (int i = 0; i < 2; ++i) {
        parts.append(PartSP(new Part(project.data())));
        parts.last()->setIdentifier(1 + i);
        parts.last()->setName(QStringLiteral("Part %1").arg(i + 1));
        parts.last()->insertToParent(i == 0 ? group.data() : project->partTree().data(), -1);
    }
    project->setParts(parts);
    project->setPartGroups({group});
    const LookSP look(new Look(project.data()));
    look->setIdentifier(7);
    look->setName(QStringLiteral("Summer"));
    project->setLooks({look});
    const SwatchSP red(new Swatch(QColor(Qt::red)));
    red->setIdentifier(3);
    red->setName(QStringLiteral("Red"));
    project->setSwatches({red});
    QVector<TextureSP> textures;
    // Texture 0 is named "None" and texture 1 "Grain"; only the second is expected in the tree.
    for (int i = 0; i < 2; ++i) {
        textures.append(TextureSP(new Texture()));
        textures.last()->setIdentifier(i);
        textures.last()->setName(i == 0 ? QStringLiteral("None") : QStringLiteral("Grain"));
    }
    project->setTextures(textures);

    // Takes the finished project as its asset, so nothing is read from a file and the children
    // come from the project's present state.
    const ResourceSP slx = ResourceTypeInfo::createLoadedResource(ResourceType_Slx, project.data(), "car.slx",
                                                                  "car.slx", repository.data(), -1);
    ASSERT_TRUE(slx->isEmbeddedRepository());
    // "Minimal Looks" is listed although the test puts nothing into it, and the order of the five
    // folders is fixed.
    EXPECT_EQ(childIds(slx), (QStringList{"Looks", "Minimal Looks", "Parts", "Palettes", "Textures"}));
    const ResourceSP lookResource = slx->findResourceByStringId("Looks/7");
    ASSERT_TRUE(lookResource);
    EXPECT_EQ(lookResource->resourceType(), ResourceType_SlxLook);
    // Compares addresses, not values: the resource must hold the project's own look, so that an
    // edit through the tree reaches the project.
    EXPECT_EQ(lookResource->asset().data(), look.data());
    EXPECT_EQ(lookResource->name(), QStringLiteral("Summer"));
    // Groups carry a "g" so that a group and a part of equal numbers differ.
    EXPECT_EQ(childIds(slx->findResourceByStringId("Parts")), (QStringList{"g1", "2"}));
    // Only the group's part of the path carries the "g"; the part inside keeps its bare number.
    const ResourceSP part = slx->findResourceByStringId("Parts/g1/1");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->resourceType(), ResourceType_SlxPart);
    EXPECT_EQ(part->asset().data(), parts[0].data());
    const ResourceSP swatches = slx->findResourceByStringId("Palettes/Swatches");
    ASSERT_TRUE(swatches);
    EXPECT_EQ(swatches->resourceType(), ResourceType_Palette);
    // The folder of swatches is a palette with an asset of its own, while the swatch below it is
    // the very object given to the project.
    EXPECT_TRUE(qobject_cast<Palette *>(swatches->asset().data()));
    EXPECT_EQ(slx->findResourceByStringId("Palettes/Swatches/3")->asset().data(), red.data());
    EXPECT_TRUE(slx->findResourceByStringId("Palettes/Original"));
    // The "None" texture is not listed.
    EXPECT_EQ(childIds(slx->findResourceByStringId("Textures")), (QStringList{"1"}));

    // Reading through the repository hands out the project's own objects.
    auto *embedded = qobject_cast<EmbeddedRepository *>(slx.data());
    ASSERT_TRUE(embedded);
    // Paths given to the repository start with "car.slx", unlike the identifiers passed to
    // findResourceByStringId(), which start below it.
    EXPECT_EQ(embedded->findResourceByPath("car.slx/Looks/7"), lookResource);
    AssetSP read;
    QString error;
    EXPECT_EQ(embedded->loadAsset(*part, read, error, false, nullptr), AssetLoader::Success);
    EXPECT_EQ(read.data(), parts[0].data());

    // Taken after all the lookups and reads, so building and reading the tree must not count as a
    // change.
    EXPECT_FALSE(slx->isModified());
    // A renamed look is renamed in the tree; a removed one leaves it.
    look->setName(QStringLiteral("Winter"));
    // Follows the look without any call to refresh the tree.
    EXPECT_EQ(lookResource->name(), QStringLiteral("Winter"));
    const LookSP second(new Look(project.data()));
    second->setIdentifier(8);
    // Replaces the whole list, so look 7 has to leave the tree in the same step that brings in
    // look 8.
    project->setLooks({second});
    EXPECT_FALSE(slx->findResourceByStringId("Looks/7"));
    EXPECT_TRUE(slx->findResourceByStringId("Looks/8"));

    // A change inside marks the project's resource modified.
    EXPECT_TRUE(slx->isModified());

    // Without an owning resource the project's objects leave their resources.
    slx->setAsset(static_cast<Asset *>(nullptr), false);
    // The test's own pointers keep the look and the part beyond this point, so their link back to
    // a resource has to be cleared and not left behind.
    EXPECT_FALSE(second->owningResource());
    EXPECT_FALSE(parts[0]->owningResource());
}
