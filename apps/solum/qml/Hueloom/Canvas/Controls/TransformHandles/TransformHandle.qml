import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Canvas.Properties 2.0 as CanvasProperties
import "TransformHandle.js" as TransformHandleJS

// The frame of the selected item in viewer pixels. It knows only its own
// geometry; a controller keeps it and the model item in step.
Item {
    id: transformHandle
    anchors.fill: parent

    property vector2d size: Qt.vector2d(0, 0)
    property vector2d sizeSecondary: size
    property vector2d position: Qt.vector2d(0, 0)
    property vector2d positionSecondary: position
    property real rotation: 0
    property vector2d pivot: Qt.vector2d(0, 0)
    property vector2d scale: Qt.vector2d(1, 1)
    property var positionModifier: null
    property var handlePositionModifiers: []
    property bool linked: false
    // function (item, part) -> bool: what a pick from the link mark may take.
    property var linkAccepts: null
    property bool locked: false
    property bool editable: true
    property bool editMode: false
    property int editModeCursor: Qt.ArrowCursor
    property bool isCurrentAssetValid: true
    property string variantErrorMessage: ""
    property bool keepAspectRatio: true
    property int sizeHandlesMode: 1
    property Item focusItem: focusArea
    property alias overrideShortcuts: focusArea.overrideShortcuts
    property matrix4x4 focusMatrix: Qt.matrix4x4()
    property alias showActions: actionStrip.visible
    property bool showRotationHandle: true
    property var canvasViewer: null
    property var canvasOverlay: null
    property var contextMenu: null

    // Whether the pivot was moved away from the centre on purpose.
    property bool pivotMarked: false
    property real aspect: 1
    readonly property color frameColor: locked ? Style.lockedItemBorderColor : Style.staticItemBorderColor
    readonly property bool cornersVisible: !locked && !editMode
    property bool placingHandles: false

    signal dragStarted(string nameForUndo)
    signal dragFinished()
    signal moveFinished(var mouse)
    signal panRequest(vector2d diff)
    signal propertiesAction(int action, vector2d position)
    signal mouseEntered()
    // The link mark was dragged onto an item for this item to refer to.
    signal linkPicked(var item, var part)
    signal mouseExited()
    signal mouseMove(var mouse)
    signal mouseClicked(var mouse)
    signal mouseDoubleClicked(var mouse)
    signal mousePressed(var mouse)
    signal mouseReleased(var mouse)
    signal keyPressed(var keyEvent)
    signal keyReleased(var keyEvent)

    function absScale() { return TransformHandleJS.absScale(scale) }
    function rawVertex(num) { return TransformHandleJS.rawVertex(size, pivot, num) }
    function transformedPoint(point) {
        return TransformHandleJS.toView(point, rotation, position, scale, pivot)
    }
    function inverseTransformedPoint(point) {
        return TransformHandleJS.fromView(point, rotation, position, scale, pivot)
    }
    function transformedVertex(num) { return transformedPoint(rawVertex(num)) }
    function inverseTransformedVertex(vertex) { return inverseTransformedPoint(vertex) }

    function placeAt(item, point) {
        item.x = point.x - item.width / 2
        item.y = point.y - item.height / 2
    }

    function applyChanges() {
        pivotMarked = Math.abs(pivot.x - size.x * 0.5) > 1e-6 || Math.abs(pivot.y - size.y * 0.5) > 1e-6
        var s = absScale()
        aspect = (s.y * size.y) !== 0 ? (s.x * size.x) / (s.y * size.y) : 1
        placingHandles = true
        var corners = [topLeftHandle, topRightHandle, bottomLeftHandle, bottomRightHandle]
        for (var i = 0; i < 4; ++i)
            placeAt(corners[i], transformedVertex(i))
        placeAt(pivotHandle, transformedVertex(4))
        var a = transformedVertex(0)
        var b = transformedVertex(3)
        rotationHandle.x = (a.x + b.x) / 2
        rotationHandle.y = (a.y + b.y) / 2
        rotationHandle.angle = rotation
        placingHandles = false
    }

    // Moves the pivot while vertex 0 stays where it is on screen.
    function setPivotKeepingFrame(newPivot) {
        var before = transformedVertex(0)
        pivot = newPivot
        var after = transformedVertex(0)
        position = position.plus(before.minus(after))
    }

    function viewerPoint(item, mouse) {
        var p = item.mapToItem(transformHandle, mouse.x, mouse.y)
        return Qt.vector2d(p.x, p.y)
    }

    function viewerMode() { return canvasViewer && canvasViewer.mode !== undefined ? canvasViewer.mode : 0 }
    function isPanMode() { return viewerMode() === 1 }
    function isPlaceMode() { var m = viewerMode(); return m >= 2 && m <= 6 }
    function setViewerState(state) {
        if (canvasViewer && canvasViewer.state !== undefined)
            canvasViewer.state = state
    }

    // Corner handle drags: num 0 top-left, 1 top-right, 2 bottom-left,
    // 3 bottom-right.
    function moveCorner(num, proposal, shiftHeld) {
        var marked = pivotMarked
        var free = TransformHandleJS.isFreeCornerDrag(shiftHeld, keepAspectRatio)
        var previous = transformedVertex(num)
        if (!free)
            proposal = TransformHandleJS.projectOnDiagonal(proposal, transformedVertex(3 - num), num, aspect, rotation)
        var modifier = handlePositionModifiers ? handlePositionModifiers[num] : null
        if (modifier) {
            var modified = modifier({ previous: previous, position: proposal, additional: free })
            if (modified)
                proposal = modified
        }
        placingHandles = true
        if (sizeHandlesMode === 1) {
            var h = inverseTransformedPoint(proposal)
            var frame = TransformHandleJS.resizeFromCorner(num, h, size)
            var v1 = transformedVertex(1), v2 = transformedVertex(2), v3 = transformedVertex(3)
            var shift = Qt.vector2d(0, 0)
            if (num === 0)
                shift = transformedPoint(frame.local).minus(transformedVertex(0))
            else if (num === 1)
                shift = TransformHandleJS.alongEdge(transformedPoint(frame.local).minus(v1), v1, v3)
            else if (num === 2)
                shift = TransformHandleJS.alongEdge(transformedPoint(frame.local).minus(v2), v2, v3)
            size = frame.size
            position = position.plus(shift)
        } else {
            var centre = transformedVertex(4)
            var now = Qt.vector2d(proposal.x - centre.x, proposal.y - centre.y)
            var before = previous.minus(centre)
            var back = -rotation
            var a = Qt.vector2d(now.x * Math.cos(back * Math.PI / 180) - now.y * Math.sin(back * Math.PI / 180),
                                now.x * Math.sin(back * Math.PI / 180) + now.y * Math.cos(back * Math.PI / 180))
            var b = Qt.vector2d(before.x * Math.cos(back * Math.PI / 180) - before.y * Math.sin(back * Math.PI / 180),
                                before.x * Math.sin(back * Math.PI / 180) + before.y * Math.cos(back * Math.PI / 180))
            scale = Qt.vector2d(Math.max(0.1, Math.abs(scale.x * TransformHandleJS.scaleFactor(a.x, b.x))),
                                Math.max(0.1, Math.abs(scale.y * TransformHandleJS.scaleFactor(a.y, b.y))))
        }
        if (!marked)
            setPivotKeepingFrame(Qt.vector2d(size.x * 0.5, size.y * 0.5))
        placingHandles = false
        applyChanges()
    }

    function onPassMovableAreaPressed(mouse) { movableArea.handlePress(mouse, viewerPoint(transformHandle, mouse)) }
    function onPassMovableAreaReleased(mouse) { movableArea.handleRelease(mouse, viewerPoint(transformHandle, mouse)) }
    function onPassMovableAreaMoved(mouse) { movableArea.handleMove(mouse, viewerPoint(transformHandle, mouse)) }

    ShortcutOverrideItem {
        id: focusArea
        objectName: "transformHandleFocus"
        width: 1
        height: 1
        transform: Matrix4x4 { matrix: transformHandle.focusMatrix }
        Keys.onPressed: transformHandle.keyPressed(event)
        Keys.onReleased: transformHandle.keyReleased(event)
    }

    // The red frame of the item's own geometry when an editor shows another.
    Rectangle {
        objectName: "secondaryFrame"
        visible: !transformHandle.sizeSecondary.fuzzyEquals(transformHandle.size, 0.0001)
                 || !transformHandle.positionSecondary.fuzzyEquals(transformHandle.position, 0.0001)
        color: "transparent"
        border.color: "red"
        border.width: Style.itemBorderWidth
        x: transformHandle.positionSecondary.x - 0.5
        y: transformHandle.positionSecondary.y - 0.5
        width: transformHandle.sizeSecondary.x + 1
        height: transformHandle.sizeSecondary.y + 1
        transform: Rotation {
            origin.x: transformHandle.pivot.x
            origin.y: transformHandle.pivot.y
            angle: transformHandle.rotation
        }
    }

    Rectangle {
        id: frame
        objectName: "transformHandleFrame"
        color: "transparent"
        border.color: transformHandle.frameColor
        border.width: Style.itemBorderWidth
        antialiasing: transformHandle.rotation % 360 !== 0
        x: transformHandle.position.x + transformHandle.pivot.x * (1 - Math.abs(transformHandle.scale.x)) - 0.5
        y: transformHandle.position.y + transformHandle.pivot.y * (1 - Math.abs(transformHandle.scale.y)) - 0.5
        width: transformHandle.size.x * Math.abs(transformHandle.scale.x) + 1
        height: transformHandle.size.y * Math.abs(transformHandle.scale.y) + 1
        transform: Rotation {
            origin.x: transformHandle.pivot.x * Math.abs(transformHandle.scale.x) + 0.5
            origin.y: transformHandle.pivot.y * Math.abs(transformHandle.scale.y) + 0.5
            angle: transformHandle.rotation
        }

        MouseArea {
            id: movableArea
            objectName: "movableArea"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: transformHandle.locked ? Qt.RightButton : (Qt.LeftButton | Qt.RightButton)
            cursorShape: {
                var viewer = transformHandle.canvasViewer
                if (viewer && viewer.state === "pan")
                    return Qt.ClosedHandCursor
                if (transformHandle.isPanMode() || (viewer && viewer.spacePressed === true))
                    return Qt.OpenHandCursor
                if (transformHandle.editMode)
                    return transformHandle.editModeCursor
                if (transformHandle.locked)
                    return Qt.ArrowCursor
                return Qt.SizeAllCursor
            }

            property vector2d lastPointer: Qt.vector2d(0, 0)
            property vector2d basePosition: Qt.vector2d(0, 0)
            property bool dragged: false
            property bool panned: false

            function handlePress(mouse, point) {
                dragged = false
                panned = transformHandle.isPanMode()
                lastPointer = point
                basePosition = transformHandle.position
                // Placing and panning belong to the viewer below.
                if (transformHandle.isPlaceMode() || transformHandle.isPanMode()) {
                    mouse.accepted = false
                    return
                }
                mouse.accepted = false
                transformHandle.mousePressed(mouse)
                if (transformHandle.editMode || mouse.accepted)
                    return
                mouse.accepted = true
                if (mouse.button === Qt.LeftButton)
                    transformHandle.dragStarted("Position Change")
            }

            function handleMove(mouse, point) {
                var viewer = transformHandle.canvasViewer
                if (viewer && viewer.selectionDepth !== undefined)
                    viewer.selectionDepth = 0
                var moved = point.x !== lastPointer.x || point.y !== lastPointer.y
                if (mouse.buttons === Qt.RightButton && moved) {
                    transformHandle.setViewerState("pan")
                    panned = true
                    transformHandle.panRequest(point.minus(lastPointer))
                    lastPointer = point
                    return
                }
                mouse.accepted = false
                transformHandle.mouseMove(mouse)
                if (transformHandle.editMode || mouse.accepted || mouse.buttons !== Qt.LeftButton) {
                    if (moved) {
                        lastPointer = point
                        basePosition = transformHandle.position
                    }
                    return
                }
                if (!moved)
                    return
                dragged = true
                var previous = transformHandle.position
                var proposed = Qt.vector2d(basePosition.x + point.x - lastPointer.x,
                                           basePosition.y + point.y - lastPointer.y)
                if (transformHandle.positionModifier) {
                    var modified = transformHandle.positionModifier({
                        previous: previous, position: proposed,
                        additional: !(mouse.modifiers & Qt.ShiftModifier)
                    })
                    if (modified)
                        proposed = modified
                }
                // The proposal always follows the pointer from the press, so a
                // snap holds while the pointer stays within the snap distance
                // and the item never runs ahead of it by the snap's jump.
                transformHandle.position = proposed
                transformHandle.applyChanges()
            }

            // `point` is the pointer in the handle's (the viewer's) frame.
            function handleRelease(mouse, point) {
                if (panned)
                    transformHandle.setViewerState("")
                mouse.accepted = false
                transformHandle.mouseReleased(mouse)
                if (transformHandle.editMode || mouse.accepted)
                    return
                mouse.accepted = true
                if (mouse.button === Qt.LeftButton) {
                    if (dragged)
                        transformHandle.moveFinished({ x: point.x, y: point.y, button: mouse.button,
                                                       modifiers: mouse.modifiers })
                    transformHandle.dragFinished()
                }
            }

            onPressed: handlePress(mouse, transformHandle.viewerPoint(movableArea, mouse))
            // Where the pointer last was over the frame, in the viewer's
            // frame; null while it is elsewhere.
            property var hoverPoint: null
            onPositionChanged: {
                if (pressed) {
                    handleMove(mouse, transformHandle.viewerPoint(movableArea, mouse))
                    return
                }
                // The viewer below sees no hover while the frame covers it:
                // a move to another spot must still restart the picking at
                // the topmost item, or a click there picks one below it.
                var point = transformHandle.viewerPoint(movableArea, mouse)
                var viewer = transformHandle.canvasViewer
                if (hoverPoint && (point.x !== hoverPoint.x || point.y !== hoverPoint.y)
                        && viewer && viewer.selectionDepth !== undefined)
                    viewer.selectionDepth = 0
                hoverPoint = point
                transformHandle.mouseMove(mouse)
            }
            onReleased: handleRelease(mouse, transformHandle.viewerPoint(movableArea, mouse))
            onClicked: {
                if (panned || dragged)
                    return
                mouse.accepted = false
                transformHandle.mouseClicked(mouse)
                if (transformHandle.editMode || mouse.accepted)
                    return
                if (mouse.button === Qt.RightButton && transformHandle.contextMenu)
                    transformHandle.contextMenu.popup()
            }
            onDoubleClicked: transformHandle.mouseDoubleClicked(mouse)
            onEntered: {
                hoverPoint = transformHandle.viewerPoint(movableArea, { x: mouseX, y: mouseY })
                transformHandle.mouseEntered()
            }
            onExited: {
                hoverPoint = null
                transformHandle.mouseExited()
            }
        }
    }

    // The arm and the rotation handle turn about the frame's middle.
    Item {
        id: rotationHandle
        property real angle: 0
        visible: transformHandle.cornersVisible && transformHandle.showRotationHandle
        rotation: angle
        readonly property real distance: transformHandle.size.y * Math.abs(transformHandle.scale.y) / 2

        Rectangle {
            objectName: "rotationArm"
            x: -width / 2
            y: -rotationHandle.distance - height
            width: Style.rotationHandleArmWidth
            height: Style.rotationHandleArmLength
            color: Style.rotationHandleArmColor
        }
        Rectangle {
            id: rotationKnob
            objectName: "rotationHandle"
            width: Style.rotationHandleWidthHeight
            height: width
            x: -width / 2
            y: -rotationHandle.distance - Style.rotationHandleArmLength - height
            color: "white"
            radius: Style.rotationHandleRadius
            border.color: Style.rotationHandleBorderColor
            border.width: Style.rotationHandleBorderWidth

            MouseArea {
                anchors.fill: parent
                anchors.margins: -2
                cursorShape: Qt.CrossCursor
                onPressed: transformHandle.dragStarted("Rotation Change")
                onPositionChanged: {
                    var p = transformHandle.viewerPoint(this, mouse)
                    var centre = Qt.vector2d(rotationHandle.x, rotationHandle.y)
                    var angle = TransformHandleJS.rotationAngle(centre, p, Style.defaultSnapRotationAngle,
                                                                mouse.modifiers & Qt.ShiftModifier)
                    transformHandle.rotation = angle
                    transformHandle.applyChanges()
                }
                onReleased: transformHandle.dragFinished()
            }
        }
    }

    Repeater {
        id: cornerRepeater
        model: 4
        Rectangle {
            objectName: ["topLeftHandle", "topRightHandle", "bottomLeftHandle", "bottomRightHandle"][index]
            width: Style.cornerHandlesWidthHeight
            height: width
            radius: width / 2
            color: "white"
            border.color: Style.cornerHandlesBorderColor
            border.width: Style.cornerHandleBorderWidth
            visible: transformHandle.cornersVisible

            MouseArea {
                anchors.fill: parent
                anchors.margins: -2
                cursorShape: (index === 0 || index === 3) ? Qt.SizeFDiagCursor : Qt.SizeBDiagCursor
                property vector2d grabOffset: Qt.vector2d(0, 0)
                onPressed: {
                    var p = transformHandle.viewerPoint(this, mouse)
                    grabOffset = p.minus(transformHandle.transformedVertex(index))
                    transformHandle.dragStarted("Size Change")
                }
                onPositionChanged: {
                    var p = transformHandle.viewerPoint(this, mouse)
                    transformHandle.moveCorner(index, p.minus(grabOffset), mouse.modifiers & Qt.ShiftModifier)
                }
                onReleased: transformHandle.dragFinished()
            }
        }
    }
    readonly property Item topLeftHandle: cornerRepeater.count > 0 ? cornerRepeater.itemAt(0) : placeholder
    readonly property Item topRightHandle: cornerRepeater.count > 1 ? cornerRepeater.itemAt(1) : placeholder
    readonly property Item bottomLeftHandle: cornerRepeater.count > 2 ? cornerRepeater.itemAt(2) : placeholder
    readonly property Item bottomRightHandle: cornerRepeater.count > 3 ? cornerRepeater.itemAt(3) : placeholder
    Item { id: placeholder }

    Rectangle {
        id: pivotHandle
        objectName: "pivotHandle"
        visible: false
        width: Style.pivotHandleWidthHeight
        height: width
        radius: width / 2
        color: transformHandle.pivotMarked ? Style.pivotHandleBorderColor : "white"
        border.color: Style.pivotHandleBorderColor
        border.width: Style.pivotHandleBorderWidth

        MouseArea {
            anchors.fill: parent
            onPressed: transformHandle.dragStarted("Pivot Change")
            onPositionChanged: {
                var p = transformHandle.viewerPoint(this, mouse)
                transformHandle.pivotMarked = true
                transformHandle.setPivotKeepingFrame(transformHandle.inverseTransformedPoint(p))
                transformHandle.applyChanges()
            }
            onReleased: transformHandle.dragFinished()
            // Only a marked pivot can be toggled back to the centre.
            onDoubleClicked: {
                if (transformHandle.pivotMarked)
                    transformHandle.setPivotKeepingFrame(Qt.vector2d(transformHandle.size.x * 0.5,
                                                                     transformHandle.size.y * 0.5))
                transformHandle.applyChanges()
            }
        }
    }

    // Link and padlock above the top-right corner, the warning above the
    // top-left one.
    Row {
        id: statusIcons
        readonly property vector2d corner: transformHandle.transformedVertex(1)
        x: corner.x - width
        y: corner.y - height - Style.transformHandleContextIconsY
        spacing: 2
        Text {
            objectName: "linkIcon"
            visible: transformHandle.linked
            width: Style.lockedIndicatorBoxWidth
            height: Style.lockedIndicatorBoxHeight
            text: "\u221E"
            color: Style.mainHighlightColor
            horizontalAlignment: Text.AlignHCenter
            CanvasProperties.PickItem {
                objectName: "linkPicker"
                enabled: transformHandle.linked && !transformHandle.locked
                canvasViewer: transformHandle.canvasViewer
                overlay: transformHandle.canvasOverlay
                accepts: transformHandle.linkAccepts
                onPicked: transformHandle.linkPicked(item, part)
            }
        }
        Rectangle {
            objectName: "padlockIcon"
            visible: transformHandle.locked
            width: Style.lockedIndicatorBoxWidth
            height: Style.lockedIndicatorBoxHeight
            color: Style.lockedIndicatorBoxColor
            Text {
                anchors.centerIn: parent
                text: "L"
                color: "white"
                font.pixelSize: Style.smallFontPixelSize
            }
        }
    }
    Text {
        objectName: "warningIcon"
        readonly property vector2d corner: transformHandle.transformedVertex(0)
        visible: !transformHandle.isCurrentAssetValid
        x: corner.x
        y: corner.y - height - Style.transformHandleContextIconsY
        width: Style.lockedIndicatorBoxWidth
        height: Style.lockedIndicatorBoxHeight
        text: "!"
        color: "red"
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        MouseAreaWithTooltip {
            anchors.fill: parent
            tooltip: transformHandle.variantErrorMessage !== "" ? transformHandle.variantErrorMessage
                                                                : qsTr("Invalid asset")
        }
    }

    Row {
        id: actionStrip
        visible: false
    }

    onSizeChanged: if (!placingHandles) applyChanges()
    onPositionChanged: if (!placingHandles) applyChanges()
    onRotationChanged: if (!placingHandles) applyChanges()
    onScaleChanged: if (!placingHandles) applyChanges()
    onPivotChanged: if (!placingHandles) applyChanges()
}
