import QtQuick 2.5
import QtQuick.Layouts 1.1

// Reached by no tab button: an empty grid.
GridLayout {
    property var itemState: null
    property var item: null
    property var part: null
    function detachFromItem() {
        itemState = null;
        item = null;
    }
}
