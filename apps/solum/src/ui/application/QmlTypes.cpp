// The one list of what QML can name: module URIs, native types, singletons
// and the Style singleton.
#include "QmlManager.h"

#include "model/base/Asset.h"
#include "model/base/ObjectLocked.h"
#include "model/base/Texture.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/ResourceLocked.h"
#include "model/brookhold/Variant.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obtableitem.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/obconsolidator.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obedgeanchor.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/obtransform.h"
#include "model/canvas/obvariation.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/PartState.h"
#include "model/slx/TextureSetup.h"
#include "python/utils/PythonInterpreter.h"
#include "ui/canvas/CanvasBorder.h"
#include "ui/canvas/CanvasController.h"
#include "ui/canvas/CanvasViewport.h"
#include "ui/canvas/Exporter.h"
#include "ui/canvas/ImageItemEditor.h"
#include "ui/canvas/OperationsAdapter.h"
#include "ui/canvas/SlxItemEditor.h"
#include "ui/canvas/TextItemEditor.h"
#include "ui/canvas/UndoStack.h"
#include "ui/models/CanvasTreeModel.h"
#include "ui/models/ObjectTreeModel.h"
#include "ui/models/ResourceListModel.h"
#include "ui/quick/BrookholdHelper.h"
#include "ui/quick/CanvasHelper.h"
#include "ui/quick/FolderListProxyModel.h"
#include "ui/quick/HueloomHelper.h"
#include "ui/quick/IconImage.h"
#include "ui/quick/ObDimensionValidator.h"
#include "ui/quick/PerfCounterGraph.h"
#include "ui/quick/QtHelper.h"
#include "ui/quick/ShortcutOverrideItem.h"
#include "ui/quick/SolumHelper.h"

#include <QQmlEngine>
#include <QUrl>
#include <qpa/qplatformdialoghelper.h>

namespace {

// Factory in the shape qmlRegisterSingletonType expects. The engine calls it when QML first uses
// the singleton and owns the object from then on, so it must be a fresh one, not a shared or
// static object. T needs a default constructor and QObject as a base.
template <typename T>
QObject *provide(QQmlEngine *, QJSEngine *)
{
    return new T();
}

// Makes a type's name known to QML, for its enums and for typed properties, while an attempt to
// write it as an element fails with the reason as the error text. The version is fixed at 2.0 to
// match the modules registered in registerTypes().
template <typename T>
void uncreatable(const char *uri, const char *name, const char *reason)
{
    qmlRegisterUncreatableType<T>(uri, 2, 0, name, QString::fromUtf8(reason));
}

// Shared by the canvas item types below. CanvasHelper, which it points to, is itself registered
// further down, in Hueloom.Canvas.
const char kItemsReason[] = "Cannot create items directly. Use CanvasHelper to create new items.";

} // namespace

