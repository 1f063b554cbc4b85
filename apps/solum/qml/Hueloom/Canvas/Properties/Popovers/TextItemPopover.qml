import QtQuick 2.5
import "../ContextIcons"
import ".."

BasePropertiesPopover {
    iconsComponent: Component { TextContextIcons {} }
    panelComponent: Component { TextPropertiesPanel {} }
}
