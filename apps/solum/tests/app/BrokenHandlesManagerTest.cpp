// The window that lists a canvas project's repositories whose folders are
// missing, opened through a real window controller over real repositories.
#include "AppTestSupport.h"
#include "CanvasTestSupport.h"
#include "Legibility.h"

#include "model/MetaTypes.h"
#include "model/brookhold/DiskRepository.h"
#include "ui/application/QmlManager.h"
#include "ui/canvas/WindowController.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using namespace CanvasTest;
using Hueloom::Canvas::UI::WindowController;

// Each test gets a project at the top of its own repository, adds disk repositories whose folders
// exist or not, opens the window on the project and reads the resulting items by object name. The
// base fixture's project stays available for the case where the project shares a repository with
// others.
class BrokenHandlesManager : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        Hueloom::registerMetaTypes();
        ASSERT_TRUE(m_folders.isValid());
        // The result is dropped on purpose: the comparison in TearDown is meant for warnings
        // raised from here on.
        AppTest::takeWarnings();
        // A project whose folder is a repository of its own, as saved
        // projects are.
        projectRepository = RepositorySP(qobject_cast<Repository *>(
            ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr).data()));
        projectRepository->setAsset(new MemoryProvider(), false);
        projectRepository->setName(QStringLiteral("Shelf"));
        projectRepository->setStringIdentifier(QStringLiteral("Shelf"));
        projectRepository->insertToParent(&Manager::Instance(), -1, false);
        ownProject = ProjectSP(new Project());
        addChild(ResourceSP(projectRepository.data()), Project::kProjectFileName, ResourceType_CanvasProject,
                 ownProject.data());
    }
    // The window goes before the resources it shows. Warnings are collected once it is gone but
    // before the repository is taken apart, so those raised by closing count and those raised by
    // dismantling don't.
    void TearDown() override
    {
        if (window)
            window->close();
        // The pointer is null when a test opened no window or closing already destroyed it, and
        // deleting null does nothing.
        delete window.data();
        // Deferred deletions otherwise wait for an event loop, which may not run again before the
        // resources below are released.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList warnings = AppTest::takeWarnings();
        ownProject = nullptr;
        projectRepository->removeFromParent();
        dismantle(projectRepository.data());
        projectRepository = nullptr;
        EXPECT_EQ(warnings, QStringList());
        CanvasFixture::TearDown();
    }

    // A disk repository looking at `path` inside the project folder, or
    // inside `folder`.
    RepositorySP addDiskRepository(const QString &name, const QString &path, Resource *folder = nullptr)
    {
        Resource *parent = folder ? folder : projectRepository.data();
        // The new repository is created for the one that holds its parent: the folder's own
        // repository when a folder is given, else the project's.
        auto *owner = folder ? qobject_cast<Repository *>(folder->repository().data()) : projectRepository.data();
        RepositorySP created(qobject_cast<Repository *>(
            ResourceTypeInfo::createDetachedResource(ResourceType_Repository, owner).data()));
        auto *provider = new DiskRepository();
        created->setAsset(provider, false);
        created->setName(name);
        created->setStringIdentifier(name);
        provider->setDirectoryPath(path, true);
        provider->setEnabled(true);
        // Inserted last, so that it already has its name and its folder path when it appears in
        // the tree.
        created->insertToParent(parent, -1, false);
        return created;
    }
    // Nothing in this fixture creates "gone", so a path below it doesn't exist, while its parent
    // is a real temporary folder.
    QString missingFolder(const QString &name) const { return m_folders.path() + QStringLiteral("/gone/") + name; }
    QString existingFolder(const QString &name) const
    {
        // This also succeeds when the folder is already there, so a name can be asked for twice.
        QDir(m_folders.path()).mkpath(name);
        return m_folders.path() + QLatin1Char('/') + name;
    }

    // Not modal here: a modal window would run its own loop in the constructor.
    QObject *open(Project *which = nullptr)
    {
        window = new WindowController(
            nullptr, QUrl(manager.baseUrl() + QStringLiteral("Hueloom/BrokenHandlesManager/BrokenHandlesManager.qml")),
            {{QStringLiteral("Project"), QVariant::fromValue<QObject *>(which ? which : ownProject.data())}}, false,
            false);
        // Sizes, visibility and screenshots are read from a window that is on screen. If it isn't
        // exposed in time the caller gets null, which each test asserts against before it looks
        // for items.
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window->rootObject();
    }
    // Searches depth first, the item itself before its children, and returns the first match. It
    // follows visual children, so it reaches items by where they are shown and not by who owns
    // them. Hidden items are found too: that an item exists says nothing about its visibility,
    // which the tests check separately. A null root gives null, so a search inside a row that
    // isn't there also ends in null.
    static QQuickItem *find(QObject *root, const QString &name)
    {
        auto *item = qobject_cast<QQuickItem *>(root);
        if (!item)
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem *each : item->childItems())
            if (QQuickItem *found = find(each, name))
                return found;
        return nullptr;
    }
    // Rows count from 0, so the second repository in the list is "row1".
    static QQuickItem *rowItem(QObject *root, int row) { return find(root, QStringLiteral("row%1").arg(row)); }

    // Looks at direct children only and gives a null pointer when none has the name, which the
    // fixing test uses to show that a name is gone.
    ResourceSP childNamed(const QString &name) const
    {
        for (const ResourceSP &child : projectRepository->childResources())
            if (child->name() == name)
                return child;
        return ResourceSP();
    }

    // Declared first and so destroyed last: the folders on disk outlive the other members of this
    // fixture.
    QTemporaryDir m_folders;
    RepositorySP projectRepository;
    ProjectSP ownProject;
    QmlManager manager;
    // Clears itself when the window is destroyed, so TearDown can't close or delete it a second
    // time.
    QPointer<WindowController> window;
};

