#include "python/base/PyQType.h"
#include "python/base/PyQTypeInternal.h"

#include "model/base/Asset.h"
#include "model/base/Object.h"
#include "model/base/ObjectMutex.h"
#include "model/base/RefCountedObject.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/TemporaryRepository.h"
#include "python/base/PyVariant.h"
#include "python/base/PythonEmbedding.h"

#include <QList>
#include <QMap>
#include <QMetaProperty>

#include <cstring>

namespace Hueloom {
namespace Python {

using namespace BoundType;

namespace {

QList<ToPythonConverter> &toPythonConverters()
{
    static QList<ToPythonConverter> converters;
    return converters;
}

QList<ToVariantConverter> &toVariantConverters()
{
    static QList<ToVariantConverter> converters;
    return converters;
}

// Python's own names and the properties of the held object, which
// attribute access reaches through its meta-object.
PyObject *listNames(PyObject *self, PyObject *)
{
    PyObject *names = PyObject_CallMethod(reinterpret_cast<PyObject *>(&PyBaseObject_Type), "__dir__", "O", self);
    if (!names)
        return nullptr;
    QObject *object = PyQObject_Held(reinterpret_cast<PyQObject *>(self));
    QList<QByteArray> extra;
    if (object) {
        const QMetaObject *meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i)
            if (meta->property(i).isScriptable())
                extra << meta->property(i).name();
        extra += object->dynamicPropertyNames();
        if (qobject_cast<Object *>(object))
            extra << "children"
                  << "parent";
    }
    for (const QByteArray &name : extra) {
        PyObject *text = PyUnicode_FromStringAndSize(name.constData(), name.size());
        if (text && !PySequence_Contains(names, text))
            PyList_Append(names, text);
        Py_XDECREF(text);
    }
    PyList_Sort(names);
    return names;
}

// Wrappers are made afresh on every read, so two of one object are equal
// and hash alike; a wrapper that holds nothing (or whose object is gone) is
// equal to itself alone. The hash follows the pointer the wrapper was given,
// which stays while it lives.
PyObject *compareWrappers(PyObject *self, PyObject *other, int operation)
{
    if ((operation != Py_EQ && operation != Py_NE)
        || !PyObject_TypeCheck(other, &PyQType::kPyQObjectTypeDefinition.type))
        Py_RETURN_NOTIMPLEMENTED;
    const QObject *mine = PyQObject_Held(reinterpret_cast<PyQObject *>(self));
    const QObject *theirs = PyQObject_Held(reinterpret_cast<PyQObject *>(other));
    const bool equal = self == other || (mine && mine == theirs);
    return PyBool_FromLong((operation == Py_EQ) == equal ? 1 : 0);
}

Py_hash_t hashWrapper(PyObject *self)
{
    const QObject *object = reinterpret_cast<PyQObject *>(self)->object;
    return object ? _Py_HashPointer(object) : _Py_HashPointer(self);
}

PyMethodDef s_methods[]
    = {{"__dir__", &listNames, METH_NOARGS,
        "self.__dir__() -> list of str.\n\n    The names of the object's attributes, its properties among them.\n    "},
       {"call", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&PyQType::call)), METH_FASTCALL,
        "self.call( method_name, arguments, ... ) -> return value.\n\n    Calls selected RTTI method of given "
        "object.\n    "},
       {"rttiInfo", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&PyQType::rttiInfo)), METH_NOARGS,
        "self.rttiInfo() -> string list.\n\n    Returns list of available RTTI method calls for this object.\n    "},
       {nullptr, nullptr, 0, nullptr}};

} // namespace

namespace BoundType {

// Written while the first interpreter is filled, read with the lock held
// afterwards.
QMap<const QMetaObject *, PyQType *> &typeRegistry()
{
    static QMap<const QMetaObject *, PyQType *> registry;
    return registry;
}

QMap<QByteArray, const QMetaObject *> &metaObjectRegistry()
{
    static QMap<QByteArray, const QMetaObject *> registry;
    return registry;
}

QList<PropertyWrittenHook> &propertyWrittenHooks()
{
    static QList<PropertyWrittenHook> hooks;
    return hooks;
}

const char *pythonTypeName(PyObject *object)
{
    return object ? _PyType_Name(Py_TYPE(object)) : "NULL";
}

// A model object's own lock, taken with the interpreter's lock held when it
// is free or already this thread's: a member marked own-lock-only then
// cannot wait on it, so the call keeps the interpreter. When another thread
// holds it, that thread may be waiting for the interpreter (a native entry
// into Python under its object's lock): the caller gives the interpreter up
// and waits as for any member.
bool tryOwnLock(QObject *object)
{
    return tryLockObjectMutex(static_cast<Object *>(object)->mutex());
}

void releaseOwnLock(QObject *object)
{
    unlockObjectMutex(static_cast<Object *>(object)->mutex());
}

// The hash a str keeps once it was hashed, without the two calls of
// PyObject_Hash; any other object through it.
Py_hash_t nameHash(PyObject *nameObject)
{
    if (PyUnicode_CheckExact(nameObject)) {
        const Py_hash_t kept = reinterpret_cast<PyASCIIObject *>(nameObject)->hash;
        if (kept != -1)
            return kept;
    }
    return PyObject_Hash(nameObject);
}

} // namespace BoundType

