#include "python/base/PythonHeaders.h"

#include "python/canvas/PyCanvasTypes.h"

#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/oboutsidereads.h"
#include "model/canvas/obproject.h"
#include "python/base/PyVariant.h"
#include "python/base/PythonEmbedding.h"
#include "python/brookhold/ResourceHandleConverter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>

namespace Hueloom {
namespace Canvas {
namespace Python {

namespace {

// The text of a single str argument; empty for anything else.
QString pathArgumentOf(PyObject *args)
{
    PyObject *first = PyTuple_Check(args) && PyTuple_Size(args) == 1 ? PyTuple_GET_ITEM(args, 0) : nullptr;
    if (!first || !PyUnicode_Check(first))
        return QString();
    const char *text = PyUnicode_AsUTF8(first);
    if (!text) {
        PyErr_Clear();
        return QString();
    }
    return QString::fromUtf8(text);
}

// What a str argument names on disk: a relative path names a file below
// the current folder, as Python's own open() takes it; an absolute one a
// file on disk when its top folder is on disk (identifiers of resources in
// repositories start with "/" too, and their top names no folder there).
struct DiskPath
{
    QString given; // as the script wrote it
    QString target; // the file to open, absolute
    bool onDisk = false;
};

DiskPath diskPathOf(const QString &text)
{
    DiskPath path;
    path.given = text;
    if (text.isEmpty() || text.startsWith(QLatin1String("/file/")))
        return path;
    const QFileInfo info(text);
    const QString top = text.section(QLatin1Char('/'), 1, 1);
    if (!text.startsWith(QLatin1Char('/')) || info.exists()
        || (!top.isEmpty() && QFileInfo(QLatin1Char('/') + top).isDir())) {
        path.onDisk = true;
        path.target = info.absoluteFilePath();
        // A project is its folder: the folder stands for the file that marks it.
        if (info.isDir())
            path.target = QDir(path.target).filePath(Project::kProjectFileName);
    }
    return path;
}

QString translated(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

// The reason a path the script gave opened no project, named by that path.
QString failureFor(const DiskPath &path, const QString &reason)
{
    const QFileInfo given(path.given);
    if (given.isDir() && !QFileInfo::exists(path.target))
        return translated("Hueloom::Canvas::Operations", "Not a canvas project (no \"%1\" in the folder):\n    %2")
            .arg(Project::kProjectFileName, path.given);
    if (!QFileInfo::exists(path.target))
        return translated("Hueloom::Brookhold::ResourceHandle", "File not found:\n    %1").arg(path.given);
    // The operation names the file by its resource; the script knows it by its path.
    if (reason.startsWith(QLatin1String("Not a canvas project:")))
        return translated("Hueloom::Canvas::Operations", "Not a canvas project:\n    %1").arg(path.given);
    return reason;
}

// A project marker this system writes is empty: one that holds data was
// not written here, and the script is told so along with the project.
QString markerWarning(const DiskPath &path)
{
    const QFileInfo marker(path.target);
    if (marker.fileName() != Project::kProjectFileName || marker.size() == 0)
        return QString();
    return translated("Hueloom::Canvas::Operations",
                      "The project file holds %1 bytes that are not read (a project file is empty), so the folder "
                      "may not be a canvas project:\n    %2")
        .arg(marker.size())
        .arg(path.given);
}

PyObject *openProject(PyObject *, PyObject *args, PyObject *keywords)
{
    // The keyword is read here, the path below once made absolute: a call
    // without the keyword is refused as before.
    int allowOutsideReads = 0;
    if (keywords) {
        PyObject *key = nullptr;
        PyObject *value = nullptr;
        Py_ssize_t position = 0;
        while (PyDict_Next(keywords, &position, &key, &value)) {
            if (!PyUnicode_Check(key) || PyUnicode_CompareWithASCIIString(key, "allowOutsideReads") != 0) {
                PyErr_Format(PyExc_TypeError, "Project:openProject() got an unexpected keyword argument '%S'", key);
                return nullptr;
            }
            allowOutsideReads = PyObject_IsTrue(value);
            if (allowOutsideReads < 0)
                return nullptr;
        }
    }
    const DiskPath path = diskPathOf(pathArgumentOf(args));
    PyObject *absolute = nullptr;
    if (path.onDisk) {
        const QByteArray bytes = path.target.toUtf8();
        absolute = Py_BuildValue("(s#)", bytes.constData(), Py_ssize_t(bytes.size()));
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
    ProjectSP project;
    // A path to nothing on disk opens nothing: a handle on it would resolve
    // through whatever the temporary repository still holds from before.
    if (!path.onDisk || QFileInfo::exists(path.target))
        project = Operations::openProject(handle, directory, errorMessage);
    if (!project && path.onDisk)
        errorMessage = failureFor(path, errorMessage);
    // A path that is neither a file nor a resource's identifier names a
    // missing file, however many of its folders are missing too.
    else if (!project && !path.given.isEmpty() && !handle.resource())
        errorMessage = translated("Hueloom::Brookhold::ResourceHandle", "File not found:\n    %1").arg(path.given);
    // Named after its folder, as exports name it; naming is no edit.
    if (project && project->name().isEmpty() && directory.resource()) {
        const QSignalBlocker quiet(project.data());
        project->setName(directory.resource()->name());
    }
    if (project && path.onDisk && errorMessage.isEmpty())
        errorMessage = markerWarning(path);
    if (project && allowOutsideReads)
        OutsideReads::allow(project.data(), true);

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
    = {{"openProject", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&openProject)),
        METH_VARARGS | METH_KEYWORDS | METH_STATIC,
        "self.openProject( ResourceHandle, allowOutsideReads=False ) -> { 'project': Project, "
        "'projectDirectoryHandle': ResourceHandle, 'errorMessage': string }\n\n    Returns structure with loaded "
        "project.\n    A project opened by path reads files only below its folder and the user's own "
        "repositories:\n    a file its documents name elsewhere (by absolute path, or through a link) is not "
        "read,\n    and a warning names it. allowOutsideReads=True reads them too.\n    "},
       {nullptr, nullptr, 0, nullptr}};

// The sheet whose colour assignment this is, found through the object the
// call colours (an item, or a part's colour slot on items of sheets).
SheetItem *sheetHolding(const ColorAssignment *assignment, QObject *object)
{
    QList<SheetItem *> sheets;
    if (auto *item = qobject_cast<BaseItem *>(object))
        sheets << item->owningSheetPtr();
    else if (auto *material = qobject_cast<LiveMaterial *>(object)) {
        for (MultiPartItem *owner : material->owners())
            sheets << (owner ? owner->owningSheetPtr() : nullptr);
    }
    for (SheetItem *sheet : sheets) {
        if (!sheet)
            continue;
        for (const ColorAssignmentSP &present : sheet->colorAssignments()) {
            if (present == assignment)
                return sheet;
        }
    }
    return nullptr;
}

// The names of the stored variations that show the assignment, when more
// than one does; empty when a change of it changes one variation at most.
QStringList sharingVariations(ColorAssignment *assignment, QObject *object)
{
    SheetItem *sheet = sheetHolding(assignment, object);
    if (!sheet || sheet->workingColors() == assignment)
        return QStringList();
    QStringList names;
    for (const VariationSP &variation : sheet->variations()) {
        if (variation->colorAssignment() == assignment)
            names << QLatin1Char('"') + variation->name() + QLatin1Char('"');
    }
    return names.size() > 1 ? names : QStringList();
}

bool changesColours(PyObject *method)
{
    const char *name = method && PyUnicode_Check(method) ? PyUnicode_AsUTF8(method) : nullptr;
    if (!name) {
        PyErr_Clear();
        return false;
    }
    const QByteArray called = QByteArray(name).split('(').first().trimmed();
    return called == "setObjectSwatch" || called == "removeObjectSwatches";
}

PyObject *colorAssignmentCall(PyQObject *self, PyObject *const *args, Py_ssize_t count)
{
    auto *assignment = qobject_cast<ColorAssignment *>(PyQObject_IsGone(self) ? nullptr : self->object);
    if (assignment && count >= 2 && changesColours(args[0])) {
        QStringList names;
        {
            QObject *object = PyObject_ToQObject(args[1]);
            const ScopedPythonRelease released;
            names = sharingVariations(assignment, object);
        }
        if (!names.isEmpty()) {
            const QByteArray text
                = QStringLiteral("The colour assignment \"%1\" is shared by the stored variations %2, which would "
                                 "all change: change one through the variation (variation.colorAssignmentTemplate, "
                                 "variation.getStateFor(item).setColorForPartId), or the working colours "
                                 "(sheet.workingColors)")
                      .arg(assignment->name(), names.join(QStringLiteral(", ")))
                      .toUtf8();
            PyErr_SetString(PyExc_RuntimeError, text.constData());
            return nullptr;
        }
    }
    return PyQType::call(self, args, count);
}

PyMethodDef s_colorAssignmentMethods[]
    = {{"call", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&colorAssignmentCall)), METH_FASTCALL,
        "self.call( method_name, arguments, ... ) -> return value.\n\n    Calls selected RTTI method of given "
        "object.\n    "},
       {nullptr, nullptr, 0, nullptr}};

// A script that reaches an assignment through a stored variation names that
// variation: it gets the variation's own assignment, copied from one that
// other stored variations share, so that a change through it changes this
// variation alone.
PyObject *variationColorAssignment(PyObject *self, void *)
{
    auto *wrapper = reinterpret_cast<PyQObject *>(self);
    if (PyQObject_IsGone(wrapper))
        return PyQObject_GoneError(wrapper);
    auto *variation = qobject_cast<Variation *>(wrapper->object);
    ColorAssignmentSP assignment;
    if (variation) {
        const ScopedPythonRelease released;
        SheetItem *sheet = variation->owningSheet();
        assignment = sheet ? sheet->ownColorAssignment(variation) : variation->colorAssignment();
    }
    PyObject *result = assignment ? PyObject_FromQObject(assignment.data()) : nullptr;
    if (!result && !PyErr_Occurred())
        Py_RETURN_NONE;
    return result;
}

// Writing goes the generic way (no setter here).
PyGetSetDef s_variationColorAssignment
    = {"colorAssignmentTemplate", &variationColorAssignment, nullptr, nullptr, nullptr};

void addVariationColorAssignment()
{
    PyTypeObject *type = &PyVariation::Converter::kPyTypeDefinition.type;
    if (!type->tp_dict || PyDict_GetItemString(type->tp_dict, s_variationColorAssignment.name))
        return;
    PyObject *descriptor = PyDescr_NewGetSet(type, &s_variationColorAssignment);
    if (descriptor && PyDict_SetItemString(type->tp_dict, s_variationColorAssignment.name, descriptor) == 0)
        PyType_Modified(type);
    Py_XDECREF(descriptor);
}

PyModuleDef s_definition
    = {PyModuleDef_HEAD_INIT, "hueloom.canvas", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

} // namespace

PyMethodDef *PyProject_Methods::methods()
{
    return s_projectMethods;
}

PyMethodDef *PyColorAssignment_Methods::methods()
{
    return s_colorAssignmentMethods;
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
    addVariationColorAssignment();
    // The wrapper of the sheets' colour assignments, which only the model
    // makes: not one of the module's names.
    PyType_register<PyColorAssignment>(nullptr, "hueloom.canvas.ColorAssignment");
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
