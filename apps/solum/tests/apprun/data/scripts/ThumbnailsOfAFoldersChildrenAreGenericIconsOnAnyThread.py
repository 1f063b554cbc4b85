import sys, threading
import hueloom.brookhold as brookhold
root = brookhold.ResourceHandle(sys.argv[1]).resource
def walk(resource):
    seen = []
    for child in resource.children:
        icon = child.thumbnail
        seen.append((child.name, icon[:4] == b'\x89PNG'))
        seen += walk(child)
    return sorted(seen)
print(walk(root))
found = []
def read_all(resource):
    for child in resource.children:
        found.append(type(child.thumbnail).__name__)
        read_all(child)
worker = threading.Thread(target=read_all, args=(root,), daemon=True)
worker.start()
worker.join()
# Loaded meanwhile, an asset may show its own picture, or none.
print(len(found), set(found) <= {'bytes', 'NoneType'})
