/*
 * Builds Python types for Qt classes out of policy templates: a holding policy decides what a
 * wrapper keeps of its object, a constructor policy what __init__ does, and the destructor follows
 * from the holding policy. PyTypeCommon::fill writes these choices into a static type object, and
 * PyType_register runs it the first time and hands the type to Python. Single objects then pass
 * through PyTypeConverter, and values in a QVariant through PyType_FromVariant and
 * PyType_ToVariant, which use the list helpers for containers. A derived type points at its base's
 * type object, so the base has to be registered first.
 */
#pragma once

#include "python/base/PythonHeaders.h"

#include "model/base/ObjectPointer.h"
#include "model/base/Singleton.h"
#include "python/base/PyQType.h"
#include "python/base/PythonEmbedding.h"

#include <QList>
#include <QMetaType>
#include <QVariant>
#include <QVector>

#include <cstring>

namespace Hueloom {
namespace Python {

// Holding policies: what a wrapper keeps of its object and what an "O&"
// argument becomes.
template <typename PyX>
struct PyProvide_BySP
{
    template <typename T>
    using Target = ObjectPointer<T>;
    static constexpr bool kGuarded = false;

    template <typename T>
    static void clearTarget(ObjectPointer<T> &target)
    {
        target.reset();
    }
    // Assigning the object already held is skipped, but only when the target has no release
    // function; a target with one is assigned anew even for the same object.
    template <typename T>
    static void assignTarget(ObjectPointer<T> &target, T *value)
    {
        if (target.data() == value && !target.releaseFunction())
            return;
        target = value;
    }
    // The wrapper takes a reference of its own here, and PyHlObject_Dealloc gives it back through
    // decReferences; the two have to stay paired.
    template <typename T>
    static T *holdValue(T &value)
    {
        value.incReferences();
        return &value;
    }
};

template <typename PyX>
struct PyProvide_ByPointer
{
    template <typename T>
    using Target = T *;
    // Nothing keeps the object alive: the wrapper notices its end.
    static constexpr bool kGuarded = true;

    template <typename T>
    static void clearTarget(T *&target)
    {
        target = nullptr;
    }
    template <typename T>
    static void assignTarget(T *&target, T *value)
    {
        target = value;
    }
    // Hands on the address alone. Nothing was taken, so nothing has to be given back, and
    // DeallocFor picks the destructor that merely forgets the pointer.
    template <typename T>
    static T *holdValue(T &value)
    {
        return &value;
    }
};

// Each wrapper owns a heap copy made by T's copy constructor, which PyDestructor_Delete frees. T
// has to be copyable, assignable and default constructible, as clearing a target assigns T().
template <typename PyX>
struct PyProvide_ByValue
{
    template <typename T>
    using Target = T;
    static constexpr bool kGuarded = false;

    template <typename T>
    static void clearTarget(T &target)
    {
        target = T();
    }
    // A null pointer leaves the caller's value as it was instead of being read.
    template <typename T>
    static void assignTarget(T &target, T *value)
    {
        if (value)
            target = *value;
    }
    template <typename T>
    static T *holdValue(T &value)
    {
        return new T(value);
    }
};

// The Python type of one bound class and the conversions between it and
// native values.
template <typename T, typename Provide>
class PyTypeConverter
{
public:
    using Target = typename Provide::template Target<T>;

    // Static storage starts as zeros, and the reference count of 0 is what PyType_register reads
    // as not yet filled.
    static PyQTypeObject kPyTypeDefinition;

    static PyTypeObject *type() { return &kPyTypeDefinition.type; }

    // Subclasses count as well, those written in a script included, so a derived wrapper passes
    // where its base is asked for. A null object gives 0.
    static int isInstance(PyObject *object) { return object && PyObject_TypeCheck(object, type()) ? 1 : 0; }

    // The static_cast relies on the type check before it, so the Python base named in
    // PyTypeDerived has to follow the C++ inheritance of the wrapped classes.
    static T *pyTypeAsCType(PyObject *object)
    {
        if (!isInstance(object))
            return nullptr;
        return static_cast<T *>(PyQObject_Held(reinterpret_cast<PyQObject *>(object)));
    }

