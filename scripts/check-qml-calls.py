#!/usr/bin/env python3
"""Fails when the QML or JavaScript under apps/solum/qml calls something that
exists nowhere.

A call `x.name(...)` or `name(...)`, a handler `onName:` and a connection
`x.name.connect(...)` need a function, signal or property of that name in our
QML, JS or C++ sources or in Qt's own type descriptions. A qualified call
`Alias.name(...)` through a script import needs `name` in that script, and a
capitalised qualifier needs an import, a type or a context object behind it.
A `typeof x === "function"` guard would hide a missing target, so none is
allowed: our own functions are called directly, a receiver that may be null
gets a null check, one of several kinds a check of its kind. Only where a
value truly can be anything may a line test for a function, and it says why
with the marker `// duck-typed: <reason>`.

The check goes by names, not by types, so it catches a target that was never
written (or was renamed), not one called on the wrong object.
It reads Qt's installed type descriptions, so it needs Qt's QML packages
(scripts/setup.sh installs them); without them it stops with one line that
names what to install.
Usage: scripts/check-qml-calls.py [--qt-qml-dir DIR] [repository root]
"""

import glob
import os
import re
import subprocess
import sys

QML_ROOT = "apps/solum/qml"
CXX_ROOTS = ["apps/solum/src", "core", "platform"]

# `typeof <expr> === "function"` (or !==, ==, !=, either way round), and the
# marker that lets a genuine duck-typing line keep one.
FUNCTION_GUARD = re.compile(
    r"""typeof\s*(?:\([^()]*\)|[\w.$\[\]"']+)\s*[!=]==?\s*["']function["']"""
    r"""|["']function["']\s*[!=]==?\s*typeof\b""")
DUCK_TYPED = re.compile(r"//\s*duck-typed:\s*\S")

