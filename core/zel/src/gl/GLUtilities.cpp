/*
 * Loads the OpenGL function table and answers questions about the current context, internal
 * formats and pending errors. initializeGLFunctions() has to run first, because several other
 * helpers go through the zgl pointers it loads; they test a pointer for null and then fall back to
 * a neutral answer. Extension names are read once per context into a cache guarded by a mutex and
 * are dropped when that context is destroyed. The three format functions share one lookup in a
 * constant table, and both error checks share one loop that empties the GL error queue.
 */
#include "gl/GLUtilities.h"

#include "core/Assert.h"
#include "gl/GLContextTracker.h"
#include "gl/GLFunctions.h"
#include "gl/TextureIO.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QOpenGLContext>
#include <QSet>
#include <QString>

#include <cstdlib>

namespace {

// Goes back to false after a failed load, so initializeGLFunctions() can be tried again.
bool s_glFunctionsInitialized = false;

// Extension names by context address. The mutex guards the map, both for questions and for the
// clean-up when a context goes away.
struct ContextExtensions
{
    QHash<void *, QSet<QString>> sets;
    QMutex mutex;
};

// Leaked on purpose: context clean-ups may run during process exit.
ContextExtensions &extensionCache()
{
    // A function-local static is initialised once, even when several threads arrive here together.
    static ContextExtensions *cache = new ContextExtensions;
    return *cache;
}

// One row per internal format. A zero field is reported as unknown by the function that needs it,
// while the other fields of the row stay usable.
struct FormatEntry
{
    unsigned internalFormat;
    unsigned format; // 0: no entry
    unsigned type; // 0: no entry
    int bytes; // 0: no entry
};

// GL_R8, GL_RG8 and GL_RGB8 carry their type and size and GL_SRGB8 its format and
// type, so that textures of these common formats can be allocated and measured.
const FormatEntry kFormats[] = {
    {GL_UNSIGNED_SHORT, 0, 0, 2},
    {GL_UNSIGNED_INT, 0, 0, 4},
    {GL_RED, GL_RED, GL_UNSIGNED_BYTE, 1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 3},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 4},
    {GL_RG, GL_RG, GL_UNSIGNED_BYTE, 2},
    {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1},
    {GL_R16, GL_RED, GL_UNSIGNED_SHORT, 0},
    {GL_R16F, GL_RED, GL_HALF_FLOAT, 2},
    {GL_R32F, GL_RED, GL_FLOAT, 4},
    {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2},
    {GL_RG16, GL_RG, GL_UNSIGNED_SHORT, 0},
    {GL_RG16F, GL_RG, GL_HALF_FLOAT, 4},
    {GL_RG32F, GL_RG, GL_FLOAT, 8},
    {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 3},
    {GL_RGB16, GL_RGB, GL_UNSIGNED_SHORT, 0},
    {GL_RGB16F, GL_RGB, GL_HALF_FLOAT, 6},
    {GL_RGB32F, GL_RGB, GL_FLOAT, 12},
    {GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE, 3},
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4},
    {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 0},
    {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8},
    {GL_RGBA32F, GL_RGBA, GL_FLOAT, 16},
    {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4},
    {GL_R16I, GL_RED_INTEGER, GL_SHORT, 0},
    {GL_R16UI, GL_RED_INTEGER, 0, 0},
    {GL_R32I, GL_RED_INTEGER, GL_INT, 4},
    {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, 4},
    {GL_RG16I, GL_RG_INTEGER, 0, 0},
    {GL_RG16UI, GL_RG_INTEGER, 0, 0},
    {GL_RG32I, GL_RG_INTEGER, GL_INT, 8},
    {GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT, 8},
    {GL_RGB16I, GL_RGB_INTEGER, 0, 0},
    {GL_RGB16UI, GL_RGB_INTEGER, 0, 0},
    {GL_RGB32I, GL_RGB_INTEGER, GL_INT, 12},
    {GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT, 12},
    {GL_RGBA16I, GL_RGBA_INTEGER, 0, 0},
    {GL_RGBA16UI, GL_RGBA_INTEGER, 0, 0},
    {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, 16},
    {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, 16},
    {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 0},
    {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, 0, 0},
    {GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, 0, 0},
    {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 0},
    {GL_DEPTH_STENCIL, GL_DEPTH_STENCIL, 0, 0},
    {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, 0, 0},
    {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, 0, 0},
};

const FormatEntry *findFormat(unsigned internalFormat)
{
    // The first matching row wins. The returned pointer stays valid because the table has static
    // lifetime.
    for (const FormatEntry &entry : kFormats)
        if (entry.internalFormat == internalFormat)
            return &entry;
    return nullptr;
}

