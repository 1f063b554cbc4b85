#pragma once

#include "python/base/PythonHeaders.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QVariant>

namespace Hueloom {
class RefCountedObject;
namespace Python {

class PyQType;

// The record of every bound Python object: the object head, the held
// native object (null until the type's constructor runs), for objects
// held by plain pointer a guard that notices the object's end, and the
// counted folder of the temporary repository the object's tree hangs from.
struct PyQObject
{
    PyObject_HEAD QObject *object;
    QPointer<QObject> *guard;
    RefCountedObject *anchor;
};

// The wrapper's object; null when it holds none or a guarded object is gone.
QObject *PyQObject_Held(PyQObject *wrapper);
// Whether the wrapper held an object by pointer that is gone since.
bool PyQObject_IsGone(const PyQObject *wrapper);
// Holds `object` by pointer, guarded.
void PyQObject_HoldGuarded(PyQObject *wrapper, QObject *object);
// Drops the guard and the anchor; part of every wrapper's end.
void PyQObject_ClearGuard(PyQObject *wrapper);
// Holds the project folder of the temporary repository that the wrapper's
// object belongs to, when it holds none yet: a project opened by path lives
// while anything of it is held, not only its folder's handle.
void PyQObject_Anchor(PyQObject *wrapper);
// Sets the error for a wrapper whose object is gone; returns null.
PyObject *PyQObject_GoneError(PyQObject *wrapper);

// A bound type's type object followed by its descriptor.
struct PyQTypeObject
{
    PyTypeObject type;
    PyQType *descriptor;
};

typedef int (*ArgParser)(PyObject *object, void *target);
typedef PyObject *(*ToPythonConverter)(const QVariant &value);
typedef QVariant (*ToVariantConverter)(PyObject *object, int typeId);

// The descriptor of a bound type; one per type, never destroyed.
class PyQType
{
public:
    virtual ~PyQType();

    virtual const QMetaObject *metaObject() const;
    // A new wrapper holding the object, or null.
    virtual PyObject *fromQObject(QObject *object) const;
    virtual ArgParser argParser() const;
    virtual QObject *defaultConstructor() const;

    // The root type "QObject" every bound type derives from.
    static PyQTypeObject kPyQObjectTypeDefinition;
    // Fills the root type once and readies it in the current interpreter.
    static bool prepareRootType();

    static PyObject *pyType_new(PyTypeObject *type, PyObject *args, PyObject *kwds);
    static PyObject *getattro(PyQObject *self, PyObject *name);
    static int setattro(PyQObject *self, PyObject *name, PyObject *value);
    // METH_FASTCALL: the method's name, then its arguments.
    static PyObject *call(PyQObject *self, PyObject *const *args, Py_ssize_t count);
    static PyObject *rttiInfo(PyQObject *self, PyObject *unused);

    // The descriptor of a type object or of its nearest bound base (Python
    // subclasses are heap types without the descriptor field).
    static PyQType *descriptorOf(PyTypeObject *type);
};

struct PyQType_Methods
{
    static PyMethodDef *methods();
};

void RegisterPyType(PyQType *descriptor);
// A bound type's name as Python shows it, "module.Name", kept for the
// process; the name alone without a module.
const char *QualifiedTypeName(PyObject *module, const char *name);
// The type's documentation for help(): its properties and the invokable
// methods of the class, with their Python types; kept for the process.
const char *TypeDocumentation(const char *name, const QMetaObject &metaObject);
void RegisterMetaObject(const QMetaObject &metaObject);
void RegisterVariantConverter(ToPythonConverter toPython, ToVariantConverter toVariant);
// Called after a script wrote a declared property, with the lock released:
// a module brings what derives from the value up to date.
using PropertyWrittenHook = void (*)(QObject *object, const char *property);
void RegisterPropertyWrittenHook(PropertyWrittenHook hook);
const QMetaObject *RegisteredMetaObject(const QByteArray &className);

// A new wrapper in the type of the object's class or nearest bound base
// class; null (no error set) when none is bound.
PyObject *PyObject_FromQObject(const QObject *object);
PyObject *PyObject_FromQObject(const QObject &object);
// The held pointer of any wrapper; null for anything else. Borrowed.
QObject *PyObject_ToQObject(PyObject *object);
// Drops a counted wrapper's reference with the lock released.
void PyHlObject_Reset(PyQObject *wrapper);

// The registered converters, newest first.
PyObject *convertToPythonByRegistry(const QVariant &value);
QVariant convertToVariantByRegistry(PyObject *object, int typeId);

} // namespace Python
} // namespace Hueloom
