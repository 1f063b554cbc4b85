#pragma once

#include "python/base/PyTypeTemplates.h"

#include "model/base/AssetHelpers.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obvariation.h"

#include <QByteArray>

namespace Hueloom {
namespace Python {

// The wrapped models' constructors read their owners, so an empty owner
// (None, or a wrapper holding nothing) is refused before anything is made.
inline int refuseEmptyOwner(PyObject *self, const char *ownerType)
{
    PyErr_Format(PyExc_TypeError, "%s:__init__ - expected an object of type %s, got None", _PyType_Name(Py_TYPE(self)),
                 ownerType);
    return -1;
}

// A type constructed with its owner as the one positional argument.
template <typename PyX, typename PyOwner>
struct PyHlObject_1ArgConstructor
{
    static int init(PyObject *self, PyObject *args, PyObject *)
    {
        using T = typename PyX::Wrapped;
        using O = typename PyOwner::Wrapped;
        // Composed per call: a Python subclass names itself in the messages.
        const QByteArray format = QByteArray("O&:") + _PyType_Name(Py_TYPE(self)) + ":__init__";
        ObjectPointer<O> owner;
        if (!PyArg_ParseTuple(args, format.constData(), &PyOwner::Converter::argParser, &owner))
            return -1;
        if (!owner)
            return refuseEmptyOwner(self, _PyType_Name(PyOwner::Converter::type()));
        auto *wrapper = reinterpret_cast<PyQObject *>(self);
        PyHlObject_Reset(wrapper);
        T *created = new T(owner.data());
        created->incReferences();
        wrapper->object = created;
        return 0;
    }
};

} // namespace Python

namespace Canvas {
namespace Python {

class PyVariation;

// A variation made by a script gets an identifier that no stored variation
// of its sheet has, as the variations the sheet makes itself do: the
// selection, its undo steps and linked sheets tell variations apart by
// identifier, and addVariation keeps the one it is given.
template <typename PyX, typename PyOwner>
struct PyVariation_Constructor
{
    static int init(PyObject *self, PyObject *args, PyObject *keywords)
    {
        if (::Hueloom::Python::PyHlObject_1ArgConstructor<PyX, PyOwner>::init(self, args, keywords) < 0)
            return -1;
        auto *variation = static_cast<Variation *>(reinterpret_cast<::Hueloom::Python::PyQObject *>(self)->object);
        if (SheetItem *sheet = variation->owningSheet()) {
            QSet<int> used;
            for (const VariationSP &stored : sheet->variations())
                used << stored->identifier();
            variation->setIdentifier(AssetHelpers::uniqueIdentifier(used));
        }
        return 0;
    }
};

// A per-variation state constructed with its owner and its variation.
template <typename PyX, typename PyOwner>
struct PyHlObject_Owner_And_Variation_Constructor
{
    static int init(PyObject *self, PyObject *args, PyObject *);
};

} // namespace Python
} // namespace Canvas
} // namespace Hueloom
