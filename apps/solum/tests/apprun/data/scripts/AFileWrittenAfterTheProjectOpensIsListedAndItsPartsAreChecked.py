import os, sys, time
import hueloom, hueloom.canvas as canvas, hueloom.brookhold as brookhold
folder = sys.argv[1]
project = canvas.Project()
directory = project.call('initializeProject', 'Late', folder)
document = project.call('createDocument', 'Late')
sheet = canvas.SheetItem(document)
sheet.identifier = 1
sheet.call('addToParent', document)
sheet.size = (100.0, 100.0)
item = canvas.ImageItem(document)
item.identifier = 2
item.call('addToParent', sheet)
state = sheet.workingVariation.call('getStateFor', item)
print(sorted(c.name for c in directory.resource.children))
os.makedirs(os.path.join(folder, 'Artwork'))
with open(os.path.join(folder, 'Artwork', 'late.svg'), 'w') as stream:
    stream.write('<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">'
                 '<rect id="box" width="10" height="10"/></svg>')
def listed():
    found = [c for c in directory.resource.children if c.name == 'Artwork']
    return [c.name for c in found[0].children] if found else None
# The folder's watcher tells of the files a moment after they are written.
deadline = time.monotonic() + 20
while listed() != ['late.svg'] and time.monotonic() < deadline:
    time.sleep(0.01)
print(listed())
item.brookhold = brookhold.ResourceHandle(directory.stringIdentifier + '/Artwork')
swatch = hueloom.Swatch()
print([state.call('hasPartId', part) for part in ('box', 'nothing', '')],
      [state.call('setColorForPartId', part, swatch) for part in ('box', 'nothing')])
