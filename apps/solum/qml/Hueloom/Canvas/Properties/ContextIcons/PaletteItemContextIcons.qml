import QtQuick 2.5
import "../PropertiesTypes.js" as PropertiesTypes

BaseContextIcons {
    extraButtons: [{ kind: PropertiesTypes.Palette, shown: true }]
}
