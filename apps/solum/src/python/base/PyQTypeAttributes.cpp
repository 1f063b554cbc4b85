#include "python/base/PyQType.h"
#include "python/base/PyQTypeInternal.h"

#include "model/base/Object.h"
#include "model/base/ObjectMutex.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obitemfontfields.h"
#include "python/base/PyVariant.h"
#include "python/base/PythonEmbedding.h"

#include <QHash>
#include <QList>
#include <QMetaProperty>
#include <QSize>
#include <QSizeF>

#include <cmath>
#include <cstring>
#include <limits>

namespace Hueloom {
namespace Python {

using namespace BoundType;

namespace {

PyObject *noObject(const char *name)
{
    PyErr_Format(PyExc_AttributeError, "No such attribute: %s", name);
    return nullptr;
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
// name; a copy, as the site may be taken over while the interpreter is
// given up.
AttributeInfo findAttribute(const QMetaObject *meta, PyObject *nameObject, const char *name)
{
    static NameSite<AttributeInfo> sites[256];
    const Py_hash_t hash = nameHash(nameObject);
    if (hash == -1) {
        PyErr_Clear();
        return describeAttribute(meta, name);
    }
    NameSite<AttributeInfo> &site = sites[nameSiteSlot(meta, hash, 0)];
    if (!site.holds(meta, nameObject, hash, name, 0))
        site.refill(meta, nameObject, hash, name, 0, describeAttribute(meta, name));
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
    // Fonts at sizes or spacings beyond these lay out for minutes.
    {"Hueloom::Canvas::TextItem", "fontPointSize", Canvas::ItemFontFields::kMinPointSize,
     Canvas::ItemFontFields::kMaxPointSize, "a number from 0.5 to 1000 (points)"},
    {"Hueloom::Canvas::TableItem", "fontPointSize", Canvas::ItemFontFields::kMinPointSize,
     Canvas::ItemFontFields::kMaxPointSize, "a number from 0.5 to 1000 (points)"},
    {"Hueloom::Canvas::PaletteItem", "fontPointSize", Canvas::ItemFontFields::kMinPointSize,
     Canvas::ItemFontFields::kMaxPointSize, "a number from 0.5 to 1000 (points)"},
    {"Hueloom::Canvas::ContactSheetItem", "fontPointSize", Canvas::ItemFontFields::kMinPointSize,
     Canvas::ItemFontFields::kMaxPointSize, "a number from 0.5 to 1000 (points)"},
    {"Hueloom::Canvas::TextItem", "textLeading", Canvas::TextFontFields::kMinLeading,
     Canvas::TextFontFields::kMaxLeading, "a number from 0.01 to 3"},
    {"Hueloom::Canvas::TextItem", "fontTracking", Canvas::TextFontFields::kMinTracking,
     Canvas::TextFontFields::kMaxTracking, "a number from -20 to 20 (pixels)"},
};

// The pixel size of a font is checked as the points it makes at its
// document's resolution.
bool pixelSizeInRange(QObject *object, const char *attribute, const QVariant &converted, PyObject *value)
{
    if (std::strcmp(attribute, "fontPixelSize") != 0 || object->metaObject()->indexOfProperty("fontPointSize") < 0)
        return true;
    auto *item = qobject_cast<Canvas::BaseItem *>(object);
    if (!item)
        return true;
    bool isNumber = false;
    const double number = converted.toDouble(&isNumber);
    if (!isNumber)
        return true;
    const double given = PyFloat_Check(value) ? PyFloat_AsDouble(value) : number;
    const int dpi = Canvas::ItemFontFields::documentDpi(item->owningDocument());
    const double lowest = double(Canvas::ItemFontFields::pixelsFromPoints(Canvas::ItemFontFields::kMinPointSize, dpi));
    const double highest = double(Canvas::ItemFontFields::pixelsFromPoints(Canvas::ItemFontFields::kMaxPointSize, dpi));
    if (std::isfinite(given) && given >= lowest && given <= highest)
        return true;
    PyErr_Format(PyExc_ValueError,
                 "Error setting attribute: fontPixelSize must be a number from %s to %s (0.5 to 1000 points at %d "
                 "dpi), got %R",
                 QByteArray::number(lowest, 'g', 6).constData(), QByteArray::number(highest, 'g', 6).constData(), dpi,
                 value);
    return false;
}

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
        if (converted.isValid() && !PyErr_Occurred()
            && (!valueInRange(meta, attribute, converted, value)
                || !pixelSizeInRange(object, attribute, converted, value)))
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

} // namespace Python
} // namespace Hueloom
