// The QML side: modules and types as registered, the source of the QML
// files, the canvas window in its window controller.
#include "AppTestSupport.h"

#include "LogRecorder.h"
#include "ui/application/QmlManager.h"
#include "ui/canvas/WindowController.h"

#include "model/MetaTypes.h"
#include "model/canvas/oblinkedsheets.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSurfaceFormat>
#include <QTest>
#include <QWindow>
#include <QtQml/qqml.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// Compiles and creates a QML text; the errors and warnings come back.
struct Loaded
{
    // Null if the text did not compile or its root could not be created. create() hands the object
    // to its caller, so it is deleted with this struct; the tests declare the manager first, so
    // its engine outlives the object.
    std::unique_ptr<QObject> object;
    QStringList errors;
};

// Clears the earlier warnings, compiles the text from memory, creates its root and collects what
// was reported meanwhile. The URL only gives the text a base and a name in messages; no such file
// has to exist.
Loaded load(QQmlEngine *engine, const QByteArray &source)
{
    AppTest::takeWarnings();
    QQmlComponent component(engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/QML/Test.qml")));
    Loaded loaded;
    loaded.object.reset(component.create());
    // description() is the bare message without URL and position, which lets a test compare it
    // with an expected text as a whole.
    for (const QQmlError &error : component.errors())
        loaded.errors.append(error.description());
    loaded.errors.append(AppTest::takeWarnings());
    return loaded;
}

} // namespace

// Builds managers one after another, each in its own scope, with the folder present, present and
// asked for, then removed but asked for. Only the middle one reads from the disk.
TEST(QmlManager, ReadsTheResourcesUnlessAskedForTheFolder)
{
    HueloomTest::LogRecorder log("UI.QML.Manager");
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/qml/Hueloom/Canvas");
    QDir().mkpath(folder);
    QFile window(folder + QStringLiteral("/Window.qml"));
    ASSERT_TRUE(window.open(QIODevice::WriteOnly));
    // A minimal item is enough, as this test opens no canvas window and looks only at which source
    // the manager chose.
    window.write("import QtQuick 2.5\nItem {}\n");
    window.close();
    {
        // A folder beside the program alone does not change the source.
        QmlManager manager;
        EXPECT_TRUE(manager.useResources());
        EXPECT_EQ(manager.baseUrl(), QStringLiteral("qrc:/QML/"));
        EXPECT_EQ(manager.diskBaseUrl(),
                  QStringLiteral("file:///") + QCoreApplication::applicationDirPath() + QStringLiteral("/qml/"));
        const QStringList paths = manager.engine()->importPathList();
        // The engine tries its import paths in order, so the resources have to come first to win
        // over a module of the same name in the folder.
        EXPECT_LT(paths.indexOf(QStringLiteral("qrc:/QML")),
                  paths.indexOf(QCoreApplication::applicationDirPath() + QStringLiteral("/qml")));
        EXPECT_EQ(QmlManager::instance(), &manager);
    }
    // The scope has ended, and the destroyed manager must not remain reachable through instance().
    EXPECT_EQ(QmlManager::instance(), nullptr);
    // Choosing the resources is silent. The empty log here also means that the message expected
    // below comes from the second manager alone.
    EXPECT_TRUE(log.messages().isEmpty());
    {
        QmlManager manager(true);
        EXPECT_FALSE(manager.useResources());
        EXPECT_EQ(manager.baseUrl(), manager.diskBaseUrl());
        // With the folder in use the resources are no import path at all, so a module missing from
        // the disk cannot be filled in from them unnoticed.
        EXPECT_FALSE(manager.engine()->importPathList().contains(QStringLiteral("qrc:/QML")));
    }
    EXPECT_EQ(log.messages(), QStringList(QStringLiteral("Using QML files from filesystem")));
    // Done while no manager is alive. The folder lies beside the test program, so it would
    // otherwise remain for the tests and runs that follow.
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/qml")).removeRecursively();
    {
        // Asked for, but without the canvas window there: the resources.
        QmlManager manager(true);
        EXPECT_TRUE(manager.useResources());
    }
}

