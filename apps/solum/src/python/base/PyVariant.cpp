/*
 * Converts Python values to QVariants and back, and defines the small Python types Color and
 * Logger. PyObject_ToVariant chooses by the Python type together with the Qt type asked for, while
 * PyObject_FromVariant chooses by the variant's type and calls itself for the items of a sequence.
 * Both pass values outside their built-in cases to the registry of converters for bound classes.
 * An invalid QVariant or a nullptr means not converted, and an exception may or may not be set
 * with it. The two type objects are static and filled at first use, which a reference count of 0
 * tells.
 */
#include "python/base/PyVariant.h"

#include "base/Logging.h"
#include "model/base/Object.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "python/base/PyQType.h"
#include "python/brookhold/ResourceTypeConverter.h"

#include <QBuffer>
#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QSequentialIterable>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>
#include <cmath>
#include <cstring>
#include <limits>

namespace Hueloom {
namespace Python {

namespace {

// The colour lies inside the Python object. Python's allocator runs no C++ constructor, so
// color_init and PyColor_FromQColor each build the QColor in place.
struct PyColorObject
{
    PyObject_HEAD QColor color;
};

PyTypeObject s_colorType;
PyTypeObject s_loggerType;

log4cplus::Logger pythonLogger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Python.Logger");
    return instance;
}

// An integer target also takes a resource type's id or display name; a
// text that names no type is refused (the error is left set).
bool resourceTypeOf(PyObject *object, int &type)
{
    return Brookhold::Python::ResourceTypeConverter(object, &type) != 0;
}

// The largest value of an unsigned target type; 0 for any other type.
quint64 unsignedMaximum(int typeId)
{
    // 0 can mean no unsigned type because each of these maxima is larger. PyObject_ToVariant uses
    // the result as condition and limit in one.
    switch (typeId) {
    case QMetaType::UChar:
        return std::numeric_limits<uchar>::max();
    case QMetaType::UShort:
        return std::numeric_limits<ushort>::max();
    case QMetaType::UInt:
        return std::numeric_limits<uint>::max();
    // ulong has 32 bits on Windows and 64 on other common 64-bit systems, so its limit comes from
    // the type and not from a fixed number.
    case QMetaType::ULong:
        return std::numeric_limits<ulong>::max();
    case QMetaType::ULongLong:
        return std::numeric_limits<quint64>::max();
    default:
        return 0;
    }
}

// An int for an unsigned target as that type, when it fits: a negative or
// larger one is refused (OverflowError) instead of wrapping round to a value
// the script never gave.
QVariant unsignedOf(PyObject *object, int typeId, quint64 maximum)
{
    const unsigned long long value = PyLong_AsUnsignedLongLong(object);
    // The error mark is also the valid value 18446744073709551615, so only a pending exception
    // tells the two apart.
    const bool failed = value == static_cast<unsigned long long>(-1) && PyErr_Occurred();
    if (failed && !PyErr_ExceptionMatches(PyExc_OverflowError))
        return QVariant();
    // A negative int or one beyond 64 bits already fails in the call above; 300 for a uchar gets
    // through it and is caught by the maximum of 255. Both end with the same message, here "300 is
    // not an int from 0 to 255", which is why the first exception is cleared.
    if (failed || value > maximum) {
        PyErr_Clear();
        PyErr_Format(PyExc_OverflowError, "%R is not an int from 0 to %s", object,
                     QByteArray::number(maximum).constData());
        return QVariant();
    }
    // The cast before fromValue gives the variant exactly the type id asked for; value itself
    // would make each one a 64-bit number. The range check above keeps the casts from cutting
    // anything off.
    switch (typeId) {
    case QMetaType::UChar:
        return QVariant::fromValue(uchar(value));
    case QMetaType::UShort:
        return QVariant::fromValue(ushort(value));
    case QMetaType::UInt:
        return QVariant::fromValue(uint(value));
    case QMetaType::ULong:
        return QVariant::fromValue(ulong(value));
    default:
        return QVariant::fromValue(quint64(value));
    }
}

PyObject *floatTuple(std::initializer_list<double> values)
{
    PyObject *tuple = PyTuple_New(Py_ssize_t(values.size()));
    if (!tuple)
        return nullptr;
    Py_ssize_t i = 0;
    // PyTuple_SET_ITEM takes over the new float, so there is no reference to release here.
    for (double value : values)
        PyTuple_SET_ITEM(tuple, i++, PyFloat_FromDouble(value));
    return tuple;
}

PyObject *intTuple(int a, int b)
{
    return Py_BuildValue("(ii)", a, b);
}

// Swatch colours are linear values from 0 to 1; QColor would take others as
// an extended colour that no file of ours can hold.
bool componentInRange(double component)
{
    // Written as a test for what is allowed, so that NaN, for which both comparisons are false, is
    // refused too.
    if (component >= 0.0 && component <= 1.0)
        return true;
    PyErr_Format(PyExc_ValueError, "Color component out of range (0 to 1): %s",
                 QByteArray::number(component).constData());
    return false;
}

int color_init(PyColorObject *self, PyObject *args, PyObject *)
{
    // Arguments left out keep these values: Color() is opaque black, and Color(1, 0.5) has blue 0
    // and alpha 1.
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;
    if (!PyArg_ParseTuple(args, "|ffff:Color:__init__", &red, &green, &blue, &alpha))
        return -1;
    // All four are checked before self is touched, so a refused second __init__ leaves a live
    // colour as it was.
    for (const float component : {red, green, blue, alpha}) {
        if (!componentInRange(component))
            return -1;
    }
    // At the first __init__ no QColor has been built in this memory. At a repeated one the old
    // colour is built over, which loses nothing because a QColor owns no memory of its own.
    new (&self->color) QColor();
    self->color.setRgbF(red, green, blue, alpha);
    return 0;
}

void color_dealloc(PyColorObject *self)
{
    // Counterpart of the placement new. It has to run before tp_free gives the memory back.
    self->color.~QColor();
    Py_TYPE(self)->tp_free(reinterpret_cast<PyObject *>(self));
}

PyObject *color_red(PyColorObject *self, void *)
{
    return PyFloat_FromDouble(self->color.redF());
}

PyObject *color_green(PyColorObject *self, void *)
{
    return PyFloat_FromDouble(self->color.greenF());
}

PyObject *color_blue(PyColorObject *self, void *)
{
    return PyFloat_FromDouble(self->color.blueF());
}

PyObject *color_alpha(PyColorObject *self, void *)
{
    return PyFloat_FromDouble(self->color.alphaF());
}

PyObject *color_rgba(PyColorObject *self, void *)
{
    const QColor &color = self->color;
    return floatTuple({color.redF(), color.greenF(), color.blueF(), color.alphaF()});
}

// Listed by dir() and help(); color_setattro writes the components.
PyGetSetDef s_colorComponents[] = {{"r", reinterpret_cast<getter>(&color_red), nullptr, "red, 0 to 1", nullptr},
                                   {"g", reinterpret_cast<getter>(&color_green), nullptr, "green, 0 to 1", nullptr},
                                   {"b", reinterpret_cast<getter>(&color_blue), nullptr, "blue, 0 to 1", nullptr},
                                   {"a", reinterpret_cast<getter>(&color_alpha), nullptr, "alpha, 0 to 1", nullptr},
                                   {"rgba", reinterpret_cast<getter>(&color_rgba), nullptr, "(r, g, b, a)", nullptr},
                                   {nullptr, nullptr, nullptr, nullptr, nullptr}};

PyObject *color_getattro(PyColorObject *self, PyObject *name)
{
    // The generic look-up goes first, so the components, inherited methods and what a script's
    // subclass adds are all found in the usual way.
    PyObject *found = PyObject_GenericGetAttr(reinterpret_cast<PyObject *>(self), name);
    // Only a missing attribute gets the wording below; any other exception raised during the
    // look-up is passed on unchanged.
    if (found || !PyErr_ExceptionMatches(PyExc_AttributeError))
        return found;
    PyErr_Clear();
    const char *attribute = PyUnicode_AsUTF8(name);
    if (!attribute)
        return nullptr;
    PyErr_Format(PyExc_AttributeError, "No such attribute: %s", attribute);
    return nullptr;
}

// A component as the colour holds it (16 bits), shortened to the digits
// that tell it apart: the text made into a Color again gives the same colour.
PyObject *componentText(double component)
{
    // Six decimals are enough, as neighbouring 16-bit values lie about 0.000015 apart. For example
    // 0.5 is held as 32768 of 65535, which is 0.50000763; the text says 0.500008, and that times
    // 65535 rounds to 32768 again.
    PyObject *number = PyFloat_FromDouble(std::round(component * 1e6) / 1e6);
    PyObject *text = number ? PyObject_Repr(number) : nullptr;
    Py_XDECREF(number);
    return text;
}

PyObject *color_repr(PyColorObject *self)
{
    const QColor &color = self->color;
    PyObject *parts[4] = {componentText(color.redF()), componentText(color.greenF()), componentText(color.blueF()),
                          componentText(color.alphaF())};
    PyObject *text = nullptr;
    // The %U format takes no null, so the text is made only when all four parts exist. If one
    // failed, its exception is still set and null is returned.
    if (parts[0] && parts[1] && parts[2] && parts[3])
        text = PyUnicode_FromFormat("hueloom.Color(%U, %U, %U, %U)", parts[0], parts[1], parts[2], parts[3]);
    for (PyObject *part : parts)
        Py_XDECREF(part);
    return text;
}

// Colours are values: equal when their components are. A colour can be
// changed in place, so it has no hash (as a list has none).
PyObject *color_richcompare(PyObject *self, PyObject *other, int operation)
{
    // NotImplemented lets Python ask the other operand. In the end == with a foreign value is
    // False and an order such as < raises a TypeError.
    if ((operation != Py_EQ && operation != Py_NE) || !PyColor_Check(other))
        Py_RETURN_NOTIMPLEMENTED;
    // Compared with 16 bits per component; the 8-bit form would make colours equal that differ
    // only slightly.
    const bool equal = reinterpret_cast<PyColorObject *>(self)->color.rgba64()
                       == reinterpret_cast<PyColorObject *>(other)->color.rgba64();
    // For == the result is equal itself, for != its opposite: with equal colours != gives (false
    // == true), so False.
    return PyBool_FromLong((operation == Py_EQ) == equal ? 1 : 0);
}

int color_setattro(PyColorObject *self, PyObject *name, PyObject *value)
{
    const char *attribute = PyUnicode_AsUTF8(name);
    if (!attribute)
        return -1;
    const QByteArray key(attribute);
    // value is null when a script deletes an attribute, which is refused as well. The same goes
    // for names other than the four: rgba can be read but not set, and a colour takes no further
    // attributes.
    if (!value || (key != "r" && key != "g" && key != "b" && key != "a")) {
        PyErr_Format(PyExc_AttributeError, "Error no such attribute: %s", attribute);
        return -1;
    }
    const double component = PyFloat_AsDouble(value);
    // -1.0 is the error mark but also a number a script may pass. Without an exception it goes on
    // to the range check, which refuses it with the proper reason.
    if (component == -1.0 && PyErr_Occurred())
        return -1;
    if (!componentInRange(component))
        return -1;
    if (key == "r")
        self->color.setRedF(component);
    else if (key == "g")
        self->color.setGreenF(component);
    else if (key == "b")
        self->color.setBlueF(component);
    else
        self->color.setAlphaF(component);
    return 0;
}

PyObject *logger_write(PyObject *, PyObject *args)
{
    const char *text = nullptr;
    if (!PyArg_ParseTuple(args, "s:Logger:write", &text)) {
        // The parser's message is replaced, so a missing, surplus or wrong argument all give the
        // same text.
        PyErr_Clear();
        PyErr_SetString(PyExc_TypeError, "Expected string as argument");
        return nullptr;
    }
    // text points into the str that args holds, so it needs no release. The macro streams it, and
    // percent signs have no special meaning.
    LOG4CPLUS_ERROR(pythonLogger(), text);
    Py_RETURN_NONE;
}

int logger_init(PyObject *, PyObject *args, PyObject *)
{
    return PyArg_ParseTuple(args, ":Logger:__init__") ? 0 : -1;
}

void plain_dealloc(PyObject *self)
{
    Py_TYPE(self)->tp_free(self);
}

PyMethodDef s_loggerMethods[] = {
    {"write", &logger_write, METH_VARARGS, "self.write( string )\n\n    Logs error string to Python category.\n    "},
    {nullptr, nullptr, 0, nullptr}};

bool readyType(PyTypeObject &type, PyObject *module, const char *name)
{
    if (PyType_Ready(&type) < 0)
        return false;
    // There is no module when PyColor_FromQColor needs the type before it was registered; the type
    // is then only made ready.
    if (module) {
        Py_INCREF(&type);
        if (PyModule_AddObject(module, name, reinterpret_cast<PyObject *>(&type)) < 0) {
            // PyModule_AddObject takes the reference over only when it succeeds, so after a
            // failure it has to be given back here.
            Py_DECREF(&type);
            return false;
        }
    }
    return true;
}

} // namespace

// A failure gives a null QString and leaves the exception set. A caller who has to tell that from
// an empty text asks PyErr_Occurred, as PyObject_ToVariant does.
QString PyString_ToQString(PyObject *object)
{
    Py_ssize_t size = 0;
    // The size goes along so that a text with a null character inside isn't cut there. The bytes
    // belong to the str and are copied into the QString below.
    const char *bytes = PyUnicode_AsUTF8AndSize(object, &size);
    if (!bytes)
        return QString();
    return QString::fromUtf8(bytes, int(size));
}

PyObject *PyString_FromQString(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return PyUnicode_FromStringAndSize(bytes.constData(), bytes.size());
}

// typeId is the Qt type wanted, 0 for none in particular. It guides the choice but doesn't bind
// the result: a bool, a colour or a plain text comes back as such whatever was asked for. The
// order of the tests matters, since some Python types are subclasses of others and some texts
// stand for other values.
QVariant PyObject_ToVariant(PyObject *object, int typeId)
{
    if (!object)
        return QVariant();
    // Stands before the other tests because a str may name a resource type for an int target.
    // Plain ints and bools for such a target go through the same converter.
    if (typeId == QMetaType::Int) {
        int type = Brookhold::ResourceType_Unknown;
        return resourceTypeOf(object, type) ? QVariant(type) : QVariant();
    }
    if (PyUnicode_Check(object)) {
        // A text may name a value of a bound class (a resource handle).
        if (typeId != 0 && typeId != QMetaType::QString) {
            const QVariant named = convertToVariantByRegistry(object, typeId);
            if (named.isValid())
                return named;
        }
        // Also reached when the registry finds no value of that name: the text is then passed on
        // as a QString.
        const QString text = PyString_ToQString(object);
        // Only the exception tells a str that has no UTF-8 form, such as one with a lone
        // surrogate, from an empty one.
        if (PyErr_Occurred())
            return QVariant();
        return QVariant(text);
    }
    // Python's bool is a subclass of int, so this has to come before PyLong_Check, or True would
    // leave as the number 1.
    if (PyBool_Check(object))
        return QVariant(object == Py_True);
    if (PyLong_Check(object)) {
        // A maximum of 0 counts as false and leads on to the signed path: -1 is refused for a uint
        // target but becomes -1.0 for a float one.
        if (const quint64 maximum = unsignedMaximum(typeId))
            return unsignedOf(object, typeId, maximum);
        const long long value = PyLong_AsLongLong(object);
        // As with the unsigned call, -1 may be a real value, and the exception decides.
        if (value == -1 && PyErr_Occurred())
            return QVariant();
        if (typeId == QMetaType::Float)
            return QVariant(float(value));
        if (typeId == QMetaType::Double)
            return QVariant(double(value));
        return QVariant(int(value));
    }
    if (PyFloat_Check(object)) {
        // A double parameter keeps the full value; elsewhere a float, as
        // the model's properties are.
        const double value = PyFloat_AsDouble(object);
        if (typeId == QMetaType::Double)
            return QVariant(value);
        return QVariant(float(value));
    }
    if (PyColor_Check(object))
        return QVariant(PyColor_AsQColor(object));
    if (PyTuple_Check(object)) {
        // The tuple has to fit the type: (1, 2, 3) for a QPoint gives an invalid QVariant with the
        // parser's TypeError set. The integer forms also refuse floats, so (1.5, 2) makes a
        // QPointF but no QPoint.
        switch (typeId) {
        case QMetaType::QPoint: {
            int x = 0, y = 0;
            return PyArg_ParseTuple(object, "ii", &x, &y) ? QVariant(QPoint(x, y)) : QVariant();
        }
        case QMetaType::QPointF: {
            double x = 0, y = 0;
            return PyArg_ParseTuple(object, "dd", &x, &y) ? QVariant(QPointF(x, y)) : QVariant();
        }
        case QMetaType::QSize: {
            int w = 0, h = 0;
            return PyArg_ParseTuple(object, "ii", &w, &h) ? QVariant(QSize(w, h)) : QVariant();
        }
        case QMetaType::QSizeF: {
            double w = 0, h = 0;
            return PyArg_ParseTuple(object, "dd", &w, &h) ? QVariant(QSizeF(w, h)) : QVariant();
        }
        case QMetaType::QVector2D: {
            float x = 0, y = 0;
            return PyArg_ParseTuple(object, "ff", &x, &y) ? QVariant(QVector2D(x, y)) : QVariant();
        }
        case QMetaType::QVector3D: {
            float x = 0, y = 0, z = 0;
            return PyArg_ParseTuple(object, "fff", &x, &y, &z) ? QVariant(QVector3D(x, y, z)) : QVariant();
        }
        case QMetaType::QVector4D: {
            float x = 0, y = 0, z = 0, w = 0;
            return PyArg_ParseTuple(object, "ffff", &x, &y, &z, &w) ? QVariant(QVector4D(x, y, z, w)) : QVariant();
        }
        // A tuple for another target isn't refused yet and is still offered to the registry below.
        default:
            break;
        }
    }
    if (PyAnySet_Check(object) && typeId == qMetaTypeId<QSet<QString>>()) {
        QSet<QString> strings;
        // A set has no indexes, so its items are copied to a list for the loop. Their order is
        // arbitrary, which doesn't matter for a QSet; a frozenset is taken too.
        PyObject *copy = PySequence_List(object);
        if (!copy)
            return QVariant();
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(copy); ++i)
            strings.insert(PyString_ToQString(PyList_GET_ITEM(copy, i)));
        Py_DECREF(copy);
        return QVariant::fromValue(strings);
    }
    // A registered class converter has the first say on what is left, including lists of wrappers;
    // the fallbacks below are reached only if none of them gives a valid variant.
    const QVariant converted = convertToVariantByRegistry(object, typeId);
    if (converted.isValid())
        return converted;
    if (typeId == qMetaTypeId<QList<int>>()) {
        QList<int> values;
        if (PyList_Check(object)) {
            for (Py_ssize_t i = 0; i < PyList_GET_SIZE(object); ++i) {
                int value = Brookhold::ResourceType_Unknown;
                // An entry that names no type is refused with its reason: a
                // list without it would mean something else (no entry at
                // all accepts every type).
                if (!resourceTypeOf(PyList_GET_ITEM(object, i), value))
                    return QVariant();
                values.append(value);
            }
        }
        return QVariant::fromValue(values);
    }
    // For wrappers no converter took: the object is passed as a counted pointer to the base class
    // Object, whatever typeId says. Objects not derived from Object end as an invalid QVariant.
    if (auto *model = qobject_cast<Object *>(PyObject_ToQObject(object)))
        return QVariant::fromValue(ObjectSP(model));
    return QVariant();
}