PyQTypeObject PyQType::kPyQObjectTypeDefinition;

QObject *PyQObject_Held(PyQObject *wrapper)
{
    if (wrapper->guard && wrapper->guard->isNull())
        return nullptr;
    return wrapper->object;
}

bool PyQObject_IsGone(const PyQObject *wrapper)
{
    // A wrapper emptied on purpose (a watched transform) holds nothing
    // rather than something gone.
    return wrapper->object && wrapper->guard && wrapper->guard->isNull();
}

void PyQObject_HoldGuarded(PyQObject *wrapper, QObject *object)
{
    wrapper->object = object;
    if (!wrapper->guard)
        wrapper->guard = new QPointer<QObject>(object);
    else
        *wrapper->guard = object;
}

namespace {

// The project folder of the temporary repository (a folder opened or made
// by a script) above the object in its tree; null for what belongs to a
// repository of the run, which lives as long as the run, for a file opened
// by path, which closes when its own holder lets go, and for what belongs
// to no resource.
Brookhold::ResourceSP looseRootOf(QObject *object)
{
    Brookhold::ResourceSP resource;
    if (auto *handle = qobject_cast<Brookhold::ResourceHandle *>(object)) {
        resource = handle->resource();
    } else if (auto *found = qobject_cast<Brookhold::Resource *>(object)) {
        resource = Brookhold::ResourceSP(found);
    } else if (auto *asset = qobject_cast<Asset *>(object)) {
        resource = Brookhold::ResourceSP(asset->owningResource());
    } else if (auto *item = qobject_cast<Object *>(object)) {
        for (ObjectSP parent = item->parentObject(); parent && !resource; parent = parent->parentObject()) {
            if (auto *folder = qobject_cast<Brookhold::Resource *>(parent.data()))
                resource = Brookhold::ResourceSP(folder);
            else if (auto *owner = qobject_cast<Asset *>(parent.data()))
                resource = Brookhold::ResourceSP(owner->owningResource());
        }
    }
    Brookhold::Manager *manager = Brookhold::Manager::InstancePtr();
    const Brookhold::Resource *temporary = manager ? manager->temporaryRepositoryPtr() : nullptr;
    if (!temporary)
        return Brookhold::ResourceSP();
    while (resource) {
        Brookhold::ResourceSP parent = resource->parentResource();
        if (parent.data() == temporary)
            return resource->resourceType() == Brookhold::ResourceType_Repository ? resource : Brookhold::ResourceSP();
        resource = parent;
    }
    return Brookhold::ResourceSP();
}

} // namespace

void PyQObject_Anchor(PyQObject *wrapper)
{
    // Once anchored a wrapper keeps that tree. Only counted model objects
    // and handles belong to one; a guarded object may end while the lock is
    // given up below.
    QObject *held = PyQObject_Held(wrapper);
    if (!held || wrapper->anchor || wrapper->guard
        || (!qobject_cast<Object *>(held) && !qobject_cast<Brookhold::ResourceHandle *>(held)))
        return;
    RefCountedObject *found = nullptr;
    {
        // The tree's locks may be held by a thread that waits for Python;
        // a reference let go may end a tree, which is never done holding it.
        const ScopedPythonRelease released;
        const Brookhold::ResourceSP root = looseRootOf(held);
        if (root) {
            found = root.data();
            found->incReferences();
        }
    }
    if (!found)
        return;
    if (wrapper->anchor) {
        const ScopedPythonRelease released;
        found->decReferences();
        return;
    }
    wrapper->anchor = found;
}

void PyQObject_ClearGuard(PyQObject *wrapper)
{
    delete wrapper->guard;
    wrapper->guard = nullptr;
    if (RefCountedObject *anchor = wrapper->anchor) {
        wrapper->anchor = nullptr;
        const ScopedPythonRelease released;
        anchor->decReferences();
    }
}

PyObject *PyQObject_GoneError(PyQObject *wrapper)
{
    PyErr_Format(PyExc_RuntimeError, "The object this %s held no longer exists", _PyType_Name(Py_TYPE(wrapper)));
    return nullptr;
}

PyMethodDef *PyQType_Methods::methods()
{
    return s_methods;
}

