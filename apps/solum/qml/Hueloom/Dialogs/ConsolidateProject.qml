import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Model 2.0
import Hueloom.Scripts 2.0

// The overlay that asks where and what to consolidate.
Item {
    id: dialog
    property bool archive: true
    property bool wholeProject: true
    property var itemsToConsolidate: []
    property int consolidateBrookholdsOption: Consolidator.ConsolidateOnlyLinks
    property bool openOnCompletion: false
    property int fadeInTime: 100
    // What the window keeps clear at the dialog's top (its menu bar) and
    // bottom (its tool bar).
    property real topInset: 0
    property real bottomInset: 0
    signal accepted(var dialog)
    signal rejected(var dialog)

    anchors.fill: parent
    enabled: false

    function setDialogTitle(text) {
        titleText.text = text;
    }
    function show() {
        dialog.opacity = 0;
        panel.opacity = 0;
        fadeIn.restart();
        dialog.enabled = true;
        okButton.forceActiveFocus();
    }
    function ok() {
        archive = toZip.checked;
        var items = [];
        if (images.checked)
            items.push(ResourceTypes.Image);
        if (texts.checked) {
            items.push(ResourceTypes.Text);
            items.push(ResourceTypes.Table);
        }
        if (assets.checked)
            items.push(ResourceTypes.SlxProject);
        if (palettes.checked)
            items.push(ResourceTypes.Palette);
        itemsToConsolidate = items;
        consolidateBrookholdsOption = removeAll.checked ? Consolidator.ConsolidateRepositories
                                    : removeUsed.checked ? Consolidator.ConsolidateUsedVariants
                                    : Consolidator.ConsolidateOnlyLinks;
        openOnCompletion = openCheck.checked && !archive;
        panel.opacity = 0.25;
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

    ExclusiveGroup { id: targetGroup }
    ExclusiveGroup { id: brookholdGroup }

    Rectangle {
        id: panel
        width: Style.consolidateWindowWidth
        height: content.height + 2 * Style.genericMarginsAndSpacing
        anchors.centerIn: parent
        anchors.verticalCenterOffset: hint.panelOffset(height)
        color: Style.popoverColor
        border.color: Style.popoverBorderColor
        radius: Style.popoverCornerRadius

        Column {
            id: content
            x: Style.genericMarginsAndSpacing
            y: Style.genericMarginsAndSpacing
            width: parent.width - 2 * Style.genericMarginsAndSpacing
            spacing: Style.propertyRowSpacing
            Text {
                id: titleText
                text: qsTr("Consolidate Project")
                font.pixelSize: Style.popoverTitleFontPixelSize
                color: Style.popoverTitleColor
            }
            PropertyLabel { text: qsTr("Target:") }
            Row {
                spacing: Style.genericMarginsAndSpacing
                RadioButton { id: toProject; objectName: "toProject"; text: qsTr("To Project"); exclusiveGroup: targetGroup }
                RadioButton { id: toZip; objectName: "toZip"; text: qsTr("To Zip"); exclusiveGroup: targetGroup; checked: true }
            }
            PropertyLabel { text: qsTr("Items:") }
            Flow {
                width: parent.width
                spacing: Style.genericMarginsAndSpacing
                CheckBox { id: images; objectName: "images"; text: qsTr("Images"); checked: true }
                CheckBox { id: assets; objectName: "assets"; text: qsTr("Hueloom Assets"); checked: true }
                CheckBox { id: texts; objectName: "texts"; text: qsTr("Texts"); checked: true }
                CheckBox { id: palettes; objectName: "palettes"; text: qsTr("Palettes"); checked: true }
            }
            PropertyLabel { text: qsTr("Brookholds:") }
            Column {
                spacing: Style.smallerMarginsAndSpacing
                RadioButton {
                    objectName: "leaveLinks"
                    text: qsTr("Leave as External Reference")
                    exclusiveGroup: brookholdGroup
                    checked: true
                }
                RadioButton {
                    id: removeUsed
                    objectName: "removeUsed"
                    text: qsTr("Remove & Localise Used Variants")
                    exclusiveGroup: brookholdGroup
                }
                RadioButton {
                    id: removeAll
                    objectName: "removeAll"
                    text: qsTr("Remove & Localise All Variants")
                    exclusiveGroup: brookholdGroup
                }
            }
            PropertyLabel { text: qsTr("Options:"); enabled: toProject.checked }
            CheckBox {
                id: openCheck
                objectName: "openCheck"
                text: qsTr("Open Consolidated Project on Completion")
                enabled: toProject.checked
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
        spacing: Style.consolidateHintsAreaSpacing
        anchors.horizontalCenter: parent.horizontalCenter
        // Twice the panel, as far as the window lets the lines wrap inside it.
        width: Math.min(panel.width * 2, parent.width - 2 * Style.genericMarginsAndSpacing)
        areaHeight: Style.consolidateHintsAreaHeight
        topLimit: dialog.topInset
        bottomLimit: dialog.height - dialog.bottomInset
    }
}