PyObject *PyObject_FromVariant(const QVariant &value)
{
    // The cast to int allows QMetaType ids such as Float and Long as cases, which QVariant's own
    // enum doesn't name. Types registered at run time share one value here, so they fall to the
    // default and are told apart by userType() later.
    switch (int(value.type())) {
    case QMetaType::Float:
        return PyFloat_FromDouble(double(value.toFloat()));
    case QMetaType::Bool:
        return PyBool_FromLong(value.toBool() ? 1 : 0);
    case QMetaType::Int:
        return PyLong_FromLong(value.toInt());
    // Whole numbers beyond int's range keep their value: read as an int they
    // would come out as 0.
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return PyLong_FromUnsignedLongLong(value.toULongLong());
    case QMetaType::Long:
    case QMetaType::LongLong:
        return PyLong_FromLongLong(value.toLongLong());
    case QMetaType::Double:
        return PyFloat_FromDouble(value.toDouble());
    case QMetaType::QString:
        return PyString_FromQString(value.toString());
    case QMetaType::QSize: {
        const QSize size = value.toSize();
        return intTuple(size.width(), size.height());
    }
    case QMetaType::QSizeF: {
        const QSizeF size = value.toSizeF();
        return floatTuple({size.width(), size.height()});
    }
    case QMetaType::QPoint: {
        const QPoint point = value.toPoint();
        return intTuple(point.x(), point.y());
    }
    case QMetaType::QPointF: {
        const QPointF point = value.toPointF();
        return floatTuple({point.x(), point.y()});
    }
    case QMetaType::QColor:
        return PyColor_FromQColor(value.value<QColor>());
    case QMetaType::QByteArray: {
        // Bytes stay bytes instead of being read as a number.
        const QByteArray bytes = value.toByteArray();
        return PyBytes_FromStringAndSize(bytes.constData(), bytes.size());
    }
    default:
        break;
    }
    // Gives nullptr without an exception. Within a sequence the loop at the end turns this into
    // None.
    if (!value.isValid())
        return nullptr;
    // Asked before the general tests below, so that a bound class which Qt could also convert to a
    // number or a list still arrives as its wrapper.
    if (PyObject *converted = convertToPythonByRegistry(value))
        return converted;
    // canConvert speaks of the types only, and ok of this very value. Enums registered with Qt
    // also arrive here and come out as their number.
    if (value.canConvert<int>()) {
        bool ok = false;
        const int number = value.toInt(&ok);
        return PyLong_FromLong(ok ? number : 0);
    }
    if (value.canConvert<QVector2D>()) {
        const QVector2D v = value.value<QVector2D>();
        return floatTuple({v.x(), v.y()});
    }
    if (value.canConvert<QVector3D>()) {
        const QVector3D v = value.value<QVector3D>();
        return floatTuple({v.x(), v.y(), v.z()});
    }
    if (value.canConvert<QVector4D>()) {
        const QVector4D v = value.value<QVector4D>();
        return floatTuple({v.x(), v.y(), v.z(), v.w()});
    }
    if (value.userType() == QMetaType::QIcon) {
        const QIcon icon = value.value<QIcon>();
        // An icon can exist and still list no sizes; first() needs at least one, so such an icon
        // becomes None.
        if (icon.isNull() || icon.availableSizes().isEmpty())
            Py_RETURN_NONE;
        QByteArray png;
        // The buffer writes straight into png, so the array holds the finished image after save.
        // The first size the icon lists is the one used.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.pixmap(icon.availableSizes().first()).save(&buffer, "PNG");
        return PyBytes_FromStringAndSize(png.constData(), png.size());
    }
    if (value.canConvert<QVariantList>()) {
        // toList() gives nothing for sequences such as QList<int>; iterating
        // reaches every container Qt knows.
        QVariantList items;
        // toList() reads these two types directly; only other containers need the detour.
        if (value.userType() == QMetaType::QVariantList || value.userType() == QMetaType::QStringList) {
            items = value.toList();
        } else {
            const QSequentialIterable iterable = value.value<QSequentialIterable>();
            for (const QVariant &item : iterable)
                items.append(item);
        }
        PyObject *list = PyList_New(items.size());
        if (!list)
            return nullptr;
        for (int i = 0; i < items.size(); ++i) {
            // A nested sequence goes through the same function, so a list of lists keeps its
            // shape.
            PyObject *item = PyObject_FromVariant(items.at(i));
            if (!item) {
                // An item that can't be converted leaves None, which keeps the later ones at their
                // index. It is counted up because PyList_SET_ITEM takes over a reference.
                Py_INCREF(Py_None);
                item = Py_None;
            }
            PyList_SET_ITEM(list, i, item);
        }
        return list;
    }
    return nullptr;
}

