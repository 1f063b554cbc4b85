"""The canvas project the arranging journeys run on: three photos of different
sizes spread over a 300 x 200 sheet, none in line with another, so that every
alignment and distribution moves at least one of them.

Without arguments it builds the project in a new temporary folder, saves it,
opens it again from disk and exports its sheet, as the journeys' other sample
does (same command line).
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import journey_sample  # noqa: E402
import sample_main_job  # noqa: E402  (on the path through journey_sample)

SHEET_SIZE = (300.0, 200.0)
# Identifier, name, position and size on the sheet.
LAYOUT = [
    (2, "Small", (10.0, 20.0), (40.0, 40.0)),
    (3, "Wide", (200.0, 150.0), (60.0, 30.0)),
    (4, "Square", (60.0, 60.0), (50.0, 50.0)),
]
# The photo that the sheet's working colours tint blue (sRGB).
TINTED = "Wide"
TINT = {"name": "Ocean", "r": 13, "g": 51, "b": 204, "a": 255}


def build_sample(folder):
    """Creates, fills and saves the project in folder."""
    project, directory, document, sheet = journey_sample.new_card(folder, SHEET_SIZE)
    for identifier, name, position, size in LAYOUT:
        item = journey_sample.add_image(document, sheet, identifier, name,
                                        directory.stringIdentifier + "/Assets/Photo", position)
        sheet.workingVariation.call("getStateFor", item).size = size
    journey_sample.save_card(project, document)
    tint(os.path.join(folder, "Documents", "Sample.hdm"))


def tint(document_path):
    """Gives the tinted photo its swatch in the saved document: the scripting
    layer takes no assignment point (an unsigned number) from Python."""
    with open(document_path) as stream:
        document = json.load(stream)
    sheet = document["sheets"][0]
    identifier = [c["id"] for c in sheet["children"] if c["name"] == TINTED][0]
    working = [a for a in sheet["colorAssignments"] if a["id"] == -1][0]
    working["objects"].append({"ownerId": str(identifier), "ownerType": "Hueloom::Canvas::ImageItem",
                               "swatches": [TINT]})
    with open(document_path, "w") as stream:
        json.dump(document, stream, indent=4, sort_keys=True)


if __name__ == "__main__":
    sys.exit(sample_main_job.main(sys.argv[1:], build_sample))
