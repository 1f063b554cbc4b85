"""The main job from a script: colour variations of one product sheet, exported as images.

Without arguments it builds a sample canvas project in a new temporary folder:
one A5 sheet (landscape, 150 dpi) presenting a flask in three colour variations.
The sheet holds an SVG artwork with named colour parts, a text naming the
variation, a palette of the variation's swatches, a table listing them and a
3D view of the flask of the 3D sample. Every variation has a palette of its
own; the artwork's parts and the flask's parts take their colours from it. The
project is saved, opened again from disk and every variation exported as PNG.

    sample_main_job.py                         build, save, reopen and export the sample
    sample_main_job.py path/to/Project.hulm    export the variations of that project
    sample_main_job.py path/to/project-folder  the same, for the folder that holds "Project.hulm"
    sample_main_job.py PROJECT folder          ... into that folder (default: a new temporary one)

The sample's images go to "Export" in the sample's folder. A path that names
no project, or cannot be read, ends the run with one line on stderr and exit
code 1.
"""
import os
import shutil
import sys
import tempfile

import hueloom
import hueloom.brookhold as brookhold
import hueloom.canvas as canvas

HERE = os.path.dirname(os.path.abspath(__file__))
PRODUCT_SAMPLE = os.path.join(HERE, "samples", "sample_looks.slx")

# Each variation's palette: swatch name and sRGB colour.
SWATCH_NAMES = ["Body", "Cap", "Ground", "Accent"]
SAMPLE_PALETTES = [
    ("Coral", ["#d9503a", "#f2cc8c", "#fbede4", "#7a2e22"]),
    ("Meadow", ["#3c9a47", "#edede2", "#eaf4e4", "#1f5128"]),
    ("Ocean", ["#2255cc", "#c4cad2", "#e4ecf8", "#14285c"]),
]
# A5 landscape at 150 dpi, in pixels.
DPI = 150
SHEET_SIZE = (1240.0, 874.0)
# The artwork's colour parts (SVG element ids) and the swatch each takes.
ARTWORK_PARTS = [("ground", "Ground"), ("flask", "Body"), ("cap", "Cap"), ("stripe", "Accent"), ("ring", "Accent")]
# The flask's parts in the 3D project (by identifier) and their swatches.
PRODUCT_PARTS = [("1", "Body"), ("2", "Cap")]
PROJECT_FILE = "Project.hulm"

# Where the items sit on the sheet: position and size in pixels.
LAYOUT = {
    "Title": ((48.0, 36.0), (1144.0, 84.0)),
    "Artwork": ((48.0, 150.0), (520.0, 520.0)),
    "Product": ((616.0, 150.0), (576.0, 324.0)),
    "Palette": ((616.0, 500.0), (576.0, 110.0)),
    "Swatches": ((616.0, 636.0), (576.0, 200.0)),
}


class UserError(Exception):
    """A mistake in what the user asked for: reported in one line, without a traceback."""


ARTWORK = """<svg xmlns="http://www.w3.org/2000/svg" width="500" height="500" viewBox="0 0 500 500">
  <rect id="ground" x="0" y="0" width="500" height="500" fill="#eeeeee"/>
  <circle id="ring" cx="250" cy="270" r="200" fill="none" stroke="#444444" stroke-width="14"/>
  <path id="flask" fill="#888888" d="M215 120 L285 120 L285 175 C355 205 390 250 390 320 C390 400 330 440 250 440
        C170 440 110 400 110 320 C110 250 145 205 215 175 Z"/>
  <rect id="stripe" x="112" y="300" width="276" height="36" fill="#333333"/>
  <rect id="cap" x="200" y="70" width="100" height="56" rx="14" fill="#bbbbbb"/>
</svg>
"""


def write_sources(folder):
    """The files the sample's items show, made here (the flask's 3D project is the 3D sample's)."""
    for sub in ("Artwork", "Palettes", "Tables", "Titles", "Product"):
        os.makedirs(os.path.join(folder, "Assets", sub), exist_ok=True)
    with open(os.path.join(folder, "Assets", "Artwork", "flask.svg"), "w") as stream:
        stream.write(ARTWORK)
    for name, colours in SAMPLE_PALETTES:
        swatches = ",\n".join('    {"stringIdentifier": "%s", "hexValue": "%s"}' % (swatch, colour.upper())
                              for swatch, colour in zip(SWATCH_NAMES, colours))
        with open(os.path.join(folder, "Assets", "Palettes", name + ".jpl"), "w") as stream:
            stream.write('{\n  "sRGB": true,\n  "swatches": [\n%s\n  ]\n}\n' % swatches)
        with open(os.path.join(folder, "Assets", "Tables", name + ".csv"), "w") as stream:
            # The comment row names the columns.
            stream.write("#Swatch,Colour,Used for\n")
            uses = {"Body": "flask body", "Cap": "cap", "Ground": "artwork ground", "Accent": "stripe and ring"}
            for swatch, colour in zip(SWATCH_NAMES, colours):
                stream.write("%s,%s,%s\n" % (swatch, colour.upper(), uses[swatch]))
        with open(os.path.join(folder, "Assets", "Titles", name + ".txt"), "w") as stream:
            stream.write("Flask in %s" % name)
    shutil.copyfile(PRODUCT_SAMPLE, os.path.join(folder, "Assets", "Product", "flask.slx"))


