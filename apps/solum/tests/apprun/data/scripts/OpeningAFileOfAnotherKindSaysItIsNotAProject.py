import sys
import hueloom.canvas as canvas
import hueloom.slx as slx
d = sys.argv[1]
for name in ('job.py', 'gone.py'):
    print(repr(canvas.Project.openProject(d + '/' + name)['errorMessage'].replace(d, 'D')))
for name in ('text.slx', 'real.slx'):
    try:
        print(len(slx.Project(d + '/' + name).looks) > 0)
    except ValueError as e:
        print(repr(str(e).replace(d, 'D')))
