/*
 * Declares the Python types of the core model classes, one wrapper class for each bound C++ class.
 * An alias first names the template base, which fixes the wrapped class, the Python parent, the
 * way instances are held and the constructor; a macro then defines the wrapper class from it. The
 * Python inheritance follows the parent named in the alias, so a parent's wrapper has to be
 * defined before its children. InitModule registers these types with the interpreter.
 */
#pragma once

#include "python/base/PyTypeTemplates.h"
#include "python/core/PyModelForms.h"

#include "model/base/Asset.h"
#include "model/base/HueloomManager.h"
#include "model/base/Link.h"
#include "model/base/Object.h"
#include "model/base/Palette.h"
#include "model/base/PropertyReference.h"
#include "model/base/Swatch.h"
#include "model/base/SwatchReference.h"
#include "model/base/Table.h"
#include "model/base/Text.h"
#include "model/base/Texture.h"
#include "model/base/VectorImage.h"
#include "model/brookhold/Variant.h"
#include "model/vars/VariationFilterAsset.h"

namespace Hueloom {
namespace Python {

// The bound types of module "hueloom"; the other modules derive theirs from
// these.
class PyHlObject;
// The wrapper classes are declared ahead because each alias below passes its own wrapper class as
// a template argument before the macro defines that class.
class PyAsset;
class PyLink;
class PyPalette;
class PyPropertyReference;
class PySwatch;
class PySwatchReference;
class PyTable;
class PyText;
class PyTexture;
class PyVectorImage;
class PyHueloomManager;
class PyBrookholdVariant;
class PyVariationFilterAsset;

using PyHlObjectBase
    = PyTypeBase<Object, PyProvide_BySP<PyHlObject>, PyHlObject_Constructor<PyHlObject>, PyQType_Methods>;
// The base goes through an alias because the preprocessor would split a template argument list at
// its commas and hand the macro too many arguments. PyHlObject is the root of the model types: it
// uses PyTypeBase and brings PyQType_Methods, which the derived aliases do not repeat.
HUELOOM_PY_MODEL_TYPE(PyHlObject, PyHlObjectBase);

using PyAssetBase = PyTypeDerived<Asset, PyHlObject, PyProvide_BySP<PyAsset>, PyHlObject_Constructor<PyAsset>>;
// Deriving from PyHlObject makes an Asset an instance of Object for scripts; the types that name
// PyAsset as parent extend this chain by one more step.
HUELOOM_PY_MODEL_TYPE(PyAsset, PyAssetBase);

using PyLinkBase = PyTypeDerived<Link, PyAsset, PyProvide_BySP<PyLink>, PyHlObject_Constructor<PyLink>>;
HUELOOM_PY_MODEL_TYPE(PyLink, PyLinkBase);

using PyPaletteBase = PyTypeDerived<Palette, PyAsset, PyProvide_BySP<PyPalette>, PyHlObject_Constructor<PyPalette>>;
HUELOOM_PY_MODEL_TYPE(PyPalette, PyPaletteBase);

using PyPropertyReferenceBase = PyTypeDerived<PropertyReference, PyHlObject, PyProvide_BySP<PyPropertyReference>,
                                              PyHlObject_Constructor<PyPropertyReference>>;
// The parent here is PyHlObject and not PyAsset, so a script's isinstance test against Asset fails
// for a property reference.
HUELOOM_PY_MODEL_TYPE(PyPropertyReference, PyPropertyReferenceBase);

using PySwatchBase = PyTypeDerived<Swatch, PyAsset, PyProvide_BySP<PySwatch>, PyHlObject_Constructor<PySwatch>>;
HUELOOM_PY_MODEL_TYPE(PySwatch, PySwatchBase);

using PySwatchReferenceBase = PyTypeDerived<SwatchReference, PySwatch, PyProvide_BySP<PySwatchReference>,
                                            PyHlObject_Constructor<PySwatchReference>>;
// The parent is PySwatch, so a script can pass a swatch reference where a Swatch instance is
// tested for. PySwatch must stay defined above.
HUELOOM_PY_MODEL_TYPE(PySwatchReference, PySwatchReferenceBase);

using PyTableBase = PyTypeDerived<Table, PyAsset, PyProvide_BySP<PyTable>, PyHlObject_Constructor<PyTable>>;
HUELOOM_PY_MODEL_TYPE(PyTable, PyTableBase);

using PyTextBase = PyTypeDerived<Text, PyAsset, PyProvide_BySP<PyText>, PyHlObject_Constructor<PyText>>;
HUELOOM_PY_MODEL_TYPE(PyText, PyTextBase);

using PyTextureBase = PyTypeDerived<Texture, PyAsset, PyProvide_BySP<PyTexture>, PyHlObject_Constructor<PyTexture>>;
HUELOOM_PY_MODEL_TYPE(PyTexture, PyTextureBase);

using PyVectorImageBase
    = PyTypeDerived<VectorImage, PyTexture, PyProvide_BySP<PyVectorImage>, PyHlObject_Constructor<PyVectorImage>>;
// A vector image is a Texture for scripts, which gives the chain VectorImage, Texture, Asset,
// Object.
HUELOOM_PY_MODEL_TYPE(PyVectorImage, PyVectorImageBase);

using PyHueloomManagerBase = PyTypeBase<HueloomManager, PyProvide_ByPointer<PyHueloomManager>,
                                        PySingleton_Constructor<PyHueloomManager>, PyQType_Methods>;
// The manager stands outside the Object chain: it is provided by plain pointer instead of by smart
// pointer, and its constructor is the singleton one.
HUELOOM_PY_POINTER_TYPE(PyHueloomManager, PyHueloomManagerBase);

// A source's choice of resource and the rule-set asset, which scripts meet
// as the values of properties; registered after the types above.
using PyBrookholdVariantBase = PyTypeDerived<Brookhold::Variant, PyHlObject, PyProvide_BySP<PyBrookholdVariant>,
                                             PyHlObject_Constructor<PyBrookholdVariant>>;
HUELOOM_PY_MODEL_TYPE(PyBrookholdVariant, PyBrookholdVariantBase);

using PyVariationFilterAssetBase
    = PyTypeDerived<Vars::VariationFilterAsset, PyAsset, PyProvide_BySP<PyVariationFilterAsset>,
                    PyHlObject_Constructor<PyVariationFilterAsset>>;
HUELOOM_PY_MODEL_TYPE(PyVariationFilterAsset, PyVariationFilterAssetBase);

// Creates module "hueloom" in the current interpreter (lock held).
void InitModule();

} // namespace Python
} // namespace Hueloom