    // Converter for an "O&" argument of PyArg_ParseTuple: 1 means stored, 0 means failed with the
    // exception set. The void pointer hides the type from the compiler, so the caller has to pass
    // the address of the policy's Target: an ObjectPointer<T>, a T* or a T.
    static int argParser(PyObject *object, void *target)
    {
        Target &typed = *static_cast<Target *>(target);
        // None is taken as no object and not as a wrong type: a counted or plain pointer is
        // emptied, a value becomes T().
        if (object == Py_None) {
            Provide::clearTarget(typed);
            return 1;
        }
        if (isInstance(object)) {
            Provide::assignTarget(typed, pyTypeAsCType(object));
            return 1;
        }
        PyErr_Format(PyExc_TypeError, "expected 1 argument of type %s, got %s", _PyType_Name(type()),
                     object ? _PyType_Name(Py_TYPE(object)) : "NULL");
        return 0;
    }

    // Makes a new wrapper at each call, so converting one object twice gives two Python objects
    // with a hold each. tp_alloc runs neither tp_new nor tp_init, which lets C++ wrap objects of
    // types whose constructor refuses scripts.
    static PyObject *pyTypeFromCType(T &value)
    {
        PyObject *created = type()->tp_alloc(type(), 0);
        if (!created)
            return nullptr;
        auto *wrapper = reinterpret_cast<PyQObject *>(created);
        // A plain if, so both branches are compiled for each policy and holdValue has to return a
        // pointer that fits either of them.
        if (Provide::kGuarded)
            PyQObject_HoldGuarded(wrapper, Provide::holdValue(value));
        else
            wrapper->object = Provide::holdValue(value);
        PyQObject_Anchor(wrapper);
        return created;
    }

    // Null becomes None, so a nullptr result is left to mean that the allocation failed, with the
    // exception set.
    static PyObject *pyTypeFromCType(T *value)
    {
        if (!value)
            Py_RETURN_NONE;
        return pyTypeFromCType(*value);
    }

