/*
 * Switches the thread's current GL context on construction and switches it back on destruction.
 * The constructor settles which context to use and the destructor compares the same two pointers,
 * so a guard around an already current context changes nothing. When a switch was made,
 * exitContext goes back to what enterContext saved.
 */
#include "renderer/opengl/ScopedGLContext.h"

#include "renderer/opengl/ContextProvider.h"

#include <QOpenGLContext>
#include <QThread>

namespace OpenGL {

ScopedGLContext::ScopedGLContext(QOpenGLContext *context)
    : context(context)
    , savedContext(QOpenGLContext::currentContext())
{
    ContextProvider *provider = ContextProvider::InstancePtr();
    if (!this->context) {
        // Without a provider (before start-up, after shut-down) there is no
        // default to enter: whatever is current stays current.
        if (!provider) {
            this->context = savedContext;
            return;
        }
        this->context = provider->defaultContext(nullptr);
        if (!this->context)
            this->context = provider->createContext(nullptr).context;
    }
    if (savedContext == this->context)
        return;
    enterContext();
}

ScopedGLContext::~ScopedGLContext()
{
    if (context.data() == savedContext)
        return;
    exitContext();
}

void ScopedGLContext::enterContext()
{
    if (savedContext) {
        // Read before doneCurrent, after which the context no longer reports its surface.
        savedSurface = savedContext->surface();
        savedContext->doneCurrent();
        // The saved pointer is a raw one, so a direct call has to clear it before the context is
        // gone; exitContext then restores nothing.
        connect(savedContext, &QOpenGLContext::aboutToBeDestroyed, this,
                &ScopedGLContext::savedContextAboutToBeDestroyed, Qt::DirectConnection);
    }
    ContextProvider *provider = ContextProvider::InstancePtr();
    if (!provider)
        return;
    if (context)
        provider->makeCurrent(context);
    else
        context = provider->makeCurrent();
}

void ScopedGLContext::exitContext()
{
    if (context)
        context->doneCurrent();
    if (savedContext)
        savedContext->makeCurrent(savedSurface);
}

void ScopedGLContext::savedContextAboutToBeDestroyed()
{
    savedContext = nullptr;
    savedSurface = nullptr;
}

} // namespace OpenGL
