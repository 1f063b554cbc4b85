// The canvas window's project commands and in-window dialogs, run in a
// window context that has the viewer and the main window the scripts reach.
#include "QmlPanelTestSupport.h"

#include "model/MetaTypes.h"
#include "model/brookhold/Variant.h"
#include "model/canvas/obtransform.h"
#include "ui/canvas/CanvasController.h"
#include "ui/canvas/UndoStack.h"

#include <QQmlEngine>
#include <QUndoStack>

namespace {

using namespace CanvasTest;
using Hueloom::Canvas::UI::CanvasController;

// What the scripts ask of the window controller, answered with real canvas
// controllers and recorded.
class WindowControllerStandIn : public QObject
{
    Q_OBJECT

public:
    // The project that openCanvasProject wraps in a controller. While it is null that method
    // returns null, which is how a test plays a failed opening.
    ProjectSP openable;
    QStringList windows;
    QString chooserTitle;
    QVariantList created;
    bool closeDisabled = false;
    int opened = 0;

    // Records its arguments, then builds a project with one document that holds one sheet of the
    // given size. The controller is parented to this object, because a parentless QObject returned
    // to QML would belong to the JavaScript engine and could be garbage collected. TearDown also
    // finds the controllers through that parent.
    Q_INVOKABLE QObject *createNewCanvasProject(int width, int height, const QString &name, int dpi)
    {
        created = {width, height, name, dpi};
        const ProjectSP project(new Project(nullptr));
        const ResourceHandle folder = project->initializeProject(QStringLiteral("Unsaved Project"), QString());
        if (Document *made = project->createDocument(name)) {
            made->setDpi(dpi);
            const SheetItemSP first(new SheetItem(made));
            first->setSize(QSizeF(width, height));
            first->insertToParent(made, -1, false);
        }
        auto *controller = new CanvasController(project, nullptr);
        controller->setParent(this);
        return controller;
    }
    // Counts the call before it looks at openable, so a failed opening counts as well. A test can
    // thus tell a script that stopped by itself from one that asked and was refused.
    Q_INVOKABLE QObject *openCanvasProject(QObject *handle)
    {
        Q_UNUSED(handle)
        ++opened;
        if (!openable)
            return nullptr;
        auto *controller = new CanvasController(openable, nullptr);
        controller->setParent(this);
        return controller;
    }
    Q_INVOKABLE void setWindowCloseDisable(bool value) { closeDisabled = value; }
    // Keeps the path and opens nothing, so a test reads from the list whether a script wanted
    // another window.
    Q_INVOKABLE QObject *openQmlWindow(const QString &path, const QVariantMap &, bool, bool)
    {
        windows.append(path);
        return nullptr;
    }
    // The user cancels the chooser.
    Q_INVOKABLE QObject *getResourceFromRepository(const QString &title, const QVariant &, const QVariant &, bool)
    {
        chooserTitle = title;
        return nullptr;
    }
    // The first document of a controller's project, as the viewer shows it.
    Q_INVOKABLE QObject *firstDocumentOf(QObject *controllerObject) const
    {
        // Something that is not a CanvasController, such as the plain QtObject used by useProject,
        // turns into null here. The folder is then null, the loop runs over an empty list and the
        // result is null.
        auto *controller = qobject_cast<CanvasController *>(controllerObject);
        const ResourceSP folder
            = controller && controller->project() ? controller->project()->documentsDirectory().resource() : nullptr;
        for (const ResourceSP &child : folder ? folder->childResources() : QList<ResourceSP>())
            if (auto *found = qobject_cast<Document *>(child->assetPtr())) {
                // The project owns its documents.
                QQmlEngine::setObjectOwnership(found, QQmlEngine::CppOwnership);
                return found;
            }
        return nullptr;
    }
};

// Passed to load() beside the scene. The scene calls the two scripts under the names CanvasMenu
// and Dialogs, and its viewer creates its items manager through Managers.
const QByteArray kImports = "import \"Canvas/Menus/CanvasMenu.js\" as CanvasMenu\n"
                            "import \"Canvas/Scripts/Dialogs.js\" as Dialogs\n"
                            "import Hueloom.Canvas.Managers 2.0 as Managers\n";

// The root's functions forward to the scripts, so that a test reaches them with invokeMethod, and
// lastController shows which controller the viewer holds. useProject puts in a QtObject that has a
// project but no undo stack. For that object firstDocumentOf returns null, so the viewer keeps its
// document and sheet as they were, and a test that needs them sets them itself.
const QByteArray kWindow = R"(
Item {
    id: mainWindow
    objectName: "mainWindow"
    anchors.fill: parent
    property int fits: 0
    // The window's content, which an open dialog disables; the dialog lies
    // beside it.
    Item {
        id: canvasContent
        objectName: "canvasContent"
        anchors.fill: parent
    }
    function setCanvasEnabled(enabled) { canvasContent.enabled = enabled }
    function dialogTopInset() { return 0 }
    function dialogBottomInset() { return 0 }
    // What the menus' script asks of the window besides.
    function startCleanupTimer() {}
    function stopEmptyProjectTimer() {}
    function updateWindowTitle() {}
    Item {
        id: canvasViewer
        objectName: "viewer"
        property var controller: null
        property var document: null
        property var currentSheet: null
        property var documentHandle: null
        property var itemsManager: null
        property var selectedItem: null
        property var undoStack: controller && controller.undoStack ? controller.undoStack : null
        function zoomToFitSheet() { ++mainWindow.fits }
        function zoomToFit() { ++mainWindow.fits }
        Component.onCompleted: {
            itemsManager = new Managers.ItemsManager.ItemsManager(null, canvasViewer, null, null)
            itemsManager.addSelectionChangedHandler(function (items) {
                selectedItem = items.length > 0 ? items[0] : null
            })
        }
        // As the viewer does when it is handed a controller.
        onControllerChanged: {
            var shown = controller ? WindowController.firstDocumentOf(controller) : null
            if (shown) {
                document = shown
                currentSheet = shown.children[0]
            }
        }
    }
    property bool openedWithSLX: false
    property var lastController: canvasViewer.controller
    function newCanvas() { return CanvasMenu.openNewCanvasDialog() !== null }
    function openedDialog() { return CanvasMenu.newCanvasComponent }
    function newSheet(name) {
        var dialog = dialogComponent.createObject(mainWindow, { canvasName: name })
        CanvasMenu.onSheetCreationAccepted(dialog)
    }
    function openCanvas() { return CanvasMenu.openCanvasProject(null) }
    function openById(id) { return CanvasMenu.openProject(id) }
    function openSlx(id) { return CanvasMenu.openSlxProject(id) }
    function nextPalette(direction) { CanvasMenu.selectNextPalette(direction) }
    function nextDocument(direction) { CanvasMenu.selectNextDocument(direction) }
    QtObject {
        id: controllerStandIn
        objectName: "controller"
        property var project: null
    }
    Component {
        id: dialogComponent
        Rectangle {
            objectName: "dialog"
            width: 100; height: 50
            property string title
            property string canvasName
            property real canvasWidth: 640
            property real canvasHeight: 480
            property real topInset
            property real bottomInset
            signal accepted(var dialog)
            signal rejected(var dialog)
            function show() { visible = true }
            function setDialogTitle(text) { title = text }
            function setParams(params) { canvasName = params.canvasName }
        }
    }
    property var lastDialog: null
    function useProject(project) { controllerStandIn.project = project; canvasViewer.controller = controllerStandIn }
    function newDocument(name) {
        var dialog = dialogComponent.createObject(mainWindow, { canvasName: name })
        CanvasMenu.onDocumentCreationAccepted(dialog)
    }
    function nextSheet(direction, focus) { CanvasMenu.selectNextSheetItem(direction, focus) }
    function openDialog(withComponent, title) {
        lastDialog = Dialogs.openDialog(withComponent ? dialogComponent : null, null, null, title, { canvasName: "x" })
        return lastDialog !== null
    }
    function rejectDialog() { lastDialog.rejected(lastDialog) }
}
)";

