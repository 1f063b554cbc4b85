#pragma once

#include "python/core/PyCoreTypes.h"
#include "python/core/PyModelForms.h"

#include "model/slx/Effect.h"
#include "model/slx/Filter.h"
#include "model/slx/Light.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/PartState.h"
#include "model/slx/Project.h"
#include "model/slx/RenderSettings.h"
#include "model/slx/SlxAsset.h"
#include "model/slx/View.h"
#include "renderer/slx/ProjectRenderer.h"

namespace Hueloom {
namespace Solum {
namespace Python {

using namespace ::Hueloom::Python;

class PySlxAsset;
class PyEffect;
class PyFilter;
class PyMaterial;
class PyLight;
class PyLightState;
class PyLook;
class PyPart;
class PyPartState;
class PyProject;
class PyProjectRenderer;
class PyRenderSettings;
class PyView;

// The constructors and methods the generic policies cannot express.
struct PyEffect_Constructor
{
    static int init(PyObject *self, PyObject *args, PyObject *);
};
struct PyLightState_Constructor
{
    static int init(PyObject *self, PyObject *args, PyObject *);
};
struct PyPartState_Constructor
{
    static int init(PyObject *self, PyObject *args, PyObject *);
};
struct PyProject_Operations
{
    static int init(PyObject *self, PyObject *args, PyObject *);
    static PyMethodDef *methods();
};
struct PyProjectRenderer_Operations
{
    static int init(PyObject *self, PyObject *args, PyObject *kwds);
    static PyMethodDef *methods();
};

// Looks and parts may be made for no project: None is taken as none.
template <typename PyX, typename PyOwner>
struct PyHlObject_1ArgConstructor
{
    static int init(PyObject *self, PyObject *args, PyObject *)
    {
        using T = typename PyX::Wrapped;
        using O = typename PyOwner::Wrapped;
        const QByteArray format = QByteArray("O&:") + _PyType_Name(Py_TYPE(self)) + ":__init__";
        ObjectPointer<O> owner;
        if (!PyArg_ParseTuple(args, format.constData(), &PyOwner::Converter::argParser, &owner))
            return -1;
        auto *wrapper = reinterpret_cast<PyQObject *>(self);
        PyHlObject_Reset(wrapper);
        T *created = new T(owner.data());
        created->incReferences();
        wrapper->object = created;
        const ScopedPythonRelease released;
        owner.reset();
        return 0;
    }
};

using PySlxAssetBase = PyTypeDerived<SlxAsset, PyAsset, PyProvide_BySP<PySlxAsset>, PyHlObject_Constructor<PySlxAsset>>;
HUELOOM_PY_MODEL_TYPE(PySlxAsset, PySlxAssetBase);

using PyEffectBase = PyTypeDerived<Effect, PyAsset, PyProvide_BySP<PyEffect>, PyEffect_Constructor>;
HUELOOM_PY_MODEL_TYPE(PyEffect, PyEffectBase);

using PyFilterBase = PyTypeDerived<Filter, PyAsset, PyProvide_BySP<PyFilter>, PyHlObject_Constructor<PyFilter>>;
HUELOOM_PY_MODEL_TYPE(PyFilter, PyFilterBase);

using PyMaterialBase = PyTypeDerived<Material, PyAsset, PyProvide_BySP<PyMaterial>, PyHlObject_Constructor<PyMaterial>>;
HUELOOM_PY_MODEL_TYPE(PyMaterial, PyMaterialBase);

using PyLightBase = PyTypeDerived<Light, PySlxAsset, PyProvide_BySP<PyLight>, PyHlObject_Constructor<PyLight>>;
HUELOOM_PY_MODEL_TYPE(PyLight, PyLightBase);

using PyLightStateBase = PyTypeDerived<LightState, PyHlObject, PyProvide_BySP<PyLightState>, PyLightState_Constructor>;
HUELOOM_PY_MODEL_TYPE(PyLightState, PyLightStateBase);

using PyLookBase = PyTypeDerived<Look, PyAsset, PyProvide_BySP<PyLook>, PyHlObject_1ArgConstructor<PyLook, PyProject>>;
HUELOOM_PY_MODEL_TYPE(PyLook, PyLookBase);

using PyPartBase
    = PyTypeDerived<Part, PySlxAsset, PyProvide_BySP<PyPart>, PyHlObject_1ArgConstructor<PyPart, PyProject>>;
HUELOOM_PY_MODEL_TYPE(PyPart, PyPartBase);

using PyPartStateBase = PyTypeDerived<PartState, PyHlObject, PyProvide_BySP<PyPartState>, PyPartState_Constructor>;
HUELOOM_PY_MODEL_TYPE(PyPartState, PyPartStateBase);

using PyProjectBase
    = PyTypeDerived<Project, PySlxAsset, PyProvide_BySP<PyProject>, PyProject_Operations, PyProject_Operations>;
HUELOOM_PY_MODEL_TYPE(PyProject, PyProjectBase);

using PyProjectRendererBase = PyTypeDerived<ProjectRenderer, PyHlObject, PyProvide_BySP<PyProjectRenderer>,
                                            PyProjectRenderer_Operations, PyProjectRenderer_Operations>;
HUELOOM_PY_MODEL_TYPE(PyProjectRenderer, PyProjectRendererBase);

using PyRenderSettingsBase = PyTypeDerived<RenderSettings, PyAsset, PyProvide_BySP<PyRenderSettings>,
                                           PyHlObject_Constructor<PyRenderSettings>>;
HUELOOM_PY_MODEL_TYPE(PyRenderSettings, PyRenderSettingsBase);

using PyViewBase = PyTypeDerived<View, PyAsset, PyProvide_BySP<PyView>, PyHlObject_Constructor<PyView>>;
HUELOOM_PY_MODEL_TYPE(PyView, PyViewBase);

// Creates module "hueloom.slx" in the current interpreter (lock held).
void InitModule();
// Project wrappers made from a path keep the file's resource while they
// live; called once the Project type is ready.
void KeepProjectResources();
// The project an object of the 3D model belongs to: its own owner for a
// look, part or state, else the project opened by a script that holds it.
Project *ProjectHolding(QObject *object);
// Marks the project edited, so that the next save of its resource writes it.
void MarkEdited(Project *project);
// Lets go of the resources of the files that scripts opened as projects
// (lock held); part of the interpreter's end.
void ReleaseProjectResources();

} // namespace Python
} // namespace Solum
} // namespace Hueloom
