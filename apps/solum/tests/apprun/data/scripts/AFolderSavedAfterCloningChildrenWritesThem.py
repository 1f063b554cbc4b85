import sys
import hueloom.brookhold as brookhold
source = brookhold.ResourceHandle(sys.argv[1]).resource
target = brookhold.ResourceHandle(sys.argv[2]).resource
target.call('cloneChildrenFrom', source)
print(repr(target.call('save', False, 1)), target.isModified)