QList<int> PyObject_ToIntList(PyObject *object)
{
    QList<int> values;
    if (object && (PyTuple_Check(object) || PyList_Check(object))) {
        // For a list or tuple this is the same object with one more reference. The items are
        // borrowed from it, so only items itself is released at the end.
        PyObject *items = PySequence_Fast(object, "");
        if (!items)
            return values;
        for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(items); ++i) {
            PyObject *item = PySequence_Fast_GET_ITEM(items, i);
            // Other items are skipped: [1, "a", 2.5, 3] gives 1 and 3. True counts as 1, since it
            // is an int to Python.
            if (PyLong_Check(item))
                values.append(int(PyLong_AsLong(item)));
        }
        Py_DECREF(items);
    }
    return values;
}

QStringList PyObject_ToStringList(PyObject *object)
{
    QStringList values;
    // A single str is a sequence of its characters to Python; taking lists and tuples alone keeps
    // "abc" from becoming three strings. It gives an empty result with no exception.
    if (object && (PyTuple_Check(object) || PyList_Check(object))) {
        PyObject *items = PySequence_Fast(object, "");
        if (!items)
            return values;
        for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(items); ++i) {
            PyObject *item = PySequence_Fast_GET_ITEM(items, i);
            if (PyUnicode_Check(item))
                values.append(PyString_ToQString(item));
        }
        Py_DECREF(items);
    }
    return values;
}

