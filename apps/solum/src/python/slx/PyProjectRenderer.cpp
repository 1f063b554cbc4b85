/*
 * Implements the Python type ProjectRenderer, which draws a project, look, part or light and
 * returns the image as encoded file bytes. A drawing method checks its arguments first, takes a
 * counted reference to the renderer, then releases the interpreter's lock and makes a GL context
 * current for the drawing. With the lock back it raises the renderer's error text or encodes the
 * image, and gives its references back at the end. Colour space, output and options are set on the
 * renderer object that later calls share, so a method sets the ones it depends on before it draws.
 */
#include "python/slx/PySlxTypes.h"

#include "python/base/PythonEmbedding.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/Texture.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace Hueloom {
namespace Solum {
namespace Python {

namespace {

using RendererSP = ObjectPointer<ProjectRenderer>;

// The counted reference keeps the renderer alive while the lock is released, even if another
// thread drops or reinitialises the wrapper during the drawing. It is empty when the wrapper holds
// nothing.
RendererSP rendererOf(PyObject *self)
{
    return RendererSP(PyProjectRenderer::Converter::pyTypeAsCType(self));
}

PyObject *refuseEmpty()
{
    // Reached when the wrapper has no renderer, for instance because __init__ did not complete.
    PyErr_SetString(PyExc_RuntimeError, "The renderer holds no object");
    return nullptr;
}

// Refuses a format no image writer knows, before anything is drawn.
bool refuseFormat(const char *method, const char *format)
{
    // The name is compared in lower case, so 'PNG' passes as 'png' does. True means refused with
    // an exception set, which lets callers chain such checks with || and stop at the first
    // failure.
    if (QImageWriter::supportedImageFormats().contains(QByteArray(format).toLower()))
        return false;
    PyErr_Format(PyExc_ValueError, "%s - unknown image format '%s'", method, format);
    return true;
}

// Refuses a quality the image writer does not know; out of range it would
// quietly take its own.
bool refuseQuality(const char *method, int quality)
{
    // Both ends are allowed: 0 and 100 pass, -1 and 101 are refused.
    if (quality >= 0 && quality <= 100)
        return false;
    PyErr_Format(PyExc_ValueError, "%s - the quality must be an int from 0 to 100, got %d", method, quality);
    return true;
}

// Refuses an output size the renderer cannot draw at.
bool refuseSize(const char *method, int width, int height)
{
    // Both sides have to be at least 1; 640 x 0 is refused.
    if (width > 0 && height > 0)
        return false;
    PyErr_Format(PyExc_ValueError, "%s - the size must be positive, got %d x %d", method, width, height);
    return true;
}

// The encoded file of an image; empty when nothing was drawn. PNG is
// lossless: the quality of lossy formats does not turn its compression off.
PyObject *encoded(const QImage &image, const char *format, int quality)
{
    // The format is matched in lower case here too. 'PNG' with quality 100 is saved with -1, the
    // writer's default, while 'jpg' with quality 80 is saved with 80.
    const bool png = QByteArray(format).toLower() == "png";
    QByteArray bytes;
    {
        // The buffer writes into bytes and is destroyed at the end of this block, so the array is
        // complete when it is read below. A null image writes nothing and leaves the array empty.
        QBuffer buffer(&bytes);
        image.save(&buffer, format, png ? -1 : quality);
    }
    // Python copies the bytes, so the local array may go when the function returns. An empty array
    // gives an empty bytes object, not None.
    return PyBytes_FromStringAndSize(bytes.constData(), bytes.size());
}

// A render that was refused leaves the previous image in the buffers: that
// image must never be handed out as the new one, so the refusal is raised.
bool refusedRender(const ProjectRenderer &renderer)
{
    // An empty error text is the sign of success here. The caller must hold the interpreter's
    // lock, since an exception may be set.
    if (renderer.errorString().isEmpty())
        return false;
    PyErr_SetString(PyExc_RuntimeError, renderer.errorString().toUtf8().constData());
    return true;
}

// What a render drew; nothing without a project, never an earlier image.
QImage drawnImage(ProjectRenderer &renderer)
{
    // Called with the lock released and the GL context current. It returns a null image on an
    // error and leaves raising it to refusedRender.
    if (!renderer.project() || !renderer.errorString().isEmpty())
        return QImage();
    return renderer.outputImage();
}

// A look or part kept by a script after its project was closed has nothing
// left to draw from: refused rather than drawn from a project that is gone.
bool refuseOrphan(const char *method, const char *kind, const QObject *object, const Project *project)
{
    // A null object means that the argument was not given or is of another kind, and it passes.
    // Refused is an object that exists while its project is null.
    if (!object || project)
        return false;
    PyErr_Format(PyExc_RuntimeError, "%s - the %s belongs to no open project", method, kind);
    return true;
}

// Gives the call's references back with the lock released.
template <typename... T>
void releaseAll(T &...objects)
{
    // Lives to the end of the function, so the references go before the lock is taken again. They
    // are reset from left to right: in releaseAll(look, renderer) the renderer goes last. The
    // pointers are empty afterwards.
    const ScopedPythonRelease released;
    (objects.reset(), ...);
}

// Draws the given look, or the project when there is none, and returns the encoded image.
PyObject *render(PyObject *self, PyObject *args, PyObject *kwds)
{
    static const char *keywords[] = {"look", "format", "quality", "passes", "output", nullptr};
    LookSP look;
    const char *format = "png";
    int quality = 100;
    int passes = -1;
    int output = 0;
    // The format text points into the string object of the arguments, which the caller of this
    // function keeps for the whole call, so it may still be used after the drawing.
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "|O&siii:render", const_cast<char **>(keywords),
                                     &PyLook::Converter::argParser, &look, &format, &quality, &passes, &output))
        return nullptr;
    // These checks come before the drawing, so a misspelt format costs no render.
    if (refuseFormat("render", format) || refuseQuality("render", quality))
        return nullptr;
    if (refuseOrphan("render", "look", look.data(), look ? look->owningProject() : nullptr))
        return nullptr;
    RendererSP renderer = rendererOf(self);
    if (!renderer)
        return refuseEmpty();
    QImage image;
    {
        // While the lock is released, another Python thread can run and call cancel_rendering on
        // this same renderer.
        const ScopedPythonRelease released;
        OpenGL::ScopedGLContext context;
        // Zero asks for the finished image in sRGB. Another number selects a framebuffer to look
        // at: output=3 sets linear colour, the debug output and FramebufferOutput(3), so the
        // buffer's values are not converted to sRGB.
        if (output == 0) {
            renderer->setOutputColorSpace(Colors::sRGB);
        } else {
            renderer->setOutputColorSpace(Colors::Linear);
            renderer->setRenderOutput(ProjectRenderer::eDebugRenderOutput);
            renderer->setDebugFramebufferOutput(ProjectRenderer::FramebufferOutput(output));
        }
        // The options are read as bits: -1 has each bit set, while 5 sets bits 0 and 2. The value
        // stays on the renderer until another call sets it.
        renderer->setRenderOptions(passes);
        if (look)
            renderer->renderLook(look);
        else
            renderer->renderProject();
        // Read inside the block, while the GL context is still current.
        image = drawnImage(*renderer);
    }
    // The error is tested before encoding and before the renderer's reference goes, since the text
    // belongs to the renderer.
    PyObject *result = refusedRender(*renderer) ? nullptr : encoded(image, format, quality);
    releaseAll(look, renderer);
    return result;
}

// Meant to be called while another thread draws with the lock released, so it neither waits for
// that call nor makes a GL context current. An empty wrapper is ignored and the result is still
// None.
PyObject *cancelRendering(PyObject *self, PyObject *)
{
    if (auto *renderer = PyProjectRenderer::Converter::pyTypeAsCType(self))
        renderer->cancelRendering();
    Py_RETURN_NONE;
}

PyObject *wasCancelled(PyObject *self, PyObject *)
{
    auto *renderer = PyProjectRenderer::Converter::pyTypeAsCType(self);
    // A wrapper without a renderer answers False instead of raising.
    return PyBool_FromLong(renderer && renderer->wasCancelled() ? 1 : 0);
}

PyObject *setProject(PyObject *self, PyObject *args)
{
    ProjectSP project;
    if (!PyArg_ParseTuple(args, "O&:set_project", &PyProject::Converter::argParser, &project))
        return nullptr;
    RendererSP renderer = rendererOf(self);
    if (!renderer)
        return refuseEmpty();
    {
        const ScopedPythonRelease released;
        OpenGL::ScopedGLContext context;
        // The project's textures are prepared before the renderer gets the project, with the GL
        // context current. Without a project this step is skipped and the renderer is given none;
        // drawnImage then returns no image.
        if (project)
            project->initializeTexturesForRendering(true, nullptr);
        renderer->setProject(project);
    }
    releaseAll(project, renderer);
    Py_RETURN_NONE;
}

PyObject *setOutputSize(PyObject *self, PyObject *args)
{
    int width = 0;
    int height = 0;
    if (!PyArg_ParseTuple(args, "ii:set_output_size", &width, &height))
        return nullptr;
    if (refuseSize("set_output_size", width, height))
        return nullptr;
    RendererSP renderer = rendererOf(self);
    if (!renderer)
        return refuseEmpty();
    {
        const ScopedPythonRelease released;
        // The new size is set with the GL context current, as the drawing calls have it.
        OpenGL::ScopedGLContext context;
        renderer->setOutputSize(QSize(width, height));
    }
    releaseAll(renderer);
    Py_RETURN_NONE;
}

PyObject *setWatermarkImage(PyObject *self, PyObject *args)
{
    const char *path = nullptr;
    // The z format accepts None, which arrives as a null path and takes the branch that removes
    // the watermark.
    if (!PyArg_ParseTuple(args, "z:set_watermark_image", &path))
        return nullptr;
    RendererSP renderer = rendererOf(self);
    if (!renderer)
        return refuseEmpty();
    {
        const ScopedPythonRelease released;
        OpenGL::ScopedGLContext context;
        if (path) {
            const QImage image(QString::fromUtf8(path));
            if (!image.isNull())
                renderer->setWatermarkImage(OpenGL::Texture(QStringLiteral("Watermark"), image, true));
            renderer->setAddWatermark(true);
        } else {
            // An empty texture replaces the old one while the GL context is current, and the flag
            // is switched off with it, so later renders go without a watermark.
            renderer->setWatermarkImage(OpenGL::Texture());
            renderer->setAddWatermark(false);
        }
    }
    releaseAll(renderer);
    Py_RETURN_NONE;
}

PyObject *setFilter(PyObject *self, PyObject *args)
{
    FilterSP filter;
    if (!PyArg_ParseTuple(args, "O&:set_filter", &PyFilter::Converter::argParser, &filter))
        return nullptr;
    RendererSP renderer = rendererOf(self);
    if (!renderer)
        return refuseEmpty();
    {
        // The lock is released because replacing the filter may drop the last reference to the
        // previous one.
        const ScopedPythonRelease released;
        renderer->setFilter(filter);
    }
    releaseAll(filter, renderer);
    Py_RETURN_NONE;
}

// Draws the index of the part at each pixel instead of its colour and returns it as PNG, which is
// lossless and so keeps the indexes exact.
PyObject *renderObjectIds(PyObject *self, PyObject *)
{
    RendererSP renderer = rendererOf(self);
    if (!renderer)
        return refuseEmpty();
    QImage image;
    {
        const ScopedPythonRelease released;
        OpenGL::ScopedGLContext context;
        // Linear output matters because the colour bytes are numbers: an sRGB conversion would
        // change them. Index 258, for example, is red 0, green 1, blue 2, since 1 x 256 + 2 = 258.
        renderer->setOutputColorSpace(Colors::Linear);
        renderer->setRenderOutput(ProjectRenderer::eSurfaceIDRenderOutput);
        renderer->renderObjectIDs();
        // The indexes lie in a buffer of their own, so drawnImage cannot be used; its two
        // conditions are repeated here to avoid handing out an earlier image.
        if (renderer->project() && renderer->errorString().isEmpty())
            image = renderer->outputBufferImage(ProjectRenderer::eObjectIDOutput);
    }
    PyObject *result = refusedRender(*renderer) ? nullptr : encoded(image, "png", -1);
    releaseAll(renderer);
    return result;
}

// Draws a thumbnail of the look, part or light passed as object; when it is none of these, the
// whole project is drawn.
PyObject *renderThumbnail(PyObject *self, PyObject *args, PyObject *kwds)
{
    static const char *keywords[] = {"object", "format", "quality", nullptr};
    PyObject *object = nullptr;
    const char *format = "png";
    int quality = 100;
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "|Osi:renderThumbnail", const_cast<char **>(keywords), &object,
                                     &format, &quality))
        return nullptr;
    if (refuseFormat("render_thumbnail", format) || refuseQuality("render_thumbnail", quality))
        return nullptr;
    RendererSP renderer = rendererOf(self);
    if (!renderer)
        return refuseEmpty();
    // The same Python object is offered to three converters, and the pointers that come back
    // filled decide what is drawn. They are counted, so the object stays alive while the lock is
    // released.
    LookSP look(PyLook::Converter::pyTypeAsCType(object));
    PartSP part(PyPart::Converter::pyTypeAsCType(object));
    LightSP light(PyLight::Converter::pyTypeAsCType(object));
    if (refuseOrphan("renderThumbnail", "look", look.data(), look ? look->owningProject() : nullptr)
        || refuseOrphan("renderThumbnail", "part", part.data(), part ? part->owningProject() : nullptr))
        return nullptr;
    QImage image;
    {
        const ScopedPythonRelease released;
        OpenGL::ScopedGLContext context;
        renderer->setOutputColorSpace(Colors::sRGB);
        if (look) {
            renderer->renderLook(look);
            image = drawnImage(*renderer);
        } else if (part) {
            // The part and light thumbnails return their image directly and do not pass through
            // drawnImage, which is why the error text is checked once more after the branches.
            image = renderer->renderPartThumbnail(part);
        } else if (light) {
            image = renderer->renderLightThumbnail(light);
        } else {
            renderer->renderProject();
            image = drawnImage(*renderer);
        }
        if (!renderer->errorString().isEmpty())
            image = QImage();
    }
    PyObject *result = refusedRender(*renderer) ? nullptr : encoded(image, format, quality);
    releaseAll(look, part, light, renderer);
    return result;
}

