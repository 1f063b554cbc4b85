import sys
import hueloom.slx as slx
p = slx.Project(sys.argv[1])
look = p.looks[0]
if sys.argv[2] == 'add':
    look.filter.effects = list(look.filter.effects) + [slx.Effect('Color Correct')]
elif sys.argv[2] == 'rename':
    look.name = 'Renamed'
if sys.argv[2] != 'read':
    print(repr(p.owningResource.call('save', False, 0)))
print(look.name, [e.name for e in look.filter.effects])
