/*
 * Checks ResourceTreeModel and its filter on disk repositories and on ones built in memory. The
 * tests change files, resources or link targets and then compare the rows, with a
 * QAbstractItemModelTester attached throughout. Changes on disk arrive through the event loop and
 * need qWaitFor, whereas changes made directly to resources are checked at once. A link to a
 * folder shows the target's children below its own row, so one resource can have several rows. The
 * last test follows thumbnail notices from a worker thread to the model.
 */
#include "ProviderTestSupport.h"

#include "model/base/Link.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "ui/models/ResourceTreeFilter.h"
#include "ui/models/ResourceTreeModel.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

using namespace ProviderTest;
using namespace Hueloom;
using namespace Hueloom::Brookhold;

namespace {

// Sorted so that the order in which a disk scan delivers files does not matter. The sort is
// case-sensitive, which puts "Photos" before "b.txt" in the expected lists.
QStringList rowNames(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex())
{
    QStringList names;
    for (int r = 0; r < model.rowCount(parent); ++r)
        names << model.index(r, 0, parent).data().toString();
    names.sort();
    return names;
}

// Compares the display text of direct children. Callers nest it to walk down a path and call it
// again after changes instead of keeping an index.
QModelIndex rowNamed(const QAbstractItemModel &model, const QString &name, const QModelIndex &parent = QModelIndex())
{
    for (int r = 0; r < model.rowCount(parent); ++r)
        if (model.index(r, 0, parent).data().toString() == name)
            return model.index(r, 0, parent);
    return QModelIndex();
}

class ResourceTreeModelTest : public ManagerFixture
{
protected:
    ResourceSP make(const ResourceSP &parent, int type, const QString &name, Asset *asset = nullptr)
    {
        return ResourceTypeInfo::createResource(ObjectSP(parent), type, asset, name, false, false, -1, false);
    }
    ResourceSP makeLink(const ResourceSP &parent, const QString &name, const QString &target)
    {
        // The link gets its target before the resource is made around it, so the resource starts
        // out with a complete asset.
        auto *link = new Link(nullptr);
        link->setLinkTarget(target);
        return make(parent, ResourceType_Link, name, link);
    }
};

} // namespace

TEST_F(ResourceTreeModelTest, FollowsADiskRepositoryAsItChangesWithoutAModelFault)
{
    const QString folder = root() + "/disk";
    ASSERT_TRUE(writeFile(folder + "/Photos/a.png", "x"));
    ASSERT_TRUE(writeFile(folder + "/b.txt", "x"));
    const RepositorySP repository = addDiskRepository("Disk", folder);
    // Without this wait the model could be made before the repository has found its files.
    ASSERT_TRUE(QTest::qWaitFor([&] { return childNamed(repository, "Photos").data() != nullptr; }, 3000));

    ResourceTreeModel model(ResourceHandle(repository.data()));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.columnCount(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowNames(model) == QStringList({"Photos", "b.txt"}); }, 3000));
    const QModelIndex photos = rowNamed(model, "Photos");
    EXPECT_EQ(photos.data(ResourceTreeModel::StringIdentifierRole).toString(), "Photos");
    // The folder's row is searched for in each round, as rows may be inserted while the wait
    // processes events.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rowNames(model, rowNamed(model, "Photos")) == QStringList({"a.png"}); }, 3000));
    const QModelIndex a = rowNamed(model, "a.png", rowNamed(model, "Photos"));
    EXPECT_EQ(a.data(ResourceTreeModel::StringIdentifierBaseRole).toString(), "a");
    EXPECT_EQ(a.data(ResourceTreeModel::StringIdentifierExtensionRole).toString(), "png");
    EXPECT_EQ(model.handleForIndex(a).stringIdentifier(), "/Disk/Photos/a.png");
    // 274 is Qt::UserRole + 18; a role inserted before this one would shift the number and fail
    // here.
    EXPECT_EQ(model.roleNames().value(274), QByteArray("assetErrorMessage"));

    ASSERT_TRUE(writeFile(folder + "/c.txt", "x"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowNames(model) == QStringList({"Photos", "b.txt", "c.txt"}); }, 3000));
    // The old name has to go and the new one has to appear. Checking the final list leaves open
    // which signals bring that about.
    ASSERT_TRUE(QFile::rename(folder + "/b.txt", folder + "/d.txt"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowNames(model) == QStringList({"Photos", "c.txt", "d.txt"}); }, 3000));
    // Removes the folder together with a.png, so a row that has children of its own disappears.
    ASSERT_TRUE(QDir(folder + "/Photos").removeRecursively());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowNames(model) == QStringList({"c.txt", "d.txt"}); }, 3000));
}

