#include "python/slx/PySlxTypes.h"

#include "model/slx/EffectRegistry.h"
#include "python/base/PythonEmbedding.h"

#include <cstring>

namespace Hueloom {
namespace Solum {
namespace Python {

namespace {

PyModuleDef s_definition
    = {PyModuleDef_HEAD_INIT, "hueloom.slx", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

// Binds a new counted object to the wrapper.
void hold(PyObject *self, RefCountedObject *created)
{
    created->incReferences();
    reinterpret_cast<PyQObject *>(self)->object = created;
}

// The state constructors: exactly (owner, look), by position only.
template <typename PyOwner, typename State>
int initState(PyObject *self, PyObject *args, const char *typeName, const char *ownerName)
{
    using O = typename PyOwner::Wrapped;
    PyHlObject_Reset(reinterpret_cast<PyQObject *>(self));
    const Py_ssize_t count = PyTuple_Size(args);
    if (count != 2) {
        PyErr_Format(PyExc_TypeError, "%s:__init__ - to many arguments given (%d - expected 2 (%s, Look))", typeName,
                     int(count), ownerName);
        return -1;
    }
    PyObject *first = PyTuple_GET_ITEM(args, 0);
    PyObject *second = PyTuple_GET_ITEM(args, 1);
    const ObjectPointer<O> owner(PyOwner::Converter::pyTypeAsCType(first));
    const LookSP look(PyLook::Converter::pyTypeAsCType(second));
    if (!owner) {
        PyErr_Format(PyExc_TypeError, "%s:__init__ - argument 1 should be %s, got %s", typeName, ownerName,
                     _PyType_Name(Py_TYPE(first)));
        return -1;
    }
    if (!look) {
        PyErr_Format(PyExc_TypeError, "%s:__init__ - argument 2 should be Look, got %s", typeName,
                     _PyType_Name(Py_TYPE(second)));
        return -1;
    }
    hold(self, new State(owner, look.data()));
    return 0;
}

// A look draws its derived values (enabled states, effective materials and
// light colours), which the model brings up to date only when asked: a
// script's change to a look or one of its states asks at once.
void afterScriptEdit(QObject *object, const char *property)
{
    // Every edit a script makes is one the next save writes; clearing the
    // project's own flag is no edit.
    if (!(qobject_cast<Project *>(object) && std::strcmp(property, "isModified") == 0))
        MarkEdited(ProjectHolding(object));
    Look *look = qobject_cast<Look *>(object);
    if (!look) {
        if (auto *part = qobject_cast<PartState *>(object))
            look = part->owningLook();
        else if (auto *light = qobject_cast<LightState *>(object))
            look = light->owningLook();
    }
    if (!look || !look->owningProject())
        return;
    look->updateEnabledState();
    look->updateEffectiveMaterials();
    look->updateEffectiveColors();
}

} // namespace

int PyEffect_Constructor::init(PyObject *self, PyObject *args, PyObject *)
{
    const char *id = nullptr;
    if (!PyArg_ParseTuple(args, "s:Effect:__init__", &id))
        return -1;
    PyHlObject_Reset(reinterpret_cast<PyQObject *>(self));
    const EffectSP effect = EffectRegistry::Instance()->createEffect(QString::fromUtf8(id));
    if (!effect) {
        PyErr_Format(PyExc_RuntimeError, "Unknown Effect %.200s", id);
        return -1;
    }
    hold(self, effect.data());
    return 0;
}

int PyLightState_Constructor::init(PyObject *self, PyObject *args, PyObject *)
{
    return initState<PyLight, LightState>(self, args, "LightState", "Light");
}

int PyPartState_Constructor::init(PyObject *self, PyObject *args, PyObject *)
{
    return initState<PyPart, PartState>(self, args, "PartState", "Part");
}

void InitModule()
{
    PyObject *module = PyModule_Create2(&s_definition, PYTHON_API_VERSION);
    if (!module)
        return;
    // A type that cannot be readied is left out; the others still come.
    const auto next = [] { PyErr_Clear(); };
    PyType_register<PySlxAsset>(module, "SlxAsset");
    next();
    PyType_register<PyEffect>(module, "Effect");
    next();
    PyType_register<PyFilter>(module, "Filter");
    next();
    PyType_register<PyMaterial>(module, "Material");
    next();
    PyType_register<PyLight>(module, "Light");
    next();
    PyType_register<PyLightState>(module, "LightState");
    next();
    PyType_register<PyLook>(module, "Look");
    next();
    PyType_register<PyPart>(module, "Part");
    next();
    // Part groups have no type of their own: a counted part group, such as a
    // project's part tree, becomes a "Part" object.
    heldObjectReaders().insert(qRegisterMetaType<PartGroupSP>(),
                               [](const QVariant &value) -> QObject * { return value.value<PartGroupSP>().data(); });
    PyType_register<PyPartState>(module, "PartState");
    next();
    PyType_register<PyProject>(module, "Project");
    KeepProjectResources();
    RegisterPropertyWrittenHook(&afterScriptEdit);
    next();
    PyType_register<PyProjectRenderer>(module, "ProjectRenderer");
    next();
    PyType_register<PyRenderSettings>(module, "RenderSettings");
    next();
    PyType_register<PyView>(module, "View");
    next();

    if (PyObject *modules = PyImport_GetModuleDict())
        PyDict_SetItemString(modules, "hueloom.slx", module);
    if (PyObject *parent = PyDict_GetItemString(PyImport_GetModuleDict(), "hueloom"))
        PyObject_SetAttrString(parent, "slx", module);
    PyErr_Clear();
    Py_DECREF(module);
}

} // namespace Python
} // namespace Solum
} // namespace Hueloom
