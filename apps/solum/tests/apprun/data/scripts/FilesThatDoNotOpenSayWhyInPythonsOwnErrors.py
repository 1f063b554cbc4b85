import sys
import hueloom.slx as slx, hueloom.canvas as canvas
projects = sys.argv[1] + '/Projects/'
for name in ('Missing.slx', 'Damaged.slx', 'Folder.slx'):
    try:
        slx.Project(projects + name)
    except TypeError as error:
        kinds = [k.__name__ for k in (FileNotFoundError, IsADirectoryError, ValueError)
                 if isinstance(error, k)]
        print(name, kinds, error.errno if isinstance(error, OSError) else None,
              repr(str(error).replace(projects, '')))
for path in ('/nonexistent/x', projects + 'none/x'):
    print(repr(canvas.Project.openProject(path)['errorMessage'].replace(projects, '')))
