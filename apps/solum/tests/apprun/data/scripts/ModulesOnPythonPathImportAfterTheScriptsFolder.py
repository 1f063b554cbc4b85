import os, sys
import shared, tools, extra
print(shared.where, tools.where, extra.where)
root = sys.argv[1]
print([p.replace(root, '.') for p in sys.path[:4]])
