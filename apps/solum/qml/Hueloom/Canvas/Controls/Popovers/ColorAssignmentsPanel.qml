import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Canvas 2.0

// The colour assignments of the current sheet in their folders: selecting
// one on the sheet, renaming, moving, grouping and removing them.
Item {
    id: panel
    property var canvasViewer: null
    readonly property var sheet: canvasViewer ? canvasViewer.currentSheet : null
    readonly property var undoStack: canvasViewer ? canvasViewer.undoStack : null
    readonly property var root: sheet ? sheet.colorAssignmentsRootObj : null
    property var model: null
    readonly property alias view: tree
    readonly property var selection: tree.selectedValues
    readonly property string kAssignmentType: "Hueloom::Canvas::ColorAssignment"
    // Whether the first selected node, in tree order, is a group; positions
    // announce no changes, so it is taken when the selection changes.
    property bool firstIsGroup: false
    onSelectionChanged: firstIsGroup = selection.length > 0 && !isAssignment(hierarchyOrder(selection)[0])

    enabled: !!canvasViewer && canvasViewer.mode !== canvasViewer.kModeAnchoring

    function rebuild() {
        model = root ? QtHelper.createTreeFilterProxyForModel(QtHelper.createObjectTreeModel(root)) : null;
    }
    onRootChanged: rebuild()
    Component.onCompleted: rebuild()

    function isAssignment(node) {
        return !!node && node.objectType === kAssignmentType;
    }
    function inMacro(name, body) {
        if (undoStack)
            undoStack.beginMacro(name);
        try {
            body();
        } finally {
            if (undoStack)
                undoStack.endMacro();
        }
    }
    // The indices from the root down to the node.
    function pathOf(node) {
        var path = [];
        for (var n = node; n && n !== root; n = n.parent)
            path.unshift(n.childIndex);
        return path;
    }
    function hierarchyOrder(nodes) {
        var copy = nodes.filter(function (n) { return !!n; });
        copy.sort(function (a, b) {
            var pa = pathOf(a), pb = pathOf(b);
            for (var i = 0; i < Math.min(pa.length, pb.length); ++i) {
                if (pa[i] !== pb[i])
                    return pa[i] - pb[i];
            }
            return pa.length - pb.length;
        });
        return copy;
    }
    function isSelfOrAncestor(node, of) {
        for (var n = of; n; n = n.parent) {
            if (n === node)
                return true;
        }
        return false;
    }

    function selectOnSheet(node) {
        if (!sheet || !isAssignment(node))
            return;
        var target = sheet;
        inMacro(qsTr("Select Color Assignment"), function () { target.selectColorAssignment(node); });
    }
    function rename(node, newName) {
        if (!node || newName === "")
            return;
        node.name = HueloomHelper.uniqueChildImportName(node.parent, newName, node.name);
    }
    // direction < 0: before the node, 0: onto it, > 0: after it.
    function moveSelectionTo(node, direction) {
        if (!node)
            return;
        var nodes = hierarchyOrder(selection);
        var parent, index;
        if (direction === 0 && !isAssignment(node)) {
            parent = node;
            index = 0;
        } else {
            parent = node.parent;
            index = node.childIndex + (direction < 0 ? 0 : 1);
        }
        inMacro(qsTr("Move Color Assignment"), function () {
            for (var i = 0; i < nodes.length; ++i) {
                var each = nodes[i];
                if (isSelfOrAncestor(each, parent))
                    continue;
                if (each.parent === parent && each.childIndex < index)
                    index -= 1;
                each.removeFromParent();
                each.insertToParent(parent, index, false);
                index += 1;
            }
        });
    }
    function groupSelection() {
        var nodes = hierarchyOrder(selection);
        if (nodes.length < 2)
            return;
        var parent = nodes[0].parent;
        var index = nodes[0].childIndex;
        var group = null;
        inMacro(qsTr("Group Color Assignments"), function () {
            // First out of their parents, so their names can be reused.
            for (var i = 0; i < nodes.length; ++i)
                nodes[i].removeFromParent();
            group = CanvasHelper.createColorAssignmentGroup();
            group.name = HueloomHelper.uniqueChildImportName(parent, qsTr("Group"));
            group.insertToParent(parent, Math.min(index, parent.children.length), false);
            for (var j = 0; j < nodes.length; ++j)
                nodes[j].addToParent(group, false);
        });
        if (group)
            tree.selectedValues = [group];
    }
    function ungroupSelection() {
        var nodes = hierarchyOrder(selection).filter(function (n) { return !isAssignment(n); });
        if (nodes.length === 0)
            return;
        inMacro(qsTr("Ungroup Color Assignments"), function () {
            for (var i = 0; i < nodes.length; ++i) {
                var group = nodes[i];
                var parent = group.parent;
                var index = group.childIndex;
                var children = group.children.slice();
                for (var c = 0; c < children.length; ++c) {
                    children[c].removeFromParent();
                    children[c].insertToParent(parent, index + c, false);
                }
                group.removeFromParent();
            }
        });
    }
    // The selected assignments, each group standing for all below it.
    function collectAssignments() {
        var result = [];
        var add = function (node) {
            if (isAssignment(node)) {
                if (result.indexOf(node) < 0)
                    result.push(node);
                return;
            }
            var children = node.children;
            for (var i = 0; children && i < children.length; ++i)
                add(children[i]);
        };
        for (var i = 0; i < selection.length; ++i)
            if (selection[i])
                add(selection[i]);
        return result;
    }
    function usingVariations(assignments) {
        var result = [];
        var variations = sheet ? sheet.variationsObj : [];
        for (var i = 0; i < variations.length; ++i) {
            var template = HueloomHelper.getObject(variations[i].colorAssignmentTemplate);
            if (template && assignments.indexOf(template) >= 0)
                result.push(variations[i]);
        }
        return result;
    }
    function removeSelection() {
        var assignments = collectAssignments();
        if (assignments.length === 0)
            return;
        var users = usingVariations(assignments);
        if (users.length > 0) {
            var kQuestion = 4, kAcceptRole = 0, kRejectRole = 1;
            var text = qsTr("The following Variations currently use this Color Assignment:\n%1\n\nIf you remove this Color Assignment, the Variations will also be removed.")
                .arg(users.map(function (v) { return v.name; }).join(", "));
            // Cancel is the default and the escape answer.
            var answer = QtHelper.customDialog(WindowController, kQuestion,
                                               qsTr("Color Assignment is in use, remove with Variations?"), text,
                                               qsTr("Cancel"), kRejectRole,
                                               qsTr("Remove %1 Variations").arg(users.length), kAcceptRole,
                                               "", -1, 0, 0);
            if (answer !== kAcceptRole)
                return;
        }
        removeAssignments(assignments);
    }
    function removeAssignments(assignments) {
        var target = sheet;
        inMacro(qsTr("Remove Color Assignment"), function () {
            for (var i = 0; i < assignments.length; ++i)
                target.removeColorAssignment(assignments[i]);
        });
    }

    ObjectTreeView {
        id: tree
        objectName: "colorAssignmentsTree"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: buttons.top }
        model: panel.model
        canvasViewer: panel.canvasViewer
        onItemDoubleClicked: panel.selectOnSheet(nodeValue)
        onRequestNodeRename: panel.rename(nodeValue, newName)
        onMoveSelectionTo: panel.moveSelectionTo(nodeValue, direction)
    }
    Row {
        id: buttons
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: Style.propertyRowHeight
        spacing: Style.genericMarginsAndSpacing
        PropertyButton {
            objectName: "groupAssignments"
            text: "\u25a3"
            tooltip: qsTr("Group selection")
            enabled: panel.selection.length > 1
            onClicked: panel.groupSelection()
        }
        PropertyButton {
            objectName: "ungroupAssignments"
            text: "\u25a2"
            tooltip: qsTr("Ungroup selection")
            enabled: panel.firstIsGroup
            onClicked: panel.ungroupSelection()
        }
        PropertyButton {
            objectName: "removeAssignments"
            text: "\u2212"
            tooltip: qsTr("Remove selection")
            enabled: panel.selection.length > 0
            onClicked: panel.removeSelection()
        }
    }
}