# What the JavaScript engine and the Qt global object bring, which no type
# description lists: the ECMAScript built-ins the scripts use, the `Qt` and
# `console` objects, and QML's translation functions.
JS_BUILTINS = {
    # global functions and constructors
    "parseInt", "parseFloat", "isNaN", "isFinite", "encodeURIComponent", "decodeURIComponent",
    "encodeURI", "decodeURI", "escape", "unescape", "Array", "Boolean", "Date", "Error", "Function",
    "Number", "Object", "RegExp", "String", "Map", "Set", "Promise", "TypeError", "RangeError",
    "qsTr", "qsTranslate", "qsTrId", "QT_TR_NOOP", "QT_TRANSLATE_NOOP", "print", "gc",
    "setTimeout", "clearTimeout",
    # Object, Function
    "keys", "values", "entries", "assign", "create", "freeze", "defineProperty", "getPrototypeOf",
    "hasOwnProperty", "toString", "valueOf", "call", "apply", "bind", "isPrototypeOf",
    # Array
    "push", "pop", "shift", "unshift", "slice", "splice", "concat", "join", "reverse", "sort",
    "indexOf", "lastIndexOf", "forEach", "map", "filter", "reduce", "reduceRight", "some", "every",
    "find", "findIndex", "includes", "fill", "isArray", "from", "of",
    # String, RegExp
    "charAt", "charCodeAt", "fromCharCode", "split", "substr", "substring", "toLowerCase",
    "toUpperCase", "toLocaleLowerCase", "toLocaleUpperCase", "trim", "replace", "match", "search",
    "startsWith", "endsWith", "padStart", "padEnd", "repeat", "localeCompare", "test", "exec", "arg",
    "normalize", "codePointAt",
    # Number, Math, JSON, Date
    "toFixed", "toPrecision", "toExponential", "toLocaleString", "isInteger", "abs", "ceil", "floor",
    "round", "max", "min", "pow", "sqrt", "random", "sin", "cos", "tan", "atan", "atan2", "asin", "acos",
    "log", "exp", "sign", "trunc", "hypot", "log10", "log2", "parse", "stringify", "now", "getTime",
    "getFullYear", "getMonth", "getDate", "getHours", "getMinutes", "getSeconds", "toISOString",
    "toLocaleDateString", "toLocaleTimeString", "has", "get", "set", "add", "delete", "clear",
    # console
    "debug", "info", "warn", "error", "assert", "trace", "time", "timeEnd", "count", "exception",
    # the Qt global object and the functions QML adds to every object
    "createComponent", "createQmlObject", "binding", "callLater", "rgba", "hsla", "hsva", "rect",
    "point", "size", "vector2d", "vector3d", "vector4d", "quaternion", "matrix4x4", "font", "fontFamilies",
    "formatDate", "formatTime", "formatDateTime", "openUrlExternally", "resolvedUrl", "md5", "btoa",
    "atob", "lighter", "darker", "tint", "colorEqual", "quit", "exit", "locale", "include", "isQtObject",
    "connect", "disconnect", "destroy", "createObject", "incubateObject", "errorString", "status",
    # Canvas's 2D context
    "beginPath", "closePath", "moveTo", "lineTo", "arc", "arcTo", "rect", "fillRect", "strokeRect",
    "clearRect", "fill", "stroke", "save", "restore", "translate", "rotate", "scale", "setLineDash",
    "quadraticCurveTo", "bezierCurveTo", "fillText", "strokeText", "measureText", "drawImage", "clip",
    "getContext", "createLinearGradient", "createRadialGradient", "addColorStop", "ellipse",
    "roundedRect", "resetTransform", "setTransform", "transform",
    # XMLHttpRequest
    "open", "send", "abort", "setRequestHeader", "getResponseHeader", "getAllResponseHeaders",
    # what QML adds to Number, String and Date
    "fromLocaleString", "toLocaleCurrencyString", "fromLocaleDateString", "fromLocaleTimeString",
    "getOwnPropertyNames", "getOwnPropertyDescriptor",
    # QAbstractProxyModel's invokables, which no type description lists
    "mapToSource", "mapFromSource", "mapSelectionToSource", "mapSelectionFromSource",
    # matrix and vector value types
    "times", "plus", "minus", "dotProduct", "crossProduct", "normalized", "length", "inverted",
    "transposed", "fuzzyEquals", "toVector3d", "toVector4d", "row", "column", "determinant",
}

# Qualifiers QML itself provides.
JS_GLOBALS = {
    "Qt", "Math", "JSON", "Object", "Array", "String", "Number", "Date", "RegExp", "Boolean", "Map", "Set",
    "Promise", "Error", "Function", "console", "XMLHttpRequest", "Symbol", "Infinity", "NaN",
}

KEYWORDS = {
    "if", "for", "while", "switch", "catch", "function", "return", "typeof", "new", "with", "do", "else",
    "delete", "void", "in", "of", "instanceof", "var", "let", "const", "throw", "case", "super", "this",
    "import", "signal", "property",
}


def read(path):
    with open(path, encoding="utf-8", errors="replace") as handle:
        return handle.read()


