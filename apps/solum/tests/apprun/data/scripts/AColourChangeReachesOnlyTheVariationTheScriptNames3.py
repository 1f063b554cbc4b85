opened = canvas.Project.openProject(sys.argv[1] + '/Project.hulm')
directory = opened['projectDirectoryHandle']
document = brookhold.ResourceHandle(directory.stringIdentifier
                                    + '/Documents/Shared.hdm').finalAsset
colours(document.sheets[0])
