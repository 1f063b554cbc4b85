#!/usr/bin/env python3
"""Fails when an include in libHueloom breaks the layer map of ARCHITECTURE.md.

A file may include files of its own layer and of the layers below it. The
few arrows the design makes the other way are listed in EXCEPTIONS, each for
one including file. Usage: scripts/check-layers.py [repository root]
"""

import fnmatch
import os
import re
import sys

SOURCE_ROOT = "apps/solum/src"

# Lowest first. A layer's entries are folders under the source root, or
# single files where a folder's files sit in different layers.
LAYERS = [
    ("base", [
        "base",
        # The counted-object core of model/base depends on nothing else.
        "model/base/ILockable.h",
        "model/base/INamed.h",
        "model/base/ManagedObject.h",
        "model/base/ObjectMutex.h",
        "model/base/ObjectPointer.h",
        "model/base/RefCountedObject.h",
        "model/base/RefCountedObject.cpp",
        "model/base/Singleton.h",
    ]),
    ("GL and images", ["renderer/opengl", "renderer/imageutils"]),
    ("objects and resources", ["model/base", "model/brookhold"]),
    ("3D project model", ["model/slx"]),
    ("canvas model", ["model/canvas"]),
    ("variations", ["model/vars"]),
    ("input and output", ["io"]),
    ("3D project renderer", ["renderer/slx"]),
    ("canvas renderer", ["renderer/canvas"]),
    # Names every model type to Qt, so it sits above all of them.
    ("meta types", ["model/MetaTypes.h", "model/MetaTypes.cpp"]),
    ("scripting", ["python"]),
    # The program above the library: start-up, application shell, QML bridge.
    ("application", ["main", "ui"]),
]

# (including file, included files as a glob, why)
EXCEPTIONS = [
    ("base/AsyncJobManager.cpp", "renderer/opengl/ContextProvider.h",
     "jobs run with a GL context from the context provider"),
    ("base/Settings.h", "model/brookhold/ResourceHandle.h", "settings hold resource handles"),
    ("base/Settings.cpp", "model/brookhold/StringIdentifiers.h", "settings hold resource handles"),
    ("renderer/opengl/Texture.cpp", "model/base/MemoryManager.h",
     "GL textures hand their RAM copies to the memory manager"),
    ("model/base/PaletteHelpers.cpp", "io/parsers/ASEFileParser.h", "palette helpers import ASE files"),
    ("model/brookhold/BuiltInResourceTypes.cpp", "io/brookhold/*Loader.h",
     "the built-in resource types register their loaders"),
    ("model/slx/Project.cpp", "io/slx/*", "a 3D project opens, copies and auto-saves its own container file"),
    ("model/slx/Project.cpp", "renderer/slx/*",
     "a 3D project loads its passes through the project texture manager and renders its object identifiers"),
    ("io/brookhold/SlxLoader.cpp", "renderer/slx/ProjectRenderer.h",
     "the 3D project loader renders the thumbnail it stores on save and the thumbnails of looks"),
    ("model/slx/ProjectImport.cpp", "io/slx/*",
     "a 3D project exports its looks into look containers and imports them through the project reader"),
    ("model/slx/TextureReferenceManager.cpp", "io/slx/ProjectFile.h",
     "referenced textures are compared with their copies in the project file"),
    ("model/canvas/items/obcontactsheetitem.cpp", "renderer/canvas/*",
     "the contact sheet renders its cells through the render manager"),
    ("model/canvas/obdocument.cpp", "model/vars/VariationFilterAsset.h",
     "a document resolves its selected rule set"),
    ("model/canvas/items/obslxitem.h", "renderer/slx/ProjectRenderer.h",
     "a 3D item shows one of the project renderer's outputs, and its state renders through it"),
    ("model/brookhold/PythonRepository.cpp", "python/base/*",
     "a Python repository runs its plug-in module in a sub-interpreter"),
    ("model/canvas/items/obpaletteitem.cpp", "renderer/canvas/obtextengine.h",
     "palette items draw their labels through the text engine"),
    ("model/canvas/items/obtableitem.cpp", "renderer/canvas/obtextengine.h",
     "table items draw their cells through the text engine"),
    ("model/canvas/items/obtextitem.cpp", "renderer/canvas/obtextengine.h",
     "text items lay out and draw their text through the text engine"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """The layer index of a path under the source root, or None."""
    best = None
    for index, (_, entries) in enumerate(LAYERS):
        for entry in entries:
            if path == entry or path.startswith(entry + "/"):
                # The longest entry wins: a single file beats its folder.
                if best is None or len(entry) > best[1]:
                    best = (index, len(entry))
    return None if best is None else best[0]


def excepted(source, target):
    return any(source == s and fnmatch.fnmatch(target, t) for s, t, _ in EXCEPTIONS)


def check(repository):
    root = os.path.join(repository, SOURCE_ROOT)
    problems = []
    unmapped = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(folder, name)
            source = os.path.relpath(full, root)
            source_layer = layer_of(source)
            if source_layer is None:
                unmapped.append(source)
                continue
            with open(full, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    included = match.group(1)
                    if not os.path.exists(os.path.join(root, included)):
                        continue  # another library's header, or a local one
                    target_layer = layer_of(included)
                    if target_layer is None or target_layer <= source_layer:
                        continue
                    if excepted(source, included):
                        continue
                    problems.append("%s/%s:%d includes %s: %s may not include %s" % (
                        SOURCE_ROOT, source, number, included, LAYERS[source_layer][0],
                        LAYERS[target_layer][0]))
    for source in unmapped:
        problems.append("%s/%s: its folder is in no layer (add it to the map)" % (SOURCE_ROOT, source))
    return problems


def main():
    repository = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = check(os.path.abspath(repository))
    for problem in problems:
        print(problem)
    if problems:
        print("%d include(s) break the layer map; see ARCHITECTURE.md" % len(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
