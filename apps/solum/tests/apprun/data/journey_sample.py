"""The small canvas project the window journeys run on (the earlier main-job sample):
colour variations of one layout, exported as images.

Without arguments it builds a small sample canvas project in a new temporary
folder (a sheet with a raster image and a vector image, three variations,
each with its own swatch for the vector artwork), saves it, opens it again
from disk and exports every variation as PNG.

    journey_sample.py                         build, save, reopen and export the sample
    journey_sample.py path/to/Project.hulm    export the variations of that project
    journey_sample.py path/to/project-folder  the same, for the folder that holds "Project.hulm"
    journey_sample.py PROJECT folder          ... into that folder (default: a new temporary one)

The sample's images go to "Export" in the sample's folder. A path that names
no project, or cannot be read, ends the run with one line on stderr and exit
code 1.
"""
import os
import struct
import sys
import zlib

import hueloom
import hueloom.brookhold as brookhold
import hueloom.canvas as canvas

# Opening a project, exporting its variations and the command line are the
# main-job sample's own.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts"))
import sample_main_job  # noqa: E402

# Variation name and swatch colour (linear RGB, 0 to 1) of the vector artwork.
SAMPLE_SWATCHES = [
    ("Coral", (0.9, 0.2, 0.1)),
    ("Meadow", (0.1, 0.6, 0.15)),
    ("Ocean", (0.05, 0.2, 0.8)),
]
SHEET_SIZE = (200.0, 100.0)
ARTWORK_PART = "badge"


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


def new_card(folder, size):
    """A new project "Sample" in folder with the item pictures written, its
    document "Sample" and in it one sheet "Card" of that size: the project,
    its directory, the document and the sheet."""
    write_sources(folder)
    project = canvas.Project()
    directory = project.call("initializeProject", "Sample", folder)
    document = project.call("createDocument", "Sample")
    sheet = canvas.SheetItem(document)
    sheet.identifier = 1
    sheet.name = "Card"
    sheet.call("addToParent", document)
    sheet.size = size
    return project, directory, document, sheet


def save_card(project, document):
    """Saves the document, then the project."""
    for resource in (document.owningResource, project.owningResource):
        error = resource.call("save", False, 0)
        if error:
            raise RuntimeError("Saving failed: " + error)


def build_sample(folder):
    """Creates, fills and saves the sample project in folder."""
    project, directory, document, sheet = new_card(folder, SHEET_SIZE)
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
    save_card(project, document)


if __name__ == "__main__":
    sys.exit(sample_main_job.main(sys.argv[1:], build_sample))
