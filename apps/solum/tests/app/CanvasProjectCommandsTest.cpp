// The canvas window's project commands and in-window dialogs, run in a
// window context that has the viewer and the main window the scripts reach.
#include "QmlPanelTestSupport.h"

#include "model/MetaTypes.h"

namespace {

using namespace CanvasTest;

const QByteArray kImports = "import \"Canvas/Menus/CanvasMenu.js\" as CanvasMenu\n"
                            "import \"Canvas/Scripts/Dialogs.js\" as Dialogs\n";

const QByteArray kWindow = R"(
Item {
    id: mainWindow
    objectName: "mainWindow"
    anchors.fill: parent
    property int fits: 0
    Item {
        id: canvasViewer
        objectName: "viewer"
        property var controller: null
        property var document: null
        property var currentSheet: null
        property var documentHandle: null
        property var itemsManager: null
        function zoomToFitSheet() { ++mainWindow.fits }
    }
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
            signal accepted(var dialog)
            signal rejected(var dialog)
            function show() { visible = true }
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

class CanvasProjectCommands : public PanelTest::QmlPanelFixture
{
protected:
    void SetUp() override
    {
        QmlPanelFixture::SetUp();
        Hueloom::registerMetaTypes();
        documents = addChild(projectFolder, QStringLiteral("Documents"), ResourceType_Directory);
    }
    void TearDown() override
    {
        m_engine.reset();
        documents = nullptr;
        QmlPanelFixture::TearDown();
    }
    QObject *open()
    {
        QQuickWindow *window = load(kWindow, 400, 300, kImports);
        return window ? child<QObject>(window, "mainWindow") : nullptr;
    }
    ResourceSP documents;
};

TEST_F(CanvasProjectCommands, ANewDocumentNamedWithBlanksIsUntitledAndGetsItsSheet)
{
    QObject *window = open();
    ASSERT_TRUE(window);
    QMetaObject::invokeMethod(window, "useProject", Q_ARG(QVariant, QVariant::fromValue<QObject *>(project.data())));
    QMetaObject::invokeMethod(window, "newDocument", Q_ARG(QVariant, QStringLiteral("   ")));
    QMetaObject::invokeMethod(window, "newDocument", Q_ARG(QVariant, QStringLiteral("  Poster ")));
    QStringList names;
    for (const ResourceSP &each : documents->childResources())
        names.append(each->name());
    ASSERT_EQ(names, (QStringList{"Untitled.hdm", "Poster.hdm"})); // the name is a hint; the repository adds the type
    auto *created = qobject_cast<Document *>(documents->childResources().constFirst()->assetPtr());
    ASSERT_TRUE(created);
    ASSERT_EQ(created->childObjects().size(), 1);
    auto *newSheet = qobject_cast<SheetItem *>(created->childObjects().constFirst().data());
    ASSERT_TRUE(newSheet);
    EXPECT_EQ(newSheet->size(), QSizeF(640, 480));
    EXPECT_TRUE(documents->childResources().constFirst()->isModified());
    // The dialog is gone and the window usable again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(child<QObject>(window, "dialog"));
    EXPECT_TRUE(window->property("enabled").toBool());
}

TEST_F(CanvasProjectCommands, NextAndPreviousSheetsWrapAround)
{
    const SheetItemSP second = newSheet();
    const SheetItemSP third = newSheet();
    QObject *window = open();
    ASSERT_TRUE(window);
    QObject *viewer = child<QObject>(window, "viewer");
    viewer->setProperty("document", QVariant::fromValue<QObject *>(document.data()));
    viewer->setProperty("currentSheet", QVariant::fromValue<QObject *>(third.data()));
    QMetaObject::invokeMethod(window, "nextSheet", Q_ARG(QVariant, 1), Q_ARG(QVariant, true));
    EXPECT_EQ(viewer->property("currentSheet").value<QObject *>(), sheet.data());
    EXPECT_EQ(window->property("fits").toInt(), 1);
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
    QMetaObject::invokeMethod(window, "openDialog", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, false),
                              Q_ARG(QVariant, QString()));
    EXPECT_FALSE(opened.toBool());
    EXPECT_EQ(AppTest::takeWarnings(), QStringList{"Component object does not exist!"});
    EXPECT_TRUE(window->property("enabled").toBool());

    QMetaObject::invokeMethod(window, "openDialog", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, true),
                              Q_ARG(QVariant, QStringLiteral("New Document")));
    ASSERT_TRUE(opened.toBool());
    QObject *dialog = child<QObject>(window, "dialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("New Document"));
    EXPECT_EQ(dialog->property("canvasName").toString(), QStringLiteral("x"));
    EXPECT_FALSE(window->property("enabled").toBool());
    // Without a rejection handler, rejecting closes it.
    QMetaObject::invokeMethod(window, "rejectDialog");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(child<QObject>(window, "dialog"));
    EXPECT_TRUE(window->property("enabled").toBool());
}

} // namespace
