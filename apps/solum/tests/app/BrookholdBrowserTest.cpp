// The source browser window over real repositories and folders, driven with
// real mouse and key events through its own window controller.
#include "AppTestSupport.h"
#include "CanvasTestSupport.h"
#include "Legibility.h"

#include "model/MetaTypes.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/ThumbnailProvider.h"
#include "ui/application/QmlManager.h"
#include "ui/canvas/WindowController.h"
#include "ui/quick/BrookholdHelper.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>


namespace {

using namespace CanvasTest;
using Hueloom::Canvas::UI::WindowController;

// Drives the source browser with synthetic mouse and key events and checks what its QML items and
// properties then show. SetUp() writes a small folder of images, open() builds the window and
// waits until it has a location, and the helpers find items by object name and turn them into
// points to click. They work through the shared window pointer, so a test has to open a window, or
// point it at a running modal one, before it uses them. TearDown() closes the window first and
// then takes out the repositories that its models were watching.
class BrookholdBrowserWindow : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        Hueloom::registerMetaTypes();
        ASSERT_TRUE(m_folder.isValid());
        // The provider is a singleton that may exist already. The flag records that this fixture
        // made it, so TearDown() destroys it only in that case.
        if (!ThumbnailProvider::InstancePtr()) {
            ThumbnailProvider::CreateSingleton();
            m_ownThumbnails = true;
        }
        // The disclosure triangles live in the style plug-in, as in the program.
        QCoreApplication::addLibraryPath(QStringLiteral(QT_TESTCASE_BUILDDIR "/qtplugins"));
        // The factory looks for plug-ins in the library paths, so the path above has to be added
        // first. Without the plug-in the result is null and the assertion below ends the set-up.
        m_style.reset(QStyleFactory::create(QStringLiteral("pelto")));
        ASSERT_TRUE(m_style);
        // The result is dropped on purpose: warnings collected up to here are not part of what
        // open() and TearDown() compare with an empty list.
        AppTest::takeWarnings();
        // Saving an image does not create directories, so Pics has to exist before a.png is
        // written. The top level then holds three entries, Pics, side.png and top.png, which is
        // the count of 3 that several tests wait for.
        QDir(m_folder.path()).mkpath(QStringLiteral("Pics"));
        writeImage(m_folder.filePath(QStringLiteral("Pics/a.png")), Qt::red);
        writeImage(m_folder.filePath(QStringLiteral("side.png")), Qt::blue);
        writeImage(m_folder.filePath(QStringLiteral("top.png")), Qt::green);
    }
    void TearDown() override
    {
        // The window goes first, and its warnings are taken before the repositories are
        // dismantled, so the check below covers the window's life and closing but not the
        // dismantling.
        closeWindow();
        const QStringList warnings = AppTest::takeWarnings();
        // Only global repositories are in this list. One made under a parent belongs to that
        // parent's tree and is not dismantled here.
        for (const ResourceSP &made : m_made) {
            made->removeFromParent();
            dismantle(made.data());
        }
        m_made.clear();
        if (m_ownThumbnails)
            ThumbnailProvider::DestroySingleton();
        EXPECT_EQ(warnings, QStringList());
        CanvasFixture::TearDown();
    }
    // May be called with no window open, and a test that opens several windows calls it between
    // them. Item pointers fetched from the old window are dangling afterwards and must be looked
    // up again.
    void closeWindow()
    {
        if (window)
            window->close();
        // The pointer turns null by itself if close() already destroyed the window, and deleting
        // null does nothing, so both outcomes end here correctly.
        delete window.data();
        // Deferred deletions normally wait for the event loop. Sending them by hand destroys those
        // objects now, before the caller goes on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window's models watch the repositories: they go before them.
        manager.engine()->collectGarbage();
        // Collecting garbage can itself post deferred deletions for objects the script engine
        // owned, so the queue is emptied a second time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The file format follows from the suffix of the path, and the directory must exist already.
    static void writeImage(const QString &path, const QColor &colour)
    {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path);
    }
    // A disk repository over the test folder, global unless a parent is given.
    ResourceSP addDiskRepository(Resource *parent = nullptr)
    {
        Brookhold::Quick::Helper helper;
        // Without a parent the handle pointer stays null, and null is what the helper gets for a
        // global repository.
        std::unique_ptr<ResourceHandle> parentHandle(parent ? new ResourceHandle(parent) : nullptr);
        const ResourceSP made = helper.createDiskRepository(parentHandle.get(), m_folder.path());
        // TearDown() removes what is listed here. In the removal test, for example, the first
        // repository is listed and the one made in the project's folder is not.
        if (made && !parent)
            m_made.append(made);
        return made;
    }

    // Returns the root item, or null if the window is never exposed, so callers assert on the
    // result. The assignment only replaces the pointer: call closeWindow() before opening another
    // window, or the earlier one stays alive.
    QObject *open(const QVariantMap &arguments = QVariantMap())
    {
        window = new WindowController(
            nullptr, QUrl(manager.baseUrl() + QStringLiteral("Hueloom/BrookholdBrowser/BrookholdWindow.qml")),
            arguments, false, false);
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        QObject *root = window->rootObject();
        // The browser starts one turn after it is made.
        QQuickItem *field = find(root, QStringLiteral("locationField"));
        // A location field with text is the sign that the browser has started. Reading the
        // location or clicking before that would meet a window that is still empty.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !field->property("text").toString().isEmpty(); }));
        // Warnings from loading the QML fail the test at this point, with the opening as the
        // evident cause, and do not mix with those taken in TearDown().
        const QStringList warnings = AppTest::takeWarnings();
        EXPECT_EQ(warnings, QStringList());
        return root;
    }
    QQuickWindow *quick() const { return window->quickWindow(); }
    // The widget that shows the QML scene. Mouse and key events are sent to it, and its
    // coordinates are those of the scene.
    QWidget *widget() const { return window->findChild<QQuickWidget *>(); }
    QObject *browser() const { return find(window->rootObject(), QStringLiteral("brookholdBrowser")); }

    // Searches depth first and returns the first match, hidden items included, which lets tests
    // ask whether a found item is visible. It follows visual children, so objects that are not
    // items, such as the confirm dialog, are reached with findChild() instead.
    static QQuickItem *find(QObject *root, const QString &name)
    {
        auto *item = qobject_cast<QQuickItem *>(root);
        // The cast also gives null for a null root, so nested calls such as find(find(root, a), b)
        // pass a missing outer item on as null.
        if (!item)
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem *each : item->childItems())
            if (QQuickItem *found = find(each, name))
                return found;
        return nullptr;
    }
    // Unlike find(), this keeps only visible items and goes on below a match. An item inside a
    // hidden parent counts as hidden too, so closed views and groups add nothing.
    static void findAll(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        if (!item)
            return;
        if (item->objectName() == name && item->isVisible())
            found.append(item);
        for (QQuickItem *each : item->childItems())
            findAll(each, name, found);
    }
    // Searches the whole window unless a starting item is given, which keeps equal names in other
    // views out of the count.
    QList<QQuickItem *> all(const QString &name, QQuickItem *under = nullptr) const
    {
        QList<QQuickItem *> found;
        findAll(under ? under : qobject_cast<QQuickItem *>(window->rootObject()), name, found);
        return found;
    }
    // The visible sidebar row that shows the text.
    QQuickItem *rowNamed(const QString &objectName, const QString &text) const
    {
        for (QQuickItem *item : all(objectName))
            if (item->property("text").toString() == text)
                return item;
        return nullptr;
    }
    // The name of the repository view's cell of the identifier.
    QQuickItem *cellFor(const QString &identifier) const
    {
        // The identifier sits on the cell, not on its name item, hence the step to the parent.
        // Callers that need another part of the cell take the same step and search down from
        // there.
        for (QQuickItem *name : all(QStringLiteral("cellName")))
            if (name->parentItem()->property("absoluteStringIdentifier").toString() == identifier)
                return name;
        return nullptr;
    }
    // The name of the sidebar row of the identifier.
    QQuickItem *sidebarRow(const QString &identifier) const
    {
        // The identifier is matched on the row, since two repositories over the same folder could
        // show the same text. The name inside is returned because that is what tests click and
        // double-click.
        for (QQuickItem *row : all(QStringLiteral("resourceRow")))
            if (row->property("identifier").toString() == identifier)
                return find(row, QStringLiteral("rowName"));
        return nullptr;
    }
    QStringList texts(const QString &objectName, QQuickItem *under = nullptr) const
    {
        QStringList result;
        for (QQuickItem *item : all(objectName, under))
            result << item->property("text").toString();
        return result;
    }
    // Gives the point in scene coordinates, rounded to whole pixels. An unscaled item of 32 by 24
    // whose corner is at (100, 50) gives (116, 62).
    static QPoint centre(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(QQuickItem *item, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Through the widget: a modal run blocks input sent to its inner window.
        QTest::mouseClick(widget(), Qt::LeftButton, modifiers, centre(item));
        // Runs the event loop for a moment, so queued signals and updates caused by the click
        // arrive before the caller checks anything.
        QTest::qWait(20);
    }
    QString location() const { return browser()->property("currentLocation").toString(); }
    QStringList filtered() const { return browser()->property("filteredSelectedIds").toStringList(); }
    // Takes the text as a user would type it. A plain folder path is accepted and shows up in
    // location() with "/file/" in front.
    void typeLocation(const QString &text)
    {
        QQuickItem *field = find(window->rootObject(), QStringLiteral("locationField"));
        click(field);
        // The click has given the field the focus, but it still holds the present location.
        // Emptying it keeps the typed keys from being mixed into that text.
        field->setProperty("text", QString());
        QTest::keyClicks(widget(), text);
        QTest::keyClick(widget(), Qt::Key_Return);
        QTest::qWait(20);
    }
    // Each screenshot is also read for cut texts and laid-over panels.
    void screenshot(const QString &name)
    {
        // Gives the scene time to settle and paint, since the picture and the legibility check
        // both read the state of this moment.
        QTest::qWait(100);
        AppTest::saveScreenshot(window->grab().toImage(), name);
        // Cells elide their names in the middle.
        EXPECT_EQ(AppTest::legibilityFaults(qobject_cast<QQuickItem *>(window->rootObject()), {"cellName"}),
                  QStringList())
            << name.toStdString();
    }

    // A short name of its own: the sidebar shows it, and a long random one is
    // elided or not by the letters it happens to draw.
    QTemporaryDir m_folder{QDir::tempPath() + QStringLiteral("/repo-XXXXXX")};
    // Repositories for TearDown() to take out. A test that gets a global one by another way than
    // addDiskRepository() has to append it itself, as the pin test does.
    QList<ResourceSP> m_made;
    bool m_ownThumbnails = false;
    // Held for the life of the fixture. The tests do not set it as the application's style;
    // creating it is what brings in the plug-in.
    std::unique_ptr<QStyle> m_style;
    QmlManager manager;
    // Does not own the window and turns null when the window is destroyed. During a modal run it
    // points at a window made by the chooser, which this class must not delete.
    QPointer<WindowController> window;
};

