import os, runpy, sys
sample = sys.argv[1]
sys.argv = [sample]
sys.path.insert(0, os.path.dirname(sample))
runpy.run_path(sample, run_name='__main__')