// Draws the whole project with an output chosen by number, in sRGB.
PyObject *renderUtility(PyObject *self, PyObject *args, PyObject *kwds)
{
    static const char *keywords[] = {"output", "format", "quality", nullptr};
    int output = 0;
    const char *format = "png";
    int quality = 100;
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "|isi:render_utility", const_cast<char **>(keywords), &output, &format,
                                     &quality))
        return nullptr;
    if (refuseFormat("render_utility", format) || refuseQuality("render_utility", quality))
        return nullptr;
    RendererSP renderer = rendererOf(self);
    if (!renderer)
        return refuseEmpty();
    QImage image;
    {
        const ScopedPythonRelease released;
        OpenGL::ScopedGLContext context;
        renderer->setOutputColorSpace(Colors::sRGB);
        // Switches every render option on, so that passes chosen in an earlier render call do not
        // carry over into this image.
        renderer->setRenderOptions(-1);
        renderer->setRenderOutput(ProjectRenderer::RenderOutput(output));
        renderer->renderProject();
        image = drawnImage(*renderer);
    }
    PyObject *result = refusedRender(*renderer) ? nullptr : encoded(image, format, quality);
    releaseAll(renderer);
    return result;
}

// Returns the mask of one part as PNG. The part is optional for the argument parser but required
// by the check below, so leaving it out raises ValueError.
PyObject *renderPartMask(PyObject *self, PyObject *args, PyObject *kwds)
{
    static const char *keywords[] = {"part", nullptr};
    PartSP part;
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "|O&:renderPartMask", const_cast<char **>(keywords),
                                     &PyPart::Converter::argParser, &part))
        return nullptr;
    // No part has no mask: an empty image would pass for one.
    if (!part) {
        PyErr_SetString(PyExc_ValueError, "render_part_mask - part must be a Part of the project, got None");
        return nullptr;
    }
    RendererSP renderer = rendererOf(self);
    if (!renderer)
        return refuseEmpty();
    QImage image;
    {
        const ScopedPythonRelease released;
        OpenGL::ScopedGLContext context;
        renderer->setOutputColorSpace(Colors::sRGB);
        // An earlier call may have chosen another output, such as the object indexes or a debug
        // framebuffer, so the final output is selected again.
        renderer->setRenderOutput(ProjectRenderer::eFinalRenderOutput);
        if (part)
            image = renderer->renderPartMask(part);
    }
    // The quality has no effect here, because encoded replaces it with -1 for PNG.
    PyObject *result = refusedRender(*renderer) ? nullptr : encoded(image, "png", 100);
    releaseAll(part, renderer);
    return result;
}

