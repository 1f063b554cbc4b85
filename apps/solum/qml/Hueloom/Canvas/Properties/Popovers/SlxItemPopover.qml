import QtQuick 2.5
import "../ContextIcons"
import ".."

MultiPartItemPopover {
    iconsComponent: Component { SlxContextIcons {} }
    panelComponent: Component { SlxPropertiesPanel {} }
}