TEST_F(BrookholdBrowserWindow, OpensInTheHomeFolderAndListsTheRepositoriesButNotTheTemporaryOne)
{
    QObject *root = open();
    ASSERT_TRUE(root);
    // The default size is given in unscaled units. At a ratio of 1.5 the window should be 1230 by
    // 750, and the tolerance of 1 allows for rounding.
    const double ratio = window->pixelRatio();
    EXPECT_NEAR(window->width(), 820 * ratio, 1.0);
    EXPECT_NEAR(window->height(), 500 * ratio, 1.0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Source Browser"));
    EXPECT_EQ(find(root, "buttonBar")->height(), 0.0) << "no buttons outside a modal run";
    // The location is "/file/" followed by the absolute path, so a home of /home/me gives
    // "/file//home/me" with both slashes kept.
    EXPECT_EQ(location(), QStringLiteral("/file/") + QDir::homePath());
    EXPECT_TRUE(find(root, "directoryView")->isVisible());
    EXPECT_FALSE(find(root, "repositoryView")->isVisible());
    EXPECT_FALSE(find(root, "projectGroup")->isVisible()) << "no project location";

    // The global repositories by short name, the temporary one left out.
    const QStringList names = texts(QStringLiteral("rowName"));
    EXPECT_TRUE(names.contains(QStringLiteral("Repo"))) << names.join(", ").toStdString();
    EXPECT_EQ(all(QStringLiteral("rowName")).size(), names.size());
    // The rows show short names, so the temporary repository could hide behind another text. Its
    // identifier settles the matter.
    for (QQuickItem *row : all(QStringLiteral("resourceRow")))
        EXPECT_NE(row->property("identifier").toString(), QStringLiteral("/temp"));
    screenshot(QStringLiteral("brookhold-browser-home"));

    // A click on a repository browses it, in bold.
    QQuickItem *repo = rowNamed(QStringLiteral("rowName"), QStringLiteral("Repo"));
    ASSERT_TRUE(repo);
    click(repo);
    EXPECT_EQ(location(), QStringLiteral("/Repo"));
    EXPECT_TRUE(find(root, "repositoryView")->isVisible());
    EXPECT_TRUE(repo->property("font").value<QFont>().bold());
    EXPECT_FALSE(find(root, "favouriteToggle")->isVisible()) << "only for file-system locations";
    EXPECT_EQ(find(root, "locationField")->property("text").toString(), QStringLiteral("/Repo"));

    // The up button goes to the parent: the list of all repositories.
    click(find(root, "upButton"));
    // The list of all repositories has an empty identifier, so an empty location is a real place
    // here and not a missing value.
    EXPECT_EQ(location(), QString());
    EXPECT_TRUE(find(root, "brookholdsGroup")->property("bold").toBool());
    screenshot(QStringLiteral("brookhold-browser-repositories"));
}

TEST_F(BrookholdBrowserWindow, RemembersItsSizeAndLocationButNotATemporaryOne)
{
    ASSERT_TRUE(open());
    typeLocation(m_folder.path());
    EXPECT_EQ(location(), QStringLiteral("/file/") + m_folder.path());
    EXPECT_TRUE(QTest::qWaitFor([&] { return all(QStringLiteral("directoryName")).size() == 3; }))
        << texts(QStringLiteral("directoryName")).join(", ").toStdString();
    // Differs from the default of 820 by 500 on purpose, or a window that forgot its size could
    // not be told from one that restored it.
    window->resize(900, 560);
    QTest::qWait(50);
    closeWindow();

    ASSERT_TRUE(open());
    EXPECT_EQ(location(), QStringLiteral("/file/") + m_folder.path());
    // With a ratio of 1.5 a second scaling would give 1350 instead of 900.
    EXPECT_NEAR(window->width(), 900, 1.0) << "a stored size is the user's, not scaled again";
    EXPECT_NEAR(window->height(), 560, 1.0);
    closeWindow();

    // Left in a temporary location of no project: back home.
    QSettings().setValue(QStringLiteral("BrookholdBrowser/lastLocation"), QStringLiteral("/temp/Elsewhere"));
    ASSERT_TRUE(open());
    EXPECT_EQ(location(), QStringLiteral("/file/") + QDir::homePath());
}

// The program's chooser: a modal run whose "Select" hands back what was
// picked, here two images of a global repository while a project is open.
TEST_F(BrookholdBrowserWindow, AModalRunReturnsTheChosenIdentifiers)
{
    const ResourceSP repository = addDiskRepository();
    ASSERT_TRUE(repository);
    QStringList chosen;
    QStringList seen;
    // Set as the last step of the drive, so each early return leaves it false and the run is then
    // ended from outside.
    bool driven = false;
    // Runs inside the event loop of the modal chooser, while the test body is still waiting in
    // chooseResources().
    std::function<void()> drive = [&] {
        WindowController *modal = nullptr;
        // The modal widget may not be active yet when the timer fires. The cast gives null for
        // none or for one of another type, and the wait goes on.
        if (!QTest::qWaitFor(
                [&] { return (modal = qobject_cast<WindowController *>(QApplication::activeModalWidget())); }))
            return;
        // Points the helpers at the chooser's window, since click(), all() and find() work on
        // whatever window is set here.
        window = modal;
        QQuickItem *field = find(window->rootObject(), QStringLiteral("locationField"));
        if (!QTest::qWaitFor([&] { return !field->property("text").toString().isEmpty(); }))
            return;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Pick images"));
        EXPECT_GT(find(window->rootObject(), "buttonBar")->height(), 0.0);
        QQuickItem *row = sidebarRow(repository->absoluteStringId());
        EXPECT_TRUE(row) << texts(QStringLiteral("rowName")).join(", ").toStdString();
        if (!row)
            return;
        click(row);
        QQuickItem *view = find(window->rootObject(), QStringLiteral("repositoryView"));
        const bool listed = QTest::qWaitFor([&] { return all(QStringLiteral("cellName"), view).size() == 3; });
        EXPECT_TRUE(listed) << location().toStdString() << ": "
                            << texts(QStringLiteral("cellName"), view).join(", ").toStdString();
        if (!listed)
            return;
        QList<QQuickItem *> cells = all(QStringLiteral("cellName"), view);
        QQuickItem *select = find(window->rootObject(), QStringLiteral("selectButton"));
        for (QQuickItem *cell : cells) {
            const QString name = cell->property("text").toString();
            // Pics is the third cell and is left out. Control adds each click to the selection,
            // where a plain click on the second image would replace the first.
            if (name == QLatin1String("top.png") || name == QLatin1String("side.png"))
                click(cell, Qt::ControlModifier);
        }
        // Read before "Select" is clicked, because that click ends the run and the browser may be
        // gone afterwards.
        seen = filtered();
        click(select);
        driven = true;
    };
    // Gone with the test: a run that ended early must not drive it later.
    QObject driving;
    // Has to be scheduled before chooseResources(), which does not return until the run is over.
    // The zero timer fires once the chooser's event loop is running.
    QTimer::singleShot(0, &driving, [&] {
        drive();
        // Whatever went wrong, the modal run must end.
        if (!driven && window)
            window->reject();
    });
    QString text;
    ResourceFilter filter(QList<int>{ResourceType_Image}, false);
    manager.chooseResources(nullptr, QStringLiteral("Pick images"), text, chosen, ResourceHandle(projectFolder), true,
                            true, true, filter);
    // The chooser's window is not this fixture's to close, so the pointer is cleared before
    // TearDown() looks at it.
    window = nullptr;
    ASSERT_TRUE(driven);
    EXPECT_EQ(seen.size(), 2) << seen.join(", ").toStdString();
    // The order of the picked identifiers is not part of the check. Sorted, side.png comes before
    // top.png.
    chosen.sort();
    const QString base = repository->absoluteStringId();
    EXPECT_EQ(chosen, (QStringList{base + QStringLiteral("/side.png"), base + QStringLiteral("/top.png")}));
}

// What enables "Select": directories only when they are accepted, files and
// resources by the filter otherwise.
TEST_F(BrookholdBrowserWindow, SelectTakesOnlyWhatTheFilterAcceptsUnlessDirectoriesAreAccepted)
{
    const ResourceSP repository = addDiskRepository();
    ASSERT_TRUE(repository);
    const QString base = repository->absoluteStringId();
    const QString files = QStringLiteral("/file/") + m_folder.path();
    // One round of the test: open with the filter and the directory choice, browse to the
    // location, click the cell with that text, and compare the state of "Select" with the last
    // field.
    struct Case
    {
        bool acceptDirectories;
        QList<int> types;
        QString location;
        QString cell;
        bool selectable;
    };
    // The views list only what the filter lets through, folders always.
    const QList<Case> cases = {
        {false, {ResourceType_Image}, base, QStringLiteral("top.png"), true},
        {false, {ResourceType_Image}, base, QStringLiteral("Pics"), false},
        {true, {ResourceType_Image}, base, QStringLiteral("Pics"), true},
        {false, {ResourceType_Image}, files, QStringLiteral("top.png"), true},
        {false, {ResourceType_Image}, files, QStringLiteral("Pics"), false},
        {true, {ResourceType_Image}, files, QStringLiteral("Pics"), true},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(
            (each.location + QLatin1Char(' ') + each.cell + (each.acceptDirectories ? " dirs" : "")).toStdString());
        // The Modal argument brings up the buttons but open() still returns, so this test can
        // drive the window directly without a timer.
        QObject *root = open({{QStringLiteral("Modal"), true},
                              {QStringLiteral("MultiSelect"), false},
                              {QStringLiteral("AcceptDirectories"), each.acceptDirectories},
                              {QStringLiteral("Filter"), QVariant::fromValue(ResourceFilter(each.types, false))}});
        ASSERT_TRUE(root);
        QMetaObject::invokeMethod(browser(), "browseLocation", Q_ARG(QVariant, each.location));
        // The prefix tells which of the two views will show the location, and each view uses its
        // own object name for the cell's text.
        const bool inFolder = each.location.startsWith(QLatin1String("/file/"));
        const QString cellName = inFolder ? QStringLiteral("directoryName") : QStringLiteral("cellName");
        QQuickItem *cell = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            cell = rowNamed(cellName, each.cell);
            return cell != nullptr;
        })) << texts(cellName).join(", ").toStdString();
        if (!cell) {
            // This path needs the closing too, or the next round would open a second window beside
            // this one.
            closeWindow();
            continue;
        }
        click(inFolder ? cell->parentItem() : cell);
        QQuickItem *select = find(root, QStringLiteral("selectButton"));
        // With images as the only type, Pics is refused as long as directories are not accepted
        // and taken once they are, while top.png passes by its type. Both views have to agree on
        // this.
        EXPECT_EQ(select->isEnabled(), each.selectable) << filtered().join(", ").toStdString();
        if (each.selectable) {
            QVariantMap result;
            // The result is read while the window is being accepted, when it still exists and
            // holds the selection. Return stands in for a click on "Select".
            QObject::connect(window.data(), &QDialog::accepted, [&] { result = window->resultObject(); });
            QTest::keyClick(widget(), Qt::Key_Return);
            EXPECT_EQ(result.value(QStringLiteral("SelectedIds")).toStringList().size(), 1);
        }
        closeWindow();
    }
}