const char *glErrorName(GLenum code)
{
    switch (code) {
    case GL_NO_ERROR:
        return "no error";
    case GL_INVALID_ENUM:
        return "invalid enum";
    case GL_INVALID_VALUE:
        return "invalid value";
    case GL_INVALID_OPERATION:
        return "invalid operation";
    case GL_OUT_OF_MEMORY:
        return "out of memory";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "invalid framebuffer operation";
    default:
        return "unknown error";
    }
}

void APIENTRY debugCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei, const GLchar *message,
                            const void *)
{
    // The length argument is ignored; the text is read up to its terminating zero.
    qDebug("OGL: 0x%04X 0x%04X %4d 0x%X %s", source, type, id, severity, message ? message : "");
}

int drainErrors(const char *file, int line)
{
    if (!zgl::glGetError)
        return 0;
    int reported = 0;
    GLenum code = zgl::glGetError();
    // GL can hold several error flags, and one glGetError() call returns and clears one of them.
    // The bound of 10 ends the loop when errors keep coming, as they may without a current
    // context.
    while (code != GL_NO_ERROR && reported < 10) {
        qWarning("[%s:%d] glError: 0x%X '%s' caught", Oberline::Zel::sourceFileName(file), line, code,
                 glErrorName(code));
        ++reported;
        code = zgl::glGetError();
    }
    return reported;
}

} // namespace

bool initializeGLFunctions()
{
    if (s_glFunctionsInitialized)
        return true;
    s_glFunctionsInitialized = true;
    if (zgl::loadGLFunctions() == 0) {
        // Used for the message alone; it stays empty when glGetString is missing or returns null.
        QByteArray version;
        if (zgl::glGetString) {
            const GLubyte *text = zgl::glGetString(GL_VERSION);
            if (text)
                version = reinterpret_cast<const char *>(text);
        }
        ZEL_LOG_CRITICAL("Failed to initialize OpenGL '%s'", version.constData());
        s_glFunctionsInitialized = false;
    }
    // Reached after a failed load as well; the return value tells the two cases apart.
    Oberline::Zel::RegisterBuiltInTextureRecognisers();
    return s_glFunctionsInitialized;
}

bool openGlVersionSupported(int major, int minor)
{
    if (!zgl::glGetIntegerv)
        return false;
    // Contexts before 3.0 do not know GL_MAJOR_VERSION. The zero then stays, and a request for
    // major version 1 or higher is refused.
    GLint glMajor = 0;
    zgl::glGetIntegerv(GL_MAJOR_VERSION, &glMajor);
    // The minor number matters just when the majors are equal. On a 4.1 context, a request for 3.3
    // is granted here, while 4.3 gets to the last line and fails because 1 >= 3 is false.
    if (major < glMajor)
        return true;
    if (major > glMajor)
        return false;
    GLint glMinor = 0;
    zgl::glGetIntegerv(GL_MINOR_VERSION, &glMinor);
    return glMinor >= minor;
}

