project = canvas.Project()
project.call('initializeProject', 'Shared', sys.argv[1])
document = project.call('createDocument', 'Shared')
sheet = canvas.SheetItem(document)
sheet.call('addToParent', document)
for name in ('A', 'B'):
    v = canvas.Variation(sheet)
    v.name = name
    sheet.call('addVariation', v)
print([type(a).__name__ + ' ' + a.name for a in sheet.colorAssignments])
try:
    sheet.colorAssignmentsObj[1].call('setObjectSwatch', sheet, 0, swatch(1, 0, 0))
except RuntimeError as error:
    print(str(error).split(':')[0])
colours(sheet)
b = sheet.variations[1].colorAssignmentTemplate
b.call('setObjectSwatch', sheet, 0, swatch(1, 0, 0))
print(b.name, [a.name for a in sheet.colorAssignments])
colours(sheet)
# A's alone now: the list reaches it as before.
sheet.colorAssignmentsObj[1].call('setObjectSwatch', sheet, 0, swatch(0, 1, 0))
sheet.workingColors.call('setObjectSwatch', sheet, 0, swatch(0, 0, 1))
colours(sheet)
for r in (document.owningResource, project.owningResource):
    print(repr(r.call('save', False, 0)))
