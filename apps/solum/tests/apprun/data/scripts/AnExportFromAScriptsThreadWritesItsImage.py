import os, sys, threading
import hueloom.canvas as canvas
p = canvas.Project()
d = p.call('createDocument', 'Cards')
sheet = canvas.SheetItem(d)
sheet.call('addToParent', d)
sheet.size = (40.0, 20.0)
variation = canvas.Variation(sheet)
variation.name = 'Plain'
sheet.call('addVariation', variation)
variation.call('addObject', sheet)
os.makedirs(sys.argv[1])
answers = []
def export():
    answers.append(canvas.Exporter().call('exportVariationsFlat', [variation],
                   72.0, sys.argv[1], '{Variation}', 'png', 90))
worker = threading.Thread(target=export)
worker.start()
worker.join()
print(answers, os.listdir(sys.argv[1]))
