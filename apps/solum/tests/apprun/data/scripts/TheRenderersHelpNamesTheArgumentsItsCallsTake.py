import hueloom.slx as slx
for doc in (slx.Project.create_renderer.__doc__, slx.ProjectRenderer.render.__doc__):
    print(doc.splitlines()[0])