PyQType::~PyQType() = default;

const QMetaObject *PyQType::metaObject() const
{
    return &QObject::staticMetaObject;
}

PyObject *PyQType::fromQObject(QObject *) const
{
    return nullptr;
}

ArgParser PyQType::argParser() const
{
    return nullptr;
}

QObject *PyQType::defaultConstructor() const
{
    return nullptr;
}

bool PyQType::prepareRootType()
{
    PyTypeObject &type = kPyQObjectTypeDefinition.type;
    if (Py_REFCNT(&type) == 0) {
        std::memset(&kPyQObjectTypeDefinition, 0, sizeof(kPyQObjectTypeDefinition));
        Py_SET_REFCNT(&type, 1);
        Py_SET_TYPE(&type, &PyType_Type);
        type.tp_name = "QObject";
        type.tp_basicsize = sizeof(PyQObject);
        type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
        type.tp_methods = PyQType_Methods::methods();
        type.tp_getattro = reinterpret_cast<getattrofunc>(&PyQType::getattro);
        type.tp_setattro = reinterpret_cast<setattrofunc>(&PyQType::setattro);
        type.tp_richcompare = &compareWrappers;
        type.tp_hash = &hashWrapper;
        kPyQObjectTypeDefinition.descriptor = new PyQType();
    }
    if (PyType_Ready(&type) < 0)
        return false;
    Py_INCREF(&type);
    return true;
}

PyQType *PyQType::descriptorOf(PyTypeObject *type)
{
    while (type && (type->tp_flags & Py_TPFLAGS_HEAPTYPE))
        type = type->tp_base;
    for (PyTypeObject *base = type; base; base = base->tp_base) {
        if (base == &kPyQObjectTypeDefinition.type)
            return reinterpret_cast<PyQTypeObject *>(type)->descriptor;
    }
    return nullptr;
}

PyObject *PyQType::pyType_new(PyTypeObject *type, PyObject *, PyObject *)
{
    // tp_alloc gives zeroed memory: a wrapper holds nothing yet. Nothing is
    // written here, since the plain types "Color" and "Logger" share this
    // function and are smaller than a wrapper.
    return type->tp_alloc(type, 0);
}

void RegisterPyType(PyQType *descriptor)
{
    if (descriptor)
        typeRegistry().insert(descriptor->metaObject(), descriptor);
}

void RegisterMetaObject(const QMetaObject &metaObject)
{
    metaObjectRegistry().insert(QByteArray(metaObject.className()), &metaObject);
}

void RegisterPropertyWrittenHook(PropertyWrittenHook hook)
{
    if (!propertyWrittenHooks().contains(hook))
        propertyWrittenHooks().append(hook);
}

void RegisterVariantConverter(ToPythonConverter toPython, ToVariantConverter toVariant)
{
    toPythonConverters().append(toPython);
    toVariantConverters().append(toVariant);
}

const QMetaObject *RegisteredMetaObject(const QByteArray &className)
{
    return metaObjectRegistry().value(className, nullptr);
}

PyObject *convertToPythonByRegistry(const QVariant &value)
{
    const QList<ToPythonConverter> &converters = toPythonConverters();
    for (int i = converters.size() - 1; i >= 0; --i) {
        if (!converters.at(i))
            continue;
        if (PyObject *converted = converters.at(i)(value))
            return converted;
    }
    return nullptr;
}

QVariant convertToVariantByRegistry(PyObject *object, int typeId)
{
    const QList<ToVariantConverter> &converters = toVariantConverters();
    for (int i = converters.size() - 1; i >= 0; --i) {
        if (!converters.at(i))
            continue;
        const QVariant converted = converters.at(i)(object, typeId);
        if (converted.isValid())
            return converted;
    }
    return QVariant();
}

PyObject *PyObject_FromQObject(const QObject *object)
{
    if (!object)
        return nullptr;
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (PyQType *descriptor = typeRegistry().value(meta, nullptr))
            return descriptor->fromQObject(const_cast<QObject *>(object));
    }
    return nullptr;
}

PyObject *PyObject_FromQObject(const QObject &object)
{
    return PyObject_FromQObject(&object);
}

QObject *PyObject_ToQObject(PyObject *object)
{
    if (!object || !PyObject_TypeCheck(object, &PyQType::kPyQObjectTypeDefinition.type))
        return nullptr;
    return PyQObject_Held(reinterpret_cast<PyQObject *>(object));
}

void PyHlObject_Reset(PyQObject *wrapper)
{
    QObject *held = wrapper->object;
    wrapper->object = nullptr;
    const ScopedPythonRelease released;
    if (auto *counted = qobject_cast<RefCountedObject *>(held))
        counted->decReferences();
}

} // namespace Python
} // namespace Hueloom
