import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Canvas 2.0
import Hueloom.UI 2.0
import "../../Menus/CanvasMenu.js" as CanvasMenuJs

// The "Current Sheet" popover: the sheet's header, then its items tree,
// colour assignments or stored variations.
Item {
    id: content
    property var canvasView: null
    readonly property int kItemsTab: 0
    readonly property int kRemoveSwatchesTab: 1
    readonly property int kColorAssignmentsTab: 2
    readonly property int kVariationsTab: 3
    property int currentTab: kItemsTab
    readonly property var sheet: canvasView ? canvasView.currentSheet : null
    readonly property bool showRemoveSwatches: HueloomSettings.showRemoveSwatches
    readonly property bool showColorAssignments: HueloomSettings.showColorAssignments
    // The visible tabs fill the row: each takes a fifth, the variations
    // tab what is left.
    readonly property int fixedTabs: 2 + (showRemoveSwatches ? 1 : 0) + (showColorAssignments ? 1 : 0)
    readonly property real fifth: tabRow.width / 5
    readonly property string variationTitle: sheet && sheet.selectedVariationIndex >= 0
                                             && sheet.selectedVariationIndex < sheet.variationsObj.length
                                             ? sheet.variationsObj[sheet.selectedVariationIndex].name
                                             : qsTr("Unsaved Variation")

    anchors.fill: parent

    onShowColorAssignmentsChanged: if (!showColorAssignments && currentTab === kColorAssignmentsTab) currentTab = kItemsTab
    onCurrentTabChanged: if (currentTab === kRemoveSwatchesTab) currentTab = kItemsTab

    function goToSheet(direction) {
        var viewer = canvasView;
        var focus = !(viewer.displayAllSheets && QtHelper.isShiftKeyDown());
        CanvasMenuJs.selectNextSheetItem(direction, focus);
    }
    // Every swatch of the extended selection and of everything below it.
    function removeSwatches() {
        var viewer = canvasView;
        if (!viewer || !viewer.currentSheet)
            return;
        var assignment = viewer.currentSheet.workingColors;
        var entries = viewer.selectedItemsExtended ? viewer.selectedItemsExtended : [];
        var stack = viewer.undoStack;
        if (stack)
            stack.beginMacro(qsTr("Remove Swatches"));
        var walk = function (object) {
            if (!object)
                return;
            assignment.removeObjectSwatches(object);
            var children = object.children;
            for (var i = 0; children && i < children.length; ++i)
                walk(children[i]);
        };
        for (var i = 0; i < entries.length; ++i)
            walk(entries[i].subItem ? entries[i].subItem : entries[i].item);
        if (stack)
            stack.endMacro();
    }

    Item {
        id: header
        objectName: "sheetHeader"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Style.thumbsListTitleBarHeight * 2
        IconImage {
            id: thumbnail
            anchors { left: parent.left; verticalCenter: parent.verticalCenter; leftMargin: Style.genericMarginsAndSpacing }
            width: height * 4 / 3
            height: parent.height - Style.genericMarginsAndSpacing
            icon: content.sheet ? content.sheet.thumbnail : QtHelper.createEmptyIcon()
        }
        Text {
            objectName: "sheetName"
            anchors { left: thumbnail.right; right: arrows.left; verticalCenter: parent.verticalCenter; margins: Style.genericMarginsAndSpacing }
            text: content.sheet ? content.sheet.name : ""
            elide: Text.ElideRight
            font.pixelSize: Style.smallFontPixelSize
        }
        Row {
            id: arrows
            anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: Style.genericMarginsAndSpacing }
            PropertyButton {
                objectName: "previousSheetButton"
                text: "\u25c0"
                tooltip: qsTr("Previous sheet\nHold [Shift] to prevent focusing")
                onClicked: content.goToSheet(-1)
            }
            PropertyButton {
                objectName: "nextSheetButton"
                text: "\u25b6"
                tooltip: qsTr("Next sheet\nHold [Shift] to prevent focusing")
                onClicked: content.goToSheet(1)
            }
        }
    }

    Row {
        id: tabRow
        objectName: "sheetTabs"
        anchors { left: parent.left; right: parent.right; top: header.bottom }
        height: Style.propertyRowHeight
        PropertyButton {
            objectName: "itemsTab"
            width: content.fifth
            text: "\u2630"
            tooltip: qsTr("Show Items Tree")
            isDown: content.currentTab === content.kItemsTab
            onClicked: content.currentTab = content.kItemsTab
        }
        PropertyButton {
            objectName: "removeSwatchesTab"
            visible: content.showRemoveSwatches
            width: visible ? content.fifth : 0
            text: "\u2715"
            tooltip: qsTr("Remove swatches from selection")
            onClicked: content.removeSwatches()
        }
        PropertyButton {
            objectName: "colorAssignmentsTab"
            visible: content.showColorAssignments
            width: visible ? content.fifth : 0
            text: "\u25d1"
            tooltip: qsTr("Show Color Assignments")
            isDown: content.currentTab === content.kColorAssignmentsTab
            onClicked: content.currentTab = content.kColorAssignmentsTab
        }
        PropertyButton {
            objectName: "variationsTab"
            width: content.fifth * (6 - content.fixedTabs)
            text: content.variationTitle
            tooltip: content.variationTitle
            isDown: content.currentTab === content.kVariationsTab
            onClicked: content.currentTab = content.kVariationsTab
        }
    }

    Item {
        id: pages
        anchors { left: parent.left; right: parent.right; top: tabRow.bottom; bottom: parent.bottom }
        ItemsTreePanel {
            objectName: "itemsTreePanel"
            anchors.fill: parent
            visible: content.currentTab === content.kItemsTab
            canvasViewer: content.canvasView
        }
        Loader {
            anchors.fill: parent
            active: content.currentTab === content.kColorAssignmentsTab
            visible: active
            sourceComponent: ColorAssignmentsPanel { canvasViewer: content.canvasView }
        }
        VariationsPanel {
            objectName: "variationsPanel"
            anchors.fill: parent
            visible: content.currentTab === content.kVariationsTab
            canvasViewer: content.canvasView
        }
    }
}