bool initializeGLDebugging()
{
    // Both entry points are looked up before either is called, so a false result leaves the debug
    // state unchanged.
    auto control
        = reinterpret_cast<PFNGLDEBUGMESSAGECONTROLARBPROC>(zgl::resolveGLFunction("glDebugMessageControlARB"));
    if (!control) {
        ZEL_LOG_DEBUG("Failed to obtain '%s'", "glDebugMessageControlARB");
        return false;
    }
    auto callback
        = reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKARBPROC>(zgl::resolveGLFunction("glDebugMessageCallbackARB"));
    if (!callback) {
        ZEL_LOG_DEBUG("Failed to obtain '%s'", "glDebugMessageCallbackARB");
        return false;
    }
    // An empty id list with GL_DONT_CARE for source, type and severity switches on messages of
    // every kind, low severity included.
    control(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    callback(&debugCallback, nullptr);
    return true;
}

void *getGLProcAddress(const char *name, bool quiet)
{
    void *address = nullptr;
    // Qt tracks the current context per thread, so on a thread without one the result is null. The
    // quiet argument suppresses just the log line.
    if (QOpenGLContext *context = QOpenGLContext::currentContext())
        address = reinterpret_cast<void *>(context->getProcAddress(name));
    if (!address && !quiet)
        ZEL_LOG_DEBUG("Failed to obtain '%s'", name ? name : "");
    return address;
}

bool hasGLExtension(const char *name)
{
    void *key = Oberline::Zel::GLContextTracker::currentContext();
    // The variable's presence counts, not its value, and it matters just while the set of a
    // context is being filled.
    const bool switchedOff = std::getenv("ZEL_NO_GL_EXTENSIONS") != nullptr;

    ContextExtensions &cache = extensionCache();
    // Held through the fill, so two threads cannot both read the list for one context.
    QMutexLocker locker(&cache.mutex);
    if (!cache.sets.contains(key)) {
        // operator[] stores the set even if it stays empty, which marks this context as read.
        QSet<QString> &set = cache.sets[key];
        if (!switchedOff && zgl::glGetIntegerv && zgl::glGetStringi) {
            GLint count = 0;
            zgl::glGetIntegerv(GL_NUM_EXTENSIONS, &count);
            // Core profiles no longer offer one long extension string, so the names are fetched by
            // index.
            for (GLint i = 0; i < count; ++i) {
                const GLubyte *text = zgl::glGetStringi(GL_EXTENSIONS, GLuint(i));
                if (text)
                    set.insert(QString::fromLatin1(reinterpret_cast<const char *>(text)));
            }
        }
        // The answers belong to this context only: a later context at the same
        // address must read its own list.
        if (key) {
            // The callback takes the same non-recursive mutex that is held here, so it has to run
            // after this function has returned, not from within the registration.
            Oberline::Zel::GLContextTracker::whenContextDestroyed(key, [key]() {
                ContextExtensions &c = extensionCache();
                QMutexLocker lock(&c.mutex);
                c.sets.remove(key);
            });
        }
    }
    const QSet<QString> &set = cache.sets[key];
    const QString text = QString::fromLatin1(name ? name : "");
    const QString prefix = QStringLiteral("GL_");
    // Asking for "ARB_debug_output" finds the entry "GL_ARB_debug_output" through the last line;
    // mid(3) cuts the prefix off for the reverse case.
    if (text.startsWith(prefix))
        return set.contains(text) || set.contains(text.mid(3));
    return set.contains(text) || set.contains(prefix + text);
}

// Format and type can be known separately: GL_R16UI has the format GL_RED_INTEGER but no type, so
// the answer here is 0.
unsigned typeFromInternalFormat(unsigned internalFormat)
{
    const FormatEntry *entry = findFormat(internalFormat);
    if (!entry || entry->type == 0) {
        qCritical("typeFromInternalFormat() does not implement yet : 0x%04X", internalFormat);
        return 0;
    }
    return entry->type;
}

unsigned formatFromInternalFormat(unsigned internalFormat)
{
    const FormatEntry *entry = findFormat(internalFormat);
    if (!entry || entry->format == 0) {
        qCritical("formatFromInternalFormat() does not implement yet : 0x%04X", internalFormat);
        return 0;
    }
    return entry->format;
}

// GL_RGB16F has 3 components of 2 bytes, which makes 6. The table also holds the plain types
// GL_UNSIGNED_SHORT and GL_UNSIGNED_INT, so their sizes 2 and 4 can be asked for here.
int bytesFromInternalFormat(unsigned internalFormat)
{
    const FormatEntry *entry = findFormat(internalFormat);
    if (!entry || entry->bytes == 0) {
        qCritical("bytesFromInternalFormat() does not implement yet : 0x%04X", internalFormat);
        return 0;
    }
    return entry->bytes;
}

// Writes one debug line about the bound framebuffer with its first color and its depth attachment.
// Values whose query function is missing are printed as 0.
void logGLFramebuffer()
{
    QByteArray version;
    if (zgl::glGetString) {
        const GLubyte *text = zgl::glGetString(GL_VERSION);
        if (text)
            version = reinterpret_cast<const char *>(text);
    }
    GLint framebuffer = 0;
    if (zgl::glGetIntegerv)
        zgl::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    GLint colorType = 0, colorName = 0, depthType = 0, depthName = 0;
    if (zgl::glGetFramebufferAttachmentParameteriv) {
        zgl::glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                   GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &colorType);
        zgl::glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                   GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &colorName);
        zgl::glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                   GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
        zgl::glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                   GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &depthName);
    }
    // Attachment types appear as GL enums in hex, so a texture shows as 0x1702, followed by the
    // object's name.
    QString line = QString::asprintf("logGLFramebuffer() [%p] '%s'", Oberline::Zel::GLContextTracker::currentContext(),
                                     version.constData());
    line += QString::asprintf(" [fb] %3d", framebuffer);
    line += QString::asprintf(" [0] 0x%04X %3d", unsigned(colorType), colorName);
    line += QString::asprintf(" [d] 0x%04X %d", unsigned(depthType), depthName);
    qDebug("%s", line.toUtf8().constData());
}

namespace Oberline {
namespace Zel {

void checkGLError(const char *file, int line)
{
    drainErrors(file, line);
}

// Asking also empties the queue, so a checkGLError() right after this does not repeat the same
// errors. Errors left behind by earlier GL calls count as well.
bool hasGLError(const char *file, int line)
{
    return drainErrors(file, line) > 0;
}

} // namespace Zel
} // namespace Oberline