PyObject *PyObject_FromStringMap(const QMap<QString, QString> &map)
{
    PyObject *dict = PyDict_New();
    if (!dict)
        return nullptr;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        PyObject *key = PyString_FromQString(it.key());
        PyObject *text = PyString_FromQString(it.value());
        // PyDict_SetItem takes references of its own, unlike PyList_SET_ITEM, so both strings are
        // released below in either case. Either may be null, hence Py_XDECREF.
        if (key && text)
            PyDict_SetItem(dict, key, text);
        Py_XDECREF(key);
        Py_XDECREF(text);
    }
    return dict;
}

int PyColor_Check(PyObject *object)
{
    // The reference count is asked first: until Color_register has filled the type object it is
    // all zeros, and there can be no colours to check for. Subclasses made by scripts pass as
    // colours.
    return object && Py_REFCNT(&s_colorType) > 0 && PyObject_TypeCheck(object, &s_colorType) ? 1 : 0;
}

QColor PyColor_AsQColor(PyObject *object)
{
    // Any other object gives an invalid QColor and no exception.
    if (!PyColor_Check(object))
        return QColor();
    return reinterpret_cast<PyColorObject *>(object)->color;
}

PyObject *PyColor_FromQColor(const QColor &color)
{
    // A property may hand out a colour before the type was added to a module, so the type is
    // filled here if needed.
    if (Py_REFCNT(&s_colorType) == 0)
        Color_register(nullptr);
    PyObject *created = s_colorType.tp_alloc(&s_colorType, 0);
    if (!created)
        return nullptr;
    // Takes the place of __init__, so the colour is copied as it is, without the range check that
    // scripts pass through.
    new (&reinterpret_cast<PyColorObject *>(created)->color) QColor(color);
    return created;
}

