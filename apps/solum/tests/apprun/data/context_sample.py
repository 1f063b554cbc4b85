"""The canvas project the context menu journeys run on, where the journeys'
other samples lack the state those menus act on: on a 300 x 200 sheet a
tinted photo, a group of two photos with a swatch of its own, a palette of
two colours (an item with the plain item menu) with two swatches, and a
contact sheet with a background colour; the sheet itself has a tint.

Without arguments it builds the project in a new temporary folder, saves it,
opens it again from disk and exports its sheet, as the journeys' other samples
do (same command line).
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import journey_sample  # noqa: E402
import sample_main_job  # noqa: E402  (on the path through journey_sample)
import hueloom.canvas as canvas  # noqa: E402

SHEET_SIZE = (300.0, 200.0)
PHOTO = "/Assets/Photo"
# Identifier, name, position and size of the photos on the sheet.
PHOTOS = [
    (2, "Tinted", (10.0, 10.0), (60.0, 60.0)),
    (3, "Left", (100.0, 10.0), (40.0, 40.0)),
    (4, "Right", (160.0, 10.0), (40.0, 40.0)),
]
GROUP = (5, "Pair")
PLAIN = (6, "Plain", (10.0, 120.0), (60.0, 60.0))
CONTACT = (7, "Contacts", (150.0, 110.0), (120.0, 80.0))

# Swatches (sRGB) the saved working colours give, by owner name and colour
# point: the photo's and the sheet's tint, the group's and the plain item's
# first colour, the contact sheet's background.
SWATCHES = {
    "Tinted": [{"name": "Ocean", "r": 13, "g": 51, "b": 204, "a": 255}],
    "Pair": [{"name": "Rose", "r": 220, "g": 40, "b": 120, "a": 255}],
    "Plain": [{"name": "Moss", "r": 60, "g": 140, "b": 40, "a": 255},
              {"name": "Sand", "r": 230, "g": 200, "b": 120, "a": 255}],
    "Contacts": [{}, {}, {}, {"name": "Amber", "r": 250, "g": 180, "b": 20, "a": 255}],
    "Card": [{"name": "Blush", "r": 250, "g": 210, "b": 220, "a": 255}],
}


def place(document, sheet, parent, item, identifier, name, position, size):
    item.identifier = identifier
    item.name = name
    item.call("addToParent", parent)
    state = sheet.workingVariation.call("getStateFor", item)
    state.size = size
    state.localTransform.position = position
    return item


def build_sample(folder):
    """Creates, fills and saves the project in folder."""
    project, directory, document, sheet = journey_sample.new_card(folder, SHEET_SIZE)
    photo = directory.stringIdentifier + PHOTO
    tinted = PHOTOS[0]
    journey_sample.add_image(document, sheet, tinted[0], tinted[1], photo, tinted[2])
    sheet.workingVariation.call("getStateFor", sheet.children[-1]).size = tinted[3]
    group = place(document, sheet, sheet, canvas.GroupItem(document), GROUP[0], GROUP[1], (0.0, 0.0), (1.0, 1.0))
    for identifier, name, position, size in PHOTOS[1:]:
        item = canvas.ImageItem(document)
        item.brookhold = journey_sample.brookhold.ResourceHandle(photo)
        place(document, sheet, group, item, identifier, name, position, size)
    palettes = os.path.join(folder, "Assets", "Palettes")
    os.makedirs(palettes, exist_ok=True)
    with open(os.path.join(palettes, "Pair.jpl"), "w") as stream:
        stream.write('{"sRGB": true, "swatches": [{"stringIdentifier": "Teal", "hexValue": "#208080"},'
                     ' {"stringIdentifier": "Plum", "hexValue": "#803080"}]}')
    plain = place(document, sheet, sheet, canvas.PaletteItem(document), *PLAIN)
    plain.brookhold = journey_sample.brookhold.ResourceHandle(directory.stringIdentifier + "/Assets/Palettes")
    sheet.workingVariation.call("getStateFor", plain).source.variant = journey_sample.brookhold.ResourceHandle(
        directory.stringIdentifier + "/Assets/Palettes/Pair.jpl")
    place(document, sheet, sheet, canvas.ContactSheetItem(document), *CONTACT)
    journey_sample.save_card(project, document)
    colour(os.path.join(folder, "Documents", "Sample.hdm"))


def items_of(node):
    for child in node.get("children", []):
        yield child
        yield from items_of(child)


def colour(document_path):
    """Gives the owners their swatches in the saved document: the scripting
    layer takes no assignment point (an unsigned number) from Python."""
    with open(document_path) as stream:
        document = json.load(stream)
    sheet = document["sheets"][0]
    owners = {item["name"]: item for item in items_of(sheet)}
    owners[sheet["name"]] = sheet
    working = [a for a in sheet["colorAssignments"] if a["id"] == -1][0]
    for name, swatches in SWATCHES.items():
        owner = owners[name]
        working["objects"].append({"ownerId": str(owner["id"]), "ownerType": owner["type"], "swatches": swatches})
    with open(document_path, "w") as stream:
        json.dump(document, stream, indent=4, sort_keys=True)


if __name__ == "__main__":
    sys.exit(sample_main_job.main(sys.argv[1:], build_sample))