// By the time a window's manager is made, threads read the environment (the
// image decoders, the GL driver); a write then can leave one of them reading
// a freed table. The start-up has set what the manager needs.
TEST(QmlManager, WritesNothingToTheEnvironmentOnceTheProgramHasStarted)
{
    // Keeps the pointer itself and not a copy of the text, because the check at the end compares
    // addresses.
    const char *const value = std::getenv("QML_XHR_ALLOW_FILE_READ");
    ASSERT_STREQ(value, "1");
    // The C library may move this table to new memory when a variable is added, which the
    // comparison below would show.
    char **const table = environ;
    {
        QmlManager manager;
    }
    EXPECT_EQ(environ, table);
    // Compares the addresses, not the characters: writing the variable again with the same "1" can
    // leave the text equal but place it elsewhere.
    EXPECT_EQ(std::getenv("QML_XHR_ALLOW_FILE_READ"), value);
}

// Imports all modules in one document and turns one value from each helper or enum into a
// property, which is then read back from C++. A name that does not resolve leaves either no object
// or a warning.
TEST(QmlManager, ModulesLoadWithTheirSingletonsAndWithoutWarnings)
{
    AppTest::LibrarySingletons library;
    QmlManager manager;
    const Loaded loaded = load(manager.engine(), R"(
import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Dialogs 1.2
import Qt.labs.settings 1.0
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.UI 2.0
import Hueloom.Base 2.0
import Hueloom.Model 2.0
import Hueloom.Model.Solum 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Canvas 2.0
import Hueloom.Solum 2.0
Item {
    property string base: HueloomHelper.qmlPathSlashed()
    property string joined: BrookholdHelper.joinStringIdentifiers("", "a")
    property bool fuzzy: QtHelper.pointFuzzyEquals(Qt.point(0, 0), Qt.point(0, 0))
    property color accent: Style.accentColor
    property int yes: QPlatformDialogHelper.Yes
    property int mode: Consolidator.ConsolidateRepositories
    property var operations: Operations
    property var filter: ResourceFilter { showEmbedded: false }
    PerfCounterGraph { perfCounterId: "none" }
    ShortcutOverrideItem { overrideShortcuts: true }
    PythonInterpreter { id: python }
}
)");
    // Stops here if there is no object, and prints the QML messages, as the checks below read its
    // properties.
    ASSERT_TRUE(loaded.object) << loaded.errors.join('\n').toStdString();
    EXPECT_TRUE(loaded.errors.isEmpty()) << loaded.errors.join('\n').toStdString();
    EXPECT_EQ(loaded.object->property("base").toString(), QStringLiteral("qrc:/QML/"));
    // An empty first part still gives the separator, so "" and "a" become "/a".
    EXPECT_EQ(loaded.object->property("joined").toString(), QStringLiteral("/a"));
    EXPECT_TRUE(loaded.object->property("fuzzy").toBool());
    EXPECT_EQ(loaded.object->property("accent").value<QColor>(), QColor(69, 188, 237));
    // This is 16384, the value Qt gives its Yes button.
    EXPECT_EQ(loaded.object->property("yes").toInt(), 0x00004000);
    EXPECT_EQ(loaded.object->property("mode").toInt(), 2);
    // The pointer is null if the singleton did not reach QML as an object.
    EXPECT_TRUE(loaded.object->property("operations").value<QObject *>());

    // Two windows of the engine share one helper.
    const Loaded second = load(manager.engine(), "import QtQuick 2.5\nimport Hueloom 2.0\n"
                                                 "Item { property var helper: HueloomHelper }\n");
    const Loaded third = load(manager.engine(), "import QtQuick 2.5\nimport Hueloom 2.0\n"
                                                "Item { property var helper: HueloomHelper }\n");
    // The two documents are separate components of one engine, and both objects are still alive
    // here, so equal pointers really mean one shared helper.
    ASSERT_TRUE(second.object && third.object);
    EXPECT_EQ(second.object->property("helper").value<QObject *>(),
              third.object->property("helper").value<QObject *>());
}

