/*
 * Keeps one macro list of GL functions and generates the pointer declarations from it. Each row
 * pairs a function-pointer type with a name, and a user of the list passes in a macro that says
 * what to do with the pair. Here that macro declares an extern variable; the source file reuses
 * the same list to define the variables and to look each one up by name. Declarations, storage and
 * loading so stay in step, and code calls a pointer with ordinary function syntax once
 * loadGLFunctions() has filled it.
 */
#pragma once

// The engine's GL entry points: one process-wide pointer per function the engine
// calls, filled by loadGLFunctions(). A pointer the driver does not offer stays
// null; code using an optional function tests it first. The pointers live in
// namespace zgl so they never collide with the prototypes of the system headers.
#include <qopengl.h>

// To add a function, add one row; declaration, definition and lookup follow from it. Rows with
// decltype take the type from a prototype the GL header declares, and the leading :: selects that
// global prototype instead of the zgl pointer of the same name. decltype does not evaluate its
// operand, so it creates no link dependency on the function. The other rows use the header's
// PFN...PROC typedefs. Every row but the last must end in a backslash with nothing after it, and a
// // comment inside would swallow the rows below. A name listed twice fails to compile where the
// pointers are defined.
#define ZEL_GL_FUNCTION_LIST(X)                                                                                        \
    X(decltype(&::glGetIntegerv), glGetIntegerv)                                                                       \
    X(decltype(&::glGetString), glGetString)                                                                           \
    X(decltype(&::glGetError), glGetError)                                                                             \
    X(decltype(&::glEnable), glEnable)                                                                                 \
    X(decltype(&::glDisable), glDisable)                                                                               \
    X(decltype(&::glIsEnabled), glIsEnabled)                                                                           \
    X(decltype(&::glBindTexture), glBindTexture)                                                                       \
    X(decltype(&::glGenTextures), glGenTextures)                                                                       \
    X(decltype(&::glDeleteTextures), glDeleteTextures)                                                                 \
    X(decltype(&::glTexImage1D), glTexImage1D)                                                                         \
    X(decltype(&::glTexImage2D), glTexImage2D)                                                                         \
    X(decltype(&::glTexSubImage1D), glTexSubImage1D)                                                                   \
    X(decltype(&::glTexSubImage2D), glTexSubImage2D)                                                                   \
    X(decltype(&::glTexParameteri), glTexParameteri)                                                                   \
    X(decltype(&::glTexParameterf), glTexParameterf)                                                                   \
    X(decltype(&::glTexParameterfv), glTexParameterfv)                                                                 \
    X(decltype(&::glTexParameteriv), glTexParameteriv)                                                                 \
    X(decltype(&::glGetTexParameteriv), glGetTexParameteriv)                                                           \
    X(decltype(&::glGetTexParameterfv), glGetTexParameterfv)                                                           \
    X(decltype(&::glGetTexLevelParameteriv), glGetTexLevelParameteriv)                                                 \
    X(decltype(&::glGetTexImage), glGetTexImage)                                                                       \
    X(decltype(&::glStencilFunc), glStencilFunc)                                                                       \
    X(decltype(&::glStencilOp), glStencilOp)                                                                           \
    X(decltype(&::glStencilMask), glStencilMask)                                                                       \
    X(decltype(&::glClearStencil), glClearStencil)                                                                     \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate)                                                         \
    X(PFNGLBLENDCOLORPROC, glBlendColor)                                                                               \
    X(decltype(&::glPixelStorei), glPixelStorei)                                                                       \
    X(decltype(&::glViewport), glViewport)                                                                             \
    X(decltype(&::glClear), glClear)                                                                                   \
    X(decltype(&::glClearColor), glClearColor)                                                                         \
    X(decltype(&::glClearDepth), glClearDepth)                                                                         \
    X(decltype(&::glReadPixels), glReadPixels)                                                                         \
    X(decltype(&::glReadBuffer), glReadBuffer)                                                                         \
    X(decltype(&::glDrawBuffer), glDrawBuffer)                                                                         \
    X(decltype(&::glDrawArrays), glDrawArrays)                                                                         \
    X(decltype(&::glDrawElements), glDrawElements)                                                                     \
    X(decltype(&::glFinish), glFinish)                                                                                 \
    X(decltype(&::glFlush), glFlush)                                                                                   \
    X(decltype(&::glGetFloatv), glGetFloatv)                                                                           \
    X(decltype(&::glGetBooleanv), glGetBooleanv)                                                                       \
    X(decltype(&::glBlendFunc), glBlendFunc)                                                                           \
    X(decltype(&::glDepthMask), glDepthMask)                                                                           \
    X(decltype(&::glColorMask), glColorMask)                                                                           \
    X(decltype(&::glDepthFunc), glDepthFunc)                                                                           \
    X(decltype(&::glCullFace), glCullFace)                                                                             \
    X(decltype(&::glCopyTexSubImage2D), glCopyTexSubImage2D)                                                           \
    X(decltype(&::glScissor), glScissor)                                                                               \
    X(decltype(&::glIsTexture), glIsTexture)                                                                           \
    X(decltype(&::glFrontFace), glFrontFace)                                                                           \
    X(decltype(&::glLineWidth), glLineWidth)                                                                           \
    X(decltype(&::glPolygonOffset), glPolygonOffset)                                                                   \
    X(PFNGLTEXIMAGE3DPROC, glTexImage3D)                                                                               \
    X(PFNGLTEXSUBIMAGE3DPROC, glTexSubImage3D)                                                                         \
    X(PFNGLDRAWRANGEELEMENTSPROC, glDrawRangeElements)                                                                 \
    X(PFNGLCOPYTEXSUBIMAGE3DPROC, glCopyTexSubImage3D)                                                                 \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                                         \
    X(PFNGLCOMPRESSEDTEXIMAGE1DPROC, glCompressedTexImage1D)                                                           \
    X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, glCompressedTexImage2D)                                                           \
    X(PFNGLCOMPRESSEDTEXIMAGE3DPROC, glCompressedTexImage3D)                                                           \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC, glCompressedTexSubImage2D)                                                     \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE3DPROC, glCompressedTexSubImage3D)                                                     \
    X(PFNGLGETCOMPRESSEDTEXIMAGEPROC, glGetCompressedTexImage)                                                         \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                                                                 \
    X(PFNGLBLENDEQUATIONPROC, glBlendEquation)                                                                         \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                               \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                                         \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                               \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                                               \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                                                         \
    X(PFNGLMAPBUFFERPROC, glMapBuffer)                                                                                 \
    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)                                                                             \
    X(PFNGLGETBUFFERSUBDATAPROC, glGetBufferSubData)                                                                   \
    X(PFNGLISBUFFERPROC, glIsBuffer)                                                                                   \
    X(PFNGLGETBUFFERPARAMETERIVPROC, glGetBufferParameteriv)                                                           \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                                           \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                           \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                                         \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                                             \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                                   \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                                                           \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                                         \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                           \
    X(PFNGLDETACHSHADERPROC, glDetachShader)                                                                           \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                             \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                                           \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                                                 \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                                                         \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                               \
    X(PFNGLGETSHADERSOURCEPROC, glGetShaderSource)                                                                     \
    X(PFNGLGETACTIVEATTRIBPROC, glGetActiveAttrib)                                                                     \
    X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation)                                                                 \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                               \
    X(PFNGLGETUNIFORMFVPROC, glGetUniformfv)                                                                           \
    X(PFNGLGETUNIFORMIVPROC, glGetUniformiv)                                                                           \
    X(PFNGLGETUNIFORMUIVPROC, glGetUniformuiv)                                                                         \
    X(PFNGLGETACTIVEUNIFORMPROC, glGetActiveUniform)                                                                   \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                                                               \
    X(PFNGLVALIDATEPROGRAMPROC, glValidateProgram)                                                                     \
    X(PFNGLISPROGRAMPROC, glIsProgram)                                                                                 \
    X(PFNGLISSHADERPROC, glIsShader)                                                                                   \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                                 \
    X(PFNGLUNIFORM2IPROC, glUniform2i)                                                                                 \
    X(PFNGLUNIFORM3IPROC, glUniform3i)                                                                                 \
    X(PFNGLUNIFORM4IPROC, glUniform4i)                                                                                 \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                                                                 \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                                                                 \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                                                                 \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                                                                 \
    X(PFNGLUNIFORM1FVPROC, glUniform1fv)                                                                               \
    X(PFNGLUNIFORM2FVPROC, glUniform2fv)                                                                               \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                                                               \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                                                               \
    X(PFNGLUNIFORM1IVPROC, glUniform1iv)                                                                               \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv)                                                                   \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                                                   \
    X(PFNGLUNIFORMMATRIX4X2FVPROC, glUniformMatrix4x2fv)                                                               \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                                     \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)                                                   \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                                             \
    X(PFNGLVERTEXATTRIB1FPROC, glVertexAttrib1f)                                                                       \
    X(PFNGLVERTEXATTRIB2FPROC, glVertexAttrib2f)                                                                       \
    X(PFNGLVERTEXATTRIB3FPROC, glVertexAttrib3f)                                                                       \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f)                                                                       \
    X(PFNGLGETVERTEXATTRIBIVPROC, glGetVertexAttribiv)                                                                 \
    X(PFNGLGETVERTEXATTRIBFVPROC, glGetVertexAttribfv)                                                                 \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                                                                             \
    X(PFNGLGETSTRINGIPROC, glGetStringi)                                                                               \
    X(PFNGLUNIFORM1UIPROC, glUniform1ui)                                                                               \
    X(PFNGLUNIFORM2UIPROC, glUniform2ui)                                                                               \
    X(PFNGLUNIFORM3UIPROC, glUniform3ui)                                                                               \
    X(PFNGLUNIFORM4UIPROC, glUniform4ui)                                                                               \
    X(PFNGLUNIFORM1UIVPROC, glUniform1uiv)                                                                             \
    X(PFNGLBINDFRAGDATALOCATIONPROC, glBindFragDataLocation)                                                           \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                                     \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                                               \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                                     \
    X(PFNGLISVERTEXARRAYPROC, glIsVertexArray)                                                                         \
    X(PFNGLBINDBUFFERRANGEPROC, glBindBufferRange)                                                                     \
    X(PFNGLBINDBUFFERBASEPROC, glBindBufferBase)                                                                       \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                                     \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                                               \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                                     \
    X(PFNGLFRAMEBUFFERTEXTURE1DPROC, glFramebufferTexture1D)                                                           \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                                                           \
    X(PFNGLFRAMEBUFFERTEXTURE3DPROC, glFramebufferTexture3D)                                                           \
    X(PFNGLFRAMEBUFFERTEXTURELAYERPROC, glFramebufferTextureLayer)                                                     \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                                                       \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC, glGetFramebufferAttachmentParameteriv)                             \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                                                       \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                                                     \
    X(PFNGLCLEARBUFFERFVPROC, glClearBufferfv)                                                                         \
    X(PFNGLCLEARBUFFERIVPROC, glClearBufferiv)                                                                         \
    X(PFNGLCLEARBUFFERUIVPROC, glClearBufferuiv)                                                                       \
    X(PFNGLCLEARBUFFERFIPROC, glClearBufferfi)                                                                         \
    X(PFNGLMAPBUFFERRANGEPROC, glMapBufferRange)                                                                       \
    X(PFNGLFLUSHMAPPEDBUFFERRANGEPROC, glFlushMappedBufferRange)                                                       \
    X(PFNGLVERTEXATTRIBIPOINTERPROC, glVertexAttribIPointer)                                                           \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                                                   \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                                                   \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                                                             \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                                                     \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                                             \
    X(PFNGLGETINTEGERI_VPROC, glGetIntegeri_v)                                                                         \
    X(PFNGLCOLORMASKIPROC, glColorMaski)                                                                               \
    X(PFNGLENABLEIPROC, glEnablei)                                                                                     \
    X(PFNGLDISABLEIPROC, glDisablei)                                                                                   \
    X(PFNGLGETUNIFORMBLOCKINDEXPROC, glGetUniformBlockIndex)                                                           \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, glUniformBlockBinding)                                                             \
    X(PFNGLGETACTIVEUNIFORMBLOCKNAMEPROC, glGetActiveUniformBlockName)                                                 \
    X(PFNGLGETACTIVEUNIFORMBLOCKIVPROC, glGetActiveUniformBlockiv)                                                     \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, glDrawArraysInstanced)                                                             \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)                                                         \
    X(PFNGLCOPYBUFFERSUBDATAPROC, glCopyBufferSubData)                                                                 \
    X(PFNGLTEXBUFFERPROC, glTexBuffer)                                                                                 \
    X(PFNGLFRAMEBUFFERTEXTUREPROC, glFramebufferTexture)                                                               \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, glDrawElementsBaseVertex)                                                       \
    X(PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC, glDrawElementsInstancedBaseVertex)                                     \
    X(PFNGLTEXIMAGE2DMULTISAMPLEPROC, glTexImage2DMultisample)                                                         \
    X(PFNGLTEXIMAGE3DMULTISAMPLEPROC, glTexImage3DMultisample)                                                         \
    X(PFNGLFENCESYNCPROC, glFenceSync)                                                                                 \
    X(PFNGLCLIENTWAITSYNCPROC, glClientWaitSync)                                                                       \
    X(PFNGLDELETESYNCPROC, glDeleteSync)                                                                               \
    X(PFNGLGETINTEGER64VPROC, glGetInteger64v)                                                                         \
    X(PFNGLBINDFRAGDATALOCATIONINDEXEDPROC, glBindFragDataLocationIndexed)                                             \
    X(PFNGLGENSAMPLERSPROC, glGenSamplers)                                                                             \
    X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers)                                                                       \
    X(PFNGLBINDSAMPLERPROC, glBindSampler)                                                                             \
    X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri)                                                                 \
    X(PFNGLSAMPLERPARAMETERFPROC, glSamplerParameterf)                                                                 \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                                                             \
    X(PFNGLDRAWELEMENTSINDIRECTPROC, glDrawElementsIndirect)                                                           \
    X(PFNGLDRAWARRAYSINDIRECTPROC, glDrawArraysIndirect)                                                               \
    X(PFNGLPROGRAMPARAMETERIPROC, glProgramParameteri)                                                                 \
    X(PFNGLGETPROGRAMBINARYPROC, glGetProgramBinary)                                                                   \
    X(PFNGLPROGRAMBINARYPROC, glProgramBinary)                                                                         \
    X(PFNGLTEXSTORAGE2DPROC, glTexStorage2D)                                                                           \
    X(PFNGLTEXSTORAGE3DPROC, glTexStorage3D)                                                                           \
    X(PFNGLMEMORYBARRIERPROC, glMemoryBarrier)                                                                         \
    X(PFNGLBINDIMAGETEXTUREPROC, glBindImageTexture)                                                                   \
    X(PFNGLMULTIDRAWELEMENTSINDIRECTPROC, glMultiDrawElementsIndirect)                                                 \
    X(PFNGLMULTIDRAWARRAYSINDIRECTPROC, glMultiDrawArraysIndirect)                                                     \
    X(PFNGLBINDBUFFERSBASEPROC, glBindBuffersBase)                                                                     \
    X(PFNGLGETTEXTUREHANDLEARBPROC, glGetTextureHandleARB)                                                             \
    X(PFNGLGETTEXTURESAMPLERHANDLEARBPROC, glGetTextureSamplerHandleARB)                                               \
    X(PFNGLMAKETEXTUREHANDLERESIDENTARBPROC, glMakeTextureHandleResidentARB)                                           \
    X(PFNGLMAKETEXTUREHANDLENONRESIDENTARBPROC, glMakeTextureHandleNonResidentARB)                                     \
    X(PFNGLISTEXTUREHANDLERESIDENTARBPROC, glIsTextureHandleResidentARB)                                               \
    X(PFNGLUNIFORMHANDLEUI64ARBPROC, glUniformHandleui64ARB)                                                           \
    X(PFNGLUNIFORMHANDLEUI64VARBPROC, glUniformHandleui64vARB)


namespace zgl {

// The list puts no separators between rows, so the macro passed in must supply its own semicolon.
// For example, X(PFNGLUSEPROGRAMPROC, glUseProgram) becomes extern PFNGLUSEPROGRAMPROC
// glUseProgram; and a call is then written zgl::glUseProgram(program). Undefining the helper right
// after use keeps its name from leaking into files that include this header.
#define ZEL_GL_DECLARE_POINTER(type, name) extern type name;
// extern makes these declarations only, so every source file that includes the header shares the
// same variables, and one loadGLFunctions() call serves them all. Code outside the namespace
// should qualify the names: for functions the GL header also prototypes, an unqualified call would
// otherwise reach the global function or, with a using directive, be ambiguous. Calling through a
// pointer that is still null is undefined behaviour, so loading must come first.
ZEL_GL_FUNCTION_LIST(ZEL_GL_DECLARE_POINTER)
#undef ZEL_GL_DECLARE_POINTER

// Resolves every pointer through the current context's proc-address query, then
// through the exports of the system GL library. Returns 0 only when the basic
// queries glGetIntegerv and glGetStringi cannot be resolved.
int loadGLFunctions();

// Platform query first, then the library exports; null when neither has it.
void *resolveGLFunction(const char *name);

} // namespace zgl