// Gives each test a Documents folder, the window controller under its QML name, and helpers that
// load the scene and call its functions. The members outlive TearDown, so the references they hold
// are dropped there by hand.
class CanvasProjectCommands : public PanelTest::QmlPanelFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, because the lines below use the project folder and the QML context.
        QmlPanelFixture::SetUp();
        Hueloom::registerMetaTypes();
        documents = addChild(projectFolder, QStringLiteral("Documents"), ResourceType_Directory);
        // The context keeps a plain pointer to a member of this fixture. The name has to be there
        // before a scene is loaded, since the viewer calls it whenever its controller changes.
        context()->setContextProperty(QStringLiteral("WindowController"), &windowController);
    }
    void TearDown() override
    {
        // The engine goes first, since its context points to windowController and its scripts may
        // still hold the controllers deleted next.
        m_engine.reset();
        // The controllers go before the repositories they show.
        qDeleteAll(windowController.findChildren<CanvasController *>(QString(), Qt::FindDirectChildrenOnly));
        // windowController is a member and lives until the fixture is destroyed, so its counted
        // reference would otherwise keep the project beyond the base's TearDown.
        windowController.openable = nullptr;
        documents = nullptr;
        QmlPanelFixture::TearDown();
    }
    // Reads the flag that setCanvasEnabled writes. If the content item is not found, the result is
    // false.
    bool canvasEnabled(QObject *window)
    {
        QObject *content = child<QObject>(window, "canvasContent");
        return content && content->property("enabled").toBool();
    }
    // Returns the scene's root item, on which the functions are called, or null if loading failed.
    QObject *open()
    {
        QQuickWindow *window = load(kWindow, 400, 300, kImports);
        return window ? child<QObject>(window, "mainWindow") : nullptr;
    }
    // An invalid variant means that the function takes no argument. An empty QString still makes a
    // valid variant, so openSlx and openById do receive an empty string. QML functions take and
    // return QVariant, hence the argument types. A call that does not match is reported as a
    // failure and yields an invalid result, and the test goes on.
    QVariant invoke(QObject *window, const char *method, QVariant a = {})
    {
        QVariant result;
        const bool ok = a.isValid() ? QMetaObject::invokeMethod(window, method, Q_RETURN_ARG(QVariant, result),
                                                                Q_ARG(QVariant, a))
                                    : QMetaObject::invokeMethod(window, method, Q_RETURN_ARG(QVariant, result));
        EXPECT_TRUE(ok) << method;
        return result;
    }
    // Null while the viewer has no controller, and also after useProject, whose object is not a
    // CanvasController.
    static CanvasController *controllerOf(QObject *window)
    {
        return qobject_cast<CanvasController *>(window->property("lastController").value<QObject *>());
    }

    // The folder in which the tests look for documents that the scripts create.
    ResourceSP documents;
    WindowControllerStandIn windowController;
};