TEST_F(ResourceTreeModelTest, AnEmptyHandleListsTheRepositoriesAndLinksShowTheirTargets)
{
    const RepositorySP repository = addPlainRepository("R");
    const ResourceSP images = repository->createSubDirectory("img", false);
    const ResourceSP a = make(images, ResourceType_Image, "a.png");
    const ResourceSP other = repository->createSubDirectory("other", false);
    make(other, ResourceType_Image, "o.png");
    const ResourceSP links = repository->createSubDirectory("links", false);
    const ResourceSP link = makeLink(links, "toImages", "/R/img");
    // The link must already resolve before the model is built, or its row would have no children
    // to show.
    ASSERT_EQ(link->referenceFinalTarget(), images);

    // The braces matter: with parentheses this line would declare a function named model instead
    // of an object.
    ResourceTreeModel model{ResourceHandle()};
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex r = rowNamed(model, "R");
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(model.handleForIndex(r).stringIdentifier(), "/R");
    const QModelIndex linkRow = rowNamed(model, "toImages", rowNamed(model, "links", r));
    ASSERT_TRUE(linkRow.isValid());
    // The rows below the link are those of /R/img, although the link itself has no children.
    EXPECT_EQ(rowNames(model, linkRow), QStringList({"a.png"}));
    // Column 2 holds the type text, which marks links with this suffix.
    EXPECT_TRUE(linkRow.sibling(linkRow.row(), 2).data().toString().endsWith(" (Reference)"));

    // A rename shows under the folder and under the link.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    a->setName("renamed.png");
    // The image has two rows, R/img/a.png and R/links/toImages/a.png, and each needs its own
    // dataChanged.
    EXPECT_GE(changed.count(), 2);

    // Re-pointing the link replaces exactly its rows.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    qobject_cast<Link *>(link->asset().data())->setLinkTarget("/R/other");
    ASSERT_EQ(link->referenceFinalTarget(), other);
    // The path is walked again from the top, because indexes taken before the change may be stale.
    EXPECT_EQ(rowNames(model, rowNamed(model, "toImages", rowNamed(model, "links", rowNamed(model, "R")))),
              QStringList({"o.png"}));
    // Each folder has one image, so a single removal and a single insertion are enough; resetting
    // more of the tree would show in these counts.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
}

