#pragma once

// Free GL helpers of the engine: loading entry points, version and extension
// queries, the internal-format table and GL error draining. Everything needs a
// current GL context unless said otherwise.

bool initializeGLFunctions();
bool openGlVersionSupported(int major, int minor);
bool initializeGLDebugging();
void *getGLProcAddress(const char *name, bool quiet);
// Same answer with or without the "GL_" prefix. With ZEL_NO_GL_EXTENSIONS set when
// a context is first asked about, every answer for that context is false.
bool hasGLExtension(const char *name);

// Component type, external format and bytes per texel of an internal format;
// 0 (with a critical message) for a value without an entry.
unsigned typeFromInternalFormat(unsigned internalFormat);
unsigned formatFromInternalFormat(unsigned internalFormat);
int bytesFromInternalFormat(unsigned internalFormat);

void logGLFramebuffer();

namespace Oberline {
namespace Zel {

// Drains the GL error queue, one warning per code, at most 10 per call.
void checkGLError(const char *file, int line);
bool hasGLError(const char *file, int line);

} // namespace Zel
} // namespace Oberline