def strip_js(text):
    """Blanks comments and the insides of string literals, keeping offsets."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "/" and re.search(r"(?:^|[(,=:\[!&|?{};]|\breturn)\s*$", text[max(0, i - 12):i]):
            # a regular expression literal
            j = i + 1
            while j < n and text[j] not in "/\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'`":
            # QML takes strings over several lines (shader sources do that)
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            body = text[i + 1:j - 1]
            out.append(c + re.sub(r"[^\n]", " ", body) + c)
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def strings_of(text):
    return re.findall(r'"((?:[^"\\\n]|\\.)*)"', text)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


# Qt's type descriptions the check cannot do without, and their packages.
QT_TYPE_FILES = [
    ("builtins.qmltypes", "libqt5qml5"),
    ("QtQml/plugins.qmltypes", "qml-module-qtqml"),
    ("QtQuick.2/plugins.qmltypes", "qml-module-qtquick2"),
]


def qt_qml_dir():
    for cmd in (["qmake", "-query", "QT_INSTALL_QML"], ["qmake-qt5", "-query", "QT_INSTALL_QML"]):
        try:
            path = subprocess.run(cmd, capture_output=True, text=True, check=True).stdout.strip()
            if path and os.path.isdir(path):
                return path
        except (OSError, subprocess.CalledProcessError):
            pass
    return "/usr/lib/x86_64-linux-gnu/qt5/qml"


def missing_qt_types(qml_dir):
    """The packages whose type descriptions are not in qml_dir."""
    return [package for rel, package in QT_TYPE_FILES if not os.path.isfile(os.path.join(qml_dir, rel))]


def qt_names(qml_dir):
    """Methods, signals, properties and type names from Qt's .qmltypes files."""
    members, types = set(), set()
    for path in glob.glob(os.path.join(qml_dir, "**", "*.qmltypes"), recursive=True):
        text = read(path)
        members.update(re.findall(r'(?:Method|Signal|Property)\s*\{\s*name:\s*"(\w+)"', text))
        for export in re.findall(r'exports:\s*\[([^\]]*)\]', text):
            types.update(re.findall(r'"(?:[\w.]+/)?(\w+) [\d.]+"', export))
        for enum in re.findall(r'Enum\s*\{\s*name:\s*"\w+"\s*values:\s*\{([^}]*)\}', text):
            members.update(re.findall(r'"(\w+)"', enum))
    return members, types


def add_with_notify(names, name):
    names.add(name)
    names.add(name + "Changed")


def cxx_names(root):
    """Everything C++ can hand to QML, taken generously: any function name
    declared in a header, Q_PROPERTY names, enumerators and the names under
    which objects and types are registered."""
    members, globals_ = set(), set()
    for base in CXX_ROOTS:
        for path in glob.glob(os.path.join(root, base, "**", "*"), recursive=True):
            if not path.endswith((".h", ".hpp", ".cpp")):
                continue
            text = read(path)
            if path.endswith((".h", ".hpp")):
                members.update(re.findall(r"\b([A-Za-z_]\w*)\s*\(", text))
                for name in re.findall(r"Q_PROPERTY\s*\(\s*[\w:<>*&, ]+?\s+\**(\w+)\s+(?:READ|MEMBER)", text):
                    add_with_notify(members, name)
                for body in re.findall(r"\benum\s+(?:class\s+)?\w*\s*(?::\s*\w+\s*)?\{([^}]*)\}", text):
                    members.update(re.findall(r"^\s*(\w+)", body, re.M))
                    members.update(re.findall(r",\s*(\w+)", body))
            for call in re.findall(r"(?:setContextProperty|qmlRegister\w*|uncreatable)(?:<[^;()]*>)?\s*\(([^;]*)\)", text):
                for s in strings_of(call):
                    if re.fullmatch(r"\w+", s):
                        globals_.add(s)
    return members, globals_


def qml_files(root):
    base = os.path.join(root, QML_ROOT)
    files = []
    for path in sorted(glob.glob(os.path.join(base, "**", "*"), recursive=True)):
        if path.endswith((".qml", ".js")):
            files.append(path)
    return base, files


def qml_definitions(base, files, raw, stripped):
    """Names our QML and JS define, and type names the qmldir files and file
    names give."""
    members, types = set(), set()
    for path in files:
        text = stripped[path]
        if path.endswith(".qml"):
            types.add(os.path.splitext(os.path.basename(path))[0])
        members.update(re.findall(r"\bfunction\s+(\w+)", text))
        members.update(re.findall(r"\bsignal\s+(\w+)", text))
        for name in re.findall(r"\bproperty\s+(?:<?[\w.<>]+>?\s+)(\w+)", text):
            add_with_notify(members, name)
        members.update(re.findall(r"\bid\s*:\s*(\w+)", text))
        # object literal keys, prototype members and assigned members
        members.update(re.findall(r"(?<![\w.:])(\w+)\s*:(?!:)", text))
        members.update(re.findall(r"\.(\w+)\s*=(?!=)", text))
        members.update(re.findall(r"\b(?:var|let|const)\s+(\w+)", text))
        members.update(re.findall(r"\[\s*\"(\w+)\"\s*\]\s*=", raw[path]))
        # prototype extensions: define("name", ...), Object.defineProperty(o, "name", ...)
        members.update(re.findall(r"\bdefine(?:Property)?\s*\((?:[\w.]+\s*,\s*)?[\"'](\w+)[\"']", raw[path]))
    return members, types


