import sys, threading
import hueloom.slx as slx
project = slx.Project(sys.argv[1])
started = threading.Event()
def draw():
    renderer = project.create_renderer(320, 240)
    while True:
        renderer.render()
        started.set()
threading.Thread(target=draw, daemon=True).start()
started.wait()
print('leaving')