TEST(QmlManager, UncreatableTypesAndOldVersionsAreRefusedWithTheirReasons)
{
    QmlManager manager;
    struct Case
    {
        const char *import;
        const char *type;
        const char *reason;
    };
    const Case cases[] = {
        {"Hueloom.Model.Solum", "Look", "Cannot create Look directly."},
        {"Hueloom.Model", "Asset", "Cannot create Asset directly. Use repository browser instead."},
        {"Hueloom.Model", "SheetItem", "Cannot create items directly. Use CanvasHelper to create new items."},
        {"Hueloom.Brookhold", "ResourceHandle",
         "Cannot create ResourceHandle directly. Use repository browser instead."},
        {"Hueloom.UI", "FolderListProxyModel",
         "Cannot create FolderListProxyModel directly. Use QtHelper methods instead."},
        {"Hueloom", "QPlatformDialogHelper", "Cannot create QPlatformDialogHelper. It is for its enums only."},
        {"Hueloom.Model", "Consolidator", "Cannot create Consolidator directly. Use CanvasController instead."},
        {"Hueloom.UI", "ResourceListModel",
         "Cannot create ResourceListModel directly. Use BrookholdHelper methods instead."},
        {"Hueloom.UI", "CanvasController",
         "Cannot create CanvasController directly. Use createNewCanvasProject function instead."},
        {"Hueloom.UI", "SlxItemEditor",
         "Cannot create SlxItemEditor directly. Use createSlxItemEditor function instead."},
        {"Hueloom.UI", "ImageItemEditor",
         "Cannot create ImageItemEditor directly. Use createImageItemEditor function instead."},
        {"Hueloom.UI", "TextItemEditor",
         "Cannot create TextItemEditor directly. Use createTextItemEditor function instead."},
    };
    for (const Case &c : cases) {
        // Nests the type in a plain Item. For the first row this gives "import QtQuick 2.5",
        // "import Hueloom.Model.Solum 2.0" and "Item { Look {} }", so nothing but the type can be
        // refused.
        const QByteArray source
            = QByteArray("import QtQuick 2.5\nimport ") + c.import + " 2.0\nItem { " + c.type + " {} }\n";
        const Loaded loaded = load(manager.engine(), source);
        EXPECT_FALSE(loaded.object) << c.type;
        // Looks for the reason within the joined messages, so further messages around it do no
        // harm.
        EXPECT_TRUE(loaded.errors.join('\n').contains(QString::fromUtf8(c.reason)))
            << c.type << ": " << loaded.errors.join('\n').toStdString();
    }
    // Asset lives in Hueloom.Model, not Hueloom.Brookhold.
    EXPECT_FALSE(load(manager.engine(), "import QtQuick 2.5\nimport Hueloom.Brookhold 2.0\nItem { Asset {} }\n")
                     .errors.join('\n')
                     .contains(QStringLiteral("Cannot create Asset")));
    // The Item by itself would load, so the missing object comes from the import of version 1.0.
    const Loaded old = load(manager.engine(), "import QtQuick 2.5\nimport Hueloom 1.0\nItem {}\n");
    EXPECT_FALSE(old.object);
}

