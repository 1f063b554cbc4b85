import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Canvas 2.0
import Hueloom.Controls 2.0

// What the viewer draws around one sheet: the checkerboard under it, its
// border and the label with its name, size and zoom that moves the sheet.
Item {
    id: decoration
    property var canvasViewer: null
    property var sheet: null
    // Where the checkerboard goes: a layer under the viewer's picture.
    property Item underlay: null
    property var sheetState: null
    readonly property bool isCurrent: !!canvasViewer && sheet === canvasViewer.currentSheet
    readonly property bool editing: !!canvasViewer && canvasViewer.editMode
    readonly property bool shown: isCurrent || (!!canvasViewer && canvasViewer.displayAllSheets && !editing)
    property matrix4x4 worldMatrix: sheetState ? sheetState.worldTransform.transform : Qt.matrix4x4()
    readonly property matrix4x4 matrix: flatten(canvasViewer ? canvasViewer.camera.times(worldMatrix) : worldMatrix)
    readonly property real scaleX: Math.sqrt(matrix.m11 * matrix.m11 + matrix.m21 * matrix.m21)
    readonly property real scaleY: Math.sqrt(matrix.m12 * matrix.m12 + matrix.m22 * matrix.m22)
    readonly property real sheetWidth: sheet ? sheet.width : 0
    readonly property real sheetHeight: sheet ? sheet.height : 0
    readonly property int zoomPercent: Math.floor(matrix.m11 * 100)
    readonly property string longText: sheet ? sheet.name + " - " + sheetWidth + "x" + sheetHeight + " (" + zoomPercent
                                               + "%)" : ""
    readonly property string shortText: sheet ? sheet.name + " (" + zoomPercent + "%)" : ""
    readonly property string labelText: longMetrics.width <= sheetWidth * scaleX ? longText
                                        : shortMetrics.width <= sheetWidth * scaleX ? shortText : ""

    anchors.fill: parent

    // The checkerboard lies flat under the sheet whatever its depth.
    function flatten(m) {
        return Qt.matrix4x4(m.m11, m.m12, m.m13, m.m14, m.m21, m.m22, m.m23, m.m24, m.m31, m.m32, m.m33, 0, m.m41,
                            m.m42, m.m43, m.m44);
    }
    function corner(x, y) {
        var p = matrix.times(Qt.vector4d(x, y, 0, 1));
        return Qt.point(p.x, p.y);
    }
    function lookUpState() {
        sheetState = sheet ? CanvasHelper.getWorkingStatePtrForItem(sheet) : null;
    }
    onSheetChanged: lookUpState()
    Component.onCompleted: lookUpState()
    Component.onDestruction: checkerboard.destroy()

    Connections {
        target: decoration.sheet ? decoration.sheet.workingVariation : null
        ignoreUnknownSignals: true
        function onStatesAdded() { decoration.lookUpState() }
    }

    Image {
        id: checkerboard
        objectName: "sheetCheckerboard"
        parent: decoration.underlay ? decoration.underlay : decoration
        x: 0
        y: 0
        width: decoration.sheetWidth
        height: decoration.sheetHeight
        fillMode: Image.Tile
        source: "checkerboard.png"
        visible: decoration.shown
        transform: Matrix4x4 { matrix: decoration.matrix }
    }

    CanvasBorder {
        objectName: "sheetBorder"
        anchors.fill: parent
        visible: !decoration.editing && decoration.shown
        borderSize: Qt.size(decoration.sheetWidth, decoration.sheetHeight)
        borderWidth: Style.canvasSheetBorderWidth
        borderColor: decoration.isCurrent && decoration.canvasViewer.displayAllSheets ? Style.canvasBorderColorSelected
                                                                                    : Style.canvasBorderColor
        transform: decoration.matrix
    }

    TextMetrics { id: longMetrics; font: label.font; text: decoration.longText }
    TextMetrics { id: shortMetrics; font: label.font; text: decoration.shortText }

    Text {
        id: label
        objectName: "sheetLabel"
        readonly property point bottomRight: decoration.corner(decoration.sheetWidth, decoration.sheetHeight)
        x: bottomRight.x - width
        y: bottomRight.y + Style.canvasSheetBorderWidth
        visible: !decoration.editing && decoration.shown && text !== ""
        text: decoration.labelText
        color: Style.canvasInfoTextColor
        font.pixelSize: Style.smallFontPixelSize

        MouseArea {
            id: labelMouse
            property point last
            anchors.fill: parent
            enabled: !!decoration.canvasViewer && !decoration.canvasViewer.isPlaceMode
            acceptedButtons: Qt.LeftButton
            cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
            onPressed: {
                last = mapToItem(decoration, mouse.x, mouse.y);
                if (decoration.canvasViewer.undoStack)
                    decoration.canvasViewer.undoStack.beginMacro(qsTr("Move sheet"));
            }
            onPositionChanged: {
                var now = mapToItem(decoration, mouse.x, mouse.y);
                var delta = decoration.canvasViewer.transformToCanvasRS(Qt.point(now.x - last.x, now.y - last.y));
                last = now;
                var transform = decoration.sheetState ? decoration.sheetState.localTransform : null;
                if (transform)
                    transform.position = Qt.vector2d(transform.position.x + delta.x, transform.position.y + delta.y);
            }
            onReleased: {
                var document = decoration.canvasViewer.document;
                if (document)
                    document.resolveSheetsOverlaps(true);
                if (decoration.canvasViewer.undoStack)
                    decoration.canvasViewer.undoStack.endMacro();
            }
        }
    }
}
