import os, sys
import hueloom.canvas as canvas
os.chdir(sys.argv[1])
for path in ('Project.hulm', 'badproj/Project.hulm'):
    opened = canvas.Project.openProject(path)
    print(opened['project'] is not None, repr(opened['errorMessage']))
