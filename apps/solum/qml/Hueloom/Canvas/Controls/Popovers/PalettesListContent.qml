import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Model 2.0
import Hueloom.Scripts 2.0

// The "Palettes List" popover: the palettes of the project, one a row, to
// choose for the sheet, rename, remove and act on.
Item {
    id: content
    property var canvasView: null
    readonly property var controller: canvasView ? canvasView.controller : null
    readonly property var project: controller ? controller.project : null
    readonly property var document: canvasView ? canvasView.document : null
    readonly property var palettesFolder: project ? ResourceUtils.resourceOfHandle(project.palettesDirectory) : null
    property var palettes: []
    property var selectedIds: []
    readonly property var selection: palettes.filter(function (h) { return selectedIds.indexOf(h.stringIdentifier) >= 0; })
    readonly property string searchText: search.text
    readonly property alias list: list

    anchors.fill: parent

    // Embedded palettes are hidden, linked ones shown.
    function rebuild() {
        selectedIds = [];
        if (!document || !project) {
            palettes = [];
            return;
        }
        var filter = BrookholdHelper.createResourceFilterArgsPtr([ResourceTypes.Palette], false);
        filter.showLinked = true;
        palettes = BrookholdHelper.getFilteredResourceHandlePtrs(project.palettesDirectory, filter);
    }
    function matches(handle) {
        if (searchText === "")
            return true;
        return String(handle.name).toLowerCase().indexOf(searchText.toLowerCase()) >= 0;
    }
    function toggleSelected(handle, unique) {
        var id = handle.stringIdentifier;
        if (unique) {
            selectedIds = [id];
            return;
        }
        var copy = selectedIds.slice();
        var at = copy.indexOf(id);
        if (at >= 0)
            copy.splice(at, 1);
        else
            copy.push(id);
        selectedIds = copy;
    }
    function editable(handle) {
        var documentResource = document ? document.owningResource : null;
        return !!documentResource && Operations.isResourceHandleEditableForResource(documentResource, BrookholdHelper.getResourceHandle(handle));
    }
    function choose(handle) {
        var sheet = canvasView ? canvasView.currentSheet : null;
        if (sheet && sheet.workingVariation)
            sheet.workingVariation.selectedPalette = BrookholdHelper.getResourceHandle(handle);
    }
    // A palette is shown by its file name without the folder and extension.
    function displayName(handle) {
        return QtHelper.fileGetBaseName(handle.name);
    }
    // The resource's identifier for a name typed over the shown one: the
    // same extension in the same folder; empty for a name that would leave
    // the folder.
    function renamedIdentifier(handle, newName) {
        var name = String(newName).trim();
        if (name === "" || name === "." || name === ".." || name.indexOf("/") >= 0 || name.indexOf("\\") >= 0)
            return "";
        var fileName = String(handle.name);
        var dot = fileName.lastIndexOf(".");
        var extension = dot > 0 ? fileName.substring(dot) : "";
        if (extension !== "" && name.toLowerCase().endsWith(extension.toLowerCase()))
            name = name.substring(0, name.length - extension.length);
        return name + extension;
    }
    // The new name becomes the resource's identifier, and every reference
    // of the project follows it.
    function rename(handle, newName) {
        var resource = ResourceUtils.resourceOfHandle(handle);
        if (!resource || newName === "" || !editable(handle))
            return;
        var oldHandle = BrookholdHelper.cloneResourceHandlePtr(handle);
        var stack = canvasView.undoStack;
        if (stack)
            stack.beginMacro(qsTr("Rename Palette"));
        resource.stringIdentifier = newName;
        ResourceUtils.replaceCanvasProjectResources(project, oldHandle,
                                                    BrookholdHelper.createResourceHandlePtrFromResource(resource));
        if (stack)
            stack.endMacro();
        rebuild();
    }
    function remove(handle) {
        PaletteOperations.removePalette(controller, handle);
        rebuild();
    }

    onDocumentChanged: rebuild()
    onProjectChanged: rebuild()
    Component.onCompleted: rebuild()
    Connections {
        target: content.palettesFolder
        ignoreUnknownSignals: true
        function onChildrenChanged() { content.rebuild() }
    }

    SearchBar {
        id: search
        objectName: "palettesSearch"
        anchors { left: parent.left; right: parent.right; top: parent.top }
    }
    ListView {
        id: list
        objectName: "palettesList"
        anchors { left: parent.left; right: parent.right; top: search.bottom; bottom: actions.top }
        clip: true
        model: content.palettes
        delegate: Rectangle {
            id: row
            readonly property bool shown: content.matches(modelData)
            readonly property bool selected: content.selectedIds.indexOf(modelData.stringIdentifier) >= 0
            width: list.width
            height: shown ? Style.propertyRowHeight : 0
            visible: shown
            color: selected ? Style.secondaryHighlightColor : "transparent"
            Text {
                id: nameText
                objectName: "paletteName"
                anchors { left: parent.left; right: renameMark.left; verticalCenter: parent.verticalCenter; leftMargin: Style.genericMarginsAndSpacing }
                visible: !nameField.visible
                text: content.displayName(modelData)
                elide: Text.ElideRight
                font.pixelSize: Style.smallFontPixelSize
            }
            TextInput {
                id: nameField
                objectName: "paletteNameField"
                anchors.fill: nameText
                visible: false
                clip: true
                font.pixelSize: Style.smallFontPixelSize
                onAccepted: {
                    visible = false;
                    var identifier = content.renamedIdentifier(modelData, text);
                    if (identifier !== "")
                        content.rename(modelData, identifier);
                }
                onActiveFocusChanged: if (!activeFocus) visible = false
            }
            MouseArea {
                objectName: "paletteRowArea"
                anchors.fill: parent
                anchors.rightMargin: removeMark.width + renameMark.width
                onClicked: content.toggleSelected(modelData, !(mouse.modifiers & (Qt.ControlModifier | Qt.ShiftModifier)))
                onDoubleClicked: content.choose(modelData)
            }
            Text {
                id: renameMark
                objectName: "paletteRename"
                anchors { right: removeMark.left; verticalCenter: parent.verticalCenter; rightMargin: Style.genericMarginsAndSpacing }
                visible: content.editable(modelData)
                text: "\u270e"
                font.pixelSize: Style.smallFontPixelSize
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        nameField.text = content.displayName(modelData);
                        nameField.selectAll();
                        nameField.visible = true;
                        nameField.forceActiveFocus();
                    }
                }
            }
            Text {
                id: removeMark
                objectName: "paletteRemove"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: Style.genericMarginsAndSpacing }
                text: "\u2715"
                font.pixelSize: Style.smallFontPixelSize
                MouseArea {
                    anchors.fill: parent
                    onClicked: content.remove(modelData)
                }
            }
        }
    }
    PaletteActions {
        id: actions
        anchors { left: parent.left; bottom: parent.bottom }
        canvasViewer: content.canvasView
        selection: content.selection
        addEnabled: content.searchText === ""
    }
}