// Removing asks only when other projects or objects may use the repository;
// renaming in place keeps the old name for blanks.
TEST_F(BrookholdBrowserWindow, RemovingAndRenamingRepositories)
{
    const ResourceSP global = addDiskRepository();
    ASSERT_TRUE(global);
    QObject *root = open({{QStringLiteral("ResourceHandle"), QVariant::fromValue(ResourceHandle(projectFolder))}});
    ASSERT_TRUE(root);
    EXPECT_TRUE(find(root, "projectGroup")->isVisible());
    // Looked up after open(), because opening the window for a project is what creates this
    // folder.
    const ResourceSP localFolder = projectFolder->findResourceByStringId(QStringLiteral("Repositories"));
    ASSERT_TRUE(localFolder) << "the project's own repositories are made when missing";
    const ResourceSP local = addDiskRepository(localFolder.data());
    ASSERT_TRUE(local);
    const QString localId = local->absoluteStringId();

    // The header browses the project's repositories; a cell there selects.
    click(find(find(root, "brookholdsGroup"), "groupTitle"));
    EXPECT_EQ(location(), localFolder->absoluteStringId());
    QQuickItem *view = find(root, QStringLiteral("repositoryView"));
    QQuickItem *cell = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (cell = cellFor(localId)); }))
        << texts(QStringLiteral("cellName"), view).join(", ").toStdString();
    QQuickItem *remove = find(root, QStringLiteral("removeButton"));
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(remove->opacity(), 0.25);
    click(cell);
    EXPECT_EQ(browser()->property("selectedIds").toStringList(), QStringList{localId});
    // Ownership is 2 for a repository of the project and 1 for a global one, as checked further
    // down. The global one brings up the question.
    EXPECT_EQ(browser()->property("selectionOwnership").toInt(), 2);
    ASSERT_TRUE(remove->isEnabled());
    screenshot(QStringLiteral("brookhold-browser-project-repositories"));
    // Nothing of the project uses it: gone at once, nothing asked.
    click(remove);
    QObject *dialog = browser()->findChild<QObject *>(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->property("visible").toBool());
    // The shared pointer keeps the object alive after its removal, so it can still be asked for a
    // parent.
    EXPECT_FALSE(local->parentResource());
    EXPECT_FALSE(remove->isEnabled());

    // A global repository, without a project: the question names other projects.
    closeWindow();
    // The items and the dialog of the first window went with it, which is why the button, the
    // dialog and the cell are all fetched again.
    root = open();
    ASSERT_TRUE(root);
    remove = find(root, QStringLiteral("removeButton"));
    dialog = browser()->findChild<QObject *>(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(browser(), "browseLocation", Q_ARG(QVariant, QStringLiteral("/")));
    EXPECT_EQ(location(), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return (cell = cellFor(global->absoluteStringId())); }));
    click(cell);
    EXPECT_EQ(browser()->property("selectionOwnership").toInt(), 1);
    QVariant text;
    // The function is written in QML, so it is called by name and its result comes back as a
    // variant.
    QMetaObject::invokeMethod(browser(), "warningTextForSelection", Q_RETURN_ARG(QVariant, text));
    EXPECT_EQ(text.toString(),
              QStringLiteral("Other projects may use this Brookhold. Are you sure you wish to remove it?\n"));
    click(remove);
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(dialog->property("text").toString(), text.toString());
    QMetaObject::invokeMethod(dialog, "reject");
    // The question took the activation with it.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_TRUE(global->parentResource() || Manager::Instance().findResourceByStringId(global->absoluteStringId()))
        << "Cancel removes nothing";

    // Renaming in the sidebar: blanks keep the name, Return commits, Escape cancels.
    const QString oldName = global->name();
    // Types a name into the sidebar row and ends with the given key. The row is looked up anew on
    // each call, because a rename may change the identifier and rebuild the row.
    auto rename = [&](const QString &typed, int key) {
        QQuickItem *name = sidebarRow(global->absoluteStringId());
        if (!name)
            return;
        QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, centre(name));
        QTest::qWait(20);
        QQuickItem *field = nullptr;
        // Rename fields of rows that are not being edited are hidden, and all() skips those, so
        // what remains is the editor the double click opened.
        for (QQuickItem *each : all(QStringLiteral("rowRename")))
            field = each;
        if (!field)
            return;
        field->setProperty("text", QString());
        QTest::keyClicks(widget(), typed);
        QTest::keyClick(widget(), Qt::Key(key));
        QTest::qWait(20);
    };
    // Three blanks trim to an empty name, which counts as no change. Further down "  Shelf  "
    // trims to "Shelf" and is taken.
    rename(QStringLiteral("   "), Qt::Key_Return);
    EXPECT_EQ(global->name(), oldName);
    rename(QStringLiteral("Elsewhere"), Qt::Key_Escape);
    EXPECT_EQ(global->name(), oldName);
    EXPECT_TRUE(all(QStringLiteral("rowRename")).isEmpty()) << window.isNull();
    rename(QStringLiteral("  Shelf  "), Qt::Key_Return);
    EXPECT_EQ(global->name(), QStringLiteral("Shelf"));
    EXPECT_TRUE(all(QStringLiteral("rowRename")).isEmpty());
}

