import os, sys, threading
import hueloom.canvas as canvas
opened = canvas.Project.openProject(sys.argv[1])
document = opened['project'].documentsDirectory.resource.children[0].asset
variation = document.sheets[0].variations[0]
def export(folder):
    os.makedirs(folder)
    return canvas.Exporter().call('exportVariationsFlat', [variation],
                                  float(document.dpi), folder, 'Card', 'png', 90)
def inThread(folder):
    answers = []
    worker = threading.Thread(target=lambda: answers.append(export(folder)))
    worker.start()
    worker.join()
    return answers[0]
print(repr(inThread(sys.argv[2] + '/thread')), repr(export(sys.argv[2] + '/main')))