    // nullptr without an exception means that the object is null or not a T; a failed allocation
    // gives nullptr with one set.
    static PyObject *pyTypeFromQObject(QObject *object)
    {
        T *cast = static_cast<T *>(T::staticMetaObject.cast(object));
        if (!cast)
            return nullptr;
        return pyTypeFromCType(*cast);
    }
};

template <typename T, typename Provide>
PyQTypeObject PyTypeConverter<T, Provide>::kPyTypeDefinition;

// Destructor policies of types held by pointer or by value.
struct PyDestructor_Forget
{
    // Drops the pointer without touching the object, which may already be gone.
    static void dealloc(PyObject *self)
    {
        reinterpret_cast<PyQObject *>(self)->object = nullptr;
        PyQObject_ClearGuard(reinterpret_cast<PyQObject *>(self));
        Py_TYPE(self)->tp_free(self);
    }
};

// Counterpart of PyProvide_ByValue::holdValue and DefaultFor::make, which both allocate with new.
// The object is deleted before the guard is cleared and the wrapper's own memory is returned last,
// since the steps before it still use the wrapper.
struct PyDestructor_Delete
{
    static void dealloc(PyObject *self)
    {
        auto *wrapper = reinterpret_cast<PyQObject *>(self);
        delete PyQObject_Held(wrapper);
        wrapper->object = nullptr;
        PyQObject_ClearGuard(wrapper);
        Py_TYPE(self)->tp_free(self);
    }
};

// The wrapper of a counted object drops its reference with the lock
// released; the wrapper is emptied first, so another thread never sees a
// pointer to an object being destroyed.
void PyHlObject_Dealloc(PyObject *self);

// Picks the destructor by the holding policy, so that what holdValue took is what gets given back.
// The general case is the counted one: a new policy that takes no reference needs a specialisation
// of its own, or its wrappers would drop a reference they never took.
template <typename Provide>
struct DeallocFor
{
    static destructor function() { return &PyHlObject_Dealloc; }
};
template <typename PyX>
struct DeallocFor<PyProvide_ByPointer<PyX>>
{
    static destructor function() { return &PyDestructor_Forget::dealloc; }
};
template <typename PyX>
struct DeallocFor<PyProvide_ByValue<PyX>>
{
    static destructor function() { return &PyDestructor_Delete::dealloc; }
};

// What a value-held type's constructor starts from; other types make none.
template <typename Provide, typename T>
struct DefaultFor
{
    static QObject *make() { return nullptr; }
};
// Matches the by-value policy whatever its PyX is. The new object passes to the wrapper, whose
// destructor deletes it.
template <typename PyX, typename T>
struct DefaultFor<PyProvide_ByValue<PyX>, T>
{
    static QObject *make() { return new T(); }
};

// Methods policies.
struct PyDeriveMethods
{
    // A null table is valid for PyType_Ready: the type then finds its methods through tp_base.
    static PyMethodDef *methods() { return nullptr; }
};

// Constructor policies.
template <typename PyX>
struct PyHlObject_Constructor
{
    static int init(PyObject *self, PyObject *args, PyObject *)
    {
        // A format of just a colon and a name accepts no arguments. For a type called Layer it
        // reads ":Layer:__init__", and Color-like calls with a value fail with a TypeError that
        // names Layer.__init__ in the parser's own words.
        const QByteArray format = QByteArray(":") + _PyType_Name(Py_TYPE(self)) + ":__init__";
        if (!PyArg_ParseTuple(args, format.constData()))
            return -1;
        auto *wrapper = reinterpret_cast<PyQObject *>(self);
        // Python lets a script call __init__ again on a live object, so the wrapper may already
        // hold something and is reset before the new object goes in.
        PyHlObject_Reset(wrapper);
        auto *created = PyX::createObject();
        // This is the wrapper's own reference, the one PyHlObject_Dealloc drops.
        created->incReferences();
        wrapper->object = created;
        return 0;
    }
};

// Each Python instance points at the one shared object, held with a guard and without a count. It
// therefore goes with the by-pointer policy, whose destructor leaves the object alone.
template <typename PyX>
struct PySingleton_Constructor
{
    static int init(PyObject *self, PyObject *args, PyObject *)
    {
        const QByteArray format = QByteArray(":") + _PyType_Name(Py_TYPE(self)) + ":__init__";
        if (!PyArg_ParseTuple(args, format.constData()))
            return -1;
        PyQObject_HoldGuarded(reinterpret_cast<PyQObject *>(self), Singleton<typename PyX::Wrapped>::InstancePtr());
        return 0;
    }
};

// A base of other bound types, or a type only the model makes: refused in
// Python's own words, never a failure without an exception.
struct PyConstructor_Abstract
{
    // The refusal sits in __init__ and not in tp_new. Wrappers made by pyTypeFromCType don't pass
    // here, so objects the model hands out still reach scripts.
    static int init(PyObject *self, PyObject *, PyObject *)
    {
        PyErr_Format(PyExc_TypeError, "Can't instantiate abstract class %s", _PyType_Name(Py_TYPE(self)));
        return -1;
    }
};

template <typename PyX>
struct PyConstructor_Create
{
    static int init(PyObject *self, PyObject *args, PyObject *)
    {
        const QByteArray format = QByteArray(":") + _PyType_Name(Py_TYPE(self)) + ":__init__";
        if (!PyArg_ParseTuple(args, format.constData()))
            return -1;
        auto *wrapper = reinterpret_cast<PyQObject *>(self);
        // On a repeated __init__ the object of the earlier call would leak without this; at the
        // first call the pointer is null and delete has no effect.
        delete wrapper->object;
        const PyQType *descriptor = PyX::descriptor();
        // The object is of PyX's class even when self belongs to a script's subclass. Only the
        // by-value policy makes one; for the others defaultConstructor gives null.
        wrapper->object = descriptor ? descriptor->defaultConstructor() : nullptr;
        return 0;
    }
};

// Looked up once: the meta-type ids of a bound class's pointer forms.
template <typename T>
struct PointerForms
{
    static int pointer() { return qMetaTypeId<T *>(); }
};

// Shared by the root and derived descriptor templates.
template <typename T, typename Provide, typename Constructor, typename Methods>
class PyTypeCommon : public PyQType
{
public:
    using Wrapped = T;
    using Converter = PyTypeConverter<T, Provide>;

    const QMetaObject *metaObject() const override { return &T::staticMetaObject; }
    PyObject *fromQObject(QObject *object) const override { return Converter::pyTypeFromQObject(object); }
    ArgParser argParser() const override { return &Converter::argParser; }
    QObject *defaultConstructor() const override { return DefaultFor<Provide, T>::make(); }

