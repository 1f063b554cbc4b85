/*
 * Defines storage for the engine's GL function pointers and fills it at run time. The function
 * list from the header is expanded twice: once to define each pointer as null, once to assign it.
 * Every assignment goes through resolveGLFunction(), which asks the current Qt context first and
 * falls back to a lazily opened system GL library. Loading therefore has to run before the first
 * call through a pointer, normally with a context current.
 */
#include "gl/GLFunctions.h"

#include <QOpenGLContext>

#include <dlfcn.h>

namespace zgl {

// Starts each pointer as null, so a test made before loading reads as unavailable instead of
// garbage.
#define ZEL_GL_DEFINE_POINTER(type, name) type name = nullptr;
// The definitions belong in this one source file. The header only declares them extern, and a
// second expansion like this elsewhere would give duplicate symbols at link time.
ZEL_GL_FUNCTION_LIST(ZEL_GL_DEFINE_POINTER)
#undef ZEL_GL_DEFINE_POINTER

namespace {

// Returns the library handle, or null when neither name opens. The function-local static makes the
// lambda run once even with concurrent first callers, and a failed result is kept too: later calls
// do not try again.
void *systemGLLibrary()
{
    // Opened once and never closed: the pointers outlive every context.
    static void *handle = []() -> void * {
        // The versioned name comes first because it is the one runtime installations provide; the
        // bare name is often only a development link. RTLD_LOCAL keeps the library's symbols out
        // of the lookup scope of libraries loaded later, so its exports are reached through this
        // handle.
        void *h = ::dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
        if (!h)
            h = ::dlopen("libGL.so", RTLD_LAZY | RTLD_LOCAL);
        return h;
    }();
    return handle;
}

} // namespace

// The name is the exact, case-sensitive GL entry point, such as "glBindBuffer". The result is
// untyped, so the caller must cast it to the matching signature.
void *resolveGLFunction(const char *name)
{
    void *address = nullptr;
    // Without a current context this step is skipped and only the library exports are searched.
    // The query also runs on a context that is merely current on this thread, so load on the
    // thread that made it current.
    if (QOpenGLContext *context = QOpenGLContext::currentContext())
        address = reinterpret_cast<void *>(context->getProcAddress(name));
    // Reached when there was no context or its query returned null. Core functions from early GL
    // versions are typically found here, since some platforms do not report them through the
    // proc-address query.
    if (!address) {
        // The handle must be tested before dlsym: on common platforms a null handle means a search
        // of the default symbol scope, not a failure.
        if (void *library = systemGLLibrary())
            address = ::dlsym(library, name);
    }
    return address;
}

// Can be called again: each call resolves the whole list anew and overwrites every pointer,
// including with null where a name is no longer found. The result covers just the two functions
// tested at the end, so a return of 1 says nothing about the others, and optional ones still need
// their own null test.
int loadGLFunctions()
{
// The # operator turns the identifier itself into the lookup string, so variable and GL name
// cannot drift apart. For example, the row for glBindBuffer becomes glBindBuffer =
// reinterpret_cast<PFNGLBINDBUFFERPROC>(resolveGLFunction("glBindBuffer")). The cast is unchecked:
// a wrong type in a row still compiles and breaks only at the call.
#define ZEL_GL_RESOLVE_POINTER(type, name) name = reinterpret_cast<type>(resolveGLFunction(#name));
    // Inside namespace zgl the unqualified names mean the pointers defined above, not the global
    // prototypes, which is why they can be assigned to.
    ZEL_GL_FUNCTION_LIST(ZEL_GL_RESOLVE_POINTER)
#undef ZEL_GL_RESOLVE_POINTER
    return (glGetIntegerv && glGetStringi) ? 1 : 0;
}

} // namespace zgl
