import sys
import hueloom.canvas as canvas
p = canvas.Project()
d = p.call('createDocument', 'Cards')
sheet = canvas.SheetItem(d)
sheet.call('addToParent', d)
export = 'canvas.Exporter().call("exportVariationsFlat", %s, 72.0, sys.argv[1], "{Variation}", "png", 90)'
for code in ('d.dpi = 2**40', 'd.dpi = -2**31 - 1', 'd.dpi = "many"', 'd.dpi = 300',
             export % '[sheet]', export % 'sheet'):
    try:
        exec(code)
        print(d.dpi)
    except Exception as error:
        print(type(error).__name__ + ': ' + str(error))
