"""Batch export: every variation of every canvas project under a folder, as PNG images.

    batch_export.py FOLDER OUTPUT

Each folder under FOLDER that holds a "Project.hulm" is a project; its images go to
OUTPUT/<the project's folder, relative to FOLDER>/, named "{Document}_{Sheet}_{Variation}.png".
Progress goes to standard output, one line per project as it starts and one as it ends:

    [1/2] Cards
    [1/2] Cards: 3 image(s)
    [2/2] Broken
    [2/2] Broken: FAILED: Documents/Main.hdm does not load as a canvas document

A project that fails does not stop the others. The exit code is 0 when every project exported,
1 when one or more failed (they are named again at the end, on standard error), 2 for wrong arguments.
"""
import os
import sys

import hueloom.canvas as canvas

PROJECT_FILE = "Project.hulm"
PATTERN = "{Document}_{Sheet}_{Variation}"


def find_projects(folder):
    """The folders under folder (itself included) that hold a project file, in sorted order."""
    found = []
    for root, folders, files in os.walk(folder):
        folders.sort()
        if PROJECT_FILE in files:
            found.append(root)
            # A project's own folders hold its documents and assets, not more projects.
            folders[:] = []
    return found


def export_project(folder, output):
    """Exports every variation of the project in folder into output; returns the number of images."""
    opened = canvas.Project.openProject(os.path.join(folder, PROJECT_FILE))
    project = opened["project"]
    if project is None:
        raise RuntimeError(" ".join((opened["errorMessage"] or "it does not open").split()))
    os.makedirs(output, exist_ok=True)
    exporter = canvas.Exporter()
    count = 0
    for resource in project.documentsDirectory.resource.children:
        document = resource.asset
        if document is None:
            raise RuntimeError("Documents/%s does not load as a canvas document" % resource.name)
        for sheet in document.sheets:
            variations = sheet.variations or [sheet.workingVariation]
            error = exporter.call("exportVariationsFlat", variations, float(document.dpi), output, PATTERN, "png", 90)
            if error:
                raise RuntimeError("sheet %s: %s" % (sheet.name, " ".join(error.split())))
            count += len(variations)
    return count


def main(arguments):
    if len(arguments) != 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    folder, output = (os.path.abspath(path) for path in arguments)
    if not os.path.isdir(folder):
        print("No such folder: " + folder, file=sys.stderr)
        return 2
    projects = find_projects(folder)
    failed = []
    for index, project in enumerate(projects, 1):
        name = os.path.relpath(project, folder)
        step = "[%d/%d] %s" % (index, len(projects), name)
        print(step, flush=True)
        try:
            count = export_project(project, os.path.join(output, name))
        except Exception as error:  # one project's failure must not stop the batch
            failed.append(name)
            print("%s: FAILED: %s" % (step, error), flush=True)
        else:
            print("%s: %d image(s)" % (step, count), flush=True)
    if not projects:
        print("No projects under " + folder, file=sys.stderr)
        return 1
    if failed:
        print("Failed: " + ", ".join(failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
