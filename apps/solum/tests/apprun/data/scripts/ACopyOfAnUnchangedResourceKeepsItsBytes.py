import sys
import hueloom.brookhold as brookhold
for name in ('art.svg', 'warm.jpl'):
    r = brookhold.ResourceHandle(sys.argv[1] + '/' + name).resource
    print(repr(r.call('saveAs', sys.argv[1] + '/copy/' + name, False, 0)))
    r.call('markModified', True)
    print(repr(r.call('saveAs', sys.argv[1] + '/edited/' + name, False, 0)))
