import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Controls 2.0

// The Font and Font Size rows of the text, table, palette and contact sheet
// tabs. Their cells (label, family combo, label, size slide) take their
// place in the tab's two-column grid where this stands; a tab whose two rows
// stand apart places one of these for each (rows).
Repeater {
    id: fields
    // The tab: every write waits for its canWrite().
    property var tab: null
    // The item, or null while the tab shows none of its kind.
    property var item: null
    property var rows: ["family", "size"]
    property string familyObjectName: ""
    property string sizeObjectName: ""
    property string sizeLabel: qsTr("Font Size")
    property bool fieldsEnabled: true
    // The text tab shows the family Qt draws with and quotes a written name
    // that has a space; the others show the first installed family of the
    // item's list (or the family drawn when none is) and write the bare name.
    property bool showsEffectiveFamily: false
    // The palette tab fills the family once, when it attaches.
    property bool followsFamily: true
    readonly property var fonts: QtHelper.fontsModel()
    property var familyCombo: null
    signal familyWritten()

    function unquoted(name) { return (name || "").trim().replace(/^['"]|['"]$/g, "") }
    function installedFamily(list) {
        var families = (list || "").split(",");
        for (var i = 0; i < families.length; ++i) {
            var name = unquoted(families[i]);
            if (fonts.indexOf(name) >= 0)
                return name;
        }
        // None installed (the default list on most machines): the one drawn.
        return QtHelper.drawnFontFamily(list || "");
    }
    function shownFamily() {
        if (!item)
            return "";
        return showsEffectiveFamily ? unquoted(item.effectiveFontFamily) : installedFamily(item.fontFamily);
    }
    function fill() {
        if (familyCombo)
            familyCombo.currentIndex = item ? fonts.indexOf(shownFamily()) : -1;
    }
    function writeFamily(name) {
        if (!tab.canWrite())
            return;
        var family = showsEffectiveFamily && name.indexOf(" ") >= 0 ? "'" + name + "'" : name;
        if (item.fontFamily !== family)
            item.fontFamily = family;
        familyWritten();
    }
    function writeSize(points) {
        if (tab.canWrite() && points !== 0 && item.fontPointSize !== points)
            item.fontPointSize = points;
    }

    onItemChanged: fill()
    // A repeater's children are its delegate: the follower is a property.
    readonly property QtObject familyFollower: Connections {
        target: fields.followsFamily ? fields.item : null
        ignoreUnknownSignals: true
        function onFontFamilyChanged() { fields.fill() }
    }

    model: rows.length * 2
    delegate: Loader {
        readonly property string row: fields.rows[Math.floor(index / 2)]
        readonly property bool isLabel: index % 2 === 0
        enabled: fields.fieldsEnabled
        Layout.fillWidth: !isLabel && row === "family"
        sourceComponent: row === "family" ? (isLabel ? fields.familyLabelCell : fields.familyCell)
                                        : (isLabel ? fields.sizeLabelCell : fields.sizeCell)
    }

    property Component familyLabelCell: Component {
        PropertyLabel { text: qsTr("Font") }
    }
    property Component familyCell: Component {
        ComboBoxStyled {
            objectName: fields.familyObjectName
            model: fields.fonts
            onActivated: fields.writeFamily(fields.fonts[index])
            Component.onCompleted: {
                fields.familyCombo = this;
                fields.fill();
            }
        }
    }
    property Component sizeLabelCell: Component {
        PropertyLabel { text: fields.sizeLabel }
    }
    property Component sizeCell: Component {
        SlideFloatControl {
            id: slide
            objectName: fields.sizeObjectName
            minimum: 0.5
            maximum: 1000
            decimals: 1
            speedMultiplier: 0.25
            dimensionString: "pt"
            undoString: "Change Font Size"
            onSlideValueChanged: fields.writeSize(value)
            Binding { target: slide; property: "value"; value: fields.item ? fields.item.fontPointSize : 0 }
        }
    }
}
