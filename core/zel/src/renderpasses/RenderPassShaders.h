#pragma once

// The library's GLSL sources and the one way its passes build a program from them.
#include <QSharedPointer>
#include <QString>
#include <QStringList>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class InstanceDataPlan;
class ShaderProgram;

// A source under ":/ZelRenderPasses/GLSL", read once and kept; empty when missing.
QString renderPassSource(const QString &name);
// Shared by the full-screen passes: va_Vertex and va_TexCoord in, vo_TexCoord out.
QString passThroughVertexSource();

// The context's shared full-screen quad, its vertex arrays bound to the program's inputs.
QSharedPointer<DrawBuffers> fullscreenQuadFor(ShaderProgram *program);

// Adds the texture manager's fragment functions to a program that reads its
// texture tokens from the draw's own material record, so they are the same for
// the whole draw and the slot can be indexed directly. Tokens read per fragment
// (from a buffer of fragments of many draws) need the plain file instead.
void addDrawUniformTextureManager(ShaderProgram &program);

// Compiles and links; on failure logs the driver's log under the pass's name and
// returns false, so the pass can report the frame as failed.
bool buildRenderPassProgram(ShaderProgram &program, const char *passName);

// The registered plan of that name; null, with a critical message naming the pass,
// while no library has registered it, so the pass never reads a missing plan.
InstanceDataPlan *requireInstanceDataPlan(const char *name, const char *passName);

} // namespace Zel
} // namespace Oberline
