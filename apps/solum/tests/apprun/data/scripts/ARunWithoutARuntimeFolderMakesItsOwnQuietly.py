import os, stat
runtime = os.environ['XDG_RUNTIME_DIR']
print(runtime)
print(oct(stat.S_IMODE(os.stat(runtime).st_mode)))
