import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Canvas 2.0
import "../PropertiesTypes.js" as PropertiesTypes

// The properties popover of one item: its tab buttons above its panel.
Popover {
    id: popover
    property var itemState: null
    property var item: itemState && itemState.owningObject !== undefined ? itemState.owningObject : null
    // What the panel edits: the state, or the multiple-items proxy.
    property var panelState: itemState
    property var controller: null
    property int currentAction: PropertiesTypes.Unknown
    property Component iconsComponent: null
    property Component panelComponent: null
    readonly property var icons: content ? content.iconsItem : null
    readonly property var panel: content ? content.panelItem : null
    signal editVariantRequest()

    initialWidth: 290 * Style.pixelRatio
    initialHeight: 540 * Style.pixelRatio
    allowRenaming: true
    allowPinning: false
    allowClosing: !docked
    allowDocking: true
    title: item && item.name !== undefined ? item.name : ""
    onTitleRenamed: if (item) CanvasHelper.renameItem(item, titleText)
    onLockedChanged: if (item && item.isLocked !== undefined && item.isLocked !== locked) item.isLocked = locked
    onCloseButtonPressed: if (canvasViewer) canvasViewer.togglePropertiesPopup()

    Binding { target: popover; property: "locked"; value: popover.item ? !!popover.item.isLocked : true }

    contentComponent: Component {
        Item {
            readonly property alias iconsItem: iconsLoader.item
            readonly property alias panelItem: panelLoader.item
            Loader {
                id: iconsLoader
                objectName: "contextIcons"
                x: Style.smallerMarginsAndSpacing
                y: Style.smallerMarginsAndSpacing
                sourceComponent: popover.iconsComponent
                onLoaded: item.popover = popover
            }
            Separator {
                id: iconsSeparator
                anchors.top: iconsLoader.bottom
                anchors.topMargin: Style.smallerMarginsAndSpacing + Style.labelWithHoverBarUnderlineHeight
            }
            Loader {
                id: panelLoader
                anchors.top: iconsSeparator.bottom
                anchors.topMargin: Style.genericMarginsAndSpacing
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                // The tabs' labels and fields keep off the popover's edges.
                anchors.leftMargin: Style.genericMarginsAndSpacing
                anchors.rightMargin: Style.genericMarginsAndSpacing
                sourceComponent: popover.panelComponent
                onLoaded: {
                    item.itemState = Qt.binding(function () { return popover.panelState; });
                    item.controller = Qt.binding(function () { return popover.controller; });
                    item.canvasViewer = Qt.binding(function () { return popover.canvasViewer; });
                    item.overlay = Qt.binding(function () { return popover.overlay; });
                    item.currentKind = Qt.binding(function () { return popover.currentAction; });
                    if (popover.part !== undefined)
                        item.part = Qt.binding(function () { return popover.part; });
                    if (item.editVariantRequest)
                        item.editVariantRequest.connect(popover.editVariantRequest);
                }
            }
        }
    }
}
