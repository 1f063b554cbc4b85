#include "python/base/PyQType.h"

#include "model/base/Object.h"
#include "model/base/RefCountedObject.h"
#include "python/base/PythonEmbedding.h"
#include "python/base/PyVariant.h"

#include <QList>
#include <QMap>
#include <QMetaMethod>
#include <QMetaProperty>

#include <cstring>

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
    return object ? Py_TYPE(object)->tp_name : "NULL";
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

PyMethodDef s_methods[] = {
    {"call", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&PyQType::call)), METH_VARARGS,
     "self.call( method_name, arguments, ... ) -> return value.\n\n    Calls selected RTTI method of given object.\n    "},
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

void PyQObject_ClearGuard(PyQObject *wrapper)
{
    delete wrapper->guard;
    wrapper->guard = nullptr;
}

PyObject *PyQObject_GoneError(PyQObject *wrapper)
{
    PyErr_Format(PyExc_RuntimeError, "The object this %s held no longer exists", Py_TYPE(wrapper)->tp_name);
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

PyObject *PyQType::getattro(PyQObject *self, PyObject *name)
{
    if (PyObject *found = PyObject_GenericGetAttr(reinterpret_cast<PyObject *>(self), name))
        return found;
    PyErr_Clear();
    const char *attribute = PyUnicode_AsUTF8(name);
    if (!attribute)
        return nullptr;
    QObject *object = PyQObject_Held(self);
    if (!object)
        return PyQObject_IsGone(self) ? PyQObject_GoneError(self) : noObject(attribute);

    if (auto *model = qobject_cast<Object *>(object)) {
        if (std::strcmp(attribute, "children") == 0) {
            const QList<ObjectSP> children = model->childObjects();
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
        if (std::strcmp(attribute, "parent") == 0) {
            const ObjectSP parent = model->parentObject();
            PyObject *wrapped = parent ? PyObject_FromQObject(parent.data()) : nullptr;
            if (!wrapped)
                Py_RETURN_NONE;
            return wrapped;
        }
    }

    QVariant value;
    {
        const ScopedPythonRelease released;
        if (auto *model = qobject_cast<Object *>(object))
            value = model->property(QString::fromUtf8(attribute));
        else
            value = object->property(attribute);
    }
    PyObject *converted = PyObject_FromVariant(value);
    if (!converted) {
        if (PyErr_Occurred())
            return nullptr;
        return noObject(attribute);
    }
    return converted;
}

int PyQType::setattro(PyQObject *self, PyObject *name, PyObject *value)
{
    if (PyObject_GenericSetAttr(reinterpret_cast<PyObject *>(self), name, value) == 0)
        return 0;
    PyErr_Clear();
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
    const int index = meta->indexOfProperty(attribute);
    if (index >= 0) {
        const QMetaProperty property = meta->property(index);
        const QVariant converted = PyObject_ToVariant(value, property.userType());
        // A value with no form of a plain value type (a tuple or None for a
        // colour) would be written as that type's default: refuse it.
        const int type = property.userType();
        if (!converted.isValid() && !PyErr_Occurred() && type != QMetaType::QVariant && type < QMetaType::User) {
            PyErr_Format(PyExc_TypeError, "Error setting attribute: %s expects a value of type %s, got %s", attribute,
                         property.typeName(), pythonTypeName(value));
            return -1;
        }
        // A conversion that left an error behind is a failed write, not a
        // write of its fallback value.
        bool written = false;
        if (!PyErr_Occurred()) {
            const ScopedPythonRelease released;
            written = property.write(object, converted);
        }
        if (!written) {
            PyErr_Clear();
            PyErr_Format(PyExc_AttributeError, "Error setting attribute: %s (%s = %d) = value of type %s", attribute,
                         property.typeName(), property.userType(), pythonTypeName(value));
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

PyObject *PyQType::call(PyQObject *self, PyObject *args)
{
    if (PyQObject_IsGone(self))
        return PyQObject_GoneError(self);
    QObject *object = self->object;
    const char *className = object ? object->metaObject()->className() : "QObject";
    const Py_ssize_t count = PyTuple_Size(args);
    if (count < 1) {
        PyErr_Format(PyExc_TypeError, "%s.call - no method name to call given", className);
        return nullptr;
    }
    if (!object) {
        PyErr_Format(PyExc_TypeError, "%s.call - the object holds nothing", className);
        return nullptr;
    }
    PyObject *nameObject = PyTuple_GetItem(args, 0);
    const char *name = PyUnicode_Check(nameObject) ? PyUnicode_AsUTF8(nameObject) : nullptr;
    if (!name) {
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError, "%s.call - the method name must be a str", className);
        return nullptr;
    }
    const int n = int(count - 1);
    const QMetaObject *meta = object->metaObject();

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
            if (candidate.parameterCount() == n && candidate.name() == name) {
                methodIndex = i;
                break;
            }
        }
    }
    if (methodIndex < 0) {
        PyErr_Format(PyExc_TypeError, "%s::%s - no such method found that takes %d parameters", className, name, n);
        return nullptr;
    }
    const QMetaMethod method = meta->method(methodIndex);
    if (method.parameterCount() != n) {
        PyErr_Format(PyExc_TypeError, "%s::%s expects %d arguments, %d given", className, name,
                     method.parameterCount(), n);
        return nullptr;
    }
    const int kMaxArguments = 10;
    if (n > kMaxArguments) {
        PyErr_Format(PyExc_TypeError, "%s::%s takes more than %d arguments", className, name, kMaxArguments);
        return nullptr;
    }

    QVariant values[kMaxArguments];
    QByteArray typeNames[kMaxArguments];
    QList<int> outParameters;
    const QList<QByteArray> parameterTypes = method.parameterTypes();
    for (int i = 0; i < n; ++i) {
        const QByteArray declared = parameterTypes.at(i);
        QByteArray typeName = declared;
        if (typeName.endsWith('&')) {
            typeName.chop(1);
            if (!typeName.startsWith("const "))
                outParameters.append(i);
        }
        QByteArray bareName = typeName;
        if (bareName.startsWith("const "))
            bareName.remove(0, 6);
        const int typeId = QMetaType::type(bareName.constData());
        PyObject *argument = PyTuple_GetItem(args, i + 1);
        values[i] = PyObject_ToVariant(argument, typeId);
        const bool conversionFailed = PyErr_Occurred() != nullptr;
        PyErr_Clear();
        const QByteArray valueType = values[i].isValid() ? QByteArray(values[i].typeName()) : QByteArray();
        bool accepted = false;
        if (!conversionFailed && values[i].isValid()) {
            if (values[i].userType() == QMetaType::Int && typeId != 0 && (QMetaType::typeFlags(typeId) & QMetaType::IsEnumeration))
                accepted = true;
            else if (valueType == bareName)
                accepted = true;
            else
                accepted = classAccepts(typeName, valueType);
        }
        if (!accepted) {
            PyErr_Format(PyExc_TypeError, "%s::%s expects argument %d to be %s (%d), %s given", className, name, i + 1,
                         declared.constData(), typeId,
                         valueType.isEmpty() ? "(unknown type)" : valueType.constData());
            return nullptr;
        }
        typeNames[i] = bareName;
    }

    QGenericArgument arguments[kMaxArguments];
    for (int i = 0; i < n; ++i)
        arguments[i] = QGenericArgument(typeNames[i].constData(), values[i].data());

    const QByteArray returnType = method.typeName();
    const bool hasReturn = !returnType.isEmpty() && returnType != "void";
    QVariant result;
    if (hasReturn) {
        const int returnId = QMetaType::type(returnType.constData());
        result = returnId ? QVariant(returnId, nullptr) : QVariant();
        if (!result.isValid() || QByteArray(result.typeName()) != returnType) {
            PyErr_Format(PyExc_TypeError, "%s::%s cannot construct return value of type %s", className, name,
                         returnType.constData());
            return nullptr;
        }
    }

    {
        const ScopedPythonRelease released;
        const QGenericReturnArgument returnArgument = hasReturn ? QGenericReturnArgument(returnType.constData(), result.data()) : QGenericReturnArgument();
        method.invoke(object, Qt::DirectConnection, returnArgument, arguments[0], arguments[1], arguments[2],
                      arguments[3], arguments[4], arguments[5], arguments[6], arguments[7], arguments[8],
                      arguments[9]);
    }

    if (outParameters.isEmpty()) {
        if (!hasReturn)
            Py_RETURN_NONE;
        PyObject *converted = PyObject_FromVariant(result);
        if (!converted && !PyErr_Occurred())
            Py_RETURN_NONE;
        return converted;
    }
    const int size = outParameters.size() + (hasReturn ? 1 : 0);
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
    if (hasReturn)
        put(result);
    for (int index : outParameters)
        put(values[index]);
    return tuple;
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
            QByteArray line = kind + (returnType.isEmpty() ? QByteArray("void ") : returnType + " ") + method.methodSignature() + " // ";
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
