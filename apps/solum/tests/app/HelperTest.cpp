// The QML helper singletons, called as QML calls them.
#include "AppTestSupport.h"

#include "model/base/Link.h"
#include "model/base/Palette.h"
#include "model/base/Swatch.h"
#include "model/base/SwatchReference.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/ThumbnailProvider.h"
#include "model/brookhold/Variant.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obvariation.h"
#include "ui/models/ObSortFilterProxyModel.h"
#include "ui/models/ObjectTreeModel.h"
#include "ui/models/ResourceListFilter.h"
#include "ui/models/ResourceListModelMulti.h"
#include "ui/models/ResourceTreeFilter.h"
#include "ui/models/ResourceTreeModel.h"
#include "ui/models/TreeFilterProxyModel.h"
#include "ui/models/obrecentfiles.h"
#include "ui/quick/BrookholdHelper.h"
#include "ui/quick/FolderListProxyModel.h"
#include "ui/quick/HueloomHelper.h"
#include "ui/quick/QtHelper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Hueloom::RecentFiles;

namespace {

// Leaves an empty file at the path, since opening for writing creates or truncates it. The file is
// closed when the QFile goes out of scope, and the path is handed back so that the call can stand
// inside an expression.
QString touch(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

// Gives a test cleared settings, library singletons of its own and an empty folder. The settings
// are shared by whatever opens a default QSettings, so they are cleared on both sides of a test
// and nothing stored by one reaches the next.
class Helpers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before the singletons are made, so that values left from earlier cannot reach
        // them while they are constructed.
        QSettings().clear();
        library.reset(new AppTest::LibrarySingletons());
    }
    void TearDown() override
    {
        // The singletons go first: if one of them stores something while it is destroyed, the
        // clearing below still removes it.
        library.reset();
        QSettings().clear();
    }
    std::unique_ptr<AppTest::LibrarySingletons> library;
    // Removed with the fixture object, which happens after TearDown(), so the folder is still
    // there while the singletons are destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST_F(Helpers, RecentProjectsHoldFiveValidEntries)
{
    Hueloom::Quick::Helper helper;
    QSignalSpy changed(&helper, &Hueloom::Quick::Helper::recentProjectsChanged);
    RecentFiles &recent = RecentFiles::Instance();
    const QString a = touch(dir.filePath(QStringLiteral("a.hulm")));
    const QString b = touch(dir.filePath(QStringLiteral("b.hulm")));
    // Nothing exists at this path, yet adding it raises the signal as well, which is why three
    // changes are counted below although only two projects are listed.
    recent.addRecentFile(dir.filePath(QStringLiteral("gone.hulm")));
    recent.addRecentFile(a);
    recent.addRecentFile(b);
    // The newest entry comes first, the path without a file is left out, and empty strings fill
    // the list up to five.
    EXPECT_EQ(helper.recentProjects(), (QStringList{b, a, QString(), QString(), QString()}));
    EXPECT_EQ(changed.count(), 3);

    // Seven valid ones: the first five.
    QStringList seven;
    for (int i = 0; i < 7; ++i)
        seven.prepend(touch(dir.filePath(QStringLiteral("p%1.hulm").arg(i))));
    // Prepending has left seven as p6, p5, down to p0. Adding from the back makes p6 the most
    // recent, so the recent files have the same order as seven and the first five are p6 to p2.
    for (int i = 6; i >= 0; --i)
        recent.addRecentFile(seven.at(i));
    EXPECT_EQ(helper.recentProjects(), seven.mid(0, 5));

    // A path that does not exist is not added, but the invalid entries go.
    helper.addRecentProject(dir.filePath(QStringLiteral("missing.hulm")));
    EXPECT_FALSE(recent.recentFiles().contains(dir.filePath(QStringLiteral("gone.hulm"))));
    EXPECT_FALSE(recent.recentFiles().contains(dir.filePath(QStringLiteral("missing.hulm"))));
    helper.clearRecentProjects();
    // An empty list still has five entries, so a reader that indexes 0 to 4 needs no check of the
    // length.
    EXPECT_EQ(helper.recentProjects(), (QStringList{QString(), QString(), QString(), QString(), QString()}));
}

TEST_F(Helpers, UniqueNamesAndNewSwatches)
{
    Hueloom::Quick::Helper helper;
    Hueloom::ObjectSP palette(new Hueloom::Object());
    Hueloom::ObjectSP first(helper.createSwatch(QColor(Qt::red)));
    first->setName(QStringLiteral("Sheet 1"));
    first->addToParent(palette.get());
    Hueloom::ObjectSP second(helper.createSwatch(QColor(Qt::green)));
    second->setName(QStringLiteral("Sheet 2"));
    second->addToParent(palette.get());
    // With "Sheet 1" as the third argument that name comes back although first already has it, so
    // an object can keep its own name. Without it 1 and 2 are taken and the next free number is 3.
    EXPECT_EQ(helper.uniqueChildName(palette.get(), QStringLiteral("Sheet"), QStringLiteral("Sheet 1")),
              QStringLiteral("Sheet 1"));
    EXPECT_EQ(helper.uniqueChildName(palette.get(), QStringLiteral("Sheet")), QStringLiteral("Sheet 3"));

    // Without a colour the swatch holds an invalid QColor, not black. The helper's swatches come
    // back as bare pointers that the caller has to own.
    std::unique_ptr<Hueloom::Swatch> invalid(helper.createSwatch());
    EXPECT_FALSE(invalid->color().isValid());
    std::unique_ptr<Hueloom::Swatch> indexed(helper.createSwatchIndexed(3));
    EXPECT_EQ(indexed->index(), 3);
    std::unique_ptr<Hueloom::Swatch> reference(helper.createSwatchReference(2));
    // An assertion, not an expectation: the static_cast on the next line may be reached only when
    // the object really is a SwatchReference.
    ASSERT_NE(qobject_cast<Hueloom::SwatchReference *>(reference.get()), nullptr);
    EXPECT_EQ(static_cast<Hueloom::SwatchReference *>(reference.get())->variantIndex(), 2);

    // Ordered by place in the tree.
    ASSERT_EQ(first->childIndex(), 0);
    // The two indices are the precondition of the ordering check. The objects are then passed in
    // as second, first, so a helper that returned its input unchanged would fail.
    ASSERT_EQ(second->childIndex(), 1);
    const QList<QObject *> ordered = helper.orderByHierarchyIndex({second.get(), first.get()});
    EXPECT_EQ(ordered, (QList<QObject *>{first.get(), second.get()}));
    EXPECT_FALSE(helper.isObjectNull(Hueloom::ObjectSP(first.get())));
    EXPECT_TRUE(helper.isObjectNull(Hueloom::ObjectSP()));
    // The version and build number are written out here, so raising either in the application
    // means changing these lines too.
    EXPECT_EQ(helper.versionMajor(), 2);
    EXPECT_EQ(helper.buildNumber(), 159);
    EXPECT_FALSE(helper.buildDateTime().isEmpty());
}

TEST_F(Helpers, StringIdentifiers)
{
    Hueloom::Brookhold::Quick::Helper helper;
    struct Case
    {
        QString in, out;
    };
    // The separator is put in even when one side is empty: nothing and "a" give "/a", "/x" and
    // nothing give "/x/".
    EXPECT_EQ(helper.joinStringIdentifiers(QString(), QStringLiteral("a")), QStringLiteral("/a"));
    EXPECT_EQ(helper.joinStringIdentifiers(QStringLiteral("/x"), QString()), QStringLiteral("/x/"));
    const Case toPath[] = {
        {QStringLiteral("/file//"), QStringLiteral("/")},
        {QStringLiteral("/file//home/dir///"), QStringLiteral("/home/dir")},
        {QStringLiteral("/repo/a"), QStringLiteral("brookhold:///repo/a")},
    };
    for (const Case &c : toPath)
        EXPECT_EQ(helper.stringIdentifierToFilesystemPath(c.in), c.out) << c.in.toStdString();
    EXPECT_EQ(helper.stringIdentifierFromFilesystemPath(QStringLiteral("brookhold:///repo/a")),
              QStringLiteral("/repo/a"));
    // The path keeps its own leading slash behind the "/file/" prefix, which is where the double
    // slash comes from.
    EXPECT_EQ(helper.stringIdentifierFromFilesystemPath(QStringLiteral("/home/x")), QStringLiteral("/file//home/x"));
    EXPECT_EQ(helper.getLeafResourceStringIdentifier(QStringLiteral("/a/b/c")), QStringLiteral("c"));
    EXPECT_EQ(helper.getLeafResourceStringIdentifier(QStringLiteral("plain")), QStringLiteral("plain"));
    // The identifier is split at its last slash. With no slash at all the whole string is the
    // leaf, as seen above, and the parent is empty.
    EXPECT_EQ(helper.getParentResourceStringIdentifier(QStringLiteral("/a/b/c")), QStringLiteral("/a/b"));
    EXPECT_EQ(helper.getParentResourceStringIdentifier(QStringLiteral("/file//home/x/y.jpl")),
              QStringLiteral("/file//home/x"));
    EXPECT_EQ(helper.getParentResourceStringIdentifier(QStringLiteral("plain")), QString());

    // A handle counts as valid as soon as it names something, even if nothing is there. That the
    // resource is missing shows only in the error string, so validity alone does not mean that it
    // can be used.
    EXPECT_TRUE(helper.isResourceHandleValid(helper.createResourceHandle(QStringLiteral("/nowhere/x"))));
    EXPECT_FALSE(helper.isResourceHandleValid(Hueloom::Brookhold::ResourceHandle()));
    EXPECT_EQ(helper.getResourceErrorString(Hueloom::Brookhold::ResourceHandle()),
              QStringLiteral("No variant is selected"));
    EXPECT_EQ(helper.getResourceErrorString(helper.createResourceHandle(QStringLiteral("/nowhere/x"))),
              QStringLiteral("Resource is missing:\n/nowhere/x"));
    EXPECT_EQ(helper.getResourceHandlePtr(Hueloom::Brookhold::ResourceHandle()), nullptr);
    // A missing folder together with a null filter counts as zero resources and is not an error.
    EXPECT_EQ(helper.countFilteredResources(helper.createResourceHandle(QStringLiteral("/nowhere")), nullptr), 0u);
}

TEST_F(Helpers, FileDialogFiltersComeFromTheResourceTypes)
{
    Hueloom::Brookhold::Quick::Helper helper;
    const QStringList filters = helper.getAllResourcesFileFilters();
    // Ends the test on an empty list, since first() below needs at least one element.
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_TRUE(filters.first().startsWith(QStringLiteral("All resources (*."))) << filters.first().toStdString();
    EXPECT_TRUE(filters.contains(QStringLiteral("Palette files (*.jpl *.hsw *.ase)")))
        << filters.join('\n').toStdString();
    EXPECT_FALSE(helper.resourceTypeModel().isEmpty());
    // QVariantMap keeps its keys sorted, so "text" comes before "type" whatever the order they
    // were put in.
    EXPECT_EQ(helper.resourceTypeModel().first().toMap().keys(), (QStringList{"text", "type"}));
    // The temporary repository is never editable.
    EXPECT_EQ(helper.editableRepositoriesP().size() + 1, helper.repositoriesP().size());
}

TEST_F(Helpers, FavouriteLocationsLiveInTheSettings)
{
    // dir.path() begins with a slash itself, so this has the "/file//" form that the helper uses
    // for file system paths.
    const QString folder = QStringLiteral("/file/") + dir.path();
    {
        // Lives in a block of its own, so the second helper below can learn of the locations only
        // from the settings.
        Hueloom::Brookhold::Quick::Helper helper;
        // A first start shows the six default folders.
        ASSERT_EQ(helper.filesystemLocationsP().size(), 6);
        EXPECT_TRUE(QSettings().value(QStringLiteral("wasListInitialized")).toBool());
        EXPECT_EQ(helper.filesystemLocationsP().first()->property("name").toString(), QStringLiteral("Home"));
        helper.addFavouriteLocation(folder);
        helper.addFavouriteLocation(folder);
        helper.addFavouriteLocation(QStringLiteral("/repo/Palettes"));
        // The folder was added twice but counts once, so the six defaults become seven. The
        // "/repo" location does not count here: it goes to favouriteLocationsP(), which therefore
        // has one entry.
        EXPECT_EQ(helper.filesystemLocationsP().size(), 7);
        EXPECT_EQ(helper.favouriteLocationsP().size(), 1);
        EXPECT_TRUE(helper.isFavouriteLocation(folder));
        // All the defaults removed: they do not come back.
        for (QObject *link : helper.filesystemLocationsP())
            if (link->property("linkTarget").toString() != folder)
                helper.removeFavouriteLocation(link->property("linkTarget").toString());
    }
    Hueloom::Brookhold::Quick::Helper again;
    // Only the added folder is left. Seven here would mean that the removals were not stored, and
    // more than one that defaults had come back.
    ASSERT_EQ(again.filesystemLocationsP().size(), 1);
    EXPECT_EQ(again.filesystemLocationsP().first()->property("name").toString(), QDir(dir.path()).dirName());
    EXPECT_EQ(again.favouriteLocationsP().first()->property("linkTarget").toString(), QStringLiteral("/repo/Palettes"));
    again.removeFavouriteLocation(folder);
    // beginReadArray() returns the stored length of the array, so removing the last location must
    // also bring the stored list down to zero. The temporary QSettings ends with the statement,
    // which is why no endArray() follows.
    EXPECT_EQ(QSettings().beginReadArray(QStringLiteral("FilesystemFavourites")), 0);
}

TEST_F(Helpers, QmlWritesOnlyTheSettingsOfItsWindows)
{
    Hueloom::Quick::QtHelper helper;
    // Written through QSettings directly, as the helper refuses this key. It is the value that the
    // refused calls below must leave alone.
    QSettings().setValue(QStringLiteral("display/inputColorSpace"), QStringLiteral("sRGB"));
    AppTest::takeWarnings();
    // The last argument is the group put before the keys, so "colorPicker/root" is stored as
    // "Canvas/Popovers/colorPicker/root".
    helper.saveSettings({{QStringLiteral("colorPicker/root"), QStringLiteral("{}")},
                         {QStringLiteral("colorPicker/0"), QStringLiteral("{\"a\":1}")}},
                        QStringLiteral("Canvas/Popovers"));
    // Without a group the keys are full paths. The first lies outside the windows' settings. The
    // second begins inside them, but its three ".." steps lead back to the top and on to
    // "Brookholds/size", so a check of the prefix alone would let it through.
    helper.saveSettings({{QStringLiteral("display/inputColorSpace"), QStringLiteral("linear")},
                         {QStringLiteral("Canvas/Popovers/colorPicker/../../../Brookholds/size"), 99}});
    // Removing is limited like writing. The "sRGB" read back below shows both that "linear" was
    // not written and that this group was not removed.
    helper.removeSetting(QStringLiteral("display"));
    EXPECT_EQ(helper.getSetting(QStringLiteral("Canvas/Popovers/colorPicker/root")).toString(), QStringLiteral("{}"));
    EXPECT_EQ(helper.getSetting(QStringLiteral("display/inputColorSpace")).toString(), QStringLiteral("sRGB"));
    EXPECT_FALSE(helper.getSetting(QStringLiteral("Brookholds/size")).isValid());
    // Names a group, not a single key, and takes the keys beneath it along, such as
    // "colorPicker/0".
    helper.removeSetting(QStringLiteral("Canvas/Popovers/colorPicker"));
    EXPECT_FALSE(helper.getSetting(QStringLiteral("Canvas/Popovers/colorPicker/0")).isValid());
}

TEST_F(Helpers, QtHelperFilesPointsAndEnvironment)
{
    Hueloom::Quick::QtHelper helper;
    qputenv("HUELOOM_TEST_FOLDER", "/opt/x");
    // Unset explicitly, so that the results do not depend on the environment the tests are started
    // in.
    qunsetenv("HUELOOM_TEST_UNSET");
    EXPECT_EQ(helper.fileResolve(QStringLiteral("~")), QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    // A name between two percent signs is replaced by the value of that variable, and by nothing
    // if it is unset, so "%HUELOOM_TEST_UNSET%/a" becomes "/a". A percent sign without a partner
    // stays as it is.
    EXPECT_EQ(helper.fileResolve(QStringLiteral("%HUELOOM_TEST_FOLDER%/a")), QStringLiteral("/opt/x/a"));
    EXPECT_EQ(helper.fileResolve(QStringLiteral("%HUELOOM_TEST_UNSET%/a")), QStringLiteral("/a"));
    EXPECT_EQ(helper.fileResolve(QStringLiteral("%nothing")), QStringLiteral("%nothing"));
    EXPECT_EQ(helper.getEnvVariable(QStringLiteral("HUELOOM_TEST_UNSET"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_TRUE(helper.pointFuzzyEquals(QPointF(0, 0), QPointF(0, 0)));
    // The tolerance is relative to the size of the coordinates. A difference of 1e-14 beside 1 is
    // ignored, but next to 0 even 1e-20 counts, so a coordinate of zero matches only zero.
    EXPECT_FALSE(helper.pointFuzzyEquals(QPointF(0, 0), QPointF(0, 1e-20)));
    EXPECT_TRUE(helper.pointFuzzyEquals(QPointF(1, 1), QPointF(1 + 1e-14, 1)));
    EXPECT_EQ(helper.fontsModel().first(), QString());
    // The split is at the last dot, so the base name keeps the earlier ones.
    EXPECT_EQ(helper.fileGetBaseName(QStringLiteral("a.b.c")), QStringLiteral("a.b"));
    EXPECT_EQ(helper.fileGetExtension(QStringLiteral("a.b.c")), QStringLiteral("c"));
}

TEST_F(Helpers, RedirectLookUpReadsOnly302AndEndsInTime)
{
    QTcpServer server;
    // No port is given, so the system picks a free one, and the url below asks the server for it.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // The handler below holds this and answerAtAll by reference, so changing them between look-ups
    // changes what the next request gets.
    QByteArray answer;
    bool answerAtAll = true;
    // The server runs in the same thread as the look-up. It can answer only because
    // getRedirectUrl() lets events be processed while it waits.
    QObject::connect(&server, &QTcpServer::newConnection, [&]() {
        QTcpSocket *socket = server.nextPendingConnection();
        // The socket is captured by value because the local pointer is gone when data arrives. It
        // is also the context object, so the connection ends with it. The server owns the socket,
        // so nothing here deletes it.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket]() {
            socket->readAll();
            if (answerAtAll) {
                socket->write(answer);
                socket->disconnectFromHost();
            }
        });
    });
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/news").arg(server.serverPort()));
    Hueloom::Quick::QtHelper helper;
    answer = "HTTP/1.1 302 Found\r\nLocation: https://example.invalid/today\r\nContent-Length: 0\r\n\r\n";
    EXPECT_EQ(helper.getRedirectUrl(url), QUrl(QStringLiteral("https://example.invalid/today")));
    answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    EXPECT_EQ(helper.getRedirectUrl(url), QUrl());
    // A Location that is not an https address is never handed on.
    for (const char *location :
         {"file:///etc/passwd", "javascript:alert(1)", "/elsewhere", "http://example.invalid/", "https://"}) {
        answer = QByteArray("HTTP/1.1 302 Found\r\nLocation: ") + location + "\r\nContent-Length: 0\r\n\r\n";
        EXPECT_EQ(helper.getRedirectUrl(url), QUrl()) << location;
    }
    // The server now accepts and reads but does not reply or close, so only the time limit can end
    // the look-up.
    answerAtAll = false;
    helper.setRedirectTimeLimit(300);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(helper.getRedirectUrl(url), QUrl());
    // Ten times the limit set above, which leaves room for a slow machine and still fails if the
    // limit is not kept.
    EXPECT_LT(timer.elapsed(), 3000);
}

TEST_F(Helpers, EmbeddedFileFiltersNameOnlyTypesThatHoldResources)
{
    Hueloom::Brookhold::Quick::Helper helper;
    // The whole list is compared, order included. The first entry joins the patterns of the others
    // in turn: *.hgr, *.slx, then the three of the palettes. A new type that can be embedded has
    // to be added both there and as an entry of its own.
    EXPECT_EQ(helper.getEmbeddedResourcesFileFilters(),
              (QStringList{"All embedded resources (*.hgr *.slx *.jpl *.hsw *.ase)", "Collection files (*.hgr)",
                           "SLX Project files (*.slx)", "Palette files (*.jpl *.hsw *.ase)"}));
}

TEST_F(Helpers, QtHelperProxiesAndObjectTreesOverModels)
{
    Hueloom::Quick::QtHelper helper;
    QStringListModel source(QStringList{"b", "a"});
    // One row for each factory function: the member to call and a test for the concrete class,
    // which the shared QSortFilterProxyModel cast in the loop cannot tell apart.
    struct Case
    {
        const char *name;
        QObject *(Hueloom::Quick::QtHelper::*create)(QObject *);
        bool (*isRightKind)(QObject *);
    };
    const Case cases[] = {
        {"sort", &Hueloom::Quick::QtHelper::createSortFilterProxyForModel,
         [](QObject *o) { return dynamic_cast<ObSortFilterProxyModel *>(o) != nullptr; }},
        {"tree", &Hueloom::Quick::QtHelper::createTreeFilterProxyForModel,
         [](QObject *o) { return dynamic_cast<Hueloom::TreeFilterProxyModel *>(o) != nullptr; }},
        {"folder", &Hueloom::Quick::QtHelper::createFolderListProxyForModel,
         [](QObject *o) { return dynamic_cast<FolderListProxyModel *>(o) != nullptr; }},
    };
    for (const Case &c : cases) {
        // Calls the member function that the row points to. The proxy has no parent, as checked
        // below, so the caller has to delete it.
        std::unique_ptr<QObject> proxy((helper.*c.create)(&source));
        auto *model = qobject_cast<QSortFilterProxyModel *>(proxy.get());
        ASSERT_TRUE(model) << c.name;
        EXPECT_TRUE(c.isRightKind(proxy.get())) << c.name;
        EXPECT_EQ(model->sourceModel(), &source) << c.name;
        // With nothing set on the proxy, both source rows get through.
        EXPECT_EQ(model->rowCount(), 2) << c.name;
        EXPECT_EQ(proxy->parent(), nullptr) << c.name;
        // Anything that is no item model leaves the proxy without source.
        std::unique_ptr<QObject> empty((helper.*c.create)(&helper));
        EXPECT_EQ(qobject_cast<QSortFilterProxyModel *>(empty.get())->sourceModel(), nullptr) << c.name;
    }

    Hueloom::ObjectSP root(new Hueloom::Object());
    Hueloom::ObjectSP child(new Hueloom::Swatch(QColor(Qt::red)));
    child->addToParent(root.get());
    std::unique_ptr<QObject> tree(helper.createObjectTreeModel(root.get()));
    auto *treeModel = qobject_cast<Hueloom::ObjectTreeModel *>(tree.get());
    ASSERT_TRUE(treeModel);
    EXPECT_EQ(treeModel->root(), root.get());
    // The root is not a row of its own: the single top-level row is its child.
    EXPECT_EQ(treeModel->rowCount(), 1);
    tree.reset();
    // The model does not take the root along.
    EXPECT_EQ(root->childObjects().size(), 1);
}

TEST_F(Helpers, QtHelperHandsOutFileThumbnailsAndRelaysTheLateOnes)
{
    QTemporaryDir cache;
    // Set before the provider is created. Thumbnails cached under this variable go to a fresh
    // folder, so one from an earlier run cannot answer the first request below.
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    {
        // Without the provider there is nothing to ask.
        Hueloom::Quick::QtHelper helper;
        EXPECT_TRUE(helper.iconForLocalFile(dir.filePath("none.png")).isNull());
    }
    Hueloom::Brookhold::ThumbnailProvider::CreateSingleton();
    {
        // A new helper, made while the provider exists. The one above was made without it.
        Hueloom::Quick::QtHelper helper;
        QSignalSpy ready(&helper, &Hueloom::Quick::QtHelper::fileThumbnailReady);
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(QColor(10, 200, 30));
        const QString path = dir.filePath("green.png");
        ASSERT_TRUE(image.save(path, "PNG"));
        // The returned icon is ignored here. The call starts the work, and the thumbnail comes
        // later with fileThumbnailReady.
        helper.iconForLocalFile(path);
        // Waits at most 100 times 50 ms, about five seconds, and stops at the first signal. The
        // check before waiting also covers a signal that was emitted during the request itself.
        for (int i = 0; i < 100 && ready.isEmpty(); ++i)
            ready.wait(50);
        ASSERT_FALSE(ready.isEmpty());
        EXPECT_EQ(ready.first().at(0).toString(), path);
        const QIcon late = ready.first().at(1).value<QIcon>();
        EXPECT_FALSE(late.isNull());
        // Now the provider has it and answers at once.
        const QImage now = helper.iconForLocalFile(path).pixmap(16, 16).toImage();
        ASSERT_FALSE(now.isNull());
        // The middle is worked out from the image's real size, because QIcon may return a pixmap
        // of another size than asked for. PNG is lossless and the picture has one colour, so an
        // exact match can be expected.
        EXPECT_EQ(now.pixelColor(now.width() / 2, now.height() / 2), QColor(10, 200, 30));
    }
    // The helper and the spy ended with the block above, so the provider outlives what listens to
    // it.
    Hueloom::Brookhold::ThumbnailProvider::DestroySingleton();
    qunsetenv("XDG_CACHE_HOME");
}

TEST_F(Helpers, ResourceModelsOverSeveralRootsAndTrees)
{
    Hueloom::Brookhold::Quick::Helper helper;
    // The functions ending in Ptr hand out bare pointers, which the unique_ptrs take over.
    std::unique_ptr<Hueloom::Brookhold::ResourceFilter> filter(helper.createResourceFilterPtr());
    std::unique_ptr<Hueloom::Brookhold::ResourceHandle> root(
        helper.createResourceHandlePtr(helper.stringIdentifierFromFilesystemPath(dir.path())));
    // A missing filter or root gives a null pointer instead of a model without content, so callers
    // have to check the result.
    EXPECT_EQ(helper.createResourceListModelMulti({root.get()}, nullptr), nullptr);
    EXPECT_EQ(helper.createResourceTreeModel(root.get(), nullptr), nullptr);
    EXPECT_EQ(helper.createResourceTreeModel(nullptr, filter.get()), nullptr);

    // The helper in the list is a QObject but no ResourceHandle. It does not keep the model for
    // the real root from being made.
    std::unique_ptr<QObject> multi(helper.createResourceListModelMulti({root.get(), &helper}, filter.get(), true));
    auto *list = qobject_cast<Hueloom::Brookhold::ResourceListFilter *>(multi.get());
    ASSERT_TRUE(list);
    EXPECT_TRUE(qobject_cast<Hueloom::Brookhold::ResourceListModelMulti *>(list->sourceModel()));
    // The source model is a child of the proxy, so deleting the proxy frees both.
    EXPECT_EQ(list->sourceModel()->parent(), list);
    // The proxy keeps a copy of the filter, not the caller's object.
    EXPECT_NE(list->resourceFilter(), filter.get());
    EXPECT_EQ(*list->resourceFilter(), *filter);
    // Changes only the caller's filter. The two were equal just before, so the difference that
    // follows shows that the proxy does not see later changes.
    filter->setShowEmbedded(!filter->showEmbedded());
    EXPECT_NE(*list->resourceFilter(), *filter);

    std::unique_ptr<QObject> tree(helper.createResourceTreeModel(root.get(), filter.get()));
    auto *treeFilter = qobject_cast<Hueloom::Brookhold::ResourceTreeFilter *>(tree.get());
    ASSERT_TRUE(treeFilter);
    EXPECT_TRUE(qobject_cast<Hueloom::Brookhold::ResourceTreeModel *>(treeFilter->sourceModel()));
    // The tree model was made after the change above, so its copy equals the filter as it is now.
    EXPECT_EQ(*treeFilter->resourceFilter(), *filter);
}

TEST_F(Helpers, BrokenAndUnusedResourcesOfACanvasProject)
{
    using namespace Hueloom::Brookhold;
    using namespace Hueloom::Canvas;
    Hueloom::Quick::Helper helper;
    EXPECT_TRUE(helper.collectDanglingResources(nullptr).isEmpty());
    EXPECT_TRUE(helper.collectBrokenResourcesAndVariants(nullptr).isEmpty());
    EXPECT_TRUE(helper.collectBrokenVariants(nullptr).isEmpty());
    // Without a project the two calls must simply return. There is no result to compare, so coming
    // back is the whole check.
    helper.cleanUpUnusedAssets(nullptr);
    helper.removeBrokenLinks(nullptr);

    ProjectSP project(new Project());
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Cleanup")));
    ResourceHandle folder = project->initializeProject(QStringLiteral("Cleanup"), dir.filePath("Cleanup"));
    ASSERT_TRUE(folder.resource());
    const ResourceSP assets = project->assetsDirectory().resource();
    ASSERT_TRUE(assets);
    // Makes a resource of the given type below parent. A directory is made without an asset, hence
    // the nullptr for "Old".
    const auto create = [](const ResourceSP &parent, int type, Hueloom::Asset *asset, const char *name) {
        return ResourceTypeInfo::createResource(Hueloom::ObjectPointer<Hueloom::Object>(parent.data()), type, asset,
                                                QString::fromUtf8(name), true, false, -1, false);
    };
    const ResourceSP unused = create(assets, ResourceType_Palette, new Hueloom::Palette(), "unused.jpl");
    const ResourceSP used = create(assets, ResourceType_Palette, new Hueloom::Palette(), "used.jpl");
    const ResourceSP subFolder = create(assets, ResourceType_Directory, nullptr, "Old");
    const ResourceSP nested = create(subFolder, ResourceType_Palette, new Hueloom::Palette(), "nested.jpl");
    // Cleared here so that the modified flag checked after the clean-up can come only from the
    // clean-up.
    nested->markModified(false);
    // Two links to nothing, and an item whose source names nothing.
    auto *sharedTarget = new Hueloom::Link();
    sharedTarget->setLinkTarget(QStringLiteral("/nowhere/gone.png"));
    // The links are put in the project folder and not in the assets, so they stay apart from what
    // cleanUpUnusedAssets() is tested on.
    const ResourceSP sharedLink = create(folder.resource(), ResourceType_Link, sharedTarget, "shared.link");
    auto *loneTarget = new Hueloom::Link();
    loneTarget->setLinkTarget(QStringLiteral("/nowhere/lone.png"));
    const ResourceSP loneLink = create(folder.resource(), ResourceType_Link, loneTarget, "lone.link");

    Document *document = project->createDocument(QStringLiteral("Layout"));
    ASSERT_TRUE(document);
    SheetItemSP sheet(new SheetItem(document));
    sheet->insertToParent(document, -1, false);
    ImageItemSP shown(new ImageItem(document));
    // This reference from an item is the only thing that sets used.jpl apart from unused.jpl, and
    // so what keeps it through the clean-up.
    shown->setBrookhold(ResourceHandle(used));
    shown->insertToParent(sheet.data(), -1, false);
    ImageItemSP broken(new ImageItem(document));
    // Names the same missing file as shared.link. The link is later reported as a resource and
    // this item's source as a variant.
    broken->setBrookhold(ResourceHandle(QStringLiteral("/nowhere/gone.png")));
    broken->insertToParent(sheet.data(), -1, false);
    // The owner check below looks up the state of the broken item in this variation, so the
    // variation has to know the new items first.
    sheet->workingVariation()->addMissingObjects();

    QStringList dangling;
    for (QObject *object : helper.collectDanglingResources(project.data())) {
        // The collected handles belong to the caller. Each is deleted at the end of its round,
        // after its identifier has been copied out.
        std::unique_ptr<QObject> owned(object);
        dangling << qobject_cast<ResourceHandle *>(object)->stringIdentifier();
    }
    // The lists are compared in order, shared link before lone link, as they were created. The
    // item with the missing source is not among them.
    EXPECT_EQ(dangling, (QStringList{sharedLink->absoluteStringId(), loneLink->absoluteStringId()}));

    const QVariantList variants = helper.collectBrokenVariants(project.data());
    ASSERT_EQ(variants.size(), 1);
    const QVariantMap entry = variants.first().toMap();
    // The owner is the item's state in the working variation, not the item itself.
    EXPECT_EQ(entry.value("owner").value<QObject *>(), sheet->workingVariation()->getStateFor(broken.data()).data());
    auto *variant = qobject_cast<Variant *>(entry.value("variant").value<QObject *>());
    ASSERT_TRUE(variant);
    EXPECT_EQ(variant->brookhold().stringIdentifier(), QStringLiteral("/nowhere/gone.png"));
    // The combined call must agree with the two separate ones: the same single variant, and the
    // same links in the same order. Its handles are new objects that have to be deleted too.
    const QVariantMap both = helper.collectBrokenResourcesAndVariants(project.data());
    EXPECT_EQ(both.value("variants").toList().size(), 1);
    QStringList resources;
    for (const QVariant &value : both.value("resources").toList()) {
        std::unique_ptr<QObject> owned(value.value<QObject *>());
        resources << qobject_cast<ResourceHandle *>(owned.get())->stringIdentifier();
    }
    EXPECT_EQ(resources, dangling);

    helper.cleanUpUnusedAssets(project.data());
    // A null parent means that the resource was taken out of the project. The smart pointers held
    // here keep the objects alive, so they can still be asked.
    EXPECT_EQ(unused->parentResource(), ResourceSP());
    // The folder goes as well, since the only thing in it was an unused palette.
    EXPECT_EQ(subFolder->parentResource(), ResourceSP());
    EXPECT_TRUE(nested->isModified());
    EXPECT_EQ(used->parentResource(), assets);

    // Both links go, whether an item names the same missing target or not.
    helper.removeBrokenLinks(project.data());
    EXPECT_EQ(sharedLink->parentResource(), ResourceSP());
    EXPECT_EQ(loneLink->parentResource(), ResourceSP());
    EXPECT_TRUE(helper.collectDanglingResources(project.data()).isEmpty());

    // Let go from the inside out: the items, the sheet, the folder handle and the project last.
    // The document and variant pointers are bare and keep nothing alive, so they must not be used
    // from here on.
    broken = nullptr;
    shown = nullptr;
    sheet = nullptr;
    folder = ResourceHandle();
    project = nullptr;
}
