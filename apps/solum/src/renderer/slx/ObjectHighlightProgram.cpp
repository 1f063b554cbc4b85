/*
 * Draws a part's highlight as a single quad. The constructor links the shader once; each execute
 * then binds it, hands over the part's UV and refraction passes with their data-window matrices,
 * the two colours, zoom and lens distortion, and undoes its bindings after drawing. The class adds
 * no fields, so every value has to be passed again on each call.
 */
#include "renderer/slx/ObjectHighlightProgram.h"

#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

ObjectHighlightProgram::ObjectHighlightProgram()
{
    addProgramSources(*this, QStringLiteral("DefaultMVMatrix.vsh"),
                      {QStringLiteral("ClampedTexture.fsh"), QStringLiteral("ObjectHighlight.fsh")});
    link();
}

void ObjectHighlightProgram::execute(const OpenGL::Texture &uv, const OpenGL::Texture &refraction,
                                     const QMatrix4x4 &modelView, const QVector4D &fillColor,
                                     const QVector4D &strokeColor, float zoom, const QSize &size, float lensDistortion)
{
    const OpenGL::Texture uvPass = usable(uv);
    const OpenGL::Texture refractionPass = usable(refraction);
    bind();
    uvPass.bind(0, GL_LINEAR);
    refractionPass.bind(1, GL_LINEAR);
    // A sampler uniform holds a texture unit number, so the 0 and 1 here must stay equal to the
    // units given to bind() above.
    setUniformValue("uTexture", GLint(0));
    setUniformValue("uTextureMatrix", uvPass.dataWindowMatrix());
    setUniformValue("uRefrTexture", GLint(1));
    setUniformValue("uRefrTextureMatrix", refractionPass.dataWindowMatrix());
    setUniformValue("uFillColor", fillColor);
    setUniformValue("uStrokeColor", strokeColor);
    setUniformValue("uZoom", GLfloat(zoom));
    setUniformValue("uLensDistortion", GLfloat(lensDistortion));
    setUniformValue("uMVMatrix", modelView);
    drawQuad(size, QSize(-1, -1));
    refractionPass.unbind(1, false);
    uvPass.unbind(0, false);
    release();
}

} // namespace Solum
} // namespace Hueloom