// The whole registration list, in the order it is made (type ids grow with
// each registration): module, name, kind and, for uncreatable types, the
// refusal QML gets. Nothing else of ours is nameable.
TEST(QmlManager, RegistersEveryTypeOfTheListInItsOrder)
{
    AppTest::LibrarySingletons library;
    QmlManager manager;
    enum Kind
    {
        Creatable,
        Uncreatable,
        Singleton
    };
    // Holds bare pointers, which is fine for string literals, including those that the loops below
    // walk through. The reasons are partly put together at run time, so they are stored beside the
    // row as a QByteArray that owns its text.
    struct Row
    {
        const char *module;
        const char *name;
        Kind kind;
    };
    const char *items = "Cannot create items directly. Use CanvasHelper to create new items.";
    const char *browser = " directly. Use repository browser instead.";
    // Two literals cannot be joined with "+", so this makes a QByteArray of the first; the longer
    // reasons are built on from there.
    const auto text = [](const char *a, const char *b = "") { return QByteArray(a) + b; };
    // The list is filled by a lambda that is called on the spot, which lets it be const
    // afterwards. The order of the add() calls is part of what is tested, so a new row belongs at
    // the place where the type is registered.
    const std::vector<std::pair<Row, QByteArray>> rows = [&] {
        std::vector<std::pair<Row, QByteArray>> r;
        // Creatable types and singletons leave the reason empty, as only the Uncreatable case
        // reads it.
        const auto add = [&](const char *module, const char *name, Kind kind, const QByteArray &reason = {}) {
            r.push_back({Row{module, name, kind}, reason});
        };
        add("Hueloom.Controls", "IconImage", Creatable);
        add("Hueloom.Controls", "DimensionValidator", Creatable);
        add("Hueloom.Controls", "PerfCounterGraph", Creatable);
        add("Hueloom.Controls", "ShortcutOverrideItem", Creatable);
        add("Hueloom", "PythonInterpreter", Creatable);
        add("Hueloom.Controls", "CanvasViewport", Creatable);
        add("Hueloom.Controls", "CanvasBorder", Creatable);
        add("Hueloom.UI", "SlxItemEditor", Uncreatable,
            "Cannot create SlxItemEditor directly. Use createSlxItemEditor function instead.");
        add("Hueloom.UI", "ImageItemEditor", Uncreatable,
            "Cannot create ImageItemEditor directly. Use createImageItemEditor function instead.");
        add("Hueloom.UI", "TextItemEditor", Uncreatable,
            "Cannot create TextItemEditor directly. Use createTextItemEditor function instead.");
        add("Hueloom.UI", "CanvasController", Uncreatable,
            "Cannot create CanvasController directly. Use createNewCanvasProject function instead.");
        add("Hueloom.UI", "UndoStack", Uncreatable,
            "Cannot create UndoStack directly. Use CanvasController.undoStack function instead.");
        add("Hueloom.Base", "Texture", Uncreatable, "Cannot create Texture directly.");
        add("Hueloom.Base", "ObjectLocked", Uncreatable,
            "Cannot create ObjectLocked directly. Use object API instead.");
        add("Hueloom.Model", "Operations", Singleton);
        add("Hueloom.Model", "Consolidator", Uncreatable,
            "Cannot create Consolidator directly. Use CanvasController instead.");
        // These seven share one reason. RenderedItem has its own, and as it is registered between
        // them and the remaining items, the loop cannot be merged with the one after it.
        for (const char *item :
             {"BaseItem", "ContactSheetItem", "SlxItem", "ImageItem", "MultiPartItem", "GroupItem", "PaletteItem"})
            add("Hueloom.Model", item, Uncreatable, items);
        add("Hueloom.Model", "RenderedItem", Uncreatable,
            "Cannot create items directly, but you can create a subclass of it (ex. ImageItem).");
        for (const char *item : {"SheetItem", "TableItem", "TextItem"})
            add("Hueloom.Model", item, Uncreatable, items);
        add("Hueloom.Model", "Document", Uncreatable,
            "Cannot create Document directly. Use CanvasController to fetch a document.");
        add("Hueloom.Model", "Variation", Uncreatable,
            "Cannot create Variation directly. Use Canvas object to add a look.");
        add("Hueloom.Model", "EdgeAnchor", Uncreatable,
            "Cannot create EdgeAnchor directly. Use BaseItem object to add an edge anchor.");
        add("Hueloom.Model", "LinkedItemsGroup", Uncreatable,
            "Cannot create LinkedItemsGroup directly. Use Canvas object to add a linked items group.");
        add("Hueloom.Model", "Transform", Uncreatable,
            "Cannot create Transform directly. Use BaseItem to get transform of an item.");
        add("Hueloom.Model", "LocalTransform", Uncreatable,
            "Cannot create LocalTransform directly. Use BaseItem to get local transform of an item.");
        add("Hueloom.Model", "WorldTransform", Uncreatable,
            "Cannot create WorldTransform directly. Use BaseItem to get world transform of an item.");
        // Puts the name into the sentence: "Look" gives "Cannot create Look directly."
        for (const char *solum : {"Look", "Material", "PartState", "TextureSetup"})
            add("Hueloom.Model.Solum", solum, Uncreatable, text("Cannot create ") + solum + " directly.");
        add("Hueloom.Brookhold", "Manager", Uncreatable,
            "Cannot create Manager directly. Use BrookholdManager context item instead.");
        add("Hueloom.Brookhold", "Resource", Uncreatable, text("Cannot create Resource", browser));
        // Belongs to Hueloom.Model but is registered among the types of Hueloom.Brookhold, so it
        // stands here and not with the other model types.
        add("Hueloom.Model", "Asset", Uncreatable, text("Cannot create Asset", browser));
        // Here the shared ending is added: "Repository" gives "Cannot create Repository directly.
        // Use repository browser instead."
        for (const char *brookhold : {"ResourceHandle", "ResourceHandleWeak", "ResourceLocked", "Repository"})
            add("Hueloom.Brookhold", brookhold, Uncreatable, text("Cannot create ") + brookhold + browser);
        add("Hueloom.Brookhold", "ResourceFilter", Creatable);
        add("Hueloom.Brookhold", "Variant", Uncreatable, "Cannot create Variant directly.");
        add("Hueloom.UI", "FolderListProxyModel", Uncreatable,
            "Cannot create FolderListProxyModel directly. Use QtHelper methods instead.");
        add("Hueloom.UI", "ObjectTreeModel", Uncreatable, "Cannot create ObjectTreeModel directly.");
        add("Hueloom.UI", "ResourceListModel", Uncreatable,
            "Cannot create ResourceListModel directly. Use BrookholdHelper methods instead.");
        add("Hueloom.UI", "CanvasTreeModel", Uncreatable,
            "Cannot create CanvasTreeModel directly. Use CanvasViewport::itemsModel property instead.");
        add("Hueloom", "QPlatformDialogHelper", Uncreatable,
            "Cannot create QPlatformDialogHelper. It is for its enums only.");
        add("Hueloom", "QtHelper", Singleton);
        add("Hueloom", "HueloomHelper", Singleton);
        add("Hueloom.Canvas", "CanvasHelper", Singleton);
        add("Hueloom.Canvas", "CanvasExporter", Singleton);
        add("Hueloom.Solum", "SolumHelper", Singleton);
        add("Hueloom.Brookhold", "BrookholdHelper", Singleton);
        add("Hueloom", "Style", Singleton);
        return r;
    }();
    // Guards the list against a row lost or added by accident; a new registration needs its row
    // and a higher number here.
    ASSERT_EQ(rows.size(), size_t(59));

    // Lower than any valid id, so the first row passes the comparison in the loop.
    int previous = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i].first;
        const QByteArray &reason = rows[i].second;
        // Names the row, counted from 1, in each failure up to the end of this pass, as the checks
        // themselves do not say which type they were about.
        SCOPED_TRACE(testing::Message() << "row " << i + 1 << ": " << row.module << " " << row.name);
        // Gives -1 for a name that the module does not have in version 2.0. The ASSERT stops
        // there, since a -1 taken over as the previous id would weaken the next comparison.
        const int id = qmlTypeId(row.module, 2, 0, row.name);
        ASSERT_GE(id, 0);
        // Strictly greater, so two rows that name the same type fail as well as two in the wrong
        // order.
        EXPECT_GT(id, previous);
        previous = id;

        const QByteArray head = QByteArray("import QtQuick 2.5\nimport ") + row.module + " 2.0\n";
        const Loaded created = load(manager.engine(), head + "Item { " + row.name + " {} }\n");
        switch (row.kind) {
        case Creatable:
            EXPECT_TRUE(created.object);
            EXPECT_TRUE(created.errors.isEmpty()) << created.errors.join('\n').toStdString();
            break;
        case Uncreatable:
            EXPECT_FALSE(created.object);
            // contains() on a list compares whole entries, so the reason has to match a message
            // exactly, to the last full stop.
            EXPECT_TRUE(created.errors.contains(QString::fromUtf8(reason))) << created.errors.join('\n').toStdString();
            break;
        case Singleton: {
            // A singleton cannot be written as an element, so this first load has to fail. The
            // second load uses the name as a value, the way QML is meant to reach it.
            EXPECT_FALSE(created.object);
            const Loaded used = load(manager.engine(), head + "Item { property var it: " + row.name + " }\n");
            ASSERT_TRUE(used.object) << used.errors.join('\n').toStdString();
            // Only a singleton backed by a QObject gives a pointer here; an undefined value would
            // give null.
            EXPECT_TRUE(used.object->property("it").value<QObject *>());
            break;
        }
        }
    }

    // Parts are known to the engine but have no QML name, and the canvas
    // viewer's items are not in the canvas module.
    for (const auto &[module, name] : {std::pair<const char *, const char *>{"Hueloom.Model.Solum", "Part"},
                                       {"Hueloom.Model.Solum", "PartGroup"},
                                       {"Hueloom.Canvas", "CanvasViewport"},
                                       {"Hueloom.Canvas", "CanvasBorder"}}) {
        // The last two names do exist, but in Hueloom.Controls, as the rows above show; here they
        // are looked up in the wrong module on purpose.
        EXPECT_EQ(qmlTypeId(module, 2, 0, name), -1) << module << " " << name;
    }
}