TEST_F(ResourceTreeModelTest, TheTreeFilterKeepsFoldersOfMatchesAndFindsHandles)
{
    const RepositorySP repository = addPlainRepository("R");
    const ResourceSP images = repository->createSubDirectory("img", false);
    make(images, ResourceType_Image, "a.png");
    const ResourceSP deeper = images->createSubDirectory("deeper", false);
    make(deeper, ResourceType_Image, "b.png");
    const ResourceSP texts = repository->createSubDirectory("texts", false);
    make(texts, ResourceType_Text, "t.txt");
    const ResourceSP links = repository->createSubDirectory("links", false);
    makeLink(links, "toImages", "/R/img");

    auto *model = new ResourceTreeModel(ResourceHandle(repository.data()));
    ResourceTreeFilter filter;
    // The filter owns the model, so the model lives as long as the proxy that reads from it.
    model->setParent(&filter);
    filter.setSourceModel(model);
    QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(rowNames(filter), QStringList({"img", "links", "texts"}));

    filter.setFilterWildcard("*b.png*");
    // b.png lies in img/deeper and is also reached through links/toImages/deeper, so both top
    // folders stay. "texts" has no match and goes.
    EXPECT_EQ(rowNames(filter), QStringList({"img", "links"})) << "folders of a match stay";
    filter.setFilterWildcard(QString());

    filter.resourceFilter()->setShowLinked(false);
    // Looked up after the filter has changed, since filtering can remove or renumber rows.
    const QModelIndex linkRow = rowNamed(filter, "toImages", rowNamed(filter, "links"));
    ASSERT_TRUE(linkRow.isValid()) << "the link itself stays";
    EXPECT_EQ(filter.rowCount(linkRow), 0) << "nothing below it";

    const ResourceHandle b(QStringLiteral("/R/img/deeper/b.png"));
    EXPECT_EQ(filter.indexOf(b), 0);
    EXPECT_EQ(filter.indexOf(ResourceHandle(QStringLiteral("/Elsewhere/x.png"))), -1);
    // The cast picks the overload that takes a pointer; null is answered with -1, like an unknown
    // path.
    EXPECT_EQ(filter.indexOf(static_cast<ResourceHandle *>(nullptr)), -1);

    QSignalSpy changed(&filter, &QAbstractItemModel::dataChanged);
    const QModelIndex img = rowNamed(filter, "img");
    filter.setExpanded(img, true);
    // The state is set and read through the proxy's index, so the filter has to pass both on to
    // the model below. No dataChanged goes with it.
    EXPECT_TRUE(img.data(ObjectTreeModel::ExpandedRole).toBool());
    EXPECT_EQ(changed.count(), 0);
}

// Thumbnails are made on worker threads; the notice reaches the models on
// theirs, and never for a resource that is gone by then.
TEST_F(ResourceTreeModelTest, AThumbnailNoticeFromAnotherThreadArrivesOnlyForResourcesStillThere)
{
    const RepositorySP repository = addPlainRepository("R");
    const ResourceSP images = repository->createSubDirectory("img", false);
    const ResourceSP kept = make(images, ResourceType_Image, "kept.png");
    // Not const like its neighbour, because the test has to give up this pointer later to let the
    // resource die.
    ResourceSP gone = make(images, ResourceType_Image, "gone.png");

    ResourceTreeModel model(ResourceHandle(repository.data()));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // kept.png is row 0 and gone.png row 1, so removing the latter does not shift this row and the
    // plain index still compares equal at the end.
    const QModelIndex keptRow = rowNamed(model, "kept.png", rowNamed(model, "img"));
    ASSERT_TRUE(keptRow.isValid());
    // The spy sits on the repository, so it sees notices for resources further down; the resource
    // concerned is the signal's argument.
    QSignalSpy noticed(repository.data(), &Object::thumbnailChanged);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // The lambda uses both pointers by reference, so they must not change until the thread has
    // finished.
    QThread *worker = QThread::create([&] {
        kept->setThumbnail(QIcon(), Oberline::Base::Hash());
        gone->setThumbnail(QIcon(), Oberline::Base::Hash());
    });
    worker->start();
    // Blocks without processing events, so the notices stay pending on this thread while the
    // resource is removed below.
    ASSERT_TRUE(worker->wait(5000));
    delete worker;
    // Deleted on disk before the GUI thread looks at its events.
    QPointer<Object> watch(gone.data());
    gone->removeFromParent();
    // The tree has let go of the resource above; this drops the test's own pointer, and the next
    // check proves that no other one is left.
    gone = ResourceSP();
    ASSERT_TRUE(watch.isNull()) << "the resource is destroyed";

    // Delivers the pending notices. The one for the destroyed resource must be dropped without
    // touching the object.
    QCoreApplication::processEvents();
    ASSERT_EQ(noticed.count(), 1) << "only the resource still there is announced";
    EXPECT_EQ(noticed.first().first().value<Object *>(), kept.data());
    bool decorated = false;
    // The recorded arguments are top left, bottom right and roles. Other changes may be reported
    // as well, so one call for this row that names DecorationRole is enough.
    for (const QList<QVariant> &call : changed)
        decorated = decorated
                    || (call.at(0).toModelIndex() == keptRow
                        && call.at(2).value<QVector<int>>().contains(Qt::DecorationRole));
    EXPECT_TRUE(decorated);
}
