import pydoc, hueloom, hueloom.canvas, hueloom.brookhold, hueloom.slx
print(hueloom.Color.__doc__.splitlines()[-1])
texts = [pydoc.render_doc(kind) for module in (hueloom.canvas, hueloom.brookhold, hueloom.slx)
         for kind in vars(module).values() if isinstance(kind, type)]
print(sum(t.count('IProgressListener') for t in texts))
line = [l for t in texts for l in t.splitlines() if "'exportVariationsFlat'" in l][0]
print(line[line.index('listener'):])
