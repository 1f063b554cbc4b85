import hueloom, hueloom.canvas, hueloom.brookhold, hueloom.slx
faults = []
for module in (hueloom, hueloom.canvas, hueloom.brookhold, hueloom.slx):
    for name, kind in sorted(vars(module).items()):
        if not isinstance(kind, type) or name.startswith('_'):
            continue
        lines = (kind.__doc__ or '').splitlines()
        if not lines or not lines[0].startswith(name + ': ') or "the model's" in lines[0].lower():
            faults.append('%s.%s has no line of its own' % (module.__name__, name))
        # The plain value types and the loader base tell their own story.
        made = ('Made as %s(' % name, 'Made by the model, not by a script.')
        if name not in ('Color', 'Logger', 'AssetLoader') and not any(m in kind.__doc__ for m in made):
            faults.append('%s.%s does not say how it is made' % (module.__name__, name))
        section = ''
        previous = ''
        for line in lines:
            if not line:
                continue
            call = line.startswith("  call('") and ') -> ' in line
            # Each method's signature, then a line on what it does.
            described = line.startswith('      ') and previous.startswith("  call('")
            if not line.startswith(' '):
                section = line
            elif section.startswith('Methods') and not (call or described):
                faults.append('%s.%s: %r' % (module.__name__, name, line))
            elif section.startswith('Methods') and previous.startswith("  call('") and not described:
                faults.append('%s.%s: %r has no description' % (module.__name__, name, previous))
            elif section.startswith('Enums') and ' = ' not in line:
                faults.append('%s.%s: %r' % (module.__name__, name, line))
            previous = line
print(faults)
enums = hueloom.canvas.PaletteItem.__doc__.split('Enums (their values are ints):')[1]
print([line.split(':')[0].strip() for line in enums.strip().splitlines()])
print(hueloom.canvas.ImageItemState.__doc__.splitlines()[2])
