import hueloom.canvas as canvas, hueloom.brookhold as brookhold
project = canvas.Project()
document = project.call('createDocument', 'Calls')
item = canvas.ImageItem(document)
calls = ((brookhold.ResourceHandle('/tmp'), 'isChildOf', (1, 2, 3, 4, 5)),
         (item, 'hasPartId', ('box',)),
         (item, 'nosuch', ()))
for target, name, arguments in calls:
    try:
        target.call(name, *arguments)
    except TypeError as e:
        print(str(e).split('::')[-1], '|', *getattr(e, '__notes__', []))
