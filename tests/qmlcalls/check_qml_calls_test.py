#!/usr/bin/env python3
"""The call-target check on small trees: each case holds one fault the check
must name, next to calls that are fine and must not be named."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-qml-calls.py")

HEADER = """
class Viewer : public QObject {
    Q_OBJECT
    Q_PROPERTY(int zoom READ zoom NOTIFY zoomChanged)
public:
    Q_INVOKABLE void zoomToFit();
signals:
    void sheetAdded();
};
void registerTypes() { qmlRegisterSingletonType<Helper>("Demo", 2, 0, "DemoHelper", &provide); }
"""

LIBRARY = """.pragma library
var kLimit = 1, kOther = 2;
function removeSwatches(controller) { return controller.zoomToFit(); }
function plain(value) { return typeof value.valueOf === "function" ? value.valueOf() : value; } // duck-typed: any value
"""

# Every case starts from this tree: the calls in it all have targets.
CLEAN = {
    "apps/solum/src/Viewer.h": HEADER,
    "apps/solum/qml/Demo/qmldir": "module Demo\nPanel 2.0 Panel.qml\n",
    "apps/solum/qml/Demo/Ops.js": LIBRARY,
    "apps/solum/qml/Demo/Panel.qml": """import QtQuick 2.5
import "Ops.js" as Ops
Item {
    id: panel
    property var viewer
    signal picked(var item)
    function pick() { viewer.zoomToFit(); picked(null); Ops.removeSwatches(viewer, Ops.kOther); }
    onPicked: DemoHelper.log("picked")   // a comment may call nothing() or ask typeof x === "function"
    onZoomChanged: console.log("zoom(") + Math.max(1, 2)
    Component.onCompleted: { viewer.sheetAdded.connect(pick); forceActiveFocus(); }
    property string shader: "
        void main() { gl_FragColor = vec4(1.0); }"
}
""",
}

GUARD = ("tests for a function with typeof: call it, or check for null or for the kind "
         "(mark genuine duck typing with // duck-typed: <why>)")

CASES = [
    ("member call", "Demo/Panel.qml", "viewer.zoomToFit();", "viewer.chooseResource();",
     "Panel.qml:7: calls chooseResource, which nothing defines"),
    ("bare call", "Demo/Panel.qml", "picked(null);", "pickedd(null);",
     "Panel.qml:7: calls pickedd, which nothing defines"),
    ("script member", "Demo/Panel.qml", "Ops.kOther", "Ops.kMissing",
     "Panel.qml:7: Ops.kMissing: Ops.js has no kMissing"),
    ("script not imported", "Demo/Panel.qml", 'import "Ops.js" as Ops\n', "",
     "Panel.qml:6: Ops.removeSwatches: nothing named Ops is imported or known here"),
    ("handler", "Demo/Panel.qml", "onPicked:", "onPickedd:",
     "Panel.qml:8: handles pickedd, which nothing defines"),
    ("connection", "Demo/Panel.qml", "viewer.sheetAdded.connect", "viewer.sheetRemoved.connect",
     "Panel.qml:10: connects to sheetRemoved, which nothing defines"),
    ("guarded call", "Demo/Panel.qml", "viewer.zoomToFit();",
     'if (typeof viewer.zoomToFit === "function") viewer.zoomToFit();',
     "Panel.qml:7: " + GUARD),
    ("guard turned round", "Demo/Panel.qml", "viewer.zoomToFit();",
     'if ("function" !== typeof (viewer.zoomToFit)) return;',
     "Panel.qml:7: " + GUARD),
    ("duck typing without a reason", "Demo/Ops.js", "// duck-typed: any value", "// duck-typed:",
     "Ops.js:4: " + GUARD),
    ("call in a library", "Demo/Ops.js", "controller.zoomToFit()", "controller.removeUnusedAssets()",
     "Ops.js:3: calls removeUnusedAssets, which nothing defines"),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as handle:
            handle.write(text)


def run_check(root, qt_qml_dir=None):
    options = ["--qt-qml-dir", qt_qml_dir] if qt_qml_dir else []
    result = subprocess.run([sys.executable, SCRIPT] + options + [root], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


class CheckQmlCallsTest(unittest.TestCase):
    def test_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN)
            code, out = run_check(root)
            self.assertEqual((code, out), (0, ""))

    def test_each_missing_target_is_named(self):
        for name, rel, old, new, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                files = dict(CLEAN)
                key = "apps/solum/qml/" + rel
                self.assertIn(old, files[key])
                files[key] = files[key].replace(old, new, 1)
                write_tree(root, files)
                code, out = run_check(root)
                self.assertEqual(code, 1, out)
                # The fault is named, and nothing but the line that holds it.
                lines = [line for line in out.splitlines() if "without a target" not in line]
                self.assertTrue(any(line.endswith(expected) for line in lines), out)
                where = expected.split(": ", 1)[0]
                self.assertTrue(all(line.split(": ", 1)[0].endswith(where) for line in lines), out)

    def test_missing_qt_types_fail_in_one_line_naming_the_package(self):
        # Qt folders as a machine without (some of) Qt's QML packages has them.
        cases = [
            ("no Qt at all", [], "libqt5qml5 qml-module-qtqml qml-module-qtquick2"),
            ("no Qt Quick", ["builtins.qmltypes", "QtQml/plugins.qmltypes"], "qml-module-qtquick2"),
        ]
        for name, present, packages in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root, \
                    tempfile.TemporaryDirectory() as qt:
                write_tree(root, CLEAN)
                write_tree(qt, {rel: "Module {}\n" for rel in present})
                code, out = run_check(root, qt)
                self.assertEqual(code, 1, out)
                self.assertEqual(out.splitlines(), ["Qt's QML type descriptions are not in %s: install %s "
                                                    "(scripts/setup.sh does)" % (qt, packages)])


if __name__ == "__main__":
    unittest.main()
