import pydoc, sys
import hueloom, hueloom.brookhold as brookhold
image = brookhold.ResourceHandle(sys.argv[1]).finalAsset
ids = image.call('partIds')
print(ids)
text = pydoc.render_doc(type(image))
print([l.strip(' |') for l in text.splitlines() if 'drawing order' in l][0])
