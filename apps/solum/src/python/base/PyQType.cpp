#include "python/base/PyQType.h"

#include "model/base/Asset.h"
#include "model/base/Object.h"
#include "model/base/ObjectMutex.h"
#include "model/base/RefCountedObject.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/TemporaryRepository.h"
#include "python/base/MemberDescriptions.h"
#include "python/base/PyVariant.h"
#include "python/base/PythonEmbedding.h"
#include "python/base/ScriptCallListener.h"
#include "renderer/canvas/obexporter.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSize>
#include <QSizeF>
#include <QVarLengthArray>

#include <deque>
#include <memory>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace Hueloom {
namespace Python {

namespace {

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

const char *pythonTypeName(PyObject *object)
{
    return object ? _PyType_Name(Py_TYPE(object)) : "NULL";
}

PyObject *noObject(const char *name)
{
    PyErr_Format(PyExc_AttributeError, "No such attribute: %s", name);
    return nullptr;
}

// Whether the class named `valueClass` is `parameterClass` or derives from it.
bool classAccepts(QByteArray parameterClass, QByteArray valueClass)
{
    while (parameterClass.endsWith('*') && valueClass.endsWith('*')) {
        parameterClass.chop(1);
        valueClass.chop(1);
    }
    if (parameterClass.startsWith("const ") && !valueClass.startsWith("const "))
        parameterClass.remove(0, 6);
    const QMetaObject *parameterMeta = RegisteredMetaObject(parameterClass);
    const QMetaObject *valueMeta = RegisteredMetaObject(valueClass);
    if (!parameterMeta)
        return false;
    for (const QMetaObject *meta = valueMeta; meta; meta = meta->superClass()) {
        if (meta == parameterMeta)
            return true;
    }
    return false;
}

// Look-ups by class and name are made once per class, name and argument
// count: scanning the meta-object on every access cost most of a call from a
// script. Only what was found is kept, so the tables grow with the names of
// declared properties and methods alone. Filled and read with the interpreter
// lock held, which every caller of the access functions holds.
struct MemberKey
{
    const QMetaObject *meta;
    // For a look-up the caller's text; in the tables a copy of their own.
    const char *name;
    int count;
};

bool operator==(const MemberKey &a, const MemberKey &b)
{
    return a.meta == b.meta && a.count == b.count && std::strcmp(a.name, b.name) == 0;
}

uint qHash(const MemberKey &key, uint seed)
{
    return qHashBits(key.name, std::strlen(key.name), seed) ^ ::qHash(key.meta, seed) ^ uint(key.count);
}

// A key for looking up that borrows the name, made without allocating.
MemberKey borrowedKey(const QMetaObject *meta, const char *name, int count)
{
    return MemberKey{meta, name, count};
}

// A key for keeping: the tables are never emptied, nor are their names.
MemberKey ownedKey(const QMetaObject *meta, const char *name, int count)
{
    return MemberKey{meta, qstrdup(name), count};
}

// The declared property of that name, inherited ones included; -1 for none.
int declaredProperty(const QMetaObject *meta, const char *name)
{
    static QHash<MemberKey, int> found;
    const auto hit = found.constFind(borrowedKey(meta, name, 0));
    if (hit != found.constEnd())
        return hit.value();
    const int index = meta->indexOfProperty(name);
    if (index >= 0)
        found.insert(ownedKey(meta, name, 0), index);
    return index;
}

// Whether the tags of a method (words apart) carry the own-lock mark.
bool taggedOwnLockOnly(const char *tags)
{
    static const QByteArray mark("HUELOOM_OWN_LOCK_ONLY");
    const QByteArray text = QByteArray::fromRawData(tags, int(std::strlen(tags)));
    for (const QByteArray &word : text.split(' '))
        if (word == mark)
            return true;
    return false;
}

// Whether the class declaring the property names it as own-lock-only; a
// redeclaration in a subclass is its own, unmarked unless it says so.
bool propertyOwnLockOnly(const QMetaProperty &property)
{
    const QMetaObject *declaring = property.enclosingMetaObject();
    if (!declaring)
        return false;
    for (int i = declaring->classInfoOffset(); i < declaring->classInfoCount(); ++i) {
        const QMetaClassInfo info = declaring->classInfo(i);
        if (std::strcmp(info.name(), "ownLockOnly") != 0)
            continue;
        for (const QByteArray &name : QByteArray(info.value()).split(' '))
            if (name == property.name())
                return true;
    }
    return false;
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

// The pending OverflowError of a call's argument again, naming the method
// and the argument.
PyObject *outOfRange(const char *className, const char *name, int argument)
{
    PyObject *type = nullptr;
    PyObject *value = nullptr;
    PyObject *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    PyErr_Format(PyExc_OverflowError, "%s::%s argument %d: %S", className, name, argument, value ? value : Py_None);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    return nullptr;
}

const int kMaxArguments = 10;

// What a call needs of the chosen method, worked out once.
struct MethodInfo
{
    QMetaMethod method;
    int methodIndex = -1;
    int parameterCount = 0;
    QByteArray declared[kMaxArguments]; // as the meta-object gives it, with any "&"
    QByteArray typeName[kMaxArguments]; // without "&", with any "const "
    QByteArray bareName[kMaxArguments]; // without "&" and "const "
    int typeId[kMaxArguments] = {};
    // For a pointer to a bound class: that class, whose wrappers are taken
    // straight instead of through every bound type's converter.
    const QMetaObject *boundClass[kMaxArguments] = {};
    bool out[kMaxArguments] = {};
    QList<int> outParameters;
    QByteArray returnType;
    int returnId = 0;
    bool hasReturn = false;
    // Whether a default value of the return type can be made under its name.
    bool returnConstructible = false;
    // The declaring class's own dispatcher and the method's index there: a
    // call goes straight to it instead of down every class's qt_metacall.
    // Null for a class whose meta-object is made at run time.
    decltype(QMetaObject::d.static_metacall) dispatcher = nullptr;
    int localIndex = -1;
    // A method of a model class marked HUELOOM_OWN_LOCK_ONLY.
    bool ownLockOnly = false;
};

MethodInfo *describe(const QMetaObject *meta, const QMetaMethod &method)
{
    auto *info = new MethodInfo();
    info->method = method;
    info->methodIndex = method.methodIndex();
    const QMetaObject *declaring = method.enclosingMetaObject();
    if (meta->d.static_metacall && declaring && declaring->d.static_metacall) {
        info->dispatcher = declaring->d.static_metacall;
        info->localIndex = info->methodIndex - declaring->methodOffset();
    }
    info->ownLockOnly = meta->inherits(&Object::staticMetaObject) && taggedOwnLockOnly(method.tag());
    info->parameterCount = method.parameterCount();
    const QList<QByteArray> parameterTypes = method.parameterTypes();
    for (int i = 0; i < info->parameterCount && i < kMaxArguments; ++i) {
        QByteArray typeName = parameterTypes.at(i);
        info->declared[i] = typeName;
        if (typeName.endsWith('&')) {
            typeName.chop(1);
            if (!typeName.startsWith("const ")) {
                info->outParameters.append(i);
                info->out[i] = true;
            }
        }
        QByteArray bareName = typeName;
        if (bareName.startsWith("const "))
            bareName.remove(0, 6);
        info->typeName[i] = typeName;
        info->bareName[i] = bareName;
        info->typeId[i] = QMetaType::type(bareName.constData());
        if (!info->out[i] && (QMetaType::typeFlags(info->typeId[i]) & QMetaType::PointerToQObject)) {
            const QMetaObject *bound = QMetaType::metaObjectForType(info->typeId[i]);
            if (bound && typeRegistry().contains(bound))
                info->boundClass[i] = bound;
        }
    }
    info->returnType = method.typeName();
    info->hasReturn = !info->returnType.isEmpty() && info->returnType != "void";
    info->returnId = info->hasReturn ? QMetaType::type(info->returnType.constData()) : 0;
    if (info->returnId) {
        const QVariant made(info->returnId, nullptr);
        info->returnConstructible = made.isValid() && info->returnType == made.typeName();
    }
    return info;
}

// The public method that a call by name (or signature) with `count`
// arguments reaches; null for none.
const MethodInfo *findMethod(const QMetaObject *meta, const char *name, int count)
{
    // Never freed: one per class, name and count that scripts call.
    static QHash<MemberKey, const MethodInfo *> found;
    const auto hit = found.constFind(borrowedKey(meta, name, count));
    if (hit != found.constEnd())
        return hit.value();
    // Scripts reach public methods only: private and protected slots stay
    // the object's own business.
    int methodIndex = -1;
    if (std::strchr(name, '(')) {
        methodIndex = meta->indexOfMethod(QMetaObject::normalizedSignature(name).constData());
        if (methodIndex >= 0 && meta->method(methodIndex).access() != QMetaMethod::Public)
            methodIndex = -1;
    } else {
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod candidate = meta->method(i);
            if (candidate.access() != QMetaMethod::Public)
                continue;
            if (candidate.parameterCount() == count && candidate.name() == name) {
                methodIndex = i;
                break;
            }
        }
    }
    if (methodIndex < 0)
        return nullptr;
    const MethodInfo *info = describe(meta, meta->method(methodIndex));
    found.insert(ownedKey(meta, name, count), info);
    return info;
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

// The method a call reached last for a class, name and argument count,
// found again by the name's own hash, which the str keeps: a repeated call
// neither hashes the name nor looks it up. The site keeps the str it was
// filled from, so a call with that same str (a script's constant) is known
// by its address without comparing the texts. Guarded by the interpreter
// lock.
struct CallSite
{
    const QMetaObject *meta = nullptr;
    PyObject *nameObject = nullptr;
    Py_hash_t hash = 0;
    int count = -1;
    char *name = nullptr;
    const MethodInfo *info = nullptr;
};

// The public methods of that name, by their signatures.
QByteArrayList publicMethodsNamed(const QMetaObject *meta, const QByteArray &name)
{
    QByteArrayList signatures;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.access() == QMetaMethod::Public && method.name() == name)
            signatures.append(method.methodSignature());
    }
    return signatures;
}

// What a script can call instead of a method it named wrongly: the overloads
// it has, else the state in a variation that holds the method.
QByteArray calledMethodHint(const QMetaObject *meta, const char *name)
{
    if (std::strchr(name, '('))
        return QByteArray();
    const QByteArrayList own = publicMethodsNamed(meta, name);
    if (!own.isEmpty())
        return "Its methods of that name: " + own.join(", ");
    for (const QMetaObject *base = meta; base; base = base->superClass()) {
        const QMetaObject *state = metaObjectRegistry().value(QByteArray(base->className()) + "State", nullptr);
        if (!state)
            continue;
        const QByteArrayList onState = publicMethodsNamed(state, name);
        if (onState.isEmpty())
            return QByteArray();
        return QByteArray("It belongs to the object's state in a variation (") + state->className()
               + "::" + onState.join(", ") + "): variation.call('getStateFor', object).call('" + name + "', ...)";
    }
    return QByteArray();
}

// Adds a line shown with the pending exception's traceback; its message stays.
void addNoteToError(const QByteArray &note)
{
    if (note.isEmpty() || !PyErr_Occurred())
        return;
    PyObject *type = nullptr;
    PyObject *value = nullptr;
    PyObject *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    if (value) {
        PyObject *added = PyObject_CallMethod(value, "add_note", "s", note.constData());
        if (added)
            Py_DECREF(added);
        else
            PyErr_Clear();
    }
    PyErr_Restore(type, value, traceback);
}

const MethodInfo *findCalledMethod(const QMetaObject *meta, PyObject *nameObject, const char *name, int count)
{
    static CallSite sites[256];
    const Py_hash_t hash = nameHash(nameObject);
    if (hash == -1) {
        PyErr_Clear();
        return findMethod(meta, name, count);
    }
    CallSite &site = sites[(size_t(hash) ^ (quintptr(meta) >> 4) ^ size_t(count)) & 255];
    if (site.meta == meta && site.count == count
        && (site.nameObject == nameObject || (site.hash == hash && std::strcmp(site.name, name) == 0)))
        return site.info;
    const MethodInfo *info = findMethod(meta, name, count);
    if (info) {
        delete[] site.name;
        site.name = qstrdup(name);
        Py_INCREF(nameObject);
        Py_XSETREF(site.nameObject, nameObject);
        site.meta = meta;
        site.hash = hash;
        site.count = count;
        site.info = info;
    }
    return info;
}

// What reading an attribute by name takes, worked out once per class and
// name: a model object's tree links, a declared property or else a dynamic
// one.
struct AttributeInfo
{
    enum class Kind
    {
        Children,
        Parent,
        Declared,
        Dynamic
    };
    Kind kind = Kind::Dynamic;
    bool model = false;
    QMetaProperty property;
    // A declared property of a model class its class marks own-lock-only.
    bool ownLockOnly = false;
    // The declaring class's dispatcher and the property's index there, for
    // a read straight from it instead of down every class's qt_metacall;
    // null where QMetaProperty::read has more to do (enumerations, types
    // registered late, classes made at run time).
    decltype(QMetaObject::d.static_metacall) dispatcher = nullptr;
    int localIndex = -1;
    int typeId = 0;
};

AttributeInfo describeAttribute(const QMetaObject *meta, const char *name)
{
    AttributeInfo info;
    info.model = meta->inherits(&Object::staticMetaObject);
    if (info.model && std::strcmp(name, "children") == 0) {
        info.kind = AttributeInfo::Kind::Children;
        return info;
    }
    if (info.model && std::strcmp(name, "parent") == 0) {
        info.kind = AttributeInfo::Kind::Parent;
        return info;
    }
    const int index = declaredProperty(meta, name);
    if (index < 0)
        return info;
    info.kind = AttributeInfo::Kind::Declared;
    info.property = meta->property(index);
    info.ownLockOnly = info.model && propertyOwnLockOnly(info.property);
    const QMetaObject *declaring = info.property.enclosingMetaObject();
    info.typeId = info.property.isEnumType() ? 0 : info.property.userType();
    if (info.typeId != QMetaType::UnknownType && info.property.isReadable() && meta->d.static_metacall && declaring
        && declaring->d.static_metacall) {
        info.dispatcher = declaring->d.static_metacall;
        info.localIndex = index - declaring->propertyOffset();
    }
    return info;
}

// As findCalledMethod, the attribute a read reached last for a class and
// name, found again by the name's hash; a copy, as the site may be taken
// over while the interpreter is given up.
struct AttributeSite
{
    const QMetaObject *meta = nullptr;
    // Kept, as a call site keeps its str.
    PyObject *nameObject = nullptr;
    Py_hash_t hash = 0;
    char *name = nullptr;
    AttributeInfo info;
};

AttributeInfo findAttribute(const QMetaObject *meta, PyObject *nameObject, const char *name)
{
    static AttributeSite sites[256];
    const Py_hash_t hash = nameHash(nameObject);
    if (hash == -1) {
        PyErr_Clear();
        return describeAttribute(meta, name);
    }
    AttributeSite &site = sites[(size_t(hash) ^ (quintptr(meta) >> 4)) & 255];
    if (site.meta == meta
        && (site.nameObject == nameObject || (site.hash == hash && std::strcmp(site.name, name) == 0)))
        return site.info;
    site.info = describeAttribute(meta, name);
    delete[] site.name;
    site.name = qstrdup(name);
    Py_INCREF(nameObject);
    Py_XSETREF(site.nameObject, nameObject);
    site.meta = meta;
    site.hash = hash;
    return site.info;
}

// What QMetaProperty::read gives, from the declaring class's dispatcher
// where there is one.
QVariant readProperty(QObject *object, const AttributeInfo &info)
{
    if (!info.dispatcher)
        return info.property.read(object);
    QVariant value;
    int status = -1;
    void *argv[] = {nullptr, &value, &status};
    if (info.typeId == QMetaType::QVariant) {
        argv[0] = &value;
    } else {
        value = QVariant(info.typeId, nullptr);
        argv[0] = value.data();
    }
    info.dispatcher(object, QMetaObject::ReadProperty, info.localIndex, argv);
    if (status != -1)
        return value;
    // A getter that gave a pointer or reference of its own.
    if (info.typeId != QMetaType::QVariant && argv[0] != value.data())
        return QVariant(info.typeId, argv[0]);
    return value;
}

// Whether the property is a bool or an int read from its class's dispatcher,
// which readPlainProperty reads without a variant: making, detaching and
// ending one cost a good part of a short read from a script.
bool readsPlain(const AttributeInfo &info)
{
    return info.dispatcher && (info.typeId == QMetaType::Bool || info.typeId == QMetaType::Int);
}

// A property that readsPlain takes, as PyObject_FromVariant gives its value.
PyObject *readPlainProperty(QObject *object, const AttributeInfo &info)
{
    bool flag = false;
    int number = 0;
    QVariant unused;
    int status = -1;
    void *argv[] = {info.typeId == QMetaType::Bool ? static_cast<void *>(&flag) : static_cast<void *>(&number), &unused,
                    &status};
    info.dispatcher(object, QMetaObject::ReadProperty, info.localIndex, argv);
    return info.typeId == QMetaType::Bool ? PyBool_FromLong(flag ? 1 : 0) : PyLong_FromLong(number);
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

namespace {

// Texts that types point at for the rest of the process.
std::deque<QByteArray> &keptTexts()
{
    static std::deque<QByteArray> texts;
    return texts;
}

const char *kept(const QByteArray &text)
{
    keptTexts().push_back(text);
    return keptTexts().back().constData();
}

// A Qt type name in Python's words.
QByteArray pythonTypeOf(QByteArray type)
{
    type = type.trimmed();
    if (type.startsWith("const "))
        type = type.mid(6);
    if (type.endsWith('&'))
        type.chop(1);
    static const QMap<QByteArray, QByteArray> plain = {
        {"void", "None"},
        {"bool", "bool"},
        {"int", "int"},
        {"uint", "int"},
        {"qint64", "int"},
        {"quint64", "int"},
        {"qlonglong", "int"},
        {"qulonglong", "int"},
        {"long", "int"},
        {"float", "float"},
        {"double", "float"},
        {"qreal", "float"},
        {"QString", "str"},
        {"QByteArray", "bytes"},
        {"QStringList", "list of str"},
        {"QVariant", "object"},
        {"QVariantList", "list"},
        {"QVariantMap", "dict"},
        {"QColor", "Color"},
        {"QPointF", "(x, y)"},
        {"QPoint", "(x, y)"},
        {"QSizeF", "(w, h)"},
        {"QSize", "(w, h)"},
        {"QRectF", "(x, y, w, h)"},
        {"QRect", "(x, y, w, h)"},
        {"QObject*", "object"},
        {"QUrl", "str"},
        {"QDateTime", "datetime"},
        {"QImage", "image"},
        {"QMatrix4x4", "matrix"},
        {"QIcon", "bytes (PNG)"},
        {"Hueloom::Brookhold::ResourceType", "int"},
    };
    const auto found = plain.constFind(type);
    if (found != plain.constEnd())
        return found.value();
    for (const char *container : {"QList<", "QVector<", "QSet<"}) {
        if (type.startsWith(container) && type.endsWith('>')) {
            const int open = type.indexOf('<');
            return "list of " + pythonTypeOf(type.mid(open + 1, type.size() - open - 2));
        }
    }
    if (type.startsWith("Hueloom::ObjectPointer<") && type.endsWith('>'))
        return pythonTypeOf(type.mid(23, type.size() - 24) + "*");
    if (type.startsWith("Hueloom::")) {
        QByteArray last = type.mid(type.lastIndexOf(':') + 1);
        if (last.endsWith('*'))
            last.chop(1);
        else if (last.endsWith("SP"))
            last.chop(2);
        return last;
    }
    return type;
}

// The whole numbers a property of an integer type holds; false for other
// types.
bool integerRange(int typeId, qint64 &lowest, qint64 &highest)
{
    switch (typeId) {
    case QMetaType::Int:
        lowest = std::numeric_limits<int>::min();
        highest = std::numeric_limits<int>::max();
        return true;
    case QMetaType::Short:
        lowest = std::numeric_limits<short>::min();
        highest = std::numeric_limits<short>::max();
        return true;
    case QMetaType::UChar:
        lowest = 0;
        highest = std::numeric_limits<uchar>::max();
        return true;
    case QMetaType::UShort:
        lowest = 0;
        highest = std::numeric_limits<ushort>::max();
        return true;
    case QMetaType::UInt:
        lowest = 0;
        highest = std::numeric_limits<uint>::max();
        return true;
    case QMetaType::LongLong:
        lowest = std::numeric_limits<qint64>::min();
        highest = std::numeric_limits<qint64>::max();
        return true;
    default:
        return false;
    }
}

// The bound class a list type holds ("QList<Hueloom::Canvas::VariationSP>"
// holds Hueloom::Canvas::Variation); null for other types.
const QMetaObject *listElementClass(const QByteArray &listType)
{
    QByteArray element;
    for (const char *container : {"QList<", "QVector<"}) {
        if (listType.startsWith(container) && listType.endsWith('>'))
            element = listType.mid(int(std::strlen(container)), listType.size() - int(std::strlen(container)) - 1);
    }
    element = element.trimmed();
    if (element.startsWith("Hueloom::ObjectPointer<") && element.endsWith('>'))
        element = element.mid(23, element.size() - 24);
    else if (element.endsWith('*'))
        element.chop(1);
    const QMetaObject *meta = element.isEmpty() ? nullptr : RegisteredMetaObject(element);
    if (!meta && element.endsWith("SP"))
        meta = RegisteredMetaObject(element.left(element.size() - 2));
    return meta;
}

// Whether every item of the list is of the class the parameter's list
// holds; false with a TypeError naming the first that is not.
bool listItemsFit(const QByteArray &listType, PyObject *list, const char *className, const char *name, int argument)
{
    const QMetaObject *element = listElementClass(listType);
    if (!element)
        return true;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
        PyObject *item = PyList_GET_ITEM(list, i);
        const QObject *held = PyObject_ToQObject(item);
        if (held && held->metaObject()->inherits(element))
            continue;
        PyErr_Format(PyExc_TypeError, "%s::%s expects argument %d to be %s, item %zd is %s", className, name, argument,
                     pythonTypeOf(listType).constData(), i, pythonTypeName(item));
        return false;
    }
    return true;
}

// One line each on what the bound classes are and the arguments a script
// makes one with (none for a class only the model makes), for help(): keyed
// by the class, since one Python name may stand for classes of two modules.
struct ClassDescription
{
    const char *className;
    const char *constructor;
    const char *description;
};
const ClassDescription kClassDescriptions[] = {
    {"Hueloom::Asset", "()",
     "The content of a resource (an image, a palette, a text, a table, a 3D project), loaded from its file."},
    {"Hueloom::HueloomManager", "()", "Tells the library's version and the latest published one."},
    {"Hueloom::Link", "()", "Stands for another resource, named by an identifier or a path."},
    {"Hueloom::Object", "()", "The base of every model object: its identifier, name, children and parent."},
    {"Hueloom::Palette", "()", "A palette: an ordered list of swatches, read from a palette file."},
    {"Hueloom::PropertyReference", "()",
     "Follows a property of another object, reading its value and writing values back."},
    {"Hueloom::Swatch", "()", "One named colour of a palette, or a colour of its own given to a part."},
    {"Hueloom::SwatchReference", "()",
     "A swatch taken from a palette by its identifier, following the palette's changes."},
    {"Hueloom::Table", "()", "A table of text rows and columns, read from a CSV file."},
    {"Hueloom::Text", "()", "A plain text, read from a text file."},
    {"Hueloom::Texture", "()", "An image as the renderers draw it, with its frames."},
    {"Hueloom::VectorImage", "()", "An SVG artwork; its identified shapes are the parts that take colours."},
    {"Hueloom::Canvas::BaseItem", nullptr,
     "The base of every item of a sheet: its place in the item tree and its states."},
    {"Hueloom::Canvas::ColorAssignment", nullptr,
     "Which swatch colours which colour point of which object, for the working colours or stored variations."},
    {"Hueloom::Canvas::BaseItemReference", "()",
     "Follows a property of a canvas item named by document and identifier."},
    {"Hueloom::Canvas::BaseItemState", nullptr,
     "What one variation makes of an item: size, transform, source and visibility."},
    {"Hueloom::Canvas::Consolidator", "()",
     "Makes a self-contained copy of a canvas project, every resource it draws on copied in, as a folder or an "
     "archive."},
    {"Hueloom::Canvas::ContactSheetItem", "(document: Document)",
     "An item that shows one other item (usually a sheet) once per variation of that item's sheet, in a grid."},
    {"Hueloom::Canvas::ContactSheetItemState", "(item: ContactSheetItem, variation: Variation)",
     "What one variation makes of a contact sheet item."},
    {"Hueloom::Canvas::Document", "(project: Project)",
     "A canvas document (a .hdm file of the project's Documents folder) and its sheets."},
    {"Hueloom::Canvas::EdgeAnchor", "(item: BaseItem)",
     "Ties one edge of its item to an edge of a target item at an offset."},
    {"Hueloom::Canvas::Export::Exporter", "()",
     "Exports variations as images or PDF and makes a sheet's variations by its rules."},
    {"Hueloom::Canvas::GroupItem", "(document: Document)", "An item that holds other items and moves them together."},
    {"Hueloom::Canvas::GroupItemState", "(item: GroupItem, variation: Variation)",
     "What one variation makes of a group item."},
    {"Hueloom::Canvas::ImageItem", "(document: Document)",
     "An item that shows a picture (raster image or SVG artwork) of its source folder."},
    {"Hueloom::Canvas::ImageItemState", "(item: ImageItem, variation: Variation)",
     "What one variation makes of an image item: its picture and its parts' colours."},
    {"Hueloom::Canvas::LinkedItemsGroup", "(document: Document)",
     "Multi-part items of one document that share their materials: a part's colour goes to that part of every member."},
    {"Hueloom::Canvas::LiveMaterial", "(document: Document)",
     "The colour slot of one part of an item, which variations give swatches to."},
    {"Hueloom::Canvas::LiveMaterialReference", "()", "Names the colour slot of a part of another item."},
    {"Hueloom::Canvas::LiveMaterialState", "(material: LiveMaterial, variation: Variation)",
     "What one variation gives a colour slot."},
    {"Hueloom::Canvas::MultiPartItem", nullptr, "The base of items whose parts take colours (images, 3D items)."},
    {"Hueloom::Canvas::MultiPartItemState", nullptr, "What one variation makes of an item with coloured parts."},
    {"Hueloom::Canvas::ObjectState", "(object: ObjectWithState, variation: Variation)",
     "The base of what one variation makes of an object."},
    {"Hueloom::Canvas::ObjectWithState", "(document: Document)",
     "The base of objects that have a state in every variation."},
    {"Hueloom::Canvas::PaletteItem", "(document: Document)", "An item that shows the swatches of a palette."},
    {"Hueloom::Canvas::PaletteItemState", "(item: PaletteItem, variation: Variation)",
     "What one variation makes of a palette item."},
    {"Hueloom::Canvas::Project", "()", "A canvas project: its folder, its documents and its assets."},
    {"Hueloom::Canvas::RenderedCachedItemState", "(item: RenderedItem, variation: Variation)",
     "The state of a drawn item whose picture is kept between draws."},
    {"Hueloom::Canvas::RenderedItem", nullptr, "The base of items that are drawn."},
    {"Hueloom::Canvas::RenderedItemState", "(item: RenderedItem, variation: Variation)",
     "What one variation makes of a drawn item."},
    {"Hueloom::Canvas::SheetItem", "(document: Document)",
     "A sheet of a document: its size, its items and its variations."},
    {"Hueloom::Canvas::SheetItemState", "(item: SheetItem, variation: Variation)",
     "What one variation makes of a sheet."},
    {"Hueloom::Canvas::SlxItem", "(document: Document)", "An item that shows a 3D project of its source folder."},
    {"Hueloom::Canvas::SlxItemState", "(item: SlxItem, variation: Variation)",
     "What one variation makes of a 3D item: its look and its parts' colours."},
    {"Hueloom::Canvas::TableItem", "(document: Document)", "An item that shows a table."},
    {"Hueloom::Canvas::TableItemState", "(item: TableItem, variation: Variation)",
     "What one variation makes of a table item."},
    {"Hueloom::Canvas::TextItem", "(document: Document)", "An item that shows a text."},
    {"Hueloom::Canvas::TextItemState", "(item: TextItem, variation: Variation)",
     "What one variation makes of a text item."},
    {"Hueloom::Canvas::Transform", nullptr, "An item's position, rotation and scale on its sheet."},
    {"Hueloom::Canvas::Variation", "(sheet: SheetItem)",
     "One colour variation of a sheet: a state for each of its items."},
    {"Hueloom::Brookhold::DiskRepository", "()",
     "A repository of the files of one folder on disk, watched for changes."},
    {"Hueloom::Brookhold::EmbeddedRepository", "()",
     "A resource whose asset is a container file (a collection, a 3D project, a palette); its children are stored "
     "inside it."},
    {"Hueloom::Brookhold::Manager", "()", "The repositories of the run and the resources they hold."},
    {"Hueloom::Brookhold::PythonRepository", "()", "A repository whose resources a Python class provides."},
    {"Hueloom::Brookhold::Repository", "()", "The base of the repositories: a tree of resources from one source."},
    {"Hueloom::Brookhold::Resource", "()", "A file or folder of a repository, with the asset it loads."},
    {"Hueloom::Brookhold::ResourceFilter", "()", "Chooses the resources of a folder by their types and names."},
    {"Hueloom::Brookhold::ResourceHandle", "(identifier: str = None)",
     "Names a resource by its identifier (or a path on disk) and finds it."},
    {"Hueloom::Brookhold::ResourceLocked", "()", "A resource held locked and referenced while the value lives."},
    {"Hueloom::Brookhold::ResourceProvider", nullptr,
     "The asset of a repository: connects its resources to a storage (a folder, a Python module) and loads and saves "
     "them."},
    {"Hueloom::Brookhold::TemporaryRepository", "()",
     "The repository of resources made during the run, not yet on disk."},
    {"Hueloom::Solum::Effect", "(name: str)", "One effect of a 3D filter, such as a colour correction."},
    {"Hueloom::Solum::Filter", "()", "The effects a 3D look's image goes through."},
    {"Hueloom::Solum::Light", "()", "A light of a 3D project."},
    {"Hueloom::Solum::LightState", "(light: Light, look: Look)", "What one look makes of a light."},
    {"Hueloom::Solum::Look", "(project: Project)",
     "A look of a 3D project: the materials, lights and filter it shows the parts with."},
    {"Hueloom::Solum::Material", "()", "A material of a 3D project, which parts are drawn with."},
    {"Hueloom::Solum::Part", "(project: Project)", "A part of a 3D project's model, which takes a material."},
    {"Hueloom::Solum::PartState", "(part: Part, look: Look)",
     "What one look makes of a part: its material and whether it shows."},
    {"Hueloom::Solum::Project", "(path: str)", "A 3D project file: its parts, materials, lights, looks and views."},
    {"Hueloom::Solum::ProjectRenderer", "(project: Project, width: int, height: int)",
     "Draws a 3D project's looks into images."},
    {"Hueloom::Solum::RenderSettings", "()",
     "The options of a batch render of a 3D project: size, format, folder and which views, looks, filters, frames and "
     "passes."},
    {"Hueloom::Solum::SlxAsset", "()", "A 3D project as the content of a resource."},
    {"Hueloom::Solum::View", "()", "A camera view of a 3D project."},
    {"Hueloom::Brookhold::Variant", "()",
     "The choice of one resource below a source folder: the candidates its filter accepts, picked by index or chosen "
     "explicitly (an item's picture, a 3D item's look)."},
    {"Hueloom::Vars::VariationFilterAsset", "()",
     "A rule set: rules in the rule language that choose which of a sheet's variations are made and exported. "
     "Its filterText holds rules such as 'Logo { colour = \"Red\" or not (width < 10) }' (a filter of the item "
     "Logo) and '{ Logo.colour contains \"Blue\" and Card.colour = \"Ivory\" }' (the join rule); operators from "
     "tightest: not, < >, = contains, and, or."},
};

// The lines on what a class is and how a script makes one; the generic line
// for a class not in the table.
QByteArray classDescription(const char *name, const QMetaObject &metaObject)
{
    for (const ClassDescription &entry : kClassDescriptions) {
        if (std::strcmp(entry.className, metaObject.className()) != 0)
            continue;
        QByteArray text = QByteArray(entry.description) + '\n';
        text += entry.constructor ? QByteArray("\nMade as ") + name + entry.constructor + ".\n"
                                  : QByteArray("\nMade by the model, not by a script.\n");
        return text;
    }
    return QByteArray("The model's ") + metaObject.className() + ".\n";
}

} // namespace

const char *QualifiedTypeName(PyObject *module, const char *name)
{
    const char *moduleName = module ? PyModule_GetName(module) : nullptr;
    if (!moduleName) {
        PyErr_Clear();
        return name;
    }
    return kept(QByteArray(moduleName) + '.' + name);
}

const char *TypeDocumentation(const char *name, const QMetaObject &metaObject)
{
    QByteArray text = QByteArray(name) + ": " + classDescription(name, metaObject);
    QList<QByteArray> properties;
    for (int i = metaObject.propertyOffset(); i < metaObject.propertyCount(); ++i) {
        const QMetaProperty property = metaObject.property(i);
        if (!property.isScriptable())
            continue;
        QByteArray line = QByteArray("  ") + property.name() + ": " + pythonTypeOf(property.typeName())
                          + (property.isWritable() ? "" : " (read-only)");
        if (const char *description = PropertyDescription(metaObject, property.name()))
            line += QByteArray("\n      ") + description;
        properties << line;
    }
    if (!properties.isEmpty())
        text += "\nProperties (obj.name, and obj.name = value where writable):\n" + properties.join('\n') + '\n';
    QList<QByteArray> methods;
    for (int i = metaObject.methodOffset(); i < metaObject.methodCount(); ++i) {
        const QMetaMethod method = metaObject.method(i);
        if (method.methodType() != QMetaMethod::Method || method.access() != QMetaMethod::Public)
            continue;
        QList<QByteArray> arguments;
        const QList<QByteArray> types = method.parameterTypes();
        const QList<QByteArray> names = method.parameterNames();
        for (int a = 0; a < types.size(); ++a) {
            // A script passes no listener object: a trailing one is a
            // callback, or left out.
            const bool callback = a == types.size() - 1 && types.at(a) == "Hueloom::IProgressListener*";
            arguments << (a < names.size() && !names.at(a).isEmpty() ? names.at(a) + ": " : QByteArray())
                             + (callback ? QByteArray("callable(done: int, total: int) -> bool = None")
                                         : pythonTypeOf(types.at(a)));
        }
        QByteArray line = QByteArray("  call('") + method.name() + "'";
        if (!arguments.isEmpty())
            line += ", " + arguments.join(", ");
        line += ") -> " + pythonTypeOf(method.typeName());
        if (const char *description = MethodDescription(metaObject, method.name().constData()))
            line += QByteArray("\n      ") + description;
        if (!methods.contains(line))
            methods << line;
    }
    if (!methods.isEmpty())
        text += "\nMethods of the object, called by name:\n" + methods.join('\n') + '\n';
    // The names of a property's or an argument's enum type, with the ints
    // that a script reads and gives for them.
    QList<QByteArray> enums;
    for (int i = metaObject.enumeratorOffset(); i < metaObject.enumeratorCount(); ++i) {
        const QMetaEnum enumerator = metaObject.enumerator(i);
        QList<QByteArray> values;
        for (int k = 0; k < enumerator.keyCount(); ++k)
            values << QByteArray(enumerator.key(k)) + " = " + QByteArray::number(enumerator.value(k));
        enums << QByteArray("  ") + enumerator.name() + (enumerator.isFlag() ? " (flags, combined with |): " : ": ")
                     + values.join(", ");
    }
    if (!enums.isEmpty())
        text += "\nEnums (their values are ints):\n" + enums.join('\n') + '\n';
    return kept(text);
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

namespace {

// What reading "call" gives, made without the generic look-up around it: a
// script reads it before every call it makes. Only for the bound types
// themselves, which have no instance dictionary (a Python subclass may have
// one, or its own "call"); null for anything else. The method the type's
// look-up finds, bound as the generic look-up binds it.
PyObject *boundCallMethod(PyObject *self, PyObject *name)
{
    static PyObject *const callName = PyUnicode_InternFromString("call");
    if (name != callName)
        return nullptr;
    PyTypeObject *type = Py_TYPE(self);
    if (type->tp_flags & Py_TPFLAGS_HEAPTYPE)
        return nullptr;
    PyObject *found = _PyType_Lookup(type, name);
    if (!found || !Py_IS_TYPE(found, &PyMethodDescr_Type))
        return nullptr;
    PyMethodDef *method = reinterpret_cast<PyMethodDescrObject *>(found)->d_method;
    if (method->ml_flags & (METH_METHOD | METH_CLASS | METH_STATIC))
        return nullptr;
    return PyCFunction_NewEx(method, self, nullptr);
}

} // namespace

PyObject *PyQType::getattro(PyQObject *self, PyObject *name)
{
    if (PyObject *method = boundCallMethod(reinterpret_cast<PyObject *>(self), name))
        return method;
    // Python's own look-up, told not to make the AttributeError that a
    // property read would only drop again.
    if (PyObject *found = _PyObject_GenericGetAttrWithDict(reinterpret_cast<PyObject *>(self), name, nullptr, 1))
        return found;
    if (PyErr_Occurred())
        PyErr_Clear();
    const char *attribute = PyUnicode_AsUTF8(name);
    if (!attribute)
        return nullptr;
    QObject *object = PyQObject_Held(self);
    if (!object)
        return PyQObject_IsGone(self) ? PyQObject_GoneError(self) : noObject(attribute);

    const AttributeInfo info = findAttribute(object->metaObject(), name, attribute);
    ScopedPythonRelease::deliverQueuedCallsIfDue();
    if (info.kind == AttributeInfo::Kind::Children) {
        const QList<ObjectSP> children = static_cast<Object *>(object)->childObjects();
        PyObject *list = PyList_New(children.size());
        if (!list)
            return nullptr;
        for (int i = 0; i < children.size(); ++i) {
            PyObject *item = PyObject_FromQObject(children.at(i).data());
            if (!item) {
                Py_INCREF(Py_None);
                item = Py_None;
            }
            PyList_SET_ITEM(list, i, item);
        }
        return list;
    }
    if (info.kind == AttributeInfo::Kind::Parent) {
        const ObjectSP parent = static_cast<Object *>(object)->parentObject();
        PyObject *wrapped = parent ? PyObject_FromQObject(parent.data()) : nullptr;
        if (!wrapped)
            Py_RETURN_NONE;
        return wrapped;
    }

    QVariant value;
    if (info.ownLockOnly && tryOwnLock(object)) {
        if (readsPlain(info)) {
            // Converted under the object's lock, which making a bool or an
            // int never waits on.
            PyObject *converted = readPlainProperty(object, info);
            releaseOwnLock(object);
            return converted;
        }
        value = readProperty(object, info);
        releaseOwnLock(object);
    } else {
        const ScopedPythonRelease released;
        auto *model = info.model ? static_cast<Object *>(object) : nullptr;
        if (info.kind == AttributeInfo::Kind::Declared) {
            // What QObject::property does for a declared one, under the
            // model's lock as its property() takes it.
            if (model) {
                const ObjectMutexLocker locker(model->mutex());
                value = readProperty(object, info);
            } else {
                value = readProperty(object, info);
            }
        } else if (model) {
            value = model->property(QString::fromUtf8(attribute));
        } else {
            value = object->property(attribute);
        }
    }
    PyObject *converted = PyObject_FromVariant(value);
    if (!converted) {
        if (PyErr_Occurred())
            return nullptr;
        return noObject(attribute);
    }
    return converted;
}

namespace {

// Values a script could write that the model takes and that fail only
// later, or quietly (an export of a sheet of NaN pixels, a negative dpi):
// refused where they are written.
struct ValueRange
{
    const char *className;
    const char *property;
    double lowest;
    double highest;
    const char *range;
};
const ValueRange kValueRanges[] = {
    {"Hueloom::Canvas::Document", "dpi", 1, 10000, "an int from 1 to 10000"},
    {"Hueloom::Canvas::SheetItem", "size", 0, 1e6, "a width and a height from 0 to 1000000"},
    {"Hueloom::Canvas::SheetItem", "width", 0, 1e6, "a number from 0 to 1000000"},
    {"Hueloom::Canvas::SheetItem", "height", 0, 1e6, "a number from 0 to 1000000"},
    {"Hueloom::Solum::LightState", "intensity", -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
     "a finite number"},
};

bool numberInRange(double number, const ValueRange &range)
{
    return std::isfinite(number) && number >= range.lowest && number <= range.highest;
}

// False with a ValueError naming the range when the property has one and
// the value is outside it.
bool valueInRange(const QMetaObject *meta, const char *attribute, const QVariant &converted, PyObject *value)
{
    for (const ValueRange &range : kValueRanges) {
        if (std::strcmp(range.property, attribute) != 0)
            continue;
        const QMetaObject *bound = RegisteredMetaObject(QByteArray(range.className));
        if (!bound || !meta->inherits(bound))
            continue;
        bool inRange = true;
        if (converted.userType() == QMetaType::QSizeF) {
            const QSizeF size = converted.toSizeF();
            inRange = numberInRange(size.width(), range) && numberInRange(size.height(), range);
        } else if (converted.userType() == QMetaType::QSize) {
            const QSize size = converted.toSize();
            inRange = numberInRange(size.width(), range) && numberInRange(size.height(), range);
        } else {
            bool isNumber = false;
            const double number = converted.toDouble(&isNumber);
            // The number as given: a float cut to a float property is
            // already infinite, an int is the int.
            const double given = PyFloat_Check(value) ? PyFloat_AsDouble(value) : number;
            inRange = !isNumber || numberInRange(given, range);
        }
        if (!inRange) {
            PyErr_Format(PyExc_ValueError, "Error setting attribute: %s must be %s, got %R", attribute, range.range,
                         value);
            return false;
        }
    }
    return true;
}

} // namespace

int PyQType::setattro(PyQObject *self, PyObject *name, PyObject *value)
{
    // Python's own assignment succeeds only for a name the type knows or in
    // an instance's dictionary.
    if (!PyUnicode_Check(name) || _PyType_Lookup(Py_TYPE(self), name)
        || _PyObject_GetDictPtr(reinterpret_cast<PyObject *>(self))) {
        if (PyObject_GenericSetAttr(reinterpret_cast<PyObject *>(self), name, value) == 0)
            return 0;
        PyErr_Clear();
    }
    const char *attribute = PyUnicode_AsUTF8(name);
    if (!attribute)
        return -1;
    QObject *object = PyQObject_Held(self);
    if (PyQObject_IsGone(self)) {
        PyQObject_GoneError(self);
        return -1;
    }
    if (!object || !value) {
        PyErr_Format(PyExc_AttributeError, "No such attribute: %s : %s", attribute, pythonTypeName(value));
        return -1;
    }

    const QMetaObject *meta = object->metaObject();
    const int index = declaredProperty(meta, attribute);
    if (index >= 0) {
        const QMetaProperty property = meta->property(index);
        // The real cause, not the value's type.
        if (!property.isWritable()) {
            PyErr_Format(PyExc_AttributeError, "Error setting attribute: %s is read-only", attribute);
            return -1;
        }
        const int type = property.userType();
        const QByteArray expected = pythonTypeOf(property.typeName());
        // A whole number the property cannot hold is refused with the range
        // it can, instead of being cut down to another number.
        qint64 lowest = 0;
        qint64 highest = 0;
        if (PyLong_Check(value) && !PyBool_Check(value) && integerRange(type, lowest, highest)) {
            int overflow = 0;
            const long long number = PyLong_AsLongLongAndOverflow(value, &overflow);
            if (number == -1 && PyErr_Occurred())
                return -1;
            if (overflow || number < lowest || number > highest) {
                PyErr_Format(PyExc_OverflowError,
                             "Error setting attribute: %s must be an int from %lld to %lld, got %R", attribute,
                             static_cast<long long>(lowest), static_cast<long long>(highest), value);
                return -1;
            }
        }
        const QVariant converted = PyObject_ToVariant(value, type);
        if (converted.isValid() && !PyErr_Occurred() && !valueInRange(meta, attribute, converted, value))
            return -1;
        // A value with no form of the property's type (a tuple or None for a
        // colour, a sheet for a list of variations) would be written as that
        // type's default: refuse it. None stays the empty value of a
        // model type.
        if (!converted.isValid() && !PyErr_Occurred() && type != QMetaType::QVariant
            && (type < QMetaType::User || value != Py_None)) {
            PyErr_Format(PyExc_TypeError, "Error setting attribute: %s expects a value of type %s, got %s", attribute,
                         expected.constData(), pythonTypeName(value));
            return -1;
        }
        // An index past the variants there are would select nothing and
        // leave the item broken without a word: say the range instead.
        if (std::strcmp(attribute, "variantIndex") == 0 && converted.isValid() && !PyErr_Occurred()) {
            const int count = object->property("variantCount").toInt();
            const int index = converted.toInt();
            if (count > 0 && (index < 0 || index >= count)) {
                PyErr_Format(PyExc_ValueError,
                             "Error setting attribute: variantIndex %d is out of range: the source has %d variants "
                             "(0 to %d)",
                             index, count, count - 1);
                return -1;
            }
        }
        // A conversion that left an error behind is a failed write, not a
        // write of its fallback value.
        bool written = false;
        if (!PyErr_Occurred()) {
            // Taken with the lock held, which guards the list.
            const QList<PropertyWrittenHook> hooks = propertyWrittenHooks();
            const ScopedPythonRelease released;
            written = property.write(object, converted);
            if (written)
                for (PropertyWrittenHook hook : hooks)
                    hook(object, attribute);
        }
        // An entry of a list that cannot be converted says which and why.
        if (!written && PyErr_Occurred() && (PyList_Check(value) || PyTuple_Check(value)))
            return -1;
        // A number out of an unsigned type's range keeps the range it names.
        if (!written && PyErr_ExceptionMatches(PyExc_OverflowError)) {
            PyObject *kind = nullptr;
            PyObject *reason = nullptr;
            PyObject *traceback = nullptr;
            PyErr_Fetch(&kind, &reason, &traceback);
            PyErr_NormalizeException(&kind, &reason, &traceback);
            PyErr_Format(PyExc_OverflowError, "Error setting attribute: %s: %S", attribute, reason ? reason : Py_None);
            Py_XDECREF(kind);
            Py_XDECREF(reason);
            Py_XDECREF(traceback);
            return -1;
        }
        if (!written) {
            PyErr_Clear();
            PyErr_Format(PyExc_AttributeError, "Error setting attribute: %s expects a value of type %s, got %s",
                         attribute, expected.constData(), pythonTypeName(value));
            return -1;
        }
        return 0;
    }

    const QVariant converted = PyObject_ToVariant(value, 0);
    PyErr_Clear();
    if (!object->dynamicPropertyNames().contains(QByteArray(attribute))) {
        PyErr_Format(PyExc_AttributeError, "No such attribute: %s : %s", attribute, pythonTypeName(value));
        return -1;
    }
    {
        const ScopedPythonRelease released;
        object->setProperty(attribute, converted);
    }
    return 0;
}

namespace {

// The steps of a bound call, in the order PyQType::call takes them.

// The held object and the method a call by `args[0]` with the remaining
// arguments reaches; null with a TypeError (or the gone error) otherwise.
const MethodInfo *resolveCall(PyQObject *self, PyObject *const *args, Py_ssize_t count, QObject *&object,
                              const QMetaObject *&meta, const char *&name)
{
    if (PyQObject_IsGone(self)) {
        PyQObject_GoneError(self);
        return nullptr;
    }
    object = self->object;
    if (count < 1) {
        PyErr_Format(PyExc_TypeError, "%s.call - no method name to call given",
                     object ? object->metaObject()->className() : "QObject");
        return nullptr;
    }
    if (!object) {
        PyErr_Format(PyExc_TypeError, "%s.call - the object holds nothing", "QObject");
        return nullptr;
    }
    meta = object->metaObject();
    PyObject *nameObject = args[0];
    // A str of ASCII alone holds its text as UTF-8 already.
    name = !PyUnicode_Check(nameObject)             ? nullptr
           : PyUnicode_IS_COMPACT_ASCII(nameObject) ? static_cast<const char *>(PyUnicode_DATA(nameObject))
                                                    : PyUnicode_AsUTF8(nameObject);
    if (!name) {
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError, "%s.call - the method name must be a str", meta->className());
        return nullptr;
    }
    const int n = int(count - 1);
    const MethodInfo *info = findCalledMethod(meta, nameObject, name, n);
    if (!info) {
        PyErr_Format(PyExc_TypeError, "%s::%s - no such method found that takes %d parameters", meta->className(), name,
                     n);
        addNoteToError(calledMethodHint(meta, name));
        return nullptr;
    }
    if (info->parameterCount != n) {
        PyErr_Format(PyExc_TypeError, "%s::%s expects %d arguments, %d given", meta->className(), name,
                     info->parameterCount, n);
        return nullptr;
    }
    if (n > kMaxArguments) {
        PyErr_Format(PyExc_TypeError, "%s::%s takes more than %d arguments", meta->className(), name, kMaxArguments);
        return nullptr;
    }
    return info;
}

// The native values of a call's arguments. Wrappers of a bound class pass
// their pointer itself, with no variant (a custom type's variant is made and
// ended through the type registry).
struct CallArguments
{
    explicit CallArguments(int count)
        : values(count)
    {
    }

    QVarLengthArray<QVariant, kMaxArguments> values;
    QObject *pointers[kMaxArguments];
    bool direct[kMaxArguments];
};

// Argument `i` (counted from 0) converted to the parameter's type; false
// with the error set when it cannot be.
bool convertArgument(const MethodInfo &info, int i, PyObject *argument, CallArguments &arguments,
                     const QMetaObject *meta, const char *name)
{
    // The class's name for the messages alone.
    auto className = [meta] { return meta->className(); };
    arguments.direct[i] = false;
    QVariant &value = arguments.values[i];
    const QByteArray &bareName = info.bareName[i];
    const int typeId = info.typeId[i];
    bool conversionFailed = false;
    QObject *held = nullptr;
    if (info.boundClass[i] && PyObject_TypeCheck(argument, &PyQType::kPyQObjectTypeDefinition.type))
        held = PyQObject_Held(reinterpret_cast<PyQObject *>(argument));
    if (held && held->metaObject()->inherits(info.boundClass[i])) {
        // What the bound class's converter gives: the same pointer, as a
        // QObject is the first base of every class moc reads.
        arguments.pointers[i] = held;
        arguments.direct[i] = true;
        return true;
    }
    if (typeId == QMetaType::Int && PyLong_CheckExact(argument)) {
        // The conversion's own answer for a number, without its detours.
        const long number = PyLong_AsLong(argument);
        conversionFailed = number == -1 && PyErr_Occurred();
        if (!conversionFailed
            && (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())) {
            // Cut down to an int it would be another number.
            PyErr_Format(PyExc_OverflowError, "%R is not an int from %d to %d", argument,
                         std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            conversionFailed = true;
        }
        value = QVariant(int(number));
    } else {
        value = PyObject_ToVariant(argument, typeId);
        conversionFailed = PyErr_Occurred() != nullptr;
    }
    // A number that does not fit is its own fault, not the argument's type.
    if (conversionFailed && PyErr_ExceptionMatches(PyExc_OverflowError)) {
        outOfRange(className(), name, i + 1);
        return false;
    }
    if (conversionFailed)
        PyErr_Clear();
    // The list readers leave out what is not of their class: an argument of
    // a method would then mean something else (no variations at all).
    if (!conversionFailed && PyList_Check(argument) && !listItemsFit(bareName, argument, className(), name, i + 1))
        return false;
    const int valueId = value.userType();
    bool accepted = false;
    // The same registered type has the same name, so the names are compared
    // only when the ids differ.
    if (!conversionFailed && value.isValid() && typeId != 0 && valueId == typeId) {
        accepted = true;
    } else {
        const char *valueType = value.isValid() ? value.typeName() : nullptr;
        if (!conversionFailed && valueType) {
            if (valueId == QMetaType::Int && typeId != 0 && (QMetaType::typeFlags(typeId) & QMetaType::IsEnumeration))
                accepted = true;
            else if (bareName == valueType)
                accepted = true;
            else
                accepted = classAccepts(info.typeName[i], QByteArray(valueType));
        }
    }
    if (!accepted) {
        PyErr_Format(PyExc_TypeError, "%s::%s expects argument %d to be %s, %s given", className(), name, i + 1,
                     pythonTypeOf(info.declared[i]).constData(), pythonTypeName(argument));
        return false;
    }
    return true;
}

// The meta-call's argument slots for the converted arguments; only out
// parameters are written through. Only the slots the method has are
// filled: zeroing them all cost a noticeable part of a short call.
void fillArgumentSlots(const MethodInfo &info, CallArguments &arguments, int count, void **argv)
{
    for (int i = 0; i < count; ++i)
        argv[i + 1] = arguments.direct[i] ? static_cast<void *>(&arguments.pointers[i])
                      : info.out[i]       ? arguments.values[i].data()
                                          : const_cast<void *>(arguments.values[i].constData());
}

// Arguments that would be taken and fail later or quietly: an export at a
// dpi of 0 or a quality of 500, a file name pattern with a token that is
// not one (written into every name as it is).
struct ArgumentRange
{
    const char *method;
    int argument;
    double lowest;
    double highest;
    const char *range;
};
const ArgumentRange kExportArgumentRanges[] = {
    {"exportVariationsFlat", 1, 1, 10000, "a dpi from 1 to 10000"},
    {"exportVariationsFlat", 5, 0, 100, "an int from 0 to 100"},
    {"exportVariationsLayered", 1, 1, 10000, "a dpi from 1 to 10000"},
    {"exportVariationsLayered", 5, 0, 100, "an int from 0 to 100"},
    {"exportVariationsSources", 1, 1, 10000, "a dpi from 1 to 10000"},
    {"exportVariationsSources", 5, 0, 100, "an int from 0 to 100"},
};
const int kExportPatternArgument = 3;

const QStringList &exportTokens()
{
    static const QStringList tokens
        = {QStringLiteral("{Project}"),       QStringLiteral("{Document}"),    QStringLiteral("{Sheet}"),
           QStringLiteral("{SheetWidth}"),    QStringLiteral("{SheetHeight}"), QStringLiteral("{SheetIndex}"),
           QStringLiteral("{Item}"),          QStringLiteral("{ItemIndex}"),   QStringLiteral("{Variation}"),
           QStringLiteral("{VariationIndex}")};
    return tokens;
}

// False with a ValueError when an argument of an export is outside its range.
bool exportArgumentsFit(const QMetaObject *meta, const char *name, const CallArguments &arguments,
                        PyObject *const *args, int given)
{
    if (std::strncmp(name, "exportVariations", 16) != 0 || !meta->inherits(&Canvas::Export::Exporter::staticMetaObject))
        return true;
    for (const ArgumentRange &range : kExportArgumentRanges) {
        if (std::strcmp(range.method, name) != 0 || range.argument >= given)
            continue;
        bool isNumber = false;
        const double number = arguments.values[range.argument].toDouble(&isNumber);
        const double value
            = PyFloat_Check(args[range.argument + 1]) ? PyFloat_AsDouble(args[range.argument + 1]) : number;
        if (isNumber && (!std::isfinite(value) || value < range.lowest || value > range.highest)) {
            PyErr_Format(PyExc_ValueError, "%s::%s expects argument %d to be %s, got %R", meta->className(), name,
                         range.argument + 1, range.range, args[range.argument + 1]);
            return false;
        }
    }
    if (kExportPatternArgument < given) {
        static const QRegularExpression token(QStringLiteral("\\{[A-Za-z]+\\}"));
        const QString pattern = arguments.values[kExportPatternArgument].toString();
        for (auto match = token.globalMatch(pattern); match.hasNext();) {
            const QString found = match.next().captured();
            if (!exportTokens().contains(found)) {
                PyErr_Format(PyExc_ValueError, "%s::%s: %s is no token of a file name pattern; the tokens are %s",
                             meta->className(), name, qPrintable(found),
                             qPrintable(exportTokens().join(QStringLiteral(", "))));
                return false;
            }
        }
    }
    return true;
}

// The index of a last parameter that is a progress listener; -1 when the
// method has none.
int trailingListenerSlot(const MethodInfo &info)
{
    const int last = info.parameterCount - 1;
    return last >= 0 && info.bareName[last] == "Hueloom::IProgressListener*" ? last : -1;
}

// After a call with a listener: false with the error set when the script's
// callback raised or a signal's handler did (Ctrl+C's KeyboardInterrupt
// comes out of the call that it stopped, not from a later line).
bool endListenedCall(ScriptCallListener &listener)
{
    if (!listener.restoreError())
        return false;
    return PyErr_CheckSignals() == 0;
}

// A bool answer, the most frequent one, is taken without a variant (whose
// making and ending cost a noticeable part of a short call).
bool takesPlainBool(const MethodInfo &info)
{
    return info.returnId == QMetaType::Bool && info.outParameters.isEmpty();
}

// Makes the variant the method's answer is written into; false with a
// TypeError for a type that cannot be made by its name.
bool prepareResult(const MethodInfo &info, QVariant &result, const QMetaObject *meta, const char *name)
{
    if (!info.hasReturn)
        return true;
    if (info.returnConstructible)
        result = QVariant(info.returnId, nullptr);
    if (!result.isValid()) {
        PyErr_Format(PyExc_TypeError, "%s::%s cannot construct return value of type %s", meta->className(), name,
                     info.returnType.constData());
        return false;
    }
    return true;
}

// Invokes the method as QMetaMethod::invoke does, without its second check
// of the names and counts. A method marked own-lock-only keeps the
// interpreter when its object's lock is to be had; every other call gives
// the interpreter up while it runs.
void dispatch(const MethodInfo &info, QObject *object, void **argv)
{
    auto invoke = [&] {
        if (info.dispatcher)
            info.dispatcher(object, QMetaObject::InvokeMetaMethod, info.localIndex, argv);
        else
            QMetaObject::metacall(object, QMetaObject::InvokeMetaMethod, info.methodIndex, argv);
    };
    if (info.ownLockOnly)
        ScopedPythonRelease::deliverQueuedCallsIfDue();
    if (info.ownLockOnly && tryOwnLock(object)) {
        invoke();
        releaseOwnLock(object);
    } else {
        const ScopedPythonRelease released;
        invoke();
    }
}

// The Python value of a call: the answer alone, or a tuple of the answer
// (if any) and the out parameters' values.
PyObject *convertResult(const MethodInfo &info, const QVariant &result, const CallArguments &arguments)
{
    const QList<int> &outParameters = info.outParameters;
    if (outParameters.isEmpty()) {
        if (!info.hasReturn)
            Py_RETURN_NONE;
        PyObject *converted = PyObject_FromVariant(result);
        if (!converted && !PyErr_Occurred())
            Py_RETURN_NONE;
        return converted;
    }
    const int size = outParameters.size() + (info.hasReturn ? 1 : 0);
    PyObject *tuple = PyTuple_New(size);
    if (!tuple)
        return nullptr;
    int slot = 0;
    auto put = [&](const QVariant &value) {
        PyObject *converted = PyObject_FromVariant(value);
        if (!converted) {
            PyErr_Clear();
            Py_INCREF(Py_None);
            converted = Py_None;
        }
        PyTuple_SET_ITEM(tuple, slot++, converted);
    };
    if (info.hasReturn)
        put(result);
    for (int index : outParameters)
        put(arguments.values[index]);
    return tuple;
}

} // namespace

PyObject *PyQType::call(PyQObject *self, PyObject *const *args, Py_ssize_t count)
{
    QObject *object = nullptr;
    const QMetaObject *meta = nullptr;
    const char *name = nullptr;
    const MethodInfo *info = resolveCall(self, args, count, object, meta, name);
    if (!info)
        return nullptr;
    const int given = int(count - 1);
    // A long operation always runs with a listener, so that a signal to the
    // run stops it: the form without one is called through the one with.
    int listenerSlot = trailingListenerSlot(*info);
    if (listenerSlot < 0 && given < kMaxArguments) {
        const MethodInfo *withListener = findCalledMethod(meta, args[0], name, given + 1);
        if (withListener && withListener->parameterCount == given + 1 && trailingListenerSlot(*withListener) == given) {
            info = withListener;
            listenerSlot = given;
        }
    }
    const int n = info->parameterCount;

    CallArguments arguments(n);
    std::unique_ptr<ScriptCallListener> listener;
    for (int i = 0; i < n; ++i) {
        if (i == listenerSlot) {
            PyObject *callback = i < given ? args[i + 1] : Py_None;
            if (callback != Py_None && !PyCallable_Check(callback)) {
                PyErr_Format(PyExc_TypeError,
                             "%s::%s expects argument %d to be a callable(done: int, total: int) -> bool or None, "
                             "%s given",
                             meta->className(), name, i + 1, pythonTypeName(callback));
                return nullptr;
            }
            listener = std::make_unique<ScriptCallListener>(callback == Py_None ? nullptr : callback);
            arguments.direct[i] = false;
            continue;
        }
        if (!convertArgument(*info, i, args[i + 1], arguments, meta, name))
            return nullptr;
    }
    if (!exportArgumentsFit(meta, name, arguments, args, qMin(given, n)))
        return nullptr;
    void *argv[kMaxArguments + 1];
    fillArgumentSlots(*info, arguments, n, argv);
    IProgressListener *listenerPointer = listener.get();
    if (listener)
        argv[listenerSlot + 1] = &listenerPointer;

    if (takesPlainBool(*info)) {
        bool flag = false;
        argv[0] = &flag;
        dispatch(*info, object, argv);
        if (listener && !endListenedCall(*listener))
            return nullptr;
        return PyBool_FromLong(flag ? 1 : 0);
    }
    QVariant result;
    if (!prepareResult(*info, result, meta, name))
        return nullptr;
    argv[0] = info->hasReturn ? result.data() : nullptr;
    dispatch(*info, object, argv);
    if (listener && !endListenedCall(*listener))
        return nullptr;
    PyObject *converted = convertResult(*info, result, arguments);
    // A call may have put the object into a tree (or made its project's
    // folder): the wrapper keeps that tree from now on.
    PyQObject_Anchor(self);
    return converted;
}

PyObject *PyQType::rttiInfo(PyQObject *self, PyObject *)
{
    if (PyQObject_IsGone(self))
        return PyQObject_GoneError(self);
    QObject *object = self->object;
    PyObject *list = PyList_New(0);
    if (!list || !object)
        return list;
    auto append = [list](const QByteArray &line) {
        PyObject *text = PyUnicode_FromStringAndSize(line.constData(), line.size());
        if (text) {
            PyList_Append(list, text);
            Py_DECREF(text);
        }
    };
    const QMetaObject *meta = object->metaObject();
    append("Properties");
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        QByteArray line = QByteArray("property    ") + property.typeName() + " " + property.name();
        if (property.isReadable())
            line += " Readable";
        if (property.isWritable())
            line += " Writable";
        append(line);
    }
    for (const QByteArray &dynamic : object->dynamicPropertyNames())
        append(QByteArray("property    var ") + dynamic + " Readable Writable");

    for (const QMetaObject *level = meta; level; level = level->superClass()) {
        if (level == &QObject::staticMetaObject && level != meta)
            break;
        append(QByteArray());
        append(level->className());
        for (int i = 0; i < level->methodCount(); ++i) {
            const QMetaMethod method = level->method(i);
            if (method.access() == QMetaMethod::Private)
                continue;
            QByteArray kind;
            switch (method.methodType()) {
            case QMetaMethod::Method:
                kind = "method      ";
                break;
            case QMetaMethod::Signal:
                kind = "signal      ";
                break;
            case QMetaMethod::Slot:
                kind = "slot        ";
                break;
            case QMetaMethod::Constructor:
                kind = "constructor ";
                break;
            }
            const QByteArray returnType = method.typeName();
            QByteArray line = kind + (returnType.isEmpty() ? QByteArray("void ") : returnType + " ")
                              + method.methodSignature() + " // ";
            for (const QByteArray &parameter : method.parameterNames())
                line += parameter + ", ";
            append(line);
        }
        if (level == &QObject::staticMetaObject)
            break;
    }
    return list;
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
