import sys
import hueloom.brookhold as brookhold
manager = brookhold.manager
for name in ('', 'Art'):
    disk = brookhold.DiskRepository()
    disk.name = name
    disk.directoryPath = sys.argv[1]
    disk.call('addToParent', manager)
    print([(r.stringIdentifier, r.name) for r in manager.repositories])
    repository = disk.owningResource
    print(sorted(c.stringIdentifier for c in repository.children),
          disk.status == 3)  # connected
found = manager.call('findResourceByStringId', '/Library/art.svg')
print(found.stringIdentifier if found else None)
