import QtQuick 2.5
import "../ContextIcons"
import ".."
import "../PropertiesTypes.js" as PropertiesTypes

// Several items: `itemState` is the list of their working states, edited
// through one proxy that writes to all of them.
BasePropertiesPopover {
    id: popover
    property MultiItemStatesProxy statesProxy: MultiItemStatesProxy {
        states: popover.itemState ? popover.itemState : []
        undoStack: popover.controller ? popover.controller.undoStack : null
    }
    readonly property bool hasGroup: statesProxy.owningObject.hasGroupItem
    item: statesProxy.owningObject
    panelState: itemState ? statesProxy : null
    title: qsTr("Multiple Items")
    allowRenaming: false
    onHasGroupChanged: currentAction = hasGroup ? PropertiesTypes.Group : PropertiesTypes.Advanced
    iconsComponent: Component { MultiContextIcons {} }
    panelComponent: Component { MultiPropertiesPanel {} }
}
