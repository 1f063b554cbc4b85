"""The small canvas project the window journeys run on (the earlier main-job sample):
colour variations of one layout, exported as images.

Without arguments it builds a small sample canvas project in a new temporary
folder (a sheet with a raster image and a vector image, three variations,
each with its own swatch for the vector artwork), saves it, opens it again
from disk and exports every variation as PNG.

    sample_main_job.py                         build, save, reopen and export the sample
    sample_main_job.py path/to/Project.hulm    export the variations of that project
    sample_main_job.py path/to/project-folder  the same, for the folder that holds "Project.hulm"
    sample_main_job.py PROJECT folder          ... into that folder (default: a new temporary one)

The sample's images go to "Export" in the sample's folder. A path that names
no project, or cannot be read, ends the run with one line on stderr and exit
code 1.
"""
import os
import struct
import sys
import tempfile
import zlib

import hueloom
import hueloom.brookhold as brookhold
import hueloom.canvas as canvas

# Variation name and swatch colour (linear RGB, 0 to 1) of the vector artwork.
SAMPLE_SWATCHES = [
    ("Coral", (0.9, 0.2, 0.1)),
    ("Meadow", (0.1, 0.6, 0.15)),
    ("Ocean", (0.05, 0.2, 0.8)),
]
SHEET_SIZE = (200.0, 100.0)
ARTWORK_PART = "badge"
PROJECT_FILE = "Project.hulm"


class UserError(Exception):
    """A mistake in what the user asked for: reported in one line, without a traceback."""


def write_png(path, width, height, pixel):
    """A small RGB PNG; pixel(x, y) gives the colour of each point."""
    rows = []
    for y in range(height):
        row = bytearray(b"\x00")
        for x in range(width):
            row += bytes(pixel(x, y))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as stream:
        stream.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows)))
                     + chunk(b"IEND", b""))


def write_sources(folder):
    """The pictures the sample's items show, made here: no outside files."""
    os.makedirs(os.path.join(folder, "Assets", "Photo"), exist_ok=True)
    os.makedirs(os.path.join(folder, "Assets", "Artwork"), exist_ok=True)
    write_png(os.path.join(folder, "Assets", "Photo", "photo.png"), 64, 64,
              lambda x, y: (40 + 3 * x, 90 + 2 * y, 60))
    with open(os.path.join(folder, "Assets", "Artwork", "badge.svg"), "w") as stream:
        stream.write('<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">'
                     '<rect id="%s" x="0" y="0" width="100" height="100" fill="#808080"/></svg>' % ARTWORK_PART)


def add_image(document, sheet, identifier, name, source, position):
    item = canvas.ImageItem(document)
    # The document file names items by identifier: each gets its own.
    item.identifier = identifier
    item.name = name
    item.brookhold = brookhold.ResourceHandle(source)
    item.call("addToParent", sheet)
    state = sheet.workingVariation.call("getStateFor", item)
    state.size = (SHEET_SIZE[1], SHEET_SIZE[1])
    state.localTransform.position = position
    return item


def build_sample(folder):
    """Creates, fills and saves the sample project in folder."""
    write_sources(folder)
    project = canvas.Project()
    directory = project.call("initializeProject", "Sample", folder)
    document = project.call("createDocument", "Sample")
    sheet = canvas.SheetItem(document)
    sheet.identifier = 1
    sheet.name = "Card"
    sheet.call("addToParent", document)
    sheet.size = SHEET_SIZE
    add_image(document, sheet, 2, "Photo", directory.stringIdentifier + "/Assets/Photo", (0.0, 0.0))
    artwork = add_image(document, sheet, 3, "Artwork", directory.stringIdentifier + "/Assets/Artwork",
                        (SHEET_SIZE[1], 0.0))
    for name, colour in SAMPLE_SWATCHES:
        variation = canvas.Variation(sheet)
        variation.name = name
        sheet.call("addVariation", variation)
        for item in [sheet] + sheet.children:
            if not variation.call("containsObject", item):
                variation.call("addObject", item)
        swatch = hueloom.Swatch()
        swatch.name = name
        swatch.color = hueloom.Color(*colour)
        variation.call("getStateFor", artwork).call("setColorForPartId", ARTWORK_PART, swatch)
    for resource in (document.owningResource, project.owningResource):
        error = resource.call("save", False, 0)
        if error:
            raise RuntimeError("Saving failed: " + error)