// Opens the real canvas window, compares its size and some of its pixels, and closes it again. The
// manager owns the route throughout: it makes the window, returns it, and forgets it once it is
// closed.
TEST(QmlManager, TheCanvasWindowShowsItsQmlInAWindowController)
{
    // As the program starts: its types and the renderers' 3.2 core format.
    Hueloom::registerMetaTypes();
    qRegisterMetaType<Hueloom::Canvas::LinkedSheets *>("Hueloom::Canvas::LinkedSheets*");
    // The default format belongs to the whole process, so it is remembered here and set back at
    // the end for the tests that follow.
    const QSurfaceFormat previous = QSurfaceFormat::defaultFormat();
    QSurfaceFormat format = previous;
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(3, 2);
    // Has to happen before the window is made, as a surface takes over the default format when it
    // is created. Only profile and version differ from the previous one.
    QSurfaceFormat::setDefaultFormat(format);
    // The popovers as they are at first: none shown.
    QSettings().remove(QStringLiteral("Canvas/Popovers"));
    AppTest::LibrarySingletons library;
    QmlManager manager;
    // Drops what the set-up has reported, so the check after the window is shown covers the window
    // alone.
    AppTest::takeWarnings();
    // The empty handle names no stored canvas, so the window opens with a new one.
    manager.openCanvasWindow(Hueloom::Brookhold::ResourceHandle());
    Hueloom::Canvas::UI::WindowController *window = manager.canvasWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->rootObject(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Keeps the event loop running a little longer, so that warnings from delayed work and the
    // first complete frames arrive before the checks.
    QTest::qWait(200);
    EXPECT_TRUE(AppTest::takeWarnings().isEmpty());
    // The window takes the screen less its margins, the same both ways
    // (200 pixels scaled by the screen's pixel ratio).
    const QSize screen = window->windowHandle()->screen()->size();
    // The margin is what the window leaves of the screen. On a screen of 1920 by 1080, a window
    // 1700 wide gives 220, which lies in the permitted range, and its height must then be 860.
    const int margin = screen.width() - window->width();
    EXPECT_GE(margin, 200);
    EXPECT_LT(margin, 260);
    EXPECT_EQ(screen.height() - window->height(), margin);
    // Takes the picture from the widget that draws the QML, so the coordinates below count from
    // its corner and not from that of the window frame.
    const QImage image = window->quickWidget()->grabFramebuffer();
    const QString path = AppTest::saveScreenshot(image, QStringLiteral("CanvasWindow"));
    // Looks at every third pixel in both directions, about a ninth of the image. More than eight
    // colours means that something was drawn; a blank or one-coloured frame would stay below that.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8) << path.toStdString();
    // The new canvas: the window's background left of the sheet and the
    // status bar along the bottom.
    EXPECT_EQ(image.pixelColor(5, image.height() / 2), QColor(0xee, 0xee, 0xee)) << path.toStdString();
    // Five pixels in from the right and lower edges, so the sample lies within the bar and not on
    // its border.
    EXPECT_EQ(image.pixelColor(image.width() - 5, image.height() - 5), QColor(0xdd, 0xdd, 0xdd)) << path.toStdString();
    // Closing asks the page first; without changes it closes and deletes the
    // window, and the manager then has none.
    window->close();
    // Closing is not finished when close() returns, as the page is asked first, so the event loop
    // has to run until the manager has let go of the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager.canvasWindow() == nullptr; }, 5000));
    // Carries out the deletions that are still queued, so the window is really gone before the
    // manager and the library objects leave their scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Asked once more, now that the window's destructor has run.
    EXPECT_EQ(manager.canvasWindow(), nullptr);
    QSurfaceFormat::setDefaultFormat(previous);
}
