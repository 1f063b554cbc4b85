/*
 * Checks the flat resource lists: the simple list of one folder, the filter and sort proxies on
 * top, the recursive list and the list over several roots. The fixture builds a repository in
 * memory with images, a palette, a folder with a line break in its name, and one working and one
 * broken link. Tests change the resources themselves and compare whole columns, while a
 * QAbstractItemModelTester watches the models. Row numbers depend on the optional null item, which
 * takes row 0 and shifts the resources by one.
 */
#include "ProviderTestSupport.h"

#include "model/base/Link.h"
#include "model/base/Palette.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "ui/models/ResourceListFilter.h"
#include "ui/models/ResourceListModelSimple.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <memory>

using namespace ProviderTest;
using namespace Hueloom;
using namespace Hueloom::Brookhold;

namespace {

// Reads the top-level rows in model order without sorting them, so comparisons also check the
// order.
QStringList column(const QAbstractItemModel &model, int role = ResourceListModel::NameRole)
{
    QStringList values;
    for (int r = 0; r < model.rowCount(); ++r)
        values << model.index(r, 0).data(role).toString();
    return values;
}

// R > (img > (a.png, two.dots.png), "Line\nBreak" folder, links > (toA, toNothing), pal > palette, p.pal)
class ResourceListModelTest : public ManagerFixture
{
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        repository = addPlainRepository("R");
        images = repository->createSubDirectory("img", false);
        // The tests compare with this image and remove it, so the fixture keeps a pointer to it.
        a = make(images, ResourceType_Image, "a.png");
        make(images, ResourceType_Image, "two.dots.png");
        repository->createSubDirectory("Line\nBreak", false);
        links = repository->createSubDirectory("links", false);
        makeLink(links, "toA", "/R/img/a.png");
        // Nothing exists at this path, which gives the tests a broken link.
        makeLink(links, "toNothing", "/R/img/missing.png");
        const ResourceSP palettes = repository->createSubDirectory("pal", false);
        make(palettes, ResourceType_Palette, "p.hsw", new Palette());
    }
    ResourceSP make(const ResourceSP &parent, int type, const QString &name, Asset *asset = nullptr)
    {
        // The -1 is the position and means the end of the parent's children; the sort test passes
        // 0 in the same place to insert at the front.
        return ResourceTypeInfo::createResource(ObjectSP(parent), type, asset, name, false, false, -1, false);
    }
    ResourceSP makeLink(const ResourceSP &parent, const QString &name, const QString &target)
    {
        auto *link = new Link(nullptr);
        // The target is a path and is set before the resource is made. It need not lead anywhere.
        link->setLinkTarget(target);
        return make(parent, ResourceType_Link, name, link);
    }

    RepositorySP repository;
    ResourceSP images, a, links;
};

} // namespace

TEST_F(ResourceListModelTest, RowsAnswerTheResourceRoles)
{
    // The last argument asks for the null item: one null row and two links make the 3 rows checked
    // below.
    ResourceListModelSimple model(ResourceHandle(links.data()), false, true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 3);
    const QModelIndex nullItem = model.index(0, 0);
    EXPECT_EQ(nullItem.data(ResourceListModel::ShortNameRole).toString(), "None");
    EXPECT_TRUE(nullItem.data(ResourceListModel::HandleRole).value<ResourceHandle>().stringIdentifier().isEmpty());
    EXPECT_TRUE(nullItem.data(ResourceListModel::IsVariantValidRole).toBool());

    const QModelIndex toA = model.index(1, 0);
    // For a link the type name is that of its target plus a suffix, while TypeIntRole still says
    // link and TargetTypeIntRole gives the target's type.
    EXPECT_EQ(toA.data(ResourceListModel::TypeNameRole).toString(),
              ResourceTypeInfo::getResourceTypeInfo(ResourceType_Image).name + " (Reference)");
    EXPECT_EQ(toA.data(ResourceListModel::TypeIntRole).toInt(), ResourceType_Link);
    EXPECT_EQ(toA.data(ResourceListModel::TargetTypeIntRole).toInt(), ResourceType_Image);
    EXPECT_EQ(toA.data(ResourceListModel::TargetNameRole).toString(), a->absoluteStringId());
    EXPECT_FALSE(toA.data(ResourceListModel::IsBrokenRole).toBool());
    EXPECT_TRUE(model.index(2, 0).data(ResourceListModel::IsBrokenRole).toBool());
    // Resource rows are read as ResourceHandleWeak, the null item above as ResourceHandle.
    // QVariant::value returns a default-constructed object when the stored type neither matches
    // nor converts, so the type asked for matters.
    EXPECT_EQ(toA.data(ResourceListModel::HandleRole).value<ResourceHandleWeak>().stringIdentifier(),
              links->absoluteStringId() + "/toA");
    // The invalid index answers for the listed folder itself.
    EXPECT_EQ(model.data(QModelIndex(), ResourceListModel::StringIdRole).toString(), "links");

    ResourceListModelSimple images(ResourceHandle(this->images.data()), false, false);
    const QModelIndex dots = images.index(1, 0);
    // The name is split at its last dot: "two.dots.png" gives "two.dots" and "png".
    EXPECT_EQ(dots.data(ResourceListModel::StringIdBaseRole).toString(), "two.dots");
    EXPECT_EQ(dots.data(ResourceListModel::StringIdExtensionRole).toString(), "png");

    ResourceListModelSimple top(ResourceHandle(repository.data()), false, false);
    QStringList shortNames = column(top, ResourceListModel::ShortNameRole);
    // The short name has to fit one line, so the line break in the folder's name becomes a space.
    EXPECT_TRUE(shortNames.contains("Line Break")) << shortNames.join("|").toStdString();
}