def project_file_for(path):
    """The "Project.hulm" that path names (the file itself or the folder that holds it)."""
    if not os.path.lexists(path):
        raise UserError("No such file: " + path)
    real = os.path.realpath(path)
    if not os.path.exists(real):
        raise UserError("No such file: %s (a link to %s)" % (path, real))
    if os.path.isdir(real):
        try:
            entries = os.listdir(real)
        except PermissionError:
            raise UserError("Permission denied: cannot read the folder " + real) from None
        if PROJECT_FILE not in entries:
            raise UserError("%s is not a canvas project: it holds no %s" % (real, PROJECT_FILE))
        real = os.path.join(real, PROJECT_FILE)
    if not os.path.isfile(real):
        raise UserError("%s is not a canvas project: not a regular file" % real)
    try:
        with open(real, "rb"):
            pass
    except PermissionError:
        raise UserError("Permission denied: cannot read " + real) from None
    return real


def open_project(path):
    """Opens a canvas project from its "Project.hulm" or its folder; returns the project file, the project
    and its folder's handle."""
    project_file = project_file_for(path)
    opened = canvas.Project.openProject(project_file)
    if opened["project"] is None:
        reason = (opened["errorMessage"] or "").strip()
        if not reason or reason.startswith("File not found:") or os.path.basename(project_file) != PROJECT_FILE:
            raise UserError("%s is not a canvas project" % project_file)
        raise UserError("Cannot open %s: %s" % (project_file, " ".join(reason.split())))
    return project_file, opened["project"], opened["projectDirectoryHandle"]


def export_variations(project_file, directory, output):
    """Exports every variation of every sheet of every document; returns the image paths."""
    exporter = canvas.Exporter()
    documents = os.path.join(os.path.dirname(project_file), "Documents")
    names = sorted(n for n in os.listdir(documents) if n.endswith(".hdm")) if os.path.isdir(documents) else []
    images = []
    for name in names:
        document = brookhold.ResourceHandle(directory.stringIdentifier + "/Documents/" + name).finalAsset
        if document is None:
            print("Skipped %s: it does not load as a canvas document" % name)
            continue
        for sheet in document.sheets:
            variations = sheet.variations or [sheet.workingVariation]
            before = set(os.listdir(output))
            error = exporter.call("exportVariationsFlat", variations, float(document.dpi), output,
                                  "{Document}_{Sheet}_{Variation}", "png", 90)
            if error:
                raise UserError("Export of %s failed: %s" % (sheet.name, " ".join(error.split())))
            images += sorted(os.path.join(output, n) for n in set(os.listdir(output)) - before)
    return images


def run(arguments):
    if arguments:
        project_file, project, directory = open_project(arguments[0])
        output = arguments[1] if len(arguments) > 1 else None
    else:
        folder = tempfile.mkdtemp(prefix="hueloom-sample-")
        build_sample(folder)
        print("Sample project saved in " + folder)
        project_file, project, directory = open_project(os.path.join(folder, PROJECT_FILE))
        output = os.path.join(folder, "Export")
    # The folder is made once the project opened, and goes again when nothing came into it.
    made = output is None or not os.path.exists(output)
    if output is None:
        output = tempfile.mkdtemp(prefix="hueloom-export-")
    try:
        os.makedirs(output, exist_ok=True)
    except OSError as error:
        raise UserError("Cannot make the export folder %s: %s" % (output, error.strerror)) from None
    images = []
    try:
        images = export_variations(project_file, directory, output)
    finally:
        if made and not images and os.path.isdir(output) and not os.listdir(output):
            os.rmdir(output)
    if not images:
        raise UserError("%s has no sheets to export" % project_file)
    print("Exported %d image(s) to %s:" % (len(images), output))
    for image in images:
        print("    " + image)
    return 0


def main(arguments):
    try:
        return run(arguments)
    except UserError as error:
        sys.stdout.flush()
        print("Error: %s" % error, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