// The functions with keywords take three parameters, one more than PyCFunction has. The cast goes
// through void (*)() to avoid a compiler warning, and METH_KEYWORDS tells Python to pass the third
// argument, so the flag and the signature must change together.
PyMethodDef s_methods[] = {
    {"render", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&render)), METH_VARARGS | METH_KEYWORDS,
     "self.render(look=None, format='png', quality=100, passes=-1, output=0) -> bytes.\n\n  Draws the look (without "
     "one, the project as it is) and returns the image file's bytes in\n  the format ('png', 'jpg' or another format "
     "Qt writes; ValueError for one it does not) at the\n  quality (0 to 100). passes: the render options as bits "
     "(-1, every one); output: 0 for the\n  image in sRGB, 1 to 10 for one of the renderer's framebuffers in linear "
     "colour.\n  "},
    {"cancel_rendering", &cancelRendering, METH_NOARGS,
     "self.cancel_rendering() -> None.\n\n  Cancels any rendering in progress. Only useful if called from a different "
     "thread as render().\n  The output image for a cancelled render is undefined.\n  "},
    {"was_cancelled", &wasCancelled, METH_NOARGS,
     "self.was_cancelled() -> bool.\n\n  Returns True if the last render was cancelled.\n  "},
    {"set_project", &setProject, METH_VARARGS,
     "self.set_project(Project) -> None.\n\n  Set the project for the renderer.\n  "},
    {"set_output_size", &setOutputSize, METH_VARARGS,
     "self.set_output_size(width, height) -> None.\n\n  Set the output size for the renderer.\n  "},
    {"set_watermark_image", &setWatermarkImage, METH_VARARGS,
     "self.set_watermark_image(path) -> None.\n\n  Set the watermark image for the renderer.\n  "},
    {"set_filter", &setFilter, METH_VARARGS,
     "self.set_filter(Filter) -> None.\n\n  Set the filter for the renderer.\n  "},
    {"render_object_ids", &renderObjectIds, METH_NOARGS,
     "self.render_object_ids() -> bytes.\n\n  Returns a PNG image of the parts: the red, green and blue bytes of a "
     "pixel are the 24-bit\n  1-based index of the part drawn there (red the highest byte), 0 or a transparent "
     "pixel for no part.\n  "},
    {"render_thumbnail", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&renderThumbnail)),
     METH_VARARGS | METH_KEYWORDS,
     "self.renderThumbnail(object, format, quality) -> bytearray.\n\n  Renders the project and returns a PNG image.\n "
     " "},
    {"render_utility", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&renderUtility)),
     METH_VARARGS | METH_KEYWORDS,
     "self.render_utility(output, format, quality) -> bytearray.\n\n  Utility render method with a choice "
     "of output.\n  "},
    {"render_part_mask", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&renderPartMask)),
     METH_VARARGS | METH_KEYWORDS,
     "self.renderPartMask(part) -> bytearray.\n\n  Renders the part mask and returns a PNG image.\n  "},
    {nullptr, nullptr, 0, nullptr}};

} // namespace

