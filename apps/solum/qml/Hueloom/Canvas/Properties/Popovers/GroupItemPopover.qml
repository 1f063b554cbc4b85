import QtQuick 2.5
import "../ContextIcons"
import ".."

BasePropertiesPopover {
    iconsComponent: Component { GroupContextIcons {} }
    panelComponent: Component { GroupPropertiesPanel {} }
}
