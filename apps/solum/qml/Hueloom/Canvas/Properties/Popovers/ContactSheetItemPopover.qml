import QtQuick 2.5
import "../ContextIcons"
import ".."

BasePropertiesPopover {
    iconsComponent: Component { ContactSheetItemContextIcons {} }
    panelComponent: Component { ContactSheetItemPropertiesPanel {} }
}