// The sidebar groups fold to their headers and come back at their height;
// the type choice narrows the shared filter and follows it.
TEST_F(BrookholdBrowserWindow, GroupsFoldAndTheTypeChoiceNarrowsTheFilter)
{
    QObject *root = open();
    ASSERT_TRUE(root);
    QQuickItem *group = find(root, QStringLiteral("fileSystemGroup"));
    QQuickItem *header = find(group, QStringLiteral("groupHeader"));
    const qreal before = group->height();
    // Makes sure the group shows rows below its header. With an empty group folding would hardly
    // change the height and the checks below would prove little.
    ASSERT_GT(before, header->height() * 2);
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, centre(find(group, QStringLiteral("groupTitle"))));
    QTest::qWait(50);
    EXPECT_FALSE(group->property("expanded").toBool());
    EXPECT_EQ(group->height(), header->height());
    screenshot(QStringLiteral("brookhold-browser-folded"));
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, centre(find(group, QStringLiteral("groupTitle"))));
    QTest::qWait(50);
    EXPECT_TRUE(group->property("expanded").toBool());
    EXPECT_EQ(group->height(), before);

    QQuickItem *combo = find(root, QStringLiteral("typeCombo"));
    EXPECT_EQ(combo->property("currentText").toString(), QStringLiteral("All types"));
    QObject *filter = browser()->property("resourceFilter").value<QObject *>();
    ASSERT_TRUE(filter);
    const QVariantList entries = combo->property("model").toList();
    // The position of the image entry is looked up by its type, so the order of the list may
    // change. The result must be above 0: -1 means not found, and 0 is "All types".
    int image = -1;
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).toMap().value(QStringLiteral("type")).toInt() == ResourceType_Image)
            image = i;
    ASSERT_GT(image, 0);
    // Emits the signal a user's choice would send, without opening the list.
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, image));
    EXPECT_EQ(filter->property("resourceTypesInt").value<QList<int>>(), QList<int>{ResourceType_Image});
    // Changed from elsewhere: the entry follows.
    filter->setProperty("resourceTypesInt", QVariant::fromValue(QList<int>()));
    // An empty list of types means no restriction, which is the first entry.
    EXPECT_EQ(combo->property("currentIndex").toInt(), 0);
    filter->setProperty("resourceTypesInt", QVariant::fromValue(QList<int>{ResourceType_Image}));
    EXPECT_EQ(combo->property("currentIndex").toInt(), image);
}

