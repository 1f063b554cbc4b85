import os, sys
import hueloom.brookhold as b, hueloom.canvas as canvas
root = sys.argv[1]
os.makedirs(root + '/Assets/Palettes')
open(root + '/Project.hulm', 'w').close()
with open(root + '/Assets/Palettes/Warm.jpl', 'w') as stream:
    stream.write('{"sRGB": true, "swatches": [{"stringIdentifier": "Red", "hexValue": "#FF0000"}]}')
opened = canvas.Project.openProject(root)
handle = b.ResourceHandle(opened['projectDirectoryHandle'].stringIdentifier + '/Assets/Palettes/Warm.jpl')
palette = handle.finalAsset
folderResource = handle.resource.parent
made = b.Resource.createResource(folderResource, 'palette', palette.call('clone'))
print(type(made).__name__, repr(made.name), repr(made.stringIdentifier), made.parent is None)
print(made.repository.stringIdentifier == opened['projectDirectoryHandle'].resource.stringIdentifier,
      made.asset.owningResource == made, [r.name for r in folderResource.children])