// Runs from the constructor, before any window is opened, since QML that names a type fails to
// load if the type is not registered yet. The registrations go into Qt's process-wide type
// registry rather than into m_engine. Style comes last because it is the one entry that depends on
// where the QML sources come from.
void QmlManager::registerTypes()
{
    using namespace Hueloom;
    // Every module imports at 2.0, also one whose types are still to come.
    for (const char *uri : {"Hueloom", "Hueloom.Controls", "Hueloom.UI", "Hueloom.Base", "Hueloom.Model",
                            "Hueloom.Model.Solum", "Hueloom.Brookhold", "Hueloom.Canvas", "Hueloom.Solum"})
        qmlRegisterModule(uri, 2, 0);
    // These can be written as elements in QML, which builds them with the default constructor:
    // after "import Hueloom.Controls 2.0", "IconImage {}" makes one. Adding a required constructor
    // argument to such a class breaks its registration.
    qmlRegisterType<Quick::IconImage>("Hueloom.Controls", 2, 0, "IconImage");
    qmlRegisterType<Quick::ObDimensionValidator>("Hueloom.Controls", 2, 0, "DimensionValidator");
    qmlRegisterType<Quick::PerfCounterGraph>("Hueloom.Controls", 2, 0, "PerfCounterGraph");
    qmlRegisterType<Quick::ShortcutOverrideItem>("Hueloom.Controls", 2, 0, "ShortcutOverrideItem");
    // The module is set by the URI string, not by the C++ namespace: this class sits in
    // Python::Utils but is imported from "Hueloom".
    qmlRegisterType<Python::Utils::PythonInterpreter>("Hueloom", 2, 0, "PythonInterpreter");
    qmlRegisterType<Canvas::UI::CanvasViewport>("Hueloom.Controls", 2, 0, "CanvasViewport");
    qmlRegisterType<Canvas::UI::CanvasBorder>("Hueloom.Controls", 2, 0, "CanvasBorder");
    // The editors, the controller and the undo stack are made by C++ functions, and each message
    // names the one to call. Keep the text in step when such a function is renamed, as the
    // compiler does not check it.
    uncreatable<Canvas::UI::SlxItemEditor>(
        "Hueloom.UI", "SlxItemEditor",
        "Cannot create SlxItemEditor directly. Use createSlxItemEditor function instead.");
    uncreatable<Canvas::UI::ImageItemEditor>(
        "Hueloom.UI", "ImageItemEditor",
        "Cannot create ImageItemEditor directly. Use createImageItemEditor function instead.");
    uncreatable<Canvas::UI::TextItemEditor>(
        "Hueloom.UI", "TextItemEditor",
        "Cannot create TextItemEditor directly. Use createTextItemEditor function instead.");
    uncreatable<Canvas::UI::CanvasController>(
        "Hueloom.UI", "CanvasController",
        "Cannot create CanvasController directly. Use createNewCanvasProject function instead.");
    uncreatable<Canvas::UI::UndoStack>(
        "Hueloom.UI", "UndoStack",
        "Cannot create UndoStack directly. Use CanvasController.undoStack function instead.");
    uncreatable<Texture>("Hueloom.Base", "Texture", "Cannot create Texture directly.");
    uncreatable<ObjectLocked>("Hueloom.Base", "ObjectLocked",
                              "Cannot create ObjectLocked directly. Use object API instead.");
    // QML sees this class as "Operations", so QML code calls it under that name and not as
    // OperationsAdapter. Each engine gets an instance of its own.
    qmlRegisterSingletonType<Canvas::UI::OperationsAdapter>("Hueloom.Model", 2, 0, "Operations",
                                                            &provide<Canvas::UI::OperationsAdapter>);
    uncreatable<Canvas::Consolidator>("Hueloom.Model", "Consolidator",
                                      "Cannot create Consolidator directly. Use CanvasController instead.");
    // The string is the name QML files use and the template argument is the C++ class. Renaming
    // the class leaves QML untouched, whereas changing the string breaks each QML file that uses
    // it.
    uncreatable<Canvas::BaseItem>("Hueloom.Model", "BaseItem", kItemsReason);
    uncreatable<Canvas::ContactSheetItem>("Hueloom.Model", "ContactSheetItem", kItemsReason);
    uncreatable<Canvas::SlxItem>("Hueloom.Model", "SlxItem", kItemsReason);
    uncreatable<Canvas::ImageItem>("Hueloom.Model", "ImageItem", kItemsReason);
    uncreatable<Canvas::MultiPartItem>("Hueloom.Model", "MultiPartItem", kItemsReason);
    uncreatable<Canvas::GroupItem>("Hueloom.Model", "GroupItem", kItemsReason);
    uncreatable<Canvas::PaletteItem>("Hueloom.Model", "PaletteItem", kItemsReason);
    // Has its own text because the way out differs: a subclass such as ImageItem can be made,
    // while this type itself cannot.
    uncreatable<Canvas::RenderedItem>("Hueloom.Model", "RenderedItem",
                                      "Cannot create items directly, but you can create a subclass of it (ex. "
                                      "ImageItem).");
    uncreatable<Canvas::SheetItem>("Hueloom.Model", "SheetItem", kItemsReason);
    uncreatable<Canvas::TableItem>("Hueloom.Model", "TableItem", kItemsReason);
    uncreatable<Canvas::TextItem>("Hueloom.Model", "TextItem", kItemsReason);
    uncreatable<Canvas::Document>("Hueloom.Model", "Document",
                                  "Cannot create Document directly. Use CanvasController to fetch a document.");
    uncreatable<Canvas::Variation>("Hueloom.Model", "Variation",
                                   "Cannot create Variation directly. Use Canvas object to add a look.");
    uncreatable<Canvas::EdgeAnchor>("Hueloom.Model", "EdgeAnchor",
                                    "Cannot create EdgeAnchor directly. Use BaseItem object to add an edge anchor.");
    uncreatable<Canvas::LinkedItemsGroup>(
        "Hueloom.Model", "LinkedItemsGroup",
        "Cannot create LinkedItemsGroup directly. Use Canvas object to add a linked items group.");
    // Each transform class needs its own entry, since registering one does not give QML a name for
    // the others.
    uncreatable<Canvas::Transform>("Hueloom.Model", "Transform",
                                   "Cannot create Transform directly. Use BaseItem to get transform of an item.");
    uncreatable<Canvas::LocalTransform>(
        "Hueloom.Model", "LocalTransform",
        "Cannot create LocalTransform directly. Use BaseItem to get local transform of an item.");
    uncreatable<Canvas::WorldTransform>(
        "Hueloom.Model", "WorldTransform",
        "Cannot create WorldTransform directly. Use BaseItem to get world transform of an item.");
    // Hueloom.Model.Solum is a separate module: importing Hueloom.Model does not bring in these
    // names, despite the common prefix.
    uncreatable<Solum::Look>("Hueloom.Model.Solum", "Look", "Cannot create Look directly.");
    uncreatable<Solum::Material>("Hueloom.Model.Solum", "Material", "Cannot create Material directly.");
    uncreatable<Solum::PartState>("Hueloom.Model.Solum", "PartState", "Cannot create PartState directly.");
    uncreatable<Solum::TextureSetup>("Hueloom.Model.Solum", "TextureSetup", "Cannot create TextureSetup directly.");
    // QML gets at the manager through a context item, as the message says; this entry only
    // supplies the type's name.
    uncreatable<Brookhold::Manager>("Hueloom.Brookhold", "Manager",
                                    "Cannot create Manager directly. Use BrookholdManager context item instead.");
    uncreatable<Brookhold::Resource>("Hueloom.Brookhold", "Resource",
                                     "Cannot create Resource directly. Use repository browser instead.");
    // Goes into Hueloom.Model although its neighbours here belong to Hueloom.Brookhold, so QML has
    // to import the former to name it.
    uncreatable<Asset>("Hueloom.Model", "Asset", "Cannot create Asset directly. Use repository browser instead.");
    // QmlManager passes a handle of this type to the windows it opens, as the argument
    // "ResourceHandle".
    uncreatable<Brookhold::ResourceHandle>("Hueloom.Brookhold", "ResourceHandle",
                                           "Cannot create ResourceHandle directly. Use repository browser instead.");
    uncreatable<Brookhold::ResourceHandleWeak>(
        "Hueloom.Brookhold", "ResourceHandleWeak",
        "Cannot create ResourceHandleWeak directly. Use repository browser instead.");
    uncreatable<Brookhold::ResourceLocked>("Hueloom.Brookhold", "ResourceLocked",
                                           "Cannot create ResourceLocked directly. Use repository browser instead.");
    uncreatable<Brookhold::Repository>("Hueloom.Brookhold", "Repository",
                                       "Cannot create Repository directly. Use repository browser instead.");
    // The one type of this module that QML may create itself, so a filter can be declared in QML
    // as well as passed in by chooseResources().
    qmlRegisterType<Brookhold::ResourceFilter>("Hueloom.Brookhold", 2, 0, "ResourceFilter");
    uncreatable<Brookhold::Variant>("Hueloom.Brookhold", "Variant", "Cannot create Variant directly.");
    uncreatable<FolderListProxyModel>("Hueloom.UI", "FolderListProxyModel",
                                      "Cannot create FolderListProxyModel directly. Use QtHelper methods instead.");
    uncreatable<ObjectTreeModel>("Hueloom.UI", "ObjectTreeModel", "Cannot create ObjectTreeModel directly.");
    uncreatable<Brookhold::ResourceListModel>(
        "Hueloom.UI", "ResourceListModel",
        "Cannot create ResourceListModel directly. Use BrookholdHelper methods instead.");
    // The class is in the Canvas namespace, but the name is imported from Hueloom.UI like the
    // other models.
    uncreatable<Canvas::CanvasTreeModel>(
        "Hueloom.UI", "CanvasTreeModel",
        "Cannot create CanvasTreeModel directly. Use CanvasViewport::itemsModel property instead.");
    // Lets QML write the dialog button enums by name, for example QPlatformDialogHelper.Ok. The
    // class comes from a private Qt header (qpa), which carries no compatibility promise between
    // Qt releases, so check this entry when Qt is upgraded.
    uncreatable<QPlatformDialogHelper>("Hueloom", "QPlatformDialogHelper",
                                       "Cannot create QPlatformDialogHelper. It is for its enums only.");
    // Four classes below are called Helper, each in a different namespace. The QML names
    // (HueloomHelper, CanvasHelper, SolumHelper, BrookholdHelper) tell them apart, so take care to
    // pair each name with the right class in both the registration and the provide() argument.
    qmlRegisterSingletonType<Quick::QtHelper>("Hueloom", 2, 0, "QtHelper", &provide<Quick::QtHelper>);
    qmlRegisterSingletonType<Quick::Helper>("Hueloom", 2, 0, "HueloomHelper", &provide<Quick::Helper>);
    qmlRegisterSingletonType<Canvas::Quick::Helper>("Hueloom.Canvas", 2, 0, "CanvasHelper",
                                                    &provide<Canvas::Quick::Helper>);
    qmlRegisterSingletonType<Canvas::Quick::Exporter>("Hueloom.Canvas", 2, 0, "CanvasExporter",
                                                      &provide<Canvas::Quick::Exporter>);
    qmlRegisterSingletonType<Solum::Quick::Helper>("Hueloom.Solum", 2, 0, "SolumHelper",
                                                   &provide<Solum::Quick::Helper>);
    qmlRegisterSingletonType<Brookhold::Quick::Helper>("Hueloom.Brookhold", 2, 0, "BrookholdHelper",
                                                       &provide<Brookhold::Quick::Helper>);
    // Parts reach QML through the 3D project helper and go back into it as
    // arguments; the engine converts them only for types it knows. Known, not
    // nameable: QML cannot write Part or PartGroup.
    qmlRegisterAnonymousType<Solum::Part>("Hueloom.Model.Solum", 2);
    // PartGroup is a class of its own and needs its own entry. An anonymous registration takes a
    // major version only, as there is no name to look up by minor version.
    qmlRegisterAnonymousType<Solum::PartGroup>("Hueloom.Model.Solum", 2);

    // Follows the choice made in the constructor: with the resources in use this is
    // "qrc:/QML/Hueloom/Style.qml", otherwise the file in the qml folder beside the executable.
    const QUrl style(baseUrl() + QStringLiteral("Hueloom/Style.qml"));
    // A URL without a scheme counts as relative. Both forms of baseUrl() carry one, so this
    // catches a later change to them. Leaving here skips Style alone, as the other types are
    // registered by now.
    if (style.isRelative()) {
        qWarning("qmlRegisterSingletonType requires absolute URLs.");
        return;
    }
    qmlRegisterSingletonType(style, "Hueloom", 2, 0, "Style");
}
