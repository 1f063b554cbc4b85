/*
 * Implements the Python type Project: opening a file by path, the methods that create renderers,
 * looks and textures or import a project, and the bookkeeping behind edits. Opening stores the
 * file's resource in a table keyed by the wrapper and notes the project in a list; the replaced
 * deallocator removes the table entry again. ProjectHolding finds the project an edited object
 * belongs to, partly through that list, and MarkEdited flags the project and its resource. Work on
 * the model runs with the interpreter's lock released, while Python errors are raised after it is
 * held again.
 */
#include "python/slx/PySlxTypes.h"

#include "model/base/AssetHelpers.h"
#include "model/base/Texture.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Resource.h"
#include "python/base/PythonEmbedding.h"
#include "renderer/imageutils/PictureLimits.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/Texture.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QPointer>
#include <QSet>

namespace Hueloom {
namespace Solum {
namespace Python {

namespace {

// The resource of the file each Project wrapper opened, kept while the
// wrapper lives (lock held for every use).
QHash<PyObject *, Brookhold::ResourceSP> &keptResources()
{
    // The keys are plain addresses and hold no reference to the wrapper, so an entry must be gone
    // before its wrapper's memory is freed.
    static QHash<PyObject *, Brookhold::ResourceSP> resources;
    return resources;
}

// The deallocator the type had before KeepProjectResources replaced it; projectDealloc calls it to
// do the real freeing.
destructor s_wrapperDealloc = nullptr;

// The projects scripts opened by path, searched for the one an edited
// material, filter or texture belongs to. Edits are reported without the
// interpreter's lock, so the list has a lock of its own.
QMutex s_openedMutex;
// The pointers are weak: the list does not keep a project alive, and an entry turns null when its
// project is destroyed.
QList<QPointer<Project>> s_opened;

void rememberOpened(Project *project)
{
    const QMutexLocker locker(&s_openedMutex);
    // Going from the end keeps the indexes still to be visited valid. With three entries of which
    // the middle one is null, index 2 stays, index 1 is removed and index 0 is unaffected.
    for (int i = s_opened.size() - 1; i >= 0; --i) {
        if (!s_opened.at(i))
            s_opened.removeAt(i);
    }
    // Opening the same project through two wrappers leaves one entry.
    if (!s_opened.contains(project))
        s_opened.append(project);
}

// Compares addresses through the project's lists. A material also answers for its texture and
// decal setups and a filter for its effects, because an edit may be reported for such an inner
// object.
bool holds(const Project &project, QObject *object)
{
    for (const MaterialSP &material : project.materials()) {
        if (material.data() == object || material->textureSetupPtr() == object || material->decalSetupPtr() == object)
            return true;
    }
    for (const FilterSP &filter : project.filters()) {
        if (filter.data() == object)
            return true;
        for (const EffectSP &effect : filter->effects()) {
            if (effect.data() == object)
                return true;
        }
    }
    // A generic lambda, because the lists below have different element types and share no more
    // than data().
    const auto within = [object](const auto &list) {
        for (const auto &entry : list) {
            if (entry.data() == object)
                return true;
        }
        return false;
    };
    return within(project.textures()) || within(project.lights()) || within(project.lightGroups())
           || within(project.views()) || within(project.renderPresets()) || within(project.swatches());
}

// Dropping the last reference may destroy the resource and what it owns, which has to happen
// without the interpreter's lock. An empty pointer returns early and leaves the lock alone.
void letGo(Brookhold::ResourceSP &resource)
{
    if (!resource)
        return;
    const ScopedPythonRelease released;
    resource.reset();
}

void projectDealloc(PyObject *self)
{
    // The entry is taken out before the wrapper is freed, since a new wrapper could get the same
    // address afterwards. The local reference keeps the resource until the wrapper has let go of
    // its project.
    Brookhold::ResourceSP resource = keptResources().take(self);
    s_wrapperDealloc(self);
    letGo(resource);
}

// The project a method was called on, with a reference for the call.
ProjectSP projectOf(PyObject *self)
{
    return ProjectSP(PyProject::Converter::pyTypeAsCType(self));
}

PyObject *refuseClosed()
{
    // Returning null lets a method pass this straight on as its own failed result.
    PyErr_SetString(PyExc_RuntimeError, "The project is not open");
    return nullptr;
}

// Hands a new object to Python and gives the local reference back without
// the lock, as every release of a model object from Python does.
template <typename T>
PyObject *handOver(ObjectPointer<T> &object)
{
    // The Python object is made while the lock is still held and before the local reference goes,
    // so the new wrapper can take hold of the object first.
    PyObject *result = object ? PyObject_FromQObject(object.data()) : nullptr;
    const ScopedPythonRelease released;
    object.reset();
    return result;
}

} // namespace

// Looks for the owner from the cheapest answer to the dearest: the object itself, the owner
// recorded by a look or part, and last a search through the opened projects. The result is a plain
// pointer without a reference, and null means that no project was found.
Project *ProjectHolding(QObject *object)
{
    if (!object)
        return nullptr;
    if (auto *project = qobject_cast<Project *>(object))
        return project;
    Look *look = qobject_cast<Look *>(object);
    // A part or light state has no project of its own here; it leads to its look, and the look
    // leads to the project.
    if (auto *state = qobject_cast<PartState *>(object))
        look = state->owningLook();
    else if (auto *state = qobject_cast<LightState *>(object))
        look = state->owningLook();
    if (look)
        return look->owningProject();
    if (auto *part = qobject_cast<Part *>(object))
        return part->owningProject();
    QList<QPointer<Project>> opened;
    {
        // The mutex is held just for the copy. The search then runs without it, so a thread that
        // opens a project does not wait for the search to end.
        const QMutexLocker locker(&s_openedMutex);
        opened = s_opened;
    }
    for (const QPointer<Project> &project : qAsConst(opened)) {
        if (project && holds(*project, object))
            return project.data();
    }
    return nullptr;
}

// Safe to call with null, which does nothing. A project without a resource gets its own flag and
// no more.
void MarkEdited(Project *project)
{
    if (!project)
        return;
    project->setModified(true);
    // The flag may already be set while the resource was saved since: the
    // resource is what the next save asks.
    Brookhold::ResourceSP resource;
    {
        // The resource pointer is read and turned into a counted one under the project's mutex, so
        // it cannot change in between. The mutex is given back before the resource is marked.
        const ObjectMutexLocker locker(project->mutex());
        resource = Brookhold::ResourceSP::fromLiving(project->owningResource());
    }
    if (resource)
        resource->markModified(true);
}

namespace {

PyObject *createRenderer(PyObject *self, PyObject *args)
{
    int width = 0;
    int height = 0;
    if (!PyArg_ParseTuple(args, "ii:create_renderer", &width, &height))
        return nullptr;
    // Refused before the project is touched: 0 x 100, for example, raises ValueError with the text
    // "got 0 x 100".
    if (width <= 0 || height <= 0) {
        PyErr_Format(PyExc_ValueError, "create_renderer - the size must be positive, got %d x %d", width, height);
        return nullptr;
    }
    ProjectSP project = projectOf(self);
    if (!project)
        return refuseClosed();
    ObjectPointer<ProjectRenderer> renderer;
    {
        // Loading the textures waits for the job worker, which may want the lock.
        const ScopedPythonRelease released;
        // Declared after the lock release, so it is destroyed first: the GL context is given up
        // before the thread waits for the interpreter's lock again.
        OpenGL::ScopedGLContext context;
        project->initializeTexturesForRendering(true, nullptr);
        renderer = ObjectPointer<ProjectRenderer>(new ProjectRenderer(project, QSize(width, height)));
        renderer->setOutputColorSpace(Colors::sRGB);
        // The call's reference goes here, while the lock is still released, because it may be the
        // last one.
        project.reset();
    }
    return handOver(renderer);
}

PyObject *createLook(PyObject *self, PyObject *)
{
    ProjectSP project = projectOf(self);
    if (!project)
        return refuseClosed();
    LookSP look;
    {
        const ScopedPythonRelease released;
        look = project->createLook();
        // A script's new look belongs to the project: it is listed, drawn
        // and saved with the others.
        if (look) {
            QVector<LookSP> looks;
            {
                // The list is copied under the project's mutex, extended outside it and set as a
                // whole below, so setLooks is not called with the mutex held by this function.
                const ObjectMutexLocker locker(project->mutex());
                looks = project->looks();
            }
            looks.append(look);
            project->setLooks(looks);
            MarkEdited(project.data());
        }
        project.reset();
    }
    return handOver(look);
}

PyObject *createTexture(PyObject *self, PyObject *args)
{
    const char *path = nullptr;
    if (!PyArg_ParseTuple(args, "s:create_texture", &path))
        return nullptr;
    ProjectSP project = projectOf(self);
    if (!project)
        return refuseClosed();
    const QString file = QString::fromUtf8(path);
    // Carries the error text out of the block below: a Python exception cannot be set while the
    // lock is released.
    QString failure;
    TextureSP texture;
    {
        const ScopedPythonRelease released;
        QString refusal;
        QString readError;
        const QImage image = ImageUtils::readPictureWithinLimit(file, &refusal, &readError);
        if (image.isNull()) {
            // Both texts go into one arg call, which replaces the markers in a single pass. A file
            // name that itself contains %2 is thus left as it is. A refusal by the size limit is
            // preferred to the reader's own error.
            failure = QStringLiteral("create_texture - cannot read the image %1: %2")
                          .arg(file, refusal.isEmpty() ? readError : refusal);
        } else {
            texture = TextureSP(new Texture(nullptr));
            texture->setFilename(file);
            // Names and identifiers already used in the project are collected first, so that the
            // new texture gets a name and a reference identifier that differ from them.
            QStringList names;
            QSet<int> identifiers;
            for (const TextureSP &existing : project->textures()) {
                names << existing->name();
                ObjectMutexLocker locker(existing->mutex());
                identifiers.insert(existing->identifier());
            }
            texture->setName(AssetHelpers::uniqueName(names, QStringLiteral("Texture")));
            texture->setIdentifier(AssetHelpers::uniqueReferenceIdentifier(identifiers));
            OpenGL::ScopedGLContext context;
            // Uploading needs the GL context made current just above.
            const OpenGL::Texture gpu(texture->name(), image, true);
            if (gpu.isNull()) {
                failure = QStringLiteral("create_texture - cannot make a GL texture of %1").arg(file);
                // Emptying the pointer is what makes the check after the block raise the failure
                // text.
                texture.reset();
            } else {
                texture->setTexture(gpu);
                // The project's list changes only once the image has been read and uploaded, so a
                // failed call leaves the project as it was.
                QVector<TextureSP> textures = project->textures();
                textures.append(texture);
                project->setTextures(textures);
                MarkEdited(project.data());
            }
        }
        project.reset();
    }
    if (!texture) {
        PyErr_SetString(PyExc_IOError, failure.toUtf8().constData());
        return nullptr;
    }
    return handOver(texture);
}

PyObject *importProject(PyObject *self, PyObject *args)
{
    const char *path = nullptr;
    // The z format accepts None as well as a string; None arrives as a null path and is passed on
    // as an empty QString.
    if (!PyArg_ParseTuple(args, "z:import_project", &path))
        return nullptr;
    ProjectSP project = projectOf(self);
    if (!project)
        return refuseClosed();
    QString error;
    ProjectSP imported;
    {
        const ScopedPythonRelease released;
        imported = project->importProject(path ? QString::fromUtf8(path) : QString(), error);
        project.reset();
    }
    // A failed import raises RuntimeError with the text that importProject put into error.
    if (!imported) {
        PyErr_SetString(PyExc_RuntimeError, error.toUtf8().constData());
        return nullptr;
    }
    return handOver(imported);
}

// The functions registered with METH_NOARGS receive null as their second argument, which is why
// createLook leaves it unnamed.
PyMethodDef s_methods[]
    = {{"create_renderer", &createRenderer, METH_VARARGS,
        "self.create_renderer(width, height) -> ProjectRenderer.\n\n  Returns a new renderer of the project that "
        "draws images of width x height pixels\n  (both positive; ValueError otherwise).\n  "},
       {"create_look", &createLook, METH_NOARGS,
        "self.create_look() -> Look.\n\n  Returns a new look in the project.\n  "},
       {"create_texture", &createTexture, METH_VARARGS,
        "self.create_texture(path) -> Texture.\n\n  Returns a new texture in the project. path should point to a PNG "
        "file.\n  "},
       {"import_project", &importProject, METH_VARARGS,
        "self.import_project(pathToLKD) -> Project.\n\n  Returns a new project imported from LKD file or null on "
        "error.\n  "},
       {nullptr, nullptr, 0, nullptr}};

} // namespace

PyMethodDef *PyProject_Operations::methods()
{
    return s_methods;
}

// Opens the file and binds the wrapper to its project. Returns 0 on success and -1 with a file
// error set otherwise. Python allows __init__ to be called again on the same object, so what an
// earlier call left is given up on the way.
int PyProject_Operations::init(PyObject *self, PyObject *args, PyObject *)
{
    const char *path = nullptr;
    if (!PyArg_ParseTuple(args, "s:Project:__init__", &path))
        return -1;
    const QString file = QString::fromUtf8(path);
    QString error;
    // Tells a file without a resource, reported as missing, from a resource that yielded no
    // project, which is examined further below.
    bool found = false;
    ProjectSP project;
    Brookhold::ResourceSP resource;
    {
        // The resource's lock may be held by a thread that waits for Python.
        const ScopedPythonRelease released;
        OpenGL::ScopedGLContext context;
        // Without a manager instance there is no resource either, and the call ends as a missing
        // file.
        resource = Brookhold::Manager::InstancePtr() ? Brookhold::Manager::Instance().findResourceByPath(file, true)
                                                     : Brookhold::ResourceSP();
        if (resource) {
            found = true;
            const AssetSP asset = resource->asset(error, false, nullptr);
            // The cast gives null when the file holds an asset of another class, so such a file
            // fails just as one that did not load.
            project = ProjectSP(qobject_cast<Project *>(asset.data()));
        }
    }
    // The file's resource stays while the wrapper lives: the project's edits
    // mark it and its save writes them.
    Brookhold::ResourceSP previous = keptResources().take(self);
    // Filled when this wrapper had opened a file before. It was taken out of the table first,
    // because letGo releases the lock and other Python threads may use the table meanwhile.
    letGo(previous);
    if (project) {
        keptResources().insert(self, resource);
        rememberOpened(project.data());
    }
    // After a success the table holds its own reference and this drops the extra one; after a
    // failure this gives up the call's hold on the resource.
    letGo(resource);
    if (!found) {
        SetFileError(FileFailure::Missing, QByteArray("SLX project loading failed! File not found:\n  ") + path);
        return -1;
    }
    if (!project) {
        // The cause is worked out after the failure, for the error kind alone. A folder is tested
        // first; then a file that exists but cannot be read is Unreadable, and the rest, such as a
        // readable file with other content, is Damaged.
        const QFileInfo info(file);
        if (info.isDir()) {
            SetFileError(FileFailure::Folder, QByteArray("SLX project loading failed! Is a folder:\n  ") + path);
            return -1;
        }
        const FileFailure failure
            = info.exists() && !info.isReadable() ? FileFailure::Unreadable : FileFailure::Damaged;
        SetFileError(failure, error.isEmpty() ? QByteArray("SLX project loading failed!\n  Unknown error.")
                                              : "SLX project loading failed!\n" + error.toUtf8());
        return -1;
    }
    auto *wrapper = reinterpret_cast<PyQObject *>(self);
    // Empties the wrapper before its pointer is overwritten, in case it already holds a project
    // from an earlier __init__.
    PyHlObject_Reset(wrapper);
    // The wrapper's reference alone keeps the project: once it goes, the
    // resource may let the project go too.
    wrapper->object = project.data();
    // The wrapper stores a plain pointer, so its reference is counted by hand. This must come
    // before the local pointer is reset, or the project could be destroyed in between.
    project->incReferences();
    {
        const ScopedPythonRelease released;
        project.reset();
    }
    return 0;
}

// Hooks projectDealloc in front of the type's present deallocator, so the type must already be set
// up when this is called.
void KeepProjectResources()
{
    PyTypeObject *type = PyProject::Converter::type();
    // A second call must not save projectDealloc as its own predecessor: it would then call itself
    // without end.
    if (type->tp_dealloc == &projectDealloc)
        return;
    s_wrapperDealloc = type->tp_dealloc;
    type->tp_dealloc = &projectDealloc;
}

void ReleaseProjectResources()
{
    QHash<PyObject *, Brookhold::ResourceSP> resources;
    // Swapping empties the shared table while the lock is held, and the references go afterwards
    // without it. A wrapper freed later finds no entry, gets an empty pointer and is freed in the
    // normal way.
    resources.swap(keptResources());
    const ScopedPythonRelease released;
    resources.clear();
}

} // namespace Python
} // namespace Solum
} // namespace Hueloom