TEST_F(BrokenHandlesManager, WithoutMissingRepositoriesItSaysSoAndShowsNoList)
{
    // The fixture's project lies in a folder of a shared repository: what
    // sits beside it belongs to that repository, whatever its state.
    addDiskRepository(QStringLiteral("Fine"), existingFolder(QStringLiteral("fine")), projectFolder.data());
    addDiskRepository(QStringLiteral("Elsewhere"), missingFolder(QStringLiteral("elsewhere")), projectFolder.data());
    QObject *root = open(project.data());
    ASSERT_TRUE(root);
    // 448 x 412 scaled by the display's ratio, also the least size.
    const double ratio = window->pixelRatio();
    // The tolerance allows for rounding to whole pixels. A ratio of 1.25 gives exactly 560 x 515,
    // but 1.1 gives a width of 492.8, which may come out as 492 or 493.
    for (const QSize &size : {window->size(), window->minimumSize()}) {
        EXPECT_NEAR(size.width(), 448 * ratio, 1.0);
        EXPECT_NEAR(size.height(), 412 * ratio, 1.0);
    }
    EXPECT_EQ(find(root, "message")->property("text").toString(), QStringLiteral("There are no missing Brookholds"));
    EXPECT_TRUE(find(root, "greenTick"));
    EXPECT_FALSE(find(root, "listArea")->isVisible());
    QTest::qWait(100);
    AppTest::saveScreenshot(window->grab().toImage(), QStringLiteral("broken-handles-none"));
}

// The shared script that other windows use finds the same repositories.
TEST_F(BrokenHandlesManager, TheResourceScriptFindsTheMissingRepositoriesOnce)
{
    addDiskRepository(QStringLiteral("Textures"), missingFolder(QStringLiteral("textures")));
    addDiskRepository(QStringLiteral("Fabrics"), missingFolder(QStringLiteral("fabrics")));
    addDiskRepository(QStringLiteral("Fine"), existingFolder(QStringLiteral("fine")));
    QQmlComponent component(manager.engine());
    // The script is reached through a small object made in memory, whose function returns plain
    // identifiers instead of resource objects, so the result converts to a string list.
    component.setData("import QtQuick 2.5\nimport Hueloom.Scripts 2.0\nQtObject {\n"
                      " function missing(project) { return ResourceUtils.findMissingRepositories(project)"
                      ".map(function (h) { return h.stringIdentifier; }); }\n}\n",
                      QUrl(QStringLiteral("qrc:/QML/MissingRepositoriesTest.qml")));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    QVariant found;
    QMetaObject::invokeMethod(object.get(), "missing", Q_RETURN_ARG(QVariant, found),
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(ownProject.data())));
    // An identifier may carry a path before the name, so only the part after the last slash is
    // kept: "a/b/Textures" becomes "Textures". The lists are compared whole after sorting, so the
    // order found doesn't matter, but a repository reported twice or the intact "Fine" would fail.
    QStringList names = found.toStringList();
    for (QString &name : names)
        name = name.section(QLatin1Char('/'), -1);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Fabrics"), QStringLiteral("Textures")}));
}

