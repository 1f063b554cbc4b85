import QtQuick 2.5
import "../PropertiesTypes.js" as PropertiesTypes

BaseContextIcons {
    showVariants: false
    extraButtons: [{ kind: PropertiesTypes.ContactSheet, shown: true }]
}
