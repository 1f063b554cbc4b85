/*
 * Describes canvas model classes to Python through wrapper types. Each alias ending in Base
 * combines a wrapped model class, usually the wrapper it derives from, how its object is held and
 * how a script may construct it; a macro then turns the alias into the wrapper class. Construction
 * runs down the ownership chain: a project, a document in it, items in the document, then states
 * made from an item and a variation. Base wrappers are defined above the ones derived from them,
 * an order to keep when adding a type. PyTransform is written by hand because its wrappers must
 * follow the lifetime of an object they do not own.
 */
#pragma once

#include "python/canvas/PyItemConstructors.h"
#include "python/core/PyCoreTypes.h"
#include "python/core/PyModelForms.h"

#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obrenderedcacheditemstate.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/items/obtableitem.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/obbaseitemreference.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obconsolidator.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obedgeanchor.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/oblivematerial.h"
#include "model/canvas/oblivematerialreference.h"
#include "model/canvas/obobjectstate.h"
#include "model/canvas/obobjectwithstate.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obtransform.h"
#include "model/canvas/obvariation.h"
#include "renderer/canvas/obexporter.h"

namespace Hueloom {
namespace Canvas {
namespace Python {

using namespace ::Hueloom::Python;

// The aliases below name wrapper classes before they are defined: PyDocumentBase, for instance,
// takes both PyDocument and PyProject as arguments. An incomplete class is enough there, because
// the constructor templates look up Wrapped and Converter only inside the body of init.
class PyDocument;
class PyProject;
class PyObjectState;
class PyObjectWithState;
class PyEdgeAnchor;
class PyLinkedItemsGroup;
class PyLiveMaterial;
class PyLiveMaterialState;
class PyVariation;
class PyColorAssignment;
class PyTransform;
class PyBaseItemReference;
class PyLiveMaterialReference;
class PyBaseItem;
class PyBaseItemState;
class PyRenderedItem;
class PyRenderedItemState;
class PyRenderedCachedItemState;
class PyMultiPartItem;
class PyMultiPartItemState;
class PyContactSheetItem;
class PyContactSheetItemState;
class PySlxItem;
class PySlxItemState;
class PyImageItem;
class PyImageItemState;
class PyPaletteItem;
class PyPaletteItemState;
class PyTableItem;
class PyTableItemState;
class PyTextItem;
class PyTextItemState;
class PyGroupItem;
class PyGroupItemState;
class PySheetItem;
class PySheetItemState;
class PyConsolidator;
class PyExporter;

// Handed to PyProjectBase as its last template argument, which ties this method table to the
// project type alone.
struct PyProject_Methods
{
    // CPython's method descriptors point into the returned table, so it must outlive the type and
    // end with a zeroed entry.
    static PyMethodDef *methods();
};

// Model types.
using PyDocumentBase
    = PyTypeDerived<Document, PyAsset, PyProvide_BySP<PyDocument>, PyHlObject_1ArgConstructor<PyDocument, PyProject>>;
using PyProjectBase
    = PyTypeDerived<Project, PyAsset, PyProvide_BySP<PyProject>, PyHlObject_Constructor<PyProject>, PyProject_Methods>;
HUELOOM_PY_MODEL_TYPE(PyProject, PyProjectBase);
// The one constructor argument is the project. None, or a wrapper that holds nothing, raises
// TypeError before a Document is made.
HUELOOM_PY_MODEL_TYPE(PyDocument, PyDocumentBase);

using PyObjectWithStateBase = PyTypeDerived<ObjectWithState, PyHlObject, PyProvide_BySP<PyObjectWithState>,
                                            PyHlObject_1ArgConstructor<PyObjectWithState, PyDocument>>;
// Common base of live materials and items. Their states derive from PyObjectState instead, so the
// two hierarchies run side by side.
HUELOOM_PY_MODEL_TYPE(PyObjectWithState, PyObjectWithStateBase);

using PyObjectStateBase = PyTypeDerived<ObjectState, PyHlObject, PyProvide_BySP<PyObjectState>,
                                        PyHlObject_Owner_And_Variation_Constructor<PyObjectState, PyObjectWithState>>;
// The constructor takes the owner first and the variation second. State types derived from this
// one repeat the constructor with a narrower owner, so that init creates their own model class and
// not a plain ObjectState.
HUELOOM_PY_MODEL_TYPE(PyObjectState, PyObjectStateBase);

using PyLiveMaterialBase = PyTypeDerived<LiveMaterial, PyObjectWithState, PyProvide_BySP<PyLiveMaterial>,
                                         PyHlObject_1ArgConstructor<PyLiveMaterial, PyDocument>>;
HUELOOM_PY_MODEL_TYPE(PyLiveMaterial, PyLiveMaterialBase);

using PyBaseItemBase = PyTypeDerived<BaseItem, PyObjectWithState, PyProvide_BySP<PyBaseItem>, PyConstructor_Abstract>;
// No owner type is named here because the constructor is the abstract one; concrete items further
// down name PyDocument as theirs.
HUELOOM_PY_MODEL_TYPE(PyBaseItem, PyBaseItemBase);

using PyEdgeAnchorBase = PyTypeDerived<EdgeAnchor, PyHlObject, PyProvide_BySP<PyEdgeAnchor>,
                                       PyHlObject_1ArgConstructor<PyEdgeAnchor, PyBaseItem>>;
// Owned by an item, not by a document: the argument goes through the converter of PyBaseItem.
HUELOOM_PY_MODEL_TYPE(PyEdgeAnchor, PyEdgeAnchorBase);

using PyLinkedItemsGroupBase = PyTypeDerived<LinkedItemsGroup, PyHlObject, PyProvide_BySP<PyLinkedItemsGroup>,
                                             PyHlObject_1ArgConstructor<PyLinkedItemsGroup, PyDocument>>;
HUELOOM_PY_MODEL_TYPE(PyLinkedItemsGroup, PyLinkedItemsGroupBase);

using PyRenderedItemBase
    = PyTypeDerived<RenderedItem, PyBaseItem, PyProvide_BySP<PyRenderedItem>, PyConstructor_Abstract>;
HUELOOM_PY_MODEL_TYPE(PyRenderedItem, PyRenderedItemBase);

using PyGroupItemBase = PyTypeDerived<GroupItem, PyRenderedItem, PyProvide_BySP<PyGroupItem>,
                                      PyHlObject_1ArgConstructor<PyGroupItem, PyDocument>>;
HUELOOM_PY_MODEL_TYPE(PyGroupItem, PyGroupItemBase);

using PySheetItemBase = PyTypeDerived<SheetItem, PyGroupItem, PyProvide_BySP<PySheetItem>,
                                      PyHlObject_1ArgConstructor<PySheetItem, PyDocument>>;
// A sheet is also a group, so PyGroupItem has to be defined first. PyVariation names this type as
// its owner.
HUELOOM_PY_MODEL_TYPE(PySheetItem, PySheetItemBase);

using PyVariationBase = PyTypeDerived<Variation, PyHlObject, PyProvide_BySP<PyVariation>,
                                      PyVariation_Constructor<PyVariation, PySheetItem>>;
// Construction has a second step here: once the variation exists, init gathers the identifiers of
// the variations stored in its sheet and gives the new one an identifier chosen against that set.
// With stored identifiers 3 and 8, the set passed on is {3, 8}. If the variation reports no owning
// sheet, it keeps the identifier it was constructed with.
HUELOOM_PY_MODEL_TYPE(PyVariation, PyVariationBase);

// Its "call" refuses a change of colours that several stored variations
// share: none of them was named, and each would change.
struct PyColorAssignment_Methods
{
    static PyMethodDef *methods();
};

using PyColorAssignmentBase = PyTypeDerived<ColorAssignment, PyHlObject, PyProvide_BySP<PyColorAssignment>,
                                            PyConstructor_Abstract, PyColorAssignment_Methods>;
HUELOOM_PY_MODEL_TYPE(PyColorAssignment, PyColorAssignmentBase);

using PyTransformBase
    = PyTypeBase<Transform, PyProvide_ByPointer<PyTransform>, PyConstructor_Abstract, PyQType_Methods>;

// A transform belongs to its item or state, which scripts may let go while
// they still hold the transform: its wrappers are emptied when it is
// destroyed, so they never reach a freed object.
class PyTransform : public PyTransformBase, public PyPointerForms<Transform, PyTransformBase::Converter>
{
public:
    // Passes the wrapper made by the base class through watched(), which connects to the
    // transform's destroyed signal and records the pair in a table guarded by a mutex. When the
    // signal fires, the handler sets the wrapper's object to null and drops the entry. A null
    // result, None or a wrapper without an object comes back unchanged and gets no entry.
    PyObject *fromQObject(QObject *object) const override;
    // The second way a wrapper comes into being, through a QVariant. It needs the same watch as
    // fromQObject, or wrappers made here would keep their pointer after the transform is gone.
    static PyObject *fromVariant(const QVariant &value);
    // Disconnects and removes the watch before the wrapper's memory is released; in the other
    // order, a later destroyed signal would write into a freed wrapper. A handler that was waiting
    // for the mutex finds no entry and returns. Should a new wrapper have taken the same address
    // by then, the handler also compares the transform and leaves an entry for a different one
    // alone.
    static void dealloc(PyObject *self);
    // Registers a PyTransform instance, so that the fromQObject override is the one called,
    // together with the fromVariant above. It then sets tp_dealloc, without which entries would
    // stay in the watch table after their wrappers had died.
    static void fillType(const char *name);
};

using PyBaseItemReferenceBase
    = PyTypeDerived<BaseItemReference, PyPropertyReference, PyProvide_BySP<PyBaseItemReference>,
                    PyHlObject_Constructor<PyBaseItemReference>>;
HUELOOM_PY_MODEL_TYPE(PyBaseItemReference, PyBaseItemReferenceBase);

using PyLiveMaterialReferenceBase
    = PyTypeDerived<LiveMaterialReference, PyBaseItemReference, PyProvide_BySP<PyLiveMaterialReference>,
                    PyHlObject_Constructor<PyLiveMaterialReference>>;
// Derives from the item reference, not directly from PyPropertyReference, so it must stay below
// PyBaseItemReference.
HUELOOM_PY_MODEL_TYPE(PyLiveMaterialReference, PyLiveMaterialReferenceBase);

// Item and state types.
using PyLiveMaterialStateBase
    = PyTypeDerived<LiveMaterialState, PyObjectState, PyProvide_BySP<PyLiveMaterialState>,
                    PyHlObject_Owner_And_Variation_Constructor<PyLiveMaterialState, PyLiveMaterial>>;
// Narrows the owner from PyObjectWithState to PyLiveMaterial, so the model constructor receives a
// LiveMaterial pointer without a cast.
HUELOOM_PY_MODEL_TYPE(PyLiveMaterialState, PyLiveMaterialStateBase);

using PyBaseItemStateBase
    = PyTypeDerived<BaseItemState, PyObjectState, PyProvide_BySP<PyBaseItemState>, PyConstructor_Abstract>;
HUELOOM_PY_MODEL_TYPE(PyBaseItemState, PyBaseItemStateBase);

using PyRenderedItemStateBase
    = PyTypeDerived<RenderedItemState, PyBaseItemState, PyProvide_BySP<PyRenderedItemState>,
                    PyHlObject_Owner_And_Variation_Constructor<PyRenderedItemState, PyRenderedItem>>;
// Can be constructed although its owner type, PyRenderedItem, is abstract: the script passes an
// item of a concrete type derived from it.
HUELOOM_PY_MODEL_TYPE(PyRenderedItemState, PyRenderedItemStateBase);

using PyRenderedCachedItemStateBase
    = PyTypeDerived<RenderedCachedItemState, PyRenderedItemState, PyProvide_BySP<PyRenderedCachedItemState>,
                    PyHlObject_Owner_And_Variation_Constructor<PyRenderedCachedItemState, PyRenderedItem>>;
// Base of the contact sheet, palette, table, text and group states. The multi-part states derive
// from PyRenderedItemState directly.
HUELOOM_PY_MODEL_TYPE(PyRenderedCachedItemState, PyRenderedCachedItemStateBase);

using PyMultiPartItemBase
    = PyTypeDerived<MultiPartItem, PyRenderedItem, PyProvide_BySP<PyMultiPartItem>, PyConstructor_Abstract>;
HUELOOM_PY_MODEL_TYPE(PyMultiPartItem, PyMultiPartItemBase);

using PyMultiPartItemStateBase = PyTypeDerived<MultiPartItemState, PyRenderedItemState,
                                               PyProvide_BySP<PyMultiPartItemState>, PyConstructor_Abstract>;
// Abstract like its item type; the Slx and image states below are the ones with a constructor.
HUELOOM_PY_MODEL_TYPE(PyMultiPartItemState, PyMultiPartItemStateBase);

using PyContactSheetItemBase = PyTypeDerived<ContactSheetItem, PyRenderedItem, PyProvide_BySP<PyContactSheetItem>,
                                             PyHlObject_1ArgConstructor<PyContactSheetItem, PyDocument>>;
HUELOOM_PY_MODEL_TYPE(PyContactSheetItem, PyContactSheetItemBase);

using PyContactSheetItemStateBase
    = PyTypeDerived<ContactSheetItemState, PyRenderedCachedItemState, PyProvide_BySP<PyContactSheetItemState>,
                    PyHlObject_Owner_And_Variation_Constructor<PyContactSheetItemState, PyContactSheetItem>>;
// The bases of item and state need not match by name: the item derives from PyRenderedItem, its
// state from the cached state type.
HUELOOM_PY_MODEL_TYPE(PyContactSheetItemState, PyContactSheetItemStateBase);

using PySlxItemBase = PyTypeDerived<SlxItem, PyMultiPartItem, PyProvide_BySP<PySlxItem>,
                                    PyHlObject_1ArgConstructor<PySlxItem, PyDocument>>;
HUELOOM_PY_MODEL_TYPE(PySlxItem, PySlxItemBase);

using PySlxItemStateBase = PyTypeDerived<SlxItemState, PyMultiPartItemState, PyProvide_BySP<PySlxItemState>,
                                         PyHlObject_Owner_And_Variation_Constructor<PySlxItemState, PySlxItem>>;
HUELOOM_PY_MODEL_TYPE(PySlxItemState, PySlxItemStateBase);

using PyImageItemBase = PyTypeDerived<ImageItem, PyMultiPartItem, PyProvide_BySP<PyImageItem>,
                                      PyHlObject_1ArgConstructor<PyImageItem, PyDocument>>;
HUELOOM_PY_MODEL_TYPE(PyImageItem, PyImageItemBase);

using PyImageItemStateBase = PyTypeDerived<ImageItemState, PyMultiPartItemState, PyProvide_BySP<PyImageItemState>,
                                           PyHlObject_Owner_And_Variation_Constructor<PyImageItemState, PyImageItem>>;
HUELOOM_PY_MODEL_TYPE(PyImageItemState, PyImageItemStateBase);

using PyPaletteItemBase = PyTypeDerived<PaletteItem, PyRenderedItem, PyProvide_BySP<PyPaletteItem>,
                                        PyHlObject_1ArgConstructor<PyPaletteItem, PyDocument>>;
HUELOOM_PY_MODEL_TYPE(PyPaletteItem, PyPaletteItemBase);

using PyPaletteItemStateBase
    = PyTypeDerived<PaletteItemState, PyRenderedCachedItemState, PyProvide_BySP<PyPaletteItemState>,
                    PyHlObject_Owner_And_Variation_Constructor<PyPaletteItemState, PyPaletteItem>>;
HUELOOM_PY_MODEL_TYPE(PyPaletteItemState, PyPaletteItemStateBase);

using PyTableItemBase = PyTypeDerived<TableItem, PyRenderedItem, PyProvide_BySP<PyTableItem>,
                                      PyHlObject_1ArgConstructor<PyTableItem, PyDocument>>;
HUELOOM_PY_MODEL_TYPE(PyTableItem, PyTableItemBase);

using PyTableItemStateBase = PyTypeDerived<TableItemState, PyRenderedCachedItemState, PyProvide_BySP<PyTableItemState>,
                                           PyHlObject_Owner_And_Variation_Constructor<PyTableItemState, PyTableItem>>;
HUELOOM_PY_MODEL_TYPE(PyTableItemState, PyTableItemStateBase);

using PyTextItemBase = PyTypeDerived<TextItem, PyRenderedItem, PyProvide_BySP<PyTextItem>,
                                     PyHlObject_1ArgConstructor<PyTextItem, PyDocument>>;
HUELOOM_PY_MODEL_TYPE(PyTextItem, PyTextItemBase);

using PyTextItemStateBase = PyTypeDerived<TextItemState, PyRenderedCachedItemState, PyProvide_BySP<PyTextItemState>,
                                          PyHlObject_Owner_And_Variation_Constructor<PyTextItemState, PyTextItem>>;
HUELOOM_PY_MODEL_TYPE(PyTextItemState, PyTextItemStateBase);

using PyGroupItemStateBase = PyTypeDerived<GroupItemState, PyRenderedCachedItemState, PyProvide_BySP<PyGroupItemState>,
                                           PyHlObject_Owner_And_Variation_Constructor<PyGroupItemState, PyGroupItem>>;
HUELOOM_PY_MODEL_TYPE(PyGroupItemState, PyGroupItemStateBase);

using PySheetItemStateBase = PyTypeDerived<SheetItemState, PyGroupItemState, PyProvide_BySP<PySheetItemState>,
                                           PyHlObject_Owner_And_Variation_Constructor<PySheetItemState, PySheetItem>>;
// Follows the item side, where a sheet derives from a group. Its arguments are a sheet and a
// variation, in that order.
HUELOOM_PY_MODEL_TYPE(PySheetItemState, PySheetItemStateBase);

using PyConsolidatorBase = PyTypeBase<Consolidator, PyProvide_ByPointer<PyConsolidator>,
                                      PySingleton_Constructor<PyConsolidator>, PyQType_Methods>;
// Held by pointer and built by a singleton constructor, so no owner type appears among the
// arguments.
HUELOOM_PY_POINTER_TYPE(PyConsolidator, PyConsolidatorBase);

using PyExporterBase = PyTypeBase<Export::Exporter, PyProvide_ByPointer<PyExporter>,
                                  PySingleton_Constructor<PyExporter>, PyQType_Methods>;
HUELOOM_PY_POINTER_TYPE(PyExporter, PyExporterBase);

// Defined here and not beside its declaration because the body uses PyVariation::Converter.
// PyVariation does not depend on the template parameters, so the compiler needs the complete class
// as soon as it reads this definition.
template <typename PyX, typename PyOwner>
int PyHlObject_Owner_And_Variation_Constructor<PyX, PyOwner>::init(PyObject *self, PyObject *args, PyObject *)
{
    using T = typename PyX::Wrapped;
    using O = typename PyOwner::Wrapped;
    // Each O& takes two C arguments, a converter and the address it fills, and the text after the
    // colon names the function in Python's error messages. For a Python subclass called MyState
    // the format is "O&O&:MyState:__init__". The named QByteArray keeps the buffer alive during
    // the parse.
    const QByteArray format = QByteArray("O&O&:") + _PyType_Name(Py_TYPE(self)) + ":__init__";
    // Released in reverse order on return: the variation first, then the owner.
    ObjectPointer<O> owner;
    ObjectPointer<Variation> variation;
    // A failed parse has already set the Python exception, so returning -1 is enough.
    if (!PyArg_ParseTuple(args, format.constData(), &PyOwner::Converter::argParser, &owner,
                          &PyVariation::Converter::argParser, &variation))
        return -1;
    // Parsing can succeed and still leave the pointer empty. The owner is tested before the
    // variation, so a call with None for both reports the owner's type.
    if (!owner)
        return refuseEmptyOwner(self, _PyType_Name(PyOwner::Converter::type()));
    if (!variation)
        return refuseEmptyOwner(self, _PyType_Name(PyVariation::Converter::type()));
    auto *wrapper = reinterpret_cast<PyQObject *>(self);
    // A script may call __init__ again on an existing object, so the wrapper can already hold
    // something. The reset waits until both arguments have passed, which leaves the wrapper as it
    // was after a refused call.
    PyHlObject_Reset(wrapper);
    T *created = new T(owner.data(), variation.data());
    // The wrapper stores a raw pointer, so its own reference must be counted by hand.
    created->incReferences();
    wrapper->object = created;
    return 0;
}

// Creates module "hueloom.canvas" in the current interpreter (lock held).
void InitModule();
// Registers the item, state and singleton types on the module.
void ItemTypes_register(PyObject *module);

} // namespace Python
} // namespace Canvas
} // namespace Hueloom