TEST_F(ResourceListModelTest, TheSimpleListFollowsItsFolderAndSortsFoldersFirst)
{
    ResourceListModelSimple model(ResourceHandle(repository.data()), false, true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ObSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    sorted.setSortRole(ResourceListModel::NameSortRole);
    // Added while the model is live; it becomes the last source row, since the source keeps the
    // order of the folder and sorting is left to the proxy.
    make(repository, ResourceType_Image, "b.png");
    ASSERT_EQ(model.index(model.rowCount() - 1, 0).data().toString(), "b.png");
    sorted.sort(0);
    // The null item comes first, then folders, then other resources. Upper case sorts before lower
    // case here, so "Line" precedes "img".
    EXPECT_EQ(column(sorted), QStringList({"", "Line\nBreak", "img", "links", "pal", "b.png"})) << "case-sensitive";
    sorted.setCaseSensitive(false);
    // Without case, "img" comes before "Line", and "Line" before "links" because e precedes k. The
    // proxy sorts again without another call of sort().
    EXPECT_EQ(column(sorted), QStringList({"", "img", "Line\nBreak", "links", "pal", "b.png"}));

    // A child inserted at index 0 goes behind the null item.
    const ResourceSP first = ResourceTypeInfo::createResource(ObjectSP(repository), ResourceType_Image, nullptr,
                                                              "first.png", false, false, 0, false);
    EXPECT_EQ(model.index(1, 0).data().toString(), "first.png");

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    first->setStringIdentifier("renamed.png");
    EXPECT_GE(changed.count(), 1);
    // The handle is fetched after the rename and carries the new path.
    EXPECT_EQ(model.index(1, 0).data(ResourceListModel::HandleRole).value<ResourceHandleWeak>().stringIdentifier(),
              "/R/renamed.png");

    model.setShowNullItem(false);
    EXPECT_EQ(model.index(0, 0).data(ResourceListModel::StringIdRole).toString(), "") << "until the next rebuild";
    first->removeFromParent();
    // Removing one row is not a rebuild: the null item still holds row 0, so "img" moves from row
    // 2 to row 1.
    EXPECT_EQ(model.index(1, 0).data().toString(), "img");

    ResourceListModelSimple inner(ResourceHandle(images.data()), false, false);
    // Taking out the listed folder itself empties its list.
    images->removeFromParent();
    EXPECT_EQ(inner.rowCount(), 0);
}

TEST_F(ResourceListModelTest, TheFilterKeepsFoldersOfAcceptedResourcesAndMapsHandles)
{
    auto *model = new ResourceListModelSimple(ResourceHandle(repository.data()), false, true);
    ResourceListFilter filter;
    // The filter owns the model. The tester is declared later and therefore destroyed before both.
    model->setParent(&filter);
    filter.setSourceModel(model);
    QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
    filter.resourceFilter()->setResourceTypes({ResourceType_Palette});
    EXPECT_EQ(column(filter), QStringList({""})) << "only the null item: no palette at the top";

    QSignalSpy toggled(&filter, &ResourceListFilter::showDirectoriesChanged);
    filter.setShowDirectories(true);
    // Setting the same value again must not signal, so the count stays at 1.
    filter.setShowDirectories(true);
    EXPECT_EQ(toggled.count(), 1);
    // Of the folders just "pal" holds a palette, so the others stay hidden.
    EXPECT_EQ(column(filter), QStringList({"", "pal"}));

    filter.resourceFilter()->setResourceTypes({ResourceType_Image});
    // "links" holds no image of its own; it stays because toA leads to one.
    EXPECT_EQ(column(filter), QStringList({"", "img", "links"}));
    EXPECT_EQ(filter.indexOf(ResourceHandle(QStringLiteral("/R/img"))), 1);
    EXPECT_EQ(filter.indexOf(ResourceHandle(QStringLiteral("/R/pal"))), -1) << "filtered out";
    EXPECT_EQ(filter.indexOf(static_cast<ResourceHandle *>(nullptr)), -1);
    // An invalid row gives the handle of the listed folder, while row 0 is the null item with its
    // empty handle.
    EXPECT_EQ(filter.handleFromIndex(-1).stringIdentifier(), "/R");
    EXPECT_TRUE(filter.handleFromIndex(0).stringIdentifier().isEmpty());

    filter.setFilterWildcard("*img*");
    EXPECT_EQ(column(filter), QStringList({"img"})) << "the null item has no name to match";
    filter.setCaseSensitive(false);
    filter.setFilterWildcard("*IMG*");
    EXPECT_EQ(column(filter), QStringList({"img"}));
}

// ---- the recursive and the multi-root lists

#include "ui/models/ResourceListModelMulti.h"
#include "ui/models/ResourceListModelRecursive.h"

// The listed folder is itself row 0 and its contents follow depth first. A link to a folder
// outside is expanded at its first occurrence; "second" has the same target and stays a single
// row, as does "inside", whose target is already in the list.
TEST_F(ResourceListModelTest, TheRecursiveListExpandsLinksToOutsideFoldersOnce)
{
    const RepositorySP other = addPlainRepository("O");
    const ResourceSP outside = other->createSubDirectory("shared", false);
    make(outside, ResourceType_Image, "s.png");
    const ResourceSP folder = repository->createSubDirectory("work", false);
    const ResourceSP first = makeLink(folder, "first", "/O/shared");
    makeLink(folder, "second", "/O/shared");
    const ResourceSP sub = folder->createSubDirectory("sub", false);
    makeLink(folder, "inside", "/R/work/sub");

    ResourceListModelRecursive model(ResourceHandle(folder.data()), false, false);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(column(model), QStringList({"work", "first", "s.png", "second", "sub", "inside"}));
    // Counts all levels below the folder: first, s.png, second, sub and inside make 5.
    EXPECT_EQ(model.entryOf(model.index(0, 0))->descendantCount, 5);

    // Moving a resource into a folder of the list puts it at its sibling place.
    const ResourceSP moved = make(repository, ResourceType_Image, "m.png");
    // "sub" lies between "second" and "inside", so the new row goes to 5, and the counts of both
    // "sub" and "work" grow by one.
    moved->insertToParent(sub.data(), -1, false);
    EXPECT_EQ(column(model), QStringList({"work", "first", "s.png", "second", "sub", "m.png", "inside"}));
    EXPECT_EQ(model.entryOf(model.index(0, 0))->descendantCount, 6);
    EXPECT_EQ(model.entryOf(model.index(4, 0))->descendantCount, 1);

    // Removing the expanded link lets the second one expand.
    first->removeFromParent();
    EXPECT_EQ(column(model), QStringList({"work", "second", "s.png", "sub", "m.png", "inside"}));

    moved->removeFromParent();
    EXPECT_EQ(column(model), QStringList({"work", "second", "s.png", "sub", "inside"}));
    EXPECT_EQ(model.entryOf(model.index(0, 0))->descendantCount, 4);
}

TEST_F(ResourceListModelTest, TheMultiRootListKeepsEachBlockAtItsOffset)
{
    const ResourceSP palettes = childNamed(repository, "pal");
    // The model is given pointers to these handles, so they are declared before it and outlive it.
    ResourceHandle first(images.data()), second(links.data()), third(palettes.data());
    ResourceListModelMulti model({&first, &second, &third}, true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // With the null item in row 0, the images start at row 1, the links at row 3 and the palettes
    // at row 5.
    EXPECT_EQ(column(model), QStringList({"", "a.png", "two.dots.png", "toA", "toNothing", "p.hsw"}));
    make(links, ResourceType_Image, "late.png");
    // The new row ends the links block at row 5 and pushes the palette block to row 6.
    EXPECT_EQ(column(model), QStringList({"", "a.png", "two.dots.png", "toA", "toNothing", "late.png", "p.hsw"}));
    a->removeFromParent();
    EXPECT_EQ(column(model), QStringList({"", "two.dots.png", "toA", "toNothing", "late.png", "p.hsw"}));
    // Rows 2 to 4 disappear as a block, and the palette moves up from row 5 to row 2.
    links->removeFromParent();
    EXPECT_EQ(column(model), QStringList({"", "two.dots.png", "p.hsw"}));
}