TEST_F(BrokenHandlesManager, FixingOneOfTwoRowsTicksItAndEnablesDone)
{
    // The name is a whole path so that the row's label can be checked to show only its last part,
    // "Textures". It is added first and expected in row 0, ahead of "Fabrics", so the rows aren't
    // in alphabetical order.
    addDiskRepository(QStringLiteral("/home/someone/Textures"), missingFolder(QStringLiteral("textures")));
    addDiskRepository(QStringLiteral("Fabrics"), missingFolder(QStringLiteral("fabrics")));
    QObject *root = open();
    ASSERT_TRUE(root);
    EXPECT_EQ(find(root, "message")->property("text").toString(),
              QStringLiteral("The following Brookholds can not be found"));
    EXPECT_TRUE(find(root, "warningIcon"));
    ASSERT_TRUE(rowItem(root, 0) && rowItem(root, 1));
    EXPECT_EQ(find(rowItem(root, 0), "name")->property("text").toString(), QStringLiteral("Textures"));
    EXPECT_TRUE(find(rowItem(root, 1), "fixLink")->isVisible());
    // The label's colour stands for the state of the button: pale while no row is fixed, black
    // once one is.
    EXPECT_EQ(find(root, "doneLabel")->property("color").value<QColor>(), QColor("#d2f1f0"));
    QTest::qWait(100);
    AppTest::saveScreenshot(window->grab().toImage(), QStringLiteral("broken-handles-two"));
    // Titled by its command, as the program's other windows are.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Manage Broken Brookholds"));
    // Names elide in their middle by design.
    EXPECT_EQ(AppTest::legibilityFaults(qobject_cast<QQuickItem *>(root), {"name"}), QStringList());

    // What the folder dialog hands over on acceptance.
    const QString chosen = existingFolder(QStringLiteral("fabrics-new"));
    // Calling the function directly skips the folder dialog. Row 1 is "Fabrics", and the folder
    // goes in as a file URL inside a QVariant, the type through which QML functions take their
    // arguments.
    QMetaObject::invokeMethod(root, "fixRow", Q_ARG(QVariant, 1), Q_ARG(QVariant, QUrl::fromLocalFile(chosen)));
    EXPECT_FALSE(rowItem(root, 1)->property("broken").toBool());
    EXPECT_FALSE(find(rowItem(root, 1), "fixLink")->isVisible());
    EXPECT_TRUE(rowItem(root, 0)->property("broken").toBool());
    EXPECT_EQ(find(root, "doneLabel")->property("color").value<QColor>(), QColor("black"));
    // Row 0 is still missing, so the message must not change yet although one row is ticked.
    EXPECT_EQ(find(root, "message")->property("text").toString(),
              QStringLiteral("The following Brookholds can not be found"));
    const ResourceSP fixed = childNamed(QStringLiteral("Fabrics"));
    EXPECT_FALSE(fixed);
    // The target now carries its old folder as its name.
    EXPECT_TRUE(childNamed(missingFolder(QStringLiteral("fabrics"))));

    // A folder that still does not hold it leaves the row broken.
    QMetaObject::invokeMethod(root, "fixRow", Q_ARG(QVariant, 0),
                              Q_ARG(QVariant, QUrl::fromLocalFile(missingFolder(QStringLiteral("still")))));
    EXPECT_TRUE(rowItem(root, 0)->property("broken").toBool());
    QTest::qWait(100);
    AppTest::saveScreenshot(window->grab().toImage(), QStringLiteral("broken-handles-one-fixed"));
}

} // namespace
