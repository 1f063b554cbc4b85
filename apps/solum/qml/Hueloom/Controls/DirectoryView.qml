import QtQuick 2.5
import Qt.labs.folderlistmodel 2.1
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.UI 2.0

// A grid of the files of a disk folder, folders first when sorted by name.
GridView {
    id: view
    property var gridManager: null
    property alias folder: folderModel.folder
    property alias parentFolder: folderModel.parentFolder
    property alias showDirectories: folderModel.showDirs
    property string nameFilter
    property string sortBy: "name"
    property var tooltipWindow: null
    property var resourceFilter: null
    readonly property int columns: Math.max(1, Math.floor(width / cellWidth))
    readonly property var folderProxy: QtHelper.createFolderListProxyForModel(folderModel)
    readonly property var sortFilter: QtHelper.createSortFilterProxyForModel(folderProxy)
    readonly property int kFileNameRole: FolderListProxyModel.FileNameRole
    readonly property int kFileSuffixRole: FolderListProxyModel.FileSuffixRole
    readonly property int kFileNameSortRole: FolderListProxyModel.FileNameSortRole

    cellWidth: Style.sourceBrowserCellWidth
    cellHeight: Style.sourceBrowserCellHeight
    interactive: false
    height: Math.ceil(count / columns) * cellHeight

    FolderListModel {
        id: folderModel
        showDirsFirst: true
    }

    function applySort() {
        if (!sortFilter)
            return;
        sortFilter.sortRole = sortBy === "name" ? kFileNameSortRole : kFileSuffixRole;
        sortFilter.sort(0);
    }
    onSortByChanged: applySort()
    onNameFilterChanged: {
        if (sortFilter) {
            sortFilter.filterRole = kFileNameRole;
            sortFilter.setFilterWildcard(nameFilter === "" ? "" : "*" + nameFilter + "*");
        }
    }
    onResourceFilterChanged: if (folderProxy && resourceFilter) folderProxy.resourceFilter = resourceFilter
    Component.onCompleted: {
        if (folderProxy && resourceFilter)
            folderProxy.resourceFilter = resourceFilter;
        if (sortFilter)
            sortFilter.isCaseSensitive = false;
        applySort();
    }

    model: sortFilter
    delegate: Item {
        id: cell
        readonly property bool isResource: false
        readonly property bool isDirectory: model.fileIsDir
        readonly property string path: model.filePath
        readonly property string absoluteStringIdentifier: BrookholdHelper.stringIdentifierFromFilesystemPath(path)
        readonly property int targetTypeInt: BrookholdHelper.getResourceTypeIntByFileExtension(path)
        property var thumbnail: QtHelper.iconForLocalFile(path)
        readonly property bool selected: view.gridManager && view.gridManager.getSelectedIds
                                         && view.gridManager.getSelectedIds().indexOf(absoluteStringIdentifier) >= 0
        width: view.cellWidth
        height: view.cellHeight
        function getResourceHandlePtr() {
            return BrookholdHelper.createResourceHandlePtr(absoluteStringIdentifier);
        }
        Connections {
            target: QtHelper
            function onFileThumbnailReady(filePath, icon) {
                if (filePath === cell.path)
                    cell.thumbnail = icon;
            }
        }
        Rectangle {
            id: thumbBox
            objectName: "directoryThumb"
            x: Style.sourceBrowserCellTextSpacing
            y: Style.sourceBrowserCellTextSpacing
            width: parent.width - 2 * x
            height: width * 0.75
            color: "#EEEEEE"
            border.width: cell.selected ? 2 : 0
            border.color: "#f3a600"
            IconImage {
                anchors.fill: parent
                anchors.margins: 2
                icon: cell.thumbnail
                fillMode: IconImage.PreserveAspectFitNoGrow
            }
            Rectangle {
                anchors.fill: parent
                color: "#22ffffff"
                visible: cellArea.containsMouse
            }
        }
        Text {
            objectName: "directoryName"
            anchors.top: thumbBox.bottom
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            maximumLineCount: 2
            text: model.fileName
            font.pixelSize: Style.smallFontPixelSize
        }
        MouseArea {
            id: cellArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: if (view.gridManager) view.gridManager.onItemClicked(cell, !(mouse.modifiers & (Qt.ControlModifier | Qt.ShiftModifier)))
            onDoubleClicked: if (view.gridManager) view.gridManager.onItemDoubleClicked(cell)
        }
    }
}
