/*
 * Builds the Python module "hueloom" and puts it into the running interpreter. InitModule creates
 * the module from a static definition, registers the bound types in an order that puts base types
 * first, adds the application's manager as the attribute "manager" and enters the module in the
 * interpreter's module table. The small functions before it are what scripts call on the module
 * itself: version data, loading effect files and setting up logging. InitModule needs the
 * interpreter's lock, and a failure of a single step after the module's creation does not stop the
 * later ones.
 */
#include "python/base/PythonHeaders.h"

#include "python/core/PyCoreTypes.h"

#include "base/Logging.h"
#include "io/slx/XMLEffectReader.h"
#include "model/base/Version.h"
#include "python/base/PyVariant.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace Hueloom {
namespace Python {

namespace {

// The logger is fetched on the first call and kept, so it does not depend on the order in which
// static objects are constructed.
log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Python.Base");
    return instance;
}

PyObject *version(PyObject *, PyObject *)
{
    // The parentheses in the format make one tuple of the four ints, which scripts can compare
    // with another tuple element by element.
    return Py_BuildValue("(iiii)", kVersionMajor, kVersionMinor, kVersionRelease, kVersionBuildNumber);
}

PyObject *builddate(PyObject *, PyObject *)
{
    return PyUnicode_FromString(kVersionBuildDateTime);
}

PyObject *loadEffects(PyObject *, PyObject *args)
{
    const char *path = nullptr;
    // The bar makes the path optional: without an argument, path stays null. The text after the
    // colon is the function name Python puts into argument errors.
    if (!PyArg_ParseTuple(args, "|s:load_effects", &path))
        return nullptr;
    // The effects built into the program as Qt resources come first, and the caller's folder is
    // read after them. A call without a path therefore still loads the built-in ones.
    QStringList folders{QStringLiteral(":/Effects")};
    if (path)
        folders.append(QString::fromUtf8(path));
    for (const QString &folder : folders) {
        LOG4CPLUS_DEBUG(logger(), "Loading effects from directory: " << folder);
        Solum::XMLEffectReader::readFolder(folder, {QStringLiteral("*.sfx"), QStringLiteral("*.xml")});
    }
    LOG4CPLUS_TRACE(logger(), "load_effects finished");
    Py_RETURN_NONE;
}

PyObject *configureLogger(PyObject *, PyObject *args)
{
    const char *configuration = nullptr;
    if (!PyArg_ParseTuple(args, "|s:configureLogger", &configuration))
        return nullptr;
    // Without a text there is nothing to apply; the hierarchy stays as it is.
    if (configuration)
        configure_oberline_logger(std::string(configuration));
    Py_RETURN_NONE;
}

// The entry of null values ends the table; Python reads entries until it meets a null name, so new
// functions go before it.
PyMethodDef s_functions[]
    = {{"version", &version, METH_NOARGS,
        "version() -> tuple.\n\nReturns the version of the library as a tuple containing (major(int), minor(int), "
        "release(int), build(int)).\n"},
       {"builddate", &builddate, METH_NOARGS,
        "builddate() -> string.\n\nReturns the builddate of the library as a string.\n"},
       {"load_effects", &loadEffects, METH_VARARGS, "load_effects(path) -> None.\n\nLoad effect plugins from path.\n"},
       {"configureLogger", &configureLogger, METH_VARARGS,
        "configureLogger(configuration) -> None.\n\nConfigure logger.\n"},
       {nullptr, nullptr, 0, nullptr}};

// The size of -1 tells Python that the module keeps its state in globals. The definition has to be
// static because the module object goes on pointing to it.
PyModuleDef s_definition
    = {PyModuleDef_HEAD_INIT, "hueloom", nullptr, -1, s_functions, nullptr, nullptr, nullptr, nullptr};

} // namespace

void InitModule()
{
    // Creating a module this way does not make it importable; that takes the entry in the module
    // table at the end of this function.
    PyObject *module = PyModule_Create2(&s_definition, PYTHON_API_VERSION);
    if (!module)
        return;
    Logger_register(module);
    Color_register(module);
    // Object comes before the types derived from it, and likewise Swatch before SwatchReference
    // and Texture before VectorImage. Keep a parent above its children when adding a type.
    PyType_register<PyHlObject>(module, "Object");
    PyType_register<PyAsset>(module, "Asset");
    PyType_register<PyLink>(module, "Link");
    PyType_register<PyPalette>(module, "Palette");
    PyType_register<PyPropertyReference>(module, "PropertyReference");
    PyType_register<PySwatch>(module, "Swatch");
    PyType_register<PySwatchReference>(module, "SwatchReference");
    PyType_register<PyTable>(module, "Table");
    PyType_register<PyText>(module, "Text");
    PyType_register<PyTexture>(module, "Texture");
    PyType_register<PyVectorImage>(module, "VectorImage");
    qRegisterMetaType<HueloomManager *>();
    PyType_register<PyHueloomManager>(module, "HueloomManager");
    PyType_register<PyBrookholdVariant>(module, "Variant");
    PyType_register<PyVariationFilterAsset>(module, "VariationFilterAsset");
    // An exception left by a registration is dropped here, so that it is not pending during the
    // calls below and mistaken for a failure of theirs.
    PyErr_Clear();

    PyTypeObject *managerType = PyHueloomManager::Converter::type();
    // The wrapper is allocated directly, without running the type's constructor, and is then
    // pointed at the existing singleton.
    if (PyObject *manager = managerType->tp_alloc(managerType, 0)) {
        PyQObject_HoldGuarded(reinterpret_cast<PyQObject *>(manager), Singleton<HueloomManager>::InstancePtr());
        // PyModule_AddObject takes over the reference on success alone, so after a failure it has
        // to be given back here.
        if (PyModule_AddObject(module, "manager", manager) < 0)
            Py_DECREF(manager);
    }
    PyErr_Clear();

    // The dictionary is borrowed and must not be released. Storing the module adds a reference of
    // the dictionary's own, which keeps the module alive after the local one is given back below.
    if (PyObject *modules = PyImport_GetModuleDict())
        PyDict_SetItemString(modules, "hueloom", module);
    PyErr_Clear();
    Py_DECREF(module);
}

} // namespace Python
} // namespace Hueloom