TEST_F(CanvasProjectCommands, ANewDocumentNamedWithBlanksIsUntitledAndGetsItsSheet)
{
    QObject *window = open();
    ASSERT_TRUE(window);
    // The project reaches the scripts through the viewer's controller, so this comes before the
    // first document is made.
    QMetaObject::invokeMethod(window, "useProject", Q_ARG(QVariant, QVariant::fromValue<QObject *>(project.data())));
    QMetaObject::invokeMethod(window, "newDocument", Q_ARG(QVariant, QStringLiteral("   ")));
    QMetaObject::invokeMethod(window, "newDocument", Q_ARG(QVariant, QStringLiteral("  Poster ")));
    QStringList names;
    for (const ResourceSP &each : documents->childResources())
        names.append(each->name());
    ASSERT_EQ(names, (QStringList{"Untitled.hdm", "Poster.hdm"})); // the name is a hint; the repository adds the type
    auto *created = qobject_cast<Document *>(documents->childResources().constFirst()->assetPtr());
    ASSERT_TRUE(created);
    // One child: accepting the dialog gives the document its first sheet as well.
    ASSERT_EQ(created->childObjects().size(), 1);
    auto *newSheet = qobject_cast<SheetItem *>(created->childObjects().constFirst().data());
    ASSERT_TRUE(newSheet);
    // The scene's dialog has 640 by 480 as its default size, and newDocument sets nothing but the
    // name.
    EXPECT_EQ(newSheet->size(), QSizeF(640, 480));
    EXPECT_TRUE(documents->childResources().constFirst()->isModified());
    // The dialog is gone and the window usable again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Two dialogs were accepted, so a leftover of either would be found here.
    EXPECT_FALSE(child<QObject>(window, "dialog"));
    EXPECT_TRUE(canvasEnabled(window));
}