// A folder becomes a repository of the project; its pin moves it to the
// global list at once and back into the project after the question.
TEST_F(BrookholdBrowserWindow, AddedRepositoriesMoveBetweenTheProjectAndTheGlobalList)
{
    QObject *root = open({{QStringLiteral("ResourceHandle"), QVariant::fromValue(ResourceHandle(projectFolder))}});
    ASSERT_TRUE(root);
    const ResourceSP localFolder = projectFolder->findResourceByStringId(QStringLiteral("Repositories"));
    ASSERT_TRUE(localFolder);
    QMetaObject::invokeMethod(browser(), "addRepository", Q_ARG(QVariant, m_folder.path()));
    ASSERT_EQ(localFolder->childResources().size(), 1);
    const ResourceSP added = localFolder->childResources().first();
    EXPECT_EQ(location(), added->absoluteStringId()) << "the new repository is shown";
    EXPECT_TRUE(QTest::qWaitFor([&] { return all(QStringLiteral("cellName")).size() == 3; }));

    // Its pin: out of the project at once, browsing the moved one.
    QQuickItem *pin = nullptr;
    // Gives null as long as the sidebar has no row for the identifier, so the waits below can poll
    // it until the list has caught up.
    auto pinOf = [&](const QString &identifier) -> QQuickItem * {
        for (QQuickItem *row : all(QStringLiteral("resourceRow")))
            if (row->property("identifier").toString() == identifier)
                return find(row, QStringLiteral("rowPin"));
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return (pin = pinOf(added->absoluteStringId())); }));
    EXPECT_EQ(pin->property("color").value<QColor>(), QColor("#bfbfbf"));
    click(pin);
    EXPECT_TRUE(localFolder->childResources().isEmpty());
    ResourceSP global;
    // The move gives the repository a new place and so a new identifier. It is found again in the
    // global list by its name, which stays the same.
    for (Repository *each : Manager::Instance().repositories())
        if (each->name() == added->name())
            global = ResourceSP(each);
    ASSERT_TRUE(global);
    // Listed at once, so TearDown() also takes it out when a later assertion ends the test before
    // it is back in the project.
    m_made.append(global);
    EXPECT_EQ(location(), global->absoluteStringId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return (pin = pinOf(global->absoluteStringId())); }));
    EXPECT_EQ(pin->property("color").value<QColor>(), QColor("#0080E8"));

    // Back into the project only after the question.
    QObject *dialog = browser()->findChild<QObject *>(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(dialog);
    click(pin);
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(dialog->property("text").toString(),
              QStringLiteral("Other projects may use this Brookhold. Are you sure you wish to convert it for use in "
                             "this project only?"));
    // Sends the dialog's signal in place of a click on its button. Until then the repository has
    // to stay in the global list.
    QMetaObject::invokeMethod(dialog, "accepted");
    QTest::qWait(20);
    ASSERT_EQ(localFolder->childResources().size(), 1);
    EXPECT_EQ(localFolder->childResources().first()->name(), global->name());
    EXPECT_FALSE(Manager::Instance().repositories().contains(qobject_cast<Repository *>(global.data())));
}

