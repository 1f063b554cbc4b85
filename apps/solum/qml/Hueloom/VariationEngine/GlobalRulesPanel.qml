import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Brookhold 2.0

Rectangle {
    id: panel
    property var document: null
    property var selectedItem: null
    property var filterListModel: null
    property var joinListModel: null

    width: parent ? Math.max(parent.width * 0.25, 400 * Style.pixelRatio) : 400 * Style.pixelRatio
    height: parent ? parent.height : 0
    color: "#ffdddddd"

    function makeModels() {
        // The old models are loose objects the script engine collects.
        filterListModel = document ? HueloomHelper.createVariationFilterListModelForDocument(document) : null;
        joinListModel = document ? HueloomHelper.createVariationJoinListModel(document) : null;
    }
    onDocumentChanged: makeModels()
    Component.onCompleted: makeModels()
    // The models follow the asset they were made over, so a rule set the
    // document selects later (the first plus press makes one) needs new ones.
    Connections {
        target: panel.document
        ignoreUnknownSignals: true
        function onSelectedRuleSetChanged() { panel.makeModels(); }
    }

    // The rule set asset of the document, made first when the document has none.
    function ruleSetAsset() {
        if (!document)
            return null;
        HueloomHelper.initializeDocumentRuleSet(document);
        var handle = BrookholdHelper.getResourceHandlePtr(document.selectedRuleSet);
        return handle ? HueloomHelper.getObject(handle.asset) : null;
    }
    function addFilterRow() {
        if (!document || !selectedItem)
            return;
        var asset = ruleSetAsset();
        if (asset)
            asset.addFilterExpressionRow(selectedItem.name);
    }
    function addRelation() {
        var asset = ruleSetAsset();
        if (asset)
            asset.addJoinRow();
    }
    function removeFilterRow(row) {
        var asset = ruleSetAsset();
        if (asset)
            asset.removeFilterExpressionRow(row);
    }
    function removeRelation(row) {
        var asset = ruleSetAsset();
        if (asset)
            asset.removeJoinRow(row);
    }

    Column {
        anchors.fill: parent
        anchors.margins: Style.genericMarginsAndSpacing
        spacing: Style.genericMarginsAndSpacing

        Text {
            objectName: "filterCount"
            text: qsTr("Filters: ") + filterList.count
            font.pixelSize: Style.smallFontPixelSize
        }
        ListView {
            id: filterList
            objectName: "filterList"
            width: parent.width
            height: contentHeight
            interactive: false
            model: panel.filterListModel
            delegate: ItemFilter {
                width: filterList.width
                document: panel.document
                onRemoveClicked: panel.removeFilterRow(row)
            }
        }
        FilterButton {
            objectName: "addFilterButton"
            type: kPlusButtonType
            visible: panel.selectedItem !== null && panel.selectedItem !== undefined
            onClicked: panel.addFilterRow()
        }
        Rectangle {
            width: parent.width
            height: Style.genericBorderWidth
            color: "#ff777777"
        }
        Text {
            text: qsTr("Relations")
            font.pixelSize: Style.smallFontPixelSize
        }
        ListView {
            id: relationList
            objectName: "relationList"
            width: parent.width
            height: contentHeight
            interactive: false
            model: panel.joinListModel
            delegate: Relation {
                width: relationList.width
                document: panel.document
                onRemoveClicked: panel.removeRelation(row)
            }
        }
        FilterButton {
            objectName: "addRelationButton"
            type: kPlusButtonType
            onClicked: panel.addRelation()
        }
    }
}