def qmldir_modules(base):
    """Module name -> (its folder, the names its qmldir gives)."""
    modules = {}
    for qmldir in glob.glob(os.path.join(base, "**", "qmldir"), recursive=True):
        module, names = None, set()
        for line in read(qmldir).splitlines():
            parts = line.split()
            if len(parts) >= 2 and parts[0] == "module":
                module = parts[1]
            elif len(parts) >= 3 and parts[0] not in ("plugin", "depends", "designersupported"):
                names.add(parts[1] if parts[0] == "singleton" else parts[0])
        if module:
            modules[module] = (os.path.dirname(qmldir), names)
    return modules


def visible_module_names(path, raw_text, modules):
    """What the qmldir files give a file: the modules it imports without a
    qualifier, and its own folder's."""
    names = set()
    imported = set(re.findall(r"^\s*\.?import\s+([\w.]+)\s+[\d.]+\s*$", raw_text, re.M))
    for module, (folder, given) in modules.items():
        if module in imported or folder == os.path.dirname(path):
            names |= given
    return names


def script_imports(text):
    """Alias -> imported .js file name, for `import "x.js" as A` and `.import "x.js" as A`;
    and the set of module aliases (`import Module 2.0 as A`)."""
    scripts = dict(re.findall(r'^\s*\.?import\s+"([^"]+\.js)"\s+as\s+(\w+)', text, re.M))
    scripts = {alias: path for path, alias in scripts.items()}
    modules = set(re.findall(r'^\s*\.?import\s+(?:[\w.]+\s+[\d.]+|"[^"]*")\s+as\s+(\w+)', text, re.M))
    return scripts, modules - set(scripts)


def top_level_names(stripped_js):
    names = set(re.findall(r"^function\s+(\w+)", stripped_js, re.M))
    for decl in re.findall(r"^(?:var|let|const)\s+([^;]*)", stripped_js, re.M):
        names.update(re.findall(r"(?:^|,)\s*(\w+)\s*(?:=|,|$)", decl))
    names.update(re.findall(r"^\.import\s+\S+(?:\s+[\d.]+)?\s+as\s+(\w+)", stripped_js, re.M))
    return names


