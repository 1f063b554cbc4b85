import QtQuick 2.5

// For items with parts: the selected part joins the title.
BasePropertiesPopover {
    id: popover
    property var part: null
    title: item ? item.name + (part ? " > " + part.name : "") : ""
    titleForRename: item ? item.name : ""
}