TEST_F(CanvasProjectCommands, NextAndPreviousSheetsWrapAround)
{
    // The fixture's own sheet comes first, so the order is sheet, second, third, at positions 0 to
    // 2.
    const SheetItemSP second = newSheet();
    const SheetItemSP third = newSheet();
    QObject *window = open();
    ASSERT_TRUE(window);
    QObject *viewer = child<QObject>(window, "viewer");
    // No controller is set in this test, so the viewer gets its document and current sheet
    // directly.
    viewer->setProperty("document", QVariant::fromValue<QObject *>(document.data()));
    viewer->setProperty("currentSheet", QVariant::fromValue<QObject *>(third.data()));
    // From position 2 one step forward leads past the end and back to position 0. The second
    // argument asks for the view to be fitted to the sheet.
    QMetaObject::invokeMethod(window, "nextSheet", Q_ARG(QVariant, 1), Q_ARG(QVariant, true));
    EXPECT_EQ(viewer->property("currentSheet").value<QObject *>(), sheet.data());
    EXPECT_EQ(window->property("fits").toInt(), 1);
    // From position 0 one step back wraps to position 2, and the next call goes on to 1. Both pass
    // false for the fit, so the count stays at 1.
    QMetaObject::invokeMethod(window, "nextSheet", Q_ARG(QVariant, -1), Q_ARG(QVariant, false));
    EXPECT_EQ(viewer->property("currentSheet").value<QObject *>(), third.data());
    QMetaObject::invokeMethod(window, "nextSheet", Q_ARG(QVariant, -1), Q_ARG(QVariant, false));
    EXPECT_EQ(viewer->property("currentSheet").value<QObject *>(), second.data());
    EXPECT_EQ(window->property("fits").toInt(), 1);
}

TEST_F(CanvasProjectCommands, DialogsOpenOverADisabledCanvasAndAMissingOneIsLogged)
{
    QObject *window = open();
    ASSERT_TRUE(window);
    QVariant opened;
    // With false the scene passes null as the component, so there is nothing to create a dialog
    // from.
    QMetaObject::invokeMethod(window, "openDialog", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, false),
                              Q_ARG(QVariant, QString()));
    EXPECT_FALSE(opened.toBool());
    EXPECT_EQ(AppTest::takeWarnings(), QStringList{"Component object does not exist!"});
    // The failed call must leave the canvas usable, as there is no dialog whose closing would
    // enable it again.
    EXPECT_TRUE(canvasEnabled(window));

    QMetaObject::invokeMethod(window, "openDialog", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, true),
                              Q_ARG(QVariant, QStringLiteral("New Document")));
    ASSERT_TRUE(opened.toBool());
    QObject *dialog = child<QObject>(window, "dialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("New Document"));
    // This value goes through the parameter object and the dialog's setParams, so it shows that
    // the parameters are handed over.
    EXPECT_EQ(dialog->property("canvasName").toString(), QStringLiteral("x"));
    // The canvas is disabled, the dialog over it is not.
    EXPECT_FALSE(canvasEnabled(window));
    // A Qt Quick item below a disabled parent reads as disabled too, so this holds because the
    // dialog is not placed inside the content item.
    EXPECT_TRUE(dialog->property("enabled").toBool());
    // Without a rejection handler, rejecting closes it.
    QMetaObject::invokeMethod(window, "rejectDialog");
    // A deferred deletion waits for the event loop, which this test does not return to, so it is
    // delivered by hand before the lookup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(child<QObject>(window, "dialog"));
    EXPECT_TRUE(canvasEnabled(window));
}

