/*
 * Gives Python a wrapper for ResourceLocked, where each wrapper's object pointer owns one lock or
 * is null. The constructor and the conversions into Python get their lock from lockResource, and
 * the conversions then pass it to wrap, which puts it in a new Python object. In the other
 * direction toVariant either lends the wrappers' own pointers or makes further locks. Work that
 * needs Python is done before or after a wait for a resource, so that the wait itself can run
 * without the interpreter lock.
 */
#include "python/brookhold/PyBrookholdTypes.h"

#include "model/base/ObjectMutex.h"
#include "python/base/PythonEmbedding.h"

namespace Hueloom {
namespace Brookhold {
namespace Python {

namespace {

using ::Hueloom::Python::PyQObject;

// A new lock on the resource (none: an empty lock). When another thread
// holds the resource the wait happens without the interpreter lock, so that
// a holder who needs Python to finish can get it.
ResourceLocked *lockResource(Resource *resource)
{
    if (!resource)
        return new ResourceLocked();
    // The try comes first because giving up the interpreter lock is needed only when there is
    // something to wait for. A resource that is free, or already held by this thread, takes this
    // branch.
    if (tryLockObjectMutex(resource->mutex())) {
        // Ours already: the lock below only counts once more.
        auto *lock = new ResourceLocked(resource);
        // Takes back only the try's own count: one from the try and one from the new lock, less
        // one, leaves the lock's. Unlocking before the lock was built would let another thread in
        // between, and the constructor could then wait with the interpreter lock held.
        unlockObjectMutex(resource->mutex());
        return lock;
    }
    // The return value is built before this guard ends, so the interpreter lock is taken back only
    // once the resource is locked.
    const ::Hueloom::Python::ScopedPythonRelease released;
    return new ResourceLocked(resource);
}

// This overload and the next let the one generic loop in fromVariant read lists of values and
// lists of pointers alike; only a pointer can come out null.
const ResourceLocked *addressOf(const ResourceLocked &lock)
{
    return &lock;
}

const ResourceLocked *addressOf(const ResourceLocked *lock)
{
    return lock;
}

// Null after an init that refused its argument, so the callers test the result. The cast is
// unchecked and relies on self being a wrapper of this type.
ResourceLocked *heldLock(PyObject *self)
{
    return static_cast<ResourceLocked *>(reinterpret_cast<PyQObject *>(self)->object);
}

PyObject *resource(PyObject *self, PyObject *)
{
    ResourceLocked *lock = heldLock(self);
    Resource *locked = lock ? lock->resource() : nullptr;
    if (!locked)
        Py_RETURN_NONE;
    PyObject *wrapped = ::Hueloom::Python::PyObject_FromQObject(locked);
    // Null without an error set would make Python raise a SystemError, so that case answers None;
    // a real error goes on.
    if (!wrapped && !PyErr_Occurred())
        Py_RETURN_NONE;
    return wrapped;
}

PyObject *release(PyObject *self, PyObject *)
{
    if (ResourceLocked *lock = heldLock(self))
        lock->release();
    Py_RETURN_NONE;
}

// A with-block holds the lock for its body and lets it go however the body
// ends; an exception goes on.
PyObject *enter(PyObject *self, PyObject *)
{
    // Takes no lock here: the hold dates from when the wrapper got its lock object.
    return Py_NewRef(self);
}

PyObject *leave(PyObject *self, PyObject *)
{
    if (ResourceLocked *lock = heldLock(self))
        lock->release();
    Py_RETURN_FALSE;
}

// The casts through void (*)() put functions of another signature into the PyCFunction slot. The
// flag tells Python how to call each one, so flag and signature must change together. __exit__ is
// METH_VARARGS because Python passes it three arguments, which leave ignores.
PyMethodDef s_methods[]
    = {{"call", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&::Hueloom::Python::PyQType::call)),
        METH_FASTCALL,
        "self.call( method_name, arguments, ... ) -> return value.\n\n    Calls selected RTTI method of given "
        "object.\n    "},
       {"rttiInfo", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&::Hueloom::Python::PyQType::rttiInfo)),
        METH_NOARGS,
        "self.rttiInfo() -> string list.\n\n    Returns list of available RTTI method calls for this object.\n    "},
       {"resource", &resource, METH_NOARGS, "self.resource() -> Resource.\n\n    Returns underlying resource.\n    "},
       {"release", &release, METH_NOARGS, "self.release() -> None.\n\n    Releases the lock.\n    "},
       {"__enter__", &enter, METH_NOARGS, "self.__enter__() -> self.\n\n    Keeps the lock for a with-block.\n    "},
       {"__exit__", &leave, METH_VARARGS,
        "self.__exit__( type, value, traceback ) -> False.\n\n    Releases the lock.\n    "},
       {nullptr, nullptr, 0, nullptr}};

} // namespace

int PyResourceLocked_Operations::init(PyObject *self, PyObject *args, PyObject *)
{
    auto *wrapper = reinterpret_cast<PyQObject *>(self);
    // The old hold goes first, so re-locking never waits on ourselves.
    delete wrapper->object;
    // Cleared before the parse, since a refused argument returns at once and the wrapper must not
    // keep the pointer just deleted.
    wrapper->object = nullptr;
    ResourceSP resource;
    if (!PyArg_ParseTuple(args, "|O&:ResourceLocked:__init__", &PyResource::Converter::argParser, &resource))
        return -1;
    wrapper->object = lockResource(resource.data());
    return 0;
}

PyMethodDef *PyResourceLocked_Operations::methods()
{
    return s_methods;
}

