#pragma once

#include <QOpenGLFunctions>
#include <QOpenGLFunctions_3_2_Core>

namespace OpenGL {

// The GL 3.2 core entry points of the context current on the calling thread,
// resolved by Qt per context; null when no context is current.
QOpenGLFunctions_3_2_Core *glFunctions();

// The common set of the current context, for the few calls that Qt's 3.2
// core set leaves out (the constant vertex attributes).
QOpenGLFunctions *glCommonFunctions();

// Whether the context current on the calling thread lists the extension;
// false without a current context.
bool currentContextHasExtension(const char *name);

} // namespace OpenGL