TEST_F(CanvasProjectCommands, TheNewCanvasDialogMakesAProjectAndTheSheetDialogASheet)
{
    QObject *window = open();
    ASSERT_TRUE(window);
    // This loads the program's own dialog and not the dialogComponent of the scene.
    ASSERT_TRUE(invoke(window, "newCanvas").toBool());
    QObject *dialog = child<QObject>(window, "newCanvasDialog");
    // If no object has that name, the dialog is recognised by its shape: an accepted signal with
    // one var argument, which the meta object lists as QVariant, and a canvasName property. The
    // last match is taken.
    if (!dialog) {
        for (QObject *each : window->findChildren<QObject *>())
            if (each->metaObject()->indexOfSignal("accepted(QVariant)") >= 0 && each->property("canvasName").isValid())
                dialog = each;
    }
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(canvasEnabled(window));
    dialog->setProperty("canvasName", QStringLiteral("  Poster  "));
    // The dialog's own default size is read here and not assumed, so the test holds if the
    // defaults change.
    const double width = dialog->property("canvasWidth").toDouble();
    const double height = dialog->property("canvasHeight").toDouble();
    // Emits the signal as a confirmed dialog would, with the dialog itself as the argument, from
    // which the handler reads the name and size.
    QMetaObject::invokeMethod(dialog, "accepted", Q_ARG(QVariant, QVariant::fromValue<QObject *>(dialog)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(windowController.created.size(), 4);
    EXPECT_EQ(windowController.created.at(0).toInt(), int(width));
    EXPECT_EQ(windowController.created.at(1).toInt(), int(height));
    // The name went in with two blanks on each side, so the script trims it before the call.
    EXPECT_EQ(windowController.created.at(2).toString(), QStringLiteral("Poster"));
    EXPECT_TRUE(windowController.closeDisabled);
    CanvasController *controller = controllerOf(window);
    ASSERT_TRUE(controller);
    // Making the project is not an undo step, so the user cannot undo back to before it existed.
    EXPECT_EQ(controller->undoStack()->stack().count(), 0);
    EXPECT_TRUE(canvasEnabled(window));

    // A sheet from the sheet dialog: its size and trimmed name, current, one step.
    invoke(window, "newSheet", QStringLiteral(" Back "));
    QObject *viewer = child<QObject>(window, "viewer");
    // The new sheet is expected to be the viewer's current one, so it is read from there and not
    // searched for in the document.
    auto *added = qobject_cast<SheetItem *>(viewer->property("currentSheet").value<QObject *>());
    ASSERT_TRUE(added);
    EXPECT_EQ(added->name(), QStringLiteral("Back"));
    // This sheet comes from the scene's dialogComponent again, with its default 640 by 480, and
    // not from the size used for the project.
    EXPECT_EQ(added->size(), QSizeF(640, 480));
    EXPECT_EQ(controller->undoStack()->stack().undoText(), QStringLiteral("Sheet Addition"));
    // The dialog's component was loaded once and is kept.
    const QVariant component = invoke(window, "openedDialog");
    ASSERT_TRUE(invoke(window, "newCanvas").toBool());
    // Both variants hold an object pointer, so equality means the same component object and not a
    // second one loaded alike.
    EXPECT_EQ(invoke(window, "openedDialog"), component);
}

TEST_F(CanvasProjectCommands, OpeningAProjectReplacesTheCurrentOneUnlessItFails)
{
    QObject *window = open();
    ASSERT_TRUE(window);
    QObject *viewer = child<QObject>(window, "viewer");
    QMetaObject::invokeMethod(window, "useProject", Q_ARG(QVariant, QVariant::fromValue<QObject *>(project.data())));
    // Kept as a pointer, so that the check after the failure notices even a controller replaced by
    // an equal one.
    QObject *before = viewer->property("controller").value<QObject *>();
    ASSERT_TRUE(before);

    // The controller fails (it reports why): nothing changes.
    EXPECT_FALSE(invoke(window, "openCanvas").toBool());
    EXPECT_EQ(viewer->property("controller").value<QObject *>(), before);
    // Closing is restricted once a project has been opened, not by the mere attempt.
    EXPECT_FALSE(windowController.closeDisabled);

    windowController.openable = project;
    EXPECT_TRUE(invoke(window, "openCanvas").toBool());
    CanvasController *opened = controllerOf(window);
    ASSERT_TRUE(opened);
    // The new controller is another object but shows the same project, so the comparison is on the
    // project.
    EXPECT_EQ(opened->project(), project.data());
    EXPECT_TRUE(windowController.closeDisabled);
    // No repository of the project is missing: no broken-handles window.
    EXPECT_TRUE(windowController.windows.isEmpty());

    // By identifier: the file's type decides.
    const struct
    {
        const char *identifier;
        bool opens;
    } rows[] = {{"/file//tmp/elsewhere/Other.hulm", true}, {"/file//tmp/elsewhere/notes.txt", false}, {"", false}};
    for (const auto &row : rows) {
        const int calls = windowController.opened;
        EXPECT_EQ(invoke(window, "openById", QString::fromLatin1(row.identifier)).toBool(), row.opens)
            << row.identifier;
        // The .hulm row raises the count by one. The .txt row and the empty one leave it alone, so
        // they are turned down before the window controller is asked.
        EXPECT_EQ(windowController.opened, calls + (row.opens ? 1 : 0)) << row.identifier;
    }
}

TEST_F(CanvasProjectCommands, A3DProjectGetsACanvasCroppedToItsNewItem)
{
    QObject *window = open();
    ASSERT_TRUE(window);
    // Cancelling the chooser ends the command before anything changes.
    EXPECT_FALSE(invoke(window, "openSlx", QString()).toBool());
    EXPECT_EQ(windowController.chooserTitle, QStringLiteral("Select Hueloom asset..."));
    EXPECT_FALSE(window->property("openedWithSLX").toBool()) << "a cancelled choice opened nothing";
    EXPECT_TRUE(windowController.created.isEmpty());

    EXPECT_TRUE(invoke(window, "openSlx", QStringLiteral("/file//tmp/hueloom-none/Model.slx")).toBool());
    EXPECT_TRUE(window->property("openedWithSLX").toBool());
    // The canvas starts with a sheet of 1 by 1 at 300 dpi. That size does not last, because the
    // sheet is cropped to the new item's box afterwards.
    EXPECT_EQ(windowController.created, (QVariantList{1, 1, QStringLiteral("Document"), 300}));
    EXPECT_TRUE(windowController.closeDisabled);
    QObject *viewer = child<QObject>(window, "viewer");
    auto *cropped = qobject_cast<SheetItem *>(viewer->property("currentSheet").value<QObject *>());
    ASSERT_TRUE(cropped);
    // The sheet holds the 3D item and nothing else, so the first child can be taken as that item.
    ASSERT_EQ(cropped->childObjects().size(), 1);
    auto *item = qobject_cast<BaseItem *>(cropped->childObjects().constFirst().data());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->objectType(), QStringLiteral("Hueloom::Canvas::SlxItem"));
    const BaseItemStateSP itemState = cropped->workingVariation()->getStateFor<BaseItemState>(item, false);
    ASSERT_TRUE(itemState);
    // The box is in sheet coordinates. Cropping makes the sheet as large as the box and moves the
    // item so that the box starts at the origin.
    const QRectF box = itemState->worldBoundingBox();
    EXPECT_EQ(cropped->size(), box.size());
    EXPECT_NEAR(box.x(), 0, 1e-4);
    EXPECT_NEAR(box.y(), 0, 1e-4);
    // Tracking was off while the canvas was made, and is on again.
    CanvasController *controller = controllerOf(window);
    ASSERT_TRUE(controller);
    // The result is read as the blocking state from before the call. It is false if the command
    // left tracking on, and passing false keeps it on.
    EXPECT_FALSE(controller->undoStack()->blockTracking(false));

    // The item names the project as it was given: a local file, or a
    // resource of a repository (a file opened outside every repository
    // lives in the temporary one), never a local file made up from that.
    for (const QString &identifier :
         {QStringLiteral("/file//tmp/hueloom-none/Model.slx"), QStringLiteral("/temp/Model.slx")}) {
        ASSERT_TRUE(invoke(window, "openSlx", identifier).toBool()) << identifier.toStdString();
        // Every openSlx makes a new canvas and the viewer switches to it, so the sheet has to be
        // read again in each round.
        auto *sheetNow = qobject_cast<SheetItem *>(viewer->property("currentSheet").value<QObject *>());
        ASSERT_TRUE(sheetNow && sheetNow->childObjects().size() == 1) << identifier.toStdString();
        auto *slx = qobject_cast<BaseItem *>(sheetNow->childObjects().constFirst().data());
        const BaseItemStateSP state = sheetNow->workingVariation()->getStateFor<BaseItemState>(slx, false);
        ASSERT_TRUE(state);
        // Compared as text, so an identifier rewritten into another form of path fails even if it
        // led to the same file.
        EXPECT_EQ(state->source()->brookhold().stringIdentifier(), identifier);
    }
}

TEST_F(CanvasProjectCommands, NextPaletteAndNextDocumentWrapAround)
{
    // The scripts find palettes as resources of this folder. They are added in the order A, B, C,
    // which is the order of the steps below.
    const ResourceSP palettes = addChild(projectFolder, QStringLiteral("Palettes"), ResourceType_Directory);
    QList<ResourceSP> palette;
    for (const char *name : {"A.hpl", "B.hpl", "C.hpl"})
        palette.append(addChild(palettes, QString::fromLatin1(name), ResourceType_Palette, new Palette()));
    QList<ResourceSP> docs;
    for (const char *name : {"One.hdm", "Two.hdm"})
        docs.append(
            addChild(documents, QString::fromLatin1(name), ResourceType_CanvasDocument, new Document(project.data())));
    // Starts at A, the first one, so that the first step back has to wrap.
    sheet->workingVariation()->setSelectedPalette(ResourceHandle(palette.at(0)));
    QObject *window = open();
    ASSERT_TRUE(window);
    QObject *viewer = child<QObject>(window, "viewer");
    QMetaObject::invokeMethod(window, "useProject", Q_ARG(QVariant, QVariant::fromValue<QObject *>(project.data())));
    // useProject gives the viewer no sheet, and the palette selection belongs to the sheet's
    // working variation.
    viewer->setProperty("currentSheet", QVariant::fromValue<QObject *>(sheet.data()));
    // A lambda, so that the selection is read afresh after every step. Handles are compared by
    // their identifiers.
    const auto selected = [&] { return sheet->workingVariation()->selectedPalette().stringIdentifier(); };

    // From A at position 0 back to C at position 2. The direction may be a word, as here, or a
    // number, as in the next call.
    invoke(window, "nextPalette", QStringLiteral("backward"));
    EXPECT_EQ(selected(), ResourceHandle(palette.at(2)).stringIdentifier());
    // From C forward past the end to A, and the call after it goes on to B without wrapping.
    invoke(window, "nextPalette", 1);
    EXPECT_EQ(selected(), ResourceHandle(palette.at(0)).stringIdentifier());
    invoke(window, "nextPalette", QStringLiteral("forward"));
    EXPECT_EQ(selected(), ResourceHandle(palette.at(1)).stringIdentifier());

    // Starts at the last document, Two.hdm, so that one step forward wraps to One.hdm and one step
    // back wraps to Two.hdm again.
    viewer->setProperty("documentHandle", QVariant::fromValue(ResourceHandle(docs.at(1))));
    const auto shown = [&] { return viewer->property("documentHandle").value<ResourceHandle>().stringIdentifier(); };
    invoke(window, "nextDocument", 1);
    EXPECT_EQ(shown(), ResourceHandle(docs.at(0)).stringIdentifier());
    invoke(window, "nextDocument", -1);
    EXPECT_EQ(shown(), ResourceHandle(docs.at(1)).stringIdentifier());
}

} // namespace

#include "CanvasProjectCommandsTest.moc"
