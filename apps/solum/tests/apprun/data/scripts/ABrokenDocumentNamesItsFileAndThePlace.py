import sys
import hueloom.canvas as canvas
d = canvas.Project.openProject(sys.argv[1])['projectDirectoryHandle']
for name in ('Cut', 'Typo'):
    r = canvas.Project.openProject(d.stringIdentifier + '/Documents/' + name + '.hdm')
    print(r['errorMessage'].replace(sys.argv[1], 'P'))
