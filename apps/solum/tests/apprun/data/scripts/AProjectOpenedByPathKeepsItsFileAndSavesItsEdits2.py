import sys
import hueloom.slx as slx
print([l.name for l in slx.Project(sys.argv[1]).looks])
