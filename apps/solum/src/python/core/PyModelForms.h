/*
 * Converts between Qt variants and Python objects for model classes that are held by counted
 * pointers. PyModelForms supplies the conversions for one class in its plain, smart pointer, list
 * and vector forms, and HUELOOM_PY_MODEL_TYPE mixes it into a wrapper class and registers the Qt
 * types before filling the Python type. The wrappers share one table of readers, keyed by Qt type
 * id, through which a value declared as one class's smart pointer can be recognised by the
 * converter of another class.
 */
#pragma once

#include "python/base/PyTypeTemplates.h"

#include <QHash>

namespace Hueloom {
namespace Python {

// Reads the object out of a model value of another class (a base class's
// pointer or smart pointer), so that the converter of the most derived type
// that accepts the object can answer first.
using HeldObjectReader = QObject *(*)(const QVariant &value);
// Being an inline function, it gives every source file the same table, so a reader registered from
// one file is found from another.
inline QHash<int, HeldObjectReader> &heldObjectReaders()
{
    // Written while the first interpreter is filled, read with the lock held.
    static QHash<int, HeldObjectReader> readers;
    return readers;
}

// Gives a borrowed pointer, which is good only as long as something else keeps the object, such as
// the variant it was read from.
inline QObject *heldObjectOf(const QVariant &value)
{
    const int type = value.userType();
    // A variant of a QObject pointer type stores the pointer itself, so it can be read without
    // knowing the exact class. Smart pointer types lack this flag and go through the table; a type
    // id in neither group gives null.
    if (QMetaType::typeFlags(type) & QMetaType::PointerToQObject)
        return *static_cast<QObject *const *>(value.constData());
    const HeldObjectReader reader = heldObjectReaders().value(type, nullptr);
    return reader ? reader(value) : nullptr;
}

// The counted forms of a model class. A class whose smart pointer is not
// declared as a Qt value type yet converts through its plain pointer forms.
template <typename T, typename Converter>
struct PyModelForms
{
    using SP = ObjectPointer<T>;
    // The constant drives if constexpr, which drops the smart pointer branches at compile time.
    // Asking for the type id of an undeclared SP would not compile, so a plain if would not do.
    static constexpr bool kHasSP = QMetaTypeId2<SP>::Defined;

    // Tries exact type matches for the plain lists and the smart pointer first, then the held
    // object, then the lists of smart pointers. Null without a Python exception set by this
    // function means that the value is not of this class, and the caller may try another
    // converter.
    static PyObject *fromCountedVariant(const QVariant &value)
    {
        if (value.userType() == qMetaTypeId<QList<T *>>())
            return PyObject_FromPointerList(value.value<QList<T *>>());
        if (value.userType() == qMetaTypeId<QVector<T *>>())
            return PyObject_FromPointerVector(value.value<QVector<T *>>());
        if constexpr (kHasSP) {
            if (value.userType() == qMetaTypeId<SP>())
                return Converter::pyTypeFromCType(value.value<SP>().data());
        }
        if (QObject *held = heldObjectOf(value)) {
            // The meta-object cast looks at the object's real class. A value declared as Asset *
            // that holds a Swatch passes for T = Swatch, while for T = Texture the cast is null
            // and the search goes on.
            if (T *cast = static_cast<T *>(T::staticMetaObject.cast(held)))
                return Converter::pyTypeFromCType(cast);
        }
        if constexpr (kHasSP) {
            if (value.userType() == qMetaTypeId<QList<SP>>())
                return PyObject_FromSPList(value.value<QList<SP>>());
            if (value.userType() == qMetaTypeId<QVector<SP>>())
                return PyObject_FromSPVector(value.value<QVector<SP>>());
        }
        return nullptr;
    }

    // The requested type id selects the container that is filled from the Python object. An id
    // that is none of these containers gives an invalid variant.
    static QVariant listToVariant(PyObject *object, int typeId)
    {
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
        if constexpr (kHasSP) {
            if (typeId == qMetaTypeId<QList<SP>>()) {
                QList<SP> items;
                PyObject_ToSPList(object, items);
                return QVariant::fromValue(items);
            }
            if (typeId == qMetaTypeId<QVector<SP>>()) {
                QVector<SP> items;
                PyObject_ToSPVector(object, items);
                return QVariant::fromValue(items);
            }
        }
        return QVariant();
    }

    // Qt reads properties of these types only once they are registered.
    static void registerMetaTypes()
    {
        qRegisterMetaType<T *>();
        qRegisterMetaType<QList<T *>>();
        qRegisterMetaType<QVector<T *>>();
        if constexpr (kHasSP) {
            // qRegisterMetaType returns the type id, which becomes the key of the reader.
            // Inserting the same key again replaces the entry, so a second registration does no
            // harm.
            heldObjectReaders().insert(qRegisterMetaType<SP>(),
                                       [](const QVariant &value) -> QObject * { return value.value<SP>().data(); });
            qRegisterMetaType<QList<SP>>();
            qRegisterMetaType<QVector<SP>>();
        }
    }

    // Packs an object in the form the receiver asks for: the SP id gives a counted pointer, which
    // takes a reference, and the id of T * or 0, for no particular type, gives the plain pointer.
    // Another id gives an invalid variant.
    static QVariant toVariant(T *held, int typeId)
    {
        if constexpr (kHasSP) {
            if (typeId == qMetaTypeId<SP>())
                return QVariant::fromValue(SP(held));
        }
        if (typeId == 0 || typeId == qMetaTypeId<T *>())
            return QVariant::fromValue(held);
        return QVariant();
    }
};

} // namespace Python
} // namespace Hueloom

// Defines the wrapper class PyX on top of its template base. fillType registers the Qt types
// first, then hands the type definition, a new PyX and the two variant converters to the base's
// fill. The base has to offer Wrapped, Converter, getBaseTypeDefinition and fill.
#define HUELOOM_PY_MODEL_TYPE(PyX, TemplateBase)                                                                       \
    class PyX                                                                                                          \
        : public TemplateBase,                                                                                         \
          public ::Hueloom::Python::PyModelForms<typename TemplateBase::Wrapped, typename TemplateBase::Converter>     \
    {                                                                                                                  \
    public:                                                                                                            \
        static void fillType(const char *name)                                                                         \
        {                                                                                                              \
            PyX::registerMetaTypes();                                                                                  \
            TemplateBase::fill(TemplateBase::getBaseTypeDefinition(), new PyX(), name,                                 \
                               &::Hueloom::Python::PyType_FromVariant<PyX>,                                            \
                               &::Hueloom::Python::PyType_ToVariant<PyX>);                                             \
        }                                                                                                              \
    }