    // Compiled only where it is called, as a member of a template. A class without a default
    // constructor can still be bound as long as its constructor policy doesn't use this.
    static T *createObject() { return new T(); }
    // Read from the type object, so it is null until fill has stored the descriptor there.
    static const PyQType *descriptor() { return Converter::kPyTypeDefinition.descriptor; }

protected:
    // Fills the type by hand and leaves PyType_Ready to PyType_register, which sets the
    // documentation in between. tp_name keeps the pointer and not a copy, so name has to live as
    // long as the type.
    static void fill(PyQTypeObject *base, PyQType *descriptor, const char *name, ToPythonConverter toPython,
                     ToVariantConverter toVariant)
    {
        PyQTypeObject &definition = Converter::kPyTypeDefinition;
        // Slots not set below stay null, and PyType_Ready takes many of them, such as attribute
        // access, from tp_base. The clearing has to come before the reference count is set,
        // because a count above 0 marks the type as filled.
        std::memset(&definition, 0, sizeof(definition));
        PyTypeObject &type = definition.type;
        Py_SET_REFCNT(&type, 1);
        Py_SET_TYPE(&type, &PyType_Type);
        type.tp_name = name;
        type.tp_doc = name;
        // The same size for each class, because the wrapper holds a pointer to T and not T itself.
        type.tp_basicsize = sizeof(PyQObject);
        type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
        // The address of the base's static object is valid at any time, but its contents have to
        // be filled before PyType_Ready inherits from them.
        type.tp_base = &base->type;
        type.tp_methods = Methods::methods();
        type.tp_new = &PyQType::pyType_new;
        type.tp_init = &Constructor::init;
        type.tp_dealloc = DeallocFor<Provide>::function();
        definition.descriptor = descriptor;
        RegisterVariantConverter(toPython, toVariant);
        RegisterMetaObject(T::staticMetaObject);
        RegisterPyType(descriptor);
    }
};

template <typename T, typename Provide, typename Constructor, typename Methods = PyQType_Methods>
class PyTypeBase : public PyTypeCommon<T, Provide, Constructor, Methods>
{
public:
    // The root of a bound hierarchy hangs under the common PyQObject type and brings
    // PyQType_Methods by default; types derived from it inherit those methods instead of listing
    // them again.
    static PyQTypeObject *getBaseTypeDefinition() { return &PyQType::kPyQObjectTypeDefinition; }
};

template <typename T, typename PyBase, typename Provide, typename Constructor, typename Methods = PyDeriveMethods>
class PyTypeDerived : public PyTypeCommon<T, Provide, Constructor, Methods>
{
public:
    static PyQTypeObject *getBaseTypeDefinition() { return &PyBase::Converter::kPyTypeDefinition; }
};

// The per-type variant converters: the pointer form T* and the counted form
// ObjectPointer<T> for counted types, the pointer form alone otherwise.
template <typename PyX>
PyObject *PyType_FromVariant(const QVariant &value)
{
    using T = typename PyX::Wrapped;
    using Converter = typename PyX::Converter;
    static const int pointerId = qMetaTypeId<T *>();
    // Only the exact pointer type matches. A null T* becomes None here, which counts as converted.
    if (value.userType() == pointerId)
        return Converter::pyTypeFromCType(value.value<T *>());
    if (value.userType() == QMetaType::QObjectStar) {
        // A plain QObject pointer is taken only when it is one of ours.
        T *cast = static_cast<T *>(T::staticMetaObject.cast(value.value<QObject *>()));
        // A null or foreign QObject pointer gives nullptr without an exception, meaning not
        // converted, where a null T* above gives None.
        return cast ? Converter::pyTypeFromCType(cast) : nullptr;
    }
    // The remaining forms depend on the base of PyX: counted types know the counted pointer and
    // four containers, pointer-held types none.
    return PyX::fromCountedVariant(value);
}

template <typename PyX>
QVariant PyType_ToVariant(PyObject *object, int typeId)
{
    using T = typename PyX::Wrapped;
    using Converter = typename PyX::Converter;
    // Tested before the wrapper check, which would turn a list away. An invalid QVariant from here
    // on means that this class's converter doesn't fit.
    if (object && PyList_Check(object))
        return PyX::listToVariant(object, typeId);
    if (!Converter::isInstance(object))
        return QVariant();
    T *held = Converter::pyTypeAsCType(object);
    return PyX::toVariant(held, typeId);
}

// Python lists to and from native containers of a bound class; items that
// are not wrappers of the class are skipped.
template <typename T>
void PyObject_ToPointerList(PyObject *list, QList<T *> &out)
{
    // Appends to out without clearing it, so a caller who wants the list's items alone passes an
    // empty one. Anything but a list adds nothing and sets no exception.
    if (!list || !PyList_Check(list))
        return;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
        // The cast goes by the C++ class, so wrappers of derived classes are taken too. Skipped
        // items close the gap: from [a, 3, b], with a and b wrappers of T, out gets a and b, and b
        // moves from index 2 to 1.
        if (T *cast = static_cast<T *>(T::staticMetaObject.cast(PyObject_ToQObject(PyList_GET_ITEM(list, i)))))
            out.append(cast);
    }
}

template <typename T>
void PyObject_ToSPList(PyObject *list, QList<ObjectPointer<T>> &out)
{
    // Goes through plain pointers so that the rule for foreign items stands in one place.
    QList<T *> pointers;
    PyObject_ToPointerList(list, pointers);
    for (T *pointer : pointers)
        out.append(ObjectPointer<T>(pointer));
}

template <typename T>
void PyObject_ToPointerVector(PyObject *list, QVector<T *> &out)
{
    QList<T *> pointers;
    PyObject_ToPointerList(list, pointers);
    for (T *pointer : pointers)
        out.append(pointer);
}

template <typename T>
void PyObject_ToSPVector(PyObject *list, QVector<ObjectPointer<T>> &out)
{
    QList<T *> pointers;
    PyObject_ToPointerList(list, pointers);
    for (T *pointer : pointers)
        out.append(ObjectPointer<T>(pointer));
}

template <typename T>
PyObject *PyObject_FromPointerList(const QList<T *> &items)
{
    // PyList_New leaves the slots null, and each has to be filled before Python sees the list.
    // None stands for a null or unconvertible item, so positions match those of items.
    PyObject *list = PyList_New(items.size());
    if (!list)
        return nullptr;
    for (int i = 0; i < items.size(); ++i) {
        PyObject *item = items.at(i) ? PyObject_FromQObject(items.at(i)) : nullptr;
        if (!item) {
            // PyList_SET_ITEM takes over a reference, so the shared None is counted up first.
            Py_INCREF(Py_None);
            item = Py_None;
        }
        PyList_SET_ITEM(list, i, item);
    }
    return list;
}

template <typename T>
PyObject *PyObject_FromSPList(const QList<ObjectPointer<T>> &items)
{
    // Bare pointers are enough here, since items keeps the objects alive for the length of the
    // call.
    QList<T *> pointers;
    for (const ObjectPointer<T> &item : items)
        pointers.append(item.data());
    return PyObject_FromPointerList(pointers);
}

template <typename T>
PyObject *PyObject_FromPointerVector(const QVector<T *> &items)
{
    return PyObject_FromPointerList(items.toList());
}

template <typename T>
PyObject *PyObject_FromSPVector(const QVector<ObjectPointer<T>> &items)
{
    return PyObject_FromSPList(items.toList());
}

// Counted types: the descriptor class derives from this to add the counted
// forms to its conversions.
template <typename T, typename Converter>
struct PyCountedForms
{
    static PyObject *fromCountedVariant(const QVariant &value)
    {
        // The ids are the same for the whole run, so statics keep them after the first call.
        static const int counted = qMetaTypeId<ObjectPointer<T>>();
        static const int pointerList = qMetaTypeId<QList<T *>>();
        static const int countedList = qMetaTypeId<QList<ObjectPointer<T>>>();
        if (value.userType() == counted) {
            // The local ObjectPointer keeps the object alive until the new wrapper has taken a
            // reference of its own.
            const ObjectPointer<T> object = value.value<ObjectPointer<T>>();
            return Converter::pyTypeFromCType(object.data());
        }
        if (value.userType() == pointerList)
            return PyObject_FromPointerList(value.value<QList<T *>>());
        if (value.userType() == countedList)
            return PyObject_FromSPList(value.value<QList<ObjectPointer<T>>>());
        if (value.userType() == qMetaTypeId<QVector<T *>>())
            return PyObject_FromPointerVector(value.value<QVector<T *>>());
        if (value.userType() == qMetaTypeId<QVector<ObjectPointer<T>>>())
            return PyObject_FromSPVector(value.value<QVector<ObjectPointer<T>>>());
        return nullptr;
    }

