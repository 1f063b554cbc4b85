import QtQuick 2.5
import "PropertiesTypes.js" as PropertiesTypes

PropertiesPanelBase {
    id: panel
    defaultKind: PropertiesTypes.Sheet
    SheetProperties {
        property int kind: PropertiesTypes.Sheet
        objectName: "sheetTab"
        anchors.fill: parent
        visible: panel.shownKind === kind
        controller: panel.controller
        canvasViewer: panel.canvasViewer
    }
}