void Color_register(PyObject *module)
{
    // Runs once. When the type was first needed without a module, the later call with one skips
    // this block and just adds the finished type.
    if (Py_REFCNT(&s_colorType) == 0) {
        std::memset(&s_colorType, 0, sizeof(s_colorType));
        Py_SET_REFCNT(&s_colorType, 1);
        Py_SET_TYPE(&s_colorType, &PyType_Type);
        s_colorType.tp_name = "hueloom.Color";
        s_colorType.tp_doc = "Color: a colour of linear red, green, blue and alpha components from 0 to 1.\n\n"
                             "Made as Color(r, g, b[, a]): alpha is 1 when left out, and Color() is black.";
        s_colorType.tp_basicsize = sizeof(PyColorObject);
        s_colorType.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
        s_colorType.tp_new = &PyQType::pyType_new;
        s_colorType.tp_init = reinterpret_cast<initproc>(&color_init);
        s_colorType.tp_dealloc = reinterpret_cast<destructor>(&color_dealloc);
        s_colorType.tp_getattro = reinterpret_cast<getattrofunc>(&color_getattro);
        s_colorType.tp_setattro = reinterpret_cast<setattrofunc>(&color_setattro);
        s_colorType.tp_getset = s_colorComponents;
        s_colorType.tp_repr = reinterpret_cast<reprfunc>(&color_repr);
        s_colorType.tp_richcompare = &color_richcompare;
        // hash() raises a TypeError, so a colour can be neither a dict key nor in a set, where
        // changing it afterwards would make it impossible to find.
        s_colorType.tp_hash = &PyObject_HashNotImplemented;
    }
    readyType(s_colorType, module, "Color");
}

void Logger_register(PyObject *module)
{
    if (Py_REFCNT(&s_loggerType) == 0) {
        std::memset(&s_loggerType, 0, sizeof(s_loggerType));
        Py_SET_REFCNT(&s_loggerType, 1);
        Py_SET_TYPE(&s_loggerType, &PyType_Type);
        s_loggerType.tp_name = "hueloom.Logger";
        s_loggerType.tp_doc = "Logger: writes a script's messages to the program's log.";
        // No room beyond the plain object header: a Logger has no state, and all instances write
        // to the same log category.
        s_loggerType.tp_basicsize = sizeof(PyObject);
        s_loggerType.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
        s_loggerType.tp_methods = s_loggerMethods;
        s_loggerType.tp_new = &PyQType::pyType_new;
        s_loggerType.tp_init = &logger_init;
        s_loggerType.tp_dealloc = &plain_dealloc;
    }
    readyType(s_loggerType, module, "Logger");
}

} // namespace Python
} // namespace Hueloom
