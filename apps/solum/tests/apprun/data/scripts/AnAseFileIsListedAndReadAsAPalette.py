import os, struct, sys
import hueloom, hueloom.brookhold as brookhold
folder = sys.argv[1]
def name(text):
    t = (text + '\0').encode('utf-16-be')
    return struct.pack('>H', len(t) // 2) + t
def block(kind, body):
    return struct.pack('>HI', kind, len(body)) + body
def colour(text, r, g, b):
    return block(1, name(text) + b'RGB ' + struct.pack('>fffH', r, g, b, 2))
blocks = [block(0xC001, name('Brand')), colour('Coral', 1.0, 0.5, 0.25), block(0xC002, b''),
          colour('Ink', 0.0, 0.0, 0.2)]
os.makedirs(folder)
with open(folder + '/colours.ase', 'wb') as f:
    f.write(b'ASEF' + struct.pack('>HHI', 1, 0, len(blocks)) + b''.join(blocks))
with open(folder + '/text.ase', 'wb') as f:
    f.write(b'not an ase file')
for n in ('colours.ase', 'text.ase'):
    r = brookhold.ResourceHandle(folder + '/' + n).resource
    print(n, brookhold.Resource.getResourceTypeName(r.resourceType), type(r.asset).__name__,
          r.finalAssetErrorMessage, [(c.name, c.asset.color) for c in r.children])
print(open(folder + '/text.ase', 'rb').read())
