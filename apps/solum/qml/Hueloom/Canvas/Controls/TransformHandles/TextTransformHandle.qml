import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Canvas 2.0

// The frame of a text item. It carries an edit toolbar for the item's font,
// kept hidden; each of its changes is one undo step, as in the Text tab.
ItemTransformHandle {
    id: textHandle
    keepAspectRatio: false

    readonly property var textItem: currentItem && currentItem.fontFamily !== undefined ? currentItem : null
    readonly property int kFontColor: 1

    function canWrite() { return !!textItem && !textItem.isLocked }
    function unquoted(name) { return (name || "").trim().replace(/^['"]|['"]$/g, "") }
    function setFamily(name) {
        if (!canWrite() || !name)
            return;
        var family = name.indexOf(" ") >= 0 ? "'" + name + "'" : name;
        if (textItem.fontFamily !== family)
            textItem.fontFamily = family;
    }
    function setPointSize(size) {
        if (canWrite() && size > 0 && textItem.fontPointSize !== size)
            textItem.fontPointSize = size;
    }
    function toggle(property) {
        if (canWrite())
            textItem[property] = !textItem[property];
    }
    function setColor(color) {
        if (canWrite() && textItem.owningSheet)
            CanvasHelper.setWorkingColor(textItem, kFontColor, color);
    }

    Row {
        id: editToolbar
        objectName: "textEditToolbar"
        readonly property vector2d corner: textHandle.transformedVertex(2)
        readonly property var fonts: QtHelper.fontsModel()
        visible: false
        enabled: textHandle.canWrite()
        x: corner.x
        y: corner.y + Style.transformHandleContextIconsY
        spacing: Style.smallerMarginsAndSpacing

        ComboBoxStyled {
            id: fontCombo
            objectName: "textEditFont"
            width: 3 * Style.fontSizeComboWidth
            model: editToolbar.fonts
            currentIndex: textHandle.textItem ? editToolbar.fonts.indexOf(textHandle.unquoted(
                                                    textHandle.textItem.effectiveFontFamily)) : -1
            onActivated: textHandle.setFamily(editToolbar.fonts[index])
        }
        FontSizeCombo {
            id: sizeCombo
            objectName: "textEditSize"
            height: Style.genericRowHeight
            onValueChanged: textHandle.setPointSize(value)
        }
        Binding {
            target: sizeCombo
            property: "value"
            value: textHandle.textItem ? textHandle.textItem.fontPointSize : 0
        }
        Repeater {
            model: [
                { name: "textEditBold", text: "B", property: "fontBold" },
                { name: "textEditItalic", text: "I", property: "fontItalic" },
                { name: "textEditUnderline", text: "U", property: "fontUnderline" }
            ]
            PropertyButton {
                objectName: modelData.name
                text: modelData.text
                isDown: !!textHandle.textItem && !!textHandle.textItem[modelData.property]
                onClicked: textHandle.toggle(modelData.property)
            }
        }
        // The field opens the colour dialog.
        ColorSelector {
            id: colorButton
            objectName: "textEditColor"
            width: Style.alignButtonWidthHeight
            onColorAccepted: textHandle.setColor(color)
        }
        Binding {
            target: colorButton
            property: "color"
            value: textHandle.textItem && textHandle.currentItemState ? textHandle.currentItemState.effectiveFontColor
                                                                      : "black"
        }
    }
}
