"""Sets every 8-bit sRGB value of each channel on the parts of an artwork, once per way a user colours a part.

    colour_round_trip.py build FOLDER     makes and saves the project, one variation per way
    colour_round_trip.py read FOLDER OUT  opens it again, prints each part's colour and exports each variation to OUT

Printed by "read", one line a part: "colour VARIATION PART R G B", the linear components as stored.
"""
import os
import sys

import hueloom
import hueloom.brookhold as brookhold
import hueloom.canvas as canvas

# 512 colours: the greys, then colours whose channels each run through all 256 values in another order.
COLOURS = [(v, v, v) for v in range(256)] + [(v, (7 * v + 11) % 256, 255 - v) for v in range(256)]
COLUMNS = 32
CELL = 16
SIZE = (COLUMNS * CELL, len(COLOURS) // COLUMNS * CELL)
ROUTES = ["PaletteSwatch", "SwatchReference", "ScriptSwatch", "ColourBar", "MasterPalette"]


def hex_of(colour):
    return "#%02X%02X%02X" % colour


def linear(value):
    c = value / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def write_palette(path, colours):
    entries = ",\n".join('    {"stringIdentifier": "c%03d", "hexValue": "%s"}' % (i, hex_of(colour))
                         for i, colour in enumerate(colours))
    with open(path, "w") as stream:
        stream.write('{\n  "sRGB": true,\n  "swatches": [\n%s\n  ]\n}\n' % entries)


def write_sources(folder):
    for sub in ("Artwork", "Palettes"):
        os.makedirs(os.path.join(folder, "Assets", sub), exist_ok=True)
    rects = "\n".join('  <rect id="p%03d" x="%d" y="%d" width="%d" height="%d" fill="#808080"/>'
                      % (i, i % COLUMNS * CELL, i // COLUMNS * CELL, CELL, CELL) for i in range(len(COLOURS)))
    with open(os.path.join(folder, "Assets", "Artwork", "grid.svg"), "w") as stream:
        stream.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
                     % (SIZE + SIZE + (rects,)))
    write_palette(os.path.join(folder, "Assets", "Palettes", "Range.jpl"), COLOURS)
    write_palette(os.path.join(folder, "Assets", "Palettes", "Master.jpl"), COLOURS)
    for route in ("ColourBar", "MasterPalette"):
        with open(os.path.join(folder, "Assets", "Palettes", route + ".jpl"), "w") as stream:
            stream.write('{\n  "sRGB": true,\n  "swatches": []\n}\n')


def palette_swatch_by_colour(palette, colour):
    """What the window does with a colour it is given: the sheet palette's swatch of that colour, else a new
    swatch added to that palette; the part then takes the palette's position."""
    if palette.finalAsset.call("findSwatchByColor", colour).stringIdentifier:
        raise RuntimeError("every colour of the range is a new one")
    position = len(palette.resource.children)
    made = hueloom.Swatch()
    made.color = colour
    brookhold.Resource.createResource(palette.resource, "swatch", made, "New Swatch", True, True)
    indexed = hueloom.Swatch()
    indexed.index = position
    return indexed


def swatch_for(route, assets, index):
    colour = COLOURS[index]
    if route == "PaletteSwatch":
        return brookhold.ResourceHandle(assets + "Palettes/Range.jpl/c%03d" % index).finalAsset
    if route == "SwatchReference":
        reference = hueloom.SwatchReference()
        reference.brookhold = brookhold.ResourceHandle(assets + "Palettes/Range.jpl")
        reference.variantIndex = index
        return reference
    if route == "ScriptSwatch":
        swatch = hueloom.Swatch()
        swatch.color = hueloom.Color(*[linear(c) for c in colour])
        return swatch
    palette = brookhold.ResourceHandle(assets + "Palettes/%s.jpl" % route)
    if route == "ColourBar":
        # The colour bar hands over the colour typed or picked, made linear.
        picked = hueloom.Color(*[linear(c) for c in colour])
    else:
        picked = brookhold.ResourceHandle(assets + "Palettes/Master.jpl/c%03d" % index).finalAsset.color
    return palette_swatch_by_colour(palette, picked)


def build(folder):
    write_sources(folder)
    project = canvas.Project()
    directory = project.call("initializeProject", "Range", folder)
    assets = directory.stringIdentifier + "/Assets/"
    document = project.call("createDocument", "Range")
    sheet = canvas.SheetItem(document)
    sheet.identifier = 1
    sheet.name = "Grid"
    sheet.call("addToParent", document)
    sheet.size = (float(SIZE[0]), float(SIZE[1]))
    artwork = canvas.ImageItem(document)
    artwork.identifier = 2
    artwork.name = "Artwork"
    artwork.call("addToParent", sheet)
    artwork.brookhold = brookhold.ResourceHandle(assets + "Artwork")
    for route in ROUTES:
        variation = canvas.Variation(sheet)
        variation.name = route
        sheet.call("addVariation", variation)
        for item in [sheet, artwork]:
            if not variation.call("containsObject", item):
                variation.call("addObject", item)
        own = route if route in ("ColourBar", "MasterPalette") else "Range"
        variation.selectedPalette = brookhold.ResourceHandle(assets + "Palettes/%s.jpl" % own)
        state = variation.call("getStateFor", artwork)
        state.size = (float(SIZE[0]), float(SIZE[1]))
        state.localTransform.position = (0.0, 0.0)
        for index in range(len(COLOURS)):
            if not state.call("setColorForPartId", "p%03d" % index, swatch_for(route, assets, index)):
                raise RuntimeError("%s: part p%03d took no swatch" % (route, index))
    for route in ("ColourBar", "MasterPalette"):
        error = brookhold.ResourceHandle(assets + "Palettes/%s.jpl" % route).resource.call("save", False, 0)
        if error:
            raise RuntimeError("Saving the palette failed: " + error)
    for resource in (document.owningResource, project.owningResource):
        error = resource.call("save", False, 0)
        if error:
            raise RuntimeError("Saving failed: " + error)


def read(folder, output):
    opened = canvas.Project.openProject(os.path.join(folder, "Project.hulm"))
    if opened["project"] is None:
        raise RuntimeError(opened["errorMessage"])
    directory = opened["projectDirectoryHandle"]
    document = brookhold.ResourceHandle(directory.stringIdentifier + "/Documents/Range.hdm").finalAsset
    sheet = document.sheets[0]
    artwork = [child for child in sheet.children if child.name == "Artwork"][0]
    for variation in sheet.variations:
        state = variation.call("getStateFor", artwork)
        for index in range(len(COLOURS)):
            swatch = state.call("colorForPartId", "p%03d" % index)
            colour = variation.call("getEffectiveSwatch", swatch).color if swatch is not None else None
            if colour is None:
                print("colour %s p%03d none" % (variation.name, index))
            else:
                print("colour %s p%03d %r %r %r" % (variation.name, index, colour.r, colour.g, colour.b))
    error = canvas.Exporter().call("exportVariationsFlat", sheet.variations, 72.0, output, "{Variation}", "png", 90)
    if error:
        raise RuntimeError("Export failed: " + error)


if __name__ == "__main__":
    if sys.argv[1] == "build":
        build(sys.argv[2])
    else:
        read(sys.argv[2], sys.argv[3])
