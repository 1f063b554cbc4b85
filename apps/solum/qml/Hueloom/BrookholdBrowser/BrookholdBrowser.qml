import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Dialogs 1.2
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Controls.Brookhold 2.0
import Hueloom.Model 2.0
import Hueloom.Scripts 2.0
import Hueloom.UI 2.0
import "BrookholdBrowser.js" as Browser

// Repositories, the project's resources and the file system side by side.
Item {
    id: browser
    objectName: "brookholdBrowser"

    property var tooltipWindow: null
    readonly property var brookholdManagerHandlePtr: BrookholdHelper.createResourceHandlePtr("")
    readonly property string currentLocation: repositoryView.rootHandlePtr ? repositoryView.rootHandlePtr.stringIdentifier
                                                                           : Browser.directoryLocation()
    property var rootResourceHandlePtr: null
    property var localReposHandlePtr: null
    property alias filtersAreEditable: filterRow.visible
    property bool acceptDirectories: true
    property bool fileOpenMode: false
    property bool multiSelection: false
    readonly property var defaultFilter: Browser.makeDefaultFilter()
    property var resourceFilter: defaultFilter
    property var selectedIds: []
    property var filteredSelectedIds: []
    // Ownership class of the selection (for removal): unknown 0, manager 1, local 2.
    property int selectionOwnership: 0
    property bool removeEnabled: false
    property var brookholdsModel: null
    property var projectModel: null
    readonly property bool directoryShown: !repositoryView.rootHandlePtr
    readonly property alias locationText: locationField.text
    signal acceptSelection()
    signal itemDoubleClicked(var node)
    signal requestNodeRename(var resourceHandle, string newStringIdentifier)

    onSelectedIdsChanged: Browser.selectionChanged()
    onItemDoubleClicked: Browser.onItemDoubleClicked(node)
    onRootResourceHandlePtrChanged: Browser.projectLocationChanged()
    onResourceFilterChanged: Browser.followFilterTypes()
    Connections {
        target: browser.resourceFilter
        ignoreUnknownSignals: true
        function onResourceTypesChanged() { Browser.followFilterTypes(); }
    }
    Connections {
        target: BrookholdHelper
        function onFilesystemLocationsChanged() { Browser.offerDefaultLocations(); }
    }

    // The folder the directory view shows, as a path.
    property string directoryPath
    Component.onCompleted: {
        ResourceLeavesViewJs.setView(browser);
        startTimer.start();
    }
    Component.onDestruction: Browser.saveSettings()
    Timer {
        id: startTimer
        interval: 1
        onTriggered: Browser.start()
    }

    SplitView {
        id: split
        anchors.fill: parent
        orientation: Qt.Horizontal

        // Sidebar.
        Item {
            id: sidebar
            objectName: "sidebar"
            width: Style.sourceBrowserSidebarMinWidth
            Layout.minimumWidth: Style.sourceBrowserSidebarMinWidth

            SplitView {
                id: groups
                anchors.fill: parent
                orientation: Qt.Vertical

                ItemGroup {
                    id: brookholdsGroup
                    objectName: "brookholdsGroup"
                    title: qsTr("Brookholds")
                    height: Style.sourceBrowserInitialGroupHeight
                    bold: (browser.localReposHandlePtr && !browser.directoryShown
                           && browser.currentLocation === browser.localReposHandlePtr.stringIdentifier)
                          || browser.currentLocation === ""
                    onClicked: Browser.browseLocation(browser.localReposHandlePtr ? browser.localReposHandlePtr.stringIdentifier
                                                                                  : "/")
                    Resources {
                        id: brookholdsList
                        objectName: "brookholdsList"
                        model: browser.brookholdsModel
                        selectedId: browser.currentLocation
                        pinButtonsEnabled: true
                        tooltipWindow: browser.tooltipWindow
                        onSelectStringIdentifier: Browser.browseLocation(id)
                        onRelink: Browser.relink(handlePtr)
                        onAssetPinButtonClicked: Browser.onBrookholdPinButtonPressed(handlePtr)
                    }
                }
                ItemGroup {
                    id: fileSystemGroup
                    objectName: "fileSystemGroup"
                    title: qsTr("File System")
                    height: Style.sourceBrowserInitialGroupHeight
                    bold: browser.directoryShown
                Layout.fillHeight: true
                    onClicked: Browser.browseLocation(Browser.directoryLocation())
                    Links {
                        objectName: "fileSystemList"
                        links: BrookholdHelper.filesystemLocationsP
                        selectedId: browser.currentLocation
                        tooltipWindow: browser.tooltipWindow
                        onSelectAsset: if (link) Browser.browseLocation(link.linkTarget)
                    }
                }
                ItemGroup {
                    id: projectGroup
                    objectName: "projectGroup"
                    title: qsTr("Project")
                    height: Style.sourceBrowserInitialGroupHeight
                    visible: !!browser.rootResourceHandlePtr
                    startsCollapsed: true
                    bold: !!browser.rootResourceHandlePtr && !browser.directoryShown
                          && browser.currentLocation === browser.rootResourceHandlePtr.stringIdentifier
                    onClicked: if (browser.rootResourceHandlePtr) Browser.browseLocation(browser.rootResourceHandlePtr.stringIdentifier)
                    Resources {
                        objectName: "projectList"
                        model: browser.projectModel
                        selectedId: browser.currentLocation
                        tooltipWindow: browser.tooltipWindow
                        onSelectStringIdentifier: Browser.browseLocation(id)
                        onRelink: Browser.relink(handlePtr)
                    }
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: Style.smallerMarginsAndSpacing
                anchors.top: parent.top
                height: Style.sourceBrowserLinksHeaderSize
                spacing: Style.smallerMarginsAndSpacing
                z: 1
                // Drawn signs stand in for the add and remove pictures.
                Text {
                    id: addButton
                    objectName: "addButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "+"
                    color: "white"
                    font.pixelSize: Style.mediumFontPixelSize * 1.4
                    font.bold: true
                    MouseAreaWithTooltip {
                        anchors.fill: parent
                        tooltip: qsTr("Add Brookhold")
                        tooltipWindow: browser.tooltipWindow
                        onClicked: folderDialog.open()
                    }
                }
                Text {
                    id: removeButton
                    objectName: "removeButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\u2212"
                    color: "white"
                    enabled: browser.removeEnabled
                    opacity: enabled ? 1.0 : 0.25
                    font.pixelSize: Style.mediumFontPixelSize * 1.4
                    font.bold: true
                    MouseAreaWithTooltip {
                        anchors.fill: parent
                        enabled: removeButton.enabled
                        tooltip: qsTr("Remove selected Brookhold")
                        tooltipWindow: browser.tooltipWindow
                        onClicked: Browser.removeSelection()
                    }
                }
            }
        }

        // Browser pane.
        Item {
            id: pane
            objectName: "browserPane"
            Layout.fillWidth: true

            Column {
                id: bars
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: Style.smallerMarginsAndSpacing }
                spacing: Style.smallerMarginsAndSpacing

                Row {
                    id: locationBar
                    width: parent.width
                    height: locationField.height
                    spacing: Style.smallerMarginsAndSpacing
                    Text {
                        id: upButton
                        objectName: "upButton"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\u2191"
                        font.pixelSize: Style.mediumFontPixelSize * 1.3
                        font.bold: true
                        color: "#555"
                        MouseArea {
                            anchors.fill: parent
                            onClicked: Browser.browseLocation(BrookholdHelper.getParentResourceStringIdentifier(browser.currentLocation))
                        }
                    }
                    Text {
                        id: favouriteToggle
                        objectName: "favouriteToggle"
                        property bool isFavourite: false
                        anchors.verticalCenter: parent.verticalCenter
                        visible: browser.currentLocation.length > 1 && browser.currentLocation.indexOf("/temp/") !== 0
                                 && BrookholdHelper.isStringIdentifierAFilesystemPath(browser.currentLocation)
                        text: isFavourite ? "\u2605" : "\u2606"
                        color: isFavourite ? "#f3a600" : "#555"
                        font.pixelSize: Style.mediumFontPixelSize * 1.3
                        MouseArea {
                            anchors.fill: parent
                            onClicked: Browser.toggleFavourite()
                        }
                    }
                    TextFieldStyled {
                        id: locationField
                        objectName: "locationField"
                        width: parent.width - x
                        onEditingFinished: Browser.locationEdited(text)
                    }
                }
                Row {
                    id: filterRow
                    objectName: "filterRow"
                    width: parent.width
                    height: typeCombo.height
                    spacing: Style.smallerMarginsAndSpacing
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Filter")
                    }
                    ComboBoxStyled {
                        id: typeCombo
                        objectName: "typeCombo"
                        width: Style.sourceBrowserTypeFilterWidth
                        model: Browser.typeEntries()
                        textRole: "text"
                        onActivated: Browser.typeChosen(index)
                    }
                    TextFieldStyled {
                        id: nameFilterField
                        objectName: "nameFilterField"
                        width: Math.max(60, parent.width - x - sortLabel.width - sortCombo.width - 2 * parent.spacing)
                        placeholderText: qsTr("Filter")
                        // A drawn glass stands in for the magnifying-glass picture.
                        Text {
                            anchors.right: parent.right
                            anchors.rightMargin: Style.smallerMarginsAndSpacing
                            anchors.verticalCenter: parent.verticalCenter
                            height: parent.height * 0.65
                            font.pixelSize: height
                            text: "\u2315"
                            color: "#888"
                        }
                    }
                    Label {
                        id: sortLabel
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Sort by")
                    }
                    ComboBoxStyled {
                        id: sortCombo
                        objectName: "sortCombo"
                        width: Style.sourceBrowserTypeFilterWidth
                        textRole: "text"
                        model: [{ "text": qsTr("Name"), "value": "name" }, { "text": qsTr("Type"), "value": "type" }]
                    }
                }
            }
            ScrollView {
                id: viewScroll
                objectName: "viewScroll"
                anchors { left: parent.left; right: parent.right; top: bars.bottom; bottom: parent.bottom
                          margins: Style.smallerMarginsAndSpacing }
                horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff
                Item {
                    width: viewScroll.viewport.width
                    height: browser.directoryShown ? directoryView.height : repositoryView.height
                    DirectoryView {
                        id: directoryView
                        objectName: "directoryView"
                        width: parent.width
                        visible: browser.directoryShown
                        folder: browser.directoryPath === "" ? "" : QtHelper.urlFromLocalFile(browser.directoryPath)
                        gridManager: ResourceLeavesViewJs.getManager()
                        showDirectories: true
                        resourceFilter: browser.resourceFilter
                        tooltipWindow: browser.tooltipWindow
                        nameFilter: nameFilterField.text
                        sortBy: sortCombo.currentIndex === 1 ? "type" : "name"
                    }
                    ResourceLeavesView {
                        id: repositoryView
                        objectName: "repositoryView"
                        width: parent.width
                        visible: !browser.directoryShown
                        gridManager: ResourceLeavesViewJs.getManager()
                        showDirectories: true
                        resourceFilter: browser.resourceFilter
                        tooltipWindow: browser.tooltipWindow
                        nameFilter: nameFilterField.text
                        sortBy: sortCombo.currentIndex === 1 ? "type" : "name"
                        onRelink: Browser.relink(resourceHandlePtr)
                    }
                }
            }
        }

    }

    FileDialog {
        id: folderDialog
        title: qsTr("Please choose a folder")
        selectFolder: true
        onAccepted: Browser.addRepository(QtHelper.urlToLocalFile(folderDialog.fileUrl))
    }
    MessageDialog {
        id: defaultLocationsDialog
        title: qsTr("Add default file system locations to favourites?")
        text: qsTr("Your list of favourite locations is currently empty. Would You like to fill it with common file system locations?")
        standardButtons: StandardButton.Yes | StandardButton.No
        onYes: BrookholdHelper.fillFilesystemLocationsWithDefaults()
    }
    MessageDialog {
        id: confirmDialog
        objectName: "confirmDialog"
        property var onOk: null
        icon: StandardIcon.Warning
        standardButtons: StandardButton.Ok | StandardButton.Cancel
        onAccepted: {
            var action = onOk;
            onOk = null;
            if (action)
                action();
        }
        onRejected: onOk = null
    }
    function confirm(text, action) {
        confirmDialog.text = text;
        confirmDialog.onOk = action;
        confirmDialog.open();
    }

    // For callers and tests: the same steps as the controls take.
    function browseLocation(id) { Browser.browseLocation(id); }
    function addRepository(path) { Browser.addRepository(path); }
    function warningTextForSelection() { return Browser.removalWarningText(); }
}