PyMethodDef *PyProjectRenderer_Operations::methods()
{
    return s_methods;
}

// Creates the renderer for a project at a given size and binds it to the wrapper. Returns 0, or -1
// with an exception set.
int PyProjectRenderer_Operations::init(PyObject *self, PyObject *args, PyObject *kwds)
{
    static const char *keywords[] = {"project", "width", "height", nullptr};
    ProjectSP project;
    int width = 0;
    int height = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "O&ii:__init__", const_cast<char **>(keywords),
                                     &PyProject::Converter::argParser, &project, &width, &height))
        return -1;
    // Checked before the wrapper is emptied, so a call with a bad size leaves a renderer from an
    // earlier __init__ in place.
    if (refuseSize("ProjectRenderer", width, height))
        return -1;
    auto *wrapper = reinterpret_cast<PyQObject *>(self);
    PyHlObject_Reset(wrapper);
    RendererSP renderer;
    {
        const ScopedPythonRelease released;
        OpenGL::ScopedGLContext context;
        // The textures are prepared before the renderer is built, as in set_project, and under the
        // same GL context.
        if (project)
            project->initializeTexturesForRendering(true, nullptr);
        renderer = RendererSP(new ProjectRenderer(project, QSize(width, height)));
        renderer->setOutputColorSpace(Colors::sRGB);
    }
    // Counts the wrapper's own reference by hand, since the wrapper stores a plain pointer. It has
    // to come before releaseAll, which would otherwise drop the last reference and destroy the new
    // renderer.
    renderer->incReferences();
    wrapper->object = renderer.data();
    releaseAll(project, renderer);
    return 0;
}

} // namespace Python
} // namespace Solum
} // namespace Hueloom