    // A Python list read as one of the four container forms.
    static QVariant listToVariant(PyObject *object, int typeId)
    {
        // typeId alone picks the container and the items don't matter for it, so an empty list
        // still gives a valid variant with an empty container.
        if (typeId == qMetaTypeId<QList<T *>>()) {
            QList<T *> items;
            PyObject_ToPointerList(object, items);
            return QVariant::fromValue(items);
        }
        if (typeId == qMetaTypeId<QVector<T *>>()) {
            QVector<T *> items;
            PyObject_ToPointerVector(object, items);
            return QVariant::fromValue(items);
        }
        if (typeId == qMetaTypeId<QList<ObjectPointer<T>>>()) {
            QList<ObjectPointer<T>> items;
            PyObject_ToSPList(object, items);
            return QVariant::fromValue(items);
        }
        if (typeId == qMetaTypeId<QVector<ObjectPointer<T>>>()) {
            QVector<ObjectPointer<T>> items;
            PyObject_ToSPVector(object, items);
            return QVariant::fromValue(items);
        }
        return QVariant();
    }

    static QVariant toVariant(T *held, int typeId)
    {
        static const int counted = qMetaTypeId<ObjectPointer<T>>();
        static const int pointer = qMetaTypeId<T *>();
        if (typeId == counted)
            return QVariant::fromValue(ObjectPointer<T>(held));
        // 0 is Qt's unknown type, meaning that the caller asked for no particular one; the plain
        // pointer is the answer then.
        if (typeId == 0 || typeId == pointer)
            return QVariant::fromValue(held);
        // Another class's form is left to that class's converter, so a
        // derived wrapper passes where its base's pointer is asked for.
        return QVariant();
    }
};

// Pointer-held types: the pointer form alone, without counting.
template <typename T, typename Converter>
struct PyPointerForms
{
    // Has the same three static members as PyCountedForms, so PyType_FromVariant and
    // PyType_ToVariant compile with either as the base of PyX.
    static PyObject *fromCountedVariant(const QVariant &) { return nullptr; }
    static QVariant listToVariant(PyObject *, int) { return QVariant(); }
    static QVariant toVariant(T *held, int) { return QVariant::fromValue(held); }
};

// Registers the bound type of PyX and adds it to the module. A type is
// registered after its base.
template <typename PyX>
int PyType_register(PyObject *module, const char *name)
{
    PyQTypeObject &definition = PyX::Converter::kPyTypeDefinition;
    // A count of 0 means never filled. A later registration skips this block, so a type already in
    // use isn't cleared and keeps its descriptor.
    if (Py_REFCNT(&definition.type) == 0) {
        // The module in the name makes the type's __module__, which help()
        // lists a module's types by.
        PyX::fillType(QualifiedTypeName(module, name));
        // Has to stand after fillType, which puts the bare name into tp_doc, and before
        // PyType_Ready, which makes __doc__ from it.
        definition.type.tp_doc = TypeDocumentation(name, *definition.descriptor->metaObject());
    }
    const int ready = PyType_Ready(&definition.type);
    if (ready < 0)
        return ready;
    // Without a module the type can be used from C++ but is added under no name.
    if (!module)
        return 0;
    // PyModule_AddObject takes over a reference when it succeeds; this extra one keeps the static
    // type's own count from being used up.
    Py_INCREF(&definition.type);
    return PyModule_AddObject(module, name, reinterpret_cast<PyObject *>(&definition.type));
}

} // namespace Python
} // namespace Hueloom

