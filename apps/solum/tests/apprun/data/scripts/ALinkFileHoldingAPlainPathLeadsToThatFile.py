import sys
import hueloom.brookhold as brookhold
for name in ('plain', 'ident', 'echoed', 'spaced', 'missing', 'hidden'):
    r = brookhold.ResourceHandle(sys.argv[1] + '/' + name + '.link').resource
    t = r.call('referenceFinalTarget')
    print(name, r.isBroken, t.stringIdentifier, r.finalAssetErrorMessage.split(':')[0])
message = brookhold.ResourceHandle(sys.argv[1] + '/hidden.link').resource.finalAssetErrorMessage
print(message.replace(sys.argv[1], '').split('\n')[3])