// A double click goes into a folder; in a modal run it picks an accepted
// resource at once.
TEST_F(BrookholdBrowserWindow, DoubleClicksEnterFoldersAndPickInAModalRun)
{
    const ResourceSP repository = addDiskRepository();
    ASSERT_TRUE(repository);
    QObject *root = open(
        {{QStringLiteral("Modal"), true},
         {QStringLiteral("AcceptDirectories"), false},
         {QStringLiteral("Filter"), QVariant::fromValue(ResourceFilter(QList<int>{ResourceType_Image}, false))}});
    ASSERT_TRUE(root);
    QMetaObject::invokeMethod(browser(), "browseLocation", Q_ARG(QVariant, repository->absoluteStringId()));
    const QString pics = repository->absoluteStringId() + QStringLiteral("/Pics");
    QQuickItem *cell = nullptr;
    // Identifiers are compared here, not texts, so the wait ends only when the cell of this very
    // folder is listed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (cell = cellFor(pics)) != nullptr; }));
    QQuickItem *thumbnail = find(cell->parentItem(), QStringLiteral("thumbnail"));
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, centre(thumbnail));
    QTest::qWait(20);
    EXPECT_EQ(location(), pics);
    const QString image = pics + QStringLiteral("/a.png");
    // The view now lists another folder, so the old cell pointer must not be used again. The wait
    // replaces it with the cell of the image.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (cell = cellFor(image)) != nullptr; }));
    QVariantMap result;
    // Connected before the double click, because that click alone is meant to accept the window,
    // with no "Select" in between.
    QObject::connect(window.data(), &QDialog::accepted, [&] { result = window->resultObject(); });
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier,
                       centre(find(cell->parentItem(), QStringLiteral("thumbnail"))));
    QTest::qWait(20);
    EXPECT_EQ(result.value(QStringLiteral("SelectedIds")).toStringList(), QStringList{image});
}

} // namespace
