"""Every look of a 3D project, rendered to PNG files.

Without arguments it renders the looks of the sample project beside this
script ("samples/sample_looks.slx": a flask with a curved body and a cap,
each part with a material of its own, under a key and a fill light, in three
looks with their own materials and filters: a backdrop behind the flask and
a finishing effect). Each look is rendered through its own filter.

    sample_3d_looks.py                          render the sample's looks
    sample_3d_looks.py path/to/project.slx      render the looks of that project
    sample_3d_looks.py PROJECT folder           ... into that folder (default: a new temporary one)

Each look becomes "<look name>.png" at the project's size (1280x720 for the
sample). A path that names
no 3D project, or cannot be read, ends the run with one line on stderr and
exit code 1.
"""
import os
import sys
import tempfile

import hueloom.slx as slx

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "samples", "sample_looks.slx")


def file_name(look):
    """The look's name as a file name: letters, digits, blanks, '-' and '_' kept."""
    kept = "".join(c if c.isalnum() or c in " -_" else "_" for c in look.name).strip()
    return (kept or "look") + ".png"


def run(arguments):
    path = os.path.abspath(arguments[0]) if arguments else SAMPLE
    if not os.path.isfile(path):
        print("Error: no such 3D project: %s" % path, file=sys.stderr)
        return 1
    try:
        project = slx.Project(path)
    except TypeError as error:
        print("Error: %s" % " ".join(str(error).split()), file=sys.stderr)
        return 1
    folder = arguments[1] if len(arguments) > 1 else tempfile.mkdtemp(prefix="hueloom-looks-")
    os.makedirs(folder, exist_ok=True)
    width, height = project.size
    renderer = project.create_renderer(width, height)
    looks = list(project.looks) or [project.workingLook]
    print("Looks of %s:" % path)
    for look in looks:
        if look.filter is not None:
            renderer.set_filter(look.filter)
        target = os.path.join(folder, file_name(look))
        with open(target, "wb") as stream:
            # PNG at the highest compression: the same pixels, a smaller file.
            stream.write(renderer.render(look, "png", 0))
        print("    " + target)
    return 0


if __name__ == "__main__":
    sys.exit(run(sys.argv[1:]))
