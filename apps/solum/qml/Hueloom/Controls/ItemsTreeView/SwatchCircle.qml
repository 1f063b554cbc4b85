import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0

// A swatch circle of a tree row. Dragging it drags a copy of its swatch; once
// that is dropped the circle gives up its assignment, unless Shift was held
// at the press (a drag moves a colour, a Shift-drag copies it).
Rectangle {
    id: circle
    property var row: null
    property int point: 0
    // The border circle takes swatches dropped on it itself.
    property bool takesDrops: false
    property alias tooltip: area.tooltip

    width: 14
    height: 14
    radius: 7
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    border.color: Style.mainBorderColor

    Rectangle {
        id: dragged
        objectName: "swatchCircleDrag"
        readonly property var sourceRow: circle.row
        readonly property int sourcePoint: circle.point
        property bool copying: false
        width: 14
        height: 14
        radius: 7
        color: circle.color
        border.color: Style.mainBorderColor
        visible: Drag.active
        Drag.active: area.drag.active
        Drag.keys: ["Hueloom/Swatch"]
        Drag.source: dragged
        Drag.hotSpot.x: -10
        Drag.hotSpot.y: -10

        function getSwatch() {
            var swatch = circle.row ? circle.row.circleSwatch(circle.point) : null;
            if (!swatch)
                return null;
            if (swatch.index >= 0)
                return HueloomHelper.createSwatchIndexed(swatch.index);
            var copy = HueloomHelper.createSwatch(swatch.color);
            copy.name = swatch.name;
            return copy;
        }
        function finishDrop() {
            if (!copying && circle.row)
                circle.row.clearCircle(circle.point);
        }
    }
    MouseAreaWithTooltip {
        id: area
        anchors.fill: parent
        drag.target: dragged
        drag.threshold: 1
        drag.smoothed: false
        onPressed: {
            dragged.copying = (mouse.modifiers & Qt.ShiftModifier) !== 0;
            // The hot spot lies under the pointer, the copy below and right of it.
            dragged.x = mouse.x + 10;
            dragged.y = mouse.y + 10;
        }
        onReleased: {
            if (dragged.Drag.active)
                dragged.Drag.drop();
        }
    }
    DropArea {
        anchors.fill: parent
        enabled: circle.takesDrops
        keys: ["Hueloom/Swatch"]
        onDropped: if (circle.row) circle.row.dropSwatch(drop, circle.point)
    }
}
