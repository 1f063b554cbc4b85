/*
 * Draws one part's number from its UV and refraction passes, one execute call per part. The
 * constructor links the shader and looks up the uniform locations, which execute then reuses.
 */
#include "renderer/slx/ObjectIDProgram.h"

#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

ObjectIDProgram::ObjectIDProgram()
{
    addProgramSources(*this, QString(), {QStringLiteral("ClampedTexture.fsh"), QStringLiteral("ObjectIDs.fsh")});
    link();
    // Uniform locations exist only in a linked program, so these lookups must stay after link().
    m_textureLocation = uniformLocation("uTexture");
    m_refrTextureLocation = uniformLocation("uRefrTexture");
    m_textureMatrixLocation = uniformLocation("uTextureMatrix");
    m_refrTextureMatrixLocation = uniformLocation("uRefrTextureMatrix");
    m_objectIDLocation = uniformLocation("uObjectID");
}

void ObjectIDProgram::execute(const OpenGL::Texture &uv, const OpenGL::Texture &refraction, float objectID,
                              const QSize &outputSize)
{
    const OpenGL::Texture uvPass = usable(uv);
    const OpenGL::Texture refractionPass = usable(refraction);
    bind();
    // Nearest filtering reads the stored pixels unchanged; linear filtering would mix neighbouring
    // values along the part's edges.
    uvPass.bind(0, GL_NEAREST);
    refractionPass.bind(1, GL_NEAREST);
    setUniformValue(m_textureLocation, GLint(0));
    setUniformValue(m_refrTextureLocation, GLint(1));
    setUniformValue(m_textureMatrixLocation, uvPass.dataWindowMatrix());
    setUniformValue(m_refrTextureMatrixLocation, refractionPass.dataWindowMatrix());
    setUniformValue(m_objectIDLocation, GLfloat(objectID));
    drawQuad(outputSize, QSize(-1, -1));
    refractionPass.unbind(1, false);
    uvPass.unbind(0, false);
    release();
}

} // namespace Solum
} // namespace Hueloom
