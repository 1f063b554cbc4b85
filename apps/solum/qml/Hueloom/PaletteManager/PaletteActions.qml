import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Scripts 2.0

// The palette's tree actions.
Row {
    id: actions
    property var manager: null
    spacing: Style.smallerMarginsAndSpacing

    // A new swatch goes into the chosen group only: without a selection
    // there is no group and nothing is made.
    function newSwatch() {
        var target = actions.manager.targetGroup();
        if (!target)
            return;
        // The resource holds the swatch from here on, not the script.
        var swatch = QtHelper.changeOwnershipToCpp(HueloomHelper.createSwatch());
        HueloomHelper.getObject(BrookholdHelper.createResource(target, ResourceTypes.Swatch, swatch, qsTr("New swatch"),
                                                               true, true));
    }
    function importSwatches() {
        var filter = BrookholdHelper.createResourceFilterArgs([ResourceTypes.Swatch], true);
        var chosen = WindowController.getResourcesFromRepository(qsTr("Select swatches"), filter,
                                                                 BrookholdHelper.createResourceHandle(""), true);
        if (!chosen || chosen.length === 0)
            return;
        importChosen(chosen);
    }
    // Copies of every swatch beneath the chosen resources, named after them.
    function importChosen(chosen) {
        var target = actions.manager.targetOrRoot();
        var swatches = BrookholdHelper.createResourceFilterArgsPtr([ResourceTypes.Swatch], true);
        for (var i = 0; i < chosen.length; ++i) {
            var handle = ResourceUtils.handlePtr(chosen[i]);
            if (!handle)
                continue;
            // A chosen swatch is its own listing; anything else lists those beneath it.
            var chosenResource = HueloomHelper.getObject(handle.resource);
            var found = chosenResource && chosenResource.resourceTypeInt === ResourceTypes.Swatch
                        ? [handle]
                        : BrookholdHelper.getFilteredResourceHandlePtrs(BrookholdHelper.getResourceHandle(handle),
                                                                        swatches);
            for (var j = 0; j < found.length; ++j) {
                var source = HueloomHelper.getObject(found[j].resource);
                var asset = source ? HueloomHelper.getObject(source.finalAsset) : null;
                if (!asset)
                    continue;
                var copy = QtHelper.changeOwnershipToCpp(asset.clone());
                HueloomHelper.getObject(BrookholdHelper.createResource(target, ResourceTypes.Swatch, copy, source.name,
                                                                       true, true));
            }
        }
    }

    ObButton {
        objectName: "addGroupButton"
        text: qsTr("Add a group")
        onClicked: ResourceUtils.addGroup(actions.manager.targetOrRoot())
    }
    ObButton {
        objectName: "newSwatchButton"
        text: qsTr("New swatch")
        onClicked: actions.newSwatch()
    }
    ObButton {
        objectName: "importSwatchButton"
        text: qsTr("Import swatch...")
        onClicked: actions.importSwatches()
    }
    ObButton {
        objectName: "removeButton"
        text: qsTr("Remove")
        onClicked: ResourceUtils.removeNodesByPtr(actions.manager.selectedHandles.slice())
    }
    ObButton {
        objectName: "saveButton"
        text: qsTr("Save")
        onClicked: WindowController.saveResource(actions.manager.rootHandlePtr)
    }
}
