#include "python/base/PythonHeaders.h"

#include "python/canvas/PyCanvasTypes.h"

#include "model/brookhold/ResourceHandle.h"
#include "model/canvas/oboperations.h"
#include "python/base/PyVariant.h"
#include "python/brookhold/ResourceHandleConverter.h"

#include <QFileInfo>

namespace Hueloom {
namespace Canvas {
namespace Python {

namespace {

// A relative path names a file below the current folder, as Python's own
// open() takes it; identifiers of resources start with "/".
QString relativePathOf(PyObject *args)
{
    PyObject *first = PyTuple_Check(args) && PyTuple_Size(args) == 1 ? PyTuple_GET_ITEM(args, 0) : nullptr;
    if (!first || !PyUnicode_Check(first))
        return QString();
    const char *text = PyUnicode_AsUTF8(first);
    if (!text) {
        PyErr_Clear();
        return QString();
    }
    const QString path = QString::fromUtf8(text);
    return path.isEmpty() || path.startsWith(QLatin1Char('/')) ? QString() : path;
}

PyObject *openProject(PyObject *, PyObject *args)
{
    const QString relative = relativePathOf(args);
    PyObject *absolute = nullptr;
    if (!relative.isEmpty()) {
        const QByteArray path = QFileInfo(relative).absoluteFilePath().toUtf8();
        absolute = Py_BuildValue("(s#)", path.constData(), Py_ssize_t(path.size()));
        if (!absolute)
            return nullptr;
        args = absolute;
    }
    Brookhold::ResourceHandle handle;
    const bool parsed
        = PyArg_ParseTuple(args, "O&:Project:openProject", &Brookhold::Python::ResourceHandleConverter, &handle);
    Py_XDECREF(absolute);
    if (!parsed)
        return nullptr;
    Brookhold::ResourceHandle directory;
    QString errorMessage;
    ProjectSP project = Operations::openProject(handle, directory, errorMessage);
    // Said of the path as the script gave it.
    if (!project && !relative.isEmpty() && !QFileInfo::exists(relative))
        errorMessage = QStringLiteral("File not found:\n    %1").arg(relative);

    PyObject *result = PyDict_New();
    if (!result)
        return nullptr;
    PyObject *projectValue = project ? PyObject_FromQObject(project.data()) : nullptr;
    PyObject *directoryValue = directory.isValid() ? PyObject_FromQObject(&directory) : nullptr;
    PyObject *message = PyString_FromQString(errorMessage);
    PyDict_SetItemString(result, "project", projectValue ? projectValue : Py_None);
    PyDict_SetItemString(result, "projectDirectoryHandle", directoryValue ? directoryValue : Py_None);
    PyDict_SetItemString(result, "errorMessage", message ? message : Py_None);
    Py_XDECREF(projectValue);
    Py_XDECREF(directoryValue);
    Py_XDECREF(message);
    PyErr_Clear();
    {
        // The operation's reference goes with the lock given up, as every
        // release of a model object from Python does.
        const ScopedPythonRelease released;
        project.reset();
    }
    return result;
}

PyMethodDef s_projectMethods[]
    = {{"openProject", &openProject, METH_VARARGS | METH_STATIC,
        "self.openProject( ResourceHandle ) -> { 'project': Project, 'projectDirectoryHandle': ResourceHandle, "
        "'errorMessage': string }\n\n    Returns structure with loaded project.\n    "},
       {nullptr, nullptr, 0, nullptr}};

PyModuleDef s_definition
    = {PyModuleDef_HEAD_INIT, "hueloom.canvas", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

} // namespace

PyMethodDef *PyProject_Methods::methods()
{
    return s_projectMethods;
}

void ItemTypes_register(PyObject *module)
{
    PyType_register<PyBaseItem>(module, "BaseItem");
    PyType_register<PyBaseItemState>(module, "BaseItemState");
    PyType_register<PyRenderedItem>(module, "RenderedItem");
    PyType_register<PyRenderedItemState>(module, "RenderedItemState");
    PyType_register<PyRenderedCachedItemState>(module, "RenderedCachedItemState");
    PyType_register<PyMultiPartItem>(module, "MultiPartItem");
    PyType_register<PyMultiPartItemState>(module, "MultiPartItemState");
    PyType_register<PyContactSheetItem>(module, "ContactSheetItem");
    PyType_register<PyContactSheetItemState>(module, "ContactSheetItemState");
    PyType_register<PySlxItem>(module, "SlxItem");
    PyType_register<PySlxItemState>(module, "SlxItemState");
    PyType_register<PyImageItem>(module, "ImageItem");
    PyType_register<PyImageItemState>(module, "ImageItemState");
    PyType_register<PyPaletteItem>(module, "PaletteItem");
    PyType_register<PyPaletteItemState>(module, "PaletteItemState");
    PyType_register<PyTableItem>(module, "TableItem");
    PyType_register<PyTableItemState>(module, "TableItemState");
    PyType_register<PyTextItem>(module, "TextItem");
    PyType_register<PyTextItemState>(module, "TextItemState");
    PyType_register<PyGroupItem>(module, "GroupItem");
    PyType_register<PyGroupItemState>(module, "GroupItemState");
    PyType_register<PySheetItem>(module, "SheetItem");
    PyType_register<PySheetItemState>(module, "SheetItemState");
    qRegisterMetaType<Consolidator *>();
    // The argument types of consolidate, so that call can convert them.
    qRegisterMetaType<QList<int>>("QList<int>");
    qRegisterMetaType<Consolidator::Mode>("Hueloom::Canvas::Consolidator::Mode");
    PyType_register<PyConsolidator>(module, "Consolidator");
    qRegisterMetaType<Export::Exporter *>();
    PyType_register<PyExporter>(module, "Exporter");
    PyErr_Clear();
}

void InitModule()
{
    PyObject *module = PyModule_Create2(&s_definition, PYTHON_API_VERSION);
    if (!module)
        return;
    PyType_register<PyDocument>(module, "Document");
    PyType_register<PyProject>(module, "Project");
    PyType_register<PyObjectState>(module, "ObjectState");
    PyType_register<PyObjectWithState>(module, "ObjectWithState");
    PyType_register<PyEdgeAnchor>(module, "EdgeAnchor");
    PyType_register<PyLinkedItemsGroup>(module, "LinkedItemsGroup");
    PyType_register<PyLiveMaterial>(module, "LiveMaterial");
    PyType_register<PyLiveMaterialState>(module, "LiveMaterialState");
    PyType_register<PyVariation>(module, "Variation");
    qRegisterMetaType<Transform *>();
    PyType_register<PyTransform>(module, "Transform");
    PyType_register<PyBaseItemReference>(module, "BaseItemReference");
    PyType_register<PyLiveMaterialReference>(module, "LiveMaterialReference");
    PyErr_Clear();
    ItemTypes_register(module);

    if (PyObject *modules = PyImport_GetModuleDict())
        PyDict_SetItemString(modules, "hueloom.canvas", module);
    if (PyObject *parent = PyDict_GetItemString(PyImport_GetModuleDict(), "hueloom"))
        PyObject_SetAttrString(parent, "canvas", module);
    PyErr_Clear();
    Py_DECREF(module);
}

} // namespace Python
} // namespace Canvas
} // namespace Hueloom
