/*
 * Runs a one-texture pass whose fragment file is picked at construction. The subclasses differ
 * only in the file name they hand to the base constructor and share its execute.
 */
#include "renderer/slx/CustomTexturedQuadProgram.h"

#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

CustomTexturedQuadProgram::CustomTexturedQuadProgram(const char *fragmentFile)
{
    addProgramSources(*this, QString(), {QStringLiteral("ClampedTexture.fsh"), QString::fromLatin1(fragmentFile)});
    link();
    // Each fragment file has to use this sampler name: for a name the linked program lacks, the
    // location is -1 and setting it is silently ignored.
    m_colorTextureLocation = uniformLocation("uColorTexture");
}

void CustomTexturedQuadProgram::execute(const OpenGL::Texture &texture, const QSize &outputSize)
{
    const OpenGL::Texture source = usable(texture);
    bind();
    source.bind(0, GL_LINEAR);
    setUniformValue(m_colorTextureLocation, GLint(0));
    drawQuad(outputSize, QSize(-1, -1));
    source.unbind(0, false);
    release();
}

SurfaceIDRenderProgram::SurfaceIDRenderProgram()
    : CustomTexturedQuadProgram("SurfaceIDRender.fsh")
{
}

StripAlphaPassProgram::StripAlphaPassProgram()
    : CustomTexturedQuadProgram("StripAlphaPass.fsh")
{
}

PremultiplyAlphaPassProgram::PremultiplyAlphaPassProgram()
    : CustomTexturedQuadProgram("PremultiplyAlphaPass.fsh")
{
}

} // namespace Solum
} // namespace Hueloom
