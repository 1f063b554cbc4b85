import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Scripts 2.0
import "NewCanvas.js" as NewCanvas

// The overlay that asks for a new project's name, size and resolution.
Item {
    id: dialog
    property real canvasWidth: NewCanvas.toPixels(widthField.value, widthUnit.currentIndex, resolution)
    property real canvasHeight: NewCanvas.toPixels(heightField.value, heightUnit.currentIndex, resolution)
    property alias canvasName: nameField.text
    property real resolution: NewCanvas.toPixelsPerInch(resolutionField.value, resolutionUnit.currentIndex)
    property string sheetType: "sheetItem"
    property bool showSheetTypes: false
    property int fadeInTime: 100
    // What the window keeps clear at the dialog's top (its menu bar) and
    // bottom (its tool bar).
    property real topInset: 0
    property real bottomInset: 0
    property bool updatingSize: false
    signal accepted(var dialog)
    signal rejected(var dialog)

    anchors.fill: parent
    enabled: false

    function setParams(params) {
        if (params && params.showSheetTypes !== undefined)
            showSheetTypes = params.showSheetTypes;
    }
    function setDialogTitle(text) {
        titleText.text = text;
    }
    function show() {
        dialog.opacity = 0;
        panel.opacity = 0;
        fadeIn.restart();
        dialog.enabled = true;
        nameField.forceActiveFocus();
    }
    function applySize() {
        var list = NewCanvas.sizes[NewCanvas.presets[presetCombo.currentIndex]];
        if (!list || sizeCombo.currentIndex < 0 || sizeCombo.currentIndex >= list.length)
            return;
        updatingSize = true;
        widthUnit.currentIndex = 0;
        heightUnit.currentIndex = 0;
        widthField.value = list[sizeCombo.currentIndex].width;
        heightField.value = list[sizeCombo.currentIndex].height;
        updatingSize = false;
    }
    function selectPreset(index) {
        var list = NewCanvas.sizes[NewCanvas.presets[index]];
        if (!list || list.length === 0)
            return;
        sizeCombo.model = list.map(function (s) { return s.name; });
        sizeCombo.currentIndex = Math.min(1, list.length - 1);
        applySize();
    }
    function manualEdit() {
        if (!updatingSize)
            presetCombo.currentIndex = NewCanvas.presets.indexOf("Custom");
    }
    function ok() {
        if (!okButton.enabled)
            return;
        dialog.enabled = false;
        accepted(dialog);
    }
    function cancel() {
        dialog.enabled = false;
        rejected(dialog);
    }
    Keys.onReturnPressed: ok()
    Keys.onEscapePressed: cancel()

    ParallelAnimation {
        id: fadeIn
        NumberAnimation { target: dialog; property: "opacity"; to: 1; duration: dialog.fadeInTime }
        NumberAnimation { target: panel; property: "opacity"; to: 1; duration: dialog.fadeInTime }
    }

    Rectangle {
        id: panel
        objectName: "panel"
        width: Style.newDialogWidth
        // As high as its fields, which the sheet types lengthen.
        height: Math.ceil(fields.implicitHeight + 2 * Style.genericMarginsAndSpacing)
        anchors.centerIn: parent
        anchors.verticalCenterOffset: hint.panelOffset(height)
        color: Style.popoverColor
        border.color: Style.popoverBorderColor
        radius: Style.popoverCornerRadius

        Column {
            id: fields
            anchors.fill: parent
            anchors.margins: Style.genericMarginsAndSpacing
            spacing: Style.propertyRowSpacing
            Text {
                id: titleText
                text: qsTr("Create New Project")
                font.pixelSize: Style.popoverTitleFontPixelSize
                color: Style.popoverTitleColor
            }
            PropertyLabel { text: qsTr("Name") }
            TextFieldStyled {
                id: nameField
                objectName: "nameField"
                width: parent.width
                placeholderText: qsTr("Untitled")
                validator: RegExpValidator { regExp: /[^\n\r]*/ }
            }
            PropertyLabel { text: qsTr("Type"); visible: dialog.showSheetTypes }
            ComboBoxStyled {
                visible: dialog.showSheetTypes
                width: parent.width
                model: [qsTr("Plain Sheet")]
                onActivated: dialog.sheetType = "sheetItem"
            }
            PropertyLabel { text: qsTr("Preset") }
            ComboBoxStyled {
                id: presetCombo
                objectName: "presetCombo"
                width: parent.width
                model: NewCanvas.presets
                onCurrentIndexChanged: dialog.selectPreset(currentIndex)
            }
            PropertyLabel { text: qsTr("Size") }
            ComboBoxStyled {
                id: sizeCombo
                objectName: "sizeCombo"
                width: parent.width
                enabled: presetCombo.currentText !== "Custom"
                onActivated: { currentIndex = index; dialog.applySize(); }
                onEnabledChanged: if (enabled) dialog.applySize()
            }
            Row {
                spacing: Style.smallerMarginsAndSpacing
                SpinBox {
                    id: widthField
                    objectName: "widthField"
                    width: 120
                    minimumValue: 1
                    maximumValue: 12000
                    value: 1920
                    onValueChanged: dialog.manualEdit()
                }
                ComboBoxStyled { id: widthUnit; width: 140; model: NewCanvas.lengthUnits }
            }
            Row {
                spacing: Style.smallerMarginsAndSpacing
                SpinBox {
                    id: heightField
                    objectName: "heightField"
                    width: 120
                    minimumValue: 1
                    maximumValue: 12000
                    value: 1080
                    onValueChanged: dialog.manualEdit()
                }
                ComboBoxStyled { id: heightUnit; width: 140; model: NewCanvas.lengthUnits }
            }
            Row {
                spacing: Style.smallerMarginsAndSpacing
                SpinBox {
                    id: resolutionField
                    objectName: "resolutionField"
                    width: 120
                    minimumValue: 1
                    maximumValue: 500
                    decimals: 0
                    value: 300
                }
                ComboBoxStyled { id: resolutionUnit; width: 140; model: NewCanvas.resolutionUnits; currentIndex: 1 }
            }
            Row {
                spacing: Style.genericMarginsAndSpacing
                ObButton {
                    id: okButton
                    objectName: "okButton"
                    text: qsTr("OK")
                    onClicked: dialog.ok()
                }
                ObButton {
                    objectName: "cancelButton"
                    text: qsTr("Cancel")
                    onClicked: dialog.cancel()
                }
            }
        }
    }
    DialogHint {
        id: hint
        anchors.top: panel.bottom
        spacing: Style.newDialogHintsAreaSpacing
        anchors.horizontalCenter: parent.horizontalCenter
        // Twice the panel, as far as the window lets the lines wrap inside it.
        width: Math.min(panel.width * 2, parent.width - 2 * Style.genericMarginsAndSpacing)
        areaHeight: Style.newDialogHintsAreaHeight
        topLimit: dialog.topInset
        bottomLimit: dialog.height - dialog.bottomInset
    }
    Component.onCompleted: {
        presetCombo.currentIndex = 0;
        selectPreset(0);
    }
}