// Takes ownership of the lock even on failure, where deleting it keeps the resource from staying
// locked with no owner. The object comes straight from tp_alloc, so init does not run.
PyObject *PyResourceLocked::wrap(ResourceLocked *lock)
{
    PyTypeObject *type = Converter::type();
    PyObject *created = type->tp_alloc(type, 0);
    if (!created) {
        delete lock;
        return nullptr;
    }
    reinterpret_cast<PyQObject *>(created)->object = lock;
    return created;
}

PyObject *PyResourceLocked::fromQObject(QObject *object) const
{
    auto *lock = qobject_cast<ResourceLocked *>(object);
    if (!lock)
        return nullptr;
    // A second lock on the same resource, not the given object, which stays with its owner.
    return wrap(lockResource(lock->resource()));
}

void PyResourceLocked::fillType(const char *name)
{
    qRegisterMetaType<ResourceLocked>("Hueloom::Brookhold::ResourceLocked");
    qRegisterMetaType<ResourceLocked *>("Hueloom::Brookhold::ResourceLocked*");
    qRegisterMetaType<QList<ResourceLocked>>();
    qRegisterMetaType<QList<ResourceLocked *>>();
    qRegisterMetaType<QVector<ResourceLocked>>();
    qRegisterMetaType<QVector<ResourceLocked *>>();
    fill(getBaseTypeDefinition(), new PyResourceLocked(), name, &PyResourceLocked::fromVariant,
         &PyResourceLocked::toVariant);
}

PyObject *PyResourceLocked::fromVariant(const QVariant &value)
{
    const int type = value.userType();
    if (type == qMetaTypeId<ResourceLocked>()) {
        // Read in place: a copy out of the variant would lock once more
        // with the interpreter lock held.
        const auto *lock = static_cast<const ResourceLocked *>(value.constData());
        return wrap(lockResource(lock->resource()));
    }
    if (type == qMetaTypeId<ResourceLocked *>() || type == QMetaType::QObjectStar) {
        QObject *object = type == QMetaType::QObjectStar ? value.value<QObject *>() : value.value<ResourceLocked *>();
        auto *lock = qobject_cast<ResourceLocked *>(object);
        if (!lock) {
            // A null ResourceLocked pointer is an empty value and becomes None; a plain QObject
            // that is no lock is not converted at all.
            if (type == QMetaType::QObjectStar)
                return nullptr;
            Py_RETURN_NONE;
        }
        return wrap(lockResource(lock->resource()));
    }
    const auto list = [](const auto &items) -> PyObject * {
        PyObject *result = PyList_New(items.size());
        if (!result)
            return nullptr;
        for (int i = 0; i < items.size(); ++i) {
            const ResourceLocked *lock = addressOf(items.at(i));
            PyObject *item = lock ? wrap(lockResource(lock->resource())) : Py_NewRef(Py_None);
            if (!item) {
                Py_DECREF(result);
                return nullptr;
            }
            // The list takes over the reference, so the item is not released here.
            PyList_SET_ITEM(result, i, item);
        }
        return result;
    };
    if (type == qMetaTypeId<QList<ResourceLocked>>())
        return list(*static_cast<const QList<ResourceLocked> *>(value.constData()));
    if (type == qMetaTypeId<QList<ResourceLocked *>>())
        return list(*static_cast<const QList<ResourceLocked *> *>(value.constData()));
    if (type == qMetaTypeId<QVector<ResourceLocked>>())
        return list(*static_cast<const QVector<ResourceLocked> *>(value.constData()));
    if (type == qMetaTypeId<QVector<ResourceLocked *>>())
        return list(*static_cast<const QVector<ResourceLocked *> *>(value.constData()));
    return nullptr;
}

QVariant PyResourceLocked::toVariant(PyObject *object, int typeId)
{
    // The resources are read with the interpreter lock held; the copies,
    // which lock them, are made without it.
    QList<ResourceSP> resources;
    bool list = false;
    bool vector = false;
    if (object && PyList_Check(object)) {
        QList<ResourceLocked *> held;
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(object); ++i) {
            // Elements that give no lock are left out: three elements with one such give a list of
            // two.
            if (ResourceLocked *lock = Converter::pyTypeAsCType(PyList_GET_ITEM(object, i)))
                held.append(lock);
        }
        // Borrowed pointers lock nothing: they stay the wrappers' own.
        if (typeId == qMetaTypeId<QList<ResourceLocked *>>())
            return QVariant::fromValue(held);
        if (typeId == qMetaTypeId<QVector<ResourceLocked *>>())
            return QVariant::fromValue(held.toVector());
        list = typeId == qMetaTypeId<QList<ResourceLocked>>();
        vector = typeId == qMetaTypeId<QVector<ResourceLocked>>();
        if (!list && !vector)
            return QVariant();
        // Strong references keep the resources alive once the interpreter lock is given up and
        // other threads may drop the wrappers.
        for (ResourceLocked *lock : held)
            resources.append(ResourceSP(lock->resource()));
    } else {
        const ResourceLocked *held = Converter::pyTypeAsCType(object);
        if (!held)
            return QVariant();
        resources.append(ResourceSP(held->resource()));
    }
    QVariant result;
    {
        const ::Hueloom::Python::ScopedPythonRelease released;
        if (list || vector) {
            QList<ResourceLocked> copies;
            for (const ResourceSP &resource : resources)
                copies.append(ResourceLocked(resource.data()));
            result = list ? QVariant::fromValue(copies) : QVariant::fromValue(copies.toVector());
        } else {
            // Exactly one entry is present here, since an empty Python list leaves list or vector
            // true and takes the other branch.
            result = QVariant::fromValue(ResourceLocked(resources.first().data()));
        }
    }
    return result;
}

} // namespace Python
} // namespace Brookhold
} // namespace Hueloom