def check(root, qml_dir):
    base, files = qml_files(root)
    if not files:
        return ["no QML under " + os.path.join(root, QML_ROOT)]
    raw = {path: read(path) for path in files}
    # Import lines name modules, not objects.
    stripped = {path: re.sub(r"(?m)^\s*\.?(?:import|pragma)\b.*$", lambda m: " " * len(m.group(0)),
                             strip_js(raw[path])) for path in files}
    qml_members, qml_types = qml_definitions(base, files, raw, stripped)
    qt_members, qt_types = qt_names(qml_dir)
    cxx_members, cxx_globals = cxx_names(root)
    known = qml_members | qt_members | cxx_members | JS_BUILTINS
    qualifiers = qml_types | qt_types | cxx_globals | JS_GLOBALS
    modules = qmldir_modules(base)
    every_module_name = set().union(*(names for _, names in modules.values()))

    errors = []

    def fail(path, offset, message):
        errors.append("%s:%d: %s" % (os.path.relpath(path, root), line_of(stripped[path], offset), message))

    for path in files:
        text = stripped[path]
        scripts, aliases = script_imports(raw[path])
        # A script that is no library sees the imports of the file that includes it.
        shared = path.endswith(".js") and not re.search(r"^\.pragma\s+library", raw[path], re.M)
        given = every_module_name if shared else visible_module_names(path, raw[path], modules)
        ids = set(re.findall(r"\bid\s*:\s*(\w+)", text))
        params = set()
        for plist in re.findall(r"\bfunction\s*\w*\s*\(([^)]*)\)", text):
            params.update(re.findall(r"\w+", plist))
        local = set(re.findall(r"\b(?:var|let|const|function)\s+(\w+)", text))

        # Alias.name through a script import: name must be in that script.
        for m in re.finditer(r"(?<![\w.])([A-Z]\w*)\.(\w+)", text):
            alias, name = m.group(1), m.group(2)
            if alias in scripts:
                target = os.path.normpath(os.path.join(os.path.dirname(path), scripts[alias]))
                if target not in stripped:
                    fail(path, m.start(), "%s imports %s, which does not exist" % (alias, scripts[alias]))
                elif name not in top_level_names(stripped[target]):
                    fail(path, m.start(1), "%s.%s: %s has no %s" % (alias, name, scripts[alias], name))
            elif not (alias in aliases or alias in given or alias in qualifiers or alias in ids
                      or alias in params or alias in local):
                fail(path, m.start(1), "%s.%s: nothing named %s is imported or known here" % (alias, name, alias))

        # Member and bare calls.
        for m in re.finditer(r"(\.\s*)?\b([A-Za-z_$]\w*)\s*\(", text):
            name = m.group(2)
            if name in KEYWORDS:
                continue
            before = text[max(0, m.start() - 12):m.start()]
            if not m.group(1) and re.search(r"\b(?:function|new)\s*$", before):
                continue
            if m.group(1):
                owner = re.search(r"(?<![\w.])([A-Z]\w*)\s*$", text[:m.start()])
                if owner and owner.group(1) in scripts:
                    continue  # checked above against the script itself
            if name in known or name in params or name in local:
                continue
            fail(path, m.start(2), "calls %s, which nothing defines" % name)

        # Connections to signals.
        for m in re.finditer(r"\.(\w+)\s*\.\s*(?:connect|disconnect)\s*\(", text):
            if m.group(1) not in known:
                fail(path, m.start(1), "connects to %s, which nothing defines" % m.group(1))
        if path.endswith(".qml"):
            for m in re.finditer(r"(?<![\w.])on([A-Z]\w*)\s*:", text):
                name = m.group(1)[0].lower() + m.group(1)[1:]
                if name not in known and m.group(1) not in known:
                    fail(path, m.start(), "handles %s, which nothing defines" % name)

        # Guards that would hide a missing target; comments and strings do not count.
        for m in FUNCTION_GUARD.finditer(raw[path]):
            if text[m.start()] == " ":
                continue
            line_start = raw[path].rfind("\n", 0, m.start()) + 1
            line_end = raw[path].find("\n", m.end())
            line = raw[path][line_start:line_end if line_end >= 0 else len(raw[path])]
            if not DUCK_TYPED.search(line):
                fail(path, m.start(), "tests for a function with typeof: call it, or check for null or for the "
                                      "kind (mark genuine duck typing with // duck-typed: <why>)")
    return errors


def main():
    args = sys.argv[1:]
    qml_dir = None
    if len(args) >= 2 and args[0] == "--qt-qml-dir":
        qml_dir, args = args[1], args[2:]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    qml_dir = qml_dir or qt_qml_dir()
    # Without Qt's own names every QML file would seem to call nothing known.
    missing = missing_qt_types(qml_dir)
    if missing:
        print("Qt's QML type descriptions are not in %s: install %s (scripts/setup.sh does)"
              % (qml_dir, " ".join(missing)))
        return 1
    errors = check(root, qml_dir)
    for error in errors:
        print(error)
    if errors:
        print("%d call(s) without a target or behind a typeof guard" % len(errors))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
