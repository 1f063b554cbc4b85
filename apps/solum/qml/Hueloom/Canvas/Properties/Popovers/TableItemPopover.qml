import QtQuick 2.5
import "../ContextIcons"
import ".."

MultiPartItemPopover {
    iconsComponent: Component { TableItemContextIcons {} }
    panelComponent: Component { TableItemPropertiesPanel {} }
}
