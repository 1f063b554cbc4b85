import sys
import hueloom.slx as slx
p = slx.Project(sys.argv[1])
r = p.owningResource
print(r is not None, r.isModified)
p.looks[0].name = 'Renamed'
print(r.isModified)
look = p.create_look()
print([l.name for l in p.looks])
print(repr(r.call('save', False, 0)), r.isModified)