def place(sheet, item, name, identifier):
    # The document file names items by identifier: each gets its own.
    item.identifier = identifier
    item.name = name
    item.call("addToParent", sheet)
    return item


def dress_variation(variation, name, assets, items):
    """Gives every item of the variation its place and the colours, title and table of the named palette."""
    title, artwork, product, palette, table = items
    palette_id = assets + "Palettes/" + name + ".jpl"
    variation.selectedPalette = brookhold.ResourceHandle(palette_id)
    # The palette's own swatches: the document keeps each part's link to its palette swatch, and so its colour
    # to the last bit.
    swatches = {}
    for swatch in SWATCH_NAMES:
        swatches[swatch] = brookhold.ResourceHandle(palette_id + "/" + swatch).finalAsset
        if swatches[swatch] is None:
            raise RuntimeError("The palette %s has no swatch %s" % (name, swatch))
    for item in items:
        state = variation.call("getStateFor", item)
        (x, y), size = LAYOUT[item.name]
        state.size = size
        state.localTransform.position = (x, y)
    # The title, the palette shown and the table of the swatches are the variation's own files.
    variation.call("getStateFor", title).source.variant = brookhold.ResourceHandle(assets + "Titles/" + name + ".txt")
    variation.call("getStateFor", palette).source.variant = brookhold.ResourceHandle(palette_id)
    variation.call("getStateFor", table).source.variant = brookhold.ResourceHandle(assets + "Tables/" + name + ".csv")
    artwork_state = variation.call("getStateFor", artwork)
    for part, swatch in ARTWORK_PARTS:
        artwork_state.call("setColorForPartId", part, swatches[swatch])
    product_state = variation.call("getStateFor", product)
    for part, swatch in PRODUCT_PARTS:
        product_state.call("setColorForPartId", part, swatches[swatch])


def build_sample(folder):
    """Creates, fills and saves the sample project in folder."""
    write_sources(folder)
    project = canvas.Project()
    directory = project.call("initializeProject", "Sample", folder)
    assets = directory.stringIdentifier + "/Assets/"
    document = project.call("createDocument", "Sample")
    document.dpi = DPI
    sheet = canvas.SheetItem(document)
    sheet.identifier = 1
    sheet.name = "Card"
    sheet.call("addToParent", document)
    sheet.size = SHEET_SIZE

    title = place(sheet, canvas.TextItem(document), "Title", 2)
    title.brookhold = brookhold.ResourceHandle(assets + "Titles")
    title.fontPixelSize = 60.0
    artwork = place(sheet, canvas.ImageItem(document), "Artwork", 3)
    artwork.brookhold = brookhold.ResourceHandle(assets + "Artwork")
    product = place(sheet, canvas.SlxItem(document), "Product", 4)
    product.brookhold = brookhold.ResourceHandle(assets + "Product")
    palette = place(sheet, canvas.PaletteItem(document), "Palette", 5)
    palette.brookhold = brookhold.ResourceHandle(assets + "Palettes")
    palette.fontPixelSize = 20.0
    palette.swatchNamePlacement = 3  # below each swatch
    table = place(sheet, canvas.TableItem(document), "Swatches", 6)
    table.brookhold = brookhold.ResourceHandle(assets + "Tables")
    table.fontPixelSize = 24.0
    items = [title, artwork, product, palette, table]

    for name, _ in SAMPLE_PALETTES:
        variation = canvas.Variation(sheet)
        variation.name = name
        sheet.call("addVariation", variation)
        for item in [sheet] + sheet.children:
            if not variation.call("containsObject", item):
                variation.call("addObject", item)
        dress_variation(variation, name, assets, items)
    # The working variation, which the program shows before a stored one is
    # chosen, is dressed as the first.
    dress_variation(sheet.workingVariation, SAMPLE_PALETTES[0][0], assets, items)
    # Saved with the first variation chosen, so that it opens on the one it shows.
    sheet.selectedVariationIndex = 0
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
    if opened["errorMessage"]:
        # Opened, with something the user should know about the files.
        sys.stdout.flush()
        print("Warning: " + " ".join(opened["errorMessage"].split()), file=sys.stderr)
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


def run(arguments, build=build_sample):
    if arguments:
        project_file, project, directory = open_project(arguments[0])
        output = arguments[1] if len(arguments) > 1 else None
    else:
        folder = tempfile.mkdtemp(prefix="hueloom-sample-")
        build(folder)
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


def main(arguments, build=build_sample):
    """Runs the command line; build makes the sample project in a folder."""
    try:
        return run(arguments, build)
    except UserError as error:
        sys.stdout.flush()
        print("Error: %s" % error, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