// The two macros a bound type's descriptor uses: the counted form with all
// conversions, the pointer form alone.
#define HUELOOM_PY_COUNTED_TYPE(PyX, TemplateBase)                                                                     \
    class PyX                                                                                                          \
        : public TemplateBase,                                                                                         \
          public ::Hueloom::Python::PyCountedForms<typename TemplateBase::Wrapped, typename TemplateBase::Converter>   \
    {                                                                                                                  \
    public:                                                                                                            \
        static void fillType(const char *name)                                                                         \
        {                                                                                                              \
            TemplateBase::fill(TemplateBase::getBaseTypeDefinition(), new PyX(), name,                                 \
                               &::Hueloom::Python::PyType_FromVariant<PyX>,                                            \
                               &::Hueloom::Python::PyType_ToVariant<PyX>);                                             \
        }                                                                                                              \
    }

// The same as the counted macro but for PyPointerForms as the second base. TemplateBase has to be
// an alias, because the commas between template arguments would split the macro's own arguments.
// The class ends without a semicolon, which the place of use adds.
#define HUELOOM_PY_POINTER_TYPE(PyX, TemplateBase)                                                                     \
    class PyX                                                                                                          \
        : public TemplateBase,                                                                                         \
          public ::Hueloom::Python::PyPointerForms<typename TemplateBase::Wrapped, typename TemplateBase::Converter>   \
    {                                                                                                                  \
    public:                                                                                                            \
        static void fillType(const char *name)                                                                         \
        {                                                                                                              \
            TemplateBase::fill(TemplateBase::getBaseTypeDefinition(), new PyX(), name,                                 \
                               &::Hueloom::Python::PyType_FromVariant<PyX>,                                            \
                               &::Hueloom::Python::PyType_ToVariant<PyX>);                                             \
        }                                                                                                              \
    }
