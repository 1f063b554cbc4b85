import sys
import hueloom, hueloom.slx as slx
p = slx.Project(sys.argv[1])
look = p.create_look()
print(p.looks[0] == p.looks[0], p.looks[0] != p.looks[0], look in p.looks,
      p.looks[0] == look, len({p.looks[0], p.looks[0], look}), p.looks[0] == 'x')
c = hueloom.Color(1, 0.5, 0)
print(repr(c), [n for n in dir(c) if not n.startswith('_')])
print(c == hueloom.Color(1, 0.5, 0, 1), c == eval(repr(c)), c != hueloom.Color(1, 0.5, 0.25),
      c == (1, 0.5, 0, 1), c.__hash__ is None)
